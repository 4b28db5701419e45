#include "app/InstanciaPrograma.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString instanciaCanonica(const QString& pasta)
{
    const QString c = QFileInfo(pasta).canonicalFilePath();
    return c.isEmpty() ? QDir(pasta).absolutePath() : c;
}

QString instanciaResumo(const QString& pasta)
{
    return QString::fromLatin1(QCryptographicHash::hash(pasta.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// The user's private runtime folder (XDG_RUNTIME_DIR, or a private folder Qt makes).
QString instanciaPastaExecucao()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (p.isEmpty()) p = QDir::home().filePath(QStringLiteral(".kravelo-run"));
    QDir().mkpath(p);
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return p;
}

// Opens a lock file that is a regular file (never through a link, never a pipe).
int instanciaAbreBloqueio(const QString& path)
{
    const QByteArray n = QFile::encodeName(path);
    int fd = ::open(n.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) fd = ::open(n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The socket's address; false when the path does not fit in one.
bool instanciaEndereco(const QString& caminho, sockaddr_un& e)
{
    const QByteArray n = QFile::encodeName(caminho);
    if (n.isEmpty() || size_t(n.size()) >= sizeof e.sun_path) return false;
    std::memset(&e, 0, sizeof e);
    e.sun_family = AF_UNIX;
    std::memcpy(e.sun_path, n.constData(), size_t(n.size()));
    return true;
}

// Waits up to ms for fd to be ready for what is asked (or closed); false on time-out or error.
bool instanciaEspera(int fd, short eventos, int ms)
{
    pollfd p{fd, eventos, 0};
    int r;
    while ((r = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {}
    return r > 0;
}

void instanciaLibertarNoFim() { InstanciaPrograma::instancia().Libertar(); }

} // namespace

InstanciaPrograma& InstanciaPrograma::instancia()
{
    static InstanciaPrograma* i = [] {
        auto* n = new InstanciaPrograma; // lives as long as the program
        qAddPostRoutine(instanciaLibertarNoFim);
        return n;
    }();
    return *i;
}

void InstanciaPrograma::setPasta(const QString& pasta)
{
    const QString c = instanciaCanonica(pasta);
    if (c != pasta_) Libertar();
    pasta_ = c;
}

QString InstanciaPrograma::NomeServidor() const
{
    return instanciaPastaExecucao() + QStringLiteral("/kravelo-%1.sock").arg(instanciaResumo(pasta_));
}

QString InstanciaPrograma::FicheiroBloqueio() const { return QDir(pasta_).filePath(QStringLiteral(".kravelo.lock")); }

bool InstanciaPrograma::Bloquear()
{
    if (decidido_) return bloqueio_ >= 0;
    decidido_ = true;
    int fd = instanciaAbreBloqueio(FicheiroBloqueio());
    // A folder where no lock file can be made (read-only): at least this user's instances
    // count, through a lock in the private runtime folder.
    if (fd < 0) fd = instanciaAbreBloqueio(instanciaPastaExecucao() + QStringLiteral("/kravelo-%1.lock").arg(instanciaResumo(pasta_)));
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    bloqueio_ = fd;
    return true;
}

bool InstanciaPrograma::OutraEmExecucao() { return !Bloquear(); }

bool InstanciaPrograma::Registar()
{
    if (servidor_ >= 0) return true;
    if (!Bloquear()) return false; // a later instance is not asked
    sockaddr_un e{};
    const QString nome = NomeServidor();
    if (!instanciaEndereco(nome, e)) return false;
    // This instance holds the lock: any socket under the name was left by one that died.
    const QByteArray n = QFile::encodeName(nome);
    ::unlink(n.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Only this user may ask (the runtime folder is the user's alone as well).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&e), sizeof e) != 0 || ::chmod(n.constData(), S_IRWXU) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(n.constData());
        return false;
    }
    servidor_ = fd;
    aviso_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, &InstanciaPrograma::aceita);
    return true;
}

void InstanciaPrograma::aceita()
{
    int c;
    while (servidor_ >= 0 && (c = ::accept4(servidor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        // What a later start writes is read once it arrives; then it is let go.
        auto* leitura = new QSocketNotifier(c, QSocketNotifier::Read, this);
        connect(leitura, &QSocketNotifier::activated, this, [this, leitura, c] {
            char b[64];
            ssize_t n;
            while ((n = ::recv(c, b, sizeof b, 0)) < 0 && errno == EINTR) {}
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            leitura->setEnabled(false);
            leitura->deleteLater();
            ::close(c);
            if (n >= 7 && std::memcmp(b, "ACTIVAR", 7) == 0) activar();
        });
    }
}

void InstanciaPrograma::Libertar()
{
    if (servidor_ >= 0) {
        delete aviso_;
        aviso_ = nullptr;
        ::close(servidor_);
        servidor_ = -1;
        ::unlink(QFile::encodeName(NomeServidor()).constData());
    }
    if (bloqueio_ >= 0) {
        ::flock(bloqueio_, LOCK_UN);
        ::close(bloqueio_);
        bloqueio_ = -1;
    }
    decidido_ = false;
}

void InstanciaPrograma::ActivaAnterior() const
{
    sockaddr_un e{};
    if (!instanciaEndereco(NomeServidor(), e)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const auto fim = qScopeGuard([fd] { ::close(fd); });
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&e), sizeof e) != 0) {
        if (errno != EAGAIN && errno != EINPROGRESS) return;
        int erro = 0;
        socklen_t t = sizeof erro;
        if (!instanciaEspera(fd, POLLOUT, 1000) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &t) != 0 || erro != 0) return;
    }
    static const char pedido[] = "ACTIVAR\n";
    if (::send(fd, pedido, sizeof pedido - 1, MSG_NOSIGNAL) != ssize_t(sizeof pedido - 1)) return;
    // The running instance closes once it has read the request.
    char b[16];
    while (instanciaEspera(fd, POLLIN, 1000) && ::recv(fd, b, sizeof b, 0) > 0) {}
}

void InstanciaPrograma::activar()
{
    if (AoActivar) {
        AoActivar();
        return;
    }
    QWidget* alvo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("KRAVELO")) alvo = w;
    if (!alvo) alvo = QApplication::activeModalWidget();
    if (!alvo) return;
    if (alvo->isMinimized()) alvo->showNormal();
    alvo->raise();
    alvo->activateWindow();
}

namespace DV2004RotinasBase {

bool PodeAbrirInstancia()
{
    const double activa = platform::Val(LerRegisto(QStringLiteral("Windows"), QStringLiteral("Activa"), QStringLiteral("0")));
    const double maximo = std::nearbyint(platform::Val(LerRegisto(QStringLiteral("Windows"), QStringLiteral("Maximo"), QStringLiteral("1"))));
    if (maximo < -32768 || maximo > 32767 || activa < -2147483648.0 || activa > 2147483647.0) {
        Valores().ErroCorrente = {6, QStringLiteral("Overflow")};
        MostraErro(QStringLiteral("CONTROLO DE JANELAS"));
        return false;
    }
    if (activa == 1 && InstanciaPrograma::instancia().OutraEmExecucao()) return maximo > 1;
    return true;
}

} // namespace DV2004RotinasBase
