#include "journeys/Jornada.h"
#include "journeys/gancho/Fio.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDataStream>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>
#include <QRandomGenerator>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>
#include <cerrno>
#include <condition_variable>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace jornada {

// The executable of the program this build makes (src/kravelo; for the harness's own tests,
// its probe program), named where the harness is linked into an executable.
const char* executavelDoPrograma();

void largaDepuracao()
{
    // The bounding set first (it needs the right to change it), then this thread's own sets.
    ::prctl(PR_CAPBSET_DROP, CAP_SYS_PTRACE, 0, 0, 0);
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_PTRACE, 0, 0);
    __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct d[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &h, d) != 0) return;
    const unsigned bit = 1u << (CAP_SYS_PTRACE % 32);
    auto& c = d[CAP_SYS_PTRACE / 32];
    c.effective &= ~bit;
    c.permitted &= ~bit;
    c.inheritable &= ~bit;
    ::syscall(SYS_capset, &h, d);
}

QString nomeMotor(Motor m) { return m == Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }

namespace {
// The rest between two looks of a wait: 50 ms for its first second (most waits end there),
// then 100, and 200 past four seconds. Each look has the program walk its screens, and a long
// wait's looks, 20 a second, took the processor of a loaded machine from the work waited for.
void descansaEntreOlhares(const QElapsedTimer& t)
{
    const qint64 e = t.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(e < 1000 ? 50 : e < 4000 ? 100 : 200));
}
// The extension built beside the program of this build, named where the harness is built.
QString extensaoTexto() { return QStringLiteral(KRAVELO_EXTENSAO_SQLITE); }
} // namespace

QString shellSqlite(const QString& ficheiro, const QString& sql, bool comExtensao, QString* erro)
{
    QProcess p;
    QStringList a{QStringLiteral("-batch")};
    if (comExtensao) a << QStringLiteral("-cmd") << QStringLiteral(".load ") + extensaoTexto();
    p.start(QStringLiteral("sqlite3"), a << ficheiro << sql);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
        if (erro) *erro = QStringLiteral("sqlite3 (%1): %2").arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QVariant Linha::valor(const QString& coluna) const
{
    for (qsizetype i = 0; i < colunas.size(); ++i)
        if (colunas[i].compare(coluna, Qt::CaseInsensitive) == 0) return valores.value(i);
    ADD_FAILURE() << "no column " << coluna.toStdString() << " in " << colunas.join(u',').toStdString();
    return {};
}

QString pastaGuardar(const QString& sub)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_KEEP");
    if (base.isEmpty()) return {};
    const QString d = QDir(base).absoluteFilePath(sub);
    QDir().mkpath(d);
    return d;
}

