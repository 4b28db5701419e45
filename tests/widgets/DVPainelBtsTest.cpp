/*
 * Checks a panel that lays out a grid of buttons and keeps for each index a caption, a value, a
 * tag, a border and a picture. Measures are worked out in twips by Calcula and then turned into
 * pixels, 15 twips to one. Changing the rows or columns adds or removes buttons at the end and
 * lays all of them out again, while the state stays with the index. Most checks share a fixture
 * whose panel belongs to a host window, with the program folder set to a temporary one.
 */
#include "platform/PastaTemporaria.h"
#include "WidgetTestSupport.h"
#include "widgets/DVPainelBts.h"
#include "widgets/TouchPlatform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

using kvtest::prime;

// A panel whose inner area is a whole number of pixels, in a scratch program folder.
struct Painel : ::testing::Test {
    QTemporaryDir pasta;
    QWidget host;
    // Owned by the host, which deletes it.
    DVPainelBts* p = nullptr;
    void SetUp() override
    {
        // Set before the panel is created and reset in TearDown, which runs before the members,
        // and so the folder, are destroyed.
        setPastaPrograma(pasta.path());
        host.resize(700, 500);
        p = new DVPainelBts(&host);
        p->setGeometry(0, 0, 600, 450); // 9000 x 6750 twips
        host.show();
    }
    void TearDown() override { setPastaPrograma(QString()); }
};

} // namespace

TEST(DVPainelBtsMedidas, SharesTheSpaceRoundingHalfToEvenThenDroppingTheRemainder)
{
    struct Caso {
        double W, H;
        // The sizes are 16-bit. When the total gap passes 32767, as 199 x 200 = 39800 does, the
        // width comes out as 0 while the height is still worked out normally.
        short linhas, colunas, gx, gy;
        long long w, h;
        // The text offset: the hundreds in h times 1.4, so 1415 gives 14 x 1.4 = 19.6 and 7000
        // gives 98. It stops at 99, where 7200 would give 100.8.
        float d;
    } casos[] = {
        {4000, 1415, 1, 3, 60, 0, 1293, 1415, 19.6f}, // a strip of 1 at the right
        {4000, 7200, 1, 1, 0, 0, 4000, 7200, 99.0f},
        {4000, 7000, 1, 1, 0, 0, 4000, 7000, 98.0f},
        {1000.5, 100, 1, 1, 0, 0, 1000, 100, 1.4f},  // half goes to the even neighbour
        {1001.5, 100, 1, 1, 0, 0, 1002, 100, 1.4f},
        {3001, 1000, 2, 2, 0, 0, 1500, 500, 7.0f},
        {100, 100, 1, 3, 80, 0, -20, 100, 1.4f},     // gaps larger than the area: negative
        {4000, 4000, 1, 200, 200, 0, 0, 4000, 56.0f}, // 199 x 200 does not fit in 16 bits
        {4000, 4000, 0, 0, 0, 0, 4000, 4000, 56.0f},  // 0 rows or columns count as 1
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << ", " << c.colunas << " columns");
        const DVPainelBts::Medidas m = DVPainelBts::Calcula(c.W, c.H, c.linhas, c.colunas, c.gx, c.gy);
        EXPECT_EQ(m.w, c.w);
        EXPECT_EQ(m.h, c.h);
        EXPECT_FLOAT_EQ(m.d, c.d);
    }
}

TEST_F(Painel, PlacesButtonsRowByRowWithGapsAndOffsets)
{
    p->setColunas(4);
    p->setLinhas(3);
    p->setEspacoHoriz(60);
    p->setEspacoVert(45);
    ASSERT_EQ(p->existentes(), 12);
    // w = (9000 - 180) \ 4 = 2205, h = (6750 - 90) \ 3 = 2220
    EXPECT_EQ(p->posicaoTwips(0), QRectF(0, 0, 2205, 2220));
    // From one button to the next is size plus gap. Here both directions happen to give 2265: 2205
    // + 60 across and 2220 + 45 down.
    EXPECT_EQ(p->posicaoTwips(5), QRectF(2265, 2265, 2205, 2220)); // row 1, column 1
    EXPECT_EQ(p->posicaoTwips(11), QRectF(3 * 2265, 2 * 2265, 2205, 2220));
    // In pixels: 2265 / 15 = 151, 2205 / 15 = 147 and 2220 / 15 = 148.
    EXPECT_EQ(p->BT(5)->geometry(), QRect(151, 151, 147, 148));
    EXPECT_FLOAT_EQ(p->desvioTexto(), 22 * 1.4f);
    // The offset of 30.8 is rounded to 31 and used with opposite signs, moving the caption one way
    // and the value the other.
    EXPECT_EQ(p->BT(7)->textOffset(BtnEnh::Legenda), 31);
    EXPECT_EQ(p->BT(7)->textOffset(BtnEnh::Valor), -31);
    EXPECT_EQ(p->CountBotoes(), 12);
    p->setLinhas(0);
    EXPECT_EQ(p->Linhas(), 1);
    // Zero rows count as one, which leaves the four columns.
    EXPECT_EQ(p->existentes(), 4);
}

