/*
 * Checks how a message is gathered in lists and handed to the desktop mail client. A fake
 * xdg-email script placed first on PATH takes the real client's place, so a test can read back the
 * arguments it got or choose the exit code it ends with. PATH is process-wide state, so each fake
 * must outlive the sends that rely on it.
 */
#include "exchange/mail/Cls07Email.h"

#include <gtest/gtest.h>
#include "support/Feito.h"
#include <QFile>
#include <QTemporaryDir>

namespace {

// A stand-in mail client on PATH: writes its arguments, one a line, and ends with the given code.
struct ClienteFalso {
    explicit ClienteFalso(int codigo = 0)
    {
        QFile f(d.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\nexit %2\n")
                    .arg(d.path()).arg(codigo).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        antes = qgetenv("PATH");
        // The folder goes in front, so this script is found before an installed xdg-email or an
        // earlier fake still in scope.
        qputenv("PATH", d.path().toUtf8() + ":" + antes);
    }
    ~ClienteFalso() { qputenv("PATH", antes); }
    QStringList args() const
    {
        QFile f(d.filePath("args"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        // Every argument ends in a newline, so the split leaves one empty item last: "a\nb\n"
        // gives "a", "b", "".
        l.removeLast();
        return l;
    }
    QTemporaryDir d;
    QByteArray antes;
};

} // namespace

TEST(Cls07Email, ListsKeepWhatIsAddedAndIgnoreOtherNumbers)
{
    Cls07Email m;
    EXPECT_TRUE(m.AddAdress(3, "x@y.pt"));
    EXPECT_EQ(m.AdressCount(3), 0);
    m.AddAdress(0, "a@y.pt");
    m.AddAdress(1, "");
    EXPECT_EQ(m.AdressCount(0), 1);
    EXPECT_EQ(m.AdressCount(1), 1);
    // Positions count from 1; 0 and one past the end both give an empty text.
    EXPECT_EQ(m.GetAdress(0, 0), "");
    EXPECT_EQ(m.GetAdress(0, 1), "a@y.pt");
    EXPECT_EQ(m.GetAdress(0, 2), "");
    m.AddFileAttach("/t/a.pdf");
    EXPECT_EQ(m.GetFileAttach(1), "/t/a.pdf");
    EXPECT_EQ(m.GetFileAttach(2), "");
    m.ok = true;
    m.Iniciar();
    EXPECT_EQ(m.AdressCount(0) + m.AdressCount(1) + m.FilesCount(), 0);
    EXPECT_TRUE(m.ok);
}

// The client gets the recipients by kind, subject, body and the attachments in order.
TEST(Cls07Email, HandsTheMessageToTheDesktopClient)
{
    ClienteFalso cliente;
    Cls07Email m;
    m.AddAdress(0, "um@y.pt");
    m.AddAdress(0, "dois@y.pt");
    m.AddAdress(1, "");
    m.AddAdress(2, "oculto@y.pt");
    m.AddFileAttach("/t/extra.csv");
    ASSERT_TRUE(kvtest::feito(m.EnviarDocumentoMail("Fatura 1", "Linha 1\nLinha 2", " ", "/t/FT 1.pdf")));
    // The empty kind 1 address yields no option. The body is one argument, but its line break
    // makes it two entries here.
    EXPECT_EQ(cliente.args(), QStringList({"--utf8", "--bcc", "oculto@y.pt", "--subject", "Fatura 1", "--body", "Linha 1", "Linha 2",
                                           "--attach", "/t/FT 1.pdf", "--attach", "/t/extra.csv", "um@y.pt", "dois@y.pt"}));
}

TEST(Cls07Email, ClientFailuresCarryTheRouteTag)
{
    ClienteFalso cliente(4);
    Cls07Email m;
    m.AddAdress(0, "a@y.pt");
    m.TipoMail = 1;
    const platform::Resultado m1 = m.EnviarDocumentoMail("S", "B", "", "");
    EXPECT_EQ(m1.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(m1.texto().startsWith("(M-001)ENVIO MAIL:")) << m1.paraRegisto().toStdString();
    m.TipoMail = 0;
    const platform::Resultado m2 = m.EnviarDocumentoMail("S", "B", "", "");
    EXPECT_TRUE(m2.texto().startsWith("(M-002/5)ENVIO MAIL:")) << m2.paraRegisto().toStdString();
    // No attachment is passed, so this message comes from exit code 2 alone.
    ClienteFalso semAnexo(2);
    EXPECT_EQ(kvtest::recusa(m.EnviarDocumentoMail("S", "B", "", "")), "(M-002/5)ENVIO MAIL:um dos anexos não existe");
    ClienteFalso bom(0);
    EXPECT_TRUE(kvtest::feito(m.EnviarDocumentoMail("S", "B", "", "")));
}
