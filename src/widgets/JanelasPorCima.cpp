#include "widgets/JanelasPorCima.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace widgets {
namespace {

bool acimaDe(const QWindow* w, const QWindow* outra)
{
    for (const QWindow* x = w; x; x = x->transientParent())
        if (x == outra) return true;
    return false;
}

class JanelasPorCima : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
        const Qt::WindowType tipo = w->windowType();
        if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::Desktop || (w->windowFlags() & Qt::WindowStaysOnBottomHint)) return false;
        QWindow* janela = w->windowHandle();
        if (!janela) return false;
        // A dialog without an owner widget (one kept between uses) belongs to the window it is
        // opened from this time: a window manager keeps it above that one.
        if (!w->parentWidget() && (tipo == Qt::Dialog || w->windowModality() != Qt::NonModal)) {
            QWidget* dono = QApplication::activeModalWidget();
            if (!dono || dono == w) dono = QApplication::activeWindow();
            QWindow* dj = dono && dono != w ? dono->windowHandle() : nullptr;
            if (dj && !acimaDe(dj, janela)) janela->setTransientParent(dj);
        }
        // Raised before it is mapped (the stacking the server keeps for it) and given the
        // keyboard once mapped (Qt defers the request until then).
        w->raise();
        if (!w->testAttribute(Qt::WA_ShowWithoutActivating) && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus)) w->activateWindow();
        return false;
    }
};

QPointer<JanelasPorCima> g_janelasPorCima;

} // namespace

void instalaJanelasPorCima()
{
    if (g_janelasPorCima || !qApp) return;
    g_janelasPorCima = new JanelasPorCima(qApp);
    qApp->installEventFilter(g_janelasPorCima);
}

} // namespace widgets
