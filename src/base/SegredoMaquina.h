#pragma once
#include <QByteArray>
#include <QString>

#include "platform/Resultado.h"

// The machine's own key for the secrets kept in the per-user settings (the signing key's
// pass phrase): 32 random bytes made when the sale point is made, in a file of the settings
// folder that only its owner reads. A copy of the settings without it opens nothing.
namespace SegredoMaquina {

// The file: <settings folder>/segredo-maquina.key.
QString Caminho();
// The key; with criar, made now when there is none. None there (without criar) or a damaged
// file refused; a file that cannot be read or made the system's failure, its words apart.
// A secret: no text of a failure holds it.
platform::ResultadoDe<QByteArray> Chave(bool criar);

} // namespace SegredoMaquina
