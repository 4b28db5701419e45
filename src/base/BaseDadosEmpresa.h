#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
enum class Engine;
}

namespace base {

// Creates a company database on an open, empty connection: every table declaration,
// then every upgrade step, then (demo) the demo company's rows, all in one unit (the caller's
// when one is open): a failure leaves nothing that a later start takes for a company. The
// failure keeps the kind the connection gave it, the engine's words apart.
platform::Resultado CriarBaseDadosEmpresa(db::Connection& cn, bool demo);

// Brings the company database of the connection string up to this program's declared
// structure when it was made or last brought up by an earlier version: missing tables,
// columns (with their defaults on the rows already stored) and indexes, then the upgrade steps
// it has not had (db::runUpgradeSteps), then the signature
// in EstruturaBD, all in one transaction (a failure leaves the database as it was). A
// database whose signature is the program's own costs one read. Sale points starting at once
// take turns (PostgreSQL: an advisory lock; SQLite: the write lock taken at the start).
// Answers what was added (nothing when it was complete); a sale point's role that may not change
// the structure is refused with who must, the engine's failure keeps its kind.
platform::ResultadoDe<QStringList> CompletaEstruturaEmpresa(const QString& connectionString);
// The same on an open connection (tests, the creation of a company).
platform::ResultadoDe<QStringList> CompletaEstruturaEmpresa(db::Connection& cn);

// The signature of the structure this version declares for the engine, as EstruturaBD keeps
// it: made once per process. AntecipaAssinaturaEstrutura starts making it on another core (the
// start does, once it knows the engine, so that the start-up check finds it made).
void AntecipaAssinaturaEstrutura(db::Engine e);
QString AssinaturaEstrutura(db::Engine e);

// On SQLite: whether the text indexes are still ordered by the program's comparison. Its
// collation has a name of its own, so a plain sqlite3 shell cannot rebuild them; an outside
// client that gives that name other rules can, and the program's look-ups then miss accented
// rows. One read through the index of KvOrdemTexto tells; when its answer is wrong, every
// index of the collation is rebuilt by the program's rules in a write transaction of its own.
// Answers whether they were rebuilt (PostgreSQL: nothing to do, false), or why the rebuild
// failed (the database is then as it was).
platform::ResultadoDe<bool> ReconstroiIndicesTexto(db::Connection& cn);

// Whether the database of the connection string is a company database of this program
// that can be worked on, found out read-only before anything writes to it: on SQLite the
// engine's quick integrity check; on both engines each table the start reads (company
// identity and configuration, users, backup record) must be there and readable. The failure
// names the file or table (a database of no company of this program: refused); nothing is
// changed.
platform::Resultado VerificaBaseDadosEmpresa(const QString& connectionString, bool integridade = true);
// The same on an open connection (read-only: the start's connection test).
platform::Resultado VerificaBaseDadosEmpresa(db::Connection& cn, bool integridade = true);

// The same at the program's start from a sale point folder: the integrity check, which
// reads the whole file (over a second for a million products), runs only when it protects:
// after the sale point's last run ended without closing (its mark UsoBaseDados is still in
// the folder), on request (the file "verificar-base-dados" put in the folder, removed once
// the check passed), and when the last full check of that file is a week old or more (the
// date kept in the folder's ".kravelo-verificacao"). Answers why the integrity check ran,
// empty when it did not. primeira: this run holds the folder's lock (the mark of another run
// of the folder still going says nothing).
platform::ResultadoDe<QString> VerificaBaseDadosArranque(const QString& connectionString, const QString& pastaPosto, const QDate& hoje,
                                                         bool primeira);
// The same on an open connection (read-only: the start's connection test).
platform::ResultadoDe<QString> VerificaBaseDadosArranque(db::Connection& cn, const QString& pastaPosto, const QDate& hoje, bool primeira);
// The mark of a run that uses the company database, in the sale point folder, for the life
// of the object: a start that finds it knows the last run did not end cleanly.
class UsoBaseDados {
public:
    explicit UsoBaseDados(const QString& pastaPosto);
    ~UsoBaseDados();
    UsoBaseDados(const UsoBaseDados&) = delete;
    UsoBaseDados& operator=(const UsoBaseDados&) = delete;
    static QString Ficheiro(const QString& pastaPosto);

private:
    QString ficheiro_;
};
// The tables VerificaBaseDadosEmpresa looks at.
const QStringList& TabelasEssenciais();

// Runs the demo company's seed statements (data/demo/seed/*.sql, in name order) in one unit;
// the failure names the seed file ("<file>: <engine's text>") with the connection's kind.
platform::Resultado CarregarDadosDemo(db::Connection& cn);

// A shop's own company: the seed's configuration rows alone (document types and VAT rates,
// payment kinds, tills, the warehouse, families, layouts, listings, templates, the final
// consumer), none of the demo's own (its identity, operators, products, customers, tables,
// stock, production, documents), then `proprias` (the shop's identity, operator and series),
// all in one transaction; on an open connection whose structure CriarBaseDadosEmpresa made
// (demo false). The failure is the seed's or what `proprias` answered; nothing is left on failure.
platform::Resultado CarregarDadosProprios(db::Connection& cn, const std::function<platform::Resultado(db::Connection&)>& proprias);
// Whether the seed statement belongs to the demo alone (left out of a shop's own company).
bool SoDaDemo(const QString& instrucao);

} // namespace base
