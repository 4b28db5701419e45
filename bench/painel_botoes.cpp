// Building, paging and painting a 200-button panel (10 columns by 20 rows) offscreen.
#include "widgets/EstiloPaletas.h"
#include "platform/Currency.h"
#include "widgets/DVPainelBts.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* pasta = nullptr;

// The caller owns the panel, and a QApplication must already exist. The 10 columns by 20 rows set
// here give the 200 buttons that pagina() fills by index, so change both together.
std::unique_ptr<widgets::DVPainelBts> painel()
{
    auto p = std::make_unique<widgets::DVPainelBts>();
    p->resize(1000, 700);
    p->setBTValorVisible(true);
    p->setEspacoHoriz(45);
    p->setEspacoVert(45);
    p->setColunas(10);
    p->setLinhas(20);
    return p;
}

// Page n covers items n * 200 to n * 200 + 199: on page 3, button 5 reads "Artigo 605", has tag
// "605" and raw value 605 * 1250 = 756250.
void pagina(widgets::DVPainelBts& p, int n)
{
    for (short i = 0; i < 200; ++i) {
        p.setBTTexto(i, QStringLiteral("Artigo %1").arg(n * 200 + i));
        p.setBTTag(i, QString::number(n * 200 + i));
        p.setbtValor(i, Currency::fromRaw((n * 200 + i) * 1250LL));
        p.setBTVisible(i, true);
    }
}

void BM_ConstroiPainel200(benchmark::State& st)
{
    for (auto _ : st) {
        // The panel dies at the end of each pass, so its destruction is timed along with its
        // construction.
        auto p = painel();
        benchmark::DoNotOptimize(p->existentes());
    }
}
BENCHMARK(BM_ConstroiPainel200)->Unit(benchmark::kMillisecond);

void BM_MudaPagina200(benchmark::State& st)
{
    auto p = painel();
    int n = 0;
    // A new n each pass changes every button's text, tag and value; nothing is grabbed here.
    for (auto _ : st) pagina(*p, n++);
}
BENCHMARK(BM_MudaPagina200)->Unit(benchmark::kMillisecond);

void BM_PintaPainel200(benchmark::State& st)
{
    auto p = painel();
    // Filled once, outside the timing, so each pass grabs the same content.
    pagina(*p, 0);
    for (auto _ : st) {
        QPixmap pm = p->grab();
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}
BENCHMARK(BM_PintaPainel200)->Unit(benchmark::kMillisecond);

void BM_PaginaEPinta200(benchmark::State& st)
{
    auto p = painel();
    int n = 0;
    for (auto _ : st) {
        pagina(*p, n++);
        QPixmap pm = p->grab();
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}
BENCHMARK(BM_PaginaEPinta200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    QTemporaryDir dir; // the panel's temporary template goes to the program folder
    pasta = &dir;
    widgets::setPastaPrograma(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
