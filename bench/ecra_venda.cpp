// From a finished login to the sale screen ready (window, start and the first configuration
// cycle, offscreen) on the demo station, and on a station whose company has 100,000 products
// and 200 tables with open accounts. SQLite. Figures only.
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

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_dir = nullptr;

QString prepara(const QString& nome, int produtos, int mesas)
{
    const QString pasta = QDir(g_dir->path()).filePath(nome);
    QDir().mkpath(pasta);
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=%1/empresa.db").arg(pasta);
    db::Connection cn;
    QString erro;
    if (!cn.Open(cs) || !base::CriarBaseDadosEmpresa(cn, true, &erro)) qFatal("%s", qPrintable(erro));
    db::Transaccao t(cn);
    for (int i = 1; i <= produtos; ++i)
        cn.Execute(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto) VALUES (?, ?, 23)"),
                   {QStringLiteral("B%1").arg(i), QStringLiteral("Produto %1").arg(i)});
    for (int m = 1; m <= mesas; ++m)
        cn.Execute(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM) VALUES (?, 'B1', 1, 2.5)"),
                   {QString::number(m)});
    t.Commit();
    PostoDemo::EscreverConfiguracaoDemo(pasta);
    return pasta;
}

void ecra(benchmark::State& st, const QString& pasta)
{
    DV2004RotinasBase::Valores().PastaPrograma = pasta;
    DV2004RotinasBase::DefineLigacaoPrincipal(QStringLiteral("Provider=SQLite;Data Source=%1/empresa.db").arg(pasta));
    widgets::setPastaPrograma(pasta);
    clsVunkeCfg::instancia().CfgPosto().setPasta(pasta);
    users::userFact().CODIGO = QStringLiteral("DEMO");
    sessao().Limpar();
    sessao().AddUser(QStringLiteral("DEMO"), QStringLiteral("1234"), QStringLiteral("000"), QString(1000, u'1'), false);
    sessao().SelectUser(QStringLiteral("DEMO"));
    for (auto _ : st) {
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
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServicosPrograma servicos(true);
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    g_dir = &dir;
    const QString demo = prepara(QStringLiteral("demo"), 0, 0);
    const QString grande = prepara(QStringLiteral("grande"), 100000, 200);
    benchmark::RegisterBenchmark("EcraVenda/demo", [&](benchmark::State& s) { ecra(s, demo); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EcraVenda/100000_produtos_200_mesas", [&](benchmark::State& s) { ecra(s, grande); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
