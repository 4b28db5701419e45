/*
 * Puts a text listing's pauses and outcome into dialogs, since the listing class shows nothing
 * itself.
 */
#include "listings/ui/AvisosListagemTexto.h"

#include "base/RotinasDialogos.h"

namespace AvisosListagemTexto {

cls2004ListaDOS::PausasImpressao pausas()
{
    // Neither callback captures anything, so the result may outlive this call.
    cls2004ListaDOS::PausasImpressao p;
    p.inicio = [] { DV2004RotinasBase::MostraInfo(QStringLiteral("Prima [OK] para começar a Impressão."), QString(), 1); };
    p.pagina = [](const QString& mensagem) { DV2004RotinasBase::MostraInfo(mensagem, QStringLiteral("Impressao de Documento"), 1); };
    return p;
}

void mostra(const cls2004ListaDOS::Avisos& avisos)
{
    for (const platform::Resultado& a : avisos) DV2004RotinasBase::MostraErro(a.texto(), -1, a.textoMotor());
}

bool mostra(const platform::ResultadoDe<cls2004ListaDOS::Impressa>& r, int estilo)
{
    if (r) {
        mostra(r->avisos);
        if (r->avisaFim) RotinasPosto::MostraMsgBox(QStringLiteral("IMPRESSÃO DE LISTAGEM CONCLUÍDA COM SUCESSO"), 0, QString());
        // Notices do not turn the run into a failure, and a run that found no rows also gives
        // true.
        return true;
    }
    const platform::Resultado& f = r.resultado();
    // Tested before the texts, or the operator's own stop would be told as a failure.
    if (f.tipo() == platform::Falha::Cancelada) return false;
    if (!f.textoMotor().isEmpty()) DV2004RotinasBase::MostraErro(f.texto(), -1, f.textoMotor());
    else RotinasPosto::MostraMsgBox(f.texto(), estilo, QString());
    return false;
}

} // namespace AvisosListagemTexto
