#include "WidgetTestSupport.h"
#include "platform/PastaTemporaria.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

struct TecladoNum : ::testing::Test {
    QTemporaryDir pasta;
    QWidget host;
    DVTeclNumKV* k = nullptr;
    QStringList eventos;
    void SetUp() override
    {
        setPastaPrograma(pasta.path());
        host.resize(400, 400);
        k = new DVTeclNumKV(&host);
        k->setGeometry(0, 0, 200, 300); // 3000 x 4500 twips
        host.show();
        QObject::connect(k, &DVTeclNumKV::OnCaracter, [this](const QString& t) { eventos << t; });
        QObject::connect(k, &DVTeclNumKV::OnBackSpace, [this] { eventos << "BACK"; });
        QObject::connect(k, &DVTeclNumKV::OnReturn, [this] { eventos << "OK"; });
        QObject::connect(k, &DVTeclNumKV::OnEscape, [this] { eventos << "ESC"; });
        QObject::connect(k, &DVTeclNumKV::OnBalanca, [this] { eventos << "BAL"; });
        QObject::connect(k, &DVTeclNumKV::OnNegativo, [this] { eventos << "MN"; });
    }
    void TearDown() override { setPastaPrograma(QString()); }
    void prime(const QString& nome)
    {
        BtnEnh* b = k->tecla(nome);
        ASSERT_TRUE(b) << nome.toStdString();
        ASSERT_TRUE(b->isVisibleTo(k)) << nome.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }
    QRectF pos(const QString& nome) { return k->posicaoTwips(k->tecla(nome)); }
};

} // namespace

TEST_F(TecladoNum, KeysRaiseTheirEventsAndTypeNothing)
{
    k->setEscReturn(true);
    for (const char* t : {"7", "0", ".", "5", "BACK", "OK", "ESC"}) prime(QString::fromLatin1(t));
    // "." whatever the regional decimal separator; the key reads "," as the amounts show it
    EXPECT_EQ(eventos, QStringList({"7", "0", ".", "5", "BACK", "OK", "ESC"}));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(k->Teclas(i)->text(), QString("789456123").append("0,").mid(i, 1));
}

TEST_F(TecladoNum, BottomRowModeWithGapsIsExact)
{
    k->setEspacoTecla(30);
    k->setEscReturnDown(true);
    EXPECT_EQ(pos("7"), QRectF(0, 0, 980, 876));
    EXPECT_EQ(pos("0"), QRectF(0, 3 * 906, 980, 876));
    EXPECT_EQ(pos("BACK"), QRectF(2 * 1010, 3 * 906, 980, 876));
    EXPECT_EQ(pos("OK"), QRectF(0, 3624, 1485, 876));
    EXPECT_EQ(pos("ESC"), QRectF(1515, 3624, 1485, 876));
    EXPECT_EQ(pos("ESC").right(), 3000); // the exit key ends at the right edge
    k->setBalanca(true);
    EXPECT_FALSE(k->tecla("BAL")->isVisibleTo(k)); // never in the bottom-row mode
    k->setEspacoTecla(0);
    EXPECT_EQ(pos("8"), QRectF(1000, 0, 1000, 900)); // keys touch
}

TEST_F(TecladoNum, SideColumnHoldsScaleOkMinusAndExitFillingTheHeight)
{
    k->setEspacoTecla(30);
    k->setEscReturn(true);
    // W = (3000 - 90) \ 4 = 727, H = (4500 - 90) \ 4 = 1102
    EXPECT_EQ(pos("OK"), QRectF(3 * 757, 0, 727, 2 * 1102 + 30));
    EXPECT_EQ(pos("ESC"), QRectF(3 * 757, 2 * 1102 + 60, 727, 2 * 1102 + 30));
    k->setBalanca(true);
    k->setNegativos(true);
    const double kk = double((4500 - 90) / 4); // 1102
    EXPECT_EQ(pos("BAL"), QRectF(2271, 0, 727, kk));
    EXPECT_EQ(pos("OK"), QRectF(2271, kk + 30, 727, kk));
    EXPECT_EQ(pos("MN"), QRectF(2271, 2 * (kk + 30), 727, kk));
    EXPECT_EQ(pos("ESC"), QRectF(2271, 3 * (kk + 30), 727, kk));
    EXPECT_LT(4500 - pos("ESC").bottom(), 4);
    EXPECT_LE(pos("ESC").right(), 3000);
    prime("BAL");
    prime("MN");
    EXPECT_EQ(eventos, QStringList({"BAL", "MN"}));
    k->setBalanca(false);
    EXPECT_EQ(pos("OK"), QRectF(2271, 0, 727, double((4500 - 60) / 3)));
}

