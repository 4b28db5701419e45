// The back-office screens the options menu of the demo station offers, each opened by its
// menu command on the sale screen (as a touch on its row sends it) until the screen is ready:
// its window shown, the events its opening queued handled and its first picture painted.
// The window is then closed and the next opening starts. The demo company on SQLite, and on
// PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database), with 100,000
// products and 100,000 documents. Target: under 0.5 s each ("Configurar Posto" 0.3 s).
// "ListaEncomendas/<n>": the order list, from its command to its first page ready, in a
// company of n customer orders of today (100,000 and 1,000,000, three lines each), every one
// of them in the list; "ListaEncomendas/1000000/historia": the last 200 of 1,000,000 in the
// list, the others two years old. Target: under 0.2 s at 1,000,000.
#include "widgets/EstiloPaletas.h"
#include "app/ServicosPrograma.h"
#include "users/cls2004UserFact.h"

#include "BaseBench.h"
#include "EstacaoBench.h"

#include <QApplication>
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Ecra {
    const char* nome;
    const char* comando;
};

// Every screen the options menu opens: "Consultas", the "Mapas" listings of the demo,
// "Relatórios"' designer and "Configurações".
const Ecra kEcras[] = {{"ListaDocumentos", "DOC"},        {"FichaProdutos", "PROD"},          {"FichaClientes", "CLI"},
                       {"Listagens", "LISTAGENS"},        {"ListaEncomendas", "ENCOMENDAS"},  {"ResumosCaixa", "IMP_RESUMO"},
                       {"ConfigurarIVA", "CIVA"},         {"Mapa5101", "[0]5101"},            {"Mapa5102", "[0]5102"},
                       {"Mapa5103", "[0]5103"},           {"Mapa5104", "[0]5104"},            {"Mapa5105", "[0]5105"},
                       {"DesenhadorMapas", "DESENHOMAPA"}, {"ConfigurarPosto", "CFGPOSTO"},   {"ConfigurarEmpresa", "CFGEMP"},
                       {"ConfigurarEnvio", "CFGSEND"},    {"ProdutosEMesas", "CFGMEPROD"},    {"MultiConfiguracoes", "CFGMULTI"},
                       {"EditorPaginasMesas", "EDTPAG"},  {"EditorRelatorios", "EDITOR"},     {"EditorModelos", "MODELOS"}};

// A shop's year: 100,000 products and 100,000 documents of today with three lines each (the
// lines first: a document's lines are never added once it is signed).
void enche(db::Connection& cn)
{
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(bench::Tamanho(100000, 200));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const bool ok =
        cn.Execute(n + QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, ActivoProduto) "
                                      "SELECT 'B' || CAST(i AS VARCHAR(10)), 'Produto ' || CAST((i * 7919) % 100003 AS VARCHAR(10)), 1 FROM n")) > 0
        && cn.Execute(n + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc) "
                                         "SELECT 1000000 + i, 'B' || CAST(i % 500 + 1 AS VARCHAR(10)), 1, 1.25 FROM n, "
                                         "(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) t")) > 0
        && cn.Execute(n + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
                                         "Facturado, TotDoc, SAFT_Assinatura) SELECT 1000000 + i, 1, 1000000 + i, "
                                         "'FS B/' || CAST(i AS VARCHAR(10)), '%1', 1, (i % 997) * 1.25, 'assinatura ' || CAST(i AS VARCHAR(10)) FROM n")
                                         .arg(hoje)) > 0;
    if (!ok) qFatal("rows not made: %s", qPrintable(cn.lastError()));
}

