/*
 * Checks the amount display DVViewValor, the grid panel PainelBotoes, the free-layout panel
 * PainelBTLivre and the caption fitting of HotButton2a. The grid derives its buttons from columns
 * times rows and lays an amount label over each button, while the free panel scales places given
 * in reference units to its current size. Both report a press as the button's index through
 * OnPressButton. Button counts and existing button objects are different things in both panels, so
 * index checks and visibility are tested separately. Geometry is worked out in twips, 15 to the
 * pixel, and rounded to whole pixels.
 */
#include "WidgetTestSupport.h"
#include "support/EcraTeste.h"
#include "platform/VbError.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/PainelBotoes.h"
#include "widgets/HotButton2a.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {
// Counts the buttons that would show if the panel itself were shown, so it also works on a panel
// never opened. It walks elementos, the slots held, rather than CountBotoes, and passes over a
// slot with no button.
int visiveis(const PainelBotoes& p)
{
    int n = 0;
    for (int i = 0; i < p.elementos(); ++i)
        if (p.botao(i) && p.botao(i)->isVisibleTo(&p)) ++n;
    return n;
}
} // namespace

TEST(DVViewValor, FormatsPlacesAndReportsClicks)
{
    DVViewValor v;
    v.resize(242, 85); // 3630 x 1275 twips
    v.show();
    v.setValor(1234.25);
    EXPECT_EQ(v.TextoValor(), "1.234,25");
    v.setValorFormat("#,##0");
    EXPECT_EQ(v.TextoValor(), "1.234");
    // 350 / 15 is 23.3, so the label box gets 23 pixels and the value box the remaining 219.
    EXPECT_EQ(v.labelBox().width(), 23); // 350 twips
    EXPECT_EQ(v.valueBox().width(), 242 - 23);
    EXPECT_EQ(v.valueTextRect().right() + 1, v.valueBox().right() + 1 - 2); // 30 twips inside
    v.setEtiquetaVisible(false);
    EXPECT_EQ(v.valueBox().width(), 242);
    v.setEtiquetaVisible(true);
    v.resize(24, 40); // 360 twips: no room for the label box
    EXPECT_EQ(v.valueBox().width(), 24);

    // The label box had given way at 24 pixels, so the old width is restored before clicking in
    // it.
    v.resize(242, 85);
    QSignalSpy click(&v, &DVViewValor::Click), down(&v, &DVViewValor::MouseDown);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, v.labelBox().center());
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(down.count(), 1); // the label box raises no mouse-down
    v.setEnabled(false);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(click.count(), 2);
    EXPECT_THROW(v.setEtiquetaWidth(-1), platform::VbError);
}

TEST(DVViewValor, DefaultsAreNotStoredAndReloadGivesTheSameLook)
{
    QWidget host;
    DVViewValor* v = new DVViewValor(&host);
    PropertyBag vazio;
    v->ReadProperties(vazio);
    PropertyBag b;
    v->WriteProperties(b);
    // Only values that differ from their defaults are written, so a display loaded from an empty
    // bag writes no keys, and later exactly the three that were changed.
    EXPECT_TRUE(b.keys().isEmpty());
    v->setValor(7.5);
    v->setEtiqueta("%");
    v->setEfeito3D(1);
    v->WriteProperties(b);
    EXPECT_EQ(b.keys(), QStringList({"Valor", "Etiqueta", "Efeito3D"}));
    DVViewValor* w = new DVViewValor(&host);
    w->ReadProperties(b);
    EXPECT_EQ(w->TextoValor(), "7,50");
    EXPECT_EQ(w->Etiqueta(), "%");
    // Efeito3D 1 takes 2 pixels from each side, hence 4 less in width and height.
    EXPECT_EQ(w->innerRect(), QRect(2, 2, w->width() - 4, w->height() - 4));

    QWidget tela;
    tela.resize(300, 200);
    DVViewValor* a = new DVViewValor(&tela);
    a->setGeometry(10, 10, 280, 80);
    a->setValor(1234.5);
    DVViewValor* c = new DVViewValor(&tela);
    c->setGeometry(10, 105, 280, 80);
    c->setEtiqueta("%");
    c->setEtiquetaWidth(600);
    c->setValorBackColor(0x00E7D6C6);
    c->setValor(23);
    tela.show();
    kvtest::gravaImagem(&tela, "DVViewValor");
}

