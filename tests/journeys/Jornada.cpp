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
#include <QSettings>
#include <QTabBar>
#include <QThread>
#include <QTableView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>

#include <condition_variable>
#include <cstdio>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace jornada {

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

// The run in progress: the program's application object alive or not, shared by the two
// threads under one lock.
struct Corrida {
    std::mutex m;
    std::condition_variable cv;
    bool armada = false;  // a journey waits for the program's application object
    bool viva = false;    // the application object exists: calls may be queued to it
    bool acabou = false;  // the program's entry returned
};
Corrida& corrida()
{
    static Corrida c;
    return c;
}

void aoAcabarApp()
{
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    c.viva = false;
    c.cv.notify_all();
}

void aoComecarApp()
{
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    if (!c.armada) return;
    c.viva = true;
    qAddPostRoutine(aoAcabarApp);
    c.cv.notify_all();
}

QString semAtalho(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t.trimmed();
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

// The windows a user can touch now: the modal window on top (and its popups) when there is
// one, else every visible window, the active one first.
QList<QWidget*> janelasTocaveis()
{
    QList<QWidget*> r;
    if (QWidget* p = QApplication::activePopupWidget()) r << p;
    if (QWidget* m = QApplication::activeModalWidget()) {
        r << m;
        return r;
    }
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible() && !r.contains(a)) r << a;
    const QWidgetList tops = QApplication::topLevelWidgets();
    // Newest first: a window opened last is usually the one on top.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if ((*it)->isVisible() && !r.contains(*it) && (*it)->windowType() != Qt::ToolTip) r << *it;
    return r;
}

QList<QWidget*> mostram(const QString& texto)
{
    QList<QWidget*> r;
    for (QWidget* j : janelasTocaveis()) {
        if (nomes(j).contains(texto)) r << j;
        for (QWidget* w : j->findChildren<QWidget*>())
            if (visivel(w) && w->window() == j && nomes(w).contains(texto)) r << w;
    }
    return r;
}

QWidget* topo()
{
    const QList<QWidget*> j = janelasTocaveis();
    return j.isEmpty() ? nullptr : j.front();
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
    for (QWidget* j : QApplication::topLevelWidgets()) {
        if (!j->isVisible() || j->windowType() == Qt::ToolTip) continue;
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
            s += QStringLiteral("   %1%2 [%3]\n").arg(n.join(QStringLiteral(" / ")), w->isEnabled() ? QString() : QStringLiteral(" (inactivo)"),
                                                   QString::fromLatin1(w->metaObject()->className()));
        }
    }
    return s.isEmpty() ? QStringLiteral("(nenhuma janela visível)\n") : s;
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

QString pgAdmin() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }
bool pgDeixado()
{
    const QString v = qEnvironmentVariable("KRAVELO_SKIP_PG");
    return !v.isEmpty() && v != u"0";
}

bool pgComando(const QString& sql, QString* erro)
{
    PGconn* c = PQconnectdb(conninfo(pgAdmin()).toUtf8().constData());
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

} // namespace

struct Jornada::Estado {
    std::unique_ptr<QTemporaryDir> temp;
    QString registo;
    QStringList vistas; // touched on the program's thread only, read after it ends or there
    QSize ecra{800, 600};
};


Jornada::Jornada(Motor motor) : motor_(motor), e_(std::make_unique<Estado>())
{
    e_->temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kvjornada-XXXXXX"));
    raiz_ = QFileInfo(e_->temp->path()).canonicalFilePath();
    pasta_ = raiz_ + QStringLiteral("/posto");
    QDir().mkpath(pasta_);
    QDir().mkpath(raiz_ + QStringLiteral("/definicoes"));
    // The per-user settings of this journey's user, as README says they may be placed.
    qputenv("KRAVELO_SETTINGS_DIR", (raiz_ + QStringLiteral("/definicoes")).toUtf8());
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
        }
    }
}

Jornada::~Jornada()
{
    if (!basePg_.isEmpty()) pgComando(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(basePg_), nullptr);
}

QString Jornada::caminho(const QString& relativo) const { return QDir(pasta_).absoluteFilePath(relativo); }

