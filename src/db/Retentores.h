#pragma once
#include "db/Direitos.h"
#include "platform/Resultado.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace db {

class Connection;

// What a sale waits for, held by a session of a sale point's login (PostgreSQL; SQLite has no
// logins). A till's password is on every till, so its login may open a transaction from psql
// and keep it: the series' row once it numbered (a counter without gaps holds it until the
// commit), or a product's or stock row it locked, or a table it locked in a mode its rights
// allow. The owner's function ends such a session where it qualifies: on this database, of a
// login of the sale group, neither the owner's nor a superuser's nor the caller's own session,
// its transaction open longer than the floor the owner's kv_retencao_minima() fixes (20 s
// unless the owner set another; never a caller's word: a genuine sale unit lasts far less).
// The numbering waits for the series' row in short steps and ends its holder once it qualifies;
// between them it asks who holds only while some sale point's session could qualify.

// One session found holding: its login, its sale point (as the company's record names the
// login; by the name its connection gave where the record has none), since when its
// transaction is open, whether it was ended, and why not in Portuguese.
struct Retentor {
    int pid = 0;
    QString login, posto;
    QDateTime desde;
    bool terminada = false;
    QString motivo;
};

// The owner's functions (sql/retentores.sql): kv_retentores(tipo) (the owner's alone; tipo names
// the series whose row's holder is asked for), kv_retentores_termina(produtos, tipo) for the sale
// group (only what stops a sale: the holders of those products' rows and of that series' row, a lock that stops writes to the
// company's tables, and whoever a session waits for now), kv_retencao_minima() made once (the owner
// may set another floor), kv_retentor_readmite(login) the owner's (a login shut out after
// kVezesRetentor ends within an hour let back).

// A statement stopped waiting for what another session held (its limit ran out, or a lock
// wait's).
bool esperouPorOutro(const platform::Resultado& r);

// The holders ended where they qualify (nothing on SQLite); produtos: the products the sale
// writes, tipo its series (0: none).
platform::ResultadoDe<std::vector<Retentor>> terminaRetentores(Connection& cn, const QList<qint64>& produtos = {}, qint64 tipo = 0);

// r, a unit's failure while it waited for another session, told with the truth: nothing of it
// was stored, who held what it waited for and whether it was ended (the holders asked on cn,
// whose unit is already rolled back).
platform::Resultado comRetentores(Connection& cn, const platform::Resultado& r, const QList<qint64>& produtos = {}, qint64 tipo = 0);

} // namespace db
