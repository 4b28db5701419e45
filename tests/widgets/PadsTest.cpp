/*
 * Drives the keypad dialogs frm2012Moeda and FrmQtValor through their on-screen keys and the
 * physical keyboard. An interactive opening blocks until the dialog closes, so a test first hands
 * its steps to durante, ending with the key that closes the dialog. Once ShowEcran or Mostrar
 * returns, the test reads bOk and then the amount or code. Steps given after the opening would
 * come too late.
 */
#include "WidgetTestSupport.h"
#include "support/RecordingDialogs.h"
#include "widgets/FrmQtValor.h"
#include "widgets/frm2012Moeda.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

using kvtest::prime;

using kvtest::durante;

} // namespace

TEST(frm2012Moeda, KeypadAndNotesBuildTheAmountAndConfirm)
{
    frm2012Moeda pad;
    DVTeclNumKV* k = pad.Teclado();
    durante([&] {
        // The first decimal key on an empty amount supplies the leading zero, the second adds
        // nothing, and BACK then leaves a plain 0.
        prime(k->tecla("."));
        prime(k->tecla("."));
        EXPECT_EQ(pad.TextoValor(), "0,");
        prime(k->tecla("BACK"));
        EXPECT_EQ(pad.TextoValor(), "0");
        prime(pad.btMoeda(1)); // 10
        prime(pad.btMoeda(8)); // 0.50
        EXPECT_EQ(pad.TextoValor(), "10,50");
        EXPECT_DOUBLE_EQ(pad.valor()->valor(), 10.5);
        // A digit past the cents is refused and told; the amount stays what the pad shows.
        kvtest::dialogs().clear();
        prime(k->tecla("5"));
        EXPECT_EQ(pad.TextoValor(), "10,50");
        EXPECT_EQ(pad.valor()->TextoValor(), "10,50");
        // The recorder was emptied just before the key, so this single message belongs to the
        // refusal.
        EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
        kvtest::gravaImagem(&pad, "frm2012Moeda");
        prime(k->tecla("OK"));
    });
    pad.ShowEcran(nullptr, false);
    EXPECT_TRUE(pad.bOk);
    EXPECT_EQ(pad.ValorEuros, Currency::fromText("10.5"));
}

TEST(frm2012Moeda, TenNotesOfTwoHundredAndPhysicalKeys)
{
    frm2012Moeda pad;
    durante([&] {
        for (int i = 0; i < 10; ++i) prime(pad.btMoeda(5));
        EXPECT_EQ(pad.TextoValor(), "2.000,00");
        // One Backspace drops the whole 2.000,00, not just its last digit, so the ten notes must
        // be pressed again.
        QTest::keyClick(&pad, Qt::Key_Backspace);
        EXPECT_EQ(pad.TextoValor(), "0");
        for (int i = 0; i < 10; ++i) prime(pad.btMoeda(5));
        QTest::keyClick(&pad, Qt::Key_Escape); // does nothing here
        EXPECT_TRUE(pad.isVisible());
        prime(pad.Teclado()->tecla("OK"));
    });
    pad.ShowEcran(nullptr, false);
    EXPECT_TRUE(pad.bOk);
    EXPECT_EQ(pad.ValorEuros, Currency(2000));

    // The same pad opens a second time: typing 12 shows 12, so the earlier 2.000,00 does not run
    // into the new entry.
    durante([&] {
        QTest::keyClicks(&pad, "12");
        EXPECT_EQ(pad.TextoValor(), "12");
        prime(pad.Teclado()->tecla("ESC"));
    });
    pad.ShowEcran(nullptr, false);
    EXPECT_FALSE(pad.bOk);
    EXPECT_EQ(pad.ValorEuros, Currency(2000)); // abandoning keeps the previous amount
}

TEST(frm2012Moeda, PaintOnlyOpeningReturnsAloneAndKeepsTheAmount)
{
    frm2012Moeda pad;
    durante([&] {
        prime(pad.btMoeda(0));
        prime(pad.Teclado()->tecla("ESC"));
    });
    pad.ShowEcran(nullptr, false);
    QElapsedTimer t;
    t.start();
    // No steps are queued for this opening, so it has to end by itself, and the 5,00 entered
    // before ESC must survive it.
    pad.ShowEcran(nullptr, true);
    EXPECT_FALSE(pad.bOk);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(pad.TextoValor(), "5,00");
}

