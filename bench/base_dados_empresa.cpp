// A new company database: every table declaration, then every schema upgrade step.
// Also a second run of the upgrade steps on a current database (markers only).
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/UpgradeSteps.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Read by the constructor and destructor of Fresca, so main sets it before the benchmarks run.
QString g_admin;
// Counts on through the whole run and is not reset per benchmark: the library may call a function
// several times, and a name used twice would meet a database that already has its tables.
int g_seq = 0;

// A fresh, empty database: a new file, or a new PostgreSQL database dropped afterwards.
struct Fresca {
    QString cs;
    QString nomePg;
    // Picks the name and, on PostgreSQL, creates the database; a SQLite file first appears when
    // abre opens it. If the server refuses, cs stays empty and abre reports the failure.
    explicit Fresca(bool pg, const QString& folder)
    {
        ++g_seq;
        if (!pg) {
            cs = QStringLiteral("Provider=SQLite;Data Source=%1/empresa%2.db").arg(folder).arg(g_seq);
            return;
        }
        // Process 4321 making its seventh database gets kv_bench_emp_4321_7.
        nomePg = QStringLiteral("kv_bench_emp_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_seq);
        db::Connection adm;
        if (adm.Open(g_admin) && adm.Execute(QStringLiteral("CREATE DATABASE ") + nomePg) >= 0)
            cs = QString(g_admin).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + nomePg, Qt::CaseInsensitive);
    }
    // Leaves the connection with the caller, who declares it after the Fresca so that it is
    // destroyed before the database is dropped.
    bool abre(db::Connection& cn) const
    {
        cn.CriaFicheiro = true; // SQLite: a new file
        return !cs.isEmpty() && cn.Open(cs);
    }
    ~Fresca()
    {
        // Empty for SQLite, whose files stay until the temporary folder is removed.
        if (nomePg.isEmpty()) return;
        db::Connection adm;
        if (adm.Open(g_admin)) adm.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomePg));
    }
};

// Each iteration needs a database of its own, because the structure can be created only on an
// empty one. Creating and opening that database is kept out of the timing.
void criar(benchmark::State& state, bool pg, QString folder)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fresca f(pg, folder);
        db::Connection cn;
        if (!f.abre(cn)) {
            state.SkipWithError("database not available");
            return;
        }
        state.ResumeTiming();
        QString err;
        if (!bench::CriaEstrutura(cn, false, &err)) {
            state.SkipWithError(qPrintable(err));
            return;
        }
        state.PauseTiming();
        // Closed explicitly while the timer is stopped, so the cost of closing is not added to
        // that of creating the structure.
        cn.Close();
        state.ResumeTiming();
    }
}

// Only the upgrade steps, on a database that has the base tables.
void passos(benchmark::State& state, bool pg, QString folder)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fresca f(pg, folder);
        db::Connection cn;
        db::SchemaSet s;
        db::declareAllTables(s);
        // The declared tables are created while the timer is stopped, which leaves the upgrade
        // steps as the work measured from here on.
        if (!f.abre(cn) || !db::createTables(cn, s)) {
            state.SkipWithError("database not available");
            return;
        }
        state.ResumeTiming();
        if (const platform::Resultado r = db::runUpgradeSteps(cn); !r) {
            state.SkipWithError(qPrintable(r.paraRegisto()));
            return;
        }
        state.PauseTiming();
        cn.Close();
        state.ResumeTiming();
    }
}

// One database serves all the iterations, unlike in the two benchmarks above. CriaEstrutura brings
// it up to date before the loop, so even the first timed pass finds the steps already done, and no
// pausing is needed.
void repetir(benchmark::State& state, bool pg, QString folder)
{
    Fresca f(pg, folder);
    db::Connection cn;
    QString err;
    if (!f.abre(cn) || !bench::CriaEstrutura(cn, false, &err)) {
        state.SkipWithError("database not available");
        return;
    }
    for (auto _ : state)
        if (const platform::Resultado r = db::runUpgradeSteps(cn); !r) {
            // A failed step ends the benchmark with its reason, so no figure is given for a run
            // that stopped halfway.
            state.SkipWithError(qPrintable(r.paraRegisto()));
            return;
        }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The benchmarks receive its path as a copy, but the folder itself is removed when main ends,
    // after they have run.
    QTemporaryDir dir;
    g_admin = qEnvironmentVariable("KRAVELO_TEST_PG");
    benchmark::RegisterBenchmark("CriarBaseDadosEmpresa/SQLite", criar, false, dir.path())->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PassosSobreBase/SQLite", passos, false, dir.path())->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PassosJaFeitos/SQLite", repetir, false, dir.path())->Unit(benchmark::kMillisecond);
    // Without a server named in the environment, the SQLite benchmarks are the only ones
    // registered.
    if (!g_admin.isEmpty()) {
        benchmark::RegisterBenchmark("CriarBaseDadosEmpresa/PostgreSQL", criar, true, dir.path())->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PassosSobreBase/PostgreSQL", passos, true, dir.path())->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PassosJaFeitos/PostgreSQL", repetir, true, dir.path())->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
