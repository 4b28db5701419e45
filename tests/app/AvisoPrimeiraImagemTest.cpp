#include "widgets/AvisoPrimeiraImagem.h"

#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lePipe(int fd)
{
    std::string s;
    char b[64];
    ssize_t n;
    while ((n = ::read(fd, b, sizeof b)) > 0) s.append(b, size_t(n));
    return s;
}

// A starter's pipe gets one line, once the window has drawn its first frame, and the variable
// is not handed on to the programs the program starts.
TEST(AvisoPrimeiraImagem, OneLineOnThePipeOnceTheWindowIsDrawn)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    qputenv("KRAVELO_AVISO_IMAGEM", QByteArray::number(p[1]));
    widgets::tomaAvisoImagem();
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("KRAVELO_AVISO_IMAGEM"));
    EXPECT_EQ(::fcntl(p[1], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    QWidget janela;
    janela.resize(200, 100);
    new QPushButton(QStringLiteral("Entrar"), &janela);
    widgets::avisaPrimeiraImagem(janela, "login");
    QCoreApplication::processEvents();
    EXPECT_EQ(lePipe(p[0]), ""); // not drawn: nothing said
    janela.show();
    std::string lido;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (lido += lePipe(p[0])).find('\n') != std::string::npos; }, 20000));
    EXPECT_EQ(lido, "login\n");
    janela.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(lePipe(p[0]), ""); // the first frame only
    ::close(p[0]);
    ::close(p[1]);
}

// Work kept out of a window's first frame runs once that frame is drawn, once; a window closed
// before it ever drew runs none of it.
TEST(AvisoPrimeiraImagem, WorkAfterTheFirstFrameRunsOnceItIsDrawn)
{
    int feitas = 0, semJanela = 0;
    {
        QWidget fechada;
        widgets::depoisDaPrimeiraImagem(fechada, [&] { ++semJanela; });
    }
    QWidget janela;
    janela.resize(200, 100);
    widgets::depoisDaPrimeiraImagem(janela, [&] { ++feitas; });
    QCoreApplication::processEvents();
    EXPECT_EQ(feitas, 0); // not drawn yet
    janela.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return feitas > 0; }, 20000));
    janela.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(feitas, 1);
    EXPECT_EQ(semJanela, 0);
}

// Anything but a pipe or socket is never written to: a descriptor that names a file (as the
// company file's would), one that is closed, or no number.
TEST(AvisoPrimeiraImagem, NothingIsWrittenWhereNoPipeIsNamed)
{
    QTemporaryFile ficheiro;
    ASSERT_TRUE(ficheiro.open());
    const int fd = ::dup(ficheiro.handle());
    ASSERT_GE(fd, 0);
    int fechado = ::dup(fd);
    ::close(fechado);
    for (const QByteArray& valor : {QByteArray::number(fd), QByteArray::number(fechado), QByteArray("login"), QByteArray("-1")}) {
        qputenv("KRAVELO_AVISO_IMAGEM", valor);
        widgets::tomaAvisoImagem();
        QWidget janela;
        janela.resize(200, 100);
        widgets::avisaPrimeiraImagem(janela, "login");
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela)) << valor.constData();
        janela.repaint();
        QCoreApplication::processEvents();
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_size, 0) << valor.constData();
    }
    ::close(fd);
}

} // namespace
