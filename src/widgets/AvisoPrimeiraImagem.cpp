#include "widgets/AvisoPrimeiraImagem.h"

#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace widgets {

namespace {

int g_fd = -1;

// Seen once, on the window's first paint: the frame is whole when the paint that delivered it
// (the window and every child, then the flush) has returned to the event loop.
class Vigia final : public QObject {
public:
    Vigia(QWidget& janela, std::function<void()> faz) : QObject(&janela), faz_(std::move(faz)) { janela.installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == parent()) {
            o->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> faz = std::move(faz_);
                deleteLater();
                faz();
            });
        }
        return false;
    }

private:
    std::function<void()> faz_;
};

} // namespace

void tomaAvisoImagem()
{
    g_fd = -1;
    const QByteArray v = qgetenv("KRAVELO_AVISO_IMAGEM");
    if (v.isEmpty()) return;
    // Not handed on to the outside programs the program starts.
    qunsetenv("KRAVELO_AVISO_IMAGEM");
    bool ok = false;
    const int fd = v.toInt(&ok);
    struct stat st {};
    if (!ok || fd < 0 || ::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A reader that stopped reading never holds the program up.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    g_fd = fd;
}

void avisaPrimeiraImagem(QWidget& janela, const char* nome)
{
    if (g_fd < 0) return;
    depoisDaPrimeiraImagem(janela, [linha = QByteArray(nome) + '\n'] {
        if (g_fd < 0) return;
        ssize_t n;
        do n = ::write(g_fd, linha.constData(), size_t(linha.size()));
        while (n < 0 && errno == EINTR);
    });
}

void depoisDaPrimeiraImagem(QWidget& janela, std::function<void()> faz) { new Vigia(janela, std::move(faz)); }

} // namespace widgets
