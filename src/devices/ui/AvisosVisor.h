#pragma once
#include "devices/ClsVisorCom.h"

// The pole display's notices as the screens tell them: a control string with a code above 255
// in the touch message box (icon 64, "Configurar impressora"), each in the file's order, then a
// port that did not open in the error dialog with its number and words.
namespace AvisosVisor {

void mostra(const ClsVisorCom::Abertura& abertura);
void mostraCodigo(const platform::Resultado& invalido);

} // namespace AvisosVisor
