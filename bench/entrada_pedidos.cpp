// One product key press on the demo station to the refreshed account grid and total: the
// sold-out check, the line insert, the grid query and the totals query, on an account of
// between 1 and 20 lines. SQLite, the demo company. Figures only (the goal is under 5 ms).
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

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void tecla(benchmark::State& st, frmRecolha& f, db::Connection& cn)
{
    int n = 0;
    for (auto _ : st) {
        f.RegistaProdutoMesa(0);
        if (++n % 20 == 0) {
            st.PauseTiming();
            cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
            st.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(f.GridPag->rowCount());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServicosPrograma servicos(true);
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    const QString pasta = dir.path();
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=%1/empresa.db").arg(pasta);
    db::Connection cn;
    QString erro;
    if (!cn.Open(cs) || !base::CriarBaseDadosEmpresa(cn, true, &erro)) qFatal("%s", qPrintable(erro));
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

    frmRecolha f;
    f.resize(1024, 768);
    f.show();
    f.setActiva(true);
    f.Abertura();
    f.Timer1.stop();
    f.ConfiguraPosto();
    cn.Execute(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, HrIniSessao, AberturaSessao, "
                              "UserAbtSessao) VALUES (%1, 0, '%2', 1, '08:00', 50, 'DEMO')")
                   .arg(clsVunkeCfg::instancia().CfgPosto().CaixaID())
                   .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    f.ConfiguraPosto();
    f.SeleccionaMesa(0); // table 1, its product page: key 0 is a coffee
    QApplication::processEvents();

    benchmark::RegisterBenchmark("TeclaProduto/demo_ate_20_linhas", [&](benchmark::State& s) { tecla(s, f, cn); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
