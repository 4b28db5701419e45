/*
 * Drives the quantity screen FrmQtProduto as a user would, by key index, keyboard and scale, and
 * checks what it shows and what it hands back in its public fields. The fixture puts the shared
 * configuration, station, user and service recorder into a known state before each test. Its
 * helper then fills the form's inputs and opens it, so whatever a test sets on the form beforehand
 * is part of that opening.
 */
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ClsComm.h"
#include "pos/ui/FrmQtProduto.h"
#include "support/EcraTeste.h"
#include "support/ParSerie.h"
#include "support/PastaDispositivos.h"
#include "support/RecordingDialogs.h"
#include "widgets/DVTeclNumKV.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QTest>

namespace {

class EcraQtAntigo : public kvtest::PastaDispositivos {
protected:
    void SetUp() override
    {
        PastaDispositivos::SetUp();
        config::ConfigBase& c = config::configBase();
        c.PvpFormato = QStringLiteral("#,##0.000");
        // Two decimals here against three for the unit price, so a price field using this format
        // unchanged would fail the ValorFormat check.
        c.VendasFormato = QStringLiteral("#,##0.00");
        c.QuantidadeFormato = QStringLiteral("#,##0.000");
        DV2004RotinasBase::Valores().ModoProducao = false;
        postoActual().setVerExistencia(false);
        // One character per right, with right n at index n - 1, so this switches off rights 1 to
        // 1000.
        users::userFact().Propriedades = QString(1000, u'0');
        kvtest::servicos().clear();
        // The cast is unchecked: this handler only suits windows that really are QDialog objects.
        kvtest::servicos().janela = [](QObject& j) { return static_cast<QDialog&>(j).exec(); };
    }
    void TearDown() override
    {
        kvtest::servicos().clear();
        PastaDispositivos::TearDown();
    }
    // Sets only these four inputs, so quantity, discount, notes and the confirmation flags carry
    // over when a test reopens the same form.
    static void abre(FrmQtProduto& f, Currency preco, bool editaPreco)
    {
        f.MyTitle = QStringLiteral("Galão");
        f.vPreco = preco;
        f.EditaPreco = editaPreco;
        f.MostraPreco = true;
        f.show();
        // QApplication::focusWidget() reports focus only within the active window, so the focus
        // check depends on this.
        QApplication::setActiveWindow(&f);
        f.Mostra();
    }
};

TEST_F(EcraQtAntigo, KeysFieldsAndTheCallersDiscount)
{
    FrmQtProduto f;
    f.vQuant = QStringLiteral("3");
    // Four decimals, so rounding to a display format's two or three on the way back would break
    // the final comparison.
    f.vDesconto = Currency::fromText(QStringLiteral("12.3456"));
    f.Observacoes = QStringLiteral("Frio;Quente");
    abre(f, Currency::fromText(QStringLiteral("1.5")), false);
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0")) << "the caller's quantity is not shown";
    // The sales format, with the decimals the price keeps (the unit price format's three).
    EXPECT_EQ(f.NewVisor[FrmQt2012::CampoPreco]->ValorFormat(), QStringLiteral("#,##0.000"));
    EXPECT_FALSE(f.frLinha[FrmQt2012::CampoDesconto]->isVisible());
    EXPECT_FALSE(f.Teclado->isVisible());
    EXPECT_EQ(f.btQuant[10]->text(), QStringLiteral(","));
    EXPECT_EQ(f.btQuant[11]->text(), QStringLiteral("Validar"));
    EXPECT_TRUE(f.ListOpcoes->isVisible());
    // Index 10 is the comma key, so 2, 10, 5 types "2,5".
    for (int i : {2, 10, 5}) f.PressQuant(i);
    EXPECT_EQ(QApplication::focusWidget(), f.btQuant[11]) << "the OK key takes the focus after a key";
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("2,5"));
    f.PressQuant(12);
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("0"));
    // Eleven presses against a ten-character limit: the last one must be dropped.
    for (int i = 0; i < 11; ++i) f.PressQuant(7);
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt).size(), 10);
    f.PressQuant(12);
    f.PressQuant(4);
    // The notes are split at the semicolon, so index 1 of "Frio;Quente" is "Quente".
    f.ListOpcoes->setCurrentIndex(1);
    kvtest::gravaEcra(&f, QStringLiteral("FrmQtProduto"));
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_FALSE(f.vBtCancela);
    EXPECT_EQ(f.vQuant, QStringLiteral("4"));
    EXPECT_EQ(f.vPreco, Currency::fromText(QStringLiteral("1.5")));
    EXPECT_EQ(f.Observacoes.trimmed(), QStringLiteral("Quente"));
    EXPECT_EQ(f.vDesconto, Currency::fromText(QStringLiteral("12.3456"))) << "returned as the caller set it";

    // A quantity to be confirmed: the OK key yellow with its text; the next opening is normal.
    f.QtProvisoria = true;
    f.Observacoes.clear();
    abre(f, Currency(1), false);
    EXPECT_EQ(f.btQuant[11]->text(), QStringLiteral("A Confirmar"));
    // Red sits in the low byte here, so 0x0000FFFF is red plus green.
    EXPECT_EQ(f.btQuant[11]->MainColor(), 0x0000FFFFu);
    f.PressQuant(13);
    EXPECT_TRUE(f.vBtCancela);
    f.QtProvisoria = false;
    f.Confirmar = true;
    abre(f, Currency(1), false);
    EXPECT_EQ(f.btQuant[11]->text(), QStringLiteral("Confirmar"));
    EXPECT_NE(f.btQuant[11]->MainColor(), 0x0000FFFFu);
    f.PressExit();
}

TEST_F(EcraQtAntigo, ModelTwoLeavesItsRawTextOnTheScaleKey)
{
    kvtest::ParSerie par{1};
    QString erro;
    ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    escreveCfg(QStringLiteral("CFGBAL.txt"),
               {QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"), QStringLiteral("TIMEOUT=2000"), QStringLiteral("MODELO=2")});
    ClsComm link;
    ASSERT_TRUE(link.OpenBalanca());
    postoActual().setBalancaActiva(true);
    par.responde([](const QByteArray&) { return QByteArray("S01.250 kg\r\nOK\r\n"); });
    // Declared after the link it points to, so it is destroyed first and never outlives it.
    FrmQtProduto f;
    f.Balanca = &link;
    abre(f, Currency::fromText(QStringLiteral("2.5")), false);
    EXPECT_TRUE(f.btBal->isEnabled());
    f.LerPeso();
    par.paraResposta();
    EXPECT_EQ(f.Visor(FrmQt2012::CampoQt), QStringLiteral("1,250"));
    // The key keeps the seven characters after the "S", point and trailing space included, while
    // the field shows the same reading as "1,250".
    EXPECT_EQ(f.btBal->text(), QStringLiteral("01.250 "));
    abre(f, Currency::fromText(QStringLiteral("2.5")), false);
    EXPECT_EQ(f.btBal->text(), QStringLiteral("01.250 ")) << "a later opening does not clear it";
    f.PressExit();
    // The station object is shared and SetUp does not reset this setting, so it is put back here.
    postoActual().setBalancaActiva(false);
}

} // namespace