TEST(PainelBotoes, GridGeometryRowsColumnsAndLabels)
{
    PainelBotoes p;
    p.resize(267, 200); // 4005 x 3000 twips
    p.show();
    p.setColunas(3);
    p.setLinhas(5);
    EXPECT_EQ(p.CountBotoes(), 15);
    EXPECT_EQ(visiveis(p), 15);
    // Width 4005: gh = 60, template width (4005 - 60) \ 3 = 1315.
    EXPECT_DOUBLE_EQ(p.posicaoTwips(1).left(), 1345);
    // Columns lie 1315 + 30 = 1345 twips apart, so the third starts at 2 x 1345 = 2690. Indexes
    // run along the rows: with three columns, button 3 opens the second row.
    EXPECT_DOUBLE_EQ(p.posicaoTwips(2).left(), 2690);
    EXPECT_DOUBLE_EQ(p.posicaoTwips(3).top(), p.posicaoTwips(0).height() + 30);

    p.setValorVisible(true);
    p.setBotaoValor(4, Currency(12));
    // A zero amount hides its label until ValorZero is turned on.
    p.setBotaoValor(5, Currency(0));
    EXPECT_TRUE(p.etiqueta(4)->isVisibleTo(&p));
    EXPECT_FALSE(p.etiqueta(5)->isVisibleTo(&p));
    // A 1000-wide label sits (1315 - 1000) \ 2 = 157 twips in from the button's left.
    EXPECT_EQ(p.etiqueta(4)->x(), qRound((1345 + 157) / 15.0));
    p.setValorZero(true);
    EXPECT_TRUE(p.etiqueta(5)->isVisibleTo(&p));

    p.setValorVisible(false);
    p.setBotaoValor(4, Currency(99)); // hidden and not kept
    EXPECT_FALSE(p.etiqueta(4)->isVisibleTo(&p));
    // Turning the amounts back on brings up the 12 set earlier, since the 99 was given while they
    // were off.
    p.setValorVisible(true);
    EXPECT_DOUBLE_EQ(p.etiqueta(4)->valor(), 12);

    QSignalSpy press(&p, &PainelBotoes::OnPressButton);
    QTest::mouseClick(p.botao(7), Qt::LeftButton);
    // A click on the amount label counts as a press of the button under it, so the handler
    // receives 4 whichever of the two is hit.
    QTest::mouseClick(p.etiqueta(4), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_EQ(press.count(), 2);
    EXPECT_EQ(press[0][0].toInt(), 7);
    EXPECT_EQ(press[1][0].toInt(), 4);
}

TEST(PainelBotoes, ShrinkingHidesTheFirstTwelveAndDestroysTheRest)
{
    PainelBotoes p;
    p.resize(300, 300);
    p.setColunas(4);
    p.setLinhas(5);
    EXPECT_EQ(p.elementos(), 20);
    // Rows may be fractional: 4 x 2.5 = 10 buttons. The panel never holds fewer than 12 objects
    // once it has grown, so buttons 10 and 11 are hidden while 12 to 19 are removed and made again
    // on growing.
    p.setLinhas(2.5f); // 10 buttons
    EXPECT_EQ(p.elementos(), 12);
    EXPECT_FALSE(p.botao(10)->isVisibleTo(&p));
    EXPECT_EQ(visiveis(p), 10);
    p.setLinhas(0);
    EXPECT_EQ(visiveis(p), 1); // button 0 keeps its state
    p.setLinhas(5);
    EXPECT_EQ(p.elementos(), 20);
    EXPECT_EQ(visiveis(p), 20);
}

TEST(PainelBotoes, DesignerCapSimularAndIndexRules)
{
    PainelBotoes p;
    // Outside user mode at most 12 buttons are shown, all the same CountBotoes still answers 3 x 5
    // = 15. Simular lifts that cap.
    p.setUserMode(false);
    p.resize(300, 300);
    p.setColunas(3);
    p.setLinhas(5);
    EXPECT_EQ(visiveis(p), 12);
    EXPECT_EQ(p.CountBotoes(), 15);
    EXPECT_FALSE(p.botao(0)->isEnabled());
    p.setSimular(true);
    EXPECT_EQ(visiveis(p), 15);
    p.setSimular(false);
    p.setLinhas(5);
    // Index 13 passes the check (3 x 5 > 13) but has no button while the cap holds.
    EXPECT_THROW(p.setBotaoTexto(13, "x"), platform::VbError);
    EXPECT_THROW(p.setBotaoTexto(-1, "x"), platform::VbError);
    // An index at or past the count is ignored and reads back as an empty text, while a negative
    // one throws.
    p.setBotaoTexto(15, "ignored");
    EXPECT_EQ(p.BotaoTexto(15), "");

    p.setUserMode(true);
    // In user mode Simular can be neither read nor set; both raise a VbError, and FAIL is reached
    // only if the setter returns normally.
    EXPECT_THROW(p.Simular(), platform::VbError);
    try {
        p.setSimular(true);
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.number(), 382);
    }
}

