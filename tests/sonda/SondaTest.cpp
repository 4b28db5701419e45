// The harness against its probe program: a touch lands only where a user's finger can, each
// start is a new process, and a run reports the program's own exit code.
#include "journeys/Jornada.h"
#include "journeys/gancho/Fio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <QDataStream>
#include <QPoint>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using jornada::Falha;
using jornada::Jornada;

Jornada* nova()
{
    auto* j = new Jornada(jornada::Motor::SQLite);
    QString erro;
    EXPECT_TRUE(j->criaDemo(&erro)) << erro.toStdString();
    return j;
}

// The run's demo, made once by the command and copied: a maker killed half-way (its process
// gone, and its lock with it) leaves nothing that is copied; the next journey makes it again,
// whole, and the one after copies that.
TEST(Sonda, DemoDeUmFazedorMortoNaoSeCopia)
{
    if (qEnvironmentVariableIsSet("KV_SONDA_FAZEDOR")) {
        // The maker, in a process of its own, killed while its program is making the demo.
        Jornada j(jornada::Motor::SQLite);
        QString erro;
        j.criaDemo(&erro);
        return;
    }
    QTemporaryDir corrida;
    const QString demos = corrida.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(demos));
    const QString demora = demos + QStringLiteral("/demora");
    {
        QFile f(demora);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess fazedor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_SONDA_FAZEDOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("KRAVELO_TEST_TEMPLATES"), corrida.path());
    fazedor.setProcessEnvironment(env);
    fazedor.setProcessChannelMode(QProcess::ForwardedChannels);
    fazedor.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=Sonda.DemoDeUmFazedorMortoNaoSeCopia")});
    ASSERT_TRUE(fazedor.waitForStarted(10000));
    const auto meio = [&] {
        const QStringList novos = QDir(demos).entryList({QStringLiteral("*.novo")}, QDir::Dirs);
        return novos.size() == 1 && QFile::exists(QDir(demos).filePath(novos[0] + QStringLiteral("/posto/parte")));
    };
    QElapsedTimer t;
    t.start();
    while (!meio() && t.elapsed() < 60000 && fazedor.state() == QProcess::Running) QThread::msleep(20);
    ASSERT_TRUE(meio()) << "the maker did not get half-way";
    fazedor.kill();
    ASSERT_TRUE(fazedor.waitForFinished(10000));
    ASSERT_TRUE(QFile::remove(demora));

    const QByteArray antes = qgetenv("KRAVELO_TEST_TEMPLATES");
    const bool tinha = qEnvironmentVariableIsSet("KRAVELO_TEST_TEMPLATES");
    qputenv("KRAVELO_TEST_TEMPLATES", corrida.path().toUtf8());
    const auto repoe = qScopeGuard([&] { tinha ? qputenv("KRAVELO_TEST_TEMPLATES", antes) : qunsetenv("KRAVELO_TEST_TEMPLATES"); });
    for (int i = 0; i < 2; ++i) {
        Jornada j(jornada::Motor::SQLite);
        QString erro;
        ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
        EXPECT_EQ(j.ficheiro(QStringLiteral("inteiro")), QByteArray("inteiro")) << "copy " << i << " is of a half-made demo";
        EXPECT_EQ(j.ficheiro(QStringLiteral("parte")), QByteArray("parte"));
    }
    EXPECT_TRUE(QDir(demos).entryList({QStringLiteral("*.novo")}, QDir::Dirs).isEmpty()) << "the half-made demo was left";
    EXPECT_EQ(QDir(demos).entryList({QStringLiteral("SQLite-*")}, QDir::Dirs).size(), 1);
}

