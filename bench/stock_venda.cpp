// Stock posting of a 10-line sale, beside the bare sale-sized transaction of the same run.
//   VendaSemStock: a document header and ten lines inserted, one commit.
//   VendaComStock: the same, and each line posted to stock (counters of the product and of its
//                  warehouse row under their guards, the movement row), one commit.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// What the sales of one engine share: an open connection, the ids of ten products in the order
// they were made (index 0 is P1, index 9 is P10) and the one warehouse that holds them. It can be
// moved but not copied, since it owns the connection.
struct Base {
    std::unique_ptr<db::Connection> cn;
    std::vector<qint32> produtos;
    qint32 armazem = 0;
};

std::map<QString, Base>& bases()
{
    // Keyed by connection string. A std::map keeps its elements in place when others are added, so
    // the pointers base() hands out stay valid until main clears the map.
    static std::map<QString, Base> b;
    return b;
}

// One company database per engine, made once and shared by both benchmarks of that engine.
Base* base(const QString& cs)
{
    // Only a company made to the end is kept. After a failed open or structure nothing is stored,
    // so the next benchmark with the same string tries again.
    auto it = bases().find(cs);
    if (it != bases().end()) return &it->second;
    Base b;
    b.cn = std::make_unique<db::Connection>();
    b.cn->CriaFicheiro = true; // SQLite: a new file
    if (!b.cn->Open(cs)) {
        std::fprintf(stderr, "%s\n", qPrintable(b.cn->lastError()));
        return nullptr;
    }
    QString err;
    if (!bench::CriaEstrutura(*b.cn, false, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return nullptr;
    }
    b.cn->Execute(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
    b.cn->Execute(QStringLiteral("INSERT INTO Armazem (CodArmazem, DescArmazem, Registo, ControloUser, ControloData) "
                                 "VALUES ('A1', 'Loja', '2026-01-01', 'SYS', '2026-01-01')"));
    b.armazem = qint32(b.cn->LastIdentity(QStringLiteral("Armazem"), QStringLiteral("IdArmazem")));
    // Product and warehouse row start from the same 100,000,000, far more than one unit a sale
    // could use up in a run. The ids are read back after each insert because ArmProd and the sale
    // lines refer to them.
    for (int i = 1; i <= 10; ++i) {
        b.cn->Execute(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, ActivoProduto, ControlaStock, QtStockProduto, PMCProduto) "
                                     "VALUES ('P%1', 'Produto %1', 1, 1, 100000000, 0.5)")
                          .arg(i));
        const qint32 id = qint32(b.cn->LastIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto")));
        b.cn->Execute(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, %2, 100000000)").arg(id).arg(b.armazem));
        b.produtos.push_back(id);
    }
    return &bases().emplace(cs, std::move(b)).first->second;
}

// Header and ten lines; the line ids go to linhas.
bool documento(db::Connection& cn, qint32& idDoc, std::vector<qint32>& linhas, const std::vector<qint32>& produtos)
{
    // Static, so numbering goes on across benchmarks, engines and the repeated calls the library
    // makes to settle its iteration count. The database outlives those calls too, so no document
    // number comes twice in it.
    static long long numero = 0;
    // The total is the sum of the lines below: ten of raw 12500 make 125000. With four implied
    // decimals that is 12.50, each line being the 1.25 that venda posts to stock.
    if (cn.Insert(QStringLiteral("Documento"), {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("NumDocumento"), ++numero},
                                               {QStringLiteral("DataEmiDocumento"), QStringLiteral("2026-05-10")},
                                               {QStringLiteral("TotDoc"), QVariant::fromValue(Currency::fromRaw(125000))}})
        != 1)
        return false;
    idDoc = qint32(cn.LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
    // The caller reuses one vector for all its sales; ids left from the previous document would be
    // posted in place of this one's.
    linhas.clear();
    for (int i = 0; i < 10; ++i) {
        if (cn.Insert(QStringLiteral("LinhaDocumento"), {{QStringLiteral("IdDocumento"), idDoc}, {QStringLiteral("IdProduto"), produtos[size_t(i)]},
                                                        {QStringLiteral("NumLinhaDoc"), i + 1}, {QStringLiteral("QuantLinhaDoc"), 1.0},
                                                        {QStringLiteral("LiquidoLinhaDoc"), QVariant::fromValue(Currency::fromRaw(12500))}})
            != 1)
            return false;
        linhas.push_back(qint32(cn.LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"))));
    }
    return true;
}

void venda(benchmark::State& state, QString cs, bool comStock)
{
    // Made before the loop, so building the company stays out of the measured time.
    Base* b = base(cs);
    if (!b) {
        state.SkipWithError("database not available");
        return;
    }
    db::Connection& cn = *b->cn;
    config::configBase().TemArmazens = true;
    std::vector<qint32> linhas;
    for (auto _ : state) {
        // Opened inside the loop: each iteration measures a whole transaction, from its start to
        // its commit.
        db::Transaccao t(cn);
        qint32 idDoc = 0;
        if (!documento(cn, idDoc, linhas, b->produtos)) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
        if (comStock) {
            // A new object for each sale, its set-up being part of the measured cost. What the ten
            // lines have in common is set before PrepararProcessamento, the rest line by line.
            clsMoveStock ms;
            ms.setAdoST(&cn);
            ms.ActQt = ms.ActValor = true;
            ms.setOperacao(10);
            ms.setTipoEntidade(1);
            ms.setRequisicao(0);
            ms.DATA = QStringLiteral("2026-05-10");
            ms.DocActual = idDoc;
            ms.PrepararProcessamento();
            for (int i = 0; i < 10; ++i) {
                // The same index picks the line id and the product documento() wrote together: i =
                // 0 gives the first line, number 1, product P1.
                ms.LinActual = linhas[size_t(i)];
                ms.Linha = short(i + 1);
                ms.Produto = b->produtos[size_t(i)];
                ms.RefProduto = QStringLiteral("P%1").arg(i + 1);
                ms.ArmazemID = b->armazem;
                ms.Entidade = 1;
                ms.qt = 1;
                ms.ValorLiq = 1.25;
                ms.Preco = 1.25;
                ms.PMCVenda = Currency::fromRaw(5000);
                ms.GereStock = true;
                ms.TemArmazens = true;
                // A refused posting ends the benchmark before Commit is reached.
                if (const platform::Resultado r = ms.ActualizaStock(); !r) {
                    state.SkipWithError(qPrintable(r.paraRegisto()));
                    return;
                }
            }
        }
        if (!t.Commit()) {
            state.SkipWithError(qPrintable(cn.lastError()));
            return;
        }
    }
    // An item is a sale, not a line, so the rate reads as sales per second.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    users::userFact().CODIGO = QStringLiteral("BENCH");
    QTemporaryDir dir;
    const QString lite = QStringLiteral("Provider=SQLite;Data Source=%1/bench.db").arg(dir.path());
    benchmark::RegisterBenchmark("VendaSemStock/SQLite", venda, lite, false);
    benchmark::RegisterBenchmark("VendaComStock/SQLite", venda, lite, true);

    const QString admin = qEnvironmentVariable("KRAVELO_TEST_PG");
    // The process id keeps runs at the same time on one server from sharing a database.
    const QString nome = QStringLiteral("kv_bench_stock_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<db::Connection> adm;
    if (!admin.isEmpty()) {
        adm = std::make_unique<db::Connection>();
        if (adm->Open(admin) && adm->Execute(QStringLiteral("CREATE DATABASE ") + nome) >= 0) {
            // The administration string has to name DATABASE=postgres, in any case. For process
            // 4321 that part becomes DATABASE=kv_bench_stock_4321 and the rest is kept.
            const QString cs = QString(admin).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + nome, Qt::CaseInsensitive);
            benchmark::RegisterBenchmark("VendaSemStock/PostgreSQL", venda, cs, false);
            benchmark::RegisterBenchmark("VendaComStock/PostgreSQL", venda, cs, true);
        } else {
            std::fprintf(stderr, "PostgreSQL skipped: %s\n", qPrintable(adm->lastError()));
            // With no database made there is nothing to drop at the end.
            adm.reset();
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the benchmarks' connections while the temporary folder still exists and before the
    // PostgreSQL database is dropped. Left to the static map, they would close only after main had
    // returned.
    bases().clear();
    if (adm) adm->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    return 0;
}
