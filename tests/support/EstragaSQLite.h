#pragma once
#include <QString>

namespace kvtest {

// Damages a SQLite database the way a failing disk would: the first page of the table's
// tree gets garbage after its page header (the file's header and schema stay whole, so the
// file still opens and only a read of that table or an integrity check finds it).
void estragaPaginaSQLite(const QString& ficheiro, const QString& tabela);

} // namespace kvtest