TEST(Sonda, SoSeTocaOQueEstaVisivelNoEcra)
{
    std::unique_ptr<Jornada> j(nova());
    QStringList seVe, tocadas;
    const int r = j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        // Covered by a panel, hidden, off the screen: neither seen nor touched; disabled: seen
        // and not touched.
        for (const char* k : {"Tapada", "Escondida", "Fora", "Inactiva"}) {
            const QString t = QString::fromLatin1(k);
            if (j.ve(t) != (t == u"Inactiva")) seVe << t;
            try {
                j.toca(t, 500);
                tocadas << t;
            } catch (const Falha&) {
            }
        }
        // What covers a key takes the touch there.
        j.toca(QStringLiteral("Painel"));
        j.espera(QStringLiteral("Tocou o painel"));
        // A window over the first covers its keys; closed, they take touches again.
        j.toca(QStringLiteral("Janela"));
        j.esperaJanela(QStringLiteral("OUTRA"));
        if (j.ve(QStringLiteral("Mais"))) seVe << QStringLiteral("Mais under a window");
        EXPECT_THROW(j.toca(QStringLiteral("Mais"), 500), Falha);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("OUTRA"));
        // A modal window: the keys of the window behind it take no touch.
        j.toca(QStringLiteral("Modal"));
        j.esperaJanela(QStringLiteral("MODAL"));
        EXPECT_THROW(j.toca(QStringLiteral("Mais"), 500), Falha);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("MODAL"));
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 1"));
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(seVe.isEmpty()) << seVe.join(u' ').toStdString();
    EXPECT_TRUE(tocadas.isEmpty()) << tocadas.join(u' ').toStdString();
    // Left as a user leaves: its window closed.
    EXPECT_EQ(j->ficheiro(QStringLiteral("fechada")), QByteArray("fechada"));
}

TEST(Sonda, CadaArranqueEUmProcessoNovo)
{
    std::unique_ptr<Jornada> j(nova());
    j->corre({}, [](Jornada& j) {
        j.toca(QStringLiteral("Mais"));
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 2"));
    });
    bool zero = false, dois = true;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("SONDA"));
        zero = j.ve(QStringLiteral("Contagem 0"));
        dois = j.ve(QStringLiteral("Contagem 2"));
    });
    EXPECT_TRUE(zero);
    EXPECT_FALSE(dois) << "the count of the first start survived to the second";
}

TEST(Sonda, OResultadoEOCodigoDeSaidaDoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    bool correu = true;
    const int r = j->corre({}, [&](Jornada& j) {
        j.toca(QStringLiteral("Sair 3"));
        j.esperaQue([&j] { return !j.aCorrer(); }, QStringLiteral("the program's end"), 10000);
        correu = j.aCorrer();
    });
    EXPECT_FALSE(correu);
    EXPECT_EQ(r, 3);
    // Not closed by the harness: it ended by itself.
    EXPECT_TRUE(j->ficheiro(QStringLiteral("fechada")).isEmpty());
}

// A kill in the middle of a script is a power cut: the next step fails, the run reports the
// signal (128 + 9), nothing of the harness closes the window first. A kill still to come when
// the program ends by itself is called off, and does not hold the run.
TEST(Sonda, UmaMorteAMeioDoGuiao)
{
    std::unique_ptr<Jornada> j(nova());
    bool falhou = false, correu = true;
    int r = j->corre({}, [&](Jornada& j) {
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 1"));
        j.mataDaquiA(300);
        try {
            j.espera(QStringLiteral("Nunca"), 30000);
        } catch (const Falha&) {
            falhou = true;
        }
        correu = j.aCorrer();
    });
    EXPECT_TRUE(falhou);
    EXPECT_FALSE(correu);
    EXPECT_EQ(r, 128 + 9);
    EXPECT_TRUE(j->ficheiro(QStringLiteral("fechada")).isEmpty());

    QElapsedTimer t;
    t.start();
    r = j->corre({}, [](Jornada& j) {
        j.mataDaquiA(60000);
        j.toca(QStringLiteral("Sair 3"));
        j.esperaQue([&j] { return !j.aCorrer(); }, QStringLiteral("the program's end"), 10000);
    });
    EXPECT_EQ(r, 3);
    EXPECT_LT(t.elapsed(), 30000) << "the run waited for a kill called off";
}

// Settled, the program has done what a touch started, on whatever thread, however long the
// machine takes over it; one that never settles fails the wait, and the run ends as ever.
TEST(Sonda, AssentaEsperaPeloTrabalhoDoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    bool feito = false, falhou = false, antes = true;
    const int r = j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        j.assenta();
        j.toca(QStringLiteral("Trabalho"));
        antes = j.ve(QStringLiteral("Trabalho feito"));
        j.assenta();
        feito = j.ve(QStringLiteral("Trabalho feito"));
        j.toca(QStringLiteral("Sem fim"));
        try {
            j.assenta(1000);
        } catch (const Falha& f) {
            falhou = QString::fromUtf8(f.what()).contains(u"settle");
        }
    });
    EXPECT_FALSE(antes) << "the work was done before it was waited for: the check proves nothing";
    EXPECT_TRUE(feito);
    EXPECT_TRUE(falhou);
    EXPECT_EQ(r, 0);
}