TEST_F(TecladoNum, OkAndExitOnlyAndCharacterKeysOnly)
{
    k->setEspacoTecla(30);
    k->setBalanca(true);
    k->setSoEscReturn(true);
    EXPECT_FALSE(k->tecla("7")->isVisibleTo(k));
    EXPECT_FALSE(k->tecla("BACK")->isVisibleTo(k));
    EXPECT_FALSE(k->tecla("BAL")->isVisibleTo(k));
    EXPECT_EQ(pos("OK"), QRectF(0, 0, 3000, 2235));
    EXPECT_EQ(pos("ESC"), QRectF(0, 2265, 3000, 2235));
    k->setEscReturnDown(true);
    EXPECT_EQ(pos("OK"), QRectF(0, 0, 1485, 4500));
    EXPECT_EQ(pos("ESC"), QRectF(1515, 0, 1485, 4500));
    k->setSoEscReturn(false);
    k->setEscReturnDown(false);
    // Neither mode: the function column starts at or beyond the right edge.
    EXPECT_GE(pos("OK").left(), 3000 - 2);
    prime("BACK");
    EXPECT_EQ(eventos, QStringList({"BACK"}));
}

TEST(DVTeclNumKVPalavra, OffsetIsWholeHundredsCappedAt99)
{
    EXPECT_EQ(desvioPalavra(915), 9);
    EXPECT_EQ(desvioPalavra(10000), 99);
    EXPECT_EQ(desvioPalavra(9949), 99);
    EXPECT_EQ(desvioPalavra(99), 0);
}

TEST_F(TecladoNum, LookRuleBordersOkColourAndSymbols)
{
    k->setEscReturn(true);
    k->setReturnCor(0x000000FFu);
    k->setReturnEspecial(true);
    EXPECT_EQ(k->tecla("OK")->MainColor(), 0x000000FFu);
    k->resize(210, 310);
    k->setShape(3);
    EXPECT_EQ(k->tecla("OK")->MainColor(), 0x000000FFu);
    EXPECT_EQ(k->tecla("BACK")->MainColor(), 49152u);
    EXPECT_EQ(k->tecla("5")->Shape(), 3);
    k->setBorderVisible(true);
    EXPECT_EQ(k->tecla("5")->BorderMode(), 1);
    EXPECT_EQ(k->tecla("5")->MainColor(), 16384u);
    EXPECT_EQ(k->tecla("5")->SecondColor(), 49152u);
    const QImage antes = k->tecla("MN")->Picture().toImage();
    EXPECT_FALSE(antes.isNull());
    k->setOutraSimbolosCor(true);
    EXPECT_NE(k->tecla("MN")->Picture().toImage(), antes);
    // The symbol handed over through the program's scratch folder, not the sale point's.
    EXPECT_EQ(k->tecla("OK")->PictureFile(), platform::ficheiroTemporario("T2.jpg"));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("T2.jpg")));
    // Words: OK and exit empty, minus "Descontar", offset -t of the key's height.
    EXPECT_EQ(k->tecla("MN")->elementText(BtnEnh::Valor), "Descontar");
    EXPECT_EQ(k->tecla("OK")->elementText(BtnEnh::Valor), "");
    EXPECT_EQ(k->tecla("OK")->textOffset(BtnEnh::Valor), -desvioPalavra(k->posicaoTwips(k->tecla("OK")).height()));
    EXPECT_EQ(k->tecla("OK")->textEffect(BtnEnh::Valor), 1);
}

TEST_F(TecladoNum, SavedPropertiesUseNegativoAndTemplateGivesTheShape)
{
    PropertyBag b;
    b.WriteProperty("Negativos", true, false);
    b.WriteProperty("EscReturn", true, false);
    k->ReadProperties(b);
    EXPECT_FALSE(k->Negativos());
    PropertyBag c;
    c.WriteProperty("Negativo", true, false);
    c.WriteProperty("Shape", 4, 1);
    k->ReadProperties(c);
    EXPECT_TRUE(k->Negativos());
    EXPECT_EQ(k->Shape(), 4);
    k->setBackColor(255);
    PropertyBag d;
    k->WriteProperties(d);
    EXPECT_TRUE(d.contains("Negativo"));
    EXPECT_FALSE(d.contains("BackColor"));
    EXPECT_FALSE(d.contains("TextNeg"));
    BtnEnh modelo;
    modelo.setShape(3);
    ASSERT_TRUE(modelo.SaveTemplate(QDir(pasta.path()).filePath("TT01.3bt")));
    const QSize s = k->tecla("4")->size();
    k->ReadProperties(c);
    EXPECT_EQ(k->Shape(), 3); // the template's, not the saved one
    EXPECT_EQ(k->tecla("4")->size(), s);
}

