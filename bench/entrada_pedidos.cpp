// One product key press on the demo station to the refreshed account grid and total: the
// read of the sold-out mark and the document's limit, the line insert, and the read of the new
// line's row with the account's totals (on PostgreSQL the three are one statement, one round
// trip with one durable commit), on an account of between 1 and 20 lines, and the key
// that makes the 50th line. The demo company on SQLite, and on PostgreSQL when KRAVELO_TEST_PG
// names a server (its "postgres" database). Figures only (the goal is under 1 ms on SQLite and
// under 2 ms on PostgreSQL with 50 lines on the account). TeclaProduto/50_linhas_1000_vezes
// presses that key 1,000 times in one process: primeiras_100_ms and ultimas_100_ms are the
// mean of the first and of the last hundred presses, primeiras_100_cpu_ms and ultimas_100_cpu_ms
// their processor time in the program (flat: nothing grows with the keys); mediana_ms and
// mediana_cpu_ms the median press.
#include "widgets/EstiloPaletas.h"
#include "app/ServicosPrograma.h"
#include "db/Connection.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/frmRecolha.h"

#include "BaseBench.h"
#include "EstacaoBench.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <ctime>
#include <numeric>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Every run carries every counter (a CSV report needs the same columns in each row). The
// medians of all the presses leave out the few that waited on a busy disk or processor.
void crescimento(benchmark::State& st, const std::vector<double>& ms, const std::vector<double>& cpu)
{
    const size_t n = std::min<size_t>(100, ms.size());
    const auto media = [n](auto de) { return n ? std::accumulate(de, de + long(n), 0.0) / double(n) : 0.0; };
    st.counters["primeiras_100_ms"] = media(ms.begin());
    st.counters["ultimas_100_ms"] = media(ms.end() - long(n));
    st.counters["primeiras_100_cpu_ms"] = media(cpu.begin());
    st.counters["ultimas_100_cpu_ms"] = media(cpu.end() - long(n));
    st.counters["mediana_ms"] = mediana(ms);
    st.counters["mediana_cpu_ms"] = mediana(cpu);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void tecla(benchmark::State& st, bench::Estacao& e)
{
    crescimento(st, {}, {});
    int n = 0;
    for (auto _ : st) {
        e.f->RegistaProdutoMesa(0);
        if (++n % 20 == 0) {
            st.PauseTiming();
            e.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
            st.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(e.f->GridPag->rowCount());
}

// The key that makes the 50th line of the account (the line is taken away again, and the
// grid read again, outside the timing).
void tecla50(benchmark::State& st, bench::Estacao& e)
{
    e.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    for (int i = 0; i < 49; ++i) e.f->RegistaProdutoMesa(0);
    const QString conta = e.f->ObjMesas.MesaActual();
    std::vector<double> ms, cpu;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        e.f->RegistaProdutoMesa(0);
        cpu.push_back(cpuMs() - c);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        st.PauseTiming();
        if (e.f->GridPag->rowCount() != 50) {
            st.SkipWithError("the grid does not show the 50 lines");
            break;
        }
        e.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = (SELECT MAX(IdLinPM) FROM MesaPedidoLinha)"));
        e.f->CarregaContaMesa(conta, false, false);
        st.ResumeTiming();
    }
    crescimento(st, ms, cpu);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    ServicosPrograma servicos(true);
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    bench::UmaEstacao estacao;
    for (const bool pg : {false, true}) {
        if (pg && bench::adminPg().isEmpty()) continue;
        const QString motor = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("TeclaProduto/demo_ate_20_linhas/") + motor), [&, pg](benchmark::State& s) {
            tecla(s, estacao.em(pg, dir.path(), QStringLiteral("pedidos")));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("TeclaProduto/50_linhas/") + motor), [&, pg](benchmark::State& s) {
            tecla50(s, estacao.em(pg, dir.path(), QStringLiteral("pedidos")));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("TeclaProduto/50_linhas_1000_vezes/") + motor), [&, pg](benchmark::State& s) {
            tecla50(s, estacao.em(pg, dir.path(), QStringLiteral("pedidos")));
        })->Unit(benchmark::kMillisecond)->Iterations(bench::Tamanho(1000, 3));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
