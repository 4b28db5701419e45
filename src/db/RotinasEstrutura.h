#pragma once
#include <QString>

namespace db { class Connection; }

// Questions the program asks the database about its own structure, on an open connection
// the caller hands in (never opened or closed here). Every database error becomes the
// negative answer and is reported nowhere; a probe that fails inside a PostgreSQL
// transaction does not spoil it. Names are inserted unquoted, as given.
namespace DV2004RotinasBase {

// True when "SELECT table.column FROM table" runs (an empty table counts).
bool ExisteCampo(const QString& column, const QString& table, db::Connection& cn);
// True when the table (or view) exists and can be read.
bool ExisteTabela(const QString& table, db::Connection& cn);
// Declared length of a text column (VARCHAR(n) on SQLite, the kv_text<n> domain or
// VARCHAR(n) on PostgreSQL); 0 when there is no such text column (other types, no table);
// -1 for an unbounded text (memo) column, like the classic NVARCHAR(MAX), and on failure.
short TamanhoCampo(const QString& column, const QString& table, db::Connection& cn);
// "DROP TABLE name" / "DROP VIEW name" ran without error.
bool EliminaTabela(const QString& table, db::Connection& cn);
bool EliminaVista(const QString& view, db::Connection& cn);
// One of the server's own databases (classic names, and PostgreSQL's postgres/template0/
// template1), compared upper-cased, untrimmed.
bool BaseDadosSistema(const QString& databaseName);
// "UserLista", or "[" + database + "]..UserLista" when the trimmed name is not empty.
QString TabelaUserLista(const QString& databaseName = {});
// Condition appended to the listing catalogue's WHERE: leaves out records marked M or L.
QString FiltroRegistoListagens();

} // namespace DV2004RotinasBase

namespace DV2004CommonDlg {

// "Listagens", or "[" + database (untrimmed) + "]..Listagens" when the trimmed name is not empty.
QString TabelaListagens(const QString& databaseName = {});
// The listing family of this application.
short TipoListagensApp();

} // namespace DV2004CommonDlg
