#pragma once
#include <QString>

struct sqlite3;

// What every SQLite connection of the program gets on top of the plain engine, so that text
// and sums behave as on PostgreSQL:
// - NOCASE compares as the PostgreSQL text columns do (case-insensitive text under a
//   Portuguese ICU collation): equal when the lower-case forms are equal, Portuguese accented
//   capitals included ("CAFÉ" = "café", "cafe" <> "café"); ordered by letters without accents
//   first ("agua" < "água" < "banana"), then accents, spaces and signs before digits before
//   letters.
// - LIKE folds case the same way ('caf%' matches "CAFÉ"); lower() and upper() know accents.
// - sum(), total() and avg() add with compensation, so four-decimal amounts add up to the exact
//   total (plain double addition drifts over many rows).
// A plain sqlite3 shell has none of this: there NOCASE and LIKE fold only A-Z.
namespace db::sqlite {

// Engine-wide settings, before the first connection of the process opens (later, nothing).
void configuraMotor();
// Registers the functions and the busy timeout on the open connection. False with error.
bool preparaLigacao(sqlite3* h, int busyTimeoutMs, QString* error);
// The ordering and equality of NOCASE: <0, 0, >0.
int comparaTexto(const QString& a, const QString& b);
// LIKE as registered: pattern with % and _, optional escape character.
bool semelhante(const QString& texto, const QString& padrao, QChar escape = QChar());

} // namespace db::sqlite
