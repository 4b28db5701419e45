/*
 * Shows a modal month calendar with touch buttons and hands the chosen day back through
 * CurrentDate and bOk. OpenForm loads CurrentDate into the calendar through Preparar, centres the
 * dialog on its owner and blocks in exec(). The month buttons move only the calendar's selection,
 * so CurrentDate keeps the caller's value until the OK handler copies the selection into it and
 * closes.
 */
#include "widgets/frmVerMes.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QPainter>
#include <QToolButton>

namespace widgets {

frmVerMes::frmVerMes(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    resize(twipsParaPx(6060), twipsParaPx(5895));
    mes_ = new QCalendarWidget(this);
    mes_->setGeometry(twipsParaPx(120), twipsParaPx(150), twipsParaPx(5775), twipsParaPx(4770));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(18);
    f.setBold(true);
    mes_->setFont(f);
    mes_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mes_->setGridVisible(true);
    mes_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    auto botao = [this](const char* simbolo, int l, int t, int w, int h) {
        auto* b = new HotButton2a(this);
        b->setGeometry(twipsParaPx(l), twipsParaPx(t), twipsParaPx(w), twipsParaPx(h));
        b->setImage(simboloTeclado(QString::fromLatin1(simbolo), true));
        b->setBackColor(0x00F4EEE8u);
        b->setDepth(3);
        b->copyNormalToStates();
        return b;
    };
    // Both month buttons lie inside the calendar's rectangle, over its top corners. They show
    // because they are created after the calendar, and Qt stacks later siblings on top.
    ant_ = botao("LEFT", 180, 210, 975, 885);
    seg_ = botao("RIGHT", 4890, 210, 975, 885);
    ok_ = botao("ENTER", 120, 4950, 3105, 825);
    cancel_ = botao("DEL", 3240, 4950, 2655, 825);
    ok_->setText(QStringLiteral("OK"));
    ok_->setOrientacao(1);
    cancel_->setText(QStringLiteral("Cancelar"));
    cancel_->setOrientacao(1);
    QFont bf = font();
    bf.setPointSize(14);
    bf.setBold(true);
    ok_->setFont(bf);
    cancel_->setFont(bf);
    connect(seg_, &QAbstractButton::clicked, this, &frmVerMes::MesSeguinte);
    connect(ant_, &QAbstractButton::clicked, this, &frmVerMes::MesAnterior);
    connect(mes_, &QCalendarWidget::clicked, ok_, [this] { ok_->setFocus(); });
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        CurrentDate = mes_->selectedDate();
        bOk = true;
        done(QDialog::Accepted);
    });
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        bOk = false;
        done(QDialog::Rejected);
    });
    CurrentDate = QDate::currentDate();
    Preparar();
}

// One parentless instance, made at first use and kept; its CurrentDate carries over from one use
// to the next.
frmVerMes& frmVerMes::instancia()
{
    static frmVerMes* f = new frmVerMes;
    return *f;
}

void frmVerMes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(0x80000002u));
    p.setPen(QColor(40, 40, 40));
    // A one-pixel pen paints one pixel past the rectangle's width and height; the extra -1 keeps
    // the margin equal on all four sides.
    p.drawRect(rect().adjusted(twipsParaPx(60), twipsParaPx(60), -twipsParaPx(60) - 1, -twipsParaPx(60) - 1));
}

void frmVerMes::Preparar()
{
    // An invalid CurrentDate leaves the calendar's selection and page as they were.
    if (CurrentDate.isValid()) {
        mes_->setSelectedDate(CurrentDate);
        mes_->setCurrentPage(CurrentDate.year(), CurrentDate.month());
    }
}

void frmVerMes::OpenForm(QWidget* Dono)
{
    Preparar();
    if (Dono) move(Dono->mapToGlobal(Dono->rect().center()) - QPoint(width() / 2, height() / 2));
    exec();
}

// The same day in the next or previous month, lowered to the month's last day when it does
// not exist there (31 January -> 28 or 29 February).
void frmVerMes::MesSeguinte()
{
    const QDate d = mes_->selectedDate().addMonths(1);
    mes_->setSelectedDate(d);
    mes_->setCurrentPage(d.year(), d.month());
}

// Steps from the selected day, not from the page on view, so a lowered day stays lowered: 31 March
// goes back to 28 February, and MesSeguinte then gives 28 March.
void frmVerMes::MesAnterior()
{
    const QDate d = mes_->selectedDate().addMonths(-1);
    mes_->setSelectedDate(d);
    mes_->setCurrentPage(d.year(), d.month());
}

} // namespace widgets
