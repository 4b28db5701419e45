// The one runner of the outside tools: a limit, the exit code and standard error read, the
// wait shown with its Cancelar, and every failure named in Portuguese.
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "support/Filho.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>

namespace {

class ExecutaEEsperaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
        ferramenta("bem", "exit 0");
        ferramenta("falha", "echo 'a preparar' >&2\necho 'chave de acesso em falta' >&2\nexit 3");
        // Sleeps for ever in a child of its own, as a tool waiting on a silent server does.
        ferramenta("pendura", "sleep 1000 &\necho $! > \"$0.filho\"\nwait");
    }
    void TearDown() override
    {
        DV2004RotinasBase::TerminaFerramentas();
        kvtest::servicos().clear();
    }
    void ferramenta(const QString& nome, const QByteArray& corpo)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString f(const QString& nome) const { return pasta.filePath(nome); }
    QTemporaryDir pasta;
};

} // namespace

TEST_F(ExecutaEEsperaTest, EachEndOfAToolIsNamed)
{
    const struct {
        const char* caso;
        QString linha;
        int limite;
        bool ok;
        const char* mensagem;
        const char* descricao;
        long numero; // the dialog's number, when it is the tool's exit code (0: not checked)
    } casos[] = {
        {"success", DV2004RotinasBase::ArgumentoLinha(f("bem")) + " a b", 10, true, "", "", 0},
        {"exit code and standard error", f("falha"), 10, false,
         "EXECUÇÃO DE PROGRAMA EXTERNO: falha falhou com o código 3: chave de acesso em falta",
         "a preparar\nchave de acesso em falta", 3},
        {"a hanging tool stops at the limit", f("pendura"), 2, false,
         "EXECUÇÃO DE PROGRAMA EXTERNO: pendura não terminou em 2 segundos e foi interrompido", "", 0},
        {"a tool that is not there", f("nao-existe.exe"), 10, false, "EXECUÇÃO DE PROGRAMA EXTERNO: não foi possível iniciar nao-existe", "", 0},
        {"no program on the line", "  ", 10, false, "EXECUÇÃO DE PROGRAMA EXTERNO: nenhum programa indicado.", "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        kvtest::dialogs().clear();
        QElapsedTimer t;
        t.start();
        const DV2004RotinasBase::Execucao e = DV2004RotinasBase::ExecutaEEspera(c.linha, c.limite);
        EXPECT_EQ(e.ok(), c.ok);
        EXPECT_LT(t.elapsed(), (c.limite + 8) * 1000);
        // The runner shows nothing; the screen tells the failure in the dialog it always had.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        DV2004RotinasBase::MostraExecucao(e);
        if (c.ok) {
            EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
        if (c.numero) {
            EXPECT_EQ(kvtest::dialogs().calls[0].number, c.numero);
        }
        EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith(QString::fromUtf8(c.mensagem)))
            << kvtest::dialogs().calls[0].message.toStdString();
        if (*c.descricao) { EXPECT_EQ(kvtest::dialogs().calls[0].description, QString::fromUtf8(c.descricao)); }
    }
    // What the hanging tool started was stopped with it.
    QFile filho(f("pendura.filho"));
    ASSERT_TRUE(filho.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(filho.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 50 && ::kill(pid, 0) == 0; ++i) ::usleep(100000);
    EXPECT_NE(::kill(pid, 0), 0) << "the tool's child still runs";
}

// The wait is shown with its limit; the operator's Cancelar stops the tool at once.
TEST_F(ExecutaEEsperaTest, CancelStopsTheToolAndSaysSo)
{
    kvtest::servicos().cancelaEspera = [](const QString&, qint64 ms) { return ms >= 300; };
    QElapsedTimer t;
    t.start();
    const DV2004RotinasBase::Execucao e = DV2004RotinasBase::ExecutaEEspera(f("pendura"), 60);
    EXPECT_EQ(e.resultado.tipo(), platform::Falha::Cancelada);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(kvtest::servicos().esperas, QStringList{"A aguardar pendura... 60000"});
    DV2004RotinasBase::MostraExecucao(e);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"EXECUÇÃO DE PROGRAMA EXTERNO: pendura foi interrompido pelo operador"});
}