TEST_F(Painel, PagesTwoHundredButtonsAndReportsPressesByIndexAndTag)
{
    p->setBTValorVisible(true);
    p->setColunas(10);
    p->setLinhas(20);
    ASSERT_EQ(p->existentes(), 200);
    QSignalSpy prima(p, &DVPainelBts::OnPressButton);
    // Two pages of 200 products: a page manager writes every button, then the next page.
    for (int pagina = 0; pagina < 2; ++pagina) {
        for (short i = 0; i < 200; ++i) {
            const int produto = pagina * 200 + i;
            p->setBTTexto(i, QStringLiteral("Artigo %1").arg(produto));
            p->setBTTag(i, QStringLiteral("P%1").arg(produto));
            // Raw amounts are in ten-thousandths, so this is the product number plus 0.50: product
            // 212 gives 2125000, shown as 212,50.
            p->setbtValor(i, Currency::fromRaw(produto * 10000LL + 5000));
            // On the second page index i holds product 200 + i, so 149 (product 349) is the last
            // one visible and 150 to 199 are hidden.
            p->setBTVisible(i, produto < 350);
        }
        prime(p->BT(37));
        ASSERT_EQ(prima.count(), pagina + 1);
        const short idx = prima.last().at(0).value<short>();
        EXPECT_EQ(idx, 37);
        // The index is 37 on both pages; only the tag tells product 37 from product 237.
        EXPECT_EQ(p->BTTag(idx), QStringLiteral("P%1").arg(pagina * 200 + 37));
    }
    EXPECT_EQ(p->BTTexto(199), "Artigo 399");
    EXPECT_FALSE(p->BTVisible(199)); // products past the list leave gaps
    EXPECT_TRUE(p->BTVisible(149));
    EXPECT_EQ(p->BT(12)->elementText(BtnEnh::Valor), "212,50");
}

TEST_F(Painel, GrowingKeepsTheButtonsStateAndNewButtonsCopyButtonZero)
{
    p->setColunas(2);
    p->setLinhas(2);
    p->BT(0)->setShape(3);
    p->BT(0)->setMainColor(0x00112233u);
    for (short i = 0; i < 4; ++i) {
        p->setBTTexto(i, QString::number(i));
        p->setBTTag(i, "T" + QString::number(i));
    }
    p->setBTBorderColor(2, 0x000000FFu);
    p->setBTBorderVisible(2, true);
    p->setBTPictureVisible(3, true);
    // Grows in two steps, to 6 buttons and then to 9, since each setter lays the grid out at once.
    p->setColunas(3);
    p->setLinhas(3);
    ASSERT_EQ(p->existentes(), 9);
    EXPECT_TRUE(QFile::exists(platform::ficheiroTemporario("TempTmp.3bt"))); // scratch, never in the sale point folder
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("TempTmp.3bt")));
    for (short i = 0; i < 4; ++i) EXPECT_EQ(p->BTTag(i), "T" + QString::number(i));
    EXPECT_TRUE(p->BTBorderVisible(2));
    EXPECT_EQ(p->BTBorderColor(2), 0x000000FFu);
    EXPECT_TRUE(p->BTPictureFlag(3));
    // The state goes with the index, not the place: index 3 was the second button of row 1 and now
    // opens that row.
    EXPECT_EQ(p->posicaoTwips(3).left(), 0); // button 3 now starts the second row
    // New buttons look like BT(0) and carry the state of a new button.
    EXPECT_EQ(p->BT(8)->MainColor(), 0x00112233u);
    EXPECT_EQ(p->BTTag(8), "");
    EXPECT_FALSE(p->BTBorderVisible(8));
    // 65535 is 0x0000FFFF, red and green full: yellow.
    EXPECT_EQ(p->BTBorderColor(8), 65535u);
    EXPECT_EQ(p->BT(8)->Shape(), 1); // the layout pass gives every button Ref's shape
    p->setLinhas(2);
    p->setColunas(2);
    EXPECT_EQ(p->existentes(), 4);
    EXPECT_EQ(p->BTTag(4), "");
    // What lay within the smaller grid came through both the growing and the shrinking.
    EXPECT_EQ(p->BTTag(3), "T3");
}