TEST(PainelBotoes, TemplatePropertiesReachEveryButtonAndStoreRoundTrips)
{
    PainelBotoes p;
    p.resize(400, 240);
    p.setColunas(4);
    p.setLinhas(3);
    // ContornoColor is the setting for the whole panel, so it overwrites the border colour just
    // given to button 2 alone.
    p.setBotaoBordasColor(2, 0x0000FF);
    p.setContornoColor(0x00FF0000);
    EXPECT_EQ(p.BotaoBordasColor(2), 0x00FF0000u);
    p.setColorBotoes(0x00E0F0FF);
    EXPECT_EQ(p.botao(11)->DownBackColor(), 0x00E0F0FFu);
    // The button colour also goes to the amount labels, so that a label blends into the button it
    // lies on.
    EXPECT_EQ(p.etiqueta(11)->ValorBackColor(), 0x00E0F0FFu);

    PropertyBag b;
    p.WriteProperties(b);
    PainelBotoes q;
    q.resize(400, 240);
    q.ReadProperties(b);
    EXPECT_EQ(q.CountBotoes(), 12);
    EXPECT_EQ(q.ColorBotoes(), 0x00E0F0FFu);
    EXPECT_EQ(q.botao(5)->BorderColor(), 0x00FF0000u);

    // The picture of a typical panel: a product page with amounts.
    QFont f = p.FontBotoes();
    f.setPointSize(12);
    f.setBold(true);
    p.setFontBotoes(f);
    p.setColorBotoes(0x00F4EEE8);
    p.setForeColor(0x00302010);
    p.setEfeito3D(3);
    p.setShadowColor(0x00907860);
    p.setHighlightColor(0x00FFFFFF);
    p.setBackColor(0x00D3C8BE);
    p.setValorVisible(true);
    const char* nomes[] = {"Café", "Galão", "Torrada", "Água 0,5L", "Sumo laranja", "Pastel de nata",
                           "Croissant", "Tosta mista", "Imperial", "Vinho tinto", "Bica cheia", "Chá"};
    for (short i = 0; i < 12; ++i) {
        p.setBotaoTexto(i, QString::fromUtf8(nomes[i]));
        p.setBotaoValor(i, Currency::fromDouble(0.7 + i * 0.35));
    }
    p.setVTextAlign(0);
    p.setContornoVisivel(true);
    p.setContorno(1);
    p.setContornoColor(0x00806040);
    p.show();
    p.botao(5)->setDown(true);
    kvtest::gravaImagem(&p, "PainelBotoes");
}

