/*
 * Signs a print's PDF through AssinaPDF and turns the outcome into the signed path or the notice
 * the print shows.
 */
#include "exchange/ui/AssinaturaImpressao.h"
#include "exchange/LancadoresExternos.h"

namespace Brel2004Rotinas {

std::variant<QString, impressao::Aviso> AssinaPdfImpressao(const QString& origem, int tab, long docId)
{
    const AssinaturaPdf a = AssinaPDF(origem, tab, docId);
    if (a.assinado) return *a.assinado;
    const platform::Resultado& r = a.assinado.resultado();
    // Only a refusal that carries its own box type is told as information.
    if (a.tipoInfo != 0 && r.tipo() == platform::Falha::Recusada)
        return impressao::Aviso::informacao(r.texto(), QStringLiteral("Dorvamelix"), a.tipoInfo);
    return impressao::Aviso::erro(r.texto(), r.textoMotor(), a.numero);
}

} // namespace Brel2004Rotinas
