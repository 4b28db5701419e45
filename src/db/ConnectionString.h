#pragma once
#include <QString>

namespace db {

enum class Engine { None = 0, SQLite = 10, PostgreSQL = 11 };

// What a connection string of this program says, taken apart. Keys are found without
// regard to case or blanks around them; a value runs to the next ";" or the end, unless it
// is quoted: PWD="a;b" (a doubled " inside stands for one) or PWD={a;b} (a doubled } for
// one) may hold ";".
//   Provider=SQLite;Data Source=<file>
//   Provider=PostgreSQL;SERVER=<host>;PORT=<n>;DATABASE=<name>;UID=<user>;PWD=<password>
// The usual other spellings are read the same way: Host (SERVER), Initial Catalog
// (DATABASE), User ID / User / Username (UID), Password (PWD). "Connect Timeout=<s>" (or
// "Timeout") and "Command Timeout=<s>" (the limit of every round trip) may follow either;
// PostgreSQL also takes "SSL Mode" (or "sslmode") with the client library's values.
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
    int commandTimeout = 0; // seconds, 0 = the connection's own setting
    QString sslMode;        // PostgreSQL: disable, allow, prefer, require, verify-ca, verify-full; empty = prefer
    bool sslModeValid = true;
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
// Which database the connection is on, as one key: the file's own path on SQLite (whichever
// path reached it), "host:port/database" on PostgreSQL. What a process keeps of one company
// is kept under it, never reaching another company opened in the same process.
QString chaveDaBase(const ConnectionParams& p);
// The string (or any text holding one) with every password value replaced by asterisks,
// for messages and logs: each "PWD" or "Password" key in any letter case, blanks before
// "=" allowed; the value runs to the end for an enciphered "[DV]" value, to its closing
// quote or brace when quoted, else up to the next item that starts with a key this
// program knows (so a ";" inside a password never lets its tail through).
QString maskPassword(const QString& cs);
// Where the first password item of cs lies: the key's position and its value's start
// (-1 when there is none).
struct PasswordItem {
    qsizetype key = -1;
    qsizetype value = -1;
};
PasswordItem findPassword(const QString& cs);

} // namespace db
