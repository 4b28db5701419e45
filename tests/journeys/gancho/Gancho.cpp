// The hook the journeys' harness has in the program's process: a Qt input-device plugin
// (generic plugins: QT_QPA_GENERIC_PLUGINS=kvsonda:<fd>, found through QT_PLUGIN_PATH), which
// the harness alone builds and names only for the starts it drives. It answers, over the socket
// it is given, what is on screen (the texts of the visible widgets, where they are, which window
// is on top) and delivers touches at screen points and keys as the window system delivers a
// user's. It calls nothing of the program and changes no widget but through that input.
#include "journeys/gancho/Gancho.h"
#include "journeys/gancho/Fio.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleHints>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

// QtCore's table of hooks for tools that follow a program's objects: a callback for each object
// made and each one destroyed (exported by QtCore, its layout fixed since Qt 5.4).
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

using namespace jornada::fio;

QString semAtalho(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t.trimmed();
}

struct Corrida {
    std::mutex m;
    std::condition_variable cv;
    bool viva = false;  // the application object exists: calls may be queued to it
    QStringList vistas; // the class names of the windows shown so far, in order
};
// Never destroyed: the thread that reads the requests may still use it while the process ends.
Corrida& corrida()
{
    static Corrida* c = new Corrida;
    return *c;
}

// The windows in the order a window manager stacks them: each one shown or activated goes on
// top of the others (the offscreen platform keeps no stacking of its own).
QList<QPointer<QWidget>>& pilha()
{
    static QList<QPointer<QWidget>> p;
    return p;
}

class Observador : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::WindowActivate) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || w->windowType() == Qt::ToolTip) return false;
        // A window laid out off the screen (a preload) is nothing the operator sees.
        if (w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
        QList<QPointer<QWidget>>& p = pilha();
        p.removeIf([w](const QPointer<QWidget>& x) { return !x || x == w; });
        p << w;
        const QString n = QString::fromLatin1(w->metaObject()->className());
        Corrida& c = corrida();
        std::lock_guard<std::mutex> g(c.m);
        if (!c.vistas.contains(n)) c.vistas << n;
        return false;
    }
};

void aoAcabarApp()
{
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    c.viva = false;
    c.cv.notify_all();
}


QString textoSimples(const QString& t)
{
    if (!t.contains(u'<')) return t.trimmed();
    QString s = t;
    s.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption), QStringLiteral(" "));
    s.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s.simplified();
}

// What a widget shows or is called: its text (buttons, labels, read-only text boxes), its
// accessible name, a window's title.
QStringList nomes(QWidget* w)
{
    QStringList n;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) n << semAtalho(b->text());
    else if (auto* l = qobject_cast<QLabel*>(w)) n << textoSimples(l->text());
    // A message shown in a read-only text box (the error dialog's).
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && p->isReadOnly()) n << p->toPlainText().trimmed();
    if (!w->accessibleName().isEmpty()) n << w->accessibleName().trimmed();
    if (w->isWindow() && !w->windowTitle().isEmpty()) n << w->windowTitle().trimmed();
    n.removeAll(QString());
    return n;
}

bool visivel(QWidget* w)
{
    return w->isVisible() && !w->window()->testAttribute(Qt::WA_DontShowOnScreen) && w->width() > 0 && w->height() > 0
           && !w->visibleRegion().isEmpty();
}

bool janelaComum(QWidget* w)
{
    return w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen) && w->windowType() != Qt::ToolTip;
}

// On a real X screen the windows' order is the X server's: the children of the root window
// bottom to top, each window of the program under its own child of the root (itself with no
// window manager, the manager's frame with one). Empty on another platform or when the server
// does not answer.
QList<QWidget*> pilhaX(const QList<QWidget*>& janelas)
{
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x ? x->connection() : nullptr;
    if (!c) return {};
    const auto arvore = [c](xcb_window_t w) {
        return std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    };
    QHash<xcb_window_t, QWidget*> deRaiz;
    xcb_window_t raiz = 0;
    for (QWidget* w : janelas) {
        if (!w->testAttribute(Qt::WA_WState_Created)) continue;
        for (xcb_window_t v = xcb_window_t(w->winId());;) {
            const auto r = arvore(v);
            if (!r) break;
            if (r->parent == r->root || r->parent == 0) {
                raiz = r->root;
                if (!deRaiz.contains(v)) deRaiz.insert(v, w);
                break;
            }
            v = r->parent;
        }
    }
    const auto r = raiz ? arvore(raiz) : decltype(arvore(0))(nullptr, &std::free);
    if (!r) return {};
    QList<QWidget*> ordem;
    const xcb_window_t* filhos = xcb_query_tree_children(r.get());
    for (int i = xcb_query_tree_children_length(r.get()) - 1; i >= 0; --i)
        if (QWidget* w = deRaiz.value(filhos[i])) ordem << w;
    for (QWidget* w : janelas)
        if (!ordem.contains(w)) ordem << w;
    return ordem;
}