namespace {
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

// The program's standard error, kept in a file while it runs and passed on afterwards.
class CapturaErro {
public:
    explicit CapturaErro(const QString& ficheiro) : nome_(ficheiro.toLocal8Bit())
    {
        std::fflush(stderr);
        antigo_ = ::dup(2);
        const int fd = ::open(nome_.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~CapturaErro()
    {
        std::fflush(stderr);
        if (antigo_ >= 0) {
            ::dup2(antigo_, 2);
            ::close(antigo_);
        }
    }

private:
    QByteArray nome_;
    int antigo_ = -1;
};

// The offscreen platform's screen for one run: a configuration file naming its one screen,
// given to the platform the program's application picks up (a platform chosen outside, such
// as a real display, is left as it is).
class EcraOffscreen {
public:
    EcraOffscreen(const QString& pasta, const QSize& s) : antes_(qgetenv("QT_QPA_PLATFORM"))
    {
        if (antes_ != "offscreen") return;
        const QString f = pasta + QStringLiteral("/ecra.json");
        QFile j(f);
        if (!j.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        j.write(QStringLiteral(R"({"screens": [{"name": "ecra", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                    .arg(s.width()).arg(s.height()).toUtf8());
        j.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + f.toLocal8Bit());
    }
    ~EcraOffscreen()
    {
        if (antes_ == "offscreen") qputenv("QT_QPA_PLATFORM", antes_);
    }

private:
    QByteArray antes_;
};
} // namespace

bool Jornada::criaDemo(QString* erro)
{
    if (!impedimento_.isEmpty()) return *erro = impedimento_, false;
    if (motor_ == Motor::PostgreSQL) {
        // The company's database named in the connection file before the demo is made.
        const QString admin = pgAdmin();
        QString port = valorLigacao(admin, {QStringLiteral("PORT")});
        const QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                               .arg(valorLigacao(admin, {QStringLiteral("SERVER"), QStringLiteral("Host")}), port.isEmpty() ? QStringLiteral("5432") : port,
                                    basePg_, valorLigacao(admin, {QStringLiteral("UID")}), valorLigacao(admin, {QStringLiteral("PWD")}));
        QFile f(caminho(QStringLiteral("InstDV.txt")));
        if (!f.open(QIODevice::WriteOnly) || f.write(cs.toUtf8() + "\r\n") < 0) return *erro = QStringLiteral("InstDV.txt"), false;
    }
    const QString log = raiz_ + QStringLiteral("/demo.log");
    int rc;
    {
        CapturaErro c(log);
        Argumentos a({QStringLiteral("kravelo"), QStringLiteral("--create-demo"), pasta_});
        rc = Programa::Entrada(a.argc, a.ponteiros.data());
    }
    if (rc != 0) {
        QFile f(log);
        *erro = QStringLiteral("--create-demo ended with %1: %2").arg(rc).arg(f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString());
        return false;
    }
    return true;
}

int Jornada::corre(const QStringList& switches, const std::function<void(Jornada&)>& guiao)
{
    Corrida& c = corrida();
    {
        std::lock_guard<std::mutex> g(c.m);
        c.armada = true;
        c.viva = false;
        c.acabou = false;
    }
    static const bool registada = [] {
        qAddPreRoutine(aoComecarApp);
        return true;
    }();
    (void)registada;

    std::thread guia([this, &guiao, &c] {
        {
            std::unique_lock<std::mutex> g(c.m);
            c.cv.wait_for(g, std::chrono::seconds(120), [&] { return c.viva || c.acabou; });
            if (!c.viva) {
                ADD_FAILURE() << "the program never started its application";
                return;
            }
        }
        try {
            guiao(*this);
        } catch (const Falha& f) {
            ADD_FAILURE() << f.what();
        } catch (const std::exception& f) {
            ADD_FAILURE() << "journey: " << f.what();
        }
        // The program left running: every event loop told to end, as on a window manager's close.
        std::lock_guard<std::mutex> g(c.m);
        if (c.viva) QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });

    const QString log = raiz_ + QStringLiteral("/programa.log");
    int rc;
    {
        EcraOffscreen ecra(raiz_, e_->ecra);
        CapturaErro ce(log);
        QStringList a{QStringLiteral("kravelo"), QStringLiteral("--posto"), pasta_};
        a << switches;
        Argumentos args(a);
        rc = Programa::Entrada(args.argc, args.ponteiros.data(), Programa::Ecra::Sim);
    }
    {
        std::lock_guard<std::mutex> g(c.m);
        c.acabou = true;
        c.armada = false;
        c.viva = false;
        c.cv.notify_all();
    }
    guia.join();
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray b = f.readAll();
        e_->registo += QString::fromLocal8Bit(b);
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    }
    return rc;
}

bool Jornada::aCorrer() const
{
    Corrida& c = corrida();
    std::lock_guard<std::mutex> g(c.m);
    return c.viva;
}

void Jornada::naGui(const std::function<void()>& f, int ms)
{
    Corrida& c = corrida();
    auto feito = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> g(c.m);
    if (!c.viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(
        qApp,
        [f, feito, &c, e = e_.get()] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const QString n = QString::fromLatin1(w->metaObject()->className());
                if (w->isVisible() && w->windowType() != Qt::ToolTip && !e->vistas.contains(n)) e->vistas << n;
            }
            f();
            std::lock_guard<std::mutex> l(c.m);
            *feito = true;
            c.cv.notify_all();
        },
        Qt::QueuedConnection);
    if (!c.cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return *feito || !c.viva; })) {
        // The program's thread answers nothing: a hang. Nothing more can be asked of it.
        std::fprintf(stderr, "\n[  FAILED  ] journey: the program did not answer for %d s (a hang)\n", ms / 1000);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
    }
    if (!*feito) throw Falha("the program has ended");
}

