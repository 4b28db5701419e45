#include "base/DefinicoesAssinatura.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"

#include <QStringList>

namespace DefinicoesAssinatura {

namespace {

// The keys are the sale point folder's, whichever program number it starts under (a sale
// point started as a production terminal keeps its settings under another number): the
// running program's own settings first, then the sale point's and the production terminal's.
QString lerDefinicao(const QString& chave)
{
    QStringList apps{DV2004RotinasBase::NomeAplicacaoRegisto()};
    for (const char* outro : {"APP_DV_014", "APP_DV_024"})
        if (!apps.contains(QLatin1String(outro))) apps << QString::fromLatin1(outro);
    for (const QString& app : apps) {
        const QString v = RegistoUtilizador::GetSetting(app, QStringLiteral("ASSINATURA"), chave);
        if (!v.trimmed().isEmpty()) return v;
    }
    return {};
}

} // namespace

QString Frase()
{
    const QString v = lerDefinicao(QStringLiteral("FRASE"));
    if (!v.startsWith(QStringLiteral("[DV]"))) return v;
    // Kept enciphered as connection passwords are.
    const QString s = DV2004RotinasBase::DescodificaSenhaLigacao(QStringLiteral("PWD=") + v);
    return s.mid(4);
}

quint32 CodigoChave()
{
    return lerDefinicao(QStringLiteral("CODIGO")).toUInt();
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
