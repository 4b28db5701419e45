/*
 * Keeps one 32-byte key as a line of base64 in the settings folder. Chave returns the key of an
 * existing file and makes one only when there is none and criar is set.
 */
#include "base/SegredoMaquina.h"
#include "base/RegistoUtilizador.h"
#include "crypto/SenhaGuardada.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SegredoMaquina {

namespace {
constexpr QFileDevice::Permissions kDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString Caminho() { return QDir(RegistoUtilizador::Pasta()).filePath(QStringLiteral("segredo-maquina.key")); }

platform::ResultadoDe<QByteArray> Chave(bool criar)
{
    using platform::Falha;
    using platform::Resultado;
    const QString c = Caminho();
    QFile f(c);
    if (f.exists()) {
        if (!QFileInfo(c).isFile()) return Resultado::recusada(QStringLiteral("Não se pode ler %1.").arg(c));
        if (!f.open(QIODevice::ReadOnly)) return Resultado::falha(Falha::Motor, QStringLiteral("Não se pode ler %1.").arg(c), f.errorString());
        // The 32 bytes take 44 base64 characters, well under the 128 read. The decoding skips
        // characters outside the alphabet, so the length check below is what detects damage.
        const QByteArray chave = QByteArray::fromBase64(f.read(128).trimmed());
        f.close();
        // Refused even with criar: a new key written over this file would leave everything
        // enciphered under the old one impossible to open.
        if (chave.size() != 32) return Resultado::recusada(QStringLiteral("O segredo da máquina em %1 está danificado.").arg(c));
        if (QFileInfo(c).permissions() & ~(kDono | QFileDevice::ReadUser | QFileDevice::WriteUser)) f.setPermissions(kDono);
        return chave;
    }
    if (!criar) return Resultado::recusada(QStringLiteral("Não há segredo da máquina (%1).").arg(c));
    const QByteArray chave = crypto::SenhaGuardada::Aleatorio(32);
    if (chave.size() != 32) return Resultado::falha(Falha::Motor, QStringLiteral("Não se pode gerar o segredo da máquina."));
    QDir().mkpath(RegistoUtilizador::Pasta());
    QString e;
    if (!platform::writeFile(c, chave.toBase64() + '\n', &e)) return platform::falhaDaMensagem(Falha::Motor, e);
    QFile::setPermissions(c, kDono);
    return chave;
}

} // namespace SegredoMaquina
