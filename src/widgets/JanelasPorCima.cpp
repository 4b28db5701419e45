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

// A window that had the keyboard goes: the keyboard back to the modal window still open, else
// to the window it was opened over (no window manager hands it on).
void devolveTeclado(QWidget* w, QWindow* janela)
{
    if (QApplication::activeWindow() && QApplication::activeWindow() != w) return;
    QWidget* destino = QApplication::activeModalWidget();
    if (!destino || destino == w) destino = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (!destino && janela->transientParent())
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == janela->transientParent()) destino = t;
    if (destino && destino != w && destino->isVisible() && !destino->testAttribute(Qt::WA_DontShowOnScreen)) destino->activateWindow();
}

class JanelasPorCima : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
        const Qt::WindowType tipo = w->windowType();
        if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::Desktop || (w->windowFlags() & Qt::WindowStaysOnBottomHint)) return false;
        QWindow* janela = w->windowHandle();
        if (!janela) return false;
        if (e->type() == QEvent::Hide) {
            devolveTeclado(w, janela);
            return false;
        }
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