TEST(PainelBTLivre, AddShowScaleAndClear)
{
    PainelBTLivre p;
    p.resize(800, 600); // 12000 x 9000 twips
    p.show();
    EXPECT_EQ(p.AddBotao(100, 50, 80, 60), 0);
    EXPECT_EQ(p.AddBotao(300, 200, 120, 60), 1);
    EXPECT_EQ(p.AddBotao(500, 400, 100, 100), 2);
    EXPECT_EQ(p.CountBotoes(), 3);
    p.MostraBotoes(800, 600);
    // Places are in units of the reference size: 100 x 12000 / 800 = 1500 twips, or 100 pixels.
    // Panel and reference agree here, so the numbers come out unchanged.
    EXPECT_EQ(p.botao(0)->geometry(), QRect(100, 50, 80, 60)); // 1500, 750, 1200 x 900 twips
    p.setBotaoTexto(1, "Mesa 2");
    EXPECT_EQ(p.botao(1)->font(), p.botao(1)->HotFont());
    // Halving the width halves x and width only: 300 becomes 150 and 120 becomes 60, while y and
    // height stay.
    p.resize(400, 600);
    EXPECT_EQ(p.botao(1)->geometry(), QRect(150, 200, 60, 60));
    p.setRefWidth(200); // moves nothing until the next resize or show
    EXPECT_EQ(p.botao(1)->geometry(), QRect(150, 200, 60, 60));

    QSignalSpy press(&p, &PainelBTLivre::OnPressButton);
    QTest::mouseClick(p.botao(2), Qt::LeftButton);
    ASSERT_EQ(press.count(), 1);
    EXPECT_EQ(press[0][0].toInt(), 2);

    p.ClearALL();
    EXPECT_EQ(p.CountBotoes(), 0);
    // Clearing sets the count to 0 but keeps the object of button 0, which can still be shown. Its
    // text is out of reach all the same, because index 0 is no longer below the count.
    p.MostraBotoes(800, 600);
    EXPECT_TRUE(p.botao(0)->isVisibleTo(&p));
    p.setBotaoTexto(0, "ignored");
    EXPECT_EQ(p.BotaoTexto(0), "");
    EXPECT_THROW(p.BotaoTexto(-1), platform::VbError);

    // A zero reference size keeps the places along that axis.
    p.AddBotao(10, 10, 10, 10);
    const QRect g = p.botao(0)->geometry();
    // The reference width divides the horizontal places, so a zero cannot be used for scaling and
    // x stays where it was.
    p.MostraBotoes(0, 600);
    EXPECT_EQ(p.botao(0)->x(), g.x());
}

TEST(PainelBTLivre, TablePlanPicture)
{
    PainelBTLivre p;
    p.resize(480, 320);
    QPixmap fundo(480, 320);
    fundo.fill(QColor(222, 206, 180));
    p.setImagemBase(fundo);
    p.setColorBotoes(0x0060A060);
    p.setForeColor(0x00FFFFFF);
    QFont f = p.FontBotoes();
    f.setBold(true);
    f.setPointSize(12);
    p.setFontBotoes(f);
    for (int i = 0; i < 6; ++i) {
        // AddBotao returns the index of the new button, which is then used to set its text. The
        // plan has three buttons to a row, 250 units apart both ways.
        short k = p.AddBotao(40 + (i % 3) * 250, 40 + (i / 3) * 250, 160, 160);
        p.setBotaoTexto(k, QString("Mesa %1").arg(i + 1));
    }
    p.MostraBotoes(800, 560);
    p.setBotaoBordasVisible(4, true);
    p.setBotaoBordasColor(4, 0x000000FF);
    p.show();
    p.Refresh();
    kvtest::gravaImagem(&p, "PainelBTLivre");

    // The plan of 800 x 560 scaled onto 7200 x 4800 twips: x 9 across, x 8.57 down.
    ASSERT_EQ(p.CountBotoes(), 6);
    for (short i = 0; i < 6; ++i) {
        HotButton2a* b = p.botao(i);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible()) << i;
        EXPECT_EQ(b->Text(), QString("Mesa %1").arg(i + 1));
        // 40 x 9 = 360 twips gives 24 pixels, and a step of 250 x 9 = 2250 gives 150. Down the
        // panel the scale is not whole, so those checks allow one pixel of rounding.
        EXPECT_EQ(b->x(), 24 + (i % 3) * 150) << i;
        EXPECT_EQ(b->width(), 96) << i;
        EXPECT_NEAR(b->y(), (40 + (i / 3) * 250) * 4800.0 / 560 / 15, 1.0) << i;
        EXPECT_NEAR(b->height(), 160 * 4800.0 / 560 / 15, 1.0) << i;
        EXPECT_EQ(b->BackColor(), 0x0060A060u) << i;
        EXPECT_EQ(b->TextColor(), 0x00FFFFFFu) << i;
        EXPECT_EQ(b->font().pointSize(), 12) << i;
        EXPECT_EQ(p.BotaoBordasVisible(i), i == 4) << i;
    }
    EXPECT_EQ(p.BotaoBordasColor(4), 0x000000FFu);
}

