#pragma once
#include "platform/Resultado.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

class Connection;
enum class Engine;

// What "signed" means, everywhere: the row's SAFT_Assinatura holds a character other than a
// space. It is the guard's own test (the triggers refuse a change only to such a row, so
// anything else could still be rewritten and is not treated as signed), and every reader of
// a stored row asks it through these two: the state change, the remover, the recalculation,
// the restore and the chain. A numbered row whose signature is blank certifies nothing yet;
// its number is kept by the counter and the registers of issued numbers, not by the row.
bool assinado(const QString& assinatura);
// The same test in SQL on the row `linha` (an alias, OLD or NEW; empty: the bare column) in the
// engine's words; the triggers are made with it, so the text must stay as it is.
QString sqlAssinado(Engine motor, const QString& linha);
QString sqlAssinado(const Connection& cn, const QString& linha);

// A signed document's annulment keeps its till, current-account and stock rows and writes
// their reversals: each row again with its amounts and quantities negated, dated the day of
// the annulment, tied to the document (the till's described "Anulação <number>"), and the
// entries marked annulled. doc: the document's id as SQL (a number, or the function's
// argument). Written with the state, once: by the owner's function on PostgreSQL, by the
// program's state change on SQLite.
QStringList sqlEstornosAssinado(Engine motor, const QString& doc);
// An annulled receipt's till and bank reversal: each of its entry's movements again, its
// amounts negated, dated the day of the annulment, described "Anulação <number>" and tied to
// the entry as -IdCC in IdDocTes (its own movements keep what it was paid with), counted in
// the till session `sessao` (SQL; 0: each movement's own). cc: the entry's id as SQL; esquema:
// the tables' schema where the caller's search path has none. Written with the state: by the
// owner's function on PostgreSQL, by the program's annulment on SQLite.
QString sqlEstornoRecibo(Engine motor, const QString& cc, const QString& sessao, const QString& esquema = {});

// What a signature certifies never changes: once a document, a current-account document or a
// line of either belongs to a signed row, the database itself refuses every change of a column
// not listed here, every deletion, and every line added to it (triggers on both engines, made by
// the last upgrade step). The lists are what the program's own operations still write on a
// signed row: state, printed, exported and processing marks, settlement; any other column, one
// added later included, is guarded. With them, a series' counter (TipoDocumento.NumUltDoc)
// never goes back and a closed series (state 9) stays closed: no number printed on a signed
// document is issued again.
struct TabelaAssinada {
    QString tabela;
    QString chave;      // its key column
    QString documento;  // lines: the table of their document ("" for a document table)
    QString ligacao;    // lines: the column naming their document
    QStringList alteraveis;
    // A document table: its series and its number in it (the chain's order).
    QString serie = {};
    QString numero = {};
};
const std::vector<TabelaAssinada>& tabelasAssinadas();

// Makes the guard's triggers on cn (inside the caller's transaction, if any), or makes them
// again when the tables' columns changed since; nothing when they are as they would be made.
// Tables the database does not have (yet) are left out.
[[nodiscard]] platform::Resultado instalaProteccaoAssinados(Connection& cn);
// Removes them (an upgrade step that drops a guarded column runs without them).
[[nodiscard]] platform::Resultado removeProteccaoAssinados(Connection& cn);

// What of the guard is not as it would be made now: each trigger missing, disabled or with
// another body, by name ("kv_assinado_documento_alt: apagado"), and each rule on a guarded
// table (PostgreSQL: "regra: regra sobre documento"; put back means dropped); empty when whole. A few reads
// of the catalogue, or why they failed.
[[nodiscard]] platform::ResultadoDe<QStringList> faltasProteccaoAssinados(Connection& cn);
// At every start: the guard confirmed whole, or put back when this connection has the rights,
// else signing refused on this database until a start finds it whole (assinaturaSuspensa).
// mensagem: what the sale point tells and logs (empty when whole).
enum class EstadoProteccao { Inteira, Reposta, Incompleta };
EstadoProteccao confereProteccaoAssinados(Connection& cn, QString* mensagem = nullptr);
// Empty, or why no document is signed on cn's database (its guard found not whole at start).
QString assinaturaSuspensa(const Connection& cn);
// What the last start told of cn's database guard: repaired or incomplete (empty: whole).
QString avisoProteccao(const Connection& cn);

// True when an engine's error text is the guard's refusal.
bool recusaAssinado(const QString& erroMotor);
// The refusal told to the operator: "Documento FS A/3 assinado: ..." (the engine's reason,
// the document named: by the engine's own text or by looking up the table's row when given).
QString mensagemAssinado(Connection& cn, const QString& erroMotor, const QString& tabela = {}, const QVariant& chave = {});
// The same for a row written whole (a copy, an import): valorDe gives the row's value of a column.
QString mensagemAssinadoRegisto(Connection& cn, const QString& erroMotor, const QString& tabela,
                                const std::function<QVariant(const QString& coluna)>& valorDe);
// The same for a refused statement of a user's own (a listing script's command): an UPDATE or
// DELETE with a WHERE clause on a guarded table names the first signed row it reaches.
QString mensagemAssinadoComando(Connection& cn, const QString& erroMotor, const QString& sql);
// Before a generic writer changes columns of one row of a table: empty when it may, else the
// message naming the signed document (a guarded column of a signed row, its state, or any
// deletion).
// apagar: the row is to be deleted.
QString recusaEscrita(Connection& cn, const QString& tabela, const QVariant& chave, const QStringList& colunas, bool apagar = false);

// The printed mark as the program sets it, for an UPDATE's SET list: not printed becomes
// printed, any other value stays (a signed row's mark moves only that way).
QString marcaImpresso();

// Before a table is dropped and made anew (the table copies): the message when it is a guarded
// table holding signed rows, else empty.
QString recusaSubstituir(Connection& cn, const QString& tabela);

} // namespace db
