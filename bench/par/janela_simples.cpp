// The reference for the program's start to its login screen: a plain Qt Widgets program of a
// few lines, nothing of the program's, that shows one window of the screen's size (as the
// login screen is) with a few keys and a caption, and tells its first frame the same way (a
// line on the pipe named by KRAVELO_AVISO_IMAGEM).
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace {
struct Aviso final : QObject {
    int fd;
    explicit Aviso(int f) : fd(f) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { (void)::write(fd, "login\n", 6); });
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Entrada em Sessão"));
    auto* grelha = new QGridLayout(&janela);
    grelha->addWidget(new QLabel(QStringLiteral("Utilizador")), 0, 0, 1, 3);
    for (int i = 0; i < 12; ++i) grelha->addWidget(new QPushButton(QString::number(i)), 1 + i / 3, i % 3);
    janela.setGeometry(janela.screen()->availableGeometry());
    const char* fd = std::getenv("KRAVELO_AVISO_IMAGEM");
    Aviso aviso(fd ? std::atoi(fd) : -1);
    if (fd) janela.installEventFilter(&aviso);
    janela.show();
    return QApplication::exec();
}
