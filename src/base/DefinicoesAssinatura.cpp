#include "base/DefinicoesAssinatura.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/SegredoMaquina.h"
#include "base/ValoresPrograma.h"
#include "crypto/CaixaSegredo.h"
#include "platform/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DefinicoesAssinatura {

namespace {

const QString kSeccao = QStringLiteral("ASSINATURA");

// A sale point's own keys, named after its signing key (a digest of its folder's public key):
// another sale point made under the same user, with keys of its own, never replaces them; a
// further sale point given the first one's key pair shares their phrase, as it must; and the
// settings name no folder, so a folder copied or moved keeps its phrase. A folder without a
// public key yet goes by its path.
QString marcaPasta(const QString& pasta)
{
    QByteArray base;
    if (const auto pem = platform::readFile(QDir(pasta).filePath(QStringLiteral("mykeyPU.pem")), platform::limits::key))
        base = QByteArray(*pem).replace('\r', QByteArray()).trimmed();
    if (base.isEmpty()) {
        const QString canonica = QFileInfo(pasta).canonicalFilePath();
        base = (canonica.isEmpty() ? QDir(pasta).absolutePath() : canonica).toUtf8();
    }
    return QString::fromLatin1(QCryptographicHash::hash(base, QCryptographicHash::Sha256).toHex().left(16));
}
QString chavePasta(const QString& chave, const QString& pasta) { return chave + u'_' + marcaPasta(pasta); }

// The folder's own phrase and code; the first that cannot be written is the failure.
platform::Resultado guarda(const QString& app, const QString& pasta, const QString& frase, const QString& codigo)
{
    if (platform::Resultado r = RegistoUtilizador::SaveSetting(app, kSeccao, chavePasta(QStringLiteral("FRASE"), pasta), frase); !r) return r;
    return RegistoUtilizador::SaveSetting(app, kSeccao, chavePasta(QStringLiteral("CODIGO"), pasta), codigo);
}

// The code of the folder's own public key (0 when it cannot be read).
quint32 codigoDaPasta(const QString& pasta)
{
    const auto pem = platform::readFile(QDir(pasta).filePath(QStringLiteral("mykeyPU.pem")), platform::limits::key);
    return pem ? clsRSACrypto::CodigoChave(QString::fromLatin1(*pem)) : 0;
}

QStringList aplicacoes()
{
    QStringList apps{DV2004RotinasBase::NomeAplicacaoRegisto()};
    for (const char* outro : {"APP_DV_014", "APP_DV_024"})
        if (!apps.contains(QLatin1String(outro))) apps << QString::fromLatin1(outro);
    return apps;
}

// The keys are the sale point folder's, whichever program number it starts under (a sale
// point started as a production terminal keeps its settings under another number): the
// running program's own settings first, then the sale point's and the production terminal's.
// The program number it was found under in *onde. An older version kept one phrase for every
// folder of the user: taken only by the folder whose key it opens (its code), and then kept as
// that folder's own, once, saying so.
QString lerDefinicao(const QString& chave, const QString& pasta, QString* onde = nullptr)
{
    const QStringList apps = aplicacoes();
    for (const QString& app : apps) {
        const QString v = RegistoUtilizador::GetSetting(app, kSeccao, chavePasta(chave, pasta));
        if (!v.trimmed().isEmpty()) {
            if (onde) *onde = app;
            return v;
        }
    }
    for (const QString& app : apps) {
        const QString frase = RegistoUtilizador::GetSetting(app, kSeccao, QStringLiteral("FRASE"));
        const QString codigo = RegistoUtilizador::GetSetting(app, kSeccao, QStringLiteral("CODIGO"));
        if (frase.trimmed().isEmpty() && codigo.trimmed().isEmpty()) continue;
        const quint32 daPasta = codigoDaPasta(pasta);
        if (daPasta != 0 && codigo.toUInt() != daPasta) continue; // another sale point's
        // Kept where they were when this folder's own cannot be written: they are still read from there.
        if (const platform::Resultado r = guarda(app, pasta, frase, codigo); !r) {
            qWarning("%s", qPrintable(r.paraRegisto()));
            if (onde) *onde = app;
            return chave == u"FRASE" ? frase : codigo;
        }
        qWarning("%s", qPrintable(QStringLiteral("As definições de assinatura partilhadas por todos os postos deste utilizador (%1) "
                                                 "passaram a ser só do posto da pasta %2: outro posto guarda as suas à parte.")
                                      .arg(app, QDir(pasta).absolutePath())));
        if (onde) *onde = app;
        return RegistoUtilizador::GetSetting(app, kSeccao, chavePasta(chave, pasta));
    }
    return {};
}

} // namespace

QString Frase() { return Frase(DV2004RotinasBase::PastaPrograma()); }

