#pragma once
#include <QString>

namespace db { class Connection; }

// The support database through whose tables the program exchanges data with the outside
// order system (its name is a company setting). Its tables are reached on the company
// connection, inside the caller's transaction: on SQLite a database file "<name>.db" beside
// the company file, attached under the name on first use; on PostgreSQL the schema of that
// name in the company database (a second database could not share the transaction).
namespace BaseApoio {

// The qualified name of one of its tables. A name that is not a plain identifier (letters,
// digits, "_"), or an empty one, throws db::DbError with a clear message.
QString Tabela(db::Connection& cn, const QString& nome, const QString& tabela);

} // namespace BaseApoio