void guarda(const QString& pasta, const QString& nome, const QByteArray& bytes)
{
    if (pasta.isEmpty()) return;
    QFile f(QDir(pasta).filePath(nome));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QString textoPdf(const QByteArray& pdf)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("p.pdf"));
    {
        QFile o(f);
        if (!o.open(QIODevice::WriteOnly)) return {};
        o.write(pdf);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {


QString valorLigacao(const QString& cs, const QStringList& chaves)
{
    for (const QString& parte : cs.split(u';')) {
        const qsizetype i = parte.indexOf(u'=');
        if (i < 0) continue;
        const QString k = parte.left(i).trimmed();
        for (const QString& c : chaves)
            if (k.compare(c, Qt::CaseInsensitive) == 0) return parte.mid(i + 1).trimmed();
    }
    return {};
}

// The libpq parameters of a connection string as the README writes it.
QString conninfo(const QString& cs, const QString& base = {})
{
    auto q = [](const QString& v) { return QStringLiteral("'%1'").arg(QString(v).replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"))); };
    QString port = valorLigacao(cs, {QStringLiteral("PORT")});
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=10")
        .arg(q(valorLigacao(cs, {QStringLiteral("SERVER"), QStringLiteral("Host")})), q(port.isEmpty() ? QStringLiteral("5432") : port),
             q(base.isEmpty() ? valorLigacao(cs, {QStringLiteral("DATABASE")}) : base), q(valorLigacao(cs, {QStringLiteral("UID")})),
             q(valorLigacao(cs, {QStringLiteral("PWD")})));
}

// The sale points log in as the run's sale role; the databases and their structure are made
// by the owner, as an installer does.
QString pgAdmin() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }
QString pgDono()
{
    const QString d = qEnvironmentVariable("KRAVELO_TEST_PG_DONO");
    return d.isEmpty() ? pgAdmin() : d;
}
bool pgDeixado()
{
    const QString v = qEnvironmentVariable("KRAVELO_SKIP_PG");
    return !v.isEmpty() && v != u"0";
}

bool pgComando(const QString& sql, QString* erro)
{
    PGconn* c = PQconnectdb(conninfo(pgDono()).toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok && erro) *erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    } else if (erro) {
        *erro = QString::fromUtf8(PQerrorMessage(c));
    }
    PQfinish(c);
    return ok;
}

int g_sequencia = 0;

using namespace fio;

// Two secrets compared in a time that does not depend on where they differ.
bool iguais(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

// A request to a program that may have been killed meanwhile: its end of the socket gone, the
// write fails instead of raising SIGPIPE in the journey (blocked on this thread for the write,
// and one it raised taken back; ignoring it in the process would pass the ignoring on to
// the program processes it starts).
bool enviaAoPrograma(int fd, const QByteArray& b)
{
    sigset_t pipe, antes;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pendentes;
    sigpending(&pendentes);
    const bool jaPendente = sigismember(&pendentes, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &antes);
    const bool ok = envia(fd, b);
    if (!ok && !jaPendente) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    return ok;
}

// ================= Starting the program =================
// The offscreen platform's screen for one run: a configuration file naming its one screen,
// given to the platform the program's application picks up (a platform chosen outside, such
// as a real display, is left as it is).
QString ecraOffscreen(const QString& pasta, const QSize& s)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return {};
    const QString f = pasta + QStringLiteral("/ecra.json");
    QFile j(f);
    if (!j.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    j.write(QStringLiteral(R"({"screens": [{"name": "ecra", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                .arg(s.width()).arg(s.height()).toUtf8());
    return QStringLiteral("offscreen:configfile=") + f;
}

// The environment the journeys' executable was started with by the test command, read from
// the kernel's copy before any other code of the process runs (a start-up routine of the
// first rank: a journey's own start-up code, refused by the object check in any case, would
// run after it), so that neither a journey's setenv nor its writes over the process's
// environment memory reach the program.
std::vector<std::pair<QByteArray, QByteArray>>* g_ambienteInicial = nullptr;

// The record of the journeys' checks (scripts/veredicto-jornadas.py): the pipe's descriptor,
// moved to a number of the harness's, its inode, and the secret each line carries.
struct Veredicto {
    int fd = -1;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    char segredo[64] = {};
};
Veredicto g_veredicto;

// KRAVELO_VEREDICTO=<record fd>:<secret fd>, from the test group's command: the secret read
// and its pipe closed, the record's descriptor kept from the programs the process starts, the
// variable taken out of the environment.
void tomaVeredicto()
{
    const char* v = std::getenv("KRAVELO_VEREDICTO");
    if (!v) return;
    int registo = -1, segredo = -1;
    if (std::sscanf(v, "%d:%d", &registo, &segredo) == 2 && registo > 2 && segredo > 2) {
        char b[64] = {};
        size_t n = 0;
        for (ssize_t k; n < sizeof b - 1 && ((k = ::read(segredo, b + n, sizeof b - 1 - n)) > 0 || (k < 0 && errno == EINTR));)
            if (k > 0) n += size_t(k);
        ::close(segredo);
        while (n > 0 && (b[n - 1] == '\n' || b[n - 1] == ' ')) --n;
        b[n] = '\0';
        const int fd = ::fcntl(registo, F_DUPFD_CLOEXEC, 700);
        ::close(registo);
        struct stat st {};
        if (fd >= 0 && n > 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
            g_veredicto.fd = fd;
            g_veredicto.dispositivo = st.st_dev;
            g_veredicto.inode = st.st_ino;
            std::memcpy(g_veredicto.segredo, b, n + 1);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    ::unsetenv("KRAVELO_VEREDICTO");
}

// One line of the record, when it is still the pipe the harness was given (a journey that put
// another file at its number writes nothing there: the record ends unfinished).
void registaLinha(const std::string& texto)
{
    if (g_veredicto.fd < 0) return;
    struct stat st {};
    if (::fstat(g_veredicto.fd, &st) != 0 || st.st_dev != g_veredicto.dispositivo || st.st_ino != g_veredicto.inode) return;
    std::string l = std::string(g_veredicto.segredo) + ' ' + texto;
    for (char& c : l)
        if (c == '\n') c = ' ';
    l += '\n';
    fio::escreveTudo(g_veredicto.fd, l.data(), l.size());
}

std::string nomeDoTeste(const ::testing::TestInfo& t)
{
    std::string n = std::string(t.test_suite_name()) + '.' + t.name();
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}

// The harness's own record of the journeys' checks, written as GoogleTest reports them.
// (GoogleTest holds its own lock while it reports a check: the test's name is kept here.)
class RegistoVeredicto : public ::testing::EmptyTestEventListener {
    std::string actual_ = "(fora_de_um_teste)";
    void OnTestStart(const ::testing::TestInfo& t) override
    {
        actual_ = nomeDoTeste(t);
        registaLinha("inicio " + actual_);
    }
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        if (r.failed()) registaLinha("falha " + actual_);
    }
    void OnTestEnd(const ::testing::TestInfo& t) override
    {
        const ::testing::TestResult* r = t.result();
        registaLinha("fim " + nomeDoTeste(t) + (r->Failed() ? " falhou" : r->Skipped() ? " saltado" : " ok"));
        actual_ = "(fora_de_um_teste)";
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override
    {
        registaLinha("total " + std::to_string(u.test_to_run_count()) + ' ' + std::to_string(u.failed_test_count()) + ' '
                     + std::to_string(u.skipped_test_count()));
    }
};

__attribute__((constructor(101))) void tomaAmbienteInicial()
{
    auto* r = new std::vector<std::pair<QByteArray, QByteArray>>;
    const int fd = ::open("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    std::string tudo;
    if (fd >= 0) {
        char b[4096];
        for (ssize_t k; (k = ::read(fd, b, sizeof b)) > 0 || (k < 0 && errno == EINTR);)
            if (k > 0) tudo.append(b, size_t(k));
        ::close(fd);
    }
    for (size_t i = 0; i < tudo.size();) {
        size_t fim = tudo.find('\0', i);
        if (fim == std::string::npos) fim = tudo.size();
        const std::string v = tudo.substr(i, fim - i);
        const size_t igual = v.find('=');
        if (igual != std::string::npos && igual > 0)
            r->emplace_back(QByteArray(v.data(), qsizetype(igual)), QByteArray(v.data() + igual + 1, qsizetype(v.size() - igual - 1)));
        i = fim + 1;
    }
    g_ambienteInicial = r;
    tomaVeredicto();
}

QHash<QString, QString> ambienteDoArranque()
{
    QHash<QString, QString> r;
    if (!g_ambienteInicial) return r;
    for (const auto& [n, v] : *g_ambienteInicial) r.insert(QString::fromLocal8Bit(n), QString::fromLocal8Bit(v));
    return r;
}

// A start of the program: the executable a user runs, in a process of its own, with its
// standard error in `registo` and an environment listed here in full, as a user's session
// gives it. From the test command's: where programs are found, the user's name and time zone,
// the fonts, the print server, the sanitizers' settings. The harness's own: Portuguese
// regional settings (LANG, nothing overriding it), the
// user's home and XDG folders (`casa`), the temporary folder, the per-user settings folder,
// the platform. Nothing else of the journey's process (no LD_* variable) is passed on. With
// `gancho`, the pipe the hook reads where to connect and the start's secret from: the hook is
// named for that start only.
// Named at each call (designated): a field added in the middle must not shift the others.
struct Arranque {
    QStringList argumentos;
    QString registo, casa, definicoes, plataforma = {};
    int gancho = -1;
    // The X screen the program is given (":N"), or none.
    QString display = {};
    // The time zone the program reads its clock in (TZ), or the test command's.
    QString fuso = {};
    // libfaketime and its offset of the program's clock (Jornada::defineRelogio), or none.
    QString faketime = {}, relogio = {};
    // What the program reads on its standard input (as typed at a terminal's prompt), or none.
    QByteArray entrada = {};
    // Its standard output in the log too (a command's steps), else the journey's own.
    bool saidaNoRegisto = false;
};

// A path as a D-Bus address value holds it: every byte but the plain ones %-escaped.
QString enderecoDBus(const QString& caminho)
{
    QString r;
    for (const char c : QFile::encodeName(caminho)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_/.\\*", c)) r += QLatin1Char(c);
        else r += u'%' + QStringLiteral("%1").arg(uint(static_cast<unsigned char>(c)), 2, 16, QLatin1Char('0'));
    }
    return r;
}

QStringList ambienteDoPrograma(const Arranque& a)
{
    static const QHash<QString, QString> inicio = ambienteDoArranque();
    QStringList env;
    const auto define = [&env](const QString& n, const QString& v) { env << n + u'=' + v; };
    QStringList passados{QStringLiteral("PATH"), QStringLiteral("USER"), QStringLiteral("LOGNAME"), QStringLiteral("TZ"),
                         QStringLiteral("FONTCONFIG_FILE"), QStringLiteral("CUPS_SERVER"), QStringLiteral("ASAN_OPTIONS"),
                         QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS")};
    // The regional settings of a Portuguese shop's machine, whatever the test command's are.
    define(QStringLiteral("LANG"), QStringLiteral("pt_PT.UTF-8"));
    const QString plataforma = a.plataforma.isEmpty() ? inicio.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")) : a.plataforma;
    // A real display chosen outside: the session's; the journey's own X screen before it.
    if (!a.display.isEmpty())
        define(QStringLiteral("DISPLAY"), a.display);
    else if (!plataforma.startsWith(u"offscreen"))
        passados << QStringLiteral("DISPLAY") << QStringLiteral("WAYLAND_DISPLAY") << QStringLiteral("XAUTHORITY");
    for (const QString& n : passados)
        if (inicio.contains(n) && !(n == u"TZ" && !a.fuso.isEmpty())) define(n, inicio.value(n));
    if (!a.fuso.isEmpty()) define(QStringLiteral("TZ"), a.fuso);
    if (!a.relogio.isEmpty()) {
        // The wall clock only: the program's waits and timers run on the machine's own.
        define(QStringLiteral("LD_PRELOAD"), a.faketime);
        define(QStringLiteral("FAKETIME"), a.relogio);
        define(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // The sanitizer's runtime then comes second in the library list, which it otherwise refuses.
        const QString asan = inicio.value(QStringLiteral("ASAN_OPTIONS"));
        env.removeIf([](const QString& v) { return v.startsWith(QLatin1String("ASAN_OPTIONS=")); });
        define(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    }
    define(QStringLiteral("HOME"), a.casa);
    define(QStringLiteral("XDG_CONFIG_HOME"), a.casa + QStringLiteral("/.config"));
    define(QStringLiteral("XDG_CACHE_HOME"), a.casa + QStringLiteral("/.cache"));
    define(QStringLiteral("XDG_DATA_HOME"), a.casa + QStringLiteral("/.local/share"));
    define(QStringLiteral("XDG_STATE_HOME"), a.casa + QStringLiteral("/.local/state"));
    define(QStringLiteral("TMPDIR"), a.casa + QStringLiteral("/tmp"));
    // A session bus where none listens: without an address the D-Bus library forks, in the
    // program's process with its threads, a dbus-launch to start one (the accessibility
    // bridge asks for it as the first window shows on an X screen) and waits on that child
    // with no limit, the program's thread with it. Refused at once here instead.
    define(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + enderecoDBus(a.casa + QStringLiteral("/sem-sessao-dbus")));
    define(QStringLiteral("KRAVELO_SETTINGS_DIR"), a.definicoes);
    define(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
    if (a.gancho >= 0) {
        define(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KRAVELO_GANCHO_PASTA));
        define(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kvsonda:%1").arg(a.gancho));
    }
    return env;
}

// The harness's listening socket for one start's hook, under an abstract name (nothing on
// disk), or -1.
int escutaGancho(const QByteArray& nome)
{
    const int l = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (l < 0) return -1;
    sockaddr_un ad{};
    ad.sun_family = AF_UNIX;
    std::memcpy(ad.sun_path + 1, nome.constData(), size_t(std::min<qsizetype>(nome.size(), sizeof ad.sun_path - 2)));
    const socklen_t n = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::min<qsizetype>(nome.size(), sizeof ad.sun_path - 2));
    if (::bind(l, reinterpret_cast<sockaddr*>(&ad), n) != 0 || ::listen(l, 4) != 0) {
        ::close(l);
        return -1;
    }
    return l;
}

// Why the descriptor is not the hook's connection the harness accepted from the program's
// process `pid` (another file put at its number, or a peer that is not that process); empty
// when it is.
QString ganchoTrocado(int fd, pid_t pid, dev_t dispositivo, ino_t inode)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_dev != dispositivo || st.st_ino != inode)
        return QStringLiteral("another file is at its descriptor");
    ucred c{};
    socklen_t n = sizeof c;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &n) != 0 || c.pid != pid)
        return QStringLiteral("its peer is process %1, not the program's %2").arg(c.pid).arg(pid);
    return {};
}

pid_t arranca(const Arranque& a)
{
    QDir().mkpath(a.casa + QStringLiteral("/tmp"));
    // Everything the child needs made before the fork: in a copy of a process with threads it
    // makes only calls that are safe there.
    std::vector<QByteArray> av{QByteArray(executavelDoPrograma())}, ev;
    for (const QString& x : a.argumentos) av.push_back(x.toLocal8Bit());
    for (const QString& x : ambienteDoPrograma(a)) ev.push_back(x.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& b : av) argv.push_back(b.data());
    argv.push_back(nullptr);
    for (QByteArray& b : ev) envp.push_back(b.data());
    envp.push_back(nullptr);
    const QByteArray registo = QFile::encodeName(a.registo);
    // The input is a pipe written whole before the program starts (a few bytes: it fits).
    int entrada[2] = {-1, -1};
    if (!a.entrada.isEmpty()) {
        if (::pipe2(entrada, O_CLOEXEC) != 0) return -1;
        const bool escrito = fio::escreveTudo(entrada[1], a.entrada.constData(), size_t(a.entrada.size()));
        ::close(entrada[1]);
        if (!escrito) {
            ::close(entrada[0]);
            return -1;
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t p = ::fork();
    if (p == 0) {
        // A journey that dies takes its program with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(registo.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) ::dup2(fd, 2);
        if (fd >= 0 && a.saidaNoRegisto) ::dup2(fd, 1);
        if (entrada[0] >= 0) ::dup2(entrada[0], 0);
        // The hook's end of the socket kept across exec.
        if (a.gancho >= 0) ::fcntl(a.gancho, F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (entrada[0] >= 0) ::close(entrada[0]);
    return p;
}

// What a process's end reports, as a shell reports it: its exit code, or 128 and the signal.
int codigoSaida(int estado)
{
    if (WIFEXITED(estado)) return WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) return 128 + WTERMSIG(estado);
    return -1;
}

} // namespace

void registaVeredicto()
{
    static bool feito = false;
    if (feito) return;
    feito = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegistoVeredicto);
}

// ================= In the journey's process =================

struct Jornada::Estado {
    std::unique_ptr<QTemporaryDir> temp;
    QString registo;
    QSize ecra{800, 600};
    // The time zone the next runs read their clock in (TZ), or the test command's.
    QString fuso;
    // libfaketime and the next runs' clock offset (defineRelogio), or none.
    QString faketime, relogio;
    // The user's home the program is given (shared by the sale points of one user).
    QString casa;
    // The class names of the windows the program showed, as the hook last said.
    QStringList vistas;
    // The program's process of the run in progress: its pid and the journey's end of the
    // hook's socket.
    pid_t filho = -1;
    int gancho = -1;
    // Until the hook has connected: the harness's listening socket and the start's secret,
    // which the program alone was given (through a pipe it inherited). Then the connection's
    // inode, checked with its peer before every request.
    int escuta = -1;
    QByteArray segredo;
    ino_t inodeGancho = 0;
    dev_t dispositivoGancho = 0;
    int saida = -1; // its exit code once it ended
    // The pid is given up only under this lock, so a kill from another thread never reaches
    // a process reaped meanwhile (or another that took its number).
    std::mutex m;
    // A kill to come (mataDaquiA) and its call-off.
    std::thread assassino;
    std::mutex mAssassino;
    std::condition_variable cvAssassino;
    bool chamadoOff = false;

    // Reaped when it has ended (waiting up to ms); true when no process is left.
    bool colhe(int ms)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            {
                std::lock_guard<std::mutex> g(m);
                if (filho < 0) return true;
                int st = 0;
                const pid_t r = ::waitpid(filho, &st, WNOHANG);
                if (r == filho || (r < 0 && errno == ECHILD)) {
                    saida = r == filho ? codigoSaida(st) : -1;
                    filho = -1;
                    return true;
                }
            }
            if (t.elapsed() >= ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void sinal(int s)
    {
        std::lock_guard<std::mutex> g(m);
        if (filho >= 0) ::kill(filho, s);
    }
    void mata()
    {
        sinal(SIGKILL);
        colhe(10000);
    }
    // The journey's X server, when it started one, and its display.
    pid_t xvfb = -1;
    QString display;
    void terminaX()
    {
        if (xvfb < 0) return;
        ::kill(xvfb, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(xvfb, nullptr, WNOHANG) == xvfb) return void(xvfb = -1);
            ::usleep(50000);
        }
        ::kill(xvfb, SIGKILL);
        // Reaped when it is gone; one stuck in the kernel past that is left to init.
        for (int i = 0; i < 200 && ::waitpid(xvfb, nullptr, WNOHANG) != xvfb; ++i) ::usleep(50000);
        xvfb = -1;
    }
    void matar(int ms)
    {
        desmarca();
        chamadoOff = false;
        assassino = std::thread([this, ms] {
            std::unique_lock<std::mutex> g(mAssassino);
            if (!cvAssassino.wait_for(g, std::chrono::milliseconds(ms), [this] { return chamadoOff; })) sinal(SIGKILL);
        });
    }
    void desmarca()
    {
        {
            std::lock_guard<std::mutex> g(mAssassino);
            chamadoOff = true;
        }
        cvAssassino.notify_all();
        if (assassino.joinable()) assassino.join();
    }
    void fechaFios()
    {
        if (gancho >= 0) ::close(gancho);
        if (escuta >= 0) ::close(escuta);
        gancho = escuta = -1;
        segredo.fill('\0');
        segredo.clear();
    }
};

namespace {

// The hook's connection taken once the program has made it: only a peer that is the program's
// process and says the start's secret first; anything else that connects is shut out. Waits
// while the program runs (its start under the sanitizers on a starved machine), at most as long
// as an answer.
void aceitaGancho(Jornada::Estado& e)
{
    if (e.escuta < 0) return;
    QElapsedTimer t;
    t.start();
    while (e.gancho < 0 && t.elapsed() < qint64(kResposta) * 1000) {
        if (e.colhe(0)) break;
        pollfd p{e.escuta, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        const int c = ::accept4(e.escuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ucred quem{};
        socklen_t n = sizeof quem;
        QByteArray dito;
        bool esgotado = false;
        if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &quem, &n) != 0 || quem.pid != e.filho || !recebe(c, &dito, 30000, &esgotado)
            || dito.size() != e.segredo.size() || !iguais(dito, e.segredo)) {
            ::close(c);
            continue;
        }
        struct stat st {};
        ::fstat(c, &st);
        e.dispositivoGancho = st.st_dev;
        e.inodeGancho = st.st_ino;
        e.gancho = c;
    }
    ::close(e.escuta);
    e.escuta = -1;
    e.segredo.fill('\0');
    e.segredo.clear();
}

} // namespace

Jornada::Jornada(Motor motor) : motor_(motor), e_(std::make_unique<Estado>())
{
    e_->temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kvjornada-XXXXXX"));
    raiz_ = QFileInfo(e_->temp->path()).canonicalFilePath();
    pasta_ = raiz_ + QStringLiteral("/posto");
    QDir().mkpath(pasta_);
    definicoes_ = raiz_ + QStringLiteral("/definicoes");
    QDir().mkpath(definicoes_);
    e_->casa = raiz_ + QStringLiteral("/casa");
    QDir().mkpath(e_->casa);
    if (motor_ == Motor::PostgreSQL) {
        if (pgDeixado()) {
            impedimento_ = QStringLiteral("PostgreSQL left out of this run (KRAVELO_SKIP_PG)");
        } else if (pgAdmin().isEmpty()) {
            impedimento_ = QStringLiteral("no PostgreSQL server for this run: KRAVELO_TEST_PG is not set");
        } else {
            basePg_ = QStringLiteral("jn_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++g_sequencia)
                          .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            QString erro;
            if (!pgComando(QStringLiteral("CREATE DATABASE %1").arg(basePg_), &erro)) {
                basePg_.clear();
                impedimento_ = QStringLiteral("PostgreSQL: %1").arg(erro);
            }
            donoBase_ = !basePg_.isEmpty();
        }
    }
}

std::unique_ptr<Jornada> Jornada::outroPosto(const Jornada& primeiro)
{
    // Made as a SQLite one (no database of its own), then given the first one's.
    std::unique_ptr<Jornada> j(new Jornada(Motor::SQLite));
    j->motor_ = primeiro.motor_;
    j->impedimento_ = primeiro.impedimento_;
    j->basePg_ = primeiro.basePg_;
    j->definicoes_ = primeiro.definicoes_;
    j->e_->casa = primeiro.e_->casa;
    j->primeiro_ = primeiro.pasta_;
    return j;
}

std::unique_ptr<Jornada> Jornada::novoPosto(const Jornada& primeiro, bool outraMaquina, bool comDono, const QStringList& mais)
{
    std::unique_ptr<Jornada> j = outroPosto(primeiro);
    j->porComando_ = true;
    j->comDono_ = comDono;
    j->maisPosto_ = mais;
    if (outraMaquina) {
        j->definicoesPrimeiro_ = primeiro.definicoes_;
        j->definicoes_ = j->raiz_ + QStringLiteral("/definicoes");
        j->e_->casa = j->raiz_ + QStringLiteral("/casa");
    }
    return j;
}

Jornada::~Jornada()
{
    e_->desmarca();
    e_->mata();
    e_->fechaFios();
    e_->terminaX();
    if (donoBase_) pgComando(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(basePg_), nullptr);
}

QString Jornada::caminho(const QString& relativo) const { return QDir(pasta_).absoluteFilePath(relativo); }

namespace {
QByteArray leRegisto(const QString& f)
{
    QFile l(f);
    return l.open(QIODevice::ReadOnly) ? l.readAll() : QByteArray();
}

// What a hung program is doing, as the kernel tells it: each of its threads with its state and
// the call it waits in, and the processes it started that are still there (a child it waits
// on). What /proc does not let this user read is left out.
QString oQueFaz(pid_t pid)
{
    const QString raiz = QStringLiteral("/proc/%1").arg(pid);
    QStringList linhas, filhos;
    for (const QString& t : QDir(raiz + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString pasta = raiz + QStringLiteral("/task/") + t;
        const QString stat = QString::fromLocal8Bit(leRegisto(pasta + QStringLiteral("/stat")));
        // "tid (name) S ...": the name may hold spaces and brackets; the state follows the last ')'.
        const qsizetype fim = stat.lastIndexOf(u')');
        if (fim < 0) continue;
        const QString nome = stat.mid(stat.indexOf(u'(') + 1, fim - stat.indexOf(u'(') - 1);
        const QString estado = stat.mid(fim + 2, 1);
        const QString wchan = QString::fromLocal8Bit(leRegisto(pasta + QStringLiteral("/wchan"))).trimmed();
        linhas << QStringLiteral("  thread %1 \"%2\" %3%4").arg(t, nome, estado, wchan.isEmpty() || wchan == u"0" ? QString() : QStringLiteral(" in ") + wchan);
        filhos << QString::fromLatin1(leRegisto(pasta + QStringLiteral("/children"))).split(u' ', Qt::SkipEmptyParts);
    }
    for (const QString& f : filhos) {
        QByteArray cmd = leRegisto(QStringLiteral("/proc/%1/cmdline").arg(f));
        cmd.replace('\0', ' ');
        linhas << QStringLiteral("  child process %1: %2").arg(f, QString::fromLocal8Bit(cmd.trimmed()));
    }
    return linhas.isEmpty() ? QStringLiteral("  (its threads cannot be read)") : linhas.join(u'\n');
}
} // namespace

namespace {
// The connection line an installer writes for a sale point of the company database `base` on
// the test command's server, as the sale point's login.
QString ligacaoPg(const QString& base)
{
    const QString admin = pgAdmin();
    QString port = valorLigacao(admin, {QStringLiteral("PORT")});
    return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
        .arg(valorLigacao(admin, {QStringLiteral("SERVER"), QStringLiteral("Host")}), port.isEmpty() ? QStringLiteral("5432") : port, base,
             valorLigacao(admin, {QStringLiteral("UID")}), valorLigacao(admin, {QStringLiteral("PWD")}));
}

bool escreveLigacao(const QString& pasta, const QString& linha)
{
    QFile f(QDir(pasta).filePath(QStringLiteral("InstDV.txt")));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(linha.toUtf8() + "\r\n") >= 0 && f.flush();
}

// A command of the program run to its end (no screen, no hook); false with its exit code and
// log when it failed.
bool correAte(const QStringList& argumentos, const QString& log, const QString& casa, const QString& definicoes, QString* erro,
              const QByteArray& entrada = {})
{
    const pid_t p = arranca({.argumentos = argumentos, .registo = log, .casa = casa, .definicoes = definicoes, .entrada = entrada});
    if (p < 0) return *erro = QStringLiteral("the program's process does not start"), false;
    int st = 0;
    while (::waitpid(p, &st, 0) < 0 && errno == EINTR) {}
    const int rc = codigoSaida(st);
    if (rc != 0) return *erro = QStringLiteral("%1 ended with %2: %3").arg(argumentos.value(0)).arg(rc).arg(QString::fromLocal8Bit(leRegisto(log))), false;
    return true;
}

// The run command's demo in `pasta`, made by a process of its own as the run command makes it
// (its log and the owner's file in `raiz`). With basePg, the company's database named in the
// connection file first, and the owner's login handed in, in a file outside the sale point's
// folder, as an installer hands it.
// A company made in `pasta` on PostgreSQL: the connection file names the database basePg
// first, and the owner's login goes in a file of `raiz` (outside the sale point's folder, as an
// installer hands it in), named to the command by --dono.
bool preparaBasePg(const QString& pasta, const QString& raiz, const QString& basePg, QStringList& argumentos, QString* erro)
{
    if (!escreveLigacao(pasta, ligacaoPg(basePg))) return *erro = QStringLiteral("InstDV.txt"), false;
    const QString dono = raiz + QStringLiteral("/dono.txt");
    QFile f(dono);
    if (!f.open(QIODevice::WriteOnly) || f.write(QStringLiteral("UID=%1;PWD=%2\r\n").arg(valorLigacao(pgDono(), {QStringLiteral("UID")}),
                                                                                     valorLigacao(pgDono(), {QStringLiteral("PWD")})).toUtf8()) < 0)
        return *erro = QStringLiteral("dono.txt"), false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    argumentos << QStringLiteral("--dono") << dono;
    return true;
}

bool correCriaDemo(const QString& pasta, const QString& raiz, const QString& casa, const QString& definicoes, const QString& basePg,
                   QString* erro)
{
    QStringList argumentos{QStringLiteral("--create-demo"), pasta};
    if (!basePg.isEmpty() && !preparaBasePg(pasta, raiz, basePg, argumentos, erro)) return false;
    return correAte(argumentos, raiz + QStringLiteral("/demo.log"), casa, definicoes, erro);
}
} // namespace

// ================= The demo made once a run =================
// The run command's demo takes a second and more of a journey's few; the journeys that do not
// test its making get a copy of one made by the command once a run, for each engine and each
// build of the program, in the test command's folder for the run (KRAVELO_TEST_TEMPLATES,
// removed with the run; on PostgreSQL the made database stays on the run's own server). The
// first journey that needs it makes it under a lock the others wait on; it is made under a
// name of its own and renamed when whole, so what a maker killed half-way leaves is never
// copied, and the next maker clears it.
namespace {

QString pastaDemos()
{
    const QString t = qEnvironmentVariable("KRAVELO_TEST_TEMPLATES");
    return t.isEmpty() ? QString() : t + QStringLiteral("/demo");
}

bool pastaVazia(const QString& p)
{
    return QDir(p).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The program this build made, by its file: a program rebuilt meanwhile makes a demo of its own.
QString chaveDoPrograma()
{
    struct stat s{};
    if (::stat(executavelDoPrograma(), &s) != 0) return {};
    const QByteArray id = QByteArray(executavelDoPrograma()) + ' ' + QByteArray::number(qint64(s.st_size)) + ' '
                          + QByteArray::number(quint64(s.st_ino)) + ' ' + QByteArray::number(qint64(s.st_mtim.tv_sec)) + '.'
                          + QByteArray::number(qint64(s.st_mtim.tv_nsec));
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(12));
}

// An exclusive lock on `ficheiro`, held until the descriptor is closed or its process ends,
// whatever ends it. Waits up to `ms`, saying on the log that it waits; -1 with the reason.
int tranca(const QString& ficheiro, int ms, QString* erro)
{
    const int fd = ::open(QFile::encodeName(ficheiro).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return *erro = QStringLiteral("%1: %2").arg(ficheiro, QString::fromLocal8Bit(std::strerror(errno))), -1;
    QElapsedTimer t;
    t.start();
    qint64 dito = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *erro = QStringLiteral("flock %1: %2").arg(ficheiro, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return -1;
        }
        if (t.elapsed() >= ms) {
            *erro = QStringLiteral("the demo's maker held %1 for more than %2 s").arg(ficheiro).arg(ms / 1000);
            ::close(fd);
            return -1;
        }
        if (t.elapsed() - dito >= 10000) {
            dito = t.elapsed();
            std::fprintf(stderr, "waiting for the demo's maker (%s), %llds\n", qPrintable(ficheiro), static_cast<long long>(dito / 1000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fd;
}

// The files of `de` copied into `para` (made), folders and all, each with its permissions, and
// `para` given those of `de`.
bool copiaPasta(const QString& de, const QString& para, QString* erro)
{
    if (!QDir().mkpath(para) || !QFile::setPermissions(para, QFile::permissions(de))) return *erro = QStringLiteral("cannot make ") + para, false;
    for (const QFileInfo& f : QDir(de).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString destino = QDir(para).filePath(f.fileName());
        if (f.isDir() && !f.isSymLink()) {
            if (!copiaPasta(f.absoluteFilePath(), destino, erro)) return false;
        } else if (!QFile::copy(f.absoluteFilePath(), destino) || !QFile::setPermissions(destino, f.permissions())) {
            return *erro = QStringLiteral("%1 is not copied to %2").arg(f.absoluteFilePath(), destino), false;
        }
    }
    return true;
}

// The files under `pasta` that hold `texto`, as paths relative to it.
QStringList ficheirosQueNomeiam(const QString& pasta, const QByteArray& texto)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texto)) r << QDir(pasta).relativeFilePath(f.fileName());
    }
    return r;
}

// The demo the command made once this run, for the engine and this build of the program.
struct DemoFeito {
    QString posto, definicoes; // its sale point folder and per-user settings folder
    QString origem;            // where it was made: the connection file names it
    QString base;              // on PostgreSQL its database (a template of the copies)
};

// Made when missing: the made one is whole, or is not there.
bool demoFeito(Motor motor, DemoFeito* d, QString* erro)
{
    const QString chave = chaveDoPrograma(), dir = pastaDemos();
    if (chave.isEmpty()) return *erro = QStringLiteral("no program at %1").arg(QLatin1String(executavelDoPrograma())), false;
    if (!QDir().mkpath(dir)) return *erro = QStringLiteral("cannot make ") + dir, false;
    const QString nome = nomeMotor(motor) + u'-' + chave, feito = dir + u'/' + nome, novo = feito + QStringLiteral(".novo");
    d->posto = feito + QStringLiteral("/posto");
    d->definicoes = feito + QStringLiteral("/definicoes");
    d->origem = novo + QStringLiteral("/posto");
    if (motor == Motor::PostgreSQL) {
        const QString corrida = QFileInfo(qEnvironmentVariable("KRAVELO_TEST_TEMPLATES")).fileName().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
        d->base = QStringLiteral("kvdemo_%1_%2").arg(corrida.left(30), chave);
    }
    if (QFileInfo::exists(feito)) return true;
    const int fd = tranca(feito + QStringLiteral(".lock"), 600000, erro);
    if (fd < 0) return false;
    const auto solta = qScopeGuard([fd] { ::close(fd); });
    if (QFileInfo::exists(feito)) return true;
    // What a maker killed half-way left, cleared.
    const QString baseNova = d->base.isEmpty() ? QString() : d->base + QStringLiteral("_novo");
    if (QFileInfo::exists(novo) && !QDir(novo).removeRecursively()) return *erro = QStringLiteral("cannot remove ") + novo, false;
    if (!baseNova.isEmpty()) {
        for (const QString& b : {baseNova, d->base})
            if (!pgComando(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b), erro)) return false;
        if (!pgComando(QStringLiteral("CREATE DATABASE %1").arg(baseNova), erro)) return false;
    }
    const QString casa = novo + QStringLiteral("/casa"), definicoes = novo + QStringLiteral("/definicoes");
    for (const QString& p : {d->origem, casa, definicoes})
        if (!QDir().mkpath(p)) return *erro = QStringLiteral("cannot make ") + p, false;
    if (!correCriaDemo(d->origem, novo, casa, definicoes, baseNova, erro)) return false;
    // A copy stands for the command only where nothing but the connection file names the
    // folder or the database it was made in.
    QStringList nomeiam;
    for (const QString& p : {d->origem, definicoes}) {
        nomeiam += ficheirosQueNomeiam(p, QFile::encodeName(novo));
        if (!baseNova.isEmpty()) nomeiam += ficheirosQueNomeiam(p, baseNova.toUtf8());
    }
    nomeiam.removeAll(QStringLiteral("InstDV.txt"));
    if (!nomeiam.isEmpty())
        return *erro = QStringLiteral("the demo names the place it was made in (%1): a copy would not be the command's demo").arg(nomeiam.join(u' ')), false;
    if (!baseNova.isEmpty() && !pgComando(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(baseNova, d->base), erro)) return false;
    if (::rename(QFile::encodeName(novo).constData(), QFile::encodeName(feito).constData()) != 0)
        return *erro = QStringLiteral("cannot rename %1: %2").arg(novo, QString::fromLocal8Bit(std::strerror(errno))), false;
    return true;
}

// Only a journey whose folders nothing has been put in yet gets the copy.
bool podeCopiarDemo(const QString& pasta, const QString& definicoes)
{
    return !pastaDemos().isEmpty() && pastaVazia(pasta) && pastaVazia(definicoes);
}
} // namespace

bool Jornada::copiaDemo(QString* erro)
{
    DemoFeito d;
    if (!demoFeito(motor_, &d, erro)) return false;
    if (motor_ == Motor::PostgreSQL) {
        // The journey's database made again as a copy of the made one, by its owner. The
        // database's own rights are not part of the copy: given as the made one has them.
        const QString modelo = d.base, base = basePg_;
        if (!pgComando(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base), erro)
            || !pgComando(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(base, modelo), erro))
            return false;
        const QString acl = QStringLiteral("SELECT array_agg(x ORDER BY x) FROM (SELECT unnest(datacl)::text AS x FROM pg_database WHERE datname = '%1') s");
        const QString direitos =
            QStringLiteral("DO $kv$ DECLARE r record; BEGIN "
                           "IF (SELECT datacl FROM pg_database WHERE datname = '%1') IS NOT NULL THEN "
                           "EXECUTE 'REVOKE ALL ON DATABASE %2 FROM PUBLIC'; "
                           "FOR r IN SELECT a.privilege_type AS p, a.grantee AS g FROM pg_database d, aclexplode(d.datacl) a "
                           "WHERE d.datname = '%1' AND a.grantee <> d.datdba LOOP "
                           "EXECUTE 'GRANT ' || r.p || ' ON DATABASE %2 TO ' "
                           "|| CASE WHEN r.g = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(r.g)) END; "
                           "END LOOP; END IF; "
                           "IF (%3) IS DISTINCT FROM (%4) THEN RAISE EXCEPTION 'the rights on %2 are not those on %1'; END IF; "
                           "END $kv$")
                .arg(modelo, base, acl.arg(modelo), acl.arg(base));
        if (!pgComando(direitos, erro)) return false;
        // The copy keeps the made one's groups; its own sale group (its name made from the
        // database's, as the program makes it; the owner's next grant moves the rights there)
        // counts the sale login in from the start.
        const QString grupo = QStringLiteral("kv_%1_venda").arg(base);
        if (!pgComando(QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN CREATE ROLE %1 NOLOGIN; "
                                      "END IF; END $kv$").arg(grupo), erro)
            || !pgComando(QStringLiteral("GRANT %1 TO %2").arg(grupo, valorLigacao(pgAdmin(), {QStringLiteral("UID")})), erro))
            return false;
    }
    if (!copiaPasta(d.posto, pasta_, erro) || !copiaPasta(d.definicoes, definicoes_, erro)) return false;
    // The connection file names the journey's own company file or database.
    const QString inst = caminho(QStringLiteral("InstDV.txt"));
    if (motor_ == Motor::PostgreSQL) return escreveLigacao(pasta_, ligacaoPg(basePg_)) || (*erro = inst, false);
    QFile f(inst);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadWrite)) return *erro = inst, false;
    QByteArray b = f.readAll();
    b.replace(QFile::encodeName(d.origem), QFile::encodeName(pasta_));
    if (!f.resize(0) || f.write(b) != b.size() || !f.flush()) return *erro = inst, false;
    return true;
}

bool Jornada::criaDemo(QString* erro, Demo como)
{
    if (!impedimento_.isEmpty()) return *erro = impedimento_, false;
    if (porComando_) {
        // The README's one command, which copies what it needs from the first folder.
        QStringList argumentos{QStringLiteral("--novo-posto"), pasta_, QStringLiteral("--de"), primeiro_};
        if (!definicoesPrimeiro_.isEmpty()) {
            // The first one's settings folder brought over as the installer brings it.
            const QString copia = raiz_ + QStringLiteral("/definicoes-do-primeiro");
            QDir().mkpath(copia);
            for (const QFileInfo& f : QDir(definicoesPrimeiro_).entryInfoList(QDir::Files | QDir::Hidden))
                if (!QFile::copy(f.absoluteFilePath(), QDir(copia).filePath(f.fileName())))
                    return *erro = QStringLiteral("%1 is not copied").arg(f.fileName()), false;
            argumentos << QStringLiteral("--definicoes-de") << copia;
        }
        if (comDono_ && motor_ == Motor::PostgreSQL) {
            const QString dono = ficheiroDono();
            if (dono.isEmpty()) return *erro = QStringLiteral("cannot write the owner's file"), false;
            argumentos << QStringLiteral("--dono") << dono;
        }
        argumentos << maisPosto_;
        return correAte(argumentos, raiz_ + QStringLiteral("/novo-posto.log"), e_->casa, definicoes_, erro);
    }
    if (!primeiro_.isEmpty()) {
        // A further till of the same company: what the installer copies from the first one.
        for (const char* n : {"InstDV.txt", "mykeyEnc.pem", "mykeyPU.pem"})
            if (!QFile::copy(QDir(primeiro_).filePath(QLatin1String(n)), caminho(QLatin1String(n))))
                return *erro = QStringLiteral("%1 is not copied from %2").arg(QLatin1String(n), primeiro_), false;
        return correCriaDemo(pasta_, raiz_, e_->casa, definicoes_, QString(), erro);
    }
    if (como == Demo::Copia && podeCopiarDemo(pasta_, definicoes_)) return copiaDemo(erro);
    return correCriaDemo(pasta_, raiz_, e_->casa, definicoes_, motor_ == Motor::PostgreSQL ? basePg_ : QString(), erro);
}

bool Jornada::criaEmpresa(const QStringList& dados, const QString& senha, QString* erro)
{
    if (!impedimento_.isEmpty()) return *erro = impedimento_, false;
    QStringList argumentos{QStringLiteral("--nova-empresa"), pasta_};
    argumentos << dados;
    if (motor_ == Motor::PostgreSQL && !(QDir().mkpath(pasta_) && preparaBasePg(pasta_, raiz_, basePg_, argumentos, erro))) return false;
    return correAte(argumentos, raiz_ + QStringLiteral("/empresa.log"), e_->casa, definicoes_, erro, (senha + u'\n').toUtf8());
}

int Jornada::corre(const QStringList& switches, const std::function<void(Jornada&)>& guiao)
{
    if (e_->filho >= 0) throw Falha("the program is already running");
    // The hook connects to a socket the harness listens on (so that the connection's peer is
    // the program's process, by the kernel's word), told where and the start's secret through
    // a pipe the program alone inherits.
    const QByteArray nome = "kvjornada-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray segredo(32, '\0');
    for (char& c : segredo) c = char(QRandomGenerator::system()->bounded(256));
    const int escuta = escutaGancho(nome);
    if (escuta < 0) throw Falha("the hook's socket cannot be made");
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        ::close(escuta);
        throw Falha("pipe");
    }
    const QByteArray dito = nome + '\n' + segredo.toHex() + '\n';
    const bool escrito = fio::escreveTudo(tubo[1], dito.constData(), size_t(dito.size()));
    ::close(tubo[1]);
    if (!escrito) {
        ::close(tubo[0]);
        ::close(escuta);
        throw Falha("the hook's pipe cannot be written");
    }
    const QString log = raiz_ + QStringLiteral("/programa.log");
    QFile::remove(log);
    QStringList a{QStringLiteral("--posto"), pasta_};
    a << switches;
    Arranque ar{a, log, e_->casa, definicoes_, e_->display.isEmpty() ? ecraOffscreen(raiz_, e_->ecra) : QStringLiteral("xcb"), tubo[0]};
    ar.display = e_->display;
    ar.fuso = e_->fuso;
    ar.faketime = e_->faketime;
    ar.relogio = e_->relogio;
    const pid_t p = arranca(ar);
    ::close(tubo[0]);
    if (p < 0) {
        ::close(escuta);
        throw Falha("the program's process does not start");
    }
    e_->filho = p;
    e_->saida = -1;
    e_->vistas.clear();
    e_->gancho = -1;
    e_->escuta = escuta;
    e_->segredo = segredo;
    segredo.fill('\0');

    try {
        guiao(*this);
    } catch (const Falha& f) {
        ADD_FAILURE() << f.what();
    } catch (const std::exception& f) {
        ADD_FAILURE() << "journey: " << f.what();
    }
    sai();
    e_->desmarca();
    e_->fechaFios();
    const QByteArray b = leRegisto(log);
    e_->registo += QString::fromLocal8Bit(b);
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    return e_->saida;
}

// The program left as a user leaves it when the script is done: it may already be on its way
// out; else the windows over the sale screen are closed with the window manager's close key,
// and the sale screen is left from its options menu ("Geral", "Terminar Programa", "Regressar
// ao Linux"); a program that has no sale screen up (its login) ends with its window's close.
// One that does not end so is a failure, and is killed.
void Jornada::sai()
{
    try {
        pede(QStringLiteral("nada"), {}); // the script's last touch delivered
    } catch (const Falha&) {
    }
    const auto tenta = [this](const QString& tecla) {
        try {
            if (!ve(tecla)) return false;
            toca(tecla, 2000);
            pausa(200);
            return true;
        } catch (const Falha&) {
            return false;
        }
    };
    QElapsedTimer t;
    t.start();
    int voltas = 0;
    while (!e_->colhe(300) && t.elapsed() < 90000) {
        QVariantList estado;
        try {
            estado = pede(QStringLiteral("estado"), {}).toList();
        } catch (const Falha&) {
            // On its way out: its application is gone.
            e_->colhe(60000);
            break;
        }
        if (estado.value(0).toBool() || estado.value(1).toInt() == 0) continue;
        try {
            if (++voltas < 20) {
                if (tenta(QStringLiteral("Regressar ao Linux")) || tenta(QStringLiteral("Terminar Programa"))) continue;
                if (ve(QStringLiteral("Fechar Menu")) && tenta(QStringLiteral("Geral"))) continue;
                if (tenta(QStringLiteral("Menu de opções"))) continue;
            }
            pede(QStringLiteral("fecha"), {});
        } catch (const Falha&) {
        }
    }
    if (e_->filho >= 0) {
        ADD_FAILURE() << "the program did not end when its windows were closed and it was left from its menu; on screen:\n"
                      << ecraOuNada().toStdString();
        e_->mata();
    }
}

QString Jornada::ecraOuNada()
{
    try {
        return ecra();
    } catch (const Falha&) {
        return QStringLiteral("(the program has ended)");
    }
}

QVariant Jornada::pede(const QString& op, const QVariantList& args)
{
    if (e_->filho < 0) throw Falha("the program has ended");
    if (e_->gancho < 0) aceitaGancho(*e_);
    if (e_->gancho < 0 && !e_->colhe(0)) {
        // Still running with no hook: stuck at its start before its application was made.
        const QString faz = oQueFaz(e_->filho);
        e_->mata();
        throw Falha(QStringLiteral("the program did not start its application within %1 s (a hang at start-up); it was doing:\n%2").arg(kResposta).arg(faz).toStdString());
    }
    if (e_->gancho < 0) throw Falha("the program has ended");
    // The same connection, still the program's: a descriptor put in its place (a socket of
    // the journey's own answering for the program) is no answer of the program's.
    const QString trocado = ganchoTrocado(e_->gancho, e_->filho, e_->dispositivoGancho, e_->inodeGancho);
    if (!trocado.isEmpty()) {
        e_->mata();
        throw Falha(("the hook's connection is not the program's: " + trocado).toStdString());
    }
    QByteArray b;
    {
        QDataStream out(&b, QIODevice::WriteOnly);
        out << op << args;
    }
    QByteArray r;
    bool esgotado = false;
    // The program's end closes its side: the answer's absence says it ended.
    if (!enviaAoPrograma(e_->gancho, b) || !recebe(e_->gancho, &r, kResposta * 1000, &esgotado)) {
        if (esgotado) {
            const QString faz = oQueFaz(e_->filho);
            e_->mata();
            throw Falha(("the program's process did not answer (a hang); it was doing:\n" + faz).toStdString());
        }
        e_->colhe(10000);
        throw Falha("the program has ended");
    }
    qint8 estado = Erro;
    QVariant valor;
    QStringList vistas;
    QDataStream in(r);
    in >> estado >> valor >> vistas;
    if (!vistas.isEmpty()) e_->vistas = vistas;
    if (estado == Parado) {
        const QString faz = oQueFaz(e_->filho);
        std::fprintf(stderr, "\n[  FAILED  ] journey: the program did not answer for %d s (a hang); it was doing:\n%s\n", kParado, faz.toLocal8Bit().constData());
        e_->mata();
        throw Falha(QStringLiteral("the program did not answer for %1 s (a hang); it was doing:\n%2").arg(kParado).arg(faz).toStdString());
    }
    if (estado == Acabou) throw Falha("the program has ended");
    if (estado == Erro) throw Falha(("the hook refused the request: " + valor.toString()).toStdString());
    return valor;
}

bool Jornada::aCorrer() const { return !e_->colhe(0); }

void Jornada::mataDaquiA(int ms)
{
    if (e_->filho < 0) throw Falha("the program is not running");
    e_->matar(ms);
}

void Jornada::esperaQue(const std::function<bool()>& cond, const QString& oque, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (cond()) return;
        if (t.elapsed() > ms) break;
        descansaEntreOlhares(t);
    }
    throw Falha(QStringLiteral("waited %1 s for %2; on screen:\n%3").arg(ms / 1000.0).arg(oque, ecraOuNada()).toStdString());
}

// A touch: asked again until it can land where the widget is on screen.
void Jornada::toque(const QString& op, const QVariantList& args, const QString& oque, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QString porque = pede(op, args).toString();
        if (porque.isEmpty()) return;
        if (t.elapsed() > ms)
            throw Falha(QStringLiteral("waited %1 s for %2: %3; on screen:\n%4").arg(ms / 1000.0).arg(oque, porque, ecraOuNada()).toStdString());
        descansaEntreOlhares(t);
    }
}

void Jornada::espera(const QString& texto, int ms)
{
    esperaQue([&] { return ve(texto); }, QStringLiteral("\"%1\"").arg(texto), ms);
}

bool Jornada::ve(const QString& texto) { return pede(QStringLiteral("ve"), {texto}).toBool(); }

int Jornada::barra() { return pede(QStringLiteral("barra"), {}).toInt(); }

QString Jornada::procuraTexto(const QStringList& partes) { return pede(QStringLiteral("procura"), {partes}).toString(); }

void Jornada::toca(const QString& texto, int ms) { tocaN(texto, 0, ms); }

void Jornada::tocaN(const QString& texto, int n, int ms)
{
    toque(QStringLiteral("toca"), {texto, n}, QStringLiteral("\"%1\" (#%2) to touch").arg(texto).arg(n), ms);
}

void Jornada::cliqueDireito(const QString& texto, int ms)
{
    toque(QStringLiteral("toca"), {texto, 0, true}, QStringLiteral("\"%1\" to click with the right button").arg(texto), ms);
}

void Jornada::arrasta(const QString& texto, int dx, int dy, int ms)
{
    toque(QStringLiteral("arrasta"), {texto, dx, dy}, QStringLiteral("\"%1\" to drag").arg(texto), ms);
}

bool Jornada::haCelula(const QString& texto) { return pede(QStringLiteral("haCelula"), {texto}).toBool(); }
void Jornada::tocaCelula(const QString& texto, int ms) { toque(QStringLiteral("celula"), {texto}, QStringLiteral("a cell \"%1\"").arg(texto), ms); }

void Jornada::escolheOpcao(const QString& opcao, int ms)
{
    toque(QStringLiteral("abreLista"), {opcao}, QStringLiteral("a list with \"%1\"").arg(opcao), ms);
    // Its list opened: the option's row touched, not within a double click's time of the touch
    // that opened it (the open list takes none).
    esperaQue([&] { return pede(QStringLiteral("opcaoAberta"), {false}).toString().isEmpty(); },
              QStringLiteral("the open list of \"%1\"").arg(opcao), ms);
    // The open list takes no touch while its own timer still counts the one that opened it; on a
    // loaded machine that timer's end can come after the pause, so a row the list did not take (it
    // stays open) is touched again, as a user taps again.
    const int intervalo = pede(QStringLiteral("duploClique"), {}).toInt() + 200;
    const QString fechada = QStringLiteral("the list is not open");
    QElapsedTimer t;
    t.start();
    for (;;) {
        pausa(intervalo);
        const QString porque = pede(QStringLiteral("opcaoAberta"), {true}).toString();
        if (porque == fechada) return;
        if (porque.isEmpty()) {
            QElapsedTimer f;
            f.start();
            while (f.elapsed() < 2000) {
                if (pede(QStringLiteral("opcaoAberta"), {false}).toString() == fechada) return;
                descansaEntreOlhares(f);
            }
        }
        if (t.elapsed() > ms)
            throw Falha(QStringLiteral("waited %1 s for the open list of \"%2\" to take its row: %3; on screen:\n%4")
                            .arg(ms / 1000.0)
                            .arg(opcao, porque.isEmpty() ? QStringLiteral("it stays open") : porque, ecraOuNada())
                            .toStdString());
    }
}

void Jornada::tocaSeparador(const QString& texto, int ms) { toque(QStringLiteral("separador"), {texto}, QStringLiteral("a tab \"%1\"").arg(texto), ms); }

void Jornada::tocaCampo(int n, int ms) { toque(QStringLiteral("campo"), {n}, QStringLiteral("text field #%1").arg(n), ms); }

void Jornada::escreve(const QString& texto) { pede(QStringLiteral("escreve"), {texto}); }

void Jornada::tecla(int qtKey, int modificadores) { pede(QStringLiteral("tecla"), {qtKey, modificadores}); }

bool Jornada::activo(const QString& texto)
{
    const int r = pede(QStringLiteral("activo"), {texto}).toInt();
    if (r < 0) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecraOuNada()).toStdString());
    return r > 0;
}