// The visible windows, the one on top first: on a real X screen as the server stacks them;
// elsewhere the open popup, then modal windows, then those kept on top, then the rest as they
// were shown or activated.
QList<QWidget*> porCima()
{
    QList<QWidget*> r;
    const QList<QPointer<QWidget>>& p = pilha();
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        if (*it && janelaComum(*it) && !r.contains(it->data())) r << it->data();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (janelaComum(w) && !r.contains(w)) r << w;
    if (QGuiApplication::platformName() == u"xcb")
        if (QList<QWidget*> x = pilhaX(r); !x.isEmpty()) return x;
    // Kept on top by their flag; over those, the modal window on top and what was opened over
    // it (a window manager keeps a dialog above the window it belongs to); the open popup over all.
    const auto frente = [&r](auto&& cond) { std::stable_partition(r.begin(), r.end(), cond); };
    frente([](QWidget* w) { return bool(w->windowFlags() & Qt::WindowStaysOnTopHint); });
    if (QWidget* m = QApplication::activeModalWidget())
        frente([m](QWidget* w) {
            for (QWidget* x = w; x; x = x->parentWidget())
                if (x == m) return true;
            return false;
        });
    if (QWidget* popup = QApplication::activePopupWidget()) frente([popup](QWidget* w) { return w == popup; });
    return r;
}

// The window on top at a point of the screen.
QWidget* janelaEm(const QPoint& g)
{
    for (QWidget* w : porCima())
        if (w->geometry().contains(g)) return w;
    return nullptr;
}

// Whether the window takes no input while a modal window is up (it is neither the modal
// window nor one opened over it).
bool bloqueada(QWidget* janela)
{
    QWidget* m = QApplication::activeModalWidget();
    if (!m || janela == QApplication::activePopupWidget()) return false;
    for (QWidget* x = janela; x; x = x->parentWidget())
        if (x == m) return false;
    return true;
}

// The point of the screen where a user sees the widget (the middle of its visible part) and
// whether what is on top there is the widget itself: nothing covers it, it lies within its
// window and the screen.
bool noEcra(QWidget* w, QPoint* onde = nullptr, const QRect& parte = QRect())
{
    if (!visivel(w)) return false;
    QWidget* janela = w->window();
    const QRect r = (parte.isNull() ? w->rect() : parte) & w->visibleRegion().boundingRect();
    if (r.isEmpty()) return false;
    const QPoint g = w->mapToGlobal(r.center());
    if (onde) *onde = g;
    if (w == janela) return true; // a window's title
    const QScreen* ecra = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!ecra || !ecra->geometry().contains(g)) return false;
    if (janelaEm(g) != janela) return false;
    QWidget* acertado = janela->childAt(janela->mapFromGlobal(g));
    if (!acertado) acertado = janela;
    return acertado == w || w->isAncestorOf(acertado) || acertado->isAncestorOf(w);
}

// The windows a user can touch now: the popup open, the modal window on top (and what was
// opened over it) when there is one, else every visible window; the one on top first.
QList<QWidget*> janelasTocaveis()
{
    QList<QWidget*> r;
    for (QWidget* w : porCima())
        if (!bloqueada(w)) r << w;
    return r;
}

QList<QWidget*> mostram(const QString& texto)
{
    QList<QWidget*> r;
    for (QWidget* j : janelasTocaveis()) {
        if (nomes(j).contains(texto)) r << j;
        for (QWidget* w : j->findChildren<QWidget*>())
            if (w->window() == j && nomes(w).contains(texto) && noEcra(w)) r << w;
    }
    return r;
}

// Every object of the program made since the hook came up, kept by QtCore's object hooks: the
// timers among them are what the harness cannot see from outside (a screen that hands the
// keyboard to a field on a timer looks idle until the timer fires).
struct Objectos {
    std::mutex m;
    std::unordered_set<QObject*> vivos;
    void (*antesFeito)(QObject*) = nullptr;
    void (*antesFim)(QObject*) = nullptr;
};
// Never destroyed: objects are still destroyed after the statics are.
Objectos& objectos()
{
    static Objectos* o = new Objectos;
    return *o;
}

enum : int { kHookVersao = 0, kHookTamanho = 1, kHookFeito = 3, kHookFim = 4 };

void objectoFeito(QObject* o)
{
    Objectos& r = objectos();
    {
        std::lock_guard<std::mutex> g(r.m);
        r.vivos.insert(o);
    }
    if (r.antesFeito) r.antesFeito(o);
}

void objectoFim(QObject* o)
{
    Objectos& r = objectos();
    {
        std::lock_guard<std::mutex> g(r.m);
        r.vivos.erase(o);
    }
    if (r.antesFim) r.antesFim(o);
}

// Chained after whatever hooks were there (a tool that follows objects goes on working).
bool seguirObjectos()
{
    if (qtHookData[kHookVersao] < 1 || qtHookData[kHookTamanho] <= quintptr(kHookFim)) return false;
    Objectos& r = objectos();
    r.antesFeito = reinterpret_cast<void (*)(QObject*)>(qtHookData[kHookFeito]);
    r.antesFim = reinterpret_cast<void (*)(QObject*)>(qtHookData[kHookFim]);
    qtHookData[kHookFeito] = reinterpret_cast<quintptr>(&objectoFeito);
    qtHookData[kHookFim] = reinterpret_cast<quintptr>(&objectoFim);
    return true;
}

