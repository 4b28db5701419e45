// A small program in the place of the real one's entry, for the harness's own tests, started
// by the program's own main(): keys a user can touch and keys he cannot (covered by a panel,
// hidden, disabled, off the screen), a window that covers the first, a modal one, a count kept
// in memory only, a key that ends the program with exit code 3, a file written when its window
// is closed, steps finished on a timer, and what of its environment a journey could have set (the loader's variables, the
// home folder).
#include "app/Programa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The program's in-memory state: a new process starts it at nought.
int g_contagem = 0;

class Janela : public QWidget {
public:
    explicit Janela(const QString& pasta) : pasta_(pasta)
    {
        setWindowTitle(QStringLiteral("SONDA"));
        setGeometry(0, 0, 400, 300);
        auto* conta = new QLabel(this);
        conta->setGeometry(10, 10, 150, 30);
        const auto mostra = [conta] { conta->setText(QStringLiteral("Contagem %1").arg(g_contagem)); };
        mostra();
        auto tecla = [this](const QString& t, int x, int y) {
            auto* b = new QPushButton(t, this);
            b->setGeometry(x, y, 90, 30);
            return b;
        };
        connect(tecla(QStringLiteral("Mais"), 170, 10), &QPushButton::clicked, this, [mostra] { ++g_contagem; mostra(); });
        tecla(QStringLiteral("Tapada"), 10, 60);
        tecla(QStringLiteral("Escondida"), 110, 60)->hide();
        tecla(QStringLiteral("Inactiva"), 210, 60)->setEnabled(false);
        tecla(QStringLiteral("Fora"), 10, 60)->move(900, 60);
        // A panel raised over the first key, as a menu covers the keys under it.
        auto* painel = new QFrame(this);
        painel->setGeometry(0, 50, 100, 50);
        painel->setAutoFillBackground(true);
        auto* noPainel = new QPushButton(QStringLiteral("Painel"), painel);
        noPainel->setGeometry(50, 10, 45, 30);
        auto* estado = new QLabel(this);
        estado->setGeometry(10, 250, 300, 30);
        connect(noPainel, &QPushButton::clicked, this, [estado] { estado->setText(QStringLiteral("Tocou o painel")); });
        connect(tecla(QStringLiteral("Janela"), 10, 110), &QPushButton::clicked, this, [] {
            auto* outra = new QWidget;
            outra->setAttribute(Qt::WA_DeleteOnClose);
            outra->setWindowTitle(QStringLiteral("OUTRA"));
            outra->setGeometry(0, 0, 400, 300);
            outra->show();
        });
        connect(tecla(QStringLiteral("Modal"), 110, 110), &QPushButton::clicked, this, [this] {
            QDialog d(this);
            d.setWindowTitle(QStringLiteral("MODAL"));
            d.setGeometry(250, 200, 120, 60);
            d.exec();
        });
        connect(tecla(QStringLiteral("Sair 3"), 210, 110), &QPushButton::clicked, this, [] { QCoreApplication::exit(3); });
        // Work on a thread of its own: a third of a second of its processor time (as long as
        // that takes on a busy machine), then its result shown by the window's thread.
        connect(tecla(QStringLiteral("Trabalho"), 310, 10), &QPushButton::clicked, this, [this, estado] {
            trabalho(false, [estado] { estado->setText(QStringLiteral("Trabalho feito")); });
        });
        // Work that never ends (until the window closes).
        connect(tecla(QStringLiteral("Sem fim"), 310, 60), &QPushButton::clicked, this, [this] { trabalho(true, {}); });
        QStringList carregador;
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& n : env.keys())
            if (n.startsWith(u"LD_")) carregador << n;
        auto* ambiente = new QLabel(QStringLiteral("Carregador: %1").arg(carregador.isEmpty() ? QStringLiteral("nada") : carregador.join(u' ')), this);
        ambiente->setGeometry(10, 160, 380, 30);
        auto* casa = new QLabel(QStringLiteral("Casa: ") + env.value(QStringLiteral("HOME")), this);
        casa->setGeometry(10, 200, 380, 30);
        auto* caminho = new QLabel(QStringLiteral("Caminho: ") + env.value(QStringLiteral("PATH")), this);
        caminho->setGeometry(10, 230, 380, 30);
        // A field given the keyboard on a timer of the window's own (no parent, as a member
        // timer has none), and a text shown by QTimer::singleShot: both after the touch's
        // handling, the program asleep meanwhile.
        auto* campo = new QLineEdit(this);
        campo->setObjectName(QStringLiteral("CampoTardio"));
        campo->setGeometry(300, 160, 90, 30);
        focoTardio_.setSingleShot(true);
        focoTardio_.setInterval(1000);
        connect(&focoTardio_, &QTimer::timeout, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
        connect(tecla(QStringLiteral("Campo"), 310, 110), &QPushButton::clicked, this, [this] { focoTardio_.start(); });
        connect(tecla(QStringLiteral("Tarde"), 310, 200), &QPushButton::clicked, this, [estado] {
            QTimer::singleShot(1000, estado, [estado] { estado->setText(QStringLiteral("Chegou tarde")); });
        });
        // A clock's timer, repeating for as long as the window lives: no step the program takes.
        relogio_.setInterval(100);
        relogio_.start();
    }

    ~Janela() override { paraTrabalhos(); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        paraTrabalhos();
        QFile f(pasta_ + QStringLiteral("/fechada"));
        if (f.open(QIODevice::WriteOnly)) f.write("fechada");
        e->accept();
    }

private:
    void trabalho(bool semFim, std::function<void()> feito)
    {
        fios_.emplace_back([this, semFim, feito = std::move(feito)] {
            // In bursts of 10 ms with short sleeps between, as work that waits on a disk does:
            // a single look may find the thread asleep.
            const auto gasto = [] {
                timespec t{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                return t.tv_sec * 1000 + t.tv_nsec / 1000000;
            };
            for (long ate = 10; (semFim || gasto() < 330) && !parar_.load(); ate = gasto() + 10) {
                while (gasto() < ate && !parar_.load()) {}
                if (!semFim) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (feito && !parar_.load()) QMetaObject::invokeMethod(this, feito, Qt::QueuedConnection);
        });
    }
    void paraTrabalhos()
    {
        parar_ = true;
        for (std::thread& f : fios_)
            if (f.joinable()) f.join();
        fios_.clear();
    }

    QString pasta_;
    QTimer focoTardio_, relogio_;
    std::atomic<bool> parar_{false};
    std::vector<std::thread> fios_;
};

} // namespace

int Programa::Entrada(int argc, char** argv)
{
    QString pasta;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == u"--posto" || QString::fromLocal8Bit(argv[i]) == u"--create-demo") pasta = QString::fromLocal8Bit(argv[i + 1]);
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == u"--create-demo") {
            // A demo of two files, the second written once no file "demora" stands two
            // folders up (a maker held half-way, for the harness's test of the run's demo).
            QFile parte(pasta + QStringLiteral("/parte"));
            if (!parte.open(QIODevice::WriteOnly) || parte.write("parte") < 0) return 1;
            parte.close();
            for (int t = 0; t < 1200 && QFile::exists(pasta + QStringLiteral("/../../demora")); ++t) QThread::msleep(100);
            QFile inteiro(pasta + QStringLiteral("/inteiro"));
            return inteiro.open(QIODevice::WriteOnly) && inteiro.write("inteiro") > 0 ? 0 : 1;
        }
    QApplication app(argc, argv);
    Janela j(pasta);
    j.show();
    return QApplication::exec();
}