// The runner without messages: the exit code, or the failure with its kind and the reason.
TEST_F(ExecutaEEsperaTest, CommandGivesTheExitCodeOrTheReason)
{
    EXPECT_EQ(DV2004RotinasBase::ExecutaComando(f("falha"), {}).valor(), 3);
    EXPECT_EQ(DV2004RotinasBase::ExecutaComando(f("bem"), {}).valor(), 0);
    const platform::ResultadoDe<int> pendurado = DV2004RotinasBase::ExecutaComando(f("pendura"), {}, 1);
    ASSERT_FALSE(pendurado);
    EXPECT_EQ(pendurado.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(pendurado.resultado().texto(), "pendura não terminou em 1 segundo e foi interrompido");
    // Not started: the system's words kept apart from the operator's text.
    const platform::ResultadoDe<int> ausente = DV2004RotinasBase::ExecutaComando(f("nao-existe"), {});
    ASSERT_FALSE(ausente);
    EXPECT_EQ(ausente.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(ausente.resultado().texto(), "não foi possível iniciar nao-existe");
    EXPECT_FALSE(ausente.resultado().textoMotor().isEmpty());
    // The operator's Cancelar is no failure of the system.
    kvtest::servicos().cancelaEspera = [](const QString&, qint64 ms) { return ms >= 200; };
    const platform::ResultadoDe<int> cancelado = DV2004RotinasBase::ExecutaComando(f("pendura"), {}, 60);
    kvtest::servicos().cancelaEspera = nullptr;
    ASSERT_FALSE(cancelado);
    EXPECT_EQ(cancelado.resultado().tipo(), platform::Falha::Cancelada);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A tool that floods its outputs costs the program what is kept, no more: the last 4 KB of
// its standard error with the rest counted; a kept answer past 16 MB counted and the run
// failed (a cut answer is no answer); its input still reaches it whole.
TEST_F(ExecutaEEsperaTest, AFloodingToolsOutputIsCountedNotKept)
{
    ferramenta("inunda", "head -c 50000000 /dev/zero >&2\necho 'a ultima linha' >&2\ncat\nexit 0");
    DV2004RotinasBase::PedidoFerramenta p;
    p.programa = f("inunda");
    p.entrada = QByteArray(300000, 'x');
    p.guardaSaida = true;
    const auto r = DV2004RotinasBase::ExecutaFerramenta(p);
    EXPECT_EQ(r.estado, DV2004RotinasBase::ResultadoFerramenta::Terminou) << r.descricao.toStdString();
    EXPECT_TRUE(r.ok()) << r.descricao.toStdString();
    EXPECT_TRUE(r.erroPadrao.endsWith("a ultima linha"));
    EXPECT_LE(r.erroPadrao.size(), 4096);
    EXPECT_EQ(r.erroDescartado, 50000000 + 15 - 4096);
    EXPECT_EQ(r.saida, p.entrada);

    ferramenta("responde", "head -c 20000000 /dev/zero\nexit 0");
    p.programa = f("responde");
    p.entrada.clear();
    const auto grande = DV2004RotinasBase::ExecutaFerramenta(p);
    EXPECT_FALSE(grande.ok());
    EXPECT_EQ(grande.saida.size(), 16 * 1024 * 1024);
    EXPECT_EQ(grande.saidaDescartada, 20000000 - 16 * 1024 * 1024);
    EXPECT_TRUE(grande.descricao.contains("mais de 16 MB")) << grande.descricao.toStdString();
}

// An output handed to a consumer is never capped: every byte reaches it, the last ones written
// just before the tool ends too, and nothing is kept; a consumer that refuses stops the tool at
// once. The limit is on the tool's silence, not on a long stream.
TEST_F(ExecutaEEsperaTest, AStreamedOutputReachesItsConsumerWholeWithoutACap)
{
    ferramenta("corrente", "head -c 40000000 /dev/zero\nprintf fim\nexit 0");
    DV2004RotinasBase::PedidoFerramenta p;
    p.programa = f("corrente");
    qint64 recebidos = 0;
    QByteArray cauda;
    p.consome = [&](const char* d, qsizetype n) {
        recebidos += n;
        cauda = (cauda + QByteArray(d, n)).right(3);
        return true;
    };
    const auto r = DV2004RotinasBase::ExecutaFerramenta(p);
    EXPECT_TRUE(r.ok()) << r.descricao.toStdString();
    EXPECT_EQ(recebidos, 40000003);
    EXPECT_EQ(cauda, "fim");
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_EQ(r.saidaDescartada, 0);

    ferramenta("sem_fim", "exec cat /dev/zero");
    p.programa = f("sem_fim");
    recebidos = 0;
    p.consome = [&](const char*, qsizetype n) { return (recebidos += n) < 5000000; };
    const auto recusada = DV2004RotinasBase::ExecutaFerramenta(p);
    EXPECT_EQ(recusada.estado, DV2004RotinasBase::ResultadoFerramenta::Recusado);
    EXPECT_FALSE(recusada.ok());
    EXPECT_LT(recebidos, 5000000 + 65536 + 1);

    // Writes slowly for longer than the limit, never silent that long: read to its end.
    ferramenta("lenta", "for i in 1 2 3 4 5; do echo $i; sleep 0.5; done\nexit 0");
    p.programa = f("lenta");
    p.limiteSegundos = 1;
    QByteArray tudo;
    p.consome = [&](const char* d, qsizetype n) { return tudo.append(d, n), true; };
    const auto lenta = DV2004RotinasBase::ExecutaFerramenta(p);
    EXPECT_TRUE(lenta.ok()) << lenta.descricao.toStdString();
    EXPECT_EQ(tudo, "1\n2\n3\n4\n5\n");
    ferramenta("calada", "sleep 30\nexit 0");
    p.programa = f("calada");
    EXPECT_EQ(DV2004RotinasBase::ExecutaFerramenta(p).estado, DV2004RotinasBase::ResultadoFerramenta::TempoEsgotado);
}

namespace {
// Lets the program's event loop run until pronto() or a minute has passed.
bool execEsperaQue(const std::function<bool()>& pronto)
{
    QElapsedTimer t;
    t.start();
    while (!pronto() && t.elapsed() < 60000) QTest::qWait(20);
    return pronto();
}

bool execVivo(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }
} // namespace

// A program left running is still the runner's: ended with whatever it started at its kind's
// limit, or when the program ends.
TEST_F(ExecutaEEsperaTest, AProgramLeftRunningEndsAtItsKindsLimitOrWithTheProgram)
{
    using T = DV2004RotinasBase::TipoFerramenta;
    for (const T tipo : {T::Visor, T::ComandoImpressao, T::ComandoListagem, T::AplicacaoExterna}) {
        SCOPED_TRACE(int(tipo));
        EXPECT_GT(DV2004RotinasBase::LimiteTipo(tipo), 0);
        DV2004RotinasBase::DefineLimiteTipo(tipo, 1);
        QFile::remove(f("pendura.filho"));
        const platform::ResultadoDe<qint64> iniciado = DV2004RotinasBase::IniciaFerramenta(f("pendura"), {}, tipo);
        ASSERT_TRUE(iniciado) << iniciado.resultado().paraRegisto().toStdString();
        const qint64 pid = *iniciado;
        EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(tipo), 1);
        ASSERT_TRUE(execEsperaQue([&] { return QFile(f("pendura.filho")).size() > 0; }));
        QFile filho(f("pendura.filho"));
        ASSERT_TRUE(filho.open(QIODevice::ReadOnly));
        const pid_t neto = pid_t(filho.readAll().trimmed().toInt());
        EXPECT_TRUE(execEsperaQue([&] { return DV2004RotinasBase::FerramentasACorrer(tipo) == 0; }));
        EXPECT_TRUE(execEsperaQue([&] { return !execVivo(pid_t(pid)) && !execVivo(neto); })) << "still running";
        DV2004RotinasBase::DefineLimiteTipo(tipo, 0);
    }
    // The program's end ends those still running, long before their limits.
    const platform::ResultadoDe<qint64> pid = DV2004RotinasBase::IniciaFerramenta(f("pendura"), {}, T::AplicacaoExterna);
    ASSERT_TRUE(pid);
    ASSERT_TRUE(DV2004RotinasBase::IniciaLinhaComando(DV2004RotinasBase::ArgumentoLinha(f("pendura")), T::ComandoListagem));
    DV2004RotinasBase::TerminaFerramentas();
    EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::AplicacaoExterna) + DV2004RotinasBase::FerramentasACorrer(T::ComandoListagem), 0);
    EXPECT_FALSE(execVivo(pid_t(*pid)));
    // Not started: the system's failure, its words apart; nothing to start refused.
    const platform::Resultado ausente = DV2004RotinasBase::IniciaLinhaComando(f("nao-existe"), T::Visor);
    EXPECT_EQ(ausente.tipo(), platform::Falha::Motor);
    EXPECT_EQ(ausente.texto(), "não foi possível iniciar " + f("nao-existe"));
    EXPECT_FALSE(ausente.textoMotor().isEmpty());
    for (const QString& vazio : {QString(), QStringLiteral("   "), QStringLiteral("\"\"")})
        EXPECT_EQ(DV2004RotinasBase::IniciaLinhaComando(vazio, T::Visor).tipo(), platform::Falha::Recusada) << vazio.toStdString();
    EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor), 0);
}