// The single-shot timers of the program's thread started with an interval of at most `limite`
// ms and still to fire, each "<class> <name> of <owner> (<interval> ms, due in <n> ms)".
// Repeating ones (a clock, a blinking cursor) are the idle program's own and left out.
QStringList relogiosBreves(int limite)
{
    QStringList r;
    QThread* principal = qApp->thread();
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(principal);
    const auto descreve = [](QObject* o, qint64 intervalo, int falta) {
        QObject* dono = o->parent();
        return QStringLiteral("%1 %2 of %3 (%4 ms, due in %5 ms)")
            .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(),
                 dono ? QString::fromLatin1(dono->metaObject()->className()) : QStringLiteral("nothing"))
            .arg(intervalo)
            .arg(falta);
    };
    Objectos& reg = objectos();
    std::lock_guard<std::mutex> g(reg.m);
    for (QObject* o : reg.vivos) {
        // Another thread's objects are not touched: one may be on its way out meanwhile.
        if (o->thread() != principal) continue;
        if (auto* t = qobject_cast<QTimer*>(o)) {
            if (t->isActive() && t->isSingleShot() && t->interval() <= limite) r << descreve(t, t->interval(), t->remainingTime());
        } else if (d && qstrcmp(o->metaObject()->className(), "QSingleShotTimer") == 0) {
            // QTimer::singleShot's own timer.
            for (const QAbstractEventDispatcher::TimerInfo& i : d->registeredTimers(o))
                if (i.interval <= limite) r << descreve(o, i.interval, d->remainingTime(i.timerId));
        }
    }
    r.sort();
    return r;
}

QWidget* topo()
{
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible()) return a;
    const QList<QWidget*> j = porCima();
    return j.isEmpty() ? nullptr : j.front();
}

// The window the keyboard goes to: the one the window system gives the focus, else the one
// on top (made active, as a window manager gives it the focus). On a real X screen only the
// one the server gives it (none there hands it on).
QWidget* janelaTeclas()
{
    if (QGuiApplication::platformName() == u"xcb") {
        if (QWidget* p = QApplication::activePopupWidget()) return p;
        QWidget* a = QApplication::activeWindow();
        return a && a->isVisible() ? a : nullptr;
    }
    QWidget* t = topo();
    if (t && !QApplication::activePopupWidget() && t != QApplication::activeWindow()) {
        t->activateWindow();
        QApplication::setActiveWindow(t);
    }
    return t;
}

QList<QStringList> linhasVista(QAbstractItemView* v)
{
    QList<QStringList> r;
    const QAbstractItemModel* m = v->model();
    if (!m) return r;
    for (int row = 0; row < m->rowCount(v->rootIndex()); ++row) {
        QStringList celulas;
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
            if (auto* t = qobject_cast<QTableView*>(v); t && t->isColumnHidden(c)) continue;
            celulas << m->data(m->index(row, c, v->rootIndex())).toString().trimmed();
        }
        r << celulas;
    }
    return r;
}

QString listagem()
{
    QString s;
    const QList<QWidget*> tocaveis = janelasTocaveis();
    for (QWidget* j : porCima()) {
        s += QStringLiteral("== %1 [%2]%3\n")
                 .arg(j->windowTitle(), QString::fromLatin1(j->metaObject()->className()),
                      tocaveis.contains(j) ? QString() : QStringLiteral(" (por baixo)"));
        for (QWidget* w : j->findChildren<QWidget*>()) {
            if (!visivel(w) || w->window() != j) continue;
            if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
                // A list or table: its rows as a user reads them.
                for (const QStringList& l : linhasVista(v).mid(0, 40)) s += QStringLiteral("   | %1\n").arg(l.join(QStringLiteral(" | ")));
                continue;
            }
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (qobject_cast<QComboBox*>(e->parentWidget())) continue; // shown with its list
                s += QStringLiteral("   [%1]%2\n").arg(e->text(), e->isEnabled() ? QString() : QStringLiteral(" (inactivo)"));
                continue;
            }
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                // A drop-down list: what it shows, then its options.
                QStringList opcoes;
                for (int i = 0; i < c->count() && i < 12; ++i) opcoes << c->itemText(i);
                s += QStringLiteral("   [%1 v] {%2}%3\n").arg(c->currentText(), opcoes.join(QStringLiteral(" ; ")),
                                                            c->isEnabled() ? QString() : QStringLiteral(" (inactivo)"));
                continue;
            }
            if (auto* b = qobject_cast<QTabBar*>(w)) {
                QStringList abas;
                for (int i = 0; i < b->count(); ++i) abas << (i == b->currentIndex() ? QStringLiteral("*") : QString()) + semAtalho(b->tabText(i));
                s += QStringLiteral("   <%1>\n").arg(abas.join(QStringLiteral(" | ")));
                continue;
            }
            const QStringList n = nomes(w);
            if (n.isEmpty()) continue;
            s += QStringLiteral("   %1%2%3 [%4]\n").arg(n.join(QStringLiteral(" / ")), w->isEnabled() ? QString() : QStringLiteral(" (inactivo)"),
                                                     noEcra(w) ? QString() : QStringLiteral(" (tapado)"), QString::fromLatin1(w->metaObject()->className()));
        }
    }
    return s.isEmpty() ? QStringLiteral("(nenhuma janela visível)\n") : s;
}

// Input as the window system hands it over, delivered at once: QTest's own calls run the event
// loop after each event, which would run the journey's next requests, queued behind this
// one, in the middle of it (an Enter before the text typed ahead of it).
int g_tempo = 0;

