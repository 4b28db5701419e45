// One sale-sized write transaction: a document header, ten lines, one commit.
// Projecto/SQLite and Projecto/PostgreSQL run it through the program's database layer;
// CAPI/SQLite runs the same statements through the sqlite3 C API (prepared once, WAL,
// synchronous=FULL as the program runs), as the floor the layer is measured against.
// bench/transacao_venda.sh runs this beside pgbench and prints the ratios.
// Ligacao/PostgreSQL opens and closes a connection of the program (its first round trip
// included); Ligacao/libpq, its floor, libpq's own connection with one SELECT 1;
// Ligacao/alternada, one of each in turn, their ratio.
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
#include <algorithm>
#include <chrono>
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

namespace {
// A connection of the program opened and closed, its first round trip included; empty when
// it opened, else why not.
QString abrePrograma(const QString& cs)
{
    db::Connection cn;
    if (!cn.Open(cs)) return cn.lastError();
    cn.Close();
    return {};
}

// The same server, database and login through libpq alone, with one SELECT 1: the floor.
QByteArray conninfoLibpq(const QString& cs)
{
    const db::ConnectionParams p = db::parseConnectionString(cs);
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5").arg(p.host).arg(p.port).arg(p.database, p.user, p.password).toUtf8();
}

QString abreLibpq(const QByteArray& conninfo)
{
    PGconn* c = PQconnectdb(conninfo.constData());
    const QString erro = PQstatus(c) == CONNECTION_OK ? QString() : QString::fromUtf8(PQerrorMessage(c));
    if (erro.isEmpty()) PQclear(PQexec(c, "SELECT 1"));
    PQfinish(c);
    return erro;
}
} // namespace

void ligacao(benchmark::State& state, QString cs)
{
    for (auto _ : state) {
        if (const QString erro = abrePrograma(cs); !erro.isEmpty()) {
            state.SkipWithError(qPrintable(erro));
            return;
        }
    }
}

void ligacaoLibpq(benchmark::State& state, QString cs)
{
    const QByteArray conninfo = conninfoLibpq(cs);
    for (auto _ : state) {
        if (const QString erro = abreLibpq(conninfo); !erro.isEmpty()) {
            state.SkipWithError(qPrintable(erro));
            return;
        }
    }
}

// Both in turn, one of each an iteration (which goes first alternating), each timed alone: a
// busy machine's moments fall on both alike. razao is the program's time over the floor's
// over the whole run; programa_ms and libpq_ms each one's mean.
void ligacaoAlternada(benchmark::State& state, QString cs)
{
    const QByteArray conninfo = conninfoLibpq(cs);
    std::chrono::steady_clock::duration programa{}, chao{};
    bool programaPrimeiro = true;
    for (auto _ : state) {
        for (int vez = 0; vez < 2; ++vez) {
            const bool doPrograma = (vez == 0) == programaPrimeiro;
            const auto t0 = std::chrono::steady_clock::now();
            const QString erro = doPrograma ? abrePrograma(cs) : abreLibpq(conninfo);
            (doPrograma ? programa : chao) += std::chrono::steady_clock::now() - t0;
            if (!erro.isEmpty()) {
                state.SkipWithError(qPrintable(erro));
                return;
            }
        }
        programaPrimeiro = !programaPrimeiro;
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["programa_ms"] = std::chrono::duration<double, std::milli>(programa).count() / n;
    state.counters["libpq_ms"] = std::chrono::duration<double, std::milli>(chao).count() / n;
    state.counters["razao"] = chao.count() > 0 ? double(programa.count()) / double(chao.count()) : 0;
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
        benchmark::RegisterBenchmark("Ligacao/alternada", ligacaoAlternada, pg)->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
