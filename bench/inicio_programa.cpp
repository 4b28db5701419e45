// The program's start as a sale point runs it: from the start routine (Principal::Main, as
// main() calls it) through the connection test, the database checks, the start-up checks and
// the touch login of the demo operator to the sale screen ready for a touch (configured, its
// keys up), offscreen. On a SQLite company of the demo size, with 100,000 and with 1,000,000
// products; on PostgreSQL (demo and 100,000) when KRAVELO_TEST_PG names a server (its
// "postgres" database). Wall time, the process's CPU time of one start (every thread), the
// part of it spent on the login screen, and the database connections one start opens.
// Figures only. bench/inicio_programa.sh runs it with a throw-away PostgreSQL.
//   bench_inicio_programa [--benchmark_...]
#include "app/ChavesDemo.h"
#include "app/Principal.h"
#include "app/ServicosPrograma.h"
#include "app/frmLogin.h"
#include "base/BaseDadosEmpresa.h"
#include "base/Servicos.h"
#include "config/PostoDemo.h"
#include "db/Connection.h"
#include "print/ImpressorasDemo.h"
#include "production/OrigensProducao.h"
#include "pos/ui/frmRecolha.h"
#include "users/ui/FrmUsrAcesso.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBotoes.h"

#include "BaseBench.h"

#include <benchmark/benchmark.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {

QTemporaryDir* g_dir = nullptr;

