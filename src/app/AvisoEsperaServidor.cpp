#include "app/AvisoEsperaServidor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

AvisoEsperaServidor::~AvisoEsperaServidor() { delete janela_; }

void AvisoEsperaServidor::cria()
{
    janela_ = new QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela_->setWindowTitle(QStringLiteral("Base de dados"));
    // Application-modal: the operator's keys and touches reach nothing else meanwhile.
    janela_->setWindowModality(Qt::ApplicationModal);
    auto* caixa = new QVBoxLayout(janela_);
    texto_ = new QLabel(janela_);
    texto_->setWordWrap(true);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), janela_);
    cancelar_->setMinimumHeight(48);
    caixa->addWidget(texto_);
    caixa->addWidget(cancelar_);
    QObject::connect(cancelar_, &QPushButton::clicked, janela_, [this] { cancelado_ = true; });
}

namespace {
// A wait of a worker thread's connection is not the screen's: it shows nothing.
bool fioDoEcra() { return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(); }
} // namespace

bool AvisoEsperaServidor::aguarda(const QString& servidor, int segundos, int limite)
{
    // A SQLite company file, named by its path: another sale point holds its write lock.
    return mostra(QStringLiteral("A aguardar que outro posto liberte a base de dados %1 (%2 de %3 segundos).")
                      .arg(servidor)
                      .arg(std::min(segundos, limite))
                      .arg(limite));
}

bool AvisoEsperaServidor::aguardaResposta(const QString& servidor, int segundos, int limite)
{
    // Past its limit the call is being given up: the count stops there.
    return mostra(QStringLiteral("A aguardar resposta do servidor de base de dados %1 (%2 de %3 segundos).")
                      .arg(servidor)
                      .arg(std::min(segundos, limite))
                      .arg(limite));
}

bool AvisoEsperaServidor::mostra(const QString& texto)
{
    if (!fioDoEcra()) return true;
    if (!janela_) cria();
    texto_->setText(texto);
    if (!janela_->isVisible()) {
        cancelado_ = false;
        janela_->adjustSize();
        janela_->show();
        janela_->raise();
    }
    // Paint and the operator's input only: no timer or socket of the screens runs in the
    // middle of the call.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    return !cancelado_;
}

void AvisoEsperaServidor::fim()
{
    if (!fioDoEcra()) return;
    if (janela_) janela_->hide();
    cancelado_ = false;
}
