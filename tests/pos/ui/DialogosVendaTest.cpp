/*
 * Drives three dialogs of the sale with mouse and keys, then reads the public fields where they
 * leave their result: the credit note reason, the frmInvKV screen and the cash pad. Messages land
 * in the recording dialogs(), which SetUp empties so that a test can count its own. Most tests
 * build a dialog of their own; the last one works on the pad's shared instance, so its steps
 * depend on each other.
 */
#include "config/ConfigBase.h"
#include "pos/ui/frm2004Moeda.h"
#include "pos/ui/frmInvKV.h"
#include "pos/ui/frmfazerNC.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using kvtest::dialogs;

namespace {

class DialogosVenda : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogs().clear();
        // Expected texts with two decimals and grouped thousands, such as "1.000,00", go with this
        // pattern.
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
    }
};

TEST_F(DialogosVenda, CreditNoteReasonMustBeChosen)
{
    frmfazerNC f;
    f.ClienteNome = QStringLiteral("Maria Silva");
    f.ClienteNIF = QStringLiteral("123456789");
    f.DocumentoFT = QStringLiteral("FT A/12");
    f.ValorFT = Currency::fromText("1234.5");
    f.show();
    EXPECT_EQ(f.EcrCliente->text(), QStringLiteral("Maria Silva"));
    EXPECT_EQ(f.EcrNIF->text(), QStringLiteral("123456789"));
    EXPECT_EQ(f.EcrDoc->text(), QStringLiteral("FT A/12"));
    EXPECT_DOUBLE_EQ(f.EcrValor->valor(), 1234.5);
    EXPECT_FALSE(f.EcrDoc->isEnabled()) << "shown, not typed";
    ASSERT_EQ(f.ListNC->count(), 4);
    EXPECT_EQ(f.ListNC->currentText(), QStringLiteral("N/Definido"));
    // Entry 0 is still selected, which counts as no reason: OK must give the message and leave the
    // dialog open with Resposta false.
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    ASSERT_EQ(dialogs().calls.size(), 1u);
    EXPECT_EQ(dialogs().calls[0].message, QStringLiteral("Tem de indicar o motivo da Nota de Crédito..."));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Resposta);
    f.ListNC->setCurrentIndex(2);
    EXPECT_EQ(f.ListNC->currentText(), QStringLiteral("Devolução"));
    kvtest::gravaEcra(&f, QStringLiteral("frmfazerNC"));
    QTest::mouseClick(f.OkButton, Qt::LeftButton);
    EXPECT_TRUE(f.Resposta);
    EXPECT_EQ(f.MotivoNC, 2);
    EXPECT_FALSE(f.isVisible());

    frmfazerNC g;
    g.show();
    // A reason is chosen first, so that Resposta false can only be due to Cancel.
    g.ListNC->setCurrentIndex(3);
    QTest::mouseClick(g.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(g.Resposta);
    EXPECT_FALSE(g.isVisible());
}

