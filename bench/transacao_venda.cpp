// One sale-sized write transaction: a document header, ten lines, one commit.
// Projecto/SQLite and Projecto/PostgreSQL run it through the program's database layer;
// CAPI/SQLite runs the same statements through the sqlite3 C API (prepared once, WAL,
// synchronous=FULL as the program runs), as the floor the layer is measured against.
// bench/transacao_venda.sh runs this beside pgbench and prints the ratios.
//   KRAVELO_BENCH_SQLITE  folder for the SQLite files (default: a temporary folder)
//   KRAVELO_BENCH_PG      connection string of a PostgreSQL database (its tables are made)
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/SqliteFuncoes.h"
#include "platform/Currency.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>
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
    QString err;
    if (!db::createTables(cn, tabelas(), &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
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
    db::sqlite::registaFuncoes(h, nullptr);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(h, 15000);
    auto prepara = [h](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        return s;
    };
    sqlite3_stmt* begin = prepara("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = prepara("COMMIT");
    sqlite3_stmt* cab = prepara("INSERT INTO BenchDocumento (Serie,NumDoc,DataDoc,Cliente,TotalDoc) VALUES (?,?,?,?,?)");
    sqlite3_stmt* lin = prepara("INSERT INTO BenchLinha (IdDoc,Ordem,Produto,Quantidade,Preco,TotalLinha) VALUES (?,?,?,?,?,?)");
    auto corre = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    long long numero = 0;
    for (auto _ : state) {
        const QByteArray data = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        bool ok = corre(begin);
        sqlite3_bind_text(cab, 1, "FS A", -1, SQLITE_STATIC);
        sqlite3_bind_int64(cab, 2, ++numero);
        sqlite3_bind_text(cab, 3, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(cab, 4, "Consumidor final", -1, SQLITE_STATIC);
        sqlite3_bind_double(cab, 5, 12.5);
        ok = ok && corre(cab);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
        for (int i = 1; i <= 10; ++i) {
            sqlite3_bind_int64(lin, 1, id);
            sqlite3_bind_int(lin, 2, i);
            sqlite3_bind_text(lin, 3, "CAFE", -1, SQLITE_STATIC);
            sqlite3_bind_double(lin, 4, 1.0);
            sqlite3_bind_double(lin, 5, 1.25);
            sqlite3_bind_double(lin, 6, 1.25);
            ok = ok && corre(lin);
        }
        ok = ok && corre(commit);
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(h));
            break;
        }
    }
    for (sqlite3_stmt* s : {begin, commit, cab, lin}) sqlite3_finalize(s);
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString pasta = qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQLITE") ? tmp.path() : qEnvironmentVariable("KRAVELO_BENCH_SQLITE");
    benchmark::RegisterBenchmark("CAPI/SQLite", capi, pasta + QStringLiteral("/capi.db"))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Projecto/SQLite", projecto, QStringLiteral("Provider=SQLite;Data Source=%1/projecto.db").arg(pasta))
        ->Unit(benchmark::kMillisecond);
    const QString pg = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!pg.isEmpty()) benchmark::RegisterBenchmark("Projecto/PostgreSQL", projecto, pg)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