QString Frase(const QString& pasta)
{
    QString app;
    const QString v = lerDefinicao(QStringLiteral("FRASE"), pasta, &app);
    if (crypto::CaixaSegredo::Marcado(v)) {
        QString frase;
        const auto chave = SegredoMaquina::Chave(false);
        return chave && crypto::CaixaSegredo::Abre(*chave, v, frase) ? frase : QString();
    }
    if (!v.startsWith(QStringLiteral("[DV]"))) return v;
    // Written by an older version under the program's built-in key: read once more, and
    // kept from now on under the machine's own key.
    const QString frase = DV2004RotinasBase::DescodificaSenhaLigacao(QStringLiteral("PWD=") + v).mid(4);
    if (frase.isEmpty()) return frase;
    const auto chave = SegredoMaquina::Chave(true);
    if (!chave) qWarning("%s", qPrintable(chave.resultado().paraRegisto()));
    const QString nova = chave ? crypto::CaixaSegredo::Fecha(*chave, frase) : QString();
    if (!nova.isEmpty()) {
        // Read again next time when it cannot be kept: the phrase itself is known.
        platform::Resultado r = RegistoUtilizador::SaveSetting(app, kSeccao, chavePasta(QStringLiteral("FRASE"), pasta), nova);
        // Nor left under the built-in key where an older version keeps it.
        if (r && RegistoUtilizador::GetSetting(app, kSeccao, QStringLiteral("FRASE")) == v)
            r = RegistoUtilizador::SaveSetting(app, kSeccao, QStringLiteral("FRASE"), nova);
        if (!r) qWarning("%s", qPrintable(r.paraRegisto()));
    }
    return frase;
}

QString ProblemaFrase() { return ProblemaFrase(DV2004RotinasBase::PastaPrograma()); }

QString ProblemaFrase(const QString& pasta)
{
    const QString v = lerDefinicao(QStringLiteral("FRASE"), pasta);
    // A folder whose keys were made on another machine (or by another user) brings them
    // without their pass phrase, which stays in that user's settings.
    const auto cifrada = [&pasta] {
        const std::optional<QByteArray> b = platform::readFile(QDir(pasta).filePath(QStringLiteral("mykeyEnc.pem")), platform::limits::key);
        return b && b->contains("ENCRYPTED");
    };
    if (v.trimmed().isEmpty() && cifrada())
        return QStringLiteral("A chave de assinatura desta pasta (mykeyEnc.pem) foi feita noutra máquina ou por outro utilizador: "
                              "a sua frase não está guardada aqui. Junte a pasta a esta máquina com \"kravelo --novo-posto\" "
                              "(com --definicoes-de a cópia das definições do posto de origem).");
    if (!crypto::CaixaSegredo::Marcado(v)) return {};
    const auto chave = SegredoMaquina::Chave(false);
    if (!chave)
        return QStringLiteral("A frase da chave de assinatura deste posto só abre com o segredo da máquina: %1 "
                              "Copie esse ficheiro do posto onde a frase foi guardada.")
            .arg(chave.resultado().texto());
    QString frase;
    if (!crypto::CaixaSegredo::Abre(*chave, v, frase))
        return QStringLiteral("A frase da chave de assinatura não abre com o segredo da máquina %1: o ficheiro não é o do posto "
                              "onde a frase foi guardada.")
            .arg(SegredoMaquina::Caminho());
    return {};
}

quint32 CodigoChave() { return CodigoChave(DV2004RotinasBase::PastaPrograma()); }

quint32 CodigoChave(const QString& pasta) { return lerDefinicao(QStringLiteral("CODIGO"), pasta).toUInt(); }

platform::Resultado GuardarFrase(const QString& frase, quint32 codigo) { return GuardarFrase(frase, codigo, DV2004RotinasBase::PastaPrograma()); }

platform::Resultado GuardarFrase(const QString& frase, quint32 codigo, const QString& pasta)
{
    const auto chave = SegredoMaquina::Chave(true);
    if (!chave) return chave.resultado();
    const QString cifrada = crypto::CaixaSegredo::Fecha(*chave, frase);
    if (cifrada.isEmpty()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A frase da chave não se pode cifrar."));
    return Guardar(cifrada, codigo, pasta);
}

platform::Resultado Guardar(const QString& fraseCifrada, quint32 codigo) { return Guardar(fraseCifrada, codigo, DV2004RotinasBase::PastaPrograma()); }

platform::Resultado Guardar(const QString& fraseCifrada, quint32 codigo, const QString& pasta)
{
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    if (platform::Resultado r = guarda(app, pasta, fraseCifrada, QString::number(codigo)); !r) return r;
    // The keys an older version reads, as they always were: the last sale point's.
    if (platform::Resultado r = RegistoUtilizador::SaveSetting(app, kSeccao, QStringLiteral("FRASE"), fraseCifrada); !r) return r;
    return RegistoUtilizador::SaveSetting(app, kSeccao, QStringLiteral("CODIGO"), QString::number(codigo));
}

clsRSACrypto Assinante() { return Assinante(DV2004RotinasBase::PastaPrograma()); }

clsRSACrypto Assinante(const QString& pasta) { return clsRSACrypto(pasta, Frase(pasta), CodigoChave(pasta)); }

} // namespace DefinicoesAssinatura
