/*
 * Turns an opening's outcome into dialogs: mostra sends each notice through mostraCodigo, and the
 * error box follows only when the channel result tests false.
 */
#include "devices/ui/AvisosVisor.h"

#include "base/RotinasDialogos.h"

namespace AvisosVisor {

void mostraCodigo(const platform::Resultado& invalido)
{
    RotinasPosto::MostraMsgBox(invalido.texto(), 64, QStringLiteral("Configurar impressora"));
}

void mostra(const ClsVisorCom::Abertura& abertura)
{
    for (const platform::Resultado& a : abertura.avisos) mostraCodigo(a);
    if (!abertura.canal) DV2004RotinasBase::MostraErro(abertura.canal.texto(), abertura.numero, abertura.canal.textoMotor());
}

} // namespace AvisosVisor
