/*
 * Drives a vertical menu through scrolling, moving, pressing, colouring and reloading its look.
 * The tests share a fixture that gives each of them a new menu of ten entries, with the program
 * folder pointing at a temporary one. Entries are addressed by index from 0, and a press travels
 * from the entry's button to OnPressButton with that index. The number of rows has to be set
 * before the texts, because a text for an entry past the end is dropped.
 */
#include "WidgetTestSupport.h"
#include "platform/VbError.h"
#include "widgets/DVMenuVert.h"
#include "widgets/TouchPlatform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A running menu 2000 twips high with 10 entries of 350 twips and 30-twip gaps.
struct Menu : ::testing::Test {
    // Declared before the menu, so it is destroyed after it, and the folder exists for as long as
    // the menu does.
    QTemporaryDir dir;
    DVMenuVert m;
    void SetUp() override
    {
        // The program folder is global state: it is set before the menu is used and put back to
        // empty in TearDown, so it cannot leak into other tests.
        setPastaPrograma(dir.path());
        m.resize(200, 134); // 3000 x 2010 twips
        m.show();
        m.setBotoesNavegacao(true);
        m.setLinhas(10);
        for (short i = 0; i < 10; ++i) m.setBotaoTexto(i, QString("Opção %1").arg(i));
        m.Refresh();
    }
    void TearDown() override { setPastaPrograma(QString()); }
};

} // namespace

TEST_F(Menu, ScrollsByWholeRowsToTheFocusedEntry)
{
    // Five rows take 5 x 350 + 4 x 30 = 1870 twips; a sixth would need 2250 of the 2010 there are.
    EXPECT_EQ(m.Visiveis(), 5);
    EXPECT_FALSE(m.BtUP()->isVisibleTo(&m));
    EXPECT_TRUE(m.BtDown()->isVisibleTo(&m));
    m.PutFocus(7);
    // Entry 7 becomes the last of the five rows shown, 3 to 7, so three rows of 350 + 30 = 380
    // twips move out at the top. Entries 8 and 9 are still below, which keeps the down button
    // visible.
    EXPECT_DOUBLE_EQ(m.topoMolduraTwips(), -1140);
    EXPECT_EQ(m.GetFocus(), 7);
    EXPECT_TRUE(m.BtUP()->isVisibleTo(&m));
    EXPECT_TRUE(m.BtDown()->isVisibleTo(&m));
    m.PutFocus(0);
    EXPECT_DOUBLE_EQ(m.topoMolduraTwips(), 0);
    EXPECT_FALSE(m.BtUP()->isVisibleTo(&m));
}

TEST_F(Menu, MovesWrapAndSkipHiddenEntries)
{
    m.PutFocus(9);
    m.MoveNext();
    EXPECT_EQ(m.GetFocus(), 0);
    m.MovePrevious();
    EXPECT_EQ(m.GetFocus(), 9);
    m.setBotaoVisible(9, false);
    m.setBotaoVisible(8, false);
    m.PutFocus(7);
    m.MoveNext(); // onto a hidden entry: fails silently, nothing advances
    EXPECT_EQ(m.GetFocus(), 7);
    m.MoveFirst();
    EXPECT_EQ(m.GetFocus(), 0);
    m.setBotaoTexto(10, "ignored");
    EXPECT_EQ(m.BotaoTexto(10), "");
    // The two ends differ: an index past the last entry is ignored and reads as empty, a negative
    // one throws.
    EXPECT_THROW(m.setBotaoTexto(-1, "x"), platform::VbError);
}

TEST_F(Menu, PressAndKeys)
{
    QSignalSpy press(&m, &DVMenuVert::OnPressButton);
    QTest::mouseClick(m.Bt(3), Qt::LeftButton);
    // A press from code emits the same signal as a click, and also takes the focus to its entry.
    m.PressBotao(2);
    ASSERT_EQ(press.count(), 2);
    EXPECT_EQ(press[0][0].toInt(), 3);
    EXPECT_EQ(press[1][0].toInt(), 2);
    EXPECT_EQ(m.GetFocus(), 2);

    // The Down key wraps within the rows that fit; Enter presses the focused entry.
    m.PutFocus(4);
    // Entry 4 is the last of the five visible rows, so Down returns to 0 instead of scrolling to
    // 5; MoveNext wraps only after entry 9.
    QTest::keyClick(m.Bt(4), Qt::Key_Down);
    EXPECT_EQ(m.GetFocus(), 0);
    QTest::keyClick(m.Bt(0), Qt::Key_Up);
    EXPECT_EQ(m.GetFocus(), 4);
    press.clear();
    m.activateWindow();
    m.Bt(4)->setFocus();
    QTest::keyClick(m.Bt(4), Qt::Key_Return);
    ASSERT_EQ(press.count(), 1);
    EXPECT_EQ(press[0][0].toInt(), 4);

    // A failing host handler is ignored.
    QObject::connect(&m, &DVMenuVert::OnPressButton, [](short) { throw std::runtime_error("host"); });
    // The handler runs inside the emission, so its exception has to be caught before it can leave
    // PressBotao.
    EXPECT_NO_THROW(m.PressBotao(1));
}

