// From a finished login to the sale screen ready (window, start and the first configuration
// cycle, offscreen) on the demo station, and on a station whose company has 100,000 products
// (and, on SQLite, 1,000,000) and 200 tables with open accounts. SQLite always; PostgreSQL when KRAVELO_TEST_PG names a
// server (its "postgres" database). Figures only. EcraVenda60/demo runs 60 starts in one process;
// every run reports the resident memory after its first and after its last start and the
// process's peak (rss_primeiro_MB, rss_ultimo_MB, pico_MB), and the part of it that is not
// pages of files (code, fonts) mapped in (anon_primeiro_MB, anon_ultimo_MB), with malloc's own
// view: in use (malloc_*) and freed but kept by its arenas (livre_*). No growth after the first
// start.
#include "widgets/EstiloPaletas.h"
#include "app/ServicosPrograma.h"
#include "base/BaseDadosEmpresa.h"
#include "base/ValoresPrograma.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/TouchPlatform.h"

#include "BaseBench.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

QTemporaryDir* g_dir = nullptr;

// A line of /proc/self/status ("VmRSS", "RssAnon": resident memory, and the part of it that
// is the program's own rather than pages of files mapped in), in MB.
double estadoMb(const char* campo)
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char linha[256];
        const size_t n = std::strlen(campo);
        while (std::fgets(linha, sizeof linha, f))
            if (std::strncmp(linha, campo, n) == 0 && linha[n] == ':') kb = std::atof(linha + n + 1);
        std::fclose(f);
    }
    return kb / 1024.0;
}

// What the program holds of what it asked malloc for (blocks in use, large ones too), in MB.
double emUsoMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// What malloc's arenas hold freed and have not given back to the system, in MB.
double livreMb() { return double(mallinfo2().fordblks) / (1024.0 * 1024.0); }

double picoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The company on the base, with `produtos` products and `mesas` tables of one open line;
// the station's folder.
QString prepara(const bench::BaseBench& b, const QString& nome, int produtos, int mesas)
{
    const QString pasta = QDir(g_dir->path()).filePath(nome);
    QDir().mkpath(pasta);
    db::Connection cn;
    QString erro;
    if (!bench::CriaEmpresa(cn, b.cs, true, &erro)) qFatal("%s: %s", qPrintable(nome), qPrintable(erro));
    if (!bench::JuntaProdutos(cn, produtos))
        qFatal("%s: %s", qPrintable(nome), qPrintable(cn.lastError()));
    if (mesas > 0
        && cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM) "
                                     "SELECT CAST(i AS VARCHAR(10)), 'B1', 1, 2.5 FROM n")
                          .arg(mesas))
               != mesas)
        qFatal("%s: %s", qPrintable(nome), qPrintable(cn.lastError()));
    if (const platform::Resultado r = PostoDemo::EscreverConfiguracaoDemo(pasta); !r) qFatal("%s: %s", qPrintable(nome), qPrintable(r.paraRegisto()));
    return pasta;
}

void ecra(benchmark::State& st, const QString& pasta, const QString& cs)
{
    DV2004RotinasBase::Valores().PastaPrograma = pasta;
    DV2004RotinasBase::DefineLigacaoPrincipal(cs);
    widgets::setPastaPrograma(pasta);
    clsVunkeCfg::instancia().CfgPosto().setPasta(pasta);
    users::userFact().CODIGO = QStringLiteral("DEMO");
    sessao().Limpar();
    sessao().AddUser(QStringLiteral("DEMO"), QStringLiteral("1234"), QStringLiteral("000"), QString(1000, u'1'), false);
    sessao().SelectUser(QStringLiteral("DEMO"));
    double primeiro = 0, anonimo = 0, emUso = 0, livre = 0;
    for (auto _ : st) {
        {
            frmRecolha f;
            f.resize(1024, 768);
            f.show();
            f.setActiva(true);
            f.Abertura();
            f.Timer1.stop();
            f.ConfiguraPosto();
            QApplication::processEvents();
            benchmark::DoNotOptimize(sessao().CurrentSessao);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (primeiro == 0) {
            primeiro = estadoMb("VmRSS");
            anonimo = estadoMb("RssAnon");
            emUso = emUsoMb();
            livre = livreMb();
        }
    }
    st.counters["rss_primeiro_MB"] = primeiro;
    st.counters["rss_ultimo_MB"] = estadoMb("VmRSS");
    st.counters["anon_primeiro_MB"] = anonimo;
    st.counters["anon_ultimo_MB"] = estadoMb("RssAnon");
    st.counters["malloc_primeiro_MB"] = emUso;
    st.counters["malloc_ultimo_MB"] = emUsoMb();
    st.counters["livre_primeiro_MB"] = livre;
    st.counters["livre_ultimo_MB"] = livreMb();
    st.counters["pico_MB"] = picoMb();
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
    g_dir = &dir;
    std::vector<std::unique_ptr<bench::BaseBench>> bases;
    for (const bool pg : {false, true}) {
        if (pg && bench::adminPg().isEmpty()) continue;
        const QString motor = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        bases.push_back(std::make_unique<bench::BaseBench>(pg, dir.path(), QStringLiteral("demo")));
        const QString demoCs = bases.back()->cs;
        const QString demo = prepara(*bases.back(), QStringLiteral("demo_") + motor, 0, 0);
        bases.push_back(std::make_unique<bench::BaseBench>(pg, dir.path(), QStringLiteral("grande")));
        const QString grandeCs = bases.back()->cs;
        const QString grande = prepara(*bases.back(), QStringLiteral("grande_") + motor, bench::Tamanho(100000, 200), 200);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("EcraVenda/demo/") + motor),
                                     [=](benchmark::State& s) { ecra(s, demo, demoCs); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("EcraVenda60/demo/") + motor),
                                     [=](benchmark::State& s) { ecra(s, demo, demoCs); })
            ->Unit(benchmark::kMillisecond)->Iterations(bench::Tamanho(60, 2));
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("EcraVenda/100000_produtos_200_mesas/") + motor),
                                     [=](benchmark::State& s) { ecra(s, grande, grandeCs); })
            ->Unit(benchmark::kMillisecond);
        if (pg || bench::Pequeno()) continue;
        // A million products (a company file of about 200 MB), on SQLite.
        bases.push_back(std::make_unique<bench::BaseBench>(pg, dir.path(), QStringLiteral("enorme")));
        const QString enormeCs = bases.back()->cs;
        const QString enorme = prepara(*bases.back(), QStringLiteral("enorme_") + motor, 1000000, 200);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("EcraVenda/1000000_produtos_200_mesas/") + motor),
                                     [=](benchmark::State& s) { ecra(s, enorme, enormeCs); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
