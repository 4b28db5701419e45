#pragma once
#include <QString>

namespace db {

enum class Engine { None = 0, SQLite = 10, PostgreSQL = 11 };

// What a connection string of this program says, taken apart. Keys are found without
// regard to case; a value runs to the next ";" or the end, unless it is quoted: PWD="a;b" (a
// doubled " inside stands for one) or PWD={a;b} (a doubled } for one) may hold ";".
//   Provider=SQLite;Data Source=<file>
//   Provider=PostgreSQL;SERVER=<host>;PORT=<n>;DATABASE=<name>;UID=<user>;PWD=<password>
// "Connect Timeout=<s>" may follow either.
struct ConnectionParams {
    Engine engine = Engine::None;
    QString provider;
    QString file;       // SQLite: Data Source
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 0; // seconds, 0 = driver default
};

// Value of key (with its "=" left out) as the classic routines find it: a case-insensitive
// search of the whole string for "key=", value up to the first ";" after it (a quoted value
// whole, without its quotes).
QString connectionValue(const QString& cs, const QString& key, bool* found = nullptr);
// A value as it must be written after "key=": unchanged, or in double quotes when it holds
// ";" or starts with a quote or brace.
QString quoteConnectionValue(const QString& value);
ConnectionParams parseConnectionString(const QString& cs);
// The database's name as backups and the start-up checks know it: DATABASE= on
// PostgreSQL, the file's base name on SQLite.
QString databaseName(const ConnectionParams& p);
// The string with every PWD= value replaced by asterisks, for messages and logs.
QString maskPassword(const QString& cs);

} // namespace db
