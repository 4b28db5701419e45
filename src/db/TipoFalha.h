#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db {

// The kind of a failure from the engine's own code: a constraint, a guard
// trigger's refusal or a right refused said no (Recusada); another session got
// there first, by a serialization failure, a deadlock or a key it wrote before
// us (Conflito); anything else is the engine's, the disk's or the network's
// (Motor).
platform::Falha tipoFalhaSqlite(int codigoExtendido);
platform::Falha tipoFalhaPostgres(const QString& sqlstate);

} // namespace db