void clique(QWindow* w, const QPoint& g, Qt::MouseButton botao = Qt::LeftButton)
{
    QPointer<QWindow> janela(w);
    const QPointF local = w->mapFromGlobal(g);
    qt_handleMouseEvent(w, local, g, botao, botao, QEvent::MouseButtonPress, Qt::NoModifier, ++g_tempo);
    // A press that closed its window: the finger is lifted over nothing.
    if (janela) qt_handleMouseEvent(w, local, g, Qt::NoButton, botao, QEvent::MouseButtonRelease, Qt::NoModifier, ++g_tempo);
    // The next touch is no double click.
    g_tempo += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

void teclaEm(QWidget* janela, int key, Qt::KeyboardModifiers mods, const QString& texto)
{
    if (!janela || !janela->windowHandle()) return;
    QPointer<QWindow> w(janela->windowHandle());
    qt_handleKeyEvent(w, QEvent::KeyPress, key, mods, texto);
    if (w) qt_handleKeyEvent(w, QEvent::KeyRelease, key, mods, texto);
}

void teclaEm(QWidget* janela, int key, Qt::KeyboardModifiers mods)
{
    const char a = QTest::keyToAscii(Qt::Key(key));
    teclaEm(janela, key, mods, a ? QString(QChar::fromLatin1(a)) : QString());
}

// Why a touch at the widget's place would not reach it (empty when it would): what a user's
// finger meets there instead.
QString impedeToque(QWidget* w, QPoint* onde, const QRect& parte = QRect())
{
    if (!visivel(w)) return QStringLiteral("not shown");
    if (!noEcra(w, onde, parte)) {
        QWidget* j = janelaEm(*onde);
        QWidget* a = j ? j->childAt(j->mapFromGlobal(*onde)) : nullptr;
        return QStringLiteral("covered or off the screen at (%1,%2): %3 %4 is there")
            .arg(onde->x()).arg(onde->y())
            .arg(j ? QString::fromLatin1(j->metaObject()->className()) : QStringLiteral("nothing"),
                 a ? QString::fromLatin1(a->metaObject()->className()) + u' ' + nomes(a).join(u'/') : QString());
    }
    if (!w->isEnabled()) return QStringLiteral("disabled");
    if (bloqueada(w->window())) return QStringLiteral("behind a modal window");
    return {};
}

// A finger on the screen at a point: the window on top there takes the press and the release
// through the window system, which gives them to whatever widget is there. The window touched
// takes the keyboard, as a window manager gives it; made active at once, not by running the
// event loop, which would run the journey's next calls before the touch.
QWidget* janelaTocada(const QPoint& g)
{
    QWidget* janela = janelaEm(g);
    if (!janela || !janela->windowHandle()) return nullptr;
    if (!QApplication::activePopupWidget() && !bloqueada(janela) && janela != QApplication::activeWindow()) {
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
    }
    return janela;
}

void tocaEm(const QPoint& g, Qt::MouseButton botao = Qt::LeftButton)
{
    if (QWidget* janela = janelaTocada(g)) clique(janela->windowHandle(), g, botao);
}

// Requests taken and answers sent by the journey's thread of the program: a touch or key
// is delivered only once its request has been answered, so one that ends the program (an
// exit key) cannot take the answer with it.
std::atomic<quint64> g_pedidos{0}, g_respondidos{0};
// Whether QtCore tells the hook of each object made (its timers can be read).
bool g_seguidos = false;

// Queued on the program's thread after the present request's answer: a window it opens
// modally runs its own loop, which goes on answering.
void depois(std::function<void()> f)
{
    const quint64 pedido = g_pedidos.load();
    QMetaObject::invokeMethod(
        qApp,
        [pedido, f = std::move(f)] {
            QElapsedTimer t;
            t.start();
            while (g_respondidos.load() < pedido && t.elapsed() < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            f();
        },
        Qt::QueuedConnection);
}

void tocaDepois(const QPoint& g, Qt::MouseButton botao = Qt::LeftButton)
{
    depois([g, botao] { tocaEm(g, botao); });
}

// A touch on a widget where it is when the touch lands: a page whose texts are filled in after it
// shows moves its fields, and a point taken before that lands on what moved there (on a loaded
// machine, a list above the field, opened). Where it can no longer be touched, the point taken.
void tocaWidgetDepois(QWidget* w, const QPoint& g)
{
    depois([alvo = QPointer<QWidget>(w), g] {
        QPoint agora = g;
        if (!alvo || !impedeToque(alvo, &agora).isEmpty()) agora = g;
        tocaEm(agora);
    });
}

// A finger put down at a point, slid by `d` in steps and lifted: the window under the first
// point takes the whole gesture, as the window system gives it the grab.
void arrastaEm(const QPoint& g, const QPoint& d)
{
    QWidget* janela = janelaTocada(g);
    if (!janela) return;
    QPointer<QWindow> w(janela->windowHandle());
    qt_handleMouseEvent(w, w->mapFromGlobal(g), g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, ++g_tempo);
    constexpr int passos = 6;
    QPoint p = g;
    for (int i = 1; i <= passos && w; ++i) {
        p = g + d * i / passos;
        qt_handleMouseEvent(w, w->mapFromGlobal(p), p, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, ++g_tempo);
    }
    if (w) qt_handleMouseEvent(w, w->mapFromGlobal(p), p, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, ++g_tempo);
    g_tempo += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

// A list scrolled as a user scrolls it, by turns of the wheel over it, until the cell's middle
// shows within its viewport (or the list scrolls no further).
void rolaAte(QAbstractItemView* v, const QModelIndex& i)
{
    QWidget* vp = v->viewport();
    for (int passo = 0; passo < 400; ++passo) {
        const QRect r = v->visualRect(i);
        if (r.isEmpty() || vp->rect().contains(r.center())) return;
        const QPoint c = r.center();
        const QPoint d(c.x() < 0 ? 120 : c.x() > vp->width() ? -120 : 0, c.y() < 0 ? 120 : c.y() > vp->height() ? -120 : 0);
        QWidget* janela = v->window();
        QWindow* w = janela->windowHandle();
        if (!w) return;
        const QPoint g = vp->mapToGlobal(vp->rect().center());
        // One axis a turn: the wheel's, or sideways.
        const QPoint volta = d.y() != 0 ? QPoint(0, d.y()) : d;
        QWheelEvent e(w->mapFromGlobal(QPointF(g)), QPointF(g), QPoint(), volta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
        if (v->visualRect(i) == r) return; // it scrolls no further
    }
}

// The viewport and cell rectangle of a visible cell showing `texto`, in a window a user can touch.
bool celula(const QString& texto, QPointer<QWidget>* vista, QRect* onde)
{
    for (QWidget* j : janelasTocaveis())
        for (QAbstractItemView* v : j->findChildren<QAbstractItemView*>()) {
            if (!visivel(v) || !v->model() || v->window() != j) continue;
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
                for (int col = 0; col < m->columnCount(v->rootIndex()); ++col) {
                    if (auto* t = qobject_cast<QTableView*>(v); t && t->isColumnHidden(col)) continue;
                    const QModelIndex i = m->index(r, col, v->rootIndex());
                    if (m->data(i).toString().trimmed() != texto) continue;
                    if (!vista) return true;
                    // Scrolled into view as a user scrolls a list to its row.
                    rolaAte(v, i);
                    const QRect rect = v->visualRect(i);
                    if (rect.isEmpty()) continue;
                    *vista = v->viewport();
                    *onde = rect;
                    return true;
                }
        }
    return false;
}

// The drop-down list being opened by escolheOpcao, and its option's row.
QPointer<QComboBox> g_lista;
int g_linha = -1;

QWidget* campoN(int n)
{
    QWidget* t = topo();
    if (!t) return nullptr;
    int k = 0;
    for (QWidget* w : t->findChildren<QWidget*>()) {
        if (w->window() != t || !noEcra(w)) continue;
        QWidget* campo = qobject_cast<QLineEdit*>(w);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) campo = e->viewport();
        if (!campo || k++ != n) continue;
        return campo;
    }
    return nullptr;
}

QString nomeJanela(QWidget* w)
{
    if (!w) return {};
    return w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle();
}
bool chamada(QWidget* w, const QString& nome)
{
    return w && (w->windowTitle().trimmed() == nome || QLatin1String(w->metaObject()->className()) == nome);
}

int contrasteDe(QWidget* w)
{
    const QImage img = w->grab().toImage();
    const QRect meio(img.width() / 5, img.height() / 5, img.width() * 3 / 5, img.height() * 3 / 5);
    QHash<QRgb, int> conta;
    for (int y = meio.top(); y <= meio.bottom(); ++y)
        for (int x = meio.left(); x <= meio.right(); ++x) ++conta[img.pixel(x, y)];
    QRgb face = 0;
    int n = -1;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it)
        if (it.value() > n) n = it.value(), face = it.key();
    const int lf = QColor(face).lightness();
    int r = 0;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it) r = std::max(r, std::abs(QColor(it.key()).lightness() - lf));
    return r;
}

// One request of the journey, on the program's thread. A touch answers with why it cannot
// land (empty when it was queued).
QVariant opera(const QString& op, const QVariantList& a)
{
    const auto texto = [&](int i) { return a.value(i).toString(); };
    if (op == u"nada") return {};
    if (op == u"ve") return !mostram(texto(0)).isEmpty();
    if (op == u"ecra") return listagem();
    if (op == u"toca") {
        const QList<QWidget*> l = mostram(texto(0));
        const int n = a.value(1).toInt();
        if (l.size() <= n) {
            // Where a user would look for it: the first one shown, and what keeps it from him.
            for (QWidget* j : porCima())
                for (QWidget* w : j->findChildren<QWidget*>())
                    if (w->window() == j && visivel(w) && nomes(w).contains(texto(0))) {
                        QPoint g;
                        return QStringLiteral("not on screen: ") + impedeToque(w, &g);
                    }
            return QStringLiteral("not on screen");
        }
        QPoint g;
        const QString porque = impedeToque(l[n], &g);
        // A mouse's right button where the journey asks it (a till with a mouse beside its screen).
        if (porque.isEmpty()) tocaDepois(g, a.value(2).toBool() ? Qt::RightButton : Qt::LeftButton);
        return porque;
    }
    if (op == u"arrasta") {
        const QList<QWidget*> l = mostram(texto(0));
        if (l.isEmpty()) return QStringLiteral("not on screen");
        QPoint g;
        const QString porque = impedeToque(l.front(), &g);
        const QPoint d(a.value(1).toInt(), a.value(2).toInt());
        if (porque.isEmpty()) depois([g, d] { arrastaEm(g, d); });
        return porque;
    }
    if (op == u"haCelula") return celula(texto(0), nullptr, nullptr);
    if (op == u"celula") {
        QPointer<QWidget> vista;
        QRect r;
        if (!celula(texto(0), &vista, &r)) return QStringLiteral("no such cell");
        QPoint g;
        const QString porque = impedeToque(vista, &g, r);
        if (porque.isEmpty()) tocaDepois(g);
        return porque;
    }
    if (op == u"abreLista") {
        for (QWidget* j : janelasTocaveis())
            for (QComboBox* c : j->findChildren<QComboBox*>()) {
                if (c->window() != j || !noEcra(c) || !c->isEnabled()) continue;
                for (int i = 0; i < c->count(); ++i)
                    if (semAtalho(c->itemText(i)).trimmed() == texto(0)) {
                        // An editable list opens on its arrow (its face is a text field).
                        const QRect seta = c->isEditable() ? QRect(c->width() - 12, 0, 12, c->height()) : QRect();
                        QPoint g;
                        const QString porque = impedeToque(c, &g, seta);
                        if (!porque.isEmpty()) return porque;
                        g_lista = c;
                        g_linha = i;
                        tocaDepois(g);
                        return QString();
                    }
            }
        return QStringLiteral("no list holds it");
    }
    if (op == u"opcaoAberta") {
        if (!g_lista || !g_lista->view() || !g_lista->view()->isVisible()) return QStringLiteral("the list is not open");
        QAbstractItemView* v = g_lista->view();
        const QModelIndex i = v->model()->index(g_linha, g_lista->modelColumn(), v->rootIndex());
        rolaAte(v, i);
        const QRect r = v->visualRect(i);
        if (r.isEmpty()) return QStringLiteral("the option is not shown");
        QPoint g;
        const QString porque = impedeToque(v->viewport(), &g, r);
        if (porque.isEmpty() && a.value(0).toBool()) tocaDepois(g);
        return porque;
    }
    if (op == u"duploClique") return QApplication::doubleClickInterval();
    if (op == u"separador") {
        for (QWidget* j : janelasTocaveis())
            for (QTabBar* b : j->findChildren<QTabBar*>()) {
                if (b->window() != j || !visivel(b)) continue;
                for (int i = 0; i < b->count(); ++i)
                    if (semAtalho(b->tabText(i)) == texto(0)) {
                        QPoint g;
                        const QString porque = impedeToque(b, &g, b->tabRect(i));
                        if (porque.isEmpty()) tocaDepois(g);
                        return porque;
                    }
            }
        return QStringLiteral("no such tab");
    }
    if (op == u"campo") {
        QWidget* c = campoN(a.value(0).toInt());
        if (!c) return QStringLiteral("no such field");
        QPoint g;
        const QString porque = impedeToque(c, &g);
        if (porque.isEmpty()) tocaWidgetDepois(c, g);
        return porque;
    }
    if (op == u"escreve") {
        const QString t = texto(0);
        depois([t] {
            for (const QChar c : t) {
                // Keys a keyboard has by name; any other letter as its text (as an input
                // method gives it). Each to the window that has the keyboard then.
                QWidget* j = janelaTeclas();
                if (c == u'\n') teclaEm(j, Qt::Key_Return, Qt::NoModifier);
                else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) teclaEm(j, QTest::asciiToKey(char(c.unicode())), Qt::NoModifier, QString(c));
                else teclaEm(j, Qt::Key_unknown, Qt::NoModifier, QString(c));
            }
        });
        return {};
    }
    if (op == u"tecla") {
        const int k = a.value(0).toInt();
        const auto m = Qt::KeyboardModifiers(a.value(1).toInt());
        depois([k, m] { teclaEm(janelaTeclas(), k, m); });
        return {};
    }
    if (op == u"fecha") {
        // The window manager's close key: a close request through the window system (refused
        // to a window a modal one blocks).
        depois([] {
            QWidget* t = topo();
            if (!t) return;
            if (QWindow* w = t->windowHandle()) w->close();
            else t->close();
        });
        return {};
    }
    if (op == u"activo") {
        const QList<QWidget*> l = mostram(texto(0));
        return l.isEmpty() ? -1 : l.front()->isEnabled() ? 1 : 0;
    }
    if (op == u"contraste") {
        const QList<QWidget*> l = mostram(texto(0));
        if (l.isEmpty()) return -1;
        QWidget* w = l.front();
        for (QWidget* x : l)
            if (!x->isWindow()) { // the label showing a window's title, not the window
                w = x;
                break;
            }
        return contrasteDe(w);
    }
    if (op == u"procura") {
        const QStringList partes = a.value(0).toStringList();
        for (QWidget* j : porCima()) {
            QList<QWidget*> ws = j->findChildren<QWidget*>();
            ws.prepend(j);
            for (QWidget* w : ws) {
                if (w != j && (w->window() != j || !noEcra(w))) continue;
                for (const QString& n : nomes(w))
                    for (const QString& p : partes)
                        if (n.contains(p, Qt::CaseInsensitive)) return p;
            }
        }
        return QString();
    }
    if (op == u"janela") return chamada(topo(), texto(0));
    if (op == u"fim") {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && chamada(w, texto(0))) return false;
        return true;
    }
    if (op == u"topo") return nomeJanela(topo());
    // The X window of the window on top, and of the one the screen shows on top at a point.
    if (op == u"idTopo") return topo() ? QString::number(topo()->winId()) : QString();
    if (op == u"idEm") {
        QWidget* w = janelaEm(QPoint(a.value(0).toInt(), a.value(1).toInt()));
        return w ? QString::number(w->winId()) : QString();
    }
    if (op == u"barra") {
        // A progress bar shows no text a user reads by name: its value, as far as it has come.
        // Read, not touched: one a notice stands over counts.
        for (QWidget* j : porCima())
            for (QProgressBar* b : j->findChildren<QProgressBar*>())
                if (b->window() == j && visivel(b)) return b->value() - b->minimum();
        return -1;
    }
    if (op == u"foco") {
        // The widget the keyboard goes to and the window that has it.
        QWidget* f = QApplication::focusWidget();
        return QStringList{nomeJanela(QApplication::activeWindow()), f ? QString::fromLatin1(f->metaObject()->className()) : QString(),
                           f ? f->objectName() : QString()};
    }
    if (op == u"relogios") {
        if (!g_seguidos) return QStringLiteral("the program's objects are not followed");
        return relogiosBreves(a.value(0).toInt());
    }
    if (op == u"classeTopo") return topo() ? QString::fromLatin1(topo()->metaObject()->className()) : QString();
    if (op == u"donoTopo") {
        QWidget* t = topo();
        return t && t->parentWidget() ? nomeJanela(t->parentWidget()->window()) : QString();
    }
    if (op == u"estado") return QVariantList{QCoreApplication::closingDown(), int(porCima().size())};
    QWidget* t = topo();
    QStringList r;
    if (op == u"textos" || op == u"teclas" || op == u"campos" || op == u"listas" || op == u"semGlifo") {
        if (!t) return r;
        for (QWidget* w : t->findChildren<QWidget*>()) {
            if (w->window() != t || !noEcra(w)) continue;
            if (op == u"textos") {
                r << nomes(w);
            } else if (op == u"teclas") {
                auto* b = qobject_cast<QAbstractButton*>(w);
                const QStringList n = b && b->isEnabled() ? nomes(b) : QStringList();
                if (!n.isEmpty() && !r.contains(n.front())) r << n.front();
            } else if (op == u"campos") {
                if (auto* e = qobject_cast<QLineEdit*>(w)) r << e->text().trimmed();
            } else if (op == u"listas") {
                if (auto* c = qobject_cast<QComboBox*>(w)) r << c->currentText().trimmed();
            } else {
                QString n; // what is drawn, not the accessible name
                if (auto* b = qobject_cast<QAbstractButton*>(w)) n = b->text();
                else if (auto* l = qobject_cast<QLabel*>(w)) n = l->text();
                const QFontMetrics fm(w->font());
                for (const char32_t c : n.toUcs4())
                    if (!QChar::isSpace(c) && !fm.inFontUcs4(c)) {
                        r << n.trimmed();
                        break;
                    }
            }
        }
        return r;
    }
    if (op == u"foraDoEcra") {
        // Each visible key of the window on top that the screen, its window or a panel it
        // stands in does not show whole: "<name> (x,y wxh)", in screen pixels.
        if (!t) return r;
        const QScreen* ecra = t->screen() ? t->screen() : QGuiApplication::primaryScreen();
        const QRect area = ecra ? ecra->geometry() : QRect();
        for (QAbstractButton* b : t->findChildren<QAbstractButton*>()) {
            if (!visivel(b) || b->window() != t || nomes(b).isEmpty()) continue;
            const QRect g(b->mapToGlobal(QPoint(0, 0)), b->size());
            QRect vista = g & area;
            for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) vista &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
            if (vista != g)
                r << QStringLiteral("%1 (%2,%3 %4x%5)").arg(nomes(b).front()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        }
        return r;
    }
    if (op == u"cortadas") {
        if (!t) return r;
        for (QTableView* v : t->findChildren<QTableView*>()) {
            if (!visivel(v) || v->window() != t || !v->model()) continue;
            const QAbstractItemModel* m = v->model();
            const QFontMetrics fm(v->font());
            for (int c = 0; c < m->columnCount(); ++c) {
                if (v->isColumnHidden(c) || v->columnWidth(c) <= 0) continue;
                for (int row = 0; row < m->rowCount(); ++row) {
                    const QString x = m->data(m->index(row, c)).toString().trimmed();
                    // The text and the cell's margins (3 px a side in the styles used here).
                    if (!x.isEmpty() && fm.horizontalAdvance(x) + 6 > v->columnWidth(c)) r << x;
                }
            }
        }
        return r;
    }
    if (op == u"tabela") {
        QVariantList l;
        if (t)
            for (QAbstractItemView* v : t->findChildren<QAbstractItemView*>())
                if (visivel(v) && v->window() == t)
                    for (const QStringList& x : linhasVista(v)) l << x;
        return l;
    }
    if (op == u"foto") {
        // The picture itself: the journey's side saves it.
        QByteArray png;
        if (t) {
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            t->grab().save(&buf, "PNG");
        }
        return png;
    }
    if (op == u"fotoEcra") {
        // The whole screen as the window system shows it (on a real display: every window,
        // where it lies, with what covers it).
        QByteArray png;
        if (QScreen* ecra = QGuiApplication::primaryScreen()) {
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            ecra->grabWindow(0).save(&buf, "PNG");
        }
        return png;
    }
    if (op == u"descoberto") {
        // The window drawn as the window system gets it: its background filled with its
        // palette's window brush unless it opted out of one (translucent, no system
        // background, opaque painting), then its own painting. What is left clear or seen
        // through shows the window below.
        if (!t) return -1;
        QImage img(t->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        const bool semFundo = t->testAttribute(Qt::WA_TranslucentBackground) || t->testAttribute(Qt::WA_NoSystemBackground)
            || t->testAttribute(Qt::WA_OpaquePaintEvent);
        t->render(&img, QPoint(), QRegion(), semFundo ? QWidget::DrawChildren : QWidget::DrawWindowBackground | QWidget::DrawChildren);
        qint64 claros = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) claros += qAlpha(l[x]) < 255;
        }
        return int(claros * 1000 / std::max<qint64>(1, qint64(img.width()) * img.height()));
    }
    return QStringLiteral("unknown request ") + op;
}