void Jornada::esperaQue(const std::function<bool()>& cond, const QString& oque, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool ok = false;
        naGui([&] { ok = cond(); });
        if (ok) return;
        if (t.elapsed() > ms) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw Falha(QStringLiteral("waited %1 s for %2; on screen:\n%3").arg(ms / 1000.0).arg(oque, ecra()).toStdString());
}

void Jornada::espera(const QString& texto, int ms)
{
    esperaQue([&] { return !mostram(texto).isEmpty(); }, QStringLiteral("\"%1\"").arg(texto), ms);
}

bool Jornada::ve(const QString& texto)
{
    bool r = false;
    naGui([&] { r = !mostram(texto).isEmpty(); });
    return r;
}

QString Jornada::procuraTexto(const QStringList& partes)
{
    QString r;
    naGui([&] {
        for (QWidget* j : QApplication::topLevelWidgets()) {
            if (!j->isVisible()) continue;
            QList<QWidget*> ws = j->findChildren<QWidget*>();
            ws.prepend(j);
            for (QWidget* w : ws) {
                if (w != j && !visivel(w)) continue;
                for (const QString& n : nomes(w))
                    for (const QString& p : partes)
                        if (n.contains(p, Qt::CaseInsensitive)) {
                            r = p;
                            return;
                        }
            }
        }
    });
    return r;
}

void Jornada::toca(const QString& texto, int ms) { tocaN(texto, 0, ms); }

bool Jornada::activo(const QString& texto)
{
    bool visto = false, r = false;
    naGui([&] {
        const QList<QWidget*> l = mostram(texto);
        visto = !l.isEmpty();
        r = visto && l.front()->isEnabled();
    });
    if (!visto) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecra()).toStdString());
    return r;
}

int Jornada::contraste(const QString& texto)
{
    int r = -1;
    naGui([&] {
        const QList<QWidget*> l = mostram(texto);
        if (l.isEmpty()) return;
        QWidget* w = l.front();
        for (QWidget* x : l)
            if (!x->isWindow()) { // the label showing a window's title, not the window
                w = x;
                break;
            }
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
        r = 0;
        for (auto it = conta.cbegin(); it != conta.cend(); ++it) r = std::max(r, std::abs(QColor(it.key()).lightness() - lf));
    });
    if (r < 0) throw Falha(QStringLiteral("\"%1\" is not on screen:\n%2").arg(texto, ecra()).toStdString());
    return r;
}

