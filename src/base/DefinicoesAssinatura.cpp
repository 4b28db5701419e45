#include "base/DefinicoesAssinatura.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/SegredoMaquina.h"
#include "base/ValoresPrograma.h"
#include "crypto/CaixaSegredo.h"

#include <QStringList>

namespace DefinicoesAssinatura {

namespace {

// The keys are the sale point folder's, whichever program number it starts under (a sale
// point started as a production terminal keeps its settings under another number): the
// running program's own settings first, then the sale point's and the production terminal's.
// The program number it was found under in *onde.
QString lerDefinicao(const QString& chave, QString* onde = nullptr)
{
    QStringList apps{DV2004RotinasBase::NomeAplicacaoRegisto()};
    for (const char* outro : {"APP_DV_014", "APP_DV_024"})
        if (!apps.contains(QLatin1String(outro))) apps << QString::fromLatin1(outro);
    for (const QString& app : apps) {
        const QString v = RegistoUtilizador::GetSetting(app, QStringLiteral("ASSINATURA"), chave);
        if (!v.trimmed().isEmpty()) {
            if (onde) *onde = app;
            return v;
        }
    }
    return {};
}

} // namespace

QString Frase()
{
    QString app;
    const QString v = lerDefinicao(QStringLiteral("FRASE"), &app);
    if (crypto::CaixaSegredo::Marcado(v)) {
        QString frase;
        return crypto::CaixaSegredo::Abre(SegredoMaquina::Chave(false), v, frase) ? frase : QString();
    }
    if (!v.startsWith(QStringLiteral("[DV]"))) return v;
    // Written by an older version under the program's built-in key: read once more, and
    // kept from now on under the machine's own key.
    const QString frase = DV2004RotinasBase::DescodificaSenhaLigacao(QStringLiteral("PWD=") + v).mid(4);
    if (frase.isEmpty()) return frase;
    const QString nova = crypto::CaixaSegredo::Fecha(SegredoMaquina::Chave(true), frase);
    if (!nova.isEmpty()) RegistoUtilizador::SaveSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("FRASE"), nova);
    return frase;
}

QString ProblemaFrase()
{
    const QString v = lerDefinicao(QStringLiteral("FRASE"));
    if (!crypto::CaixaSegredo::Marcado(v)) return {};
    QString erro;
    const QByteArray chave = SegredoMaquina::Chave(false, &erro);
    if (chave.isEmpty())
        return QStringLiteral("A frase da chave de assinatura deste posto só abre com o segredo da máquina: %1 "
                              "Copie esse ficheiro do posto onde a frase foi guardada.")
            .arg(erro);
    QString frase;
    if (!crypto::CaixaSegredo::Abre(chave, v, frase))
        return QStringLiteral("A frase da chave de assinatura não abre com o segredo da máquina %1: o ficheiro não é o do posto "
                              "onde a frase foi guardada.")
            .arg(SegredoMaquina::Caminho());
    return {};
}

quint32 CodigoChave()
{
    return lerDefinicao(QStringLiteral("CODIGO")).toUInt();
}

bool GuardarFrase(const QString& frase, quint32 codigo, QString* erro)
{
    const QString cifrada = crypto::CaixaSegredo::Fecha(SegredoMaquina::Chave(true, erro), frase);
    if (cifrada.isEmpty()) {
        if (erro && erro->isEmpty()) *erro = QStringLiteral("A frase da chave não se pode cifrar.");
        return false;
    }
    Guardar(cifrada, codigo);
    return true;
}

void Guardar(const QString& fraseCifrada, quint32 codigo)
{
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    RegistoUtilizador::SaveSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("FRASE"), fraseCifrada);
    RegistoUtilizador::SaveSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("CODIGO"), QString::number(codigo));
}

clsRSACrypto Assinante()
{
    return clsRSACrypto(DV2004RotinasBase::PastaPrograma(), Frase(), CodigoChave());
}

} // namespace DefinicoesAssinatura
