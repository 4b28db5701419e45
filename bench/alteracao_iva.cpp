// The bulk VAT change of the VAT-rate list on 10,000 products, and its undo.
//   ConstroiLista:  the work table rebuilt for the products of one rate (drop, create, fill).
//   AlteraTaxa:     every row marked, then the change (count, record, the products in pieces)
//                   and its undo, one unit each.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "BaseBench.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "lists/TaxasIvaProdutos.h"
#include "users/cls2004UserFact.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Open connections by connection string. The benchmark library may call a benchmark function
// several times while it looks for an iteration count, and both benchmarks use the same database,
// so the company is made once and kept here.
std::map<QString, std::unique_ptr<db::Connection>>& ligacoes()
{
    static std::map<QString, std::unique_ptr<db::Connection>> l;
    return l;
}

const int kProdutos = bench::Tamanho(10000, 100);

// Gives the cached connection of cs, or makes the company and fills it on first use. Null when the
// company could not be made; nothing is cached then, so a later call tries again. The map owns the
// connection.
db::Connection* base(const QString& cs)
{
    auto it = ligacoes().find(cs);
    if (it != ligacoes().end()) return it->second.get();
    auto cn = std::make_unique<db::Connection>();
    QString err;
    if (!bench::CriaEmpresa(*cn, cs, false, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return nullptr;
    }
    // Fills the table in one statement: P1, P2 and so on up to kProdutos, each at rate 23, the
    // rate constroi asks for.
    cn->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                               " INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, TxIvaOld) SELECT 'P' || i, 'Produto ' || i, 23, 0 FROM n")
                    .arg(kProdutos));
    return ligacoes().emplace(cs, std::move(cn)).first->second.get();
}

void constroi(lists::TaxasIvaProdutos& t)
{
    QVariantList p;
    t.Reconstroi(lists::TaxasIvaProdutos::Condicao(false, true, QString(), p, 23), p);
}

// Times the rebuild alone. Getting the connection, and with it the first creation of the company,
// happens before the loop, where the timer is not yet running.
void ConstroiLista(benchmark::State& state, QString cs)
{
    db::Connection* cn = base(cs);
    if (!cn) {
        state.SkipWithError("database not available");
        return;
    }
    lists::TaxasIvaProdutos t(cn, 1);
    for (auto _ : state) constroi(t);
    state.SetItemsProcessed(state.iterations() * kProdutos);
}

void AlteraTaxa(benchmark::State& state, QString cs)
{
    db::Connection* cn = base(cs);
    if (!cn) {
        state.SkipWithError("database not available");
        return;
    }
    lists::TaxasIvaProdutos t(cn, 1);
    // The list is built once, outside the timing; the iterations then mark its rows again and
    // reuse it.
    constroi(t);
    for (auto _ : state) {
        t.MarcaTodas();
        QString msg;
        int passos = 0;
        // passos is raised before it is compared, so the callback answers true from its first call
        // on. The undo is reached only when the change succeeded, and it names that change through
        // UltimaAlteracao. Each iteration therefore hands the next one products back at their old
        // rate.
        if (!t.AlterarTaxaIva(13, QDate(2026, 7, 1), msg, [&](int, int) { return ++passos > 0; }) || !t.DesfazerAlteracao(t.UltimaAlteracao(), msg)) {
            state.SkipWithError(qPrintable(msg));
            return;
        }
    }
    // Counts a change and its undo together as one pass over the products, so the items per second
    // are for the pair.
    state.SetItemsProcessed(state.iterations() * kProdutos);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    users::userFact().CODIGO = QStringLiteral("BENCH");
    // Declared before the databases, so it is destroyed after them and the SQLite file's folder
    // outlasts the run.
    QTemporaryDir dir;
    bench::BaseBench lite(false, dir.path(), QStringLiteral("iva"));
    benchmark::RegisterBenchmark("ConstroiLista/SQLite", ConstroiLista, lite.cs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AlteraTaxa/SQLite", AlteraTaxa, lite.cs)->Unit(benchmark::kMillisecond);
    // Held at the level of main because its destructor drops the database, which the registered
    // benchmarks still need until they have run.
    std::unique_ptr<bench::BaseBench> pg;
    if (!bench::adminPg().isEmpty()) {
        pg = std::make_unique<bench::BaseBench>(true, dir.path(), QStringLiteral("iva"));
        if (!pg->cs.isEmpty()) {
            benchmark::RegisterBenchmark("ConstroiLista/PostgreSQL", ConstroiLista, pg->cs)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("AlteraTaxa/PostgreSQL", AlteraTaxa, pg->cs)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map is static and would otherwise keep its connections until after main has returned,
    // when the temporary folder and the PostgreSQL database are already gone.
    ligacoes().clear();
    return 0;
}