TEST_F(Painel, IndexesOutsideTheButtonsAreIgnored)
{
    p->setColunas(2);
    // Only 0 and 1 exist here. The values are one below the first, one past the last and one far
    // beyond.
    for (short i : {short(-1), short(2), short(500)}) {
        p->setBTTexto(i, "x");
        p->setBTTag(i, "x");
        p->setBTBorderVisible(i, true);
        p->setBTColor(i, 255);
        p->setBTColorRestore(i);
        p->setBTPicture(i, QPixmap(4, 4));
        EXPECT_EQ(p->BTTexto(i), "");
        EXPECT_EQ(p->BTTag(i), "");
        EXPECT_FALSE(p->BTBorderVisible(i));
        // 0 is the answer for a button that does not exist; one that exists and was never given a
        // border colour answers 65535.
        EXPECT_EQ(p->BTBorderColor(i), 0u);
        EXPECT_FALSE(p->BTVisible(i));
    }
}

TEST_F(Painel, CaptionAndValueFollowTheTwoTextMode)
{
    p->setBTTexto(0, "Café");
    p->setbtValor(0, Currency::fromText("1234.5"));
    BtnEnh* b = p->BT(0);
    EXPECT_TRUE(b->textVisible(BtnEnh::Principal));
    EXPECT_FALSE(b->textVisible(BtnEnh::Legenda));
    EXPECT_FALSE(b->textVisible(BtnEnh::Valor));
    EXPECT_DOUBLE_EQ(b->Value(), 1234.5); // stored all the same
    // Switching the mode does not move the text over: "Café" was written to the Principal text,
    // while reads now go to the caption. Callers have to choose the mode first and write the texts
    // afterwards.
    p->setBTValorVisible(true);
    EXPECT_EQ(p->BTTexto(0), ""); // the caption element is read in two-text mode
    p->setBTTexto(0, "Chá");
    p->setbtValor(0, Currency::fromText("1234.5"));
    EXPECT_EQ(p->BTTexto(0), "Chá");
    EXPECT_TRUE(b->textVisible(BtnEnh::Legenda));
    EXPECT_FALSE(b->textVisible(BtnEnh::Principal));
    EXPECT_EQ(b->elementText(BtnEnh::Valor), "1.234,50");
    p->setBTValorFormat("0");
    EXPECT_EQ(b->elementText(BtnEnh::Valor), "1.234,50"); // only later writes use it
}

TEST_F(Painel, ColoursBordersAndRestoreFollowTheCurrentFaceColour)
{
    p->setColunas(2);
    p->setBTBorderColor(0, 0x00FF0000u); // border off: only stored
    // 16576 is 0x000040C0, the face colour the panel starts with: red 192, green 64, blue 0.
    EXPECT_EQ(p->BT(0)->MainColor(), 16576u);
    p->setBTBorderVisible(0, true);
    EXPECT_EQ(p->BT(0)->BorderMode(), 1);
    // With a border on, the roles change: MainColor paints the border and SecondColor the face.
    // That is why setBTColor below changes SecondColor on button 0 but MainColor on button 1,
    // which has no border.
    EXPECT_EQ(p->BT(0)->MainColor(), 0x00FF0000u);
    EXPECT_EQ(p->BT(0)->SecondColor(), 16576u);
    p->setBTColor(0, 0x0000FF00u);
    EXPECT_EQ(p->BT(0)->SecondColor(), 0x0000FF00u);
    EXPECT_EQ(p->BT(0)->MainColor(), 0x00FF0000u);
    p->setBTColor(1, 0x0000FF00u);
    EXPECT_EQ(p->BT(1)->MainColor(), 0x0000FF00u);
    p->setBTBackColor(0x00808080u);
    // Made green again after the panel's colour changed, so the restore has something to undo and
    // must arrive at the new grey, not at the earlier 16576.
    p->setBTColor(1, 0x0000FF00u);
    p->setBTColorRestore(1);
    p->setBTColorRestore(0);
    EXPECT_EQ(p->BT(1)->MainColor(), 0x00808080u);
    EXPECT_EQ(p->BT(0)->SecondColor(), 0x00808080u);
    EXPECT_EQ(p->BT(0)->GradientColor(), 0x00808080u);
    p->setBackColor(0x00010203u);
    EXPECT_EQ(p->BT(1)->SurroundColor(), 0x00010203u);
}

