// One product key press on the demo station to the refreshed account grid and total: the
// read of the sold-out mark and the document's limit, the line insert, and the read of the new
// line's row with the account's totals, on an account of between 1 and 20 lines, and the key
// that makes the 50th line. The demo company on SQLite, and on PostgreSQL when KRAVELO_TEST_PG
// names a server (its "postgres" database). Figures only (the goal is under 1 ms on SQLite and
// under 2 ms on PostgreSQL with 50 lines on the account).
#include "app/ServicosPrograma.h"
#include "base/BaseDadosEmpresa.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/frmRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/TouchPlatform.h"

#include "BaseBench.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The demo station on a company database, its sale screen open on table 1 with an open till.
struct Estacao {
    db::Connection cn;
    std::unique_ptr<frmRecolha> f;

    Estacao(const QString& cs, const QString& pasta)
    {
        QString erro;
        if (cs.isEmpty() || !cn.Open(cs) || !base::CriarBaseDadosEmpresa(cn, true, &erro)) qFatal("%s", qPrintable(erro));
        QDir().mkpath(pasta);
        PostoDemo::EscreverConfiguracaoDemo(pasta);
        DV2004RotinasBase::Valores().PastaPrograma = pasta;
        DV2004RotinasBase::DefineLigacaoPrincipal(cs);
        widgets::setPastaPrograma(pasta);
        clsVunkeCfg::instancia().CfgPosto().setPasta(pasta);
        config::empresa().AdoCn = &cn;
        config::empresa().LerConfig();
        config::empresa().MoedaBase = 2;
        config::configBase().AdoConnection = cs;
        config::configBase().LoadConfig();
        users::userFact().CODIGO = QStringLiteral("DEMO");
        users::userFact().Propriedades = QString(1000, u'1');
        sessao().Limpar();
        sessao().AddUser(QStringLiteral("DEMO"), QStringLiteral("1234"), QStringLiteral("000"), QString(1000, u'1'), false);
        sessao().SelectUser(QStringLiteral("DEMO"));
        f = std::make_unique<frmRecolha>();
        f->resize(1024, 768);
        f->show();
        f->setActiva(true);
        f->Abertura();
        f->Timer1.stop();
        f->ConfiguraPosto();
        cn.Execute(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, HrIniSessao, AberturaSessao, "
                                  "UserAbtSessao) VALUES (%1, 0, '%2', 1, '08:00', 50, 'DEMO')")
                       .arg(clsVunkeCfg::instancia().CfgPosto().CaixaID())
                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        f->ConfiguraPosto();
        f->SeleccionaMesa(0); // table 1, its product page: key 0 is a coffee
        QApplication::processEvents();
    }
    ~Estacao()
    {
        f.reset();
        clsVunkeCfg::instancia().AdoPosto().Close();
        config::empresa().AdoCn = nullptr;
    }
};

void tecla(benchmark::State& st, Estacao& e)
{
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
void tecla50(benchmark::State& st, Estacao& e)
{
    e.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    for (int i = 0; i < 49; ++i) e.f->RegistaProdutoMesa(0);
    const QString conta = e.f->ObjMesas.MesaActual();
    for (auto _ : st) {
        e.f->RegistaProdutoMesa(0);
        st.PauseTiming();
        if (e.f->GridPag->rowCount() != 50) {
            st.SkipWithError("the grid does not show the 50 lines");
            break;
        }
        e.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = (SELECT MAX(IdLinPM) FROM MesaPedidoLinha)"));
        e.f->CarregaContaMesa(conta, false, false);
        st.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServicosPrograma servicos(true);
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    // One station at a time: the screen and the session are the program's own, one of each.
    std::unique_ptr<bench::BaseBench> base;
    std::unique_ptr<Estacao> estacao;
    for (const bool pg : {false, true}) {
        if (pg && bench::adminPg().isEmpty()) continue;
        const QString motor = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("TeclaProduto/demo_ate_20_linhas/") + motor), [&, pg, motor](benchmark::State& s) {
            if (!base || base->nomePg.isEmpty() == pg) {
                estacao.reset();
                base.reset();
                base = std::make_unique<bench::BaseBench>(pg, dir.path(), QStringLiteral("pedidos"));
                estacao = std::make_unique<Estacao>(base->cs, QDir(dir.path()).filePath(motor));
            }
            tecla(s, *estacao);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("TeclaProduto/50_linhas/") + motor), [&, pg, motor](benchmark::State& s) {
            if (!base || base->nomePg.isEmpty() == pg) {
                estacao.reset();
                base.reset();
                base = std::make_unique<bench::BaseBench>(pg, dir.path(), QStringLiteral("pedidos"));
                estacao = std::make_unique<Estacao>(base->cs, QDir(dir.path()).filePath(motor));
            }
            tecla50(s, *estacao);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    estacao.reset();
    return 0;
}
