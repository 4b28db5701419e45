/*
 * Shows a small modal waiting window, asks a database connection which engine it runs on, and
 * closes itself with the answer. Showing the window starts a one-shot timer, whose handler runs
 * the query, fills Motor and bOk and ends the dialog. AdoCn must therefore be set before the
 * window is shown, and the results are read after it closes.
 */
#include "print/fixed/ui/frm2004MSDE.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The window's own picture: a database drum.
QPixmap imagemMotor(int lado)
{
    QPixmap p(lado, lado);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor azul(0, 0, 64);
    g.setPen(QPen(azul, 2));
    g.setBrush(QColor(200, 210, 235));
    // The ellipses lie on the top, middle and bottom of the body. With lado 52, m is 6, w 40 and e
    // 10: the body runs from y 11 to 41 and the ellipses start at 6, 21 and 36.
    const int m = lado / 8, w = lado - 2 * m, e = lado / 5;
    g.drawRect(m, m + e / 2, w, lado - 2 * m - e);
    for (int i = 0; i < 3; ++i) g.drawEllipse(m, m + i * (lado - 2 * m - e) / 2, w, e);
    return p;
}

QLabel* etiqueta(QWidget* pai, const QString& texto, int pontos)
{
    auto* l = new QLabel(texto, pai);
    QFont f(QStringLiteral("Arial"), pontos, QFont::Bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 64));
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

frm2004MSDE::frm2004MSDE(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm2004MSDE"));
    setWindowTitle(QStringLiteral("PESQUISA DE MOTOR MSDE, espere um momento por favor"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    const QSize tamanho = platform::twipsToPixels(QSize(7095, 1560));
    setFixedSize(tamanho);

    const int lado = platform::twipsToPixels(780);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(imagemMotor(lado));
    Image1->setGeometry(4, 4, lado, lado);

    Label1 = etiqueta(this, QStringLiteral("Dorvamelix"), 36);
    Label1->setObjectName(QStringLiteral("Label1"));
    const int x = lado + 12;
    const int h1 = Label1->sizeHint().height();
    Label1->setGeometry(x, 0, tamanho.width() - x - 4, h1);
    Label2 = etiqueta(this, QStringLiteral("Suporte MSDE/SQL"), 24);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(x, h1 - 6, tamanho.width() - x - 4, Label2->sizeHint().height());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(tamanho.width() - 84, tamanho.height() - 30, 80, 26);
    OKButton->hide();
    connect(OKButton, &QPushButton::clicked, this, [this] {
        bOk = false;
        done(QDialog::Rejected);
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The short delay returns control to the event loop after showEvent, so the window has a
    // chance to be painted before the query blocks this thread.
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frm2004MSDE::Timer1_Timer);
}

void frm2004MSDE::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    Timer1->start();
}

void frm2004MSDE::Timer1_Timer()
{
    Timer1->stop();
    bOk = IdentificarEdicaoSQL();
    // Accepted says that the check has run, even when the engine gave no answer; the answer itself
    // is in bOk.
    done(QDialog::Accepted);
}

bool frm2004MSDE::EdicaoLigeira(const QString& edicao)
{
    // Just the start of the text counts: " Express Edition (x)" matches on its first 15 characters
    // once trimmed and in capitals, while "Enterprise Edition" does not.
    const QString t = edicao.trimmed().toUpper();
    return t.left(14) == u"DESKTOP ENGINE" || t.left(15) == u"EXPRESS EDITION";
}

QString frm2004MSDE::NomeMotor(db::Connection& cn)
{
    if (cn.engine() == db::Engine::SQLite)
        return QStringLiteral("SQLite ") + cn.Query(QStringLiteral("SELECT sqlite_version() AS MOTOR")).Text(QStringLiteral("MOTOR")).trimmed();
    return QStringLiteral("PostgreSQL ")
        + cn.Query(QStringLiteral("SELECT current_setting('server_version') AS MOTOR")).Text(QStringLiteral("MOTOR")).trimmed();
}

bool frm2004MSDE::IdentificarEdicaoSQL()
{
    // Cleared first, so that a null connection or a failed query does not leave an earlier
    // engine's name behind.
    Motor.clear();
    if (!AdoCn) return false;
    try {
        Motor = NomeMotor(*AdoCn);
    } catch (const std::exception&) {
        // In doubt the opener is told it is no desktop engine.
        return false;
    }
    // SQLite is the desktop engine itself; PostgreSQL has no limited edition.
    if (AdoCn->engine() == db::Engine::SQLite) return true;
    // NomeMotor starts this text with "PostgreSQL", which matches neither prefix, so the answer
    // here is false.
    return EdicaoLigeira(Motor);
}