TEST_F(Painel, TemplateGivesShapeAndBorderSizeButKeepsThePanelsColours)
{
    p->setColunas(3);
    p->setBTBackColor(0x00123456u);
    BtnEnh modelo;
    modelo.setShape(3);
    modelo.setBorderSize(7);
    modelo.setMainColor(0x00FFFFFFu);
    const QString f = QDir(pasta.path()).filePath("PROD.3bt");
    ASSERT_TRUE(modelo.SaveTemplate(f));
    const QRectF antes = p->posicaoTwips(2);
    p->loadTemplateEx(f);
    EXPECT_EQ(p->Shape(), 3);
    EXPECT_EQ(p->BorderSize(), 7);
    EXPECT_EQ(p->BT(2)->Shape(), 3);
    EXPECT_EQ(p->BT(2)->BorderSize(), 7);
    EXPECT_EQ(p->BT(2)->MainColor(), 0x00123456u);
    EXPECT_EQ(p->posicaoTwips(2), antes);
    // A third of 9000 twips by the full 6750, that is 200 x 450 pixels: the size stored in the
    // template is not taken over.
    EXPECT_EQ(p->BT(2)->size(), QSize(twipsParaPx(3000), twipsParaPx(6750)));
    p->loadTemplateEx(QDir(pasta.path()).filePath("NAOEXISTE.3bt")); // keeps the look
    EXPECT_EQ(p->Shape(), 3);
    EXPECT_EQ(p->BT(1)->MainColor(), 0x00123456u);
}

TEST_F(Painel, BackgroundPictureReachesEveryButtonOnlyWhenVisible)
{
    p->setColunas(2);
    QPixmap fundo(40, 30);
    fundo.fill(Qt::darkCyan);
    p->setPicture(fundo);
    const QString f = platform::ficheiroTemporario("TMP_VBAR.jpg");
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_FALSE(p->BT(1)->PictureShown());
    p->setPictureVisible(true);
    EXPECT_TRUE(p->BT(1)->PictureShown()); // whatever its own flag
    // Set a second time now that pictures are visible, after which the button holds the path of
    // the shared file.
    p->setPicture(fundo);
    EXPECT_EQ(p->BT(1)->PictureFile(), f);
    EXPECT_EQ(p->BT(1)->PicturePlacement(), 10);
    // The later call wins: the panel's switch turned every button's picture on, and this turns a
    // single one off again.
    p->setBTPictureVisible(1, false);
    EXPECT_FALSE(p->BT(1)->PictureShown());
    p->setBTPicture(0, QPixmap()); // nothing to write: the picture is removed
    EXPECT_EQ(p->BT(0)->PictureFile(), "");
}

TEST_F(Painel, SavedPropertiesRoundTripAndBelowOneLoadsAsOne)
{
    p->setColunas(5);
    p->setLinhas(2);
    p->setEspacoHoriz(30);
    p->setBTBackColor(255);
    p->setBTValorFormat("0.0");
    p->setShape(4);
    PropertyBag b;
    p->WriteProperties(b);
    EXPECT_TRUE(b.contains("BTValorFormat"));
    EXPECT_FALSE(b.contains("EspacoVert")); // defaults are not kept
    DVPainelBts outro(&host);
    // Given the same area as the first panel before loading, since the grid is laid out from it.
    outro.setGeometry(0, 0, 600, 450);
    outro.ReadProperties(b);
    EXPECT_EQ(outro.existentes(), 10);
    EXPECT_EQ(outro.Shape(), 4);
    EXPECT_EQ(outro.BT(9)->MainColor(), 255u);
    EXPECT_EQ(outro.BTValorFormat(), "0.0");
    PropertyBag z;
    // Both values differ from the default of 1 passed with them, so the bag really stores 0 and -3
    // and the panel has to raise them to 1 itself.
    z.WriteProperty("Linhas", 0, 1);
    z.WriteProperty("Colunas", -3, 1);
    outro.ReadProperties(z);
    EXPECT_EQ(outro.Linhas(), 1);
    EXPECT_EQ(outro.Colunas(), 1);
    EXPECT_EQ(outro.existentes(), 1);
}

