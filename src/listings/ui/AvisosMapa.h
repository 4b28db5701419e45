#pragma once
#include "platform/Resultado.h"

#include <vector>

// How the listing screens tell what a report's data set-up and print marks could not do while
// the report went on (ar2004ListaCfgMapa::TiraAvisos).
namespace AvisosMapa {

// Each in order: a refusal in the information box, a failure in the error box with the
// engine's words as its description.
void mostra(const std::vector<platform::Resultado>& avisos);

} // namespace AvisosMapa
