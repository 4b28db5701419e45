#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <exception>

namespace db {

// The kind of a failure from the engine's own code: a constraint, a guard
// trigger's refusal or a right refused said no (Recusada); another session got
// there first, by a serialization failure, a deadlock or a key it wrote before
// us (Conflito); anything else is the engine's, the disk's or the network's
// (Motor).
platform::Falha tipoFalhaSqlite(int codigoExtendido);
platform::Falha tipoFalhaPostgres(const QString& sqlstate);

// What an exception carries: a DbError as its connection classed it; any other as a message of
// the given kind, an engine's text it tells in brackets kept for the log.
platform::Resultado falhaDaExcepcao(const std::exception& e, platform::Falha tipoOutra);

} // namespace db
