#pragma once
#include <QString>

namespace kvtest {

// A company database (declarations, upgrade steps, no demo rows) made in a SQLite file of
// the test's own; fails the test when it cannot be made.
void criaEmpresaSQLite(const QString& ficheiro);

} // namespace kvtest