double cpuProcesso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void clica(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// The program's own services, with the operator's hands on its windows: the start-up checks
// left to finish, the demo operator's code and password touched on the login screen.
class Operador final : public base::Servicos {
public:
    QString tituloAplicacao() override { return p.tituloAplicacao(); }
    QString utilizadorActual() override { return p.utilizadorActual(); }
    QString fonteEcraVenda() override { return p.fonteEcraVenda(); }
    QDate dataSessao() override { return p.dataSessao(); }
    QPixmap imagemLista(const QString& l, const QString& c) override { return p.imagemLista(l, c); }
    bool abreEcra(const QString& e, QObject* d) override { return p.abreEcra(e, d); }
    void redesenhaEcraVenda() override { p.redesenhaEcraVenda(); }
    void terminaPrograma(int e) override { p.terminaPrograma(e); }
    void autorizaCredito(base::PedidoCredito& c) override { p.autorizaCredito(c); }
    base::RespostaFicheiro escolheFicheiro(const base::PedidoFicheiro& f) override { return p.escolheFicheiro(f); }
    void abreEndereco(const QUrl& u) override { p.abreEndereco(u); }
    platform::ResultadoDe<int> executaComando(const QString& c, const QStringList& a) override { return p.executaComando(c, a); }
    std::unique_ptr<base::JanelaEspera> esperaExterna(const QString& t, qint64 l) override { return p.esperaExterna(t, l); }
    void teclaEnviada(int vk, int f) override { p.teclaEnviada(vk, f); }
    QStringList componentesEmFalta() override { return p.componentesEmFalta(); }
    QStringList falhasCarregar() override { return p.falhasCarregar(); }

    int executaJanela(QObject& j) override
    {
        auto* d = qobject_cast<QDialog*>(&j);
        if (!d) return QDialog::Rejected;
        marca(d->metaObject()->className());
        d->show();
        if (auto* l = qobject_cast<frmLogin*>(d)) {
            (void)QTest::qWaitFor([&] { return !d->isVisible() || l->Parado(); }, 60000);
            if (d->isVisible()) {
                falha = QStringLiteral("verificações paradas: ") + l->lbMensErro->text();
                d->reject();
            }
        } else if (auto* u = qobject_cast<FrmUsrAcesso*>(d)) {
            QElapsedTimer t;
            t.start();
            entra(*u);
            (void)QTest::qWaitFor([&] { return !d->isVisible(); }, 10000);
            msLogin += double(t.nsecsElapsed()) / 1e6;
        } else {
            falha = QStringLiteral("janela inesperada: ") + QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
        if (d->isVisible()) d->hide();
        marca(QByteArray("fim ") + d->metaObject()->className());
        return d->result();
    }

    // The moments of one start: (what, ms since its beginning).
    void marca(const QByteArray& o)
    {
        if (relogio) marcas.emplace_back(o, double(relogio->nsecsElapsed()) / 1e6);
    }

    ServicosPrograma p{false};
    QString falha;
    double msLogin = 0;
    const QElapsedTimer* relogio = nullptr;
    std::vector<std::pair<QByteArray, double>> marcas;

private:
    bool sessao(FrmUsrAcesso& f)
    {
        for (QAbstractButton* b : f.PainelUser->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == u"DEMO") return clica(b), true;
        return false;
    }
    void entra(FrmUsrAcesso& f)
    {
        if (!QTest::qWaitFor([&] { return f.Label1->isHidden() && !f.Timer1->isActive(); }, 10000)) {
            falha = QStringLiteral("a lista de utilizadores não carregou");
            return;
        }
        if (!sessao(f)) {
            for (int r = 0; r < f.GridUser->rowCount(); ++r)
                if (f.GridUser->item(r, 0)->text() == u"DEMO")
                    QTest::mouseClick(f.GridUser->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      f.GridUser->visualRect(f.GridUser->model()->index(r, 0)).center());
            if (!sessao(f)) {
                falha = QStringLiteral("DEMO não está na lista");
                return;
            }
        }
        for (const QChar ch : QStringLiteral("1234"))
            for (int i = 0; i < 66; ++i)
                if (widgets::BtnEnh* b = f.Teclado->Teclas(i); b && b->isVisible() && b->text() == QString(ch)) {
                    clica(b);
                    break;
                }
        clica(f.Bottao[0]);
    }
};

Operador* g_op = nullptr;

// The company with `produtos` more products on the base; the sale point's folder (connection
// file, demo station, printers, signing keys), as the e2e tests and --create-demo make it.
QString prepara(const bench::BaseBench& b, const QString& nome, int produtos)
{
    const QString pasta = QDir(g_dir->path()).filePath(nome);
    QDir().mkpath(pasta);
    db::Connection cn;
    QString erro;
    if (!bench::CriaEmpresa(cn, b.cs, true, &erro)) qFatal("%s: %s", qPrintable(nome), qPrintable(erro));
    if (!bench::JuntaProdutos(cn, produtos))
        qFatal("%s: %s", qPrintable(nome), qPrintable(cn.lastError()));
    QFile f(QDir(pasta).filePath(QStringLiteral("InstDV.txt")));
    if (!f.open(QIODevice::WriteOnly) || f.write(b.cs.toUtf8() + "\r\n") < 0) qFatal("InstDV.txt");
    f.close();
    if (const platform::Resultado r = PostoDemo::EscreverConfiguracaoDemo(pasta); !r) qFatal("%s: %s", qPrintable(nome), qPrintable(r.paraRegisto()));
    if (const platform::Resultado r = ImpressorasDemo::Escrever(pasta); !r) qFatal("%s: %s", qPrintable(nome), qPrintable(r.paraRegisto()));
    // One pair for the run (its pass phrase is a setting of the machine), as sale points
    // that share their keys.
    static QString chaves;
    if (chaves.isEmpty()) {
        if (const platform::Resultado r = ChavesDemo::Criar(pasta); !r) qFatal("%s: %s", qPrintable(nome), qPrintable(r.paraRegisto()));
        chaves = pasta;
    } else {
        for (const char* n : {"mykeyEnc.pem", "mykeyPU.pem"})
            if (!QFile::copy(QDir(chaves).filePath(QLatin1String(n)), QDir(pasta).filePath(QLatin1String(n)))) qFatal("%s", n);
    }
    return pasta;
}

bool pronto(frmRecolha& f)
{
    return !f.Timer1.isActive() && (f.obMenu->isVisible() || (f.Botao[0]->isVisible() && f.Botao[0]->isEnabled()));
}

// One start to the ready sale screen; its wall time in ms (negative on failure, with the
// reason in g_op->falha), its CPU time in *cpu and the connections it opened in *abertas.
double umInicio(const QString& pasta, double* cpu, int* abertas)
{
    g_op->msLogin = 0;
    g_op->falha.clear();
    g_op->marcas.clear();
    // KRAVELO_BENCH_SQL=<file>: the statements of each start written there (counted, never failed).
    const QString sql = qEnvironmentVariable("KRAVELO_BENCH_SQL");
    if (!sql.isEmpty()) db::FaultInjection::failNth(std::numeric_limits<int>::max());
    const int antes = db::Connection::Aberturas();
    const double c0 = cpuProcesso();
    QElapsedTimer t;
    t.start();
    g_op->relogio = &t;
    double ms = -1;
    Principal::Ecras e;
    e.splash = false;
    e.info = [](const QString&) {};
    e.erro = [](const QString& t) { g_op->falha += t + u' '; };
    e.ecraVenda = [&] {
        g_op->marca("ecra");
        // Checked from the screen's own event loop, as soon as it runs.
        QTimer verifica;
        QObject::connect(&verifica, &QTimer::timeout, [&] {
            frmRecolha* f = frmRecolha::instancia();
            if (t.elapsed() > 120000) {
                g_op->falha = QStringLiteral("o ecrã de vendas não ficou pronto");
                verifica.stop();
                QApplication::exit(1);
                return;
            }
            if (!f || !pronto(*f)) return;
            ms = double(t.nsecsElapsed()) / 1e6;
            *cpu = cpuProcesso() - c0;
            *abertas = db::Connection::Aberturas() - antes;
            verifica.stop();
            QApplication::exit(0);
        });
        verifica.start(0);
        return Principal::EcraVenda();
    };
    const int r = Principal::Main(pasta, QString(), e);
    g_op->relogio = nullptr;
    if (!sql.isEmpty()) {
        QFile f(sql);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(db::FaultInjection::seen().join(u'\n').toUtf8() + '\n');
        db::FaultInjection::clear();
    }
    if ((r != Principal::Ok || ms < 0) && g_op->falha.isEmpty()) g_op->falha = QStringLiteral("saída %1").arg(r);
    return g_op->falha.isEmpty() ? ms : -1;
}

// verificacao: each start finds the whole-file check due (as the first start of a folder, a
// start after an unclean end, or a week after the last check).
void inicio(benchmark::State& st, const QString& pasta, bool verificacao)
{
    double cpu = 0, login = 0;
    int ligacoes = 0;
    // A first start records the check: the starts measured follow a clean end.
    double c = 0;
    if (!bench::Pequeno() && umInicio(pasta, &c, &ligacoes) < 0) {
        st.SkipWithError(qPrintable(g_op->falha));
        return;
    }
    std::vector<std::pair<QByteArray, double>> marcas;
    for (auto _ : st) {
        if (verificacao) QFile::remove(QDir(pasta).filePath(QStringLiteral(".kravelo-verificacao")));
        double cpuUm = 0;
        int abertas = 0;
        const double ms = umInicio(pasta, &cpuUm, &abertas);
        if (ms < 0) {
            st.SkipWithError(qPrintable(g_op->falha));
            break;
        }
        st.SetIterationTime(ms / 1000);
        cpu += cpuUm;
        login += g_op->msLogin;
        ligacoes = abertas;
        marcas = g_op->marcas;
    }
    // The last start's moments, for where the time goes.
    QByteArray linha = "  " + pasta.section(u'/', -1).toUtf8() + (verificacao ? " com verificação" : "") + ":";
    for (const auto& [o, ms] : marcas) linha += " " + o + "@" + QByteArray::number(ms, 'f', 0);
    std::fprintf(stderr, "%s\n", linha.constData());
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["cpu_ms"] = cpu / n * 1000;
        st.counters["login_ms"] = login / n;
        st.counters["ligacoes"] = ligacoes;
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The settings of this run stay in its own folder.
    if (qEnvironmentVariableIsEmpty("KRAVELO_SETTINGS_DIR")) qputenv("KRAVELO_SETTINGS_DIR", dir.filePath(QStringLiteral("registo")).toUtf8());
    QApplication app(argc, argv);
    Operador op;
    g_op = &op;
    base::instalaServicos(&op);
    OrigensProducao origens;
    documents::instalaOrigens(&origens);
    g_dir = &dir;
    std::vector<std::unique_ptr<bench::BaseBench>> bases;
    for (const bool pg : {false, true}) {
        if (pg && bench::adminPg().isEmpty()) continue;
        const QString motor = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        // At the small size one company of each engine: a few products on SQLite, the demo on PostgreSQL.
        const std::vector<int> tamanhos = bench::Pequeno() ? std::vector<int>{pg ? 0 : 200}
                                          : pg            ? std::vector<int>{0, 100000}
                                                          : std::vector<int>{0, 100000, 1000000};
        for (const int n : tamanhos) {
            const QString nome = n == 0 ? QStringLiteral("demo") : QStringLiteral("%1_produtos").arg(n);
            bases.push_back(std::make_unique<bench::BaseBench>(pg, dir.path(), nome));
            const QString pasta = prepara(*bases.back(), nome + u'_' + motor, n);
            for (const bool verificacao : {false, true}) {
                if (verificacao && pg) continue; // the whole-file check is SQLite's
                benchmark::RegisterBenchmark(
                    qPrintable(QStringLiteral("InicioPrograma%1/%2/%3").arg(verificacao ? QStringLiteral("ComVerificacao") : QString(), nome, motor)),
                    [=](benchmark::State& s) { inicio(s, pasta, verificacao); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(bench::Tamanho(5, 1));
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
