// The list grid over 100,000 rows of a query on SQLite: the first screen shown, a sort on a
// text column and a grouping on another with a sum, each read again from the database.
// The counter pico_MB is the process's peak resident memory above its size before the grid
// (the database made, the application up).
#include "db/Connection.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

db::Connection* ligacao = nullptr;
long repouso = 0; // kilobytes

long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void memoria(benchmark::State& st) { st.counters["pico_MB"] = double(picoKb() - repouso) / 1024.0; }

std::unique_ptr<widgets::GrelhaDV> grelha()
{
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
    for (auto _ : st) {
        auto g = grelha();
        g->Aplica();
        mostra(*g);
    }
    memoria(st);
}
BENCHMARK(BM_Grelha100kPrimeiroEcra)->Unit(benchmark::kMillisecond);

void BM_Grelha100kOrdena(benchmark::State& st)
{
    auto g = grelha();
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
BENCHMARK(BM_Grelha100kOrdena)->Unit(benchmark::kMillisecond);

void BM_Grelha100kAgrupa(benchmark::State& st)
{
    auto g = grelha();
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
    st.counters["grupos"] = g->GruposCount();
    memoria(st);
}
BENCHMARK(BM_Grelha100kAgrupa)->Unit(benchmark::kMillisecond);

// Scrolling to the end of the sorted rows: the deepest page of the sort.
void BM_Grelha100kUltimaPagina(benchmark::State& st)
{
    auto g = grelha();
    g->Definicoes().ChavesOrdenacao = {{2, 1}};
    g->Aplica();
    for (auto _ : st) {
        g->Refresca();
        g->MoveUltima();
        mostra(*g);
    }
    memoria(st);
}
BENCHMARK(BM_Grelha100kUltimaPagina)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection cn;
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=%1/grelha.db").arg(dir.path()))) return 1;
    cn.Execute(QStringLiteral("CREATE TABLE Artigos (Id INTEGER PRIMARY KEY, Nome VARCHAR(60), Familia VARCHAR(20), Valor NUMERIC(12,2), Quantidade INTEGER)"));
    cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                              "INSERT INTO Artigos SELECT i, 'Artigo ' || ((i * 7919) % 100003), 'Família ' || (i % 50), (i % 1000) * 1.25, i % 37 FROM n"));
    ligacao = &cn;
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
