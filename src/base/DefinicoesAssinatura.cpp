#include "base/DefinicoesAssinatura.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"

namespace DefinicoesAssinatura {

QString Frase()
{
    const QString v = RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ASSINATURA"), QStringLiteral("FRASE"));
    if (!v.startsWith(QStringLiteral("[DV]"))) return v;
    // Kept enciphered as connection passwords are.
    const QString s = DV2004RotinasBase::DescodificaSenhaLigacao(QStringLiteral("PWD=") + v);
    return s.mid(4);
}

quint32 CodigoChave()
{
    return RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ASSINATURA"), QStringLiteral("CODIGO"))
        .toUInt();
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