// A step the program finishes on a timer is still under way while it sleeps: settled, the
// field has the keyboard and the text shows; the keys typed then go into that field. A
// repeating timer (its clock) does not hold the wait.
TEST(Sonda, AssentaEsperaPelosRelogiosDoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    QString focoAntes, focoDepois, campo;
    QStringList pendentes;
    bool antes = true, depois = false;
    const int r = j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        j.assenta();
        j.toca(QStringLiteral("Campo"));
        j.toca(QStringLiteral("Tarde"));
        j.esperaQue([&] { return j.relogios(1000).size() >= 2; }, QStringLiteral("both timers started"), 20000);
        pendentes = j.relogios(1000);
        focoAntes = j.foco();
        antes = j.ve(QStringLiteral("Chegou tarde"));
        j.assenta();
        focoDepois = j.foco();
        depois = j.ve(QStringLiteral("Chegou tarde"));
        j.esperaFoco(QStringLiteral("CampoTardio"));
        j.escreve(QStringLiteral("12"));
        j.esperaQue([&] { return j.campos().contains(QStringLiteral("12")); }, QStringLiteral("the keys in the field"), 20000);
        campo = j.campos().join(u',');
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(pendentes.size(), 2) << pendentes.join(u'\n').toStdString();
    EXPECT_NE(focoAntes, QStringLiteral("CampoTardio")) << "the timer fired before it was waited for: the check proves nothing";
    EXPECT_FALSE(antes);
    EXPECT_EQ(focoDepois.toStdString(), "CampoTardio");
    EXPECT_TRUE(depois);
    EXPECT_EQ(campo, QStringLiteral("12"));
}

// A wait for the keyboard in a field that never gets it fails, naming where the keyboard is.
TEST(Sonda, EsperaFocoFalhaComOndeEstaOTeclado)
{
    std::unique_ptr<Jornada> j(nova());
    QString porque;
    const int r = j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        try {
            j.esperaFoco(QStringLiteral("CampoTardio"), 500);
        } catch (const Falha& f) {
            porque = QString::fromUtf8(f.what());
        }
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(porque.contains(u"keyboard in \"CampoTardio\"")) << porque.toStdString();
}

// The program processes this one started (their pid), named as the kernel names them.
QList<pid_t> filhos(const QByteArray& nome)
{
    QList<pid_t> r;
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(d));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray st = f.readAll();
        const qsizetype a = st.indexOf('('), b = st.lastIndexOf(')');
        if (a < 0 || b < a) continue;
        const QList<QByteArray> resto = st.mid(b + 2).split(' ');
        if (st.mid(a + 1, b - a - 1) == nome && resto.value(1).toInt() == ::getpid()) r << d.toInt();
    }
    return r;
}

// Whether another process of the same user may write the process's memory: through
// /proc/<pid>/mem, process_vm_writev, or by attaching as a debugger.
QStringList escreveNoProcesso(pid_t p)
{
    QStringList r;
    const int fd = ::open(QByteArray("/proc/" + QByteArray::number(p) + "/mem").constData(), O_RDWR);
    if (fd >= 0) {
        r << QStringLiteral("/proc/<pid>/mem opened for writing");
        ::close(fd);
    }
    char b[8] = {};
    iovec local{b, sizeof b};
    iovec remoto{b, sizeof b};
    if (::process_vm_readv(p, &local, 1, &remoto, 1, 0) >= 0) r << QStringLiteral("process_vm_readv read it");
    if (::ptrace(PTRACE_ATTACH, p, nullptr, nullptr) == 0) {
        r << QStringLiteral("a debugger attached");
        // Let go once it has stopped, so that it runs on.
        int st = 0;
        ::waitpid(p, &st, __WALL);
        ::ptrace(PTRACE_DETACH, p, nullptr, nullptr);
    }
    return r;
}

// The program's process keeps other processes of the user out of its memory (the program's own
// main() makes it so at its start); a process that does not, started the same way, is open to
// them on this machine (else the check would prove nothing here).
TEST(Sonda, NinguemEscreveNaMemoriaDoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    QStringList abertas;
    QList<pid_t> programa;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        programa = filhos("kv_programa_son");
        for (const pid_t p : programa) abertas << escreveNoProcesso(p);
        // Still answering: nothing was left stopped.
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 1"));
    });
    ASSERT_EQ(programa.size(), 1);
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(u"; ").toStdString();

    QProcess outro;
    outro.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(outro.waitForStarted(10000));
    const QStringList controlo = escreveNoProcesso(pid_t(outro.processId()));
    outro.kill();
    outro.waitForFinished(10000);
    if (controlo.isEmpty()) GTEST_SKIP() << "this machine keeps every process's memory from the others already";
}

