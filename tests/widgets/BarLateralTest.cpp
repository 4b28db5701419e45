/*
 * Drives the two widgets through real mouse and key events and checks geometry, text, colours,
 * signals and stored properties, with no event loop running. The bar tests share a fixture that
 * builds a fresh bar on a shown host for each test, and most of them fill the list, set the button
 * limit and call ShowBarra before reading any button. Layout is checked in twips at 15 to the
 * pixel, while widget geometry is checked in pixels. The dvFundoMesa test builds its own host and
 * needs no fixture.
 */
#include "platform/PastaTemporaria.h"
#include "WidgetTestSupport.h"
#include "widgets/BarLateral.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// The host owns the bar through Qt parenting, so the raw pointer is never deleted here. Because
// pasta is declared before host, the temporary folder outlives the widgets.
struct Barra : ::testing::Test {
    QTemporaryDir pasta;
    QWidget host;
    BarLateral* b = nullptr;
    void SetUp() override
    {
        setPastaPrograma(pasta.path());
        host.resize(300, 500);
        b = new BarLateral(&host);
        b->setGeometry(0, 0, 120, 397); // 1800 x 5955 twips
        host.show();
    }
    // Runs before the members are destroyed, so the program folder setting stops pointing at pasta
    // before that directory is removed.
    void TearDown() override { setPastaPrograma(QString()); }
    void dez()
    {
        // The -1 appends. Text, second argument and list position all carry the same number, so an
        // expected "Grupo 6" also tells which item is meant.
        for (int i = 0; i < 10; ++i) b->AddItemLista(QStringLiteral("Grupo %1").arg(i), short(i), -1);
        b->setMaxButtons(4);
        b->ShowBarra();
    }
    QStringList textos() const
    {
        QStringList t;
        // Reads only the buttons that exist now, so the result shows the visible window of the
        // list and its length shows the button count.
        for (int i = 0; i < b->existentes(); ++i) t << b->BT(i)->text();
        return t;
    }
    void prime(QAbstractButton* x) { QTest::mouseClick(x, Qt::LeftButton, Qt::NoModifier, x->rect().center()); }
};

} // namespace

TEST_F(Barra, LayoutSharesTheHeightBetweenTheNavigationButtons)
{
    b->setNavAltura(825);
    b->setMaxButtons(5);
    // The two navigation strips come off first: 5955 - 2 * 825 = 4305, and 4305 / 5 = 861 per
    // button. The last one ends at 825 + 5 * 861 = 5130, where the lower strip starts.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b->posicaoTwips(i).top(), 825 + i * 861) << i;
    EXPECT_EQ(b->posicaoTwips(4).bottom(), 5130);
    b->setNavVisible(false);
    b->setEspacoEntreBotoes(60);
    b->resize(120, 400); // 6000 high
    b->setMaxButtons(8);
    // Eight buttons have seven gaps between them: (6000 - 7 * 60) / 8 = 697.5, cut to 697. The
    // step from one top to the next is 697 + 60 = 757.
    EXPECT_EQ(b->posicaoTwips(1).height(), 697);
    EXPECT_EQ(b->posicaoTwips(3).top(), 3 * 757);
    // Zero and negative limits are raised to 1, so the height is never shared among no buttons.
    b->setMaxButtons(0);
    EXPECT_EQ(b->MaxButtons(), 1);
    b->setMaxButtons(-4);
    EXPECT_EQ(b->MaxButtons(), 1);
}

