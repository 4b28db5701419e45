/*
 * Drives Cls06Com over pseudo-terminal pairs that stand for serial ports. Each test hands it a
 * PortaCom and then checks what reached LOGCOM.txt, the far end of a pair or the recorded dialogs.
 * Loading the start-up list opens, logs and closes its ports in one call, while OpenCanal leaves
 * its port open until EnviarMsg has written and closed it.
 */
#include "devices/Cls06Com.h"
#include "devices/FicheiroDispositivo.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"
#include "devices/PortaCom.h"

using kvtest::dialogs;

namespace {

class PortasCom : public kvtest::PastaDispositivos {
protected:
    QStringList log() const
    {
        // The empty piece after the last CRLF is dropped, so the size of the list is the number of
        // lines with text.
        return QString::fromLatin1(conteudo(QStringLiteral("LOGCOM.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(PortasCom, StartUpListLogsEachPortAndClosesThemAll)
{
    kvtest::ParSerie a(1), b(2);
    QString erro;
    ASSERT_TRUE(a.inicia(&erro)) << erro.toStdString();
    ASSERT_TRUE(b.inicia(&erro)) << erro.toStdString();
    escreveCfg(QStringLiteral("CFGCOM.txt"), {QStringLiteral("# portas do posto"), QStringLiteral("COM=01:9600,N,8,1"),
                                             QStringLiteral("COM=3"), QStringLiteral("com=2:19200,N,8,2"),
                                             QStringLiteral("COM =2:9600,N,8,1"), QStringLiteral("COM=0:9600,N,8,1"),
                                             QStringLiteral("VISOR=1")});
    devices::PortaCom porta;
    Cls06Com c;
    c.Porta = &porta;
    EXPECT_FALSE(c.LoadListaComCFG());
    // Seven lines are three of header, COM1, COM2, the COM0 failure and the closing rule. COM=3
    // without settings and "COM =2" with its blank leave no line, 01 is logged as 1, and
    // lower-case com is taken.
    const QStringList l = log();
    ASSERT_EQ(l.size(), 7) << l.join(u'|').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("DORVAMELIX, Lda"));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("CONFIGURAR COM> ")));
    // The prefix checked above is 16 characters long, so exactly 19 must follow it.
    EXPECT_EQ(l[1].size(), 16 + 19);
    EXPECT_EQ(l[2], QString(50, u'-'));
    EXPECT_EQ(l[3], QStringLiteral("COM1:9600,N,8,1"));
    EXPECT_EQ(l[4], QStringLiteral("COM2:19200,N,8,2"));
    EXPECT_EQ(l[5], QStringLiteral("FALHA AO ABRIR COM0"));
    EXPECT_EQ(l[6], QString(50, u'-'));
    EXPECT_FALSE(porta.PortOpen());
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(PortasCom, WithoutTheListOnlyTheHeaderIsLogged)
{
    devices::PortaCom porta;
    Cls06Com c;
    c.Porta = &porta;
    EXPECT_FALSE(c.LoadListaComCFG());
    EXPECT_EQ(log().size(), 3);
    Cls06Com semPorta;
    escreveCfg(QStringLiteral("CFGCOM.txt"), {QStringLiteral("COM=1:9600,N,8,1")});
    EXPECT_FALSE(semPorta.LoadListaComCFG());
    // Closing without a port counts as closed; the open that follows fails and is logged.
    EXPECT_EQ(log().size(), 5);
    EXPECT_EQ(log().value(3), QStringLiteral("Objecto(Porta Com) não indicado"));
}

TEST_F(PortasCom, EachSendOpensWritesAndClosesThePort)
{
    kvtest::ParSerie par(1);
    QString erro;
    ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    devices::PortaCom porta;
    Cls06Com c;
    c.Porta = &porta;
    ASSERT_TRUE(c.OpenCanal(1, QStringLiteral("9600,N,8,1"), false));
    EXPECT_TRUE(porta.PortOpen());
    c.EnviarMsg(QStringLiteral("OLÁ"));
    EXPECT_FALSE(porta.PortOpen());
    EXPECT_EQ(par.le(), QByteArray("OL\xC1"));
    // There is no OpenCanal in between: this send has to reopen the port that the one before it
    // closed. The decimal codes 065 and 066 become A and B.
    c.EnviarMsg(devices::ConverteCodigos(QStringLiteral("065 066")).valor());
    EXPECT_FALSE(porta.PortOpen());
    EXPECT_EQ(par.le(), QByteArray("AB"));
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_F(PortasCom, FailuresShowTheirTexts)
{
    devices::PortaCom porta;
    Cls06Com c;
    c.Porta = &porta;
    c.EnviarMsg(QStringLiteral("x"));
    EXPECT_FALSE(c.OpenCanal(0, QStringLiteral("9600,N,8,1"), false));
    EXPECT_FALSE(c.OpenCanal(1, QStringLiteral("9600,Z,8,1"), true));
    EXPECT_EQ(c.Estado(), QStringLiteral("FALHA AO ABRIR COM1"));
    c.EnviarMsg(QStringLiteral("x"));
    // With true as its last argument OpenCanal leaves the failure in Estado alone, so the bad
    // settings add no dialog. The last text names COM1: the number is kept even when the port did
    // not open.
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("A PORTA COM0: NÃO ESTÁ ACTIVA."), QStringLiteral("FALHA AO ABRIR COM0"),
                                                 QStringLiteral("A PORTA COM1: NÃO ESTÁ ACTIVA.")}));
}

} // namespace
