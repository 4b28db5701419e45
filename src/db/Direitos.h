#pragma once
#include "platform/Resultado.h"
#include <QString>

namespace db {

class Connection;

// Who may do what on a PostgreSQL company database. The structure (tables, functions,
// triggers) belongs to the role that made it, the owner: the installer and the upgrade steps
// run as it. Every other role belongs to one company and is named from its database (see
// papeisEmpresa): the sale points log in with roles that are members of its sale group, which
// has only the row rights the program needs: it cannot truncate, alter, drop or make a table,
// a trigger or a function, so the guard of signed documents is out of its reach. The outside
// tools that only read get its reading group; those that send documents to the tax
// authority, its sending group (reading, and writing the answers). Only these groups may
// connect to the company's database. What a sale point makes at run time (a listing's work
// tables, the staging tables of the exports) lives in its session's own temporary schema: no
// schema is writable by two logins. SQLite has no roles: every function here does nothing there.
inline const QString kEsquemaTrabalho = QStringLiteral("pg_temp");
// The shared work schema of older versions, emptied and dropped by the owner's upgrade.
inline const QString kEsquemaTrabalhoAntigo = QStringLiteral("kv_trabalho");
// The owner's schema of the secret that seals the company's backups: read by no other login,
// never in a backup. The owner's statements that make this database's secret when it has none
// (aplicaDireitos makes it too) and that read it (hex).
inline const QString kEsquemaSelo = QStringLiteral("kv_selo");
QString sqlCriaSegredoSelo();
QString sqlLeSegredoSelo();

// The roles of the company whose database is named base: kv_<base>_venda, _leitura, _envio,
// _copia (the backup's run logins, made only for the owner: every row, the operators' password
// verifiers included), _consulta, the run logins kv_<base>_corrida_<random> and user SQL's
// kv_<base>_sql_<random>. A name that is not plain lower-case ASCII,
// or too long for a run login's name to fit the server's 63 bytes, is cut and completed with
// a digest of the whole, so two databases never share a role.
struct PapeisEmpresa {
    QString venda, leitura, envio, copia;
    QString corrida; // the run logins' prefix
    // User SQL (LigacaoUtilizador.h): the group of the features that only read (the tables
    // they may show, nothing else), and the prefix of the logins made for one run of it.
    QString consulta, sql;
};
PapeisEmpresa papeisEmpresa(const QString& base);
// The statement that makes a role of the server when missing, without rights of its own.
QString criaPapel(const QString& nome);

// Whether cn may change the structure: always on SQLite; on PostgreSQL when its role may
// make objects in the company's schema and owns its tables (or there are none yet).
bool podeMudarEstrutura(Connection& cn);

// The company's tables kept from any vacuum or analyze until cn's unit ends (PostgreSQL). One
// holds its table's lock while it writes the table's statistics into the table's catalogue
// row, and waits there for a unit that changed that row (a GRANT): a unit that then drops or
// makes a trigger on the table waits for the vacuum's lock, each on the other. Taken before
// the unit changes any such row, the wait is one way only; sale points' reads and writes do
// not take this lock.
[[nodiscard]] platform::Resultado reservaTabelas(Connection& cn);

// The rights above given again on cn's database (inside the caller's unit, if any): the
// group roles made when missing (the owner needs CREATEROLE for that), the rights on every
// table, sequence and function of the schema, the same for what the owner makes later, the
// work schema. Rights this database gave roles of another company (a copy or a restore under
// another name) or the server-wide groups of older versions are taken back; where the owner
// owns the database too, only the company's groups may connect. With utilizador, the sale
// point's login made a member of the sale group (and no longer of the server-wide groups of
// older versions).
[[nodiscard]] platform::Resultado aplicaDireitos(Connection& cn, const QString& utilizador = {});

// The company's public key (its modulus and exponent in decimal, the modulus's bytes) kept by the
// owner where the server checks each signature it stores with it (sql/assinaturas.sql).
[[nodiscard]] platform::Resultado gravaChaveEmpresa(Connection& cn, const QString& modulo, const QString& expoente, int bytes);

// Whether the company's documents carry their number text and sign (its licence Portuguese), kept by the
// owner where the server judges a series' first unsigned number (sql/documentos.sql): bare there, the
// series' next sale stops at it. No other login changes it (the function is the owner's).
[[nodiscard]] platform::Resultado gravaEmpresaComTexto(Connection& cn, bool comTexto);


// A table a sale point makes and drops at run time (a listing's work table): for a sale
// point's login on PostgreSQL named in its session's temporary schema ("pg_temp.x"),
// elsewhere as it is.
QString tabelaTrabalho(Connection& cn, const QString& nome);

// "alias.*" for the columns of tabela cn's login may read: on PostgreSQL, where a table keeps
// columns from some logins (the operators' password hashes), those it may read, named one by
// one; elsewhere "alias.*".
QString colunasLegiveis(Connection& cn, const QString& tabela, const QString& alias);

// The refusal shown where the structure must be brought up and cn may not do it.
QString mensagemSoDono(Connection& cn);

} // namespace db
