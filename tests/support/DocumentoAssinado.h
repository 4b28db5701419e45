#pragma once
#include <QString>

namespace db {
class Connection;
}

namespace kvtest {

// A stored document with two lines, then signed as the finalisation signs it (its number and
// signature set on the row): the row the database guards from then on. Its id, 0 on failure.
// On PostgreSQL cn is the owner's: a signed row no series numbered is no company login's to write.
qint64 documentoAssinado(db::Connection& cn, const QString& numero = QStringLiteral("FT A/1"));

} // namespace kvtest
