// The list grid over 100,000 rows of a query: the first screen shown, a sort on a text column
// and a grouping on another with a sum and a count, each read again from the database, and
// the deepest page of a sort. Argument 0 runs on SQLite (a file in a temporary folder), 1 on
// the PostgreSQL database KRAVELO_BENCH_PG names (skipped without it; bench/grelha.sh starts
// one). The counter pico_MB is the process's peak resident memory above its size before the
// first grid (the databases made, the application up).
#include "BaseBench.h"
#include "widgets/EstiloPaletas.h"
#include "db/Connection.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <malloc.h>
#include <sys/resource.h>

namespace {

db::Connection* ligacoes[2] = {nullptr, nullptr};
long repouso = 0; // kilobytes

long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Every run carries every counter (a CSV report needs the same columns in each row).
void memoria(benchmark::State& st, double grupos = 0)
{
    st.counters["pico_MB"] = double(picoKb() - repouso) / 1024.0;
    st.counters["grupos"] = grupos;
    st.counters["KB_por_grelha"] = 0;
}

std::unique_ptr<widgets::GrelhaDV> grelha(benchmark::State& st)
{
    memoria(st);
    db::Connection* ligacao = ligacoes[st.range(0)];
    if (!ligacao) {
        st.SkipWithError("PostgreSQL not given (KRAVELO_BENCH_PG)");
        return nullptr;
    }
    auto g = std::make_unique<widgets::GrelhaDV>();
    g->resize(1366, 768);
    g->setConsulta(ligacao, QStringLiteral("SELECT Id, Nome, Familia, Valor, Quantidade FROM Artigos"), QStringLiteral("Id"));
    for (const char* c : {"Id", "Nome", "Familia", "Valor", "Quantidade"}) g->AdicionaColuna(QString::fromLatin1(c));
    g->Coluna(QStringLiteral("Valor"))->Formato = QStringLiteral("#,##0.00");
    return g;
}

void mostra(widgets::GrelhaDV& g)
{
    QPixmap pm = g.grab(); // paints the rows in view, which reads their page
    benchmark::DoNotOptimize(pm.cacheKey());
}

void BM_Grelha100kPrimeiroEcra(benchmark::State& st)
{
    if (!grelha(st)) return;
    for (auto _ : st) {
        auto g = grelha(st);
        g->Aplica();
        mostra(*g);
    }
    memoria(st);
}
BENCHMARK(BM_Grelha100kPrimeiroEcra)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Grelha100kOrdena(benchmark::State& st)
{
    auto g = grelha(st);
    if (!g) return;
    g->Aplica();
    mostra(*g);
    int sentido = 1;
    for (auto _ : st) {
        g->Definicoes().ChavesOrdenacao = {{2, sentido}};
        sentido = -sentido;
        g->Aplica();
        mostra(*g);
    }
    memoria(st);
}
BENCHMARK(BM_Grelha100kOrdena)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Grelha100kAgrupa(benchmark::State& st)
{
    auto g = grelha(st);
    if (!g) return;
    g->Coluna(QStringLiteral("Valor"))->Funcao = 2;
    g->Coluna(QStringLiteral("Id"))->Funcao = 1;
    g->Aplica();
    mostra(*g);
    int sentido = 1;
    for (auto _ : st) {
        g->Definicoes().ChavesGrupo = {{3, sentido}};
        sentido = -sentido;
        g->Aplica();
        mostra(*g);
    }
    memoria(st, g->GruposCount());
}
BENCHMARK(BM_Grelha100kAgrupa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Scrolling to the end of the sorted rows: the deepest page of the sort.
void BM_Grelha100kUltimaPagina(benchmark::State& st)
{
    auto g = grelha(st);
    if (!g) return;
    g->Definicoes().ChavesOrdenacao = {{2, 1}};
    g->Aplica();
    for (auto _ : st) {
        g->Refresca();
        g->MoveUltima();
        mostra(*g);
    }
    memoria(st);
}
BENCHMARK(BM_Grelha100kUltimaPagina)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A thousand grids opened, drawn and closed, as a day's screens do: what malloc still holds
// per grid between the hundredth and the last (the rows' pages are freed with each grid).
void BM_MilGrelhasAbertasEFechadas(benchmark::State& st)
{
    if (!grelha(st)) return;
    double porGrelha = 0;
    for (auto _ : st) {
        size_t antes = 0;
        const int grelhas = bench::Tamanho(1000, 110);
        for (int i = 0; i < grelhas; ++i) {
            auto g = grelha(st);
            g->resize(640, 300);
            g->Aplica();
            mostra(*g);
            if (i == 99) antes = mallinfo2().uordblks;
        }
        porGrelha = (double(mallinfo2().uordblks) - double(antes)) / 1024.0 / double(grelhas - 100);
    }
    memoria(st);
    st.counters["KB_por_grelha"] = porGrelha;
}
BENCHMARK(BM_MilGrelhasAbertasEFechadas)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

bool preenche(db::Connection& cn)
{
    if (cn.Execute(QStringLiteral("CREATE TABLE Artigos (Id INTEGER PRIMARY KEY, Nome VARCHAR(60), Familia VARCHAR(20), "
                                  "Valor NUMERIC(12,2), Quantidade INTEGER)")) < 0)
        return false;
    return cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Artigos SELECT i, 'Artigo ' || CAST((i * 7919) % 100003 AS VARCHAR(9)), "
                                     "'Família ' || CAST(i % 50 AS VARCHAR(9)), (i % 1000) * 1.25, i % 37 FROM n")
                          .arg(bench::Tamanho(100000, 500)))
        >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    QTemporaryDir dir;
    db::Connection lite, pg;
    QString erro;
    if (!bench::AbreNova(lite, QStringLiteral("Provider=SQLite;Data Source=%1/grelha.db").arg(dir.path()), &erro) || !preenche(lite)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? lite.lastError() : erro));
        return 1;
    }
    ligacoes[0] = &lite;
    const QString cs = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!cs.isEmpty()) {
        if (!bench::AbreNova(pg, cs, &erro) || !preenche(pg)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? pg.lastError() : erro));
            return 1;
        }
        pg.Execute(QStringLiteral("ANALYZE Artigos"));
        ligacoes[1] = &pg;
    }
    {
        // The grid's own code and Qt's painting loaded once before the idle size is taken.
        auto g = std::make_unique<widgets::GrelhaDV>();
        g->resize(200, 100);
        QPixmap pm = g->grab();
    }
    repouso = picoKb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