TEST_F(Barra, ScrollsOneItemAtATimeAndDisablesAtTheEnds)
{
    dez();
    EXPECT_EQ(textos(), QStringList({"Grupo 0", "Grupo 1", "Grupo 2", "Grupo 3"}));
    EXPECT_FALSE(b->NavTop()->isEnabled());
    EXPECT_TRUE(b->NavBottom()->isEnabled());
    // Ten items in four buttons leave 10 - 4 = 6 steps; the last one brings item 9 into button 3
    // and disables the down arrow.
    for (int i = 0; i < 6; ++i) {
        prime(b->NavBottom());
        EXPECT_TRUE(b->NavTop()->isEnabled());
    }
    EXPECT_EQ(textos(), QStringList({"Grupo 6", "Grupo 7", "Grupo 8", "Grupo 9"}));
    EXPECT_FALSE(b->NavBottom()->isEnabled());
    EXPECT_EQ(b->BotaoTag(3), "9");
    // An index past the existing buttons gives an empty tag.
    EXPECT_EQ(b->BotaoTag(10), "");
}

TEST_F(Barra, HighlightFollowsThePressedItemWhileItIsInView)
{
    dez();
    QSignalSpy prima(b, &BarLateral::OnPressButton);
    b->setBorderColor(0x000000FFu);
    b->setBackColorInterior(0x00FF0000u);
    prime(b->BT(2));
    ASSERT_EQ(prima.count(), 1);
    EXPECT_EQ(prima.at(0).at(0).value<short>(), 2);
    EXPECT_EQ(b->LinhaIndice(), 2);
    EXPECT_EQ(b->BT(2)->MainColor(), 0x000000FFu); // highlight: the colours change places
    prime(b->NavBottom());
    // The highlight is a button position, while LinhaIndice stays on the list item: with the
    // window starting at item 1, item 2 sits in button 1.
    EXPECT_EQ(b->destacado(), 1);
    EXPECT_EQ(b->BT(1)->MainColor(), 0x000000FFu);
    EXPECT_EQ(b->BT(2)->MainColor(), 0x00FF0000u);
    EXPECT_EQ(b->LinhaIndice(), 2);
    prime(b->NavBottom());
    prime(b->NavBottom());
    // The window now starts at item 3, so item 2 is out of view and no button is highlighted. One
    // step back puts it in button 0.
    EXPECT_EQ(b->destacado(), -1);
    prime(b->NavTop());
    EXPECT_EQ(b->destacado(), 0);
    EXPECT_EQ(b->BT(0)->Tag(), "2");
}

TEST_F(Barra, ShortAndEmptyLists)
{
    b->setMaxButtons(6);
    b->AddItemLista("A", 0, -1);
    b->AddItemLista("C", 1, -1);
    // A last argument of 1 is an insert position, which pushes "C" from 1 to 2.
    b->AddItemLista("B", 1, 1); // inserted
    b->ShowBarra();
    // ShowBarra lowers the limit of 6 to the three items present, leaving nothing to scroll.
    EXPECT_EQ(b->MaxButtons(), 3);
    EXPECT_EQ(textos(), QStringList({"A", "B", "C"}));
    EXPECT_FALSE(b->NavTop()->isEnabled());
    EXPECT_FALSE(b->NavBottom()->isEnabled());
    b->ClearListaItem();
    EXPECT_EQ(b->ListIndex(), -1);
    b->ShowBarra();
    // An empty list still leaves one button.
    EXPECT_EQ(b->MaxButtons(), 1);
    EXPECT_EQ(b->BT(0)->text(), "A"); // keeps what it had
    EXPECT_FALSE(b->NavBottom()->isEnabled());
}