int Jornada::descoberto()
{
    const int r = pede(QStringLiteral("descoberto"), {}).toInt();
    if (r < 0) throw Falha(QStringLiteral("no window on top:\n%1").arg(ecraOuNada()).toStdString());
    return r;
}

int Jornada::contraste(const QString& texto)
{
    const int r = pede(QStringLiteral("contraste"), {texto}).toInt();
    if (r < 0) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecraOuNada()).toStdString());
    return r;
}

QStringList Jornada::semGlifo() { return pede(QStringLiteral("semGlifo"), {}).toStringList(); }

void Jornada::entra(const QString& codigo, const QString& senha)
{
    esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
    // The lists fill themselves once shown: his session button, or his row of the list.
    esperaQue([&] { return ve(codigo) || haCelula(codigo); }, QStringLiteral("the user lists"), 30000);
    if (!ve(codigo)) tocaCelula(codigo);
    toca(codigo);
    // A right answer counts as a failure until the server judges it, so another till logging the
    // same operator in at that moment (or one killed in between) can leave a wait of a second or
    // two: the operator closes the box, waits it out and types again, as the message says.
    const QString espera = QStringLiteral("Demasiadas tentativas falhadas.");
    for (int vez = 0;; ++vez) {
        for (const QChar c : senha) toca(QString(c));
        toca(QStringLiteral("Confirmar"));
        esperaQue([&] { return pede(QStringLiteral("fim"), {QStringLiteral("Entrada em Sessão")}).toBool() || ecra().contains(espera); },
                  QStringLiteral("the window \"Entrada em Sessão\" to close"), 60000);
        if (vez == 3 || !ecra().contains(espera)) break;
        toca(QStringLiteral("Fechar"));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    esperaFim(QStringLiteral("Entrada em Sessão"), 60000);
}
void Jornada::abreCaixa(const QString& valor)
{
    espera(QStringLiteral("Fechar Menu"));
    toca(QStringLiteral("Caixa"));
    toca(QStringLiteral("Abertura do Caixa"));
    const QString janela = QStringLiteral("ABERTURA DE SESSÃO NO CAIXA");
    esperaJanela(janela);
    if (!valor.isEmpty()) {
        toca(QStringLiteral("€"));
        esperaJanela(QStringLiteral("frm2004Moeda"));
        for (const QChar c : valor) toca(QString(c));
        toca(QStringLiteral("Confirmar"));
        esperaJanela(janela);
    }
    toca(QStringLiteral("OK"));
    if (valor.isEmpty()) {
        espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
        // The question's own window on top, laid out, before its key is touched: on a slow
        // machine its text shows before it has taken the screen's front.
        esperaJanela(QStringLiteral("frmMsgBox"));
        toca(QStringLiteral("Sim"));
    }
    esperaFim(janela);
}

void Jornada::pagaComFactura(const QString& codigo, const QString& nome)
{
    toca(QStringLiteral("Pagamento"));
    esperaJanela(QStringLiteral("Caixa"));
    toca(QStringLiteral("Documento"));
    esperaJanela(QStringLiteral("TIPO DE DOCUMENTO"));
    toca(QStringLiteral("Fatura"));
    toca(QStringLiteral("Confirmar"));
    esperaJanela(QStringLiteral("Caixa"));
    toca(QStringLiteral("Cliente"));
    espera(QStringLiteral("Dados do Cliente para Documento"));
    toca(QStringLiteral("▼"));
    tocaCelula(codigo);
    assenta();
    toca(QStringLiteral("OK"));
    esperaJanela(QStringLiteral("Caixa"));
    espera(nome);
    toca(QStringLiteral("Confirmar"));
    esperaFim(QStringLiteral("Caixa"), 60000);
}

void Jornada::gravaPosto()
{
    toca(QStringLiteral("GRAVAR"));
    const QString feito = QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO.");
    // Saving may name a page layout once more before it says it is done.
    for (int i = 0; i < 600 && !ve(feito); ++i) {
        if (!procuraTexto({QStringLiteral("mapa de impressão em página")}).isEmpty() && classeTopo() == u"frmMsgBox") toca(QStringLiteral("Fechar"));
        pausa(100);
    }
    espera(feito, 60000);
    toca(QStringLiteral("Fechar"));
    esperaFim(QStringLiteral("frmConfPosto"), 60000);
    toca(QStringLiteral("Configurações"));
    toca(QStringLiteral("Actualizar Configurações"));
    assenta(60000);
}

void Jornada::respondeFicheiro(const QString& caminho)
{
    // The dialog up and idle, its name box in focus.
    esperaJanela(QStringLiteral("QFileDialog"), 60000);
    assenta();
    tecla(Qt::Key_A, Qt::ControlModifier);
    escreve(caminho);
    tecla(Qt::Key_Return);
}

void Jornada::terminaPrograma()
{
    assenta();
    if (!ve(QStringLiteral("Fechar Menu"))) toca(QStringLiteral("Menu de opções"));
    toca(QStringLiteral("Geral"));
    toca(QStringLiteral("Terminar Programa"));
    toca(QStringLiteral("Regressar ao Linux"));
}


void Jornada::esperaJanela(const QString& nome, int ms)
{
    esperaQue([&] { return pede(QStringLiteral("janela"), {nome}).toBool(); }, QStringLiteral("the window \"%1\" on top").arg(nome), ms);
}

void Jornada::esperaFim(const QString& nome, int ms)
{
    esperaQue([&] { return pede(QStringLiteral("fim"), {nome}).toBool(); }, QStringLiteral("the window \"%1\" to close").arg(nome), ms);
}

QString Jornada::foco()
{
    const QStringList f = pede(QStringLiteral("foco"), {}).toStringList();
    return f.value(2).isEmpty() ? f.value(1) : f.value(2);
}

QString Jornada::janelaTeclado() { return pede(QStringLiteral("foco"), {}).toStringList().value(0); }

void Jornada::esperaFoco(const QString& nome, int ms)
{
    QStringList f;
    const auto chega = [&] {
        f = pede(QStringLiteral("foco"), {}).toStringList();
        return f.value(1) == nome || f.value(2) == nome;
    };
    QElapsedTimer t;
    t.start();
    while (!chega()) {
        if (t.elapsed() > ms)
            throw Falha(QStringLiteral("waited %1 s for the keyboard in \"%2\"; it is in %3 \"%4\" of \"%5\"; on screen:\n%6")
                            .arg(ms / 1000.0)
                            .arg(nome, f.value(1).isEmpty() ? QStringLiteral("nothing") : f.value(1), f.value(2), f.value(0), ecraOuNada())
                            .toStdString());
        descansaEntreOlhares(t);
    }
}

QStringList Jornada::relogios(int ms)
{
    const QVariant r = pede(QStringLiteral("relogios"), {ms});
    if (r.typeId() == QMetaType::QString) throw Falha(r.toString().toStdString());
    return r.toStringList();
}

QString Jornada::janelaTopo() { return pede(QStringLiteral("topo"), {}).toString(); }
QString Jornada::donoTopo() { return pede(QStringLiteral("donoTopo"), {}).toString(); }
QString Jornada::classeTopo() { return pede(QStringLiteral("classeTopo"), {}).toString(); }
QString Jornada::ecra() { return pede(QStringLiteral("ecra"), {}).toString(); }
QStringList Jornada::textos() { return pede(QStringLiteral("textos"), {}).toStringList(); }
QStringList Jornada::teclas() { return pede(QStringLiteral("teclas"), {}).toStringList(); }
void Jornada::fechaJanela() { pede(QStringLiteral("fecha"), {}); }
QStringList Jornada::campos() { return pede(QStringLiteral("campos"), {}).toStringList(); }
QStringList Jornada::foraDoEcra() { return pede(QStringLiteral("foraDoEcra"), {}).toStringList(); }
QStringList Jornada::cortadas() { return pede(QStringLiteral("cortadas"), {}).toStringList(); }
QStringList Jornada::listas() { return pede(QStringLiteral("listas"), {}).toStringList(); }

QList<QStringList> Jornada::tabela()
{
    QList<QStringList> r;
    for (const QVariant& l : pede(QStringLiteral("tabela"), {}).toList()) r << l.toStringList();
    return r;
}

QStringList Jornada::janelasVistas() const { return e_->vistas; }

void Jornada::foto(const QString& nome) { guardaFoto(nome, QStringLiteral("foto")); }

void Jornada::guardaFoto(const QString& nome, const QString& pedido)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) return;
    const QString d = QDir(base).filePath(QStringLiteral("journeys"));
    QDir().mkpath(d);
    const QByteArray png = pede(pedido, {}).toByteArray();
    QFile f(QDir(d).filePath(nome + QStringLiteral(".png")));
    if (!png.isEmpty() && f.open(QIODevice::WriteOnly)) f.write(png);
}

