#include "base/SegredoMaquina.h"
#include "base/RegistoUtilizador.h"
#include "crypto/SenhaGuardada.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SegredoMaquina {

namespace {
constexpr QFileDevice::Permissions kDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString Caminho() { return QDir(RegistoUtilizador::Pasta()).filePath(QStringLiteral("segredo-maquina.key")); }

QByteArray Chave(bool criar, QString* erro)
{
    auto falha = [&](const QString& e) {
        if (erro) *erro = e;
        return QByteArray();
    };
    const QString c = Caminho();
    QFile f(c);
    if (f.exists()) {
        if (!QFileInfo(c).isFile() || !f.open(QIODevice::ReadOnly)) return falha(QStringLiteral("Não se pode ler %1.").arg(c));
        const QByteArray chave = QByteArray::fromBase64(f.read(128).trimmed());
        f.close();
        if (chave.size() != 32) return falha(QStringLiteral("O segredo da máquina em %1 está danificado.").arg(c));
        if (QFileInfo(c).permissions() & ~(kDono | QFileDevice::ReadUser | QFileDevice::WriteUser)) f.setPermissions(kDono);
        return chave;
    }
    if (!criar) return falha(QStringLiteral("Não há segredo da máquina (%1).").arg(c));
    const QByteArray chave = crypto::SenhaGuardada::Aleatorio(32);
    if (chave.size() != 32) return falha(QStringLiteral("Não se pode gerar o segredo da máquina."));
    QDir().mkpath(RegistoUtilizador::Pasta());
    QString e;
    if (!platform::writeFile(c, chave.toBase64() + '\n', &e)) return falha(e);
    QFile::setPermissions(c, kDono);
    return chave;
}

} // namespace SegredoMaquina