TEST_F(Menu, SelectionColours)
{
    m.setColorBotoes(0x00EEEEEE);
    m.setForeColor(0x00402000);
    // The same value as the normal text colour, so a chosen entry that kept its caption colour
    // would be unreadable.
    m.setSelectBackColor(0x00402000);
    m.setSelectForeColor(0x00FFFFFF);
    m.setSelectON(true);
    // Entry 2 is chosen first so that moving on to 3 shows it getting its normal colours back.
    m.PutFocus(2);
    m.PutFocus(3);
    EXPECT_EQ(m.Bt(2)->MainColor(), 0x00EEEEEEu);
    EXPECT_EQ(m.Bt(2)->ForeColor(), 0x00402000u);
    // The chosen entry's caption in the selection's own colour, never dark on dark.
    EXPECT_EQ(m.Bt(3)->MainColor(), 0x00402000u);
    EXPECT_EQ(m.Bt(3)->ForeColor(), 0x00FFFFFFu);
    EXPECT_EQ(m.marcado(), 3);
    m.CancelFocus();
    EXPECT_EQ(m.marcado(), -1);
    EXPECT_EQ(m.Bt(3)->MainColor(), 0x00EEEEEEu);
    EXPECT_EQ(m.Bt(3)->ForeColor(), 0x00402000u);
    EXPECT_THROW(m.setMostraSelecao(true), platform::VbError);
}

TEST_F(Menu, TemplateLookAndStore)
{
    BtnEnh modelo;
    modelo.setShape(4);
    modelo.setBorderSize(4);
    QFont f("DejaVu Sans", 13);
    f.setBold(true);
    modelo.setFont(f);
    ASSERT_TRUE(modelo.SaveTemplate(dir.filePath("BTKV_MM01.3bt")));
    const QSize antes = m.Bt(1)->size();
    ASSERT_TRUE(m.loadTemplateEx(dir.filePath("BTKV_MM01.3bt")));
    EXPECT_EQ(m.Bt(1)->font().pointSize(), 13);
    // Template files carry a size, but an entry keeps the one the menu gave it.
    EXPECT_EQ(m.Bt(1)->size(), antes);
    EXPECT_EQ(m.Bt(1)->Shape(), 1); // the buttons take the shape Sel had before it loaded the file
    EXPECT_FALSE(m.loadTemplateEx(dir.filePath("missing.3bt")));
    EXPECT_EQ(m.Bt(1)->font().pointSize(), 13);

    m.setLinhas(0);
    // With no entries the frame is 1 twip high, not 0.
    EXPECT_DOUBLE_EQ(m.alturaMolduraTwips(), 1);

    PropertyBag b;
    m.setLinhas(6);
    m.setColorBotoes(0x00F4EEE8);
    m.setForeColor(0x00302010);
    m.setBackColor(0x00D3C8BE);
    m.WriteProperties(b);
    DVMenuVert n;
    n.ReadProperties(b);
    EXPECT_EQ(n.CountBotoes(), 6);
    EXPECT_EQ(n.ColorBotoes(), 0x00F4EEE8u);
    EXPECT_EQ(n.Bt(5)->ForeColor(), 0x00302010u);

    const char* nomes[] = {"Caixa", "Consultas", "Mapas", "Relatórios", "Configurações", "Ajuda"};
    for (short i = 0; i < 6; ++i) m.setBotaoTexto(i, QString::fromUtf8(nomes[i]));
    m.setLinhas(6);
    for (short i = 0; i < 6; ++i) m.setBotaoTexto(i, QString::fromUtf8(nomes[i]));
    m.setBotoesAltura(600);
    m.resize(240, 260);
    m.Refresh();
    m.setSelectBackColor(0x0080D0FF);
    m.setSelectON(true);
    m.PutFocus(1);
    m.Bt(2)->setDown(true);
    kvtest::gravaImagem(&m, "DVMenuVert");
}

TEST_F(Menu, HostShrinkingTheMenuFromAPressIsSafe)
{
    m.setLinhas(15);
    QObject::connect(&m, &DVMenuVert::OnPressButton, &m, [this](short) { m.setLinhas(2); });
    QTest::mouseClick(m.Bt(13), Qt::LeftButton);
    EXPECT_EQ(m.CountBotoes(), 2);
    // Shrinking happens while button 13 is still emitting its press, so it cannot be destroyed at
    // once. No event loop runs here, so the pending deletions are carried out by hand before
    // checking that the button is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.Bt(13), nullptr);
}