TEST_F(DialogosVenda, InvScreenClosesOnlyThroughOk)
{
    frmInvKV f;
    f.show();
    EXPECT_EQ(f.Frbase->x(), (f.width() - f.Frbase->width()) / 2);
    QTest::mouseClick(f.CancelButton, Qt::LeftButton);
    // A QDialog closes on Escape by default, so the screen has to hold that key back itself.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // A smaller window cuts the frame at its edges.
    f.resize(200, 100);
    // Centring gives a negative position once the frame is larger than the window: a frame 300
    // wide in 200 would start at (200 - 300) / 2 = -50.
    EXPECT_LT(f.Frbase->x(), 0);
    EXPECT_LT(f.Frbase->y(), 0);
    QTest::mouseClick(f.OKButton, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// The cash pad's keys by what they show.
void teclas(frm2004Moeda& m, const QString& s)
{
    // Digits are keys 0 to 9, "." is key 10 and "L" key 11, so "9.L" presses 9, 10, 11.
    for (QChar c : s) m.Tecla(c == u'.' ? 10 : c == u'L' ? 11 : c.digitValue());
}

TEST_F(DialogosVenda, CashPadKeys)
{
    struct Caso {
        const char* teclas;
        QString texto;
        double valor;
    };
    // A third decimal is dropped, not rounded, and so is a fourteenth digit. After thirteen digits
    // the separator is still taken, but no decimal follows it. L clears what came before, so
    // "99L7" leaves 7.
    const Caso casos[] = {
        {"", "0", 0},
        {"00", "0", 0},
        {".", "0,", 0},
        {".5", "0,5", 0.5},
        {"12.345", "12,34", 12.34},
        {"12345678901234", "1234567890123", 1234567890123.0},
        {"1234567890123.4", "1234567890123,", 1234567890123.0},
        {"99L7", "7", 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        frm2004Moeda m;
        teclas(m, QString::fromLatin1(c.teclas));
        EXPECT_EQ(m.TextoTeclado(), c.texto);
        EXPECT_DOUBLE_EQ(m.valor->valor(), c.valor);
    }
    frm2004Moeda m;
    EXPECT_EQ(m.BtTecla[10]->text(), QStringLiteral(",")) << "the key's face, the display's own separator";
}

TEST_F(DialogosVenda, NotesAndCoinsAddUp)
{
    struct Caso {
        const char* teclas;
        std::vector<int> moedas;
        const char* depois;
        QString texto;
        Currency valor;
    };
    // The numbers in moedas are positions in btMoeda: 2 adds 20 and 8 adds 0.50, so {2, 2, 8}
    // makes 40.50. A typed amount is the starting point for the notes: 12 and then button 0, worth
    // 5, make 17.
    const Caso casos[] = {
        {"", {2, 2, 8}, "", "40,50", Currency::fromText("40.5")},
        {"", {5, 5, 5, 5, 5}, "", "1.000,00", Currency(1000)},
        {"12", {0}, "", "17,00", Currency(17)},
        {"", {2}, "3.", "20,00", Currency(20)}, // digits and the separator refused after a note
        {"", {13, 12, 11}, "", "0,08", Currency::fromText("0.08")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        frm2004Moeda m;
        m.show();
        teclas(m, QString::fromLatin1(c.teclas));
        for (int i : c.moedas) QTest::mouseClick(m.btMoeda[i], Qt::LeftButton);
        teclas(m, QString::fromLatin1(c.depois));
        EXPECT_EQ(m.TextoTeclado(), c.texto);
        QTest::mouseClick(m.btOk, Qt::LeftButton);
        EXPECT_TRUE(m.bOk);
        EXPECT_EQ(m.ValorEuros, c.valor);
        EXPECT_FALSE(m.isVisible());
    }
}

TEST_F(DialogosVenda, CashPadOkCancelAndTheKeyboard)
{
    // The same pad is shown again and again, so ValorEuros carries over from one step to the next.
    frm2004Moeda& m = frm2004Moeda::instancia();
    m.show();
    QTest::mouseClick(m.btOk, Qt::LeftButton);
    EXPECT_TRUE(m.bOk);
    EXPECT_EQ(m.ValorEuros, Currency());
    m.show();
    QTest::keyClicks(&m, QStringLiteral("85"));
    EXPECT_EQ(m.TextoTeclado(), QStringLiteral("85"));
    kvtest::gravaEcra(&m, QStringLiteral("frm2004Moeda"));
    QTest::mouseClick(m.btOk, Qt::LeftButton);
    EXPECT_EQ(m.ValorEuros, Currency(85));
    m.show();
    QTest::keyClicks(&m, QStringLiteral("3"));
    QTest::keyClick(&m, Qt::Key_Backspace);
    EXPECT_EQ(m.TextoTeclado(), QStringLiteral("0")) << "Backspace clears the whole amount";
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_TRUE(m.isVisible()) << "no key of its own for Cancel";
    QTest::mouseClick(m.btCancel, Qt::LeftButton);
    EXPECT_FALSE(m.bOk);
    // A caller therefore has to look at bOk before it uses ValorEuros.
    EXPECT_EQ(m.ValorEuros, Currency(85)) << "cancel leaves the earlier amount";
}

} // namespace
