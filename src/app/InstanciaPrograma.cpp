#include "app/InstanciaPrograma.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <cmath>

InstanciaPrograma& InstanciaPrograma::instancia()
{
    static InstanciaPrograma* i = new InstanciaPrograma; // lives as long as the program
    return *i;
}

void InstanciaPrograma::setPasta(const QString& pasta)
{
    if (QDir(pasta).absolutePath() != pasta_) Libertar();
    pasta_ = QDir(pasta).absolutePath();
}

QString InstanciaPrograma::NomeServidor() const
{
    QString utilizador = qEnvironmentVariable("USER");
    if (utilizador.isEmpty()) utilizador = QDir::home().dirName();
    const QByteArray h = QCryptographicHash::hash(pasta_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("kravelo-%1-%2").arg(utilizador, QString::fromLatin1(h));
}

namespace {
bool responde(const QString& nome)
{
    QLocalSocket s;
    s.connectToServer(nome);
    const bool ligado = s.waitForConnected(500);
    if (ligado) s.disconnectFromServer();
    return ligado;
}
} // namespace

bool InstanciaPrograma::OutraEmExecucao() const
{
    if (servidor_) return false; // this one is the running instance
    return responde(NomeServidor());
}

bool InstanciaPrograma::Registar()
{
    if (servidor_) return true;
    servidor_ = new QLocalServer(this);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    bool ok = servidor_->listen(NomeServidor());
    if (!ok && !responde(NomeServidor())) {
        QLocalServer::removeServer(NomeServidor());
        ok = servidor_->listen(NomeServidor());
    }
    if (!ok) {
        // Another instance holds the name (several may run): this one is simply not asked.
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
        servidor_->close();
        delete servidor_;
        servidor_ = nullptr;
    }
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