void Jornada::fotoEcra(const QString& nome)
{
    guardaFoto(nome + QStringLiteral("-%1x%2").arg(e_->ecra.width()).arg(e_->ecra.height()),
               e_->display.isEmpty() ? QStringLiteral("foto") : QStringLiteral("fotoEcra"));
}

void Jornada::defineEcra(const QSize& tamanho) { e_->ecra = tamanho; }
void Jornada::defineFuso(const QString& tz) { e_->fuso = tz; }

bool Jornada::defineRelogio(const QString& desvio, QString* erro)
{
    e_->relogio = desvio;
    if (desvio.isEmpty()) return true;
    // Its build for programs with threads.
    for (const char* f : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1", "/usr/lib/aarch64-linux-gnu/faketime/libfaketimeMT.so.1",
                          "/usr/lib/faketime/libfaketimeMT.so.1", "/usr/local/lib/faketime/libfaketimeMT.so.1"})
        if (QFileInfo::exists(QString::fromLatin1(f))) {
            e_->faketime = QString::fromLatin1(f);
            return true;
        }
    e_->relogio.clear();
    if (erro) *erro = QStringLiteral("libfaketime is not installed (the faketime package)");
    return false;
}

QString Jornada::topoEcraX()
{
    if (e_->display.isEmpty()) throw Falha("no X screen: usaEcraX first");
    const QString meu = pede(QStringLiteral("idTopo"), {}).toString();
    const auto xwininfo = [this](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), e_->display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xwininfo"), args);
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
            throw Falha(("xwininfo " + args.join(u' ') + " failed (scripts/install-deps.sh installs x11-utils): " + QString::fromLocal8Bit(p.readAllStandardError())).toStdString());
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    // The root's children as xwininfo lists them, top to bottom; the first one the screen
    // shows (mapped) is the answer.
    static const QRegularExpression filho(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "));
    QStringList ids;
    for (const QString& l : xwininfo({QStringLiteral("-root"), QStringLiteral("-children")}).split(u'\n'))
        if (const QRegularExpressionMatch m = filho.match(l); m.hasMatch()) ids << m.captured(1);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!xwininfo({QStringLiteral("-id"), ids[i]}).contains(QStringLiteral("Map State: IsViewable"))) continue;
        bool ok = false;
        const qulonglong id = ids[i].toULongLong(&ok, 16);
        return ok && QString::number(id) == meu ? QString() : QStringLiteral("the X screen shows %1 on top, not the program's window on top (%2, %3)").arg(ids[i], janelaTopo(), meu);
    }
    return QStringLiteral("the X screen shows no window");
}