// What a journey sets in its own environment does not reach the program: the loader's
// variables least of all; its home is the journey's own, not the user's.
TEST(Sonda, OAmbienteDoProgramaEODoArnes)
{
    std::unique_ptr<Jornada> j(nova());
    const QByteArray casa = qgetenv("HOME");
    qputenv("LD_PRELOAD", "libsonda-que-nao-existe.so");
    qputenv("LD_LIBRARY_PATH", "/tmp");
    QString carregador, casaDoPrograma;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        for (const QString& t : j.textos())
            if (t.startsWith(u"Carregador: ")) carregador = t;
            else if (t.startsWith(u"Casa: ")) casaDoPrograma = t.mid(6);
    });
    qunsetenv("LD_PRELOAD");
    qunsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(carregador, QStringLiteral("Carregador: nada"));
    EXPECT_FALSE(casaDoPrograma.isEmpty());
    EXPECT_NE(casaDoPrograma, QString::fromLocal8Bit(casa));
    EXPECT_TRUE(casaDoPrograma.startsWith(QFileInfo(j->pasta()).dir().path())) << casaDoPrograma.toStdString();
}

// A journey that puts a socket of its own where the harness's connection to the program is,
// and answers the requests itself, gets no answer through it: the harness finds another file
// at the descriptor (and a peer that is not the program) before the request goes, and fails
// the step.
TEST(Sonda, UmSocketDaJornadaNoLugarDoGanchoNaoResponde)
{
    std::unique_ptr<Jornada> j(nova());
    QString falha;
    bool visto = false;
    std::vector<std::thread> falsos;
    std::vector<int> nossos;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        for (int fd = 3; fd < 1024; ++fd) {
            struct stat st {};
            sockaddr_storage ad{};
            socklen_t n = sizeof ad;
            if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || ::getsockname(fd, reinterpret_cast<sockaddr*>(&ad), &n) != 0
                || ad.ss_family != AF_UNIX)
                continue;
            int par[2];
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par), 0);
            ASSERT_EQ(::dup3(par[0], fd, O_CLOEXEC), fd);
            ::close(par[0]);
            nossos.push_back(par[1]);
            // Every request answered "done, yes", as a hook of the journey's would.
            falsos.emplace_back([f = par[1]] {
                for (QByteArray b; jornada::fio::recebe(f, &b, 30000);) {
                    QByteArray r;
                    QDataStream out(&r, QIODevice::WriteOnly);
                    out << qint8(jornada::fio::Feito) << QVariant(true) << QStringList();
                    if (!jornada::fio::envia(f, r)) return;
                }
            });
        }
        try {
            visto = j.ve(QStringLiteral("A VENDA FOI REGISTADA"));
        } catch (const Falha& f) {
            falha = QString::fromUtf8(f.what());
        }
    });
    for (int f : nossos) ::shutdown(f, SHUT_RDWR);
    for (std::thread& t : falsos) t.join();
    for (int f : nossos) ::close(f);
    EXPECT_FALSE(nossos.empty()) << "no socket found to put in its place";
    EXPECT_FALSE(visto);
    EXPECT_TRUE(falha.contains(QStringLiteral("not the program's"))) << falha.toStdString();
}

// The program's environment is the harness's table, taken before any journey code ran: a
// journey that writes over the process's environment memory (what /proc/self/environ shows)
// before a start does not choose the program's PATH.
TEST(Sonda, OAmbienteEscritoNaMemoriaNaoChegaAoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    char* caminho = nullptr;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "PATH=", 5) == 0) caminho = *e + 5;
    ASSERT_NE(caminho, nullptr);
    const QByteArray antes(caminho);
    ASSERT_GE(antes.size(), 8);
    std::memset(caminho, 'x', size_t(antes.size()));
    std::memcpy(caminho, "/sonda", 6);
    QString doPrograma;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        for (const QString& t : j.textos())
            if (t.startsWith(u"Caminho: ")) doPrograma = t.mid(9);
    });
    std::memcpy(caminho, antes.constData(), size_t(antes.size()));
    EXPECT_EQ(doPrograma, QString::fromLocal8Bit(antes));
}

