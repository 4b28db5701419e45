#include "journeys/Jornada.h"

// The program's entry, the one header of the program a journey may use.
#include "app/Programa.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QSettings>
#include <QTabBar>
#include <QThread>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace jornada {

namespace {
constexpr const char* kProgramaDaJornada = "--programa-da-jornada";
}

QString nomeMotor(Motor m) { return m == Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }

QVariant Linha::valor(const QString& coluna) const
{
    for (qsizetype i = 0; i < colunas.size(); ++i)
        if (colunas[i].compare(coluna, Qt::CaseInsensitive) == 0) return valores.value(i);
    ADD_FAILURE() << "no column " << coluna.toStdString() << " in " << colunas.join(u',').toStdString();
    return {};
}

QString pastaGuardar(const QString& sub)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_KEEP");
    if (base.isEmpty()) return {};
    const QString d = QDir(base).absoluteFilePath(sub);
    QDir().mkpath(d);
    return d;
}

void guarda(const QString& pasta, const QString& nome, const QByteArray& bytes)
{
    if (pasta.isEmpty()) return;
    QFile f(QDir(pasta).filePath(nome));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QString textoPdf(const QByteArray& pdf)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("p.pdf"));
    {
        QFile o(f);
        if (!o.open(QIODevice::WriteOnly)) return {};
        o.write(pdf);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {

QString semAtalho(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t.trimmed();
}

QString valorLigacao(const QString& cs, const QStringList& chaves)
{
    for (const QString& parte : cs.split(u';')) {
        const qsizetype i = parte.indexOf(u'=');
        if (i < 0) continue;
        const QString k = parte.left(i).trimmed();
        for (const QString& c : chaves)
            if (k.compare(c, Qt::CaseInsensitive) == 0) return parte.mid(i + 1).trimmed();
    }
    return {};
}

// The libpq parameters of a connection string as the README writes it.
QString conninfo(const QString& cs, const QString& base = {})
{
    auto q = [](const QString& v) { return QStringLiteral("'%1'").arg(QString(v).replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"))); };
    QString port = valorLigacao(cs, {QStringLiteral("PORT")});
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=10")
        .arg(q(valorLigacao(cs, {QStringLiteral("SERVER"), QStringLiteral("Host")})), q(port.isEmpty() ? QStringLiteral("5432") : port),
             q(base.isEmpty() ? valorLigacao(cs, {QStringLiteral("DATABASE")}) : base), q(valorLigacao(cs, {QStringLiteral("UID")})),
             q(valorLigacao(cs, {QStringLiteral("PWD")})));
}

// The sale points log in as the run's sale role; the databases and their structure are made
// by the owner, as an installer does.
QString pgAdmin() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }
QString pgDono()
{
    const QString d = qEnvironmentVariable("KRAVELO_TEST_PG_DONO");
    return d.isEmpty() ? pgAdmin() : d;
}
bool pgDeixado()
{
    const QString v = qEnvironmentVariable("KRAVELO_SKIP_PG");
    return !v.isEmpty() && v != u"0";
}

bool pgComando(const QString& sql, QString* erro)
{
    PGconn* c = PQconnectdb(conninfo(pgDono()).toUtf8().constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok && erro) *erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    } else if (erro) {
        *erro = QString::fromUtf8(PQerrorMessage(c));
    }
    PQfinish(c);
    return ok;
}

int g_sequencia = 0;

// ---- The wire between the journey and the program's process ----
// A message: its length (4 bytes) and a QDataStream of its parts.

bool escreveTudo(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Reads n bytes within ms (forever when negative); false at the end of the pipe or on time out.
bool leTudo(int fd, char* p, size_t n, int ms, bool* esgotado = nullptr)
{
    QElapsedTimer t;
    t.start();
    while (n > 0) {
        pollfd f{fd, POLLIN, 0};
        const int resta = ms < 0 ? -1 : int(std::max<qint64>(0, ms - t.elapsed()));
        const int r = ::poll(&f, 1, resta);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            if (esgotado) *esgotado = true;
            return false;
        }
        const ssize_t k = ::read(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

bool envia(int fd, const QByteArray& b)
{
    const quint32 n = quint32(b.size());
    return escreveTudo(fd, reinterpret_cast<const char*>(&n), sizeof n) && escreveTudo(fd, b.constData(), size_t(b.size()));
}

// The same to a program that may have been killed meanwhile: its end of the pipe gone, the
// write fails instead of raising SIGPIPE in the journey (blocked on this thread for the write,
// and one it raised taken back; ignoring it in the process would pass the ignoring on to
// the program processes it starts).
bool enviaAoPrograma(int fd, const QByteArray& b)
{
    sigset_t pipe, antes;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pendentes;
    sigpending(&pendentes);
    const bool jaPendente = sigismember(&pendentes, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &antes);
    const bool ok = envia(fd, b);
    if (!ok && !jaPendente) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    return ok;
}

bool recebe(int fd, QByteArray* b, int ms, bool* esgotado = nullptr)
{
    quint32 n = 0;
    if (!leTudo(fd, reinterpret_cast<char*>(&n), sizeof n, ms, esgotado)) return false;
    b->resize(qsizetype(n));
    return leTudo(fd, b->data(), n, ms, esgotado);
}

// How an answer came back.
enum Resposta : qint8 { Feito = 0, Erro = 1, Acabou = 2, Parado = 3 };

// ================= In the program's process =================
// Only the harness's own code runs here besides the program: it looks at the screen and
// delivers touches and keys as the window system would, on the program's thread.

struct Corrida {
    std::mutex m;
    std::condition_variable cv;
    bool viva = false;   // the application object exists: calls may be queued to it
    bool acabou = false; // the program's entry returned
    QString vistas;      // file the class names of the windows shown are added to
};
Corrida& corrida()
{
    static Corrida c;
    return c;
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
        QList<QPointer<QWidget>>& p = pilha();
        p.removeIf([w](const QPointer<QWidget>& x) { return !x || x == w; });
        p << w;
        const QString n = QString::fromLatin1(w->metaObject()->className());
        if (!vistas_.contains(n)) {
            vistas_ << n;
            QFile f(corrida().vistas);
            if (f.open(QIODevice::Append)) f.write(n.toUtf8() + '\n');
        }
        return false;
    }

private:
    QStringList vistas_;
};

void aoAcabarApp()
{
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    c.viva = false;
    c.cv.notify_all();
}

void aoComecarApp()
{
    qApp->installEventFilter(new Observador);
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    c.viva = true;
    qAddPostRoutine(aoAcabarApp);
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

bool visivel(QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0 && !w->visibleRegion().isEmpty(); }

bool janelaComum(QWidget* w) { return w->isVisible() && w->windowType() != Qt::ToolTip; }

// The visible windows, the one on top first: the open popup, then modal windows, then those
// kept on top, then the rest as they were shown or activated.
QList<QWidget*> porCima()
{
    QList<QWidget*> r;
    const QList<QPointer<QWidget>>& p = pilha();
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        if (*it && janelaComum(*it) && !r.contains(it->data())) r << it->data();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (janelaComum(w) && !r.contains(w)) r << w;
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

QWidget* topo()
{
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible()) return a;
    const QList<QWidget*> j = porCima();
    return j.isEmpty() ? nullptr : j.front();
}

// The window the keyboard goes to: the one the window system gives the focus, else the one
// on top (made active, as a window manager gives it the focus).
QWidget* janelaTeclas()
{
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

void clique(QWindow* w, const QPoint& g)
{
    QPointer<QWindow> janela(w);
    const QPointF local = w->mapFromGlobal(g);
    qt_handleMouseEvent(w, local, g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, ++g_tempo);
    // A press that closed its window: the finger is lifted over nothing.
    if (janela) qt_handleMouseEvent(w, local, g, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, ++g_tempo);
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

void tocaEm(const QPoint& g)
{
    if (QWidget* janela = janelaTocada(g)) clique(janela->windowHandle(), g);
}

// Requests taken and answers sent by the journey's thread of the program: a touch or key
// is delivered only once its request has been answered, so one that ends the program (an
// exit key) cannot take the answer with it.
std::atomic<quint64> g_pedidos{0}, g_respondidos{0};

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

void tocaDepois(const QPoint& g)
{
    depois([g] { tocaEm(g); });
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
                    v->scrollTo(i);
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
        if (porque.isEmpty()) tocaDepois(g);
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
        v->scrollTo(i);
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
        if (porque.isEmpty()) tocaDepois(g);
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
        if (t) t->grab().save(texto(0));
        return {};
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

// The journey's requests, read from its pipe on a thread of the program's process and run on
// the program's thread one after the other.
void conduz(int pedidos, int respostas)
{
    Corrida& c = corrida();
    for (;;) {
        QByteArray b;
        if (!recebe(pedidos, &b, -1)) return;
        const quint64 este = ++g_pedidos;
        QString op;
        QVariantList args;
        {
            QDataStream in(b);
            in >> op >> args;
        }
        qint8 estado = Feito;
        QVariant valor;
        {
            std::unique_lock<std::mutex> g(c.m);
            c.cv.wait_for(g, std::chrono::seconds(120), [&] { return c.viva || c.acabou; });
            if (!c.viva) {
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
                if (!c.cv.wait_for(g, std::chrono::seconds(60), [&] { return *feito || !c.viva; })) estado = Parado;
                else if (!*feito) estado = Acabou;
                else valor = *res;
            }
        }
        QByteArray r;
        {
            QDataStream out(&r, QIODevice::WriteOnly);
            out << estado << valor;
        }
        const bool enviada = envia(respostas, r);
        g_respondidos.store(este);
        if (!enviada) return;
    }
}

// argv for the program's entry, alive while it runs.
struct Argumentos {
    explicit Argumentos(const QStringList& a)
    {
        for (const QString& s : a) guardados.push_back(s.toLocal8Bit());
        for (QByteArray& b : guardados) ponteiros.push_back(b.data());
        ponteiros.push_back(nullptr);
        argc = int(guardados.size());
    }
    std::vector<QByteArray> guardados;
    std::vector<char*> ponteiros;
    int argc = 0;
};

// The offscreen platform's screen for one run: a configuration file naming its one screen,
// given to the platform the program's application picks up (a platform chosen outside, such
// as a real display, is left as it is).
QString ecraOffscreen(const QString& pasta, const QSize& s)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return {};
    const QString f = pasta + QStringLiteral("/ecra.json");
    QFile j(f);
    if (!j.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    j.write(QStringLiteral(R"({"screens": [{"name": "ecra", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                .arg(s.width()).arg(s.height()).toUtf8());
    return QStringLiteral("offscreen:configfile=") + f;
}

// A start of the program in a process of its own, as a user's start is: the program's entry
// with its standard error in `registo` and the user's settings folder, then the process ends
// with the entry's exit code. With `pedidos`, the journey's requests are answered meanwhile.
[[noreturn]] void vidaDoPrograma(const QStringList& argumentos, const QString& registo, const QString& definicoes, const QString& plataforma,
                                 bool comEcra, int pedidos, int respostas)
{
    if (!plataforma.isEmpty()) qputenv("QT_QPA_PLATFORM", plataforma.toLocal8Bit());
    corrida().vistas = QFileInfo(registo).dir().filePath(QStringLiteral("janelas.txt"));
    // A journey that dies takes its program with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    qputenv("KRAVELO_SETTINGS_DIR", definicoes.toUtf8());
    std::fflush(stderr);
    const int fd = ::open(QFile::encodeName(registo).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
    if (pedidos >= 0) {
        qAddPreRoutine(aoComecarApp);
        // Qt takes the first thread it meets as the program's main thread: this one, before
        // the thread that reads the journey's requests.
        (void)QThread::currentThread();
        std::thread(conduz, pedidos, respostas).detach();
    }
    Argumentos args(argumentos);
    const int rc = Programa::Entrada(args.argc, args.ponteiros.data(), comEcra ? Programa::Ecra::Sim : Programa::Ecra::Detectar);
    {
        Corrida& c = corrida();
        std::lock_guard<std::mutex> g(c.m);
        c.acabou = true;
        c.viva = false;
        c.cv.notify_all();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(rc);
}


// Starts a program process: this executable again (a fresh process, nothing of the journey's
// threads or locks in it), told by its first argument to run the program's entry
// (programaDaJornada). Only exec follows the fork.
pid_t arranca(const QStringList& argumentos, const QString& registo, const QString& definicoes, const QString& plataforma, bool comEcra,
              int pedidos, int respostas)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    std::vector<QByteArray> a{QByteArray(exe), QByteArray(kProgramaDaJornada), QByteArray::number(pedidos), QByteArray::number(respostas),
                              registo.toLocal8Bit(), definicoes.toLocal8Bit(), plataforma.toLocal8Bit(), comEcra ? "1" : "0"};
    for (const QString& x : argumentos) a.push_back(x.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : a) argv.push_back(b.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t p = ::fork();
    if (p == 0) {
        // The journey's two ends of the wire kept across exec.
        if (pedidos >= 0) ::fcntl(pedidos, F_SETFD, 0);
        if (respostas >= 0) ::fcntl(respostas, F_SETFD, 0);
        ::execv(exe, argv.data());
        ::_exit(127);
    }
    return p;
}

} // namespace

int programaDaJornada(int argc, char** argv)
{
    if (argc < 8 || std::strcmp(argv[1], kProgramaDaJornada) != 0) return -1;
    QStringList args;
    for (int i = 8; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    vidaDoPrograma(args, QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]), argv[7][0] == '1',
                   std::atoi(argv[2]), std::atoi(argv[3]));
}

namespace {

// What a process's end reports, as a shell reports it: its exit code, or 128 and the signal.
int codigoSaida(int estado)
{
    if (WIFEXITED(estado)) return WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) return 128 + WTERMSIG(estado);
    return -1;
}

} // namespace

// ================= In the journey's process =================

struct Jornada::Estado {
    std::unique_ptr<QTemporaryDir> temp;
    QString registo;
    QSize ecra{800, 600};
    // The program's process of the run in progress: its pid and the two ends of the wire.
    pid_t filho = -1;
    int pedidos = -1, respostas = -1;
    int saida = -1; // its exit code once it ended
    // The pid is given up only under this lock, so a kill from another thread never reaches
    // a process reaped meanwhile (or another that took its number).
    std::mutex m;
    // A kill to come (mataDaquiA) and its call-off.
    std::thread assassino;
    std::mutex mAssassino;
    std::condition_variable cvAssassino;
    bool chamadoOff = false;

    // Reaped when it has ended (waiting up to ms); true when no process is left.
    bool colhe(int ms)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            {
                std::lock_guard<std::mutex> g(m);
                if (filho < 0) return true;
                int st = 0;
                const pid_t r = ::waitpid(filho, &st, WNOHANG);
                if (r == filho || (r < 0 && errno == ECHILD)) {
                    saida = r == filho ? codigoSaida(st) : -1;
                    filho = -1;
                    return true;
                }
            }
            if (t.elapsed() >= ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void sinal(int s)
    {
        std::lock_guard<std::mutex> g(m);
        if (filho >= 0) ::kill(filho, s);
    }
    void mata()
    {
        sinal(SIGKILL);
        colhe(10000);
    }
    void matar(int ms)
    {
        desmarca();
        chamadoOff = false;
        assassino = std::thread([this, ms] {
            std::unique_lock<std::mutex> g(mAssassino);
            if (!cvAssassino.wait_for(g, std::chrono::milliseconds(ms), [this] { return chamadoOff; })) sinal(SIGKILL);
        });
    }
    void desmarca()
    {
        {
            std::lock_guard<std::mutex> g(mAssassino);
            chamadoOff = true;
        }
        cvAssassino.notify_all();
        if (assassino.joinable()) assassino.join();
    }
    void fechaFios()
    {
        if (pedidos >= 0) ::close(pedidos);
        if (respostas >= 0) ::close(respostas);
        pedidos = respostas = -1;
    }
};

Jornada::Jornada(Motor motor) : motor_(motor), e_(std::make_unique<Estado>())
{
    e_->temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kvjornada-XXXXXX"));
    raiz_ = QFileInfo(e_->temp->path()).canonicalFilePath();
    pasta_ = raiz_ + QStringLiteral("/posto");
    QDir().mkpath(pasta_);
    definicoes_ = raiz_ + QStringLiteral("/definicoes");
    QDir().mkpath(definicoes_);
    if (motor_ == Motor::PostgreSQL) {
        if (pgDeixado()) {
            impedimento_ = QStringLiteral("PostgreSQL left out of this run (KRAVELO_SKIP_PG)");
        } else if (pgAdmin().isEmpty()) {
            impedimento_ = QStringLiteral("no PostgreSQL server for this run: KRAVELO_TEST_PG is not set");
        } else {
            basePg_ = QStringLiteral("jn_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++g_sequencia)
                          .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            QString erro;
            if (!pgComando(QStringLiteral("CREATE DATABASE %1").arg(basePg_), &erro)) {
                basePg_.clear();
                impedimento_ = QStringLiteral("PostgreSQL: %1").arg(erro);
            }
            donoBase_ = !basePg_.isEmpty();
        }
    }
}

std::unique_ptr<Jornada> Jornada::outroPosto(const Jornada& primeiro)
{
    // Made as a SQLite one (no database of its own), then given the first one's.
    std::unique_ptr<Jornada> j(new Jornada(Motor::SQLite));
    j->motor_ = primeiro.motor_;
    j->impedimento_ = primeiro.impedimento_;
    j->basePg_ = primeiro.basePg_;
    j->definicoes_ = primeiro.definicoes_;
    j->primeiro_ = primeiro.pasta_;
    return j;
}

Jornada::~Jornada()
{
    e_->desmarca();
    e_->mata();
    e_->fechaFios();
    if (donoBase_) pgComando(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(basePg_), nullptr);
}

QString Jornada::caminho(const QString& relativo) const { return QDir(pasta_).absoluteFilePath(relativo); }

namespace {
QByteArray leRegisto(const QString& f)
{
    QFile l(f);
    return l.open(QIODevice::ReadOnly) ? l.readAll() : QByteArray();
}
} // namespace

bool Jornada::criaDemo(QString* erro)
{
    if (!impedimento_.isEmpty()) return *erro = impedimento_, false;
    if (!primeiro_.isEmpty()) {
        // A further till of the same company: what the installer copies from the first one.
        for (const char* n : {"InstDV.txt", "mykeyEnc.pem", "mykeyPU.pem"})
            if (!QFile::copy(QDir(primeiro_).filePath(QLatin1String(n)), caminho(QLatin1String(n))))
                return *erro = QStringLiteral("%1 is not copied from %2").arg(QLatin1String(n), primeiro_), false;
    } else if (motor_ == Motor::PostgreSQL) {
        // The company's database named in the connection file before the demo is made.
        const QString admin = pgAdmin();
        QString port = valorLigacao(admin, {QStringLiteral("PORT")});
        const QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                               .arg(valorLigacao(admin, {QStringLiteral("SERVER"), QStringLiteral("Host")}), port.isEmpty() ? QStringLiteral("5432") : port,
                                    basePg_, valorLigacao(admin, {QStringLiteral("UID")}), valorLigacao(admin, {QStringLiteral("PWD")}));
        QFile f(caminho(QStringLiteral("InstDV.txt")));
        if (!f.open(QIODevice::WriteOnly) || f.write(cs.toUtf8() + "\r\n") < 0) return *erro = QStringLiteral("InstDV.txt"), false;
    }
    // The run command's demo, made by a process of its own as the run command makes it; on a
    // server the installer hands it the owner's login, in a file outside the sale point's folder.
    const QString log = raiz_ + QStringLiteral("/demo.log");
    QStringList comando{QStringLiteral("kravelo"), QStringLiteral("--create-demo"), pasta_};
    if (motor_ == Motor::PostgreSQL && primeiro_.isEmpty()) {
        const QString dono = raiz_ + QStringLiteral("/dono.txt");
        QFile f(dono);
        if (!f.open(QIODevice::WriteOnly) || f.write(QStringLiteral("UID=%1;PWD=%2\r\n").arg(valorLigacao(pgDono(), {QStringLiteral("UID")}),
                                                                                         valorLigacao(pgDono(), {QStringLiteral("PWD")})).toUtf8()) < 0)
            return *erro = QStringLiteral("dono.txt"), false;
        comando << QStringLiteral("--dono") << dono;
    }
    const pid_t p = arranca(comando, log, definicoes_, QString(), false, -1, -1);
    if (p < 0) return *erro = QStringLiteral("the program's process does not start"), false;
    int st = 0;
    while (::waitpid(p, &st, 0) < 0 && errno == EINTR) {}
    const int rc = codigoSaida(st);
    if (rc != 0) {
        *erro = QStringLiteral("--create-demo ended with %1: %2").arg(rc).arg(QString::fromLocal8Bit(leRegisto(log)));
        return false;
    }
    return true;
}

int Jornada::corre(const QStringList& switches, const std::function<void(Jornada&)>& guiao)
{
    if (e_->filho >= 0) throw Falha("the program is already running");
    int ida[2], volta[2];
    if (::pipe2(ida, O_CLOEXEC) != 0) throw Falha("pipe");
    if (::pipe2(volta, O_CLOEXEC) != 0) {
        ::close(ida[0]);
        ::close(ida[1]);
        throw Falha("pipe");
    }
    const QString log = raiz_ + QStringLiteral("/programa.log");
    QFile::remove(log);
    QStringList a{QStringLiteral("kravelo"), QStringLiteral("--posto"), pasta_};
    a << switches;
    const pid_t p = arranca(a, log, definicoes_, ecraOffscreen(raiz_, e_->ecra), true, ida[0], volta[1]);
    if (p < 0) {
        for (int fd : {ida[0], ida[1], volta[0], volta[1]}) ::close(fd);
        throw Falha("the program's process does not start");
    }
    ::close(ida[0]);
    ::close(volta[1]);
    e_->filho = p;
    e_->saida = -1;
    e_->pedidos = ida[1];
    e_->respostas = volta[0];

    try {
        guiao(*this);
    } catch (const Falha& f) {
        ADD_FAILURE() << f.what();
    } catch (const std::exception& f) {
        ADD_FAILURE() << "journey: " << f.what();
    }
    sai();
    e_->desmarca();
    e_->fechaFios();
    const QByteArray b = leRegisto(log);
    e_->registo += QString::fromLocal8Bit(b);
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    return e_->saida;
}

// The program left as a user leaves it when the script is done: it may already be on its way
// out; else the windows over the sale screen are closed with the window manager's close key,
// and the sale screen is left from its options menu ("Geral", "Terminar Programa", "Regressar
// ao Linux"); a program that has no sale screen up (its login) ends with its window's close.
// One that does not end so is a failure, and is killed.
void Jornada::sai()
{
    try {
        pede(QStringLiteral("nada"), {}); // the script's last touch delivered
    } catch (const Falha&) {
    }
    const auto tenta = [this](const QString& tecla) {
        try {
            if (!ve(tecla)) return false;
            toca(tecla, 2000);
            pausa(200);
            return true;
        } catch (const Falha&) {
            return false;
        }
    };
    QElapsedTimer t;
    t.start();
    int voltas = 0;
    while (!e_->colhe(300) && t.elapsed() < 90000) {
        QVariantList estado;
        try {
            estado = pede(QStringLiteral("estado"), {}).toList();
        } catch (const Falha&) {
            // On its way out: its application is gone.
            e_->colhe(60000);
            break;
        }
        if (estado.value(0).toBool() || estado.value(1).toInt() == 0) continue;
        try {
            if (++voltas < 20) {
                if (tenta(QStringLiteral("Regressar ao Linux")) || tenta(QStringLiteral("Terminar Programa"))) continue;
                if (ve(QStringLiteral("Fechar Menu")) && tenta(QStringLiteral("Geral"))) continue;
                if (tenta(QStringLiteral("Menu de opções"))) continue;
            }
            pede(QStringLiteral("fecha"), {});
        } catch (const Falha&) {
        }
    }
    if (e_->filho >= 0) {
        ADD_FAILURE() << "the program did not end when its windows were closed and it was left from its menu; on screen:\n"
                      << ecraOuNada().toStdString();
        e_->mata();
    }
}

QString Jornada::ecraOuNada()
{
    try {
        return ecra();
    } catch (const Falha&) {
        return QStringLiteral("(the program has ended)");
    }
}

QVariant Jornada::pede(const QString& op, const QVariantList& args)
{
    if (e_->filho < 0 || e_->pedidos < 0) throw Falha("the program has ended");
    QByteArray b;
    {
        QDataStream out(&b, QIODevice::WriteOnly);
        out << op << args;
    }
    QByteArray r;
    bool esgotado = false;
    // The program's end closes its side: the answer's absence says it ended.
    if (!enviaAoPrograma(e_->pedidos, b) || !recebe(e_->respostas, &r, 200000, &esgotado)) {
        if (esgotado) {
            e_->mata();
            throw Falha("the program's process did not answer (a hang)");
        }
        e_->colhe(10000);
        throw Falha("the program has ended");
    }
    qint8 estado = Erro;
    QVariant valor;
    QDataStream in(r);
    in >> estado >> valor;
    if (estado == Parado) {
        std::fprintf(stderr, "\n[  FAILED  ] journey: the program did not answer for 60 s (a hang)\n");
        e_->mata();
        throw Falha("the program did not answer for 60 s (a hang)");
    }
    if (estado == Acabou) throw Falha("the program has ended");
    return valor;
}

bool Jornada::aCorrer() const { return !e_->colhe(0); }

void Jornada::mataDaquiA(int ms)
{
    if (e_->filho < 0) throw Falha("the program is not running");
    e_->matar(ms);
}

void Jornada::esperaQue(const std::function<bool()>& cond, const QString& oque, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (cond()) return;
        if (t.elapsed() > ms) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw Falha(QStringLiteral("waited %1 s for %2; on screen:\n%3").arg(ms / 1000.0).arg(oque, ecraOuNada()).toStdString());
}

// A touch: asked again until it can land where the widget is on screen.
void Jornada::toque(const QString& op, const QVariantList& args, const QString& oque, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QString porque = pede(op, args).toString();
        if (porque.isEmpty()) return;
        if (t.elapsed() > ms)
            throw Falha(QStringLiteral("waited %1 s for %2: %3; on screen:\n%4").arg(ms / 1000.0).arg(oque, porque, ecraOuNada()).toStdString());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void Jornada::espera(const QString& texto, int ms)
{
    esperaQue([&] { return ve(texto); }, QStringLiteral("\"%1\"").arg(texto), ms);
}

bool Jornada::ve(const QString& texto) { return pede(QStringLiteral("ve"), {texto}).toBool(); }

QString Jornada::procuraTexto(const QStringList& partes) { return pede(QStringLiteral("procura"), {partes}).toString(); }

void Jornada::toca(const QString& texto, int ms) { tocaN(texto, 0, ms); }

void Jornada::tocaN(const QString& texto, int n, int ms)
{
    toque(QStringLiteral("toca"), {texto, n}, QStringLiteral("\"%1\" (#%2) to touch").arg(texto).arg(n), ms);
}

void Jornada::arrasta(const QString& texto, int dx, int dy, int ms)
{
    toque(QStringLiteral("arrasta"), {texto, dx, dy}, QStringLiteral("\"%1\" to drag").arg(texto), ms);
}

void Jornada::tocaCelula(const QString& texto, int ms) { toque(QStringLiteral("celula"), {texto}, QStringLiteral("a cell \"%1\"").arg(texto), ms); }

void Jornada::escolheOpcao(const QString& opcao, int ms)
{
    toque(QStringLiteral("abreLista"), {opcao}, QStringLiteral("a list with \"%1\"").arg(opcao), ms);
    // Its list opened: the option's row touched, not within a double click's time of the touch
    // that opened it (the open list takes none).
    esperaQue([&] { return pede(QStringLiteral("opcaoAberta"), {false}).toString().isEmpty(); },
              QStringLiteral("the open list of \"%1\"").arg(opcao), ms);
    pausa(pede(QStringLiteral("duploClique"), {}).toInt() + 200);
    toque(QStringLiteral("opcaoAberta"), {true}, QStringLiteral("the open list of \"%1\"").arg(opcao), ms);
}

void Jornada::tocaSeparador(const QString& texto, int ms) { toque(QStringLiteral("separador"), {texto}, QStringLiteral("a tab \"%1\"").arg(texto), ms); }

void Jornada::tocaCampo(int n, int ms) { toque(QStringLiteral("campo"), {n}, QStringLiteral("text field #%1").arg(n), ms); }

void Jornada::escreve(const QString& texto) { pede(QStringLiteral("escreve"), {texto}); }

void Jornada::tecla(int qtKey, int modificadores) { pede(QStringLiteral("tecla"), {qtKey, modificadores}); }

bool Jornada::activo(const QString& texto)
{
    const int r = pede(QStringLiteral("activo"), {texto}).toInt();
    if (r < 0) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecraOuNada()).toStdString());
    return r > 0;
}

int Jornada::descoberto()
{
    const int r = pede(QStringLiteral("descoberto"), {}).toInt();
    if (r < 0) throw Falha(QStringLiteral("no window on top:\n%1").arg(ecraOuNada()).toStdString());
    return r;
}

int Jornada::contraste(const QString& texto)
{
    const int r = pede(QStringLiteral("contraste"), {texto}).toInt();
    if (r < 0) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecraOuNada()).toStdString());
    return r;
}

QStringList Jornada::semGlifo() { return pede(QStringLiteral("semGlifo"), {}).toStringList(); }

void Jornada::entra(const QString& codigo, const QString& senha)
{
    esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
    // The lists fill themselves once shown: his session button, or his row of the list.
    esperaQue([&] { return ve(codigo) || pede(QStringLiteral("haCelula"), {codigo}).toBool(); }, QStringLiteral("the user lists"), 30000);
    if (!ve(codigo)) tocaCelula(codigo);
    toca(codigo);
    for (const QChar c : senha) toca(QString(c));
    toca(QStringLiteral("Confirmar"));
    esperaFim(QStringLiteral("Entrada em Sessão"), 60000);
}
void Jornada::abreCaixa(const QString& valor)
{
    espera(QStringLiteral("Fechar Menu"));
    toca(QStringLiteral("Caixa"));
    toca(QStringLiteral("Abertura do Caixa"));
    const QString janela = QStringLiteral("ABERTURA DE SESSÃO NO CAIXA");
    esperaJanela(janela);
    if (!valor.isEmpty()) {
        toca(QStringLiteral("€"));
        esperaJanela(QStringLiteral("frm2004Moeda"));
        for (const QChar c : valor) toca(QString(c));
        toca(QStringLiteral("Confirmar"));
        esperaJanela(janela);
    }
    toca(QStringLiteral("OK"));
    if (valor.isEmpty()) {
        espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
        // The question's own window on top, laid out, before its key is touched: on a slow
        // machine its text shows before it has taken the screen's front.
        esperaJanela(QStringLiteral("frmMsgBox"));
        toca(QStringLiteral("Sim"));
    }
    esperaFim(janela);
}

void Jornada::pagaComFactura(const QString& codigo, const QString& nome)
{
    toca(QStringLiteral("Pagamento"));
    esperaJanela(QStringLiteral("Caixa"));
    toca(QStringLiteral("Documento"));
    esperaJanela(QStringLiteral("TIPO DE DOCUMENTO"));
    toca(QStringLiteral("Fatura"));
    toca(QStringLiteral("Confirmar"));
    esperaJanela(QStringLiteral("Caixa"));
    toca(QStringLiteral("Cliente"));
    espera(QStringLiteral("Dados do Cliente para Documento"));
    toca(QStringLiteral("▼"));
    tocaCelula(codigo);
    pausa(300);
    toca(QStringLiteral("OK"));
    esperaJanela(QStringLiteral("Caixa"));
    espera(nome);
    toca(QStringLiteral("Confirmar"));
    esperaFim(QStringLiteral("Caixa"), 60000);
}

void Jornada::gravaPosto()
{
    toca(QStringLiteral("GRAVAR"));
    const QString feito = QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO.");
    // Saving may name a page layout once more before it says it is done.
    for (int i = 0; i < 600 && !ve(feito); ++i) {
        if (!procuraTexto({QStringLiteral("mapa de impressão em página")}).isEmpty() && classeTopo() == u"frmMsgBox") toca(QStringLiteral("Fechar"));
        pausa(100);
    }
    espera(feito, 60000);
    toca(QStringLiteral("Fechar"));
    esperaFim(QStringLiteral("frmConfPosto"), 60000);
    toca(QStringLiteral("Configurações"));
    toca(QStringLiteral("Actualizar Configurações"));
    pausa(1000);
}

void Jornada::respondeFicheiro(const QString& caminho)
{
    pausa(1000); // the dialog up, its name box in focus
    tecla(Qt::Key_A, Qt::ControlModifier);
    escreve(caminho);
    tecla(Qt::Key_Return);
}

void Jornada::terminaPrograma()
{
    pausa(500);
    if (!ve(QStringLiteral("Fechar Menu"))) toca(QStringLiteral("Menu de opções"));
    toca(QStringLiteral("Geral"));
    toca(QStringLiteral("Terminar Programa"));
    toca(QStringLiteral("Regressar ao Linux"));
}


void Jornada::esperaJanela(const QString& nome, int ms)
{
    esperaQue([&] { return pede(QStringLiteral("janela"), {nome}).toBool(); }, QStringLiteral("the window \"%1\" on top").arg(nome), ms);
}

void Jornada::esperaFim(const QString& nome, int ms)
{
    esperaQue([&] { return pede(QStringLiteral("fim"), {nome}).toBool(); }, QStringLiteral("the window \"%1\" to close").arg(nome), ms);
}

QString Jornada::janelaTopo() { return pede(QStringLiteral("topo"), {}).toString(); }
QString Jornada::donoTopo() { return pede(QStringLiteral("donoTopo"), {}).toString(); }
QString Jornada::classeTopo() { return pede(QStringLiteral("classeTopo"), {}).toString(); }
QString Jornada::ecra() { return pede(QStringLiteral("ecra"), {}).toString(); }
QStringList Jornada::textos() { return pede(QStringLiteral("textos"), {}).toStringList(); }
QStringList Jornada::teclas() { return pede(QStringLiteral("teclas"), {}).toStringList(); }
void Jornada::fechaJanela() { pede(QStringLiteral("fecha"), {}); }
QStringList Jornada::campos() { return pede(QStringLiteral("campos"), {}).toStringList(); }
QStringList Jornada::cortadas() { return pede(QStringLiteral("cortadas"), {}).toStringList(); }
QStringList Jornada::listas() { return pede(QStringLiteral("listas"), {}).toStringList(); }

QList<QStringList> Jornada::tabela()
{
    QList<QStringList> r;
    for (const QVariant& l : pede(QStringLiteral("tabela"), {}).toList()) r << l.toStringList();
    return r;
}

QStringList Jornada::janelasVistas() const
{
    return QString::fromUtf8(leRegisto(raiz_ + QStringLiteral("/janelas.txt"))).split(u'\n', Qt::SkipEmptyParts);
}

void Jornada::foto(const QString& nome)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) return;
    const QString d = QDir(base).filePath(QStringLiteral("journeys"));
    QDir().mkpath(d);
    pede(QStringLiteral("foto"), {QDir(d).filePath(nome + QStringLiteral(".png"))});
}

void Jornada::fotoEcra(const QString& nome)
{
    foto(nome + QStringLiteral("-%1x%2").arg(e_->ecra.width()).arg(e_->ecra.height()));
}

void Jornada::defineEcra(const QSize& tamanho) { e_->ecra = tamanho; }

void Jornada::pausa(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        pede(QStringLiteral("nada"), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Jornada::definePorta(int n, const QString& dispositivo)
{
    QSettings s(definicoes_ + QStringLiteral("/KRAVELO.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("PORTAS/COM%1").arg(n), dispositivo);
    s.sync();
}

struct Servidor::Dados {
    QTemporaryDir pasta;
    QProcess p;
    int porta = 0;
};

Servidor::Servidor() : d_(std::make_unique<Dados>()) {}

Servidor::~Servidor()
{
    d_->p.closeWriteChannel();
    if (!d_->p.waitForFinished(3000)) d_->p.kill();
    d_->p.waitForFinished(3000);
}

bool Servidor::inicia(const QString& script, const QStringList& extra)
{
    QString apoio;
    for (QDir d(QCoreApplication::applicationDirPath()); !d.isRoot(); d.cdUp())
        if (QFile::exists(d.filePath(QStringLiteral("tests/support/") + script))) {
            apoio = d.filePath(QStringLiteral("tests/support/") + script);
            break;
        }
    if (apoio.isEmpty()) return false;
    d_->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d_->p.start(QStringLiteral("/usr/bin/python3"), QStringList{apoio, d_->pasta.path()} + extra);
    if (!d_->p.waitForStarted(10000)) return false;
    QByteArray linha;
    while (!linha.contains('\n'))
        if (!d_->p.waitForReadyRead(15000)) return false;
        else linha += d_->p.readAll();
    d_->porta = linha.trimmed().toInt();
    return d_->porta > 0;
}

int Servidor::porta() const { return d_->porta; }

QJsonObject Servidor::json(const QString& nome, int esperaMs) const
{
    const QString f = QDir(d_->pasta.path()).filePath(nome);
    for (int t = 0; t < esperaMs && !QFile::exists(f); t += 50) QThread::msleep(50);
    QFile j(f);
    return j.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(j.readAll()).object() : QJsonObject();
}

struct Serie::Dados {
    QTemporaryDir dir;
    QProcess socat;
    int fd = -1;
    std::thread fio;
    std::atomic<bool> parar{false};
    mutable std::mutex m;
    QByteArray pedidos;
    void escreve(const QByteArray& b)
    {
        if (fd >= 0 && !b.isEmpty()) (void)!::write(fd, b.constData(), size_t(b.size()));
    }
};

Serie::Serie() : d_(std::make_unique<Dados>()) {}

Serie::~Serie()
{
    para();
    if (d_->fd >= 0) ::close(d_->fd);
    if (d_->socat.state() != QProcess::NotRunning) {
        d_->socat.kill();
        d_->socat.waitForFinished(3000);
    }
}

QString Serie::ladoPrograma() const
{
    // Unique per pair: the serial port's lock file is named after it.
    return d_->dir.filePath(QStringLiteral("kv%1p%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(d_->dir.path()).fileName()));
}

bool Serie::inicia(QString* erro)
{
    const QString teste = d_->dir.filePath(QStringLiteral("dispositivo"));
    d_->socat.setProgram(QStringLiteral("socat"));
    d_->socat.setArguments({QStringLiteral("pty,raw,echo=0,link=") + ladoPrograma(), QStringLiteral("pty,raw,echo=0,link=") + teste});
    d_->socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A journey killed (by its time limit) takes the pair with it.
    d_->socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    d_->socat.start();
    if (!d_->socat.waitForStarted(3000)) return *erro = QStringLiteral("socat does not start: ") + d_->socat.errorString(), false;
    QElapsedTimer t;
    t.start();
    while (!(QFileInfo::exists(ladoPrograma()) && QFileInfo::exists(teste)) && t.elapsed() < 5000) QThread::msleep(10);
    if (!QFileInfo::exists(teste)) return *erro = QStringLiteral("socat made no pair"), false;
    d_->fd = ::open(QFile::encodeName(teste).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (d_->fd < 0) return *erro = QStringLiteral("the device's end does not open"), false;
    return true;
}

QByteArray Serie::le(int quieto, int ate)
{
    QByteArray r;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ate) {
        pollfd p{d_->fd, POLLIN, 0};
        if (::poll(&p, 1, quieto) <= 0) {
            if (!r.isEmpty()) break;
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(d_->fd, buf, sizeof buf);
        if (n <= 0) break;
        r.append(buf, n);
    }
    return r;
}

void Serie::responde(std::function<QByteArray(const QByteArray&)> resposta)
{
    para();
    d_->parar = false;
    d_->fio = std::thread([this, resposta] {
        while (!d_->parar) {
            QByteArray pedido;
            for (;;) {
                pollfd p{d_->fd, POLLIN, 0};
                if (::poll(&p, 1, pedido.isEmpty() ? 20 : 30) <= 0) break;
                char buf[256];
                const ssize_t n = ::read(d_->fd, buf, sizeof buf);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            if (pedido.isEmpty()) continue;
            {
                std::lock_guard<std::mutex> g(d_->m);
                d_->pedidos += pedido;
            }
            d_->escreve(resposta(pedido));
        }
    });
}

void Serie::para()
{
    d_->parar = true;
    if (d_->fio.joinable()) d_->fio.join();
}

QByteArray Serie::pedidos() const
{
    std::lock_guard<std::mutex> g(d_->m);
    return d_->pedidos;
}

QList<Linha> Jornada::linhas(const QString& sql)
{
    QList<Linha> r;
    const QString cs = ligacao();
    if (valorLigacao(cs, {QStringLiteral("Provider")}).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        sqlite3* db = nullptr;
        const QByteArray ficheiro = valorLigacao(cs, {QStringLiteral("Data Source")}).toUtf8();
        if (sqlite3_open_v2(ficheiro.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e).toStdString());
        }
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e + " in " + sql).toStdString());
        }
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i) cols << QString::fromUtf8(sqlite3_column_name(st, i));
        while (sqlite3_step(st) == SQLITE_ROW) {
            Linha l;
            l.colunas = cols;
            for (int i = 0; i < cols.size(); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: l.valores << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: l.valores << QVariant(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: l.valores << QVariant(); break;
                default:
                    l.valores << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            r << l;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return r;
    }
    PGconn* c = PQconnectdb(conninfo(cs).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw Falha(("libpq: " + e).toStdString());
    }
    PGresult* res = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        const QString e = QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
        PQfinish(c);
        throw Falha(("libpq: " + e + " in " + sql).toStdString());
    }
    QStringList cols;
    for (int i = 0; i < PQnfields(res); ++i) cols << QString::fromUtf8(PQfname(res, i));
    for (int row = 0; row < PQntuples(res); ++row) {
        Linha l;
        l.colunas = cols;
        for (int i = 0; i < cols.size(); ++i)
            l.valores << (PQgetisnull(res, row, i) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(res, row, i))));
        r << l;
    }
    PQclear(res);
    PQfinish(c);
    return r;
}

namespace {
// The statements run in order with the engine's own client: on SQLite on `ficheiroSqlite`
// (made when missing), on PostgreSQL on the connection's database. Throws on the first that
// fails.
void executaSql(const QString& cs, const QString& ficheiroSqlite, const QStringList& sql)
{
    if (valorLigacao(cs, {QStringLiteral("Provider")}).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        const QByteArray ficheiro = ficheiroSqlite.toUtf8();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(ficheiro.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            throw Falha(("sqlite: " + e).toStdString());
        }
        sqlite3_busy_timeout(db, 10000);
        for (const QString& s : sql) {
            char* erro = nullptr;
            if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
                const QString e = QString::fromUtf8(erro ? erro : "");
                sqlite3_free(erro);
                sqlite3_close(db);
                throw Falha(("sqlite: " + e + " in " + s).toStdString());
            }
        }
        sqlite3_close(db);
        return;
    }
    PGconn* c = PQconnectdb(conninfo(cs).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw Falha(("libpq: " + e).toStdString());
    }
    for (const QString& s : sql) {
        PGresult* res = PQexec(c, s.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(res);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(res));
            PQclear(res);
            PQfinish(c);
            throw Falha(("libpq: " + e + " in " + s).toStdString());
        }
        PQclear(res);
    }
    PQfinish(c);
}
} // namespace

QString Jornada::ligacao() const
{
    QFile inst(caminho(QStringLiteral("InstDV.txt")));
    if (!inst.open(QIODevice::ReadOnly)) throw Falha("no InstDV.txt in the folder");
    return QString::fromUtf8(inst.readLine()).trimmed();
}

void Jornada::sistemaExterno(const QString& nome, const QStringList& sql)
{
    const QString cs = ligacao();
    if (motor_ == Motor::SQLite) {
        const QString empresa = caminho(valorLigacao(cs, {QStringLiteral("Data Source")}));
        executaSql(cs, QFileInfo(empresa).dir().filePath(nome + QStringLiteral(".db")), sql);
    } else {
        // The other system's schema is made by the database's owner, who lets the sale points use it.
        QString dono = cs;
        dono.replace(QStringLiteral("UID=") + valorLigacao(cs, {QStringLiteral("UID")}), QStringLiteral("UID=") + valorLigacao(pgDono(), {QStringLiteral("UID")}))
            .replace(QStringLiteral("PWD=") + valorLigacao(cs, {QStringLiteral("PWD")}), QStringLiteral("PWD=") + valorLigacao(pgDono(), {QStringLiteral("PWD")}));
        executaSql(dono, {},
                   QStringList{QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + nome, QStringLiteral("SET search_path TO ") + nome} + sql
                       + QStringList{QStringLiteral("GRANT USAGE ON SCHEMA %1 TO kravelo_venda").arg(nome),
                                     QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO kravelo_venda").arg(nome)});
    }
}

void Jornada::instala(const QStringList& sql)
{
    const QString cs = ligacao();
    executaSql(cs, caminho(valorLigacao(cs, {QStringLiteral("Data Source")})), sql);
}

QVariant Jornada::valor(const QString& sql)
{
    const QList<Linha> l = linhas(sql);
    return l.isEmpty() || l.front().valores.isEmpty() ? QVariant() : l.front().valores.front();
}

QByteArray Jornada::ficheiro(const QString& c) const
{
    QFile f(caminho(c));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Jornada::trabalhos(const QString& pasta, const QString& filtro) const
{
    QByteArray b;
    for (const QString& n : ficheiros(pasta, filtro)) b += ficheiro(pasta + u'/' + n);
    return b;
}

QStringList Jornada::ficheiros(const QString& p, const QString& filtro) const
{
    return QDir(caminho(p)).entryList({filtro}, QDir::Files, QDir::Name);
}

QString Jornada::registo() const { return e_->registo; }

QString Jornada::verificaAssinatura(const QString& texto, const QString& assinaturaBase64) const
{
    QTemporaryFile t, s;
    if (!t.open() || !s.open()) return QStringLiteral("no temporary file");
    t.write(texto.toUtf8());
    t.flush();
    s.write(QByteArray::fromBase64(assinaturaBase64.toLatin1()));
    s.flush();
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"), caminho(QStringLiteral("mykeyPU.pem")),
                                         QStringLiteral("-signature"), s.fileName(), t.fileName()});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return QStringLiteral("openssl did not finish");
    }
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace jornada
