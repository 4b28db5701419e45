#include "platform/JanelaExterna.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

struct X11 {
    xcb_connection_t* c = nullptr;
    xcb_window_t raiz = 0;
    xcb_atom_t nomeNet = 0, utf8 = 0, activa = 0;
};

xcb_atom_t atomo(xcb_connection_t* c, const char* nome)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nome)), nome), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
QString titulo(const X11& x, xcb_window_t w)
{
    const auto le = [&](xcb_atom_t prop, xcb_atom_t tipo) {
        QString t;
        if (prop == XCB_ATOM_NONE) return t;
        xcb_get_property_reply_t* r = xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, w, prop, tipo, 0, 1024), nullptr);
        if (r && xcb_get_property_value_length(r) > 0)
            t = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return t;
    };
    const QString n = le(x.nomeNet, x.utf8);
    return n.isEmpty() ? le(XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : n;
}

// The client window called `procurado` under w (a window manager's frame holds its client a
// level or two down), and the top-level window that holds it.
bool procura(const X11& x, xcb_window_t w, int nivel, const QString& procurado, const QSet<xcb_window_t>& nossas, xcb_window_t& cliente)
{
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
    if (!r) return false;
    const xcb_window_t* filhos = xcb_query_tree_children(r);
    const int n = xcb_query_tree_children_length(r);
    bool achou = false;
    // From the top of the stack down: the one the user sees first.
    for (int i = n - 1; i >= 0 && !achou; --i) {
        if (nossas.contains(filhos[i])) continue;
        if (titulo(x, filhos[i]).trimmed().compare(procurado, Qt::CaseInsensitive) == 0) {
            cliente = filhos[i];
            achou = true;
        } else if (nivel < 3) {
            achou = procura(x, filhos[i], nivel + 1, procurado, nossas, cliente);
        }
    }
    std::free(r);
    return achou;
}

// The child of the root that holds w (itself without a window manager, its frame with one).
xcb_window_t topo(const X11& x, xcb_window_t w)
{
    for (int i = 0; i < 8; ++i) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
        if (!r) return w;
        const xcb_window_t pai = r->parent;
        std::free(r);
        if (pai == x.raiz || pai == XCB_WINDOW_NONE) return w;
        w = pai;
    }
    return w;
}

} // namespace

bool TrazJanelaParaFrente(const QString& procurado)
{
    const QString nome = procurado.trimmed();
    if (nome.isEmpty()) return false;
    auto* nativa = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!nativa || !nativa->connection()) return false;
    X11 x;
    x.c = nativa->connection();
    const xcb_screen_t* ecra = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    if (!ecra) return false;
    x.raiz = ecra->root;
    x.nomeNet = atomo(x.c, "_NET_WM_NAME");
    x.utf8 = atomo(x.c, "UTF8_STRING");
    x.activa = atomo(x.c, "_NET_ACTIVE_WINDOW");
    // The program's own windows are never the outside one, whatever their titles.
    QSet<xcb_window_t> nossas;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle()) nossas.insert(xcb_window_t(w->winId()));
    xcb_window_t cliente = 0;
    if (!procura(x, x.raiz, 0, nome, nossas, cliente)) return false;
    const xcb_window_t quadro = topo(x, cliente);
    // Shown again where it was minimised, then on top.
    xcb_map_window(x.c, cliente);
    const uint32_t acima = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.c, quadro, XCB_CONFIG_WINDOW_STACK_MODE, &acima);
    // A window manager places and focuses windows itself: it is asked as a task bar asks it.
    if (x.activa != XCB_ATOM_NONE) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = cliente;
        e.type = x.activa;
        e.data.data32[0] = 2; // from a pager, which the manager obeys
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x.c, 0, x.raiz, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    }
    // Without one, the keyboard is given here; a window not shown yet (its manager still
    // mapping it) answers an error, taken here so the program's own event loop never sees it.
    std::free(xcb_request_check(x.c, xcb_set_input_focus_checked(x.c, XCB_INPUT_FOCUS_POINTER_ROOT, cliente, XCB_CURRENT_TIME)));
    xcb_flush(x.c);
    return true;
}

} // namespace platform