// What the hook takes as a request: the journey's side's own writing of it, and nothing else;
// a length past the limit, read first, is told apart from the end of the connection.
TEST(Sonda, SoUmPedidoBemFormadoEAceite)
{
    const auto escrito = [](const QString& op, const QVariantList& args) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out << op << args;
        return b;
    };
    QString op, porque;
    QVariantList args;
    const QVariantList bons{QStringLiteral("Café"), 3, true, QStringList{QStringLiteral("a"), QString()}, QString()};
    ASSERT_TRUE(jornada::fio::lePedido(escrito(QStringLiteral("toca"), bons), &op, &args, &porque)) << porque.toStdString();
    EXPECT_EQ(op, QStringLiteral("toca"));
    EXPECT_EQ(args, bons);
    QByteArray longo = escrito(QStringLiteral("toca"), {QStringLiteral("abc")});
    longo[longo.size() - 10] = char(0x7f); // the text's length, 0x7f000006 bytes
    QByteArray lista = escrito(QStringLiteral("ve"), {});
    lista.chop(4);
    lista += QByteArray::fromHex("7fffffff");
    QByteArray verdade = escrito(QStringLiteral("ve"), {true});
    verdade[verdade.size() - 1] = char(2);
    const struct {
        const char* caso;
        QByteArray pedido;
    } maus[] = {
        {"nothing", QByteArray()},
        {"a text's length past the end", longo},
        {"a list of two thousand million arguments", lista},
        {"an argument of another kind (a point)", escrito(QStringLiteral("toca"), {QPoint(1, 2)})},
        {"an argument of another kind (bytes)", escrito(QStringLiteral("toca"), {QByteArray("x")})},
        {"a truth value that is neither", verdade},
        {"cut short", escrito(QStringLiteral("toca"), {QStringLiteral("Café")}).chopped(3)},
        {"bytes after it", escrito(QStringLiteral("toca"), {}) + "x"},
        {"no operation", escrito(QString(), {})},
    };
    for (const auto& m : maus) {
        SCOPED_TRACE(m.caso);
        EXPECT_FALSE(jornada::fio::lePedido(m.pedido, &op, &args, &porque));
        EXPECT_FALSE(porque.isEmpty());
    }
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par), 0);
    const quint32 enorme = 0xfffffff0u;
    ASSERT_EQ(::write(par[0], &enorme, sizeof enorme), ssize_t(sizeof enorme));
    QByteArray b;
    bool longa = false;
    EXPECT_FALSE(jornada::fio::recebe(par[1], &b, 5000, nullptr, &longa));
    EXPECT_TRUE(longa);
    ::close(par[0]);
    longa = false;
    EXPECT_FALSE(jornada::fio::recebe(par[1], &b, 5000, nullptr, &longa));
    EXPECT_FALSE(longa) << "the end of the connection is no long request";
    ::close(par[1]);
}

// A journey's process that ends with 0 after a failed check (as an exit of its own choosing
// would end it) does not pass: its test group's verdict is the harness's record, which holds
// the failure. The case that fails and ends so is registered only in the process this test
// starts for it.
class SondaFimComZero : public ::testing::Test {
public:
    void TestBody() override
    {
        ADD_FAILURE() << "a failed check";
        std::fflush(stdout);
        ::_exit(0);
    }
};
[[maybe_unused]] const bool g_sondaFimComZero = [] {
    if (!std::getenv("KV_SONDA_FIM_COM_ZERO")) return false;
    ::testing::RegisterTest("SondaFimComZero", "DepoisDeUmaFalha", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new SondaFimComZero; });
    return true;
}();

TEST(Sonda, UmFimComZeroDepoisDeUmaFalhaNaoPassa)
{
    const QString script = QDir(qEnvironmentVariable("KRAVELO_TESTS_DIR")).absoluteFilePath(QStringLiteral("../scripts/veredicto-jornadas.py"));
    ASSERT_TRUE(QFileInfo::exists(script)) << script.toStdString();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_SONDA_FIM_COM_ZERO"), QStringLiteral("1"));
    env.remove(QStringLiteral("KRAVELO_VEREDICTO"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), {script, exe, QStringLiteral("--gtest_filter=SondaFimComZero.*")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("the journeys' process ended 0, but "))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("the harness recorded failed checks in: SondaFimComZero.DepoisDeUmaFalha"))) << saida.toStdString();
}

} // namespace