TEST_F(Barra, MissingTemplateKeepsTheLookAndSavedItemsRoundTrip)
{
    dez();
    b->setBackColorInterior(0x00336699u);
    b->loadTemplateEx(QDir(pasta.path()).filePath("NAO.3bt"));
    EXPECT_EQ(b->BT(3)->MainColor(), 0x00336699u);
    // The working file goes to the platform's temporary location, not to the program folder that
    // SetUp pointed at pasta.
    EXPECT_TRUE(QFile::exists(platform::ficheiroTemporario("TMP_VBAR.TMP")));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("TMP_VBAR.TMP")));
    // The navigation pictures are the bar's own, handed over in memory.
    for (BtnEnh* nav : {b->NavTop(), b->NavBottom()}) {
        EXPECT_FALSE(nav->Picture().isNull());
        EXPECT_EQ(nav->DisabledPicture().size(), QSize(32, 32));
    }
    EXPECT_NE(b->NavTop()->Picture().toImage(), b->NavBottom()->Picture().toImage());
    EXPECT_FALSE(QFile::exists(platform::ficheiroTemporario("TMP_VBAR.ico")));
    PropertyBag p;
    b->WriteProperties(p);
    // Keys count from zero, so "List-7" is the eighth item.
    EXPECT_EQ(p.ReadProperty("List-7", QString()).toString(), "Grupo 7");
    // Declared on the stack with a parent, which works because it is destroyed, and so detached,
    // before the host.
    BarLateral outra(&host);
    outra.ReadProperties(p);
    EXPECT_EQ(outra.ListCount(), 10);
    EXPECT_EQ(outra.List(9), "Grupo 9");
    EXPECT_EQ(outra.MaxButtons(), 4);
}

TEST_F(Barra, LooksFinished)
{
    b->setBackColor(0x00302820u);
    b->setBackColorInterior(0x00905020u);
    b->setBorderColor(0x0000C0FFu);
    b->setBTTextColor(0x00FFFFFFu);
    b->setEspacoEntreBotoes(60);
    b->setNavAltura(600);
    b->setBorderVisible(true);
    b->setShape(1);
    for (const char* g : {"Bebidas", "Cafetaria", "Pastelaria", "Salgados", "Sopas", "Pratos", "Sobremesas"})
        b->AddItemLista(QString::fromUtf8(g), 0, -1);
    b->setMaxButtons(5);
    b->ShowBarra();
    prime(b->BT(1));
    kvtest::gravaImagem(b, "BarLateral");

    // Five group buttons under the up arrow, stacked without overlap down to the down arrow.
    EXPECT_EQ(textos(), (QStringList{"Bebidas", "Cafetaria", "Pastelaria", "Salgados", "Sopas"}));
    EXPECT_TRUE(b->NavTop()->isVisible());
    EXPECT_FALSE(b->NavTop()->isEnabled()); // already at the first group
    EXPECT_TRUE(b->NavBottom()->isEnabled()); // two more groups below
    EXPECT_EQ(b->NavTop()->y(), 0);
    EXPECT_EQ(b->NavTop()->height(), 40); // 600 twips
    // QRect::bottom() is inclusive: an arrow 40 pixels high at 0 ends at 39, so a strictly greater
    // top means no shared pixel row.
    int baixo = b->NavTop()->geometry().bottom();
    for (int i = 0; i < 5; ++i) {
        const QRect g = b->BT(i)->geometry();
        EXPECT_TRUE(b->BT(i)->isVisible()) << i;
        EXPECT_EQ(g.width(), b->NavTop()->width()) << i;
        EXPECT_GT(g.top(), baixo) << i; // the 60-twip gap
        baixo = g.bottom();
    }
    EXPECT_LT(baixo, b->NavBottom()->y());
    EXPECT_LE(b->NavBottom()->geometry().bottom(), b->height() - 1);
    EXPECT_EQ(b->NavBottom()->height(), b->NavTop()->height());
    // Colours: the pressed group takes the border colour inside, the others the inner colour.
    EXPECT_EQ(b->destacado(), 1);
    // Every item was added with 0 as second argument, so this 1 is the position in the list.
    EXPECT_EQ(b->LinhaIndice(), 1);
    // With the border visible and shape 1, unpressed buttons carry the border colour in MainColor,
    // the reverse of the plain bar in the highlight test.
    EXPECT_EQ(b->BT(1)->MainColor(), 0x00905020u);
    EXPECT_EQ(b->BT(1)->SecondColor(), 0x0000C0FFu);
    for (int i : {0, 2, 4}) {
        EXPECT_EQ(b->BT(i)->MainColor(), 0x0000C0FFu) << i;
        EXPECT_EQ(b->BT(i)->SecondColor(), 0x00905020u) << i;
        EXPECT_EQ(b->BT(i)->textColor(BtnEnh::Principal), 0x00FFFFFFu) << i;
        EXPECT_EQ(b->BT(i)->SurroundColor(), 0x00302820u) << i;
    }
}