// One at a time: a command that hangs holds one process and one waiting line, however many
// lines come; the waiting one starts when the hung one is ended at the limit.
TEST_F(ExecutaEEsperaTest, OneAtATimeKeepsOneRunningAndTheNewestWaiting)
{
    using T = DV2004RotinasBase::TipoFerramenta;
    ferramenta("regista", "echo \"$1\" >> \"$0.log\"\nexec sleep 1000");
    DV2004RotinasBase::DefineLimiteTipo(T::Visor, 1);
    for (int i = 1; i <= 30; ++i) {
        ASSERT_TRUE(DV2004RotinasBase::IniciaLinhaComandoUnica(DV2004RotinasBase::ArgumentoLinha(f("regista")) + " " + QString::number(i), T::Visor));
        EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor), 1);
        EXPECT_EQ(DV2004RotinasBase::FerramentasACorrer(T::Visor, true), i == 1 ? 1 : 2);
    }
    const auto corridas = [&] {
        QFile l(f("regista.log"));
        return l.open(QIODevice::ReadOnly) ? QString::fromUtf8(l.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    };
    EXPECT_TRUE(execEsperaQue([&] { return DV2004RotinasBase::FerramentasACorrer(T::Visor, true) == 0; }));
    EXPECT_EQ(corridas(), (QStringList{"1", "30"}));
    DV2004RotinasBase::DefineLimiteTipo(T::Visor, 0);
}

