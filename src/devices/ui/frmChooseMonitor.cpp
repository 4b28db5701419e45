/*
 * Draws the whole desktop as a small picture with a button per monitor and keeps the number of the
 * one pressed. DesenharMonitores sizes the dialog and makes the buttons, so ShowDialog calls it
 * before the window runs. A click goes through escolhe into escolha_, and OK alone copies that
 * into resultado_, so a marked monitor counts for nothing until it is confirmed.
 */
#include "devices/ui/frmChooseMonitor.h"

#include "base/Servicos.h"
#include "devices/ui/clsMonitors.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

frmChooseMonitor::frmChooseMonitor(clsMonitors* monitores, QWidget* parent) : QDialog(parent), monitores_(monitores)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picDesktop = new QWidget(this);
    picDesktop->setGeometry(8, 8, 447, 267);
    picDesktop->setAutoFillBackground(true);
    QPalette p = picDesktop->palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    picDesktop->setPalette(p);
    cmdAction[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdAction[0]->setEnabled(false);
    cmdAction[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAction[0]->resize(75, 25);
    cmdAction[1]->resize(75, 25);
    lblPrompt = new QLabel(QStringLiteral("Prompt"), this);
    lblPrompt->setWordWrap(true);
    connect(cmdAction[0], &QPushButton::clicked, this, [this] {
        resultado_ = escolha_;
        hide();
        done(QDialog::Accepted);
    });
    // Cancel, Esc and the close box all end in reject, so the handler on rejected covers them and
    // also wipes an earlier answer.
    connect(cmdAction[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { resultado_ = 0; });
}

void frmChooseMonitor::setPrompt(const QString& t) { lblPrompt->setText(t); }

void frmChooseMonitor::DesenharMonitores()
{
    const int W = std::max(1, monitores_ ? monitores_->DesktopWidth() : 1);
    const int H = std::max(1, monitores_ ? monitores_->DesktopHeight() : 1);
    const int L = monitores_ ? monitores_->DesktopLeft() : 0, T = monitores_ ? monitores_->DesktopTop() : 0;
    int largura = W;
    if (monitores_) {
        const qint32 h = monitores_->GetMonitorFromWindow(owner_ ? owner_ : this, clsMonitors::MONITOR_DEFAULTTOPRIMARY);
        for (const clsMonitor& m : monitores_->Monitors())
            if (m.Handle == h && m.Width > 0) largura = m.Width;
    }
    // A quarter of this monitor's width; its height as the classic formula has it.
    const int aw = std::max(1, largura / 4);
    const double factor = W > H ? 0.5 : 0.75;
    // A single 1024 x 768 monitor gives aw 256 and ah 102: 68 / 256 * 768 * 0.5.
    const int ah = std::max(1, int(double(std::lround(double(W) / 15)) / aw * H * factor));
    // Must come before setFixedSize: resizeEvent places the bottom row from this picture's lower
    // edge.
    picDesktop->setGeometry(8, 8, aw, ah);
    const int bh = cmdAction[0]->height();
    setFixedSize(aw + 20 - 4, ah + bh + 24);
    if (monitores_) {
        if (owner_) monitores_->CenterFormOnMonitor(this, owner_);
        else monitores_->CenterFormOnMonitor(this);
    }
    for (QPushButton* b : cmdMonitor) b->deleteLater();
    cmdMonitor.clear();
    if (!monitores_) return;
    int i = 0;
    for (const clsMonitor& m : monitores_->Monitors()) {
        auto* b = new QPushButton(QStringLiteral("Monitor %1").arg(i + 1), picDesktop);
        // Both edges are rounded down before subtracting, so adjoining monitors share an edge
        // without gap or overlap. With two 1920 wide monitors and aw 480, the second runs from 240
        // to 480. Taking off L and T brings monitors with negative coordinates inside the picture.
        const int x0 = int(std::floor(double(m.Left - L) * aw / W)), y0 = int(std::floor(double(m.Top - T) * ah / H));
        const int x1 = int(std::floor(double(m.Left - L + m.Width) * aw / W)), y1 = int(std::floor(double(m.Top - T + m.Height) * ah / H));
        b->setGeometry(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
        b->show();
        connect(b, &QPushButton::clicked, this, [this, i] { escolhe(i); });
        cmdMonitor.push_back(b);
        ++i;
    }
}

void frmChooseMonitor::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    const int y = picDesktop->geometry().bottom() + 1 + 8;
    cmdAction[1]->move(width() - 8 - cmdAction[1]->width(), y);
    cmdAction[0]->move(cmdAction[1]->x() - 8 - cmdAction[0]->width(), y);
    lblPrompt->setGeometry(8, y, std::max(0, cmdAction[0]->x() - 8), cmdAction[0]->height());
}

void frmChooseMonitor::escolhe(int indice)
{
    cmdAction[0]->setEnabled(true);
    for (int i = 0; i < int(cmdMonitor.size()); ++i) {
        QFont f = cmdMonitor[size_t(i)]->font();
        f.setBold(i == indice);
        cmdMonitor[size_t(i)]->setFont(f);
    }
    // Counted from 1, which leaves 0 free to mean no choice.
    escolha_ = indice + 1;
    cmdAction[0]->setFocus();
}

void frmChooseMonitor::ShowDialog()
{
    DesenharMonitores();
    base::servicos().executaJanela(*this);
}