QString Jornada::registoEcraX() const
{
    return e_->display.isEmpty() ? QString() : QString::fromLocal8Bit(leRegisto(raiz_ + QStringLiteral("/xvfb.log")));
}

bool Jornada::usaEcraX(QString* erro)
{
    const auto falha = [erro](const QString& m) {
        if (erro) *erro = m;
        return false;
    };
    if (!e_->display.isEmpty()) return true;
    const QString servidor = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (servidor.isEmpty()) return falha(QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs the xvfb package)"));
    // The server writes the display it took to fd 3 once it takes clients: no number guessed,
    // none taken from another run.
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return falha(QStringLiteral("no pipe for Xvfb"));
    const int alto = ::fcntl(tubo[1], F_DUPFD_CLOEXEC, 10);
    ::close(tubo[1]);
    const QByteArray exe = QFile::encodeName(servidor), ecra = QByteArray::number(e_->ecra.width()) + 'x' + QByteArray::number(e_->ecra.height()) + "x24";
    const QByteArray registo = QFile::encodeName(raiz_ + QStringLiteral("/xvfb.log"));
    // Its socket in the abstract namespace only: nothing left in /tmp/.X11-unix.
    std::vector<QByteArray> av{exe, "-displayfd", "3", "-screen", "0", ecra, "-nolisten", "tcp", "-nolisten", "unix", "-noreset"};
    std::vector<char*> argv;
    for (QByteArray& b : av) argv.push_back(b.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t p = ::fork();
    if (p == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(registo.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::dup2(alto, 3);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(alto);
    if (p < 0) {
        ::close(tubo[0]);
        return falha(QStringLiteral("Xvfb does not start"));
    }
    e_->xvfb = p;
    QByteArray numero;
    QElapsedTimer t;
    t.start();
    while (!numero.endsWith('\n') && t.elapsed() < 30000) {
        pollfd pf{tubo[0], POLLIN, 0};
        if (::poll(&pf, 1, 500) <= 0) continue;
        char c[16];
        const ssize_t n = ::read(tubo[0], c, sizeof c);
        if (n <= 0) break;
        numero.append(c, n);
    }
    ::close(tubo[0]);
    if (!numero.endsWith('\n')) {
        e_->terminaX();
        return falha(QStringLiteral("Xvfb gave no display within 30 s: ") + QString::fromLocal8Bit(leRegisto(raiz_ + QStringLiteral("/xvfb.log"))));
    }
    e_->display = u':' + QString::fromLatin1(numero.trimmed());
    return true;
}

void Jornada::pausa(int ms)
{
    // The program asked at the start and every 100 ms: its end or a hang is still seen within
    // the pause, and waiting costs its thread few wake-ups (a journey waits in many pauses).
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        pede(QStringLiteral("nada"), {});
        const qint64 resta = ms - t.elapsed();
        if (resta > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(resta, 100)));
    }
}

namespace {
// The threads of a process at one moment, read from /proc/<pid>/task/<tid>/stat: whether each
// sleeps, and the processor time each has used (clock ticks, user and system).
struct Fios {
    QList<QPair<int, qint64>> tempos; // by thread id
    QStringList acordados;           // "<tid> (<name>) <state>" of those not sleeping
    bool acabou = false;             // none left, or one ended and not yet reaped
};

Fios fiosDe(pid_t pid)
{
    Fios r;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList ids = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        QFile f(base + u'/' + id + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly)) continue; // ended meanwhile
        const QByteArray s = f.readAll();
        // The name stands in brackets and may hold spaces and brackets: the fields follow the
        // last one, the state first, the user and system times the 12th and 13th.
        const qsizetype fecho = s.lastIndexOf(')');
        const QList<QByteArray> c = fecho < 0 ? QList<QByteArray>() : s.mid(fecho + 2).split(' ');
        if (c.size() < 13 || c[0].isEmpty()) continue;
        const char estado = c[0][0];
        r.tempos.append({id.toInt(), c[11].toLongLong() + c[12].toLongLong()});
        if (estado == 'Z' || estado == 'X') r.acabou = true;
        if (estado != 'S') {
            const qsizetype abre = s.indexOf('(');
            r.acordados << QStringLiteral("%1 %2 %3").arg(id, QString::fromUtf8(s.mid(abre, fecho - abre + 1))).arg(QLatin1Char(estado));
        }
    }
    if (r.tempos.isEmpty()) r.acabou = true;
    std::sort(r.tempos.begin(), r.tempos.end());
    return r;
}
} // namespace