TEST(PainelBTLivre, HostClearingThePlanFromAPressIsSafe)
{
    PainelBTLivre p;
    p.resize(400, 300);
    p.show();
    for (int i = 0; i < 4; ++i) p.AddBotao(10 + i * 90, 10, 80, 80);
    p.MostraBotoes(400, 300);
    // The handler clears and rebuilds the plan while button 3 is still in the middle of reporting
    // its own click, so that button must outlive the signal.
    QObject::connect(&p, &PainelBTLivre::OnPressButton, &p, [&p](short) {
        p.ClearALL();
        p.AddBotao(0, 0, 50, 50);
        p.MostraBotoes(400, 300);
    });
    QTest::mouseClick(p.botao(3), Qt::LeftButton);
    // Flushes deletions put off with deleteLater, which would otherwise wait for an event loop
    // that this test does not run. The count must then cover only the button the handler added.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.CountBotoes(), 1);
}

// A key showing its value keeps its caption above the value (a table's number over its
// total); a key without one has the whole face.
TEST(PainelBotoes, CaptionStaysAboveItsValue)
{
    PainelBotoes p;
    p.resize(500, 225); // the tables of an 800x600 sale screen
    p.show();
    p.setColunas(5);
    p.setLinhas(3);
    p.setValorVisible(true);
    // Both buttons get the same font and kind of caption, but only button 2 is given an amount;
    // button 3 shows that without one no bottom margin is reserved.
    for (short i : {2, 3}) {
        p.botao(i)->setText(QStringLiteral("%1").arg(i + 1));
        QFont f = p.botao(i)->font();
        f.setPointSize(16);
        f.setBold(true);
        p.botao(i)->setFont(f);
    }
    p.setBotaoValor(2, Currency::fromText("1.60"));
    HotButton2a* b = p.botao(2);
    const QRect legenda = b->areaLegenda();
    // The label's place is in panel coordinates and the caption's in button coordinates, so the
    // label's top is converted before the two are compared.
    const int topoValor = b->mapFromParent(p.etiqueta(2)->geometry().topLeft()).y();
    EXPECT_LE(legenda.bottom(), topoValor) << "the caption runs into the value";
    EXPECT_TRUE(kvtest::cabe(b->fonteLegenda(), legenda, b->text(), b->alinhamentoLegenda()));
    EXPECT_EQ(p.botao(3)->MargemInf(), 0);
    // Its value gone, the caption has the whole face again.
    p.setBotaoValor(2, Currency(0));
    EXPECT_EQ(b->MargemInf(), 0);
}

// A word too long for its key at its size is drawn smaller, never cut ("Descaf/einado"); only
// a word that fits at no size goes on over the next line.
TEST(HotButton2a, LongWordShrinksRatherThanBreaks)
{
    HotButton2a b;
    b.resize(72, 72);
    QFont f = b.font();
    f.setPointSize(12);
    f.setBold(true);
    b.setFont(f);
    b.setText(QStringLiteral("Descafeinado"));
    b.show();
    // The word shrinks at draw time: fonteLegenda returns less than 12 points, and breaking inside
    // a word stays off.
    EXPECT_FALSE(b.alinhamentoLegenda() & Qt::TextWrapAnywhere);
    EXPECT_LT(b.fonteLegenda().pointSizeF(), 12);
    EXPECT_TRUE(kvtest::cabe(b.fonteLegenda(), b.areaLegenda(), b.text(), b.alinhamentoLegenda()));
    b.setText(QStringLiteral("Café"));
    EXPECT_FALSE(b.alinhamentoLegenda() & Qt::TextWrapAnywhere);
    // The fallback is chosen for each text anew: "Café" left it off, and this word turns it on
    // because no permitted size fits it into 72 pixels.
    b.setText(QStringLiteral("Pneumoultramicroscopicossilicovulcanoconiótico"));
    EXPECT_TRUE(b.alinhamentoLegenda() & Qt::TextWrapAnywhere);
}