TEST_F(TecladoNum, LooksFinished)
{
    k->setEspacoTecla(45);
    k->setEscReturn(true);
    k->setNegativos(true);
    k->setBackColor(0x00403830u);
    k->setTextOk("Confirmar");
    k->setTextEscape("Sair");
    k->setTextColor(0x00FFFFFFu);
    k->setTeclaCorTexto(0x00FFFFFFu);
    QFont f("Arial");
    f.setPointSize(8);
    f.setBold(true);
    k->setTextFont(f);
    k->resize(340, 320);
    kvtest::gravaImagem(k, "DVTeclNumKV");
    // 5100 x 4800 twips: digits in three columns of (5100 - 135) \ 4 = 1241 by
    // (4800 - 135) \ 4 = 1166, then the side column of OK, minus and exit, each a third.
    EXPECT_EQ(pos("7"), QRectF(0, 0, 1241, 1166));
    EXPECT_EQ(pos("5"), QRectF(1286, 1211, 1241, 1166));
    EXPECT_EQ(pos("OK"), QRectF(3 * 1286, 0, 1241, 1570));
    EXPECT_EQ(pos("MN"), QRectF(3 * 1286, 1615, 1241, 1570));
    EXPECT_EQ(pos("ESC"), QRectF(3 * 1286, 3230, 1241, 1570));
    EXPECT_FALSE(k->tecla("BAL")->isVisibleTo(k));
    EXPECT_EQ(k->tecla("OK")->elementText(BtnEnh::Valor), "Confirmar");
    EXPECT_EQ(k->tecla("ESC")->elementText(BtnEnh::Valor), "Sair");
    EXPECT_EQ(k->tecla("MN")->elementText(BtnEnh::Valor), "Descontar");
    EXPECT_EQ(k->tecla("5")->text(), "5");
    EXPECT_EQ(k->tecla("5")->textColor(BtnEnh::Principal), 0x00FFFFFFu);
    EXPECT_EQ(k->tecla("5")->MainColor(), k->TeclaCorFundo());
    EXPECT_EQ(k->tecla("OK")->MainColor(), k->OutraCorFundo());
    EXPECT_EQ(k->tecla("5")->SurroundColor(), 0x00403830u);

    k->setEscReturn(false);
    k->setEscReturnDown(true);
    k->resize(240, 330);
    kvtest::gravaImagem(k, "DVTeclNumKV_linha");
    // 3600 x 4950 twips: OK and exit share the bottom row under the four rows of digits.
    EXPECT_EQ(pos("7"), QRectF(0, 0, 1170, 954));
    EXPECT_EQ(pos("OK").top(), 4 * 999);
    EXPECT_EQ(pos("ESC").top(), 4 * 999);
    EXPECT_EQ(pos("OK").left(), 0);
    EXPECT_NEAR(pos("ESC").right(), 3600, 1); // the exit key ends at the right edge
    EXPECT_EQ(pos("OK").height(), 954);
    EXPECT_FALSE(k->tecla("MN")->isVisibleTo(k));
}

// The function keys show the texts they were given and nothing else: no number ("0,00") where
// none was given, and a long word drawn whole on a narrow key; the decimal key reads ",".
TEST_F(TecladoNum, FunctionKeysShowOnlyTheirOwnTextsWhole)
{
    EXPECT_EQ(k->tecla(".")->text(), ",");
    for (const char* t : {"OK", "ESC"}) EXPECT_FALSE(k->tecla(t)->textVisible(BtnEnh::Valor)) << t;
    EXPECT_EQ(k->tecla("MN")->textoValor(), "Descontar");
    k->setTextOk("Confirmar");
    k->setTextEscape("Cancelar");
    for (const char* t : {"OK", "ESC"}) {
        BtnEnh* b = k->tecla(t);
        ASSERT_TRUE(b->textVisible(BtnEnh::Valor)) << t;
        const int largura = QFontMetrics(b->fonteValor()).horizontalAdvance(b->textoValor());
        EXPECT_LE(largura, b->width() - 4) << t << ": " << b->textoValor().toStdString();
    }
    k->setTextNeg("");
    EXPECT_FALSE(k->tecla("MN")->textVisible(BtnEnh::Valor));
}
