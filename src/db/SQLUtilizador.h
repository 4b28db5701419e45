#pragma once
#include <QHash>
#include "db/Direitos.h" // kEsquemaTrabalho
#include <QString>
#include <QStringList>

namespace db {

// What a user's own SQL (a listing script's commands, a document type's rules) may do: read,
// and write rows (the database's own guard keeps signed rows), and make, change and drop its
// work tables (names beginning Z_: the macros' Z_TEMP_..., the commands' own), temporary ones
// included. Every other structure change
// (triggers, functions, the company's tables, columns and indexes), the engine's settings
// (PRAGMA, SET, set_config, pg_settings), other files (ATTACH, VACUUM INTO), locks that outlive
// a statement, the sequences' counters, large objects, the transaction's control and reading the
// operators' password hashes are refused with "Comando recusado: ...". Run under db::SQLUtilizador (Connection.h).

// The refusal told for one statement: kind and object, e.g. "DROP TRIGGER kv_assinado_documento_alt".
QString mensagemComandoRecusado(const QString& oque, bool estrutura);
// A user's statement the server's rights refused (PostgreSQL): a refusal too, the engine's text
// after it for the technician.
QString mensagemSemDireito(const QString& motor);
// True when a connection's error is such a refusal.
bool recusaSQLUtilizador(const QString& erro);
// A user's statement stopped: by the operator, or past its limit (seconds on PostgreSQL's
// statement limit; 0: SQLite's work limit).
QString mensagemTrabalhoInterrompido(bool cancelado, int segundos);
// A user's statement stopped for the memory it took or the length of a value it made (SQLite).
QString mensagemTrabalhoSemMemoria();
// The refusal of a user's write into one column (a listing's editable column), as the
// authoriser refuses its SQL on either engine: empty when allowed.
QString recusaColunaUtilizador(const QString& tabela, const QString& coluna);
// The guarded tables no user statement may delete a row of (a REPLACE's delete included).
QStringList tabelasGuardadasSemApagar();

// SQLite's authoriser for one action (sqlite3_set_authorizer's codes and names): empty when
// allowed, else the message.
QString recusaAccaoSqlite(int accao, const char* a, const char* b, const char* base);
// The same guard of the operators, series, movements, audit log, register and the program's
// own tables on PostgreSQL, for the run logins of user SQL (their names begin with the company's
// prefix of them) beside the sale group's rights: the server's triggers (sql/guarda_utilizador*.sql)
// bound with valores (RotinasServidor.h), one list for both engines.
QStringList sqlGuardaUtilizadorPg(QHash<QString, QString> valores);
// What SQLite's authoriser is not asked about (VACUUM), read from the text.
QString recusaTextoSqlite(const QString& sql);


// PostgreSQL, before the text is sent (it may hold several statements): empty when every
// statement is allowed, else the message. The engine's rights are the wall; this reading is
// conservative and only makes the message clear. *reescrito: the text with each work table it
// names without a schema named in the work schema (where the connection does not search it);
// with feitas, only those it makes (added to feitas) and those already in feitas; *cria: it
// makes one.
QString recusaComandoPg(const QString& sql, QString* reescrito, bool* cria = nullptr, QStringList* feitas = nullptr);

// A text that is only to be read (a listing's final query, a template's field): one statement,
// a query that writes nothing and makes nothing, on either engine. Empty when it is one, else
// the refusal. The connection that runs it only reads; this gives the message first.
QString recusaSoLeitura(const QString& sql);

} // namespace db
