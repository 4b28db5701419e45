#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/HotButton2a.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kvtest {

// Saves a picture of a screen for a person to look at: $KRAVELO_TEST_OUTPUT/app/<name>.png.
inline QString gravaEcra(QWidget* w, const QString& name)
{
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/kravelo-ecras");
    QDir d(base);
    d.mkpath(QStringLiteral("app"));
    const QString path = d.filePath(QStringLiteral("app/%1.png").arg(name));
    w->grab().save(path);
    return path;
}

// Runs `what` on the next modal window that opens (polled from the event loop), so a test
// can answer a dialog shown by exec().
inline void quandoModal(std::function<void(QWidget*)> what, int tries = 200)
{
    QTimer::singleShot(10, [what, tries] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) what(w);
        else if (tries > 0) quandoModal(what, tries - 1);
    });
}

// Shows w (at tamanho, when given) and waits until its window is on screen at that size and
// its pending layouts have run, what a check of where its keys lie needs: 30 s at most, for a
// loaded machine. False when the window never got there.
inline bool mostraPronto(QWidget* w, QSize tamanho = {})
{
    if (tamanho.isValid()) w->resize(tamanho);
    w->show();
    const bool pronto = QTest::qWaitForWindowExposed(w, 30000) &&
                        QTest::qWaitFor([&] { return !tamanho.isValid() || w->size() == tamanho; }, 30000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return pronto;
}

// The modal window open now once it is on screen and active, the moment a person could first
// press its keys (30 s at most); null when none came.
inline QWidget* modalPronto()
{
    QWidget* w = nullptr;
    const bool aberto = QTest::qWaitFor([&] { return (w = QApplication::activeModalWidget()) && w->isVisible(); }, 30000);
    if (!aberto || !QTest::qWaitForWindowExposed(w, 30000) || !QTest::qWaitForWindowActive(w, 30000)) return nullptr;
    return w;
}

// A widget's name in a failure message: its class, its object name and its text.
inline QString nomeEcra(const QWidget* w, const QString& texto = {})
{
    return QStringLiteral("%1 %2 '%3'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), texto);
}

// The keys shown in janela that a finger cannot reach whole: each key must lie inside every
// panel around it up to janela, and janela inside area (global coordinates; none: no check).
inline QStringList teclasFora(QWidget* janela, const QRect& area = {})
{
    QStringList r;
    if (area.isValid() && !area.contains(QRect(janela->mapToGlobal(QPoint(0, 0)), janela->size())))
        r << QStringLiteral("the window %1 at %2,%3 %4x%5 leaves %6x%7")
                 .arg(nomeEcra(janela, janela->windowTitle()))
                 .arg(janela->mapToGlobal(QPoint(0, 0)).x())
                 .arg(janela->mapToGlobal(QPoint(0, 0)).y())
                 .arg(janela->width())
                 .arg(janela->height())
                 .arg(area.width())
                 .arg(area.height());
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(janela) || b->width() <= 0 || b->height() <= 0) continue;
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
            const QRect g(b->mapTo(p, QPoint(0, 0)), b->size());
            if (!p->rect().contains(g)) {
                r << QStringLiteral("%1 at %2,%3 %4x%5 outside %6").arg(nomeEcra(b, b->text())).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(nomeEcra(p));
                break;
            }
            if (p == janela) break;
        }
    }
    return r;
}

// Whether text laid out with flags in font f fits the room r.
inline bool cabe(const QFont& f, const QRectF& r, const QString& text, int flags)
{
    const QRectF b = QFontMetricsF(f).boundingRect(r, flags, text);
    return b.width() <= r.width() + 0.5 && b.height() <= r.height() + 0.5;
}

// The captions shown in janela that are drawn cut: key captions in the font and room the key
// draws them with, plain labels, and the headings and cells of grids (stretched columns left
// out: they show what the panel leaves).
inline QStringList legendasCortadas(QWidget* janela)
{
    QStringList r;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(janela) || w->width() <= 1 || w->height() <= 1) continue;
        if (auto* b = qobject_cast<widgets::BtnEnh*>(w)) {
            if (b->textVisible(widgets::BtnEnh::Principal) && !b->legenda().trimmed().isEmpty()
                && !cabe(b->fonteLegenda(), b->areaLegenda(), b->legenda(), Qt::AlignCenter | Qt::TextWordWrap))
                r << nomeEcra(b, b->legenda());
        } else if (auto* h = qobject_cast<widgets::HotButton2a*>(w)) {
            if (!h->text().trimmed().isEmpty() && !cabe(h->fonteLegenda(), h->areaLegenda(), h->text(), h->alinhamentoLegenda()))
                r << nomeEcra(h, h->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = l->text();
            if (t.trimmed().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(t)) continue;
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            if (!cabe(l->font(), l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin()), t, flags))
                r << nomeEcra(l, t);
        } else if (auto* g = qobject_cast<QTableView*>(w)) {
            if (!g->model()) continue;
            QHeaderView* hh = g->horizontalHeader();
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                if (g->isColumnHidden(c) || hh->sectionResizeMode(c) == QHeaderView::Stretch) continue;
                const int largura = g->columnWidth(c);
                const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
                if (!hh->isHidden() && QFontMetricsF(hh->font()).horizontalAdvance(titulo) + 8 > largura)
                    r << nomeEcra(g, titulo) + QStringLiteral(" heading in %1 px").arg(largura);
                for (int i = 0; i < g->model()->rowCount(); ++i) {
                    const QString t = g->model()->index(i, c).data().toString();
                    const QFont f = g->model()->index(i, c).data(Qt::FontRole).isValid()
                                        ? g->model()->index(i, c).data(Qt::FontRole).value<QFont>()
                                        : g->font();
                    if (QFontMetricsF(f).horizontalAdvance(t) + 6 > largura)
                        r << nomeEcra(g, t) + QStringLiteral(" in column '%1' of %2 px (%3 %4 px: %5)").arg(titulo).arg(largura).arg(QFontInfo(f).family()).arg(QFontInfo(f).pixelSize()).arg(QFontMetricsF(f).horizontalAdvance(t));
                }
            }
        }
    }
    return r;
}

} // namespace kvtest