void Jornada::assenta(int ms)
{
    // Three samples in a row, each thread asleep and its processor time the same: an idle
    // program's timers and redraws rarely cross a clock tick, a working one's do at once.
    constexpr int kAmostras = 3;
    constexpr int kIntervalo = 25;
    // A timer of up to a second is a step the program is still taking (a screen handing the
    // keyboard to its field); longer ones are its own watches (a tool's time limit).
    constexpr int kBreve = 1000;
    QStringList pendentes;
    QElapsedTimer t;
    t.start();
    pede(QStringLiteral("nada"), {}); // what was sent handled by the program's thread
    Fios antes;
    int quietas = 0;
    for (;;) {
        pid_t pid = -1;
        {
            std::lock_guard<std::mutex> g(e_->m);
            pid = e_->filho;
        }
        if (pid < 0) throw Falha("the program has ended");
        const Fios agora = fiosDe(pid);
        // Ended or on its way out: the hook's closed socket says so.
        if (agora.acabou) pede(QStringLiteral("nada"), {});
        if (!agora.acordados.isEmpty()) quietas = 0;
        else if (quietas > 0 && agora.tempos == antes.tempos) ++quietas;
        else quietas = 1;
        // Asleep, but maybe only until a timer it set fires: asked once it looks idle, as the
        // asking itself wakes its thread.
        if (quietas >= kAmostras) {
            pendentes = relogios(kBreve);
            if (pendentes.isEmpty()) return;
            quietas = 0;
        }
        if (t.elapsed() > ms) {
            const QString porque = !agora.acordados.isEmpty() ? QStringLiteral("threads not asleep: ") + agora.acordados.join(QStringLiteral(", "))
                : !pendentes.isEmpty()                       ? QStringLiteral("timers still to fire: ") + pendentes.join(QStringLiteral(", "))
                                                              : QStringLiteral("its threads still using processor time");
            throw Falha(QStringLiteral("waited %1 s for the program to settle (%2); on screen:\n%3").arg(ms / 1000.0).arg(porque, ecraOuNada()).toStdString());
        }
        antes = agora;
        std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalo));
    }
}

