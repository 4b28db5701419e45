// One sale-sized write transaction: a document header, ten lines, one commit.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Currency.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool criaTabelas(db::Connection& cn)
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
    QString err;
    if (!db::prepareEngine(cn, &err) || !db::createTables(cn, s, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    return true;
}

void venda(benchmark::State& state, QString cs)
{
    db::Connection cn;
    if (!cn.Open(cs) || !criaTabelas(cn)) {
        state.SkipWithError("database not available");
        return;
    }
    long long numero = 0;
    for (auto _ : state) {
        cn.BeginTrans();
        const Currency preco = Currency::fromRaw(12500);
        cn.Insert(QStringLiteral("BenchDocumento"),
                  {{QStringLiteral("Serie"), QStringLiteral("FS A")}, {QStringLiteral("NumDoc"), ++numero},
                   {QStringLiteral("DataDoc"), QDateTime::currentDateTime()}, {QStringLiteral("Cliente"), QStringLiteral("Consumidor final")},
                   {QStringLiteral("TotalDoc"), QVariant::fromValue(Currency::fromRaw(125000))}});
        const long long id = cn.LastIdentity(QStringLiteral("BenchDocumento"), QStringLiteral("IdDoc"));
        for (int i = 1; i <= 10; ++i)
            cn.Insert(QStringLiteral("BenchLinha"),
                      {{QStringLiteral("IdDoc"), id}, {QStringLiteral("Ordem"), i}, {QStringLiteral("Produto"), QStringLiteral("CAFE")},
                       {QStringLiteral("Quantidade"), 1.0}, {QStringLiteral("Preco"), QVariant::fromValue(preco)},
                       {QStringLiteral("TotalLinha"), QVariant::fromValue(preco)}});
        if (!cn.CommitTrans()) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    benchmark::RegisterBenchmark("TransacaoVenda/SQLite", venda,
                                 QStringLiteral("Provider=SQLite;Data Source=%1/bench.db").arg(dir.path()));

    const QString admin = qEnvironmentVariable("KRAVELO_TEST_PG");
    const QString nome = QStringLiteral("kv_bench_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<db::Connection> adm;
    if (!admin.isEmpty()) {
        adm = std::make_unique<db::Connection>();
        if (adm->Open(admin) && adm->Execute(QStringLiteral("CREATE DATABASE ") + nome) >= 0) {
            const QString cs = QString(admin).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + nome,
                                                      Qt::CaseInsensitive);
            benchmark::RegisterBenchmark("TransacaoVenda/PostgreSQL", venda, cs);
        } else {
            std::fprintf(stderr, "PostgreSQL skipped: %s\n", qPrintable(adm->lastError()));
            adm.reset();
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (adm) adm->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    return 0;
}
