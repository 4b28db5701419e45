#pragma once
#include <QString>

namespace db {

// The main connection string of the run: the company database that classes opening a
// connection of their own use (plain password). Set once at start, before any such class
// runs; empty until then.
const QString& ligacaoPrincipal();
void setLigacaoPrincipal(const QString& connectionString);

} // namespace db