void Jornada::definePorta(int n, const QString& dispositivo)
{
    QSettings s(definicoes_ + QStringLiteral("/KRAVELO.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("PORTAS/COM%1").arg(n), dispositivo);
    s.sync();
}

struct Servidor::Dados {
    QTemporaryDir pasta;
    QProcess p;
    int porta = 0;
};

Servidor::Servidor() : d_(std::make_unique<Dados>()) {}

Servidor::~Servidor()
{
    d_->p.closeWriteChannel();
    if (!d_->p.waitForFinished(3000)) d_->p.kill();
    d_->p.waitForFinished(3000);
}

bool Servidor::inicia(const QString& script, const QStringList& extra)
{
    const QString apoio = QStringLiteral(KRAVELO_TESTS_SOURCE_DIR "/support/") + script;
    if (!QFile::exists(apoio)) return false;
    d_->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d_->p.start(QStringLiteral("/usr/bin/python3"), QStringList{apoio, d_->pasta.path()} + extra);
    if (!d_->p.waitForStarted(10000)) return false;
    QByteArray linha;
    while (!linha.contains('\n'))
        if (!d_->p.waitForReadyRead(15000)) return false;
        else linha += d_->p.readAll();
    d_->porta = linha.trimmed().toInt();
    return d_->porta > 0;
}

int Servidor::porta() const { return d_->porta; }

QJsonObject Servidor::json(const QString& nome, int esperaMs) const
{
    const QString f = QDir(d_->pasta.path()).filePath(nome);
    for (int t = 0; t < esperaMs && !QFile::exists(f); t += 50) QThread::msleep(50);
    QFile j(f);
    return j.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(j.readAll()).object() : QJsonObject();
}

struct Serie::Dados {
    QTemporaryDir dir;
    QProcess socat;
    int fd = -1;
    std::thread fio;
    std::atomic<bool> parar{false};
    mutable std::mutex m;
    QByteArray pedidos;
    void escreve(const QByteArray& b)
    {
        if (fd >= 0 && !b.isEmpty()) (void)!::write(fd, b.constData(), size_t(b.size()));
    }
};

Serie::Serie() : d_(std::make_unique<Dados>()) {}

Serie::~Serie()
{
    para();
    if (d_->fd >= 0) ::close(d_->fd);
    if (d_->socat.state() != QProcess::NotRunning) {
        d_->socat.kill();
        d_->socat.waitForFinished(3000);
    }
}

QString Serie::ladoPrograma() const
{
    // Unique per pair: the serial port's lock file is named after it.
    return d_->dir.filePath(QStringLiteral("kv%1p%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(d_->dir.path()).fileName()));
}

bool Serie::inicia(QString* erro)
{
    const QString teste = d_->dir.filePath(QStringLiteral("dispositivo"));
    d_->socat.setProgram(QStringLiteral("socat"));
    d_->socat.setArguments({QStringLiteral("pty,raw,echo=0,link=") + ladoPrograma(), QStringLiteral("pty,raw,echo=0,link=") + teste});
    d_->socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A journey killed (by its time limit) takes the pair with it.
    d_->socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    d_->socat.start();
    if (!d_->socat.waitForStarted(3000)) return *erro = QStringLiteral("socat does not start: ") + d_->socat.errorString(), false;
    QElapsedTimer t;
    t.start();
    while (!(QFileInfo::exists(ladoPrograma()) && QFileInfo::exists(teste)) && t.elapsed() < 5000) QThread::msleep(10);
    if (!QFileInfo::exists(teste)) return *erro = QStringLiteral("socat made no pair"), false;
    d_->fd = ::open(QFile::encodeName(teste).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (d_->fd < 0) return *erro = QStringLiteral("the device's end does not open"), false;
    return true;
}

QByteArray Serie::le(int quieto, int ate)
{
    QByteArray r;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ate) {
        pollfd p{d_->fd, POLLIN, 0};
        if (::poll(&p, 1, quieto) <= 0) {
            if (!r.isEmpty()) break;
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(d_->fd, buf, sizeof buf);
        if (n <= 0) break;
        r.append(buf, n);
    }
    return r;
}

void Serie::responde(std::function<QByteArray(const QByteArray&)> resposta)
{
    para();
    d_->parar = false;
    d_->fio = std::thread([this, resposta] {
        while (!d_->parar) {
            QByteArray pedido;
            for (;;) {
                pollfd p{d_->fd, POLLIN, 0};
                if (::poll(&p, 1, pedido.isEmpty() ? 20 : 30) <= 0) break;
                char buf[256];
                const ssize_t n = ::read(d_->fd, buf, sizeof buf);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            if (pedido.isEmpty()) continue;
            {
                std::lock_guard<std::mutex> g(d_->m);
                d_->pedidos += pedido;
            }
            d_->escreve(resposta(pedido));
        }
    });
}

void Serie::para()
{
    d_->parar = true;
    if (d_->fio.joinable()) d_->fio.join();
}

QByteArray Serie::pedidos() const
{
    std::lock_guard<std::mutex> g(d_->m);
    return d_->pedidos;
}

namespace {
// The program's text collation for the engine's own client, as a technician loads it in the
// sqlite3 shell: the extension built beside the program (src/libkravelo_sqlite_ext.so).
void carregaExtensaoTexto(sqlite3* db)
{
    const QString ext = extensaoTexto();
    char* erro = nullptr;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    const int rc = sqlite3_load_extension(db, QFile::encodeName(ext).constData(), nullptr, &erro);
    const QString e = QString::fromUtf8(erro ? erro : "");
    sqlite3_free(erro);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw Falha(("sqlite: " + e + " (" + ext + ")").toStdString());
    }
}
} // namespace

QList<Linha> Jornada::linhas(const QString& sql)
{
    QList<Linha> r;
    const QString cs = ligacao();
    if (valorLigacao(cs, {QStringLiteral("Provider")}).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        sqlite3* db = nullptr;
        const QByteArray ficheiro = valorLigacao(cs, {QStringLiteral("Data Source")}).toUtf8();
        if (sqlite3_open_v2(ficheiro.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e).toStdString());
        }
        sqlite3_busy_timeout(db, 10000);
        carregaExtensaoTexto(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e + " in " + sql).toStdString());
        }
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i) cols << QString::fromUtf8(sqlite3_column_name(st, i));
        while (sqlite3_step(st) == SQLITE_ROW) {
            Linha l;
            l.colunas = cols;
            for (int i = 0; i < cols.size(); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: l.valores << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: l.valores << QVariant(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: l.valores << QVariant(); break;
                default:
                    l.valores << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            r << l;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return r;
    }
    PGconn* c = PQconnectdb(conninfo(cs).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw Falha(("libpq: " + e).toStdString());
    }
    PGresult* res = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        const QString e = QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
        PQfinish(c);
        throw Falha(("libpq: " + e + " in " + sql).toStdString());
    }
    QStringList cols;
    for (int i = 0; i < PQnfields(res); ++i) cols << QString::fromUtf8(PQfname(res, i));
    for (int row = 0; row < PQntuples(res); ++row) {
        Linha l;
        l.colunas = cols;
        for (int i = 0; i < cols.size(); ++i)
            l.valores << (PQgetisnull(res, row, i) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(res, row, i))));
        r << l;
    }
    PQclear(res);
    PQfinish(c);
    return r;
}

namespace {
// The statements run in order with the engine's own client: on SQLite on `ficheiroSqlite`
// (made when missing), on PostgreSQL on the connection's database. Throws on the first that
// fails.
void executaSql(const QString& cs, const QString& ficheiroSqlite, const QStringList& sql)
{
    if (valorLigacao(cs, {QStringLiteral("Provider")}).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        const QByteArray ficheiro = ficheiroSqlite.toUtf8();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(ficheiro.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e).toStdString());
        }
        sqlite3_busy_timeout(db, 10000);
        carregaExtensaoTexto(db);
        for (const QString& s : sql) {
            char* erro = nullptr;
            if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
                const QString e = QString::fromUtf8(erro ? erro : "");
                sqlite3_free(erro);
                sqlite3_close(db);
                throw Falha(("sqlite: " + e + " in " + s).toStdString());
            }
        }
        sqlite3_close(db);
        return;
    }
    PGconn* c = PQconnectdb(conninfo(cs).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw Falha(("libpq: " + e).toStdString());
    }
    for (const QString& s : sql) {
        PGresult* res = PQexec(c, s.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(res);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(res));
            PQclear(res);
            PQfinish(c);
            throw Falha(("libpq: " + e + " in " + s).toStdString());
        }
        PQclear(res);
    }
    PQfinish(c);
}
} // namespace