QStringList Jornada::semGlifo()
{
    QStringList r;
    naGui([&] {
        QWidget* t = topo();
        if (!t) return;
        for (QWidget* w : t->findChildren<QWidget*>()) {
            if (!visivel(w) || w->window() != t) continue;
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
    });
    return r;
}

namespace {
bool celula(const QString& texto, QPointer<QWidget>* vista, QPoint* onde);
} // namespace

void Jornada::entra(const QString& codigo, const QString& senha)
{
    esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
    // The lists fill themselves once shown: his session button, or his row of the list.
    esperaQue([&] { return !mostram(codigo).isEmpty() || celula(codigo, nullptr, nullptr); }, QStringLiteral("the user lists"), 30000);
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

namespace {
void toque(QWidget* w, QPoint onde)
{
    // The window touched takes the keyboard, as a window manager gives it (a window left
    // inactive after a dialog closed would send the keys typed next to no field). Made active
    // at once, not by running the event loop: that would run the script's next steps, queued
    // behind this touch, before the touch itself (a field looked for on the tab not yet shown).
    QPointer<QWidget> alvo(w);
    QWidget* janela = w->window();
    QWidget* modal = QApplication::activeModalWidget();
    if (!QApplication::activePopupWidget() && janela->isVisible() && janela != QApplication::activeWindow() && (!modal || modal == janela)) {
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
    }
    // The activation, or the press itself, may close what was touched (a list that goes with
    // its focus, a key that closes its window): the rest of the touch then goes nowhere, as a
    // finger lifted over nothing.
    if (!alvo) return;
    QTest::mousePress(alvo.data(), Qt::LeftButton, Qt::NoModifier, onde);
    if (alvo) QTest::mouseRelease(alvo.data(), Qt::LeftButton, Qt::NoModifier, onde);
}
} // namespace

void Jornada::tocaN(const QString& texto, int n, int ms)
{
    QPointer<QWidget> alvo;
    esperaQue(
        [&] {
            const QList<QWidget*> l = mostram(texto);
            if (l.size() <= n || !l[n]->isEnabled()) return false;
            alvo = l[n];
            return true;
        },
        QStringLiteral("\"%1\" (#%2) to touch").arg(texto).arg(n), ms);
    // Queued without waiting: a window the touch opens modally runs its own loop, which goes
    // on taking the script's later calls.
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [alvo] { if (alvo) toque(alvo, alvo->rect().center()); }, Qt::QueuedConnection);
}

namespace {
// The viewport and point of a visible cell showing `texto`, in a window a user can touch.
bool celula(const QString& texto, QPointer<QWidget>* vista, QPoint* onde)
{
    for (QWidget* j : janelasTocaveis())
        for (QAbstractItemView* v : j->findChildren<QAbstractItemView*>()) {
            if (!visivel(v) || !v->model()) continue;
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
                for (int col = 0; col < m->columnCount(v->rootIndex()); ++col) {
                    if (auto* t = qobject_cast<QTableView*>(v); t && t->isColumnHidden(col)) continue;
                    const QModelIndex i = m->index(r, col, v->rootIndex());
                    if (m->data(i).toString().trimmed() != texto) continue;
                    if (!vista) return true;
                    v->scrollTo(i);
                    const QRect rect = v->visualRect(i);
                    if (rect.isEmpty()) continue;
                    *vista = v->viewport();
                    *onde = rect.center();
                    return true;
                }
        }
    return false;
}
} // namespace

void Jornada::tocaCelula(const QString& texto, int ms)
{
    QPointer<QWidget> vista;
    QPoint onde;
    esperaQue([&] { return celula(texto, &vista, &onde); }, QStringLiteral("a cell \"%1\"").arg(texto), ms);
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [vista, onde] { if (vista) toque(vista, onde); }, Qt::QueuedConnection);
}

void Jornada::escolheOpcao(const QString& opcao, int ms)
{
    QPointer<QComboBox> lista;
    int linha = -1;
    esperaQue(
        [&] {
            for (QWidget* j : janelasTocaveis())
                for (QComboBox* c : j->findChildren<QComboBox*>()) {
                    if (!visivel(c) || !c->isEnabled()) continue;
                    for (int i = 0; i < c->count(); ++i)
                        if (semAtalho(c->itemText(i)).trimmed() == opcao) {
                            lista = c;
                            linha = i;
                            return true;
                        }
                }
            return false;
        },
        QStringLiteral("a list with \"%1\"").arg(opcao), ms);
    {
        std::lock_guard<std::mutex> g(corrida().m);
        if (!corrida().viva) throw Falha("the program has ended");
        // An editable list opens on its arrow (its face is a text field).
        QMetaObject::invokeMethod(qApp, [lista] {
            if (lista) toque(lista, lista->isEditable() ? QPoint(lista->width() - 6, lista->height() / 2) : lista->rect().center());
        }, Qt::QueuedConnection);
    }
    // Its list opened: the option's row touched.
    QPointer<QWidget> vista;
    QPoint onde;
    esperaQue(
        [&] {
            if (!lista || !lista->view() || !lista->view()->isVisible()) return false;
            QAbstractItemView* v = lista->view();
            const QModelIndex i = v->model()->index(linha, lista->modelColumn(), v->rootIndex());
            v->scrollTo(i);
            const QRect r = v->visualRect(i);
            if (r.isEmpty()) return false;
            vista = v->viewport();
            onde = r.center();
            return true;
        },
        QStringLiteral("the open list of \"%1\"").arg(opcao), ms);
    // The open list takes no touch within a double click's time of the one that opened it.
    int intervalo = 400;
    naGui([&] { intervalo = QApplication::doubleClickInterval(); });
    pausa(intervalo + 200);
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [vista, onde] { if (vista) toque(vista, onde); }, Qt::QueuedConnection);
}