// The journey's requests, read from the socket on a thread of their own and run on the
// program's thread one after the other.
void conduz(int fd)
{
    Corrida& c = corrida();
    for (;;) {
        QByteArray b;
        bool longa = false;
        const bool recebido = recebe(fd, &b, -1, nullptr, &longa);
        if (!recebido && !longa) return;
        const quint64 este = ++g_pedidos;
        QString op, porque;
        QVariantList args;
        // A length past the limit: answered, then the connection ends (what follows is no
        // request the hook can find the start of).
        if (longa) porque = QStringLiteral("a request longer than %1 bytes").arg(kMaximo);
        else if (!lePedido(b, &op, &args, &porque)) op.clear();
        qint8 estado = Feito;
        QVariant valor;
        QStringList vistas;
        {
            std::unique_lock<std::mutex> g(c.m);
            if (op.isEmpty()) {
                estado = Erro;
                valor = QStringLiteral("malformed request: ") + porque;
            } else if (!c.viva) {
                estado = Acabou;
            } else {
                auto feito = std::make_shared<bool>(false);
                auto res = std::make_shared<QVariant>();
                QMetaObject::invokeMethod(
                    qApp,
                    [op, args, feito, res, &c] {
                        QVariant v = opera(op, args);
                        std::lock_guard<std::mutex> l(c.m);
                        *res = std::move(v);
                        *feito = true;
                        c.cv.notify_all();
                    },
                    Qt::QueuedConnection);
                // A hang, not a slow step: the longest step a journey takes (a backup behind a
                // file dialog, a few seconds) on a machine thirty times slower.
                if (!c.cv.wait_for(g, std::chrono::seconds(kParado), [&] { return *feito || !c.viva; })) estado = Parado;
                else if (!*feito) estado = Acabou;
                else valor = *res;
            }
            vistas = c.vistas;
        }
        QByteArray r;
        {
            QDataStream out(&r, QIODevice::WriteOnly);
            out << estado << valor << vistas;
        }
        const bool enviada = envia(fd, r);
        g_respondidos.store(este);
        if (!enviada || longa) return;
    }
}

