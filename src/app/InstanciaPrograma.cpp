#include "app/InstanciaPrograma.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    if (servidor_) return true;
    if (!Bloquear()) return false; // a later instance is not asked
    // This instance holds the lock: any socket under the name was left by one that died.
    QLocalServer::removeServer(NomeServidor());
    servidor_ = new QLocalServer(this);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor_->listen(NomeServidor())) {
        delete servidor_;
        servidor_ = nullptr;
        return false;
    }
    connect(servidor_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = servidor_->nextPendingConnection()) {
            connect(c, &QLocalSocket::readyRead, this, [this, c] {
                if (c->readAll().startsWith("ACTIVAR")) activar();
                c->disconnectFromServer();
            });
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    return true;
}

void InstanciaPrograma::Libertar()
{
    if (servidor_) {
        servidor_->close(); // removes the socket file
        delete servidor_;
        servidor_ = nullptr;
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
    QLocalSocket s;
    s.connectToServer(NomeServidor());
    if (!s.waitForConnected(1000)) return;
    s.write("ACTIVAR\n");
    s.waitForBytesWritten(1000);
    s.waitForDisconnected(1000);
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
