// The start's check of the company database on SQLite, at the demo company and with 100,000
// and 1,000,000 products: as a start after a clean end runs it (the file's header and the
// tables the start reads), and whole (the integrity check a start runs after an unclean end,
// on request or weekly), with the file's size. Figures only.
//   bench_arranque [--benchmark_...]
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"

#include "BaseBench.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QTemporaryDir* g_dir = nullptr;

// The demo company with `produtos` more products; its connection string.
QString empresa(int produtos)
{
    const QString file = QDir(g_dir->path()).filePath(QStringLiteral("empresa%1.db").arg(produtos));
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + file;
    if (QFileInfo::exists(file)) return cs;
    db::Connection cn;
    QString erro;
    if (!bench::CriaEmpresa(cn, cs, true, &erro)) qFatal("%s", qPrintable(erro));
    if (!bench::JuntaProdutos(cn, produtos))
        qFatal("%s", qPrintable(cn.lastError()));
    return cs;
}

void verifica(benchmark::State& st, int produtos, bool inteira)
{
    const QString cs = empresa(produtos);
    const QString pasta = QDir(g_dir->path()).filePath(QStringLiteral("posto%1").arg(produtos));
    QDir().mkpath(pasta);
    const QDate hoje = QDate::currentDate();
    // A recent check recorded, the last run ended cleanly.
    if (const auto r = base::VerificaBaseDadosArranque(cs, pasta, hoje, true); !r) qFatal("%s", qPrintable(r.resultado().paraRegisto()));
    for (auto _ : st) {
        const platform::Resultado r =
            inteira ? base::VerificaBaseDadosEmpresa(cs, true) : base::VerificaBaseDadosArranque(cs, pasta, hoje, true).resultado();
        if (!r) {
            st.SkipWithError(qPrintable(r.paraRegisto()));
            break;
        }
    }
    const QString file = cs.mid(cs.lastIndexOf(u'=') + 1);
    st.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    for (int n : {0, bench::Tamanho(100000, 200), bench::Tamanho(1000000, 400)}) {
        const std::string nome = n == 0 ? "demo" : std::to_string(n) + "_produtos";
        benchmark::RegisterBenchmark(("ArranqueLimpo/" + nome).c_str(), verifica, n, false)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("VerificacaoInteira/" + nome).c_str(), verifica, n, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
