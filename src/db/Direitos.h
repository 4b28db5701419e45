#pragma once
#include <QString>

namespace db {

class Connection;

// Who may do what on a PostgreSQL company database. The structure (tables, functions,
// triggers) belongs to the role that made it, the owner: the installer and the upgrade steps
// run as it. The sale points log in with roles that are members of kravelo_venda, which has
// only the row rights the program needs: it cannot truncate, alter, drop or make a table, a
// trigger or a function, so the guard of signed documents is out of its reach. The outside
// tools that only read get kravelo_leitura; those that send documents to the tax authority,
// kravelo_envio (reading, and writing the answers). What a sale point makes at run time (a
// listing's work tables, the staging tables of the exports) lives in the schema kv_trabalho,
// outside the search path. SQLite has no roles: every function here does nothing there.
inline const QString kPapelVenda = QStringLiteral("kravelo_venda");
inline const QString kPapelLeitura = QStringLiteral("kravelo_leitura");
inline const QString kPapelEnvio = QStringLiteral("kravelo_envio");
inline const QString kEsquemaTrabalho = QStringLiteral("kv_trabalho");

// Whether cn may change the structure: always on SQLite; on PostgreSQL when its role may
// make objects in the company's schema and owns its tables (or there are none yet).
bool podeMudarEstrutura(Connection& cn);

// The rights above given again on cn's database (inside the caller's unit, if any): the
// group roles made when missing (the owner needs CREATEROLE for that), the rights on every
// table, sequence and function of the schema, the same for what the owner makes later, the
// work schema. False with the error.
bool aplicaDireitos(Connection& cn, QString* erro = nullptr);
// The same, and the sale point's login utilizador made a member of kravelo_venda.
bool aplicaDireitos(Connection& cn, const QString& utilizador, QString* erro);

// A table a sale point makes and drops at run time (a listing's work table): on PostgreSQL
// named in the work schema, elsewhere as it is.
QString tabelaTrabalho(Connection& cn, const QString& nome);

// The refusal shown where the structure must be brought up and cn may not do it.
QString mensagemSoDono(Connection& cn);

} // namespace db