void Jornada::tocaSeparador(const QString& texto, int ms)
{
    QPointer<QWidget> barra;
    QPoint onde;
    esperaQue(
        [&] {
            for (QWidget* j : janelasTocaveis())
                for (QTabBar* b : j->findChildren<QTabBar*>()) {
                    if (!visivel(b)) continue;
                    for (int i = 0; i < b->count(); ++i)
                        if (semAtalho(b->tabText(i)) == texto) {
                            barra = b;
                            onde = b->tabRect(i).center();
                            return true;
                        }
                }
            return false;
        },
        QStringLiteral("a tab \"%1\"").arg(texto), ms);
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [barra, onde] { if (barra) toque(barra, onde); }, Qt::QueuedConnection);
}

void Jornada::tocaCampo(int n, int ms)
{
    QPointer<QWidget> alvo;
    esperaQue(
        [&] {
            QWidget* t = topo();
            if (!t) return false;
            int k = 0;
            for (QWidget* w : t->findChildren<QWidget*>()) {
                if (!visivel(w) || w->window() != t) continue;
                QWidget* campo = qobject_cast<QLineEdit*>(w);
                if (auto* e = qobject_cast<QPlainTextEdit*>(w)) campo = e->viewport();
                if (!campo || k++ != n) continue;
                alvo = campo;
                return true;
            }
            return false;
        },
        QStringLiteral("text field #%1").arg(n), ms);
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [alvo] { if (alvo) toque(alvo, alvo->rect().center()); }, Qt::QueuedConnection);
}

void Jornada::definePorta(int n, const QString& dispositivo)
{
    QSettings s(raiz_ + QStringLiteral("/definicoes/KRAVELO.ini"), QSettings::IniFormat);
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

namespace {
QWidget* destinoTeclas()
{
    if (QWidget* f = QApplication::focusWidget(); f && f->isVisible()) {
        QWidget* t = topo();
        if (!t || t == f->window()) return f;
    }
    return topo();
}
} // namespace

void Jornada::escreve(const QString& texto)
{
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [texto] {
        QWidget* w = destinoTeclas();
        if (!w) return;
        for (const QChar c : texto) {
            // Keys a keyboard has by name; any other letter as its text (as an input method
            // gives it).
            if (c == u'\n') QTest::keyClick(w, Qt::Key_Return);
            else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) QTest::keyClick(w, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }, Qt::QueuedConnection);
}

void Jornada::tecla(int qtKey, int modificadores)
{
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [qtKey, modificadores] {
        if (QWidget* w = destinoTeclas()) QTest::keyClick(w, Qt::Key(qtKey), Qt::KeyboardModifiers(modificadores));
    }, Qt::QueuedConnection);
}

namespace {
QString nomeJanela(QWidget* w)
{
    if (!w) return {};
    return w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle();
}
bool chamada(QWidget* w, const QString& nome)
{
    return w && (w->windowTitle().trimmed() == nome || QLatin1String(w->metaObject()->className()) == nome);
}
} // namespace

void Jornada::esperaJanela(const QString& nome, int ms)
{
    esperaQue([&] { return chamada(topo(), nome); }, QStringLiteral("the window \"%1\" on top").arg(nome), ms);
}

void Jornada::esperaFim(const QString& nome, int ms)
{
    esperaQue(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && chamada(w, nome)) return false;
            return true;
        },
        QStringLiteral("the window \"%1\" to close").arg(nome), ms);
}

