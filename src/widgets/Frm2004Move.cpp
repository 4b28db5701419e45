/*
 * Builds a small modal pad whose buttons nudge, resize, maximise or restore another window. The
 * constructor lays out the buttons and ends in Carregar, which picks the pictures from the state
 * of Obj. Obj is still null at that point, so Carregar has to run again once Obj is set for the
 * maximise picture to show. A click goes to Premir with the button's index; it reads the step
 * through Passo and the mode from the toggle button, then acts on Obj at once.
 */
#include "widgets/Frm2004Move.h"

#include "platform/Val.h"
#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QPainter>
#include <cmath>

namespace widgets {

namespace {

// Pictures of the two image lists: move (arrows) and size (arrows between bars).
QPixmap figura(const QString& chave, bool tamanho)
{
    // These two keys are drawn here as a window with a thick title bar; other keys go to
    // simboloTeclado.
    if (chave == "MIN" || chave == "MAX") {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 2));
        if (chave == "MAX") p.drawRect(5, 5, 22, 22);
        else p.drawRect(9, 12, 14, 12);
        p.fillRect(chave == "MAX" ? QRect(5, 5, 22, 5) : QRect(9, 12, 14, 4), Qt::black);
        return pm;
    }
    QPixmap pm = simboloTeclado(chave, true);
    if (tamanho) {
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 2));
        // The bar lies on the side opposite the arrow: UP puts it at y 30, below, and LEFT at x
        // 30, to the right.
        if (chave == "UP" || chave == "DOWN") p.drawLine(6, chave == "UP" ? 30 : 2, 26, chave == "UP" ? 30 : 2);
        else p.drawLine(chave == "LEFT" ? 30 : 2, 6, chave == "LEFT" ? 30 : 2, 26);
    }
    return pm;
}

} // namespace

Frm2004Move::Frm2004Move(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral(" Mover Ecrã"));
    setModal(true);
    resize(twipsParaPx(2760), twipsParaPx(3060));
    struct B {
        const char* tag;
        int l, t;
    };
    // Places are in twips. The order matters: imagens redraws 1 to 4 as arrows, and Carregar and
    // Premir set the picture of 5.
    static const B kB[6] = {{"VERT", 90, 90}, {"UP", 1035, 270}, {"RIGHT", 1740, 975},
                            {"LEFT", 330, 975}, {"DOWN", 1035, 1680}, {"WIN", 1980, 90}};
    for (int i = 0; i < 6; ++i) {
        auto* b = new HotButton2a(this);
        b->setGeometry(twipsParaPx(kB[i].l), twipsParaPx(kB[i].t), twipsParaPx(705), twipsParaPx(705));
        b->setTag(QString::fromLatin1(kB[i].tag));
        b->setBackColor(0x00F4EEE8u);
        b->copyNormalToStates();
        connect(b, &QAbstractButton::clicked, this, [this, i] { Premir(i); });
        bt_[i] = b;
    }
    bt_[0]->setImage(simboloTeclado(QStringLiteral("STAB"), true));
    check_ = new HotButton2a(this);
    check_->setGeometry(twipsParaPx(1035), twipsParaPx(975), twipsParaPx(705), twipsParaPx(705));
    check_->setCheckable(true);
    check_->setText(QStringLiteral("±"));
    QFont cf = check_->font();
    cf.setPointSize(18);
    cf.setBold(true);
    check_->setFont(cf);
    connect(check_, &QAbstractButton::toggled, this, &Frm2004Move::imagens);
    texto_ = new QLineEdit(QStringLiteral("50"), this);
    texto_->setGeometry(twipsParaPx(1800), twipsParaPx(2520), twipsParaPx(570), twipsParaPx(405));
    mais_ = new HotButton2a(this);
    mais_->setGeometry(twipsParaPx(2370), twipsParaPx(2520), twipsParaPx(300), twipsParaPx(200));
    mais_->setText(QStringLiteral("+"));
    menos_ = new HotButton2a(this);
    menos_->setGeometry(twipsParaPx(2370), twipsParaPx(2730), twipsParaPx(300), twipsParaPx(200));
    menos_->setText(QStringLiteral("−"));
    auto passo = [this](int d) {
        // The result stays within 0 to 500: 495 plus 10 gives 500, 5 minus 10 gives 0. A typed
        // number is not limited until a step button is pressed.
        const int v = std::clamp(int(platform::Val(texto_->text())) + d, 0, 500);
        texto_->setText(QString::number(v));
    };
    connect(mais_, &QAbstractButton::clicked, this, [passo] { passo(10); });
    connect(menos_, &QAbstractButton::clicked, this, [passo] { passo(-10); });
    fechar_ = new HotButton2a(this);
    fechar_->setGeometry(twipsParaPx(90), twipsParaPx(2460), twipsParaPx(1635), twipsParaPx(555));
    fechar_->setText(QStringLiteral("Fechar"));
    connect(fechar_, &QAbstractButton::clicked, this, &QDialog::accept);
    Carregar();
}

void Frm2004Move::Carregar()
{
    if (Obj) bt_[5]->setImage(figura(Obj->isMaximized() ? "MIN" : "MAX", false));
    check_->setChecked(false);
    // setChecked emits nothing when the button was already off, so the arrows are drawn here
    // explicitly.
    imagens();
}

void Frm2004Move::imagens()
{
    const bool t = check_->isChecked();
    for (int i = 1; i <= 4; ++i) bt_[i]->setImage(figura(bt_[i]->Tag(), t));
}

int Frm2004Move::Passo() const
{
    const double v = platform::Val(texto_->text());
    // The fraction is cut, so 0.5 gives 0 here; Premir then raises the distance to one pixel.
    return v > 0 ? int(v) : 1;
}

void Frm2004Move::Premir(int i)
{
    if (!Obj) return;
    const int d = std::max(1, twipsParaPx(Passo())); // at least one pixel
    const QString tag = bt_[i]->Tag().toUpper();
    const bool tam = check_->isChecked();
    QWidget* w = Obj;
    QRect g = w->geometry();
    // A resize keeps the top-left corner: with d 10, UP makes a 400 by 300 window 400 by 290. A
    // move starts from x() and y(), which count the window frame as move() does; geometry() leaves
    // the frame out, and starting from it would make a framed window drift.
    if (tag == "UP") tam ? w->resize(g.width(), g.height() - d) : w->move(w->x(), w->y() - d);
    else if (tag == "DOWN") tam ? w->resize(g.width(), g.height() + d) : w->move(w->x(), w->y() + d);
    else if (tag == "LEFT") tam ? w->resize(g.width() - d, g.height()) : w->move(w->x() - d, w->y());
    else if (tag == "RIGHT") tam ? w->resize(g.width() + d, g.height()) : w->move(w->x() + d, w->y());
    else if (tag == "VERT") {
        if (!w->isMaximized() && !w->isMinimized()) w->move(0, 0);
    } else if (tag == "WIN") {
        if (w->isMaximized()) w->showNormal();
        else w->showMaximized();
        bt_[5]->setImage(figura(w->isMaximized() ? "MIN" : "MAX", false));
    }
}

} // namespace widgets
