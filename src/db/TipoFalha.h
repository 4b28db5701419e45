#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <exception>

namespace db {

class Connection;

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

// A failure met on the way (f: DbError::resultado, Connection::ultimaFalha; e: as
// falhaDaExcepcao reads it, the engine's otherwise) told under the operation's own words, its
// kind kept (a guard's refusal stays a refusal; none given: the engine's), the engine's words
// apart. falhaDe: the operator reads "antes<what the failure says>depois" (its tag and what
// failed, as the operator always read it).
platform::Resultado falhaDe(const platform::Resultado& f, const QString& antes, const QString& depois = {});
platform::Resultado falhaDe(const std::exception& e, const QString& antes, const QString& depois = {});
// falhaSob: the operator reads texto alone; what the failure said is the technician's detail.
platform::Resultado falhaSob(const platform::Resultado& f, const QString& texto);
platform::Resultado falhaSob(const std::exception& e, const QString& texto);

// Another object's "no" inside this unit, in its own words: the engine's failure when the unit
// failed under it (a statement of it failed), its refusal otherwise.
platform::Resultado recusaDe(const Connection& cn, const QString& texto);

// A step that tells its failure as a text of its own (empty: the connection's), with the kind
// the connection gave it.
platform::Resultado falhaDoPasso(const Connection& cn, const QString& erro);

} // namespace db