// A waiting line that cannot start when its turn comes has no caller left to answer: the log
// is told, with the system's words.
TEST_F(ExecutaEEsperaTest, AWaitingLineThatCannotStartIsLogged)
{
    using T = DV2004RotinasBase::TipoFerramenta;
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler antes = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; });
    const auto repoe = qScopeGuard([antes] {
        qInstallMessageHandler(antes);
        DV2004RotinasBase::DefineLimiteTipo(T::Visor, 0);
    });
    DV2004RotinasBase::DefineLimiteTipo(T::Visor, 1);
    ASSERT_TRUE(DV2004RotinasBase::IniciaLinhaComandoUnica(DV2004RotinasBase::ArgumentoLinha(f("pendura")), T::Visor));
    ASSERT_TRUE(DV2004RotinasBase::IniciaLinhaComandoUnica(DV2004RotinasBase::ArgumentoLinha(f("nao-existe")), T::Visor));
    EXPECT_TRUE(execEsperaQue([] { return DV2004RotinasBase::FerramentasACorrer(T::Visor, true) == 0; }));
    const QString esperado = "não foi possível iniciar " + f("nao-existe") + " [";
    EXPECT_TRUE(std::any_of(avisos.begin(), avisos.end(), [&](const QString& a) { return a.startsWith(esperado); })) << avisos.join(" | ").toStdString();
}

namespace {
// The program's side of the next test, in a process of its own: runs a tool that writes its
// pid and sleeps, and waits on it.
const char* const kProgramaMorto = "KV_TESTE_PROGRAMA_MORTO";
} // namespace

// A program killed while a tool runs (kill -9: nothing of it runs its end) takes the tool
// with it: no tool goes on with the run's login.
TEST(FerramentaDoPrograma, DiesWithAProgramKilledMidRun)
{
    if (const QByteArray f = qgetenv(kProgramaMorto); !f.isEmpty()) {
        DV2004RotinasBase::ExecutaFerramenta(QStringLiteral("/bin/sh"),
                                             {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 600"), QString::fromLocal8Bit(f)},
                                             600);
        return;
    }
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ficheiro = pasta.filePath(QStringLiteral("ferramenta.pid"));
    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProgramaMorto), ficheiro);
    programa.setProcessEnvironment(env);
    programa.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FerramentaDoPrograma.DiesWithAProgramKilledMidRun")});
    ASSERT_TRUE(programa.waitForStarted(30000));
    // The tool's pid once it runs (a minute at most).
    qint64 pid = 0;
    QElapsedTimer espera;
    espera.start();
    while (pid <= 0 && espera.elapsed() < 60000) {
        QFile f(ficheiro);
        if (f.open(QIODevice::ReadOnly)) pid = f.readAll().trimmed().toLongLong();
        if (pid <= 0) QTest::qWait(50);
    }
    ASSERT_GT(pid, 0) << "the tool never ran";
    ::kill(pid_t(programa.processId()), SIGKILL);
    programa.waitForFinished(30000);
    // Gone, or a zombie no one has reaped yet (a minute at most).
    EXPECT_TRUE(kvtest::esperaFimDoProcesso(pid, 60000)) << "the tool " << pid << " outlived the program";
    if (kvtest::processoVivo(pid)) ::kill(pid_t(pid), SIGKILL);
}
