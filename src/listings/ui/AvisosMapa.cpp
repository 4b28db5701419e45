/*
 * Shows one dialog per notice, choosing the box by the notice's kind; an empty list shows nothing.
 */
#include "listings/ui/AvisosMapa.h"

#include "base/RotinasDialogos.h"

namespace AvisosMapa {

void mostra(const std::vector<platform::Resultado>& avisos)
{
    for (const platform::Resultado& a : avisos) {
        if (a.tipo() == platform::Falha::Recusada) DV2004RotinasBase::MostraInfo(a.texto());
        else DV2004RotinasBase::MostraErroDe(a.texto(), 0, a);
    }
}

} // namespace AvisosMapa
