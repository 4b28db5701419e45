#pragma once
#include "platform/Resultado.h"

#include <vector>

// How the listing screens tell what a run could not do while it went on: a script's blocks
// passed over (cls2004ListaFazSQL::TiraAvisos), a report's data set-up and print marks
// (ar2004ListaCfgMapa::TiraAvisos).
namespace AvisosMapa {

// Each in order: a refusal in the information box, a failure in the error box with the
// engine's words (or, without any, its own text) as its description.
void mostra(const std::vector<platform::Resultado>& avisos);

} // namespace AvisosMapa