TEST(FrmQtValor, NumericEntryOnTheKeypad)
{
    struct Caso {
        short tipo;
        QStringList teclas;
        double vista;
        const char* saida;
        bool etiqueta;
    };
    // BACK clears the whole entry: 9, 9, BACK, 3 ends as 3, where removing one digit would give
    // 93.
    const Caso casos[] = {
        {1, {".", "5"}, 0.5, "0.5", false},
        {0, {"1", "2", ".", "5", ".", "2"}, 12.52, "12.52", true}, // a second decimal key types nothing
        {3, {"7"}, 7, "7", true},
        {1, {"9", "9", "BACK", "3"}, 3, "3", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        FrmQtValor pad;
        pad.UsoTipo = c.tipo;
        pad.Titulo = "Quantidade";
        pad.UsoFormato = "#,##0.00";
        durante([&] {
            // "." is the decimal key, whose caption is the regional separator.
            for (const QString& t : c.teclas) prime(t == u"." ? pad.Teclado()->Teclas(10) : pad.Teclado()->tecla(t));
            EXPECT_DOUBLE_EQ(pad.Ecrvalor()->valor(), c.vista);
            prime(pad.Teclado()->tecla("OK"));
        });
        pad.Mostrar(nullptr);
        EXPECT_TRUE(pad.bOk);
        EXPECT_EQ(pad.SaidaValor, Currency::fromText(c.saida));
        EXPECT_EQ(pad.Ecrvalor()->EtiquetaVisible(), c.etiqueta);
    }
}

TEST(FrmQtValor, PriceKindStartsFromTheCallersValue)
{
    FrmQtValor pad;
    pad.UsoTipo = 4;
    pad.Titulo = "PVP 1";
    pad.UsoFormato = "#,##0.000";
    pad.Ecrvalor()->setValor(12.5);
    EXPECT_EQ(pad.LbLTitulo()->text(), "PVP 1");
    durante([&] {
        kvtest::gravaImagem(&pad, "FrmQtValor");
        QTest::keyClick(&pad, Qt::Key_Return);
    });
    pad.Mostrar(nullptr);
    EXPECT_TRUE(pad.bOk);
    EXPECT_EQ(pad.SaidaValor, Currency::fromText("12.5"));

    // The first digit replaces the preset 12.5 instead of extending it. Escape leaves bOk false,
    // yet SaidaValor already holds the 9, unlike the amount of frm2012Moeda, so a caller has to
    // test bOk before using it.
    FrmQtValor outro;
    outro.UsoTipo = 4;
    outro.Ecrvalor()->setValor(12.5);
    durante([&] {
        prime(outro.Teclado()->tecla("9"));
        EXPECT_DOUBLE_EQ(outro.Ecrvalor()->valor(), 9);
        QTest::keyClick(&outro, Qt::Key_Escape);
    });
    outro.Mostrar(nullptr);
    EXPECT_FALSE(outro.bOk);
    EXPECT_EQ(outro.SaidaValor, Currency(9));
}

// Kind 2 shows a text box in place of the number. Keys 4 and 2 plus the typed text give "42AB  ";
// with the caret moved to 0 the pad's 1 lands in front, and only SaidaCodigo loses the trailing
// spaces.
TEST(FrmQtValor, CodeEntryTypesAtTheCaretAndTrims)
{
    FrmQtValor pad;
    pad.UsoTipo = 2;
    pad.Titulo = "Código";
    durante([&] {
        EXPECT_TRUE(pad.EcrVisor()->isVisible());
        EXPECT_FALSE(pad.Ecrvalor()->isVisible());
        prime(pad.Teclado()->tecla("4"));
        prime(pad.Teclado()->tecla("2"));
        QTest::keyClicks(pad.EcrVisor(), "AB  ");
        pad.EcrVisor()->setCursorPosition(0);
        prime(pad.Teclado()->tecla("1"));
        EXPECT_EQ(pad.EcrVisor()->text(), "142AB  ");
        QTest::keyClick(pad.EcrVisor(), Qt::Key_Return);
    });
    pad.Mostrar(nullptr);
    EXPECT_TRUE(pad.bOk);
    EXPECT_EQ(pad.SaidaCodigo, "142AB");
}
