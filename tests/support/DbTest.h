#pragma once
#include "db/Connection.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

namespace kvtest {

// A fresh, empty database on one engine, dropped again on destruction.
// SQLite: a file in a temporary folder. PostgreSQL: a new database on the server named by
// the environment variable KRAVELO_TEST_PG (a connection string to its "postgres" database),
// copied from a template that already has citext and the text domains.
class TempDatabase {
public:
    // nullptr and a reason when the database cannot be made (PostgreSQL left out of the
    // run, or its server missing or unreachable: see postgresAdmin()).
    static std::unique_ptr<TempDatabase> create(db::Engine engine, QString* reason);
    // The same, but on PostgreSQL only named: the database is made when its connection string
    // is first asked for, or by fazDe.
    static std::unique_ptr<TempDatabase> reserve(db::Engine engine, QString* reason);
    ~TempDatabase();
    const QString& connectionString() { garante(); return cs_; } // as the sale point's role
    // PostgreSQL: the same database as the owner of its structure (SQLite: the same string).
    const QString& connectionStringDono() { garante(); return csDono_; }
    // PostgreSQL: named by reserve and not made yet.
    bool porFazer() const { return !feita_; }
    // PostgreSQL, while porFazer(): the database made as a copy of the template database from.
    bool fazDe(const QString& from, QString* reason);
    db::Engine engine() const { return engine_; }
    const QString& folder() const { return folder_; } // a scratch folder of this database's own
    // PostgreSQL: this database made again as a copy of the template database `from` (no
    // connection may be open on it); false with the reason.
    bool recreateFrom(const QString& from, QString* reason);
    // PostgreSQL: the database dropped now; false when the server refused, and then it is
    // dropped again later (largaBasesDeixadas). The destructor drops it.
    bool apaga();

private:
    TempDatabase() = default;
    void garante(); // makes a reserved database (throws std::runtime_error when it cannot)
    bool feita_ = true;
    db::Engine engine_ = db::Engine::None;
    QString cs_;
    QString csDono_;
    QString name_;
    QString folder_;
};

QString engineName(db::Engine e);
// The test databases of this process whose drop the server refused, dropped again at its end
// (its connections closed); how many still stay, each named on the error output: the run
// fails on any, never filling the server's disk in silence.
int largaBasesDeixadas();

// Rows written through cn, as the engine itself counts them: on SQLite the connection's total
// changes; on PostgreSQL the rows inserted, updated and deleted by its open transaction (ask
// inside a transaction). A yes/no question must leave it as it was.
long long linhasEscritas(db::Connection& cn);

// PostgreSQL is left out of a run only when it says so: KRAVELO_SKIP_PG set (and not "0").
bool postgresSkipped();
// The connection string of this run's PostgreSQL server (its "postgres" database, from
// KRAVELO_TEST_PG), as the sale point's role the tests run as. Empty when postgresSkipped();
// otherwise throws std::runtime_error, which fails the test with a message naming the server,
// when the server is not set or cannot be reached.
QString postgresAdmin();
// The same as the owner of the company databases (KRAVELO_TEST_PG_DONO), which makes and
// drops databases and their structure: only for what a sale point may not do.
QString postgresDono();

// cs (PostgreSQL) with the owner's login in place of the sale point's; others unchanged.
QString comoDono(const QString& cs);

// Base fixture of every database test: one fresh database per test, on the engine of the
// test's parameter. cn() is open on it once first asked for (its dialect is cn().motor()), as the sale point's
// role on PostgreSQL; a suite of what only the owner does (upgrade steps, restores) sets
// ligaComoDono in its constructor.
class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // As the sale point's role (on PostgreSQL): what the program does.
    db::Connection& cn();
    QString connectionString() const { return ligaComoDono ? db_->connectionStringDono() : db_->connectionString(); }
    // As the owner of the structure (on PostgreSQL; SQLite has no roles: cn() itself):
    // what only an installer or an upgrade does.
    db::Connection& cnDono();
    QString connectionStringDono() const { return db_->connectionStringDono(); }
    // Where a fixture writes a table's rows as they stand: a document no series numbered nor signed
    // is the owner's row on PostgreSQL (a company login's is judged at commit as a till's sale);
    // anything else the sale point's. exec() routes its statements the same way.
    db::Connection& cnFixture(const QString& tabela);
    db::Engine engine() const { return GetParam(); }
    const QString& folder() const { return db_->folder(); }
    // Creates the declared tables (all of them when names is empty), without upgrade steps.
    void createTables(const QStringList& names = {});
    // The whole company database: declarations, then upgrade steps (demo rows when asked).
    // When the test's database is still empty and the run keeps templates
    // (KRAVELO_TEST_TEMPLATES, set by scripts/test.sh), it is a copy of one made the same way
    // once per run: making one takes a second or more, copying it a few milliseconds.
    void createCompanyDatabase(bool demo = false);
    // Executes or fails the test with the statement and the error. A change of structure
    // (CREATE, ALTER, DROP...) is the fixture's: on PostgreSQL it runs as the owner.
    void exec(const QString& sql);
    // The same as the owner on PostgreSQL: a state the program writes only within a unit of
    // its own, set by the fixture on its own (a table's line tied to a bill issued long ago).
    void execDono(const QString& sql);
    // The same below the database's guard of signed documents, put back afterwards: a fixture
    // setting a signed row to a state the program never writes (unsigned, never printed).
    void execSemGuarda(const QString& sql);

    std::unique_ptr<TempDatabase> db_;
    std::unique_ptr<db::Connection> cn_;
    std::unique_ptr<db::Connection> cnDono_;
    bool ligaComoDono = false;
};

struct EngineParamName {
    std::string operator()(const ::testing::TestParamInfo<db::Engine>& info) const
    {
        return engineName(info.param).toStdString();
    }
};

} // namespace kvtest

namespace db {
inline void PrintTo(Engine e, std::ostream* os) { *os << kvtest::engineName(e).toStdString(); }
}

// In a test body: the run's PostgreSQL admin connection string into `var`, or the test
// skipped when the run leaves PostgreSQL out (see postgresAdmin()).
#define KV_POSTGRES_ADMIN(var)                                                                \
    const QString var = ::kvtest::postgresAdmin();                                             \
    if (var.isEmpty()) GTEST_SKIP() << "PostgreSQL left out of this run (KRAVELO_SKIP_PG)"

// Runs every case of a DbTest-derived suite on SQLite and on PostgreSQL.
#define KV_ON_BOTH_ENGINES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                   \
                             ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),   \
                             ::kvtest::EngineParamName())
