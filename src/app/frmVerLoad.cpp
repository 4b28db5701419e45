/*
 * Shows a window filled by one button, whose behaviour depends on whether an owner is set. The
 * first show runs carregar, which with an owner starts Timer1; its tick swaps the window for a
 * notification icon, and a click on the icon shows the window and starts the timer again. Pressing
 * the button ends that cycle and shows the owner.
 */
#include "app/frmVerLoad.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace widgets;

// The owner is not passed on as Qt parent, so it does not delete this window; myOwner, a QPointer,
// turns null if the owner is destroyed.
frmVerLoad::frmVerLoad(QWidget* owner) : QDialog(nullptr), myOwner(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::twipsToPixels(4665LL), platform::twipsToPixels(2205LL));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::colorFromWin(0x00C0C0C0));
    setPalette(p);
    setAutoFillBackground(true);
    Botao = new BtnEnh(this);
    Botao->setCaption(QStringLiteral("INICIAR"));
    QFont f = Botao->font();
    f.setPointSize(20);
    f.setBold(true);
    Botao->setTextFont(BtnEnh::Principal, f);
    connect(Botao, &BtnEnh::clicked, this, &frmVerLoad::BotaoClick);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &frmVerLoad::tick);
}

frmVerLoad::~frmVerLoad()
{
    removeIcone();
}

void frmVerLoad::carregar()
{
    // Each show() from the icon comes back through showEvent; the setup is done only the first
    // time.
    if (carregado_) return;
    carregado_ = true;
    if (!myOwner) {
        Botao->setMainColor(0x00C0C000);
        setWindowTitle(QString());
        return;
    }
    setWindowTitle(QStringLiteral(" Processar Mensagens ..."));
    Botao->setMainColor(0x0000FF00);
    Timer1->setInterval(10);
    Timer1->start();
}

void frmVerLoad::showEvent(QShowEvent* e)
{
    carregar();
    QDialog::showEvent(e);
}

void frmVerLoad::tick()
{
    // The timer repeats, so it is stopped here to make each start count for one tick.
    Timer1->stop();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return; // nowhere to retire to: stay shown
    if (!icone_) {
        icone_ = new QSystemTrayIcon(windowIcon(), this);
        icone_->setToolTip(QStringLiteral("Receptor de PDA"));
        connect(icone_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Context)
                IconeClicado();
        });
    }
    icone_->show();
    hide();
}

void frmVerLoad::IconeClicado()
{
    show();
    // Started after show(), so the 15000 ms replace any interval already running.
    Timer1->start(15000);
}

bool frmVerLoad::IconeActivo() const
{
    return icone_ && icone_->isVisible();
}

void frmVerLoad::removeIcone()
{
    if (icone_) {
        icone_->hide();
        // Deletion waits for the event loop, while the cleared pointer lets the next tick make a
        // new icon.
        icone_->deleteLater();
        icone_ = nullptr;
    }
}

void frmVerLoad::BotaoClick()
{
    Timer1->stop();
    removeIcone();
    hide();
    if (myOwner) myOwner->show();
}

void frmVerLoad::closeEvent(QCloseEvent* e)
{
    // Only the button leads on from the start button.
    if (!myOwner) {
        e->ignore();
        return;
    }
    removeIcone();
    QDialog::closeEvent(e);
}

void frmVerLoad::reject()
{
    // QDialog::reject is not called: Escape acts as the button with an owner and does nothing
    // without one.
    if (myOwner) BotaoClick();
}

void frmVerLoad::resizeEvent(QResizeEvent*)
{
    Botao->setGeometry(rect());
}