QString Jornada::ligacao() const
{
    QFile inst(caminho(QStringLiteral("InstDV.txt")));
    if (!inst.open(QIODevice::ReadOnly)) throw Falha("no InstDV.txt in the folder");
    return QString::fromUtf8(inst.readLine()).trimmed();
}

namespace {
// The connection line with the owner's login in place of the sale point's.
QString comoDonoLigacao(const QString& cs)
{
    QString dono = cs;
    dono.replace(QStringLiteral("UID=") + valorLigacao(cs, {QStringLiteral("UID")}), QStringLiteral("UID=") + valorLigacao(pgDono(), {QStringLiteral("UID")}))
        .replace(QStringLiteral("PWD=") + valorLigacao(cs, {QStringLiteral("PWD")}), QStringLiteral("PWD=") + valorLigacao(pgDono(), {QStringLiteral("PWD")}));
    return dono;
}
} // namespace

void Jornada::sistemaExterno(const QString& nome, const QStringList& sql)
{
    const QString cs = ligacao();
    if (motor_ == Motor::SQLite) {
        const QString empresa = caminho(valorLigacao(cs, {QStringLiteral("Data Source")}));
        executaSql(cs, QFileInfo(empresa).dir().filePath(nome + QStringLiteral(".db")), sql);
    } else {
        // The other system's schema is made by the database's owner, who lets the sale points use it.
        executaSql(comoDonoLigacao(cs), {},
                   QStringList{QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + nome, QStringLiteral("SET search_path TO ") + nome} + sql
                       + QStringList{QStringLiteral("DO $kv$ DECLARE g text; BEGIN FOR g IN SELECT DISTINCT grantee FROM "
                                                    "information_schema.role_table_grants WHERE table_name = 'familia' "
                                                    "AND privilege_type = 'DELETE' AND grantee <> current_user LOOP "
                                                    "EXECUTE format('GRANT USAGE ON SCHEMA %1 TO %I', g); "
                                                    "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %I', g); "
                                                    "END LOOP; END $kv$").arg(nome)});
    }
}

void Jornada::instala(const QStringList& sql)
{
    const QString cs = ligacao();
    executaSql(cs, caminho(valorLigacao(cs, {QStringLiteral("Data Source")})), sql);
}

void Jornada::comoDono(const QStringList& sql)
{
    const QString cs = ligacao();
    executaSql(motor_ == Motor::SQLite ? cs : comoDonoLigacao(cs), caminho(valorLigacao(cs, {QStringLiteral("Data Source")})), sql);
}

QString Jornada::ficheiroDono()
{
    const QString dono = raiz_ + QStringLiteral("/dono-comando.txt");
    QFile f(dono);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(QStringLiteral("UID=%1;PWD=%2\r\n").arg(valorLigacao(pgDono(), {QStringLiteral("UID")}), valorLigacao(pgDono(), {QStringLiteral("PWD")})).toUtf8()) < 0)
        return {};
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return dono;
}

int Jornada::comandoDono(const QStringList& switches, QString* registo, const QByteArray& entrada)
{
    QStringList argumentos = switches;
    argumentos << QStringLiteral("--posto") << pasta_;
    if (motor_ == Motor::PostgreSQL) {
        const QString dono = ficheiroDono();
        if (dono.isEmpty()) throw Falha("cannot write the owner's file");
        argumentos << QStringLiteral("--dono") << dono;
    }
    const QString log = raiz_ + QStringLiteral("/comando-dono.log");
    QFile::remove(log);
    const pid_t p =
        arranca({.argumentos = argumentos, .registo = log, .casa = e_->casa, .definicoes = definicoes_, .entrada = entrada, .saidaNoRegisto = true});
    if (p < 0) throw Falha("the program's process does not start");
    int st = 0;
    while (::waitpid(p, &st, 0) < 0 && errno == EINTR) {}
    if (registo) *registo = QString::fromLocal8Bit(leRegisto(log));
    return codigoSaida(st);
}

QVariant Jornada::valor(const QString& sql)
{
    const QList<Linha> l = linhas(sql);
    return l.isEmpty() || l.front().valores.isEmpty() ? QVariant() : l.front().valores.front();
}

QByteArray Jornada::ficheiro(const QString& c) const
{
    QFile f(caminho(c));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Jornada::trabalhos(const QString& pasta, const QString& filtro) const
{
    QByteArray b;
    for (const QString& n : ficheiros(pasta, filtro)) b += ficheiro(pasta + u'/' + n);
    return b;
}

QStringList Jornada::ficheiros(const QString& p, const QString& filtro) const
{
    return QDir(caminho(p)).entryList({filtro}, QDir::Files, QDir::Name);
}

QString Jornada::registo() const { return e_->registo; }

QString Jornada::verificaAssinatura(const QString& texto, const QString& assinaturaBase64) const
{
    QTemporaryFile t, s;
    if (!t.open() || !s.open()) return QStringLiteral("no temporary file");
    t.write(texto.toUtf8());
    t.flush();
    s.write(QByteArray::fromBase64(assinaturaBase64.toLatin1()));
    s.flush();
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"), caminho(QStringLiteral("mykeyPU.pem")),
                                         QStringLiteral("-signature"), s.fileName(), t.fileName()});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return QStringLiteral("openssl did not finish");
    }
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace jornada
