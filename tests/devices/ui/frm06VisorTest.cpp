/*
 * Drives the port test window by mouse clicks and checks what reaches the other end of a simulated
 * serial line. Opening a port enables sending; a send closes the port again, and the next send
 * opens it by itself. Choosing another port or failing to open one leaves sending disabled.
 */
#include "devices/ui/frm06Visor.h"
#include "support/EcraTeste.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using kvtest::dialogs;

namespace {

class TestePorta : public kvtest::PastaDispositivos {};

TEST_F(TestePorta, OpensTheChosenPortAndSendsEachMessageOnItsOwnOpening)
{
    // The simulated COM1 must be running before the window tries to open it.
    kvtest::ParSerie par(1);
    QString erro;
    ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    frm06Visor f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Verificar Porta COM"));
    EXPECT_EQ(f.ListCom->count(), 10);
    EXPECT_EQ(f.ListCom->currentText(), QStringLiteral("COM1:"));
    EXPECT_EQ(f.EcrSettings->text(), QStringLiteral("9600,N,8,1"));
    EXPECT_FALSE(f.btSend->isEnabled());
    QTest::mouseClick(f.btOpen, Qt::LeftButton);
    EXPECT_TRUE(dialogs().calls.empty());
    ASSERT_TRUE(f.btSend->isEnabled());
    EXPECT_TRUE(f.EcrDec->isEnabled());
    EXPECT_TRUE(f.ecrCom.PortOpen());
    // With the decimal box ticked the text is read as character codes: 065 and 066 go out as the
    // two bytes "AB". Unticked, "OLA" goes out as typed.
    f.EcrMsg->setText(QStringLiteral("065 066"));
    f.EcrDec->setChecked(true);
    kvtest::gravaEcra(&f, QStringLiteral("frm06Visor"));
    QTest::mouseClick(f.btSend, Qt::LeftButton);
    EXPECT_EQ(par.le(), QByteArray("AB"));
    EXPECT_FALSE(f.ecrCom.PortOpen()) << "closed after the send";
    f.EcrDec->setChecked(false);
    f.EcrMsg->setText(QStringLiteral("OLA"));
    // The port was closed by the previous send and btOpen is not pressed again, so this click has
    // to reopen it.
    QTest::mouseClick(f.btSend, Qt::LeftButton);
    EXPECT_EQ(par.le(), QByteArray("OLA"));
    EXPECT_FALSE(f.ecrCom.PortOpen());
    EXPECT_TRUE(dialogs().calls.empty());
    // Another port chosen: it has to be opened before anything goes out.
    f.ListCom->setCurrentIndex(2);
    EXPECT_FALSE(f.btSend->isEnabled());
}

TEST_F(TestePorta, APortThatDoesNotOpenSaysSoAndKeepsSendingOff)
{
    frm06Visor f;
    f.show();
    // The list starts at COM0, so index 0 is a port that cannot be opened here, and the default
    // COM1 is index 1.
    f.ListCom->setCurrentIndex(0);
    QTest::mouseClick(f.btOpen, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls.size(), 1u);
    EXPECT_EQ(dialogs().calls[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(dialogs().calls[0].message.startsWith(QStringLiteral("FALHA AO ABRIR COM0")))
        << dialogs().calls[0].message.toStdString();
    EXPECT_FALSE(f.btSend->isEnabled());
    EXPECT_FALSE(f.EcrMsg->isEnabled());
}

} // namespace
