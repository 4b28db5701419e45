// One sale-sized write transaction: a document header, ten lines, one commit.
// Projecto/SQLite and Projecto/PostgreSQL run it through the program's database layer;
// CAPI/SQLite runs the same statements through the sqlite3 C API (prepared once, WAL,
// synchronous=FULL as the program runs), as the floor the layer is measured against.
// bench/transacao_venda.sh runs this beside pgbench and prints the ratios.
// Ligacao/PostgreSQL opens and closes a connection of the program (its first round trip
// included); Ligacao/libpq, its floor, libpq's own connection with one SELECT 1.
//   KRAVELO_BENCH_SQLITE  folder for the SQLite files (default: a temporary folder)
//   KRAVELO_BENCH_PG      connection string of a PostgreSQL database (its tables are made)
#include "VendaCapi.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Schema.h"
#include "db/SqliteFuncoes.h"
#include "platform/Currency.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

db::SchemaSet tabelas()
{
    db::TableDef cab;
    cab.name = QStringLiteral("BenchDocumento");
    cab.key(QStringLiteral("IdDoc")).text(QStringLiteral("Serie"), 10).lng(QStringLiteral("NumDoc"))
        .dateTime(QStringLiteral("DataDoc")).text(QStringLiteral("Cliente"), 60).money(QStringLiteral("TotalDoc"));
    db::TableDef lin;
    lin.name = QStringLiteral("BenchLinha");
    lin.key(QStringLiteral("IdLinha")).lng(QStringLiteral("IdDoc")).small(QStringLiteral("Ordem"))
        .text(QStringLiteral("Produto"), 30).dbl(QStringLiteral("Quantidade")).money(QStringLiteral("Preco"))
        .money(QStringLiteral("TotalLinha")).index(QStringLiteral("IX_BenchLinha_Doc"), {QStringLiteral("IdDoc")});
    db::SchemaSet s;
    s.table(cab.name) = cab;
    s.table(lin.name) = lin;
    return s;
}

bool criaTabelas(db::Connection& cn)
{
    if (const platform::Resultado r = db::createTables(cn, tabelas()); !r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.paraRegisto()));
        return false;
    }
    return true;
}

void projecto(benchmark::State& state, QString cs)
{
    db::Connection cn;
    cn.CriaFicheiro = true; // SQLite: a new file
    if (!cn.Open(cs) || !criaTabelas(cn)) {
        state.SkipWithError("database not available");
        return;
    }
    long long numero = 0;
    const Currency preco = Currency::fromRaw(12500);
    for (auto _ : state) {
        db::Transaccao t(cn);
        const long long id = cn.InsertIdentity(
            QStringLiteral("BenchDocumento"), QStringLiteral("IdDoc"),
            {{QStringLiteral("Serie"), QStringLiteral("FS A")}, {QStringLiteral("NumDoc"), ++numero},
             {QStringLiteral("DataDoc"), QDateTime::currentDateTime()}, {QStringLiteral("Cliente"), QStringLiteral("Consumidor final")},
             {QStringLiteral("TotalDoc"), QVariant::fromValue(Currency::fromRaw(125000))}});
        for (int i = 1; i <= 10; ++i)
            cn.Insert(QStringLiteral("BenchLinha"),
                      {{QStringLiteral("IdDoc"), id}, {QStringLiteral("Ordem"), i}, {QStringLiteral("Produto"), QStringLiteral("CAFE")},
                       {QStringLiteral("Quantidade"), 1.0}, {QStringLiteral("Preco"), QVariant::fromValue(preco)},
                       {QStringLiteral("TotalLinha"), QVariant::fromValue(preco)}});
        if (id <= 0 || !t.Commit()) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The same work straight on the C API, with the tables the layer made.
void capi(benchmark::State& state, QString ficheiro)
{
    {
        db::Connection cn;
        cn.CriaFicheiro = true; // a new file
        if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro) || !criaTabelas(cn)) {
            state.SkipWithError("database not available");
            return;
        }
    }
    sqlite3* h = nullptr;
    if (sqlite3_open(ficheiro.toUtf8().constData(), &h) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open");
        return;
    }
    // The program's text collation: the text columns are declared under it.
    if (!db::sqlite::registaFuncoes(h)) {
        sqlite3_close(h);
        state.SkipWithError("the program's text rules were not registered");
        return;
    }
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, 15000);
    {
        bench::VendaCapi venda(h);
        long long numero = 0;
        for (auto _ : state) {
            if (!venda.vende(++numero)) {
                state.SkipWithError(sqlite3_errmsg(h));
                break;
            }
        }
    }
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

void ligacao(benchmark::State& state, QString cs)
{
    for (auto _ : state) {
        db::Connection cn;
        if (!cn.Open(cs)) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
        cn.Close();
    }
}

// The same server, database and login through libpq alone.
void ligacaoLibpq(benchmark::State& state, QString cs)
{
    const db::ConnectionParams p = db::parseConnectionString(cs);
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(p.host)
                                    .arg(p.port)
                                    .arg(p.database, p.user, p.password)
                                    .toUtf8();
    for (auto _ : state) {
        PGconn* c = PQconnectdb(conninfo.constData());
        if (PQstatus(c) != CONNECTION_OK) {
            state.SkipWithError(PQerrorMessage(c));
            PQfinish(c);
            return;
        }
        PQclear(PQexec(c, "SELECT 1"));
        PQfinish(c);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString pasta = qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQLITE") ? tmp.path() : qEnvironmentVariable("KRAVELO_BENCH_SQLITE");
    benchmark::RegisterBenchmark("CAPI/SQLite", capi, pasta + QStringLiteral("/capi.db"))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Projecto/SQLite", projecto, QStringLiteral("Provider=SQLite;Data Source=%1/projecto.db").arg(pasta))
        ->Unit(benchmark::kMillisecond);
    const QString pg = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!pg.isEmpty()) {
        benchmark::RegisterBenchmark("Projecto/PostgreSQL", projecto, pg)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Ligacao/PostgreSQL", ligacao, pg)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Ligacao/libpq", ligacaoLibpq, pg)->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
