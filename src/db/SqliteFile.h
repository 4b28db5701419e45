#pragma once
#include <QString>

namespace db {

// Whether the file behind a SQLite connection may be opened, told before the engine
// touches it (the engine would make a database of an empty file and rewrite the header of
// a foreign one on the first write). A missing file passes only when mayCreate; a pipe,
// device or folder, an empty file, or a file without the SQLite header is refused with a
// message naming it. Nothing is written. ":memory:" always passes.
bool checkSqliteFile(const QString& path, bool mayCreate, QString* error = nullptr);

} // namespace db