TEST_F(Painel, LooksFinished)
{
    p->setBackColor(0x00302820u);
    p->setBTBackColor(0x00A05010u);
    p->setBTTextColor(0x00FFFFFFu);
    p->setBTValorColor(0x0080FFFFu);
    // Two-text mode goes on before the texts are written, so they land in the caption and not in
    // the Principal text.
    p->setBTValorVisible(true);
    p->setEspacoHoriz(60);
    p->setEspacoVert(60);
    p->setColunas(5);
    p->setLinhas(4);
    QFont f = p->BtTextFont();
    f.setBold(true);
    f.setPointSize(9);
    p->setBtTextFont(f);
    const char* nomes[] = {"Café", "Galão", "Meia de leite", "Chá", "Água 0,5L", "Sumo laranja", "Tosta mista",
                           "Croissant", "Pastel nata", "Bola Berlim"};
    for (short i = 0; i < 20; ++i) {
        p->setBTTexto(i, QString::fromUtf8(nomes[i % 10]));
        // Starts at 0,60 and rises by 0,35 per button: index 2 is 130 x 100 = 13000 raw, or 1,30,
        // and index 14 is 5,50.
        p->setbtValor(i, Currency::fromRaw((60 + i * 35) * 100LL));
    }
    p->setBTBorderColor(6, 0x0000FFFFu);
    p->setBTBorderVisible(6, true);
    p->setBTColor(2, 0x00206020u);
    p->setBTVisible(19, false);
    kvtest::gravaImagem(p, "DVPainelBts");

    // 5 x 4 buttons of (9000 - 240) \ 5 = 1752 by (6750 - 180) \ 4 = 1642 twips, row by row.
    ASSERT_EQ(p->existentes(), 20);
    EXPECT_EQ(p->posicaoTwips(0), QRectF(0, 0, 1752, 1642));
    // Index 7 is row 1, column 2. The steps are 1752 + 60 = 1812 across and 1642 + 60 = 1702 down.
    EXPECT_EQ(p->posicaoTwips(7), QRectF(2 * 1812, 1702, 1752, 1642));
    EXPECT_EQ(p->posicaoTwips(19), QRectF(4 * 1812, 3 * 1702, 1752, 1642));
    // 1752 twips are 116.8 pixels, yet no button may come out a pixel wider than its neighbour
    // because of where it starts.
    for (int i = 1; i < 20; ++i) EXPECT_EQ(p->BT(i)->size(), p->BT(0)->size()) << i;
    // QRect::right() is the last pixel inside the button, so a gap of 4 pixels reads as 5.
    EXPECT_EQ(p->BT(1)->x() - p->BT(0)->geometry().right(), 5); // the 60-twip gap (4 pixels)
    // Captions and prices in the two-text mode.
    EXPECT_EQ(p->BTTexto(2), "Meia de leite");
    EXPECT_EQ(p->BT(2)->elementText(BtnEnh::Valor), "1,30");
    EXPECT_EQ(p->BTTexto(14), "Água 0,5L");
    EXPECT_EQ(p->BT(14)->elementText(BtnEnh::Valor), "5,50");
    EXPECT_TRUE(p->BT(14)->textVisible(BtnEnh::Legenda));
    EXPECT_EQ(p->BT(14)->textColor(BtnEnh::Legenda), 0x00FFFFFFu);
    // The chosen buttons: a yellow border on the face colour, a green face, a hidden last one.
    EXPECT_EQ(p->BT(6)->BorderMode(), 1);
    EXPECT_EQ(p->BT(6)->MainColor(), 0x0000FFFFu);
    EXPECT_EQ(p->BT(6)->SecondColor(), 0x00A05010u);
    EXPECT_EQ(p->BT(2)->MainColor(), 0x00206020u);
    EXPECT_EQ(p->BT(3)->MainColor(), 0x00A05010u);
    EXPECT_EQ(p->BT(3)->SurroundColor(), 0x00302820u);
    EXPECT_FALSE(p->BTVisible(19));
    EXPECT_TRUE(p->BTVisible(18));
}

TEST_F(Painel, SurfaceClicksAndButtonKeysReachTheHost)
{
    p->setColunas(3);
    p->setEspacoHoriz(300); // a gap between the buttons to click on
    QSignalSpy click(p, &DVPainelBts::Click), prima(p, &DVPainelBts::OnPressButton), tecla(p, &DVPainelBts::KeyDown);
    // The 300-twip gap is 20 pixels wide, so 5 pixels past the button's edge is on the bare panel.
    const int x = p->BT(0)->geometry().right() + 5;
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, 20));
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(prima.count(), 0);
    QTest::keyClick(p->BT(1), Qt::Key_Return);
    EXPECT_EQ(tecla.count(), 1);
    p->setEnabled(false);
    QTest::mouseClick(p->BT(1), Qt::LeftButton);
    // Covers the Return key above as well: it reached the host as KeyDown without pressing the
    // button.
    EXPECT_EQ(prima.count(), 0); // a disabled panel disables its buttons
}