QString Jornada::janelaTopo()
{
    QString r;
    naGui([&] { r = nomeJanela(topo()); });
    return r;
}

QString Jornada::donoTopo()
{
    QString r;
    naGui([&] {
        if (QWidget* t = topo(); t && t->parentWidget()) r = nomeJanela(t->parentWidget()->window());
    });
    return r;
}

QString Jornada::classeTopo()
{
    QString r;
    naGui([&] {
        if (QWidget* t = topo()) r = QString::fromLatin1(t->metaObject()->className());
    });
    return r;
}

QString Jornada::ecra()
{
    QString r;
    naGui([&] { r = listagem(); });
    return r;
}

QStringList Jornada::textos()
{
    QStringList r;
    naGui([&] {
        QWidget* t = topo();
        if (!t) return;
        for (QWidget* w : t->findChildren<QWidget*>())
            if (visivel(w)) r << nomes(w);
    });
    return r;
}

QStringList Jornada::teclas()
{
    QStringList r;
    naGui([&] {
        QWidget* t = topo();
        if (!t) return;
        for (QAbstractButton* b : t->findChildren<QAbstractButton*>()) {
            if (!visivel(b) || b->window() != t || !b->isEnabled()) continue;
            const QStringList n = nomes(b);
            if (!n.isEmpty() && !r.contains(n.front())) r << n.front();
        }
    });
    return r;
}

void Jornada::fechaJanela()
{
    std::lock_guard<std::mutex> g(corrida().m);
    if (!corrida().viva) throw Falha("the program has ended");
    QMetaObject::invokeMethod(qApp, [] {
        if (QWidget* t = topo()) t->close();
    }, Qt::QueuedConnection);
}

QStringList Jornada::campos()
{
    QStringList r;
    naGui([&] {
        if (QWidget* t = topo())
            for (QLineEdit* e : t->findChildren<QLineEdit*>())
                if (visivel(e) && e->window() == t) r << e->text().trimmed();
    });
    return r;
}

QStringList Jornada::cortadas()
{
    QStringList r;
    naGui([&] {
        QWidget* t = topo();
        if (!t) return;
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
    });
    return r;
}

QStringList Jornada::listas()
{
    QStringList r;
    naGui([&] {
        if (QWidget* t = topo())
            for (QComboBox* c : t->findChildren<QComboBox*>())
                if (visivel(c) && c->window() == t) r << c->currentText().trimmed();
    });
    return r;
}

QList<QStringList> Jornada::tabela()
{
    QList<QStringList> r;
    naGui([&] {
        if (QWidget* t = topo())
            for (QAbstractItemView* v : t->findChildren<QAbstractItemView*>())
                if (visivel(v) && v->window() == t) r << linhasVista(v);
    });
    return r;
}

QStringList Jornada::janelasVistas() const { return e_->vistas; }

void Jornada::foto(const QString& nome)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) return;
    const QString d = QDir(base).filePath(QStringLiteral("journeys"));
    QDir().mkpath(d);
    naGui([&] {
        if (QWidget* t = topo()) t->grab().save(QDir(d).filePath(nome + QStringLiteral(".png")));
    });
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
        naGui([] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QList<Linha> Jornada::linhas(const QString& sql)
{
    QList<Linha> r;
    QFile inst(caminho(QStringLiteral("InstDV.txt")));
    if (!inst.open(QIODevice::ReadOnly)) throw Falha("no InstDV.txt in the folder");
    const QString cs = QString::fromUtf8(inst.readLine()).trimmed();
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

void Jornada::sistemaExterno(const QString& nome, const QStringList& sql)
{
    QFile inst(caminho(QStringLiteral("InstDV.txt")));
    if (!inst.open(QIODevice::ReadOnly)) throw Falha("no InstDV.txt in the folder");
    const QString cs = QString::fromUtf8(inst.readLine()).trimmed();
    if (valorLigacao(cs, {QStringLiteral("Provider")}).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        const QString empresa = valorLigacao(cs, {QStringLiteral("Data Source")});
        const QByteArray ficheiro = QFileInfo(caminho(empresa)).dir().filePath(nome + QStringLiteral(".db")).toUtf8();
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
    const QStringList todos = QStringList{QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + nome, QStringLiteral("SET search_path TO ") + nome} + sql;
    for (const QString& s : todos) {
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