// Lives as long as the application object (Qt deletes its generic plugins' objects with it).
class Ligacao : public QObject {
public:
    Ligacao()
    {
        qApp->installEventFilter(new Observador);
        qAddPostRoutine(aoAcabarApp);
        Corrida& c = corrida();
        std::lock_guard<std::mutex> g(c.m);
        c.viva = true;
        c.cv.notify_all();
    }
    ~Ligacao() override { aoAcabarApp(); }
};

} // namespace

// The text after the plugin's key is the descriptor of a pipe the harness left open for the
// program, read once and closed: the name the harness listens under and the start's secret.
// The hook connects, makes sure the peer is the process that started the program (the kernel
// says who listens there), and says the secret first, so that the harness answers no other.
QObject* Gancho::create(const QString& chave, const QString& especificacao)
{
    static std::atomic<bool> ligado{false};
    bool ok = false;
    const int tubo = especificacao.toInt(&ok);
    struct stat st {};
    if (chave != u"kvsonda" || !ok || tubo < 3 || ::fstat(tubo, &st) != 0 || !S_ISFIFO(st.st_mode) || ligado.exchange(true)) return nullptr;
    QByteArray dito;
    {
        char b[512];
        for (ssize_t k; dito.size() < 4096 && ((k = ::read(tubo, b, sizeof b)) > 0 || (k < 0 && errno == EINTR));)
            if (k > 0) dito.append(b, k);
        ::close(tubo);
    }
    // Named for this start only: the programs this one starts are not told of it.
    qunsetenv("QT_QPA_GENERIC_PLUGINS");
    qunsetenv("QT_PLUGIN_PATH");
    const QList<QByteArray> partes = dito.split('\n');
    if (partes.size() < 2 || partes[0].isEmpty() || partes[0].size() > 100) return nullptr;
    QByteArray segredo = QByteArray::fromHex(partes[1]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_un ad{};
    ad.sun_family = AF_UNIX;
    std::memcpy(ad.sun_path + 1, partes[0].constData(), size_t(partes[0].size()));
    const socklen_t n = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(partes[0].size()));
    ucred quem{};
    socklen_t tamanho = sizeof quem;
    if (segredo.size() != 32 || ::connect(fd, reinterpret_cast<sockaddr*>(&ad), n) != 0
        || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &quem, &tamanho) != 0 || quem.pid != ::getppid() || !envia(fd, segredo)) {
        ::close(fd);
        return nullptr;
    }
    segredo.fill('\0');
    g_seguidos = seguirObjectos();
    auto* l = new Ligacao;
    std::thread(conduz, fd).detach();
    return l;
}