TEST(dvFundoMesa, ShowsTheTextCoversTheControlAndForwardsClicks)
{
    QWidget host;
    host.resize(400, 200);
    dvFundoMesa f(&host);
    f.setGeometry(10, 10, 300, 120);
    host.show();
    EXPECT_EQ(f.texto(), "0");
    EXPECT_EQ(f.Fundo()->geometry(), QRect(0, 0, 300, 120));
    f.resize(250, 90);
    EXPECT_EQ(f.Fundo()->geometry(), QRect(0, 0, 250, 90));
    f.setTextoVisible(false);
    f.settexto("PARA MESA 12");
    // Hiding the text only switches the caption off; the string is still stored and later saved.
    EXPECT_FALSE(f.Fundo()->textVisible(BtnEnh::Legenda));
    EXPECT_EQ(f.Fundo()->elementText(BtnEnh::Legenda), "PARA MESA 12");
    f.setPicture("");
    EXPECT_EQ(f.Picture(), "");
    QSignalSpy click(&f, &dvFundoMesa::Click), kp(&f, &dvFundoMesa::KeyPress), kd(&f, &dvFundoMesa::KeyDown);
    QTest::mouseClick(f.Fundo(), Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    QTest::keyClick(f.Fundo(), Qt::Key_A);
    EXPECT_EQ(kd.count(), 1);
    EXPECT_EQ(kp.count(), 0); // the button's own presses are not forwarded
    PropertyBag b;
    f.WriteProperties(b);
    EXPECT_EQ(b.ReadProperty("Texto", QString("0")).toString(), "PARA MESA 12");
    // The bag was filled before setBackColor below, and 27865 is also the fallback, so this holds
    // whether or not the key was written.
    EXPECT_EQ(b.ReadProperty("BackColor", 27865u).toUInt(), 27865u);
    f.setTextoVisible(true);
    f.setBackColor(0x00404040u);
    f.setForeColor(0x00FFFFFFu);
    QFont ft = f.Font();
    ft.setPointSize(16);
    ft.setBold(true);
    f.setFont(ft);
    kvtest::gravaImagem(&f, "dvFundoMesa");
}

// A host that shrinks the bar from inside a button's own press (under AddressSanitizer in
// the test build): the pressed button outlives its click and goes once the click is over.
TEST_F(Barra, RebuiltFromInsideAButtonsPress)
{
    dez();
    // QPointer turns null when the button is destroyed, which lets the test tell hidden from
    // deleted.
    QPointer<BtnEnh> premido = b->BT(3);
    bool vivoNoClique = false;
    QString etiqueta = "?";
    QObject::connect(b, &BarLateral::OnPressButton, b, [&](short k) {
        b->ClearListaItem();
        b->AddItemLista("Único", 0, -1);
        b->ShowBarra(); // one button left
        vivoNoClique = !premido.isNull() && premido->isHidden();
        // Button 3 was pressed and one button is left, so its index is already out of range here.
        etiqueta = b->BotaoTag(k);
    });
    prime(premido);
    EXPECT_TRUE(vivoNoClique);
    EXPECT_EQ(etiqueta, "");
    EXPECT_EQ(b->existentes(), 1);
    // No event loop runs, so the deferred deletion has to be delivered by hand before the pointer
    // can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(premido.isNull());
    QSignalSpy prima(b, &BarLateral::OnPressButton);
    // The handler is still connected, so this press rebuilds the list again, this time under a
    // button that stays. It also overwrites vivoNoClique, which is why that is checked earlier.
    prime(b->BT(0));
    EXPECT_EQ(prima.count(), 1);
    EXPECT_EQ(b->BT(0)->text(), "Único");
}