// n customer orders of today, three lines each, of an order type, customer, product and
// warehouse of their own: every one is in the order list, or (historia) only the last 200,
// the others of two years before.
void encheEncomendas(db::Connection& cn, int n, bool historia)
{
    using V = std::vector<std::pair<QString, QVariant>>;
    const auto novo = [&](const char* tabela, const char* chave, const V& v) {
        const long long id = cn.InsertIdentity(QString::fromLatin1(tabela), QString::fromLatin1(chave), v);
        if (id <= 0) qFatal("%s not made: %s", tabela, qPrintable(cn.lastError()));
        return id;
    };
    const long long tipo = novo("TipoDocumento", "IdTipoDoc",
                                {{QStringLiteral("CodTipoDoc"), QStringLiteral("ENCB")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")},
                                 {QStringLiteral("DesTipoDoc"), QStringLiteral("Encomenda")}, {QStringLiteral("TipoStockDoc"), 2},
                                 {QStringLiteral("DestTipoDoc"), 1}});
    const long long cliente = novo("Cliente", "IdEntidade", {{QStringLiteral("CodEntidade"), QStringLiteral("CB1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Padaria")}});
    const long long produto = novo("Produto", "IdProduto", {{QStringLiteral("RefProduto"), QStringLiteral("RB1")}, {QStringLiteral("DescProduto"), QStringLiteral("Farinha")}});
    const long long armazem = novo("Armazem", "IdArmazem",
                                   {{QStringLiteral("CodArmazem"), QStringLiteral("AB1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")},
                                    {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                                    {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    const QString prefixo = QStringLiteral("ENCB A/");
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // By 100,000 a statement (a server's statement time limit).
    bool ok = true;
    for (int de = 0; ok && de < n; de += 100000) {
        const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ").arg(de + 1).arg(std::min(n, de + 100000));
        ok = cn.Execute(serie + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                              "QuantGastaLinhaDoc, ProcLinhaDoc, LiquidoLinhaDoc) SELECT 5000000 + i, k, %1, 'R', 'Produto', k, 0, 1, 1.25 "
                                              "FROM n, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) t")
                                   .arg(produto)) > 0
             && cn.Execute(serie + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
                                                 "IdEntidade, TipoDestDocumento, Facturado, JaProcDoc, IdArmazemRef) SELECT 5000000 + i, %1, i, "
                                                 "'%2' || CAST(i AS VARCHAR(10)), CASE WHEN i > %6 THEN '%3' ELSE '%7' END, %4, 1, 1, 0, %5 FROM n")
                                      .arg(tipo)
                                      .arg(prefixo, hoje)
                                      .arg(cliente)
                                      .arg(armazem)
                                      .arg(historia ? n - 200 : 0)
                                      .arg(QDate::currentDate().addYears(-2).toString(QStringLiteral("yyyy-MM-dd")))) > 0;
    }
    if (!ok) qFatal("orders not made: %s", qPrintable(cn.lastError()));
    cn.Execute(QStringLiteral("ANALYZE"));
}

// From the command to the first window ready (ms); -1 when no window opened. Every window
// the opening shows is closed as soon as it is ready.
double abre(frmRecolha& f, const QString& comando, QString* janela)
{
    QSet<QWidget*> antes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) antes.insert(w);
    QElapsedTimer t;
    t.start();
    double pronto = -1;
    const auto fica = [&](QWidget* w) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QPixmap pm = w->grab();
        benchmark::DoNotOptimize(pm.cacheKey());
        if (pronto < 0) {
            pronto = double(t.nsecsElapsed()) / 1e6;
            *janela = QString::fromLatin1(w->metaObject()->className());
        }
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
    };
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) fica(w);
    });
    vigia.start();
    if (comando.startsWith(QLatin1String("[0]"))) f.ActivaListagem(comando.mid(3).toLong()); // a "Mapas" row
    else f.ExecutaComandoMenu(comando);
    vigia.stop();
    // A screen of its own beside the sale screen (not modal).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !antes.contains(w)) fica(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pronto;
}

void ecra(benchmark::State& st, bench::Estacao& e, const QString& comando)
{
    users::userFact().Supervisor = true;
    users::userFact().Propriedades[495] = u'0'; // 496 set bars the document list
    QString janela;
    for (auto _ : st) {
        const double ms = abre(*e.f, comando, &janela);
        if (ms < 0) {
            st.SkipWithError("no window opened");
            break;
        }
        st.SetIterationTime(ms / 1000.0);
    }
    st.SetLabel(janela.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    ServicosPrograma servicos(false); // the windows run their own modal loop
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    bench::UmaEstacao estacao;
    for (const bool pg : {false, true}) {
        if (pg && bench::adminPg().isEmpty()) continue;
        const QString motor = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        for (const Ecra& c : kEcras) {
            const QString comando = QString::fromLatin1(c.comando);
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("Ecra/%1/%2").arg(QLatin1String(c.nome), motor)),
                                         [&, pg, comando](benchmark::State& s) {
                                             const bool nova = !estacao.base || estacao.base->nomePg.isEmpty() == pg;
                                             bench::Estacao& e = estacao.em(pg, dir.path(), QStringLiteral("retaguarda"));
                                             if (nova) enche(e.cn);
                                             ecra(s, e, comando);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(bench::Tamanho(5, 1));
        }
        // "/historia": 1,000,000 orders of which the period holds the last 200.
        for (const auto& [n, historia] : {std::pair{100000, false}, std::pair{1000000, false}, std::pair{1000000, true}}) {
            const QString figura = QStringLiteral("ListaEncomendas/%1%2/%3").arg(n).arg(historia ? QStringLiteral("/historia") : QString(), motor);
            benchmark::RegisterBenchmark(qPrintable(figura), [&, pg, n, historia](benchmark::State& s) {
                                             // A company of its own for each size.
                                             estacao.estacao.reset();
                                             estacao.base.reset();
                                             const QString nome = QStringLiteral("encomendas%1%2").arg(n).arg(historia ? 'h' : 'd');
                                             bench::Estacao& e = estacao.em(pg, dir.path(), nome);
                                             encheEncomendas(e.cn, bench::Tamanho(n, 400), historia);
                                             ecra(s, e, QStringLiteral("ENCOMENDAS"));
                                             // The company is large: gone before the next figure.
                                             estacao.estacao.reset();
                                             estacao.base.reset();
                                             for (const char* f : {".db", ".db-wal", ".db-shm"}) QFile::remove(QDir(dir.path()).filePath(nome + QLatin1String(f)));
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(bench::Tamanho(5, 1));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
