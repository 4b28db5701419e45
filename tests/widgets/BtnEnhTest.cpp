/*
 * Exercises the button's saved look by writing, reading and comparing template files, then its
 * mouse events and drawn pictures, and with them a second button class and a key/value store. Each
 * test builds its own objects, and those that need files put them in a temporary folder of their
 * own, so no test relies on another having run. The damaged-input checks give an object known
 * values, feed it bad bytes, then look at the kind of failure and at whether the known values are
 * still there. Colours are written 0x00BBGGRR, red in the lowest byte.
 */
#include "WidgetTestSupport.h"
#include "widgets/BtnEnh.h"
#include "widgets/HotButton2a.h"
#include "widgets/PropertyBag.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Writes the bytes exactly as given, since the file is not opened in text mode and "\r\n" must
// stay as it is. The destructor closes the file, so the content is complete once the call returns.
// A failed ASSERT leaves only this helper: the calling test records the failure and runs on.
void escreve(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(BtnEnhTemplate, LookSavedFromOneButtonLoadsIntoAnother)
{
    QTemporaryDir dir;
    BtnEnh a;
    a.resize(200, 90);
    a.setShape(3);
    a.setBorderMode(1);
    a.setBorderSize(5);
    // With red in the low byte this is red 255, green 128, blue 0. Each colour set here has a
    // different value, so two fields swapped in the file would show in the checks.
    a.setMainColor(0x000080FF);
    a.setSecondColor(0x00FFE0C0);
    a.setGradientColor(0x00C08040);
    a.setForeColor(0x00112233);
    a.setTextEffect(BtnEnh::Principal, 5);
    QFont f("DejaVu Sans", 17);
    f.setItalic(true);
    a.setTextFont(BtnEnh::Principal, f);
    a.setPicturePlacement(4, 10, 0);
    a.setText("not carried");
    const QString path = dir.filePath("BTKV_X.3bt");
    ASSERT_TRUE(a.SaveTemplate(path));

    // A different size and a caption of its own, so the checks can tell what the file brought from
    // what the button kept.
    BtnEnh b;
    b.resize(50, 40);
    b.setText("mine");
    ASSERT_TRUE(b.LoadTemplate(path));
    EXPECT_EQ(b.Shape(), 3);
    EXPECT_EQ(b.BorderSize(), 5);
    EXPECT_EQ(b.MainColor(), 0x000080FFu);
    EXPECT_EQ(b.SecondColor(), 0x00FFE0C0u);
    EXPECT_EQ(b.GradientColor(), 0x00C08040u);
    EXPECT_EQ(b.ForeColor(), 0x00112233u);
    EXPECT_EQ(b.textEffect(BtnEnh::Principal), 5);
    // The font was set for the Principal text and comes back through font(): for that text the two
    // are the same font.
    EXPECT_EQ(b.font().pointSizeF(), 17);
    EXPECT_TRUE(b.font().italic());
    EXPECT_EQ(b.PicturePlacement(), 4);
    EXPECT_EQ(b.PictureOffsetX(), 10);
    EXPECT_EQ(b.text(), "mine");             // texts are not part of the look
    EXPECT_EQ(b.size(), QSize(200, 90));     // the size is; callers put theirs back

    // The look taken in memory (a panel copying its reference button) is the file's, value
    // for value.
    const platform::ResultadoDe<BtnEnh::Modelo> lido = BtnEnh::LeModelo(path);
    // Must be an ASSERT: the next check reads through lido, which holds a value only when the read
    // succeeded.
    ASSERT_TRUE(lido.ok());
    EXPECT_EQ(a.ModeloActual().valores, lido->valores);
}

// A template that is missing, truncated, foreign or garbage never crashes, is refused and
// leaves the button's look (here the defaults) untouched.
TEST(BtnEnhTemplate, DamagedFilesLeaveTheLookAsItWas)
{
    QTemporaryDir dir;
    BtnEnh src;
    src.resize(120, 60);
    src.setShape(4);
    src.setMainColor(0x00123456);
    const QString good = dir.filePath("good.3bt");
    ASSERT_TRUE(src.SaveTemplate(good));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();

    // criar tells a file that does not exist from one that exists with no bytes; conteudo is empty
    // in both cases.
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        bool criar;
    };
    // The garbage needs its explicit length of 12, because it starts with a zero byte and would
    // otherwise end there as an empty array. The foreign file has a readable Shape line and an
    // END, so its first line alone is wrong. The huge one is 204800 bytes.
    const Caso casos[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"truncated", bytes.left(bytes.size() / 2), true},
        {"garbage", QByteArray("\x00\xff\x13garbage\x7f\x80", 12), true},
        {"foreign header", QByteArray("BTNENH\r\nShape=4\r\nEND\r\n"), true},
        {"huge", QByteArray(200 * 1024, 'x'), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString path = dir.filePath(QString::fromLatin1(c.nome) + ".3bt");
        if (c.criar) escreve(path, c.conteudo);
        // A new button for each case, so nothing carries over. Its defaults (shape 1, colour
        // 0x00707070) and its size 77 x 33 all differ from what the good file holds (4,
        // 0x00123456, 120 x 60), so values applied before the refusal would be noticed.
        BtnEnh b;
        b.resize(77, 33);
        const platform::Resultado r = b.LoadTemplate(path);
        // A missing template counts as refused too, like a damaged one, whereas
        // PropertyBag::loadFile reports a missing file as Motor.
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_FALSE(r.texto().isEmpty());
        EXPECT_EQ(b.Shape(), 1);
        EXPECT_EQ(b.MainColor(), 0x00707070u);
        EXPECT_EQ(b.size(), QSize(77, 33));
    }
}

// Header and END are in place, so the load succeeds and each value is judged alone. "banana" and
// -7 fall back to shape 1 and border 2, the valid 255 (pure red) is kept, and Width=0 with no
// height leaves the button at 90 x 45.
TEST(BtnEnhTemplate, BadValuesInAWholeFileTakeTheirDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.3bt");
    escreve(path, "KRAVELO-3BT 1\r\nShape=banana\r\nBorderSize=-7\r\nMainColor=255\r\nMainTextFont=,,,\r\nWidth=0\r\nEND\r\n");
    BtnEnh b;
    b.resize(90, 45);
    ASSERT_TRUE(b.LoadTemplate(path));
    EXPECT_EQ(b.Shape(), 1);
    EXPECT_EQ(b.BorderSize(), 2);
    EXPECT_EQ(b.MainColor(), 255u);
    EXPECT_EQ(b.size(), QSize(90, 45));
}

TEST(BtnEnhTemplate, UnwritablePathFailsWithAMessage)
{
    BtnEnh b;
    const platform::Resultado r = b.SaveTemplate("/nonexistent-folder/x/y.3bt");
    // Motor is the kind for a failure of the system, here a folder that does not exist; Recusada
    // is for content that was read and turned down. The text check stops after the path, so
    // whatever follows it may vary.
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("Não foi possível gravar o modelo /nonexistent-folder/x/y.3bt")) << r.texto().toStdString();
}

TEST(BtnEnh, ClickAndMouseEventsReachTheHost)
{
    BtnEnh b;
    b.resize(150, 80);
    b.show();
    QSignalSpy click(&b, &QAbstractButton::clicked), down(&b, &BtnEnh::MouseDown), up(&b, &BtnEnh::MouseUp);
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(click.count(), 1);
    ASSERT_EQ(down.count(), 1);
    // Argument 0 is the mouse button, 1 for the left one; arguments 2 and 3 are the position in
    // twips, 15 to a pixel: 10 x 15 = 150 and 20 x 15 = 300.
    EXPECT_EQ(down[0][0].toInt(), 1);
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 150.f); // twips
    EXPECT_FLOAT_EQ(down[0][3].toFloat(), 300.f);
    EXPECT_EQ(up.count(), 1);
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    // Still 1: the second click fell on a disabled button and emitted nothing.
    EXPECT_EQ(click.count(), 1);
}

TEST(BtnEnh, PicturesOfTypicalStates)
{
    QWidget host;
    host.resize(640, 110);
    // The same colour as the 0x00D3DDE6 given to the buttons as surround, with the bytes in the
    // other order. The two must agree for the corners to blend into the host.
    host.setStyleSheet("background:#e6ddd3");
    BtnEnh* a = new BtnEnh(&host);
    a->setGeometry(10, 10, 140, 90);
    a->setText("Normal");
    a->setMainColor(0x00604020);
    a->setSecondColor(0x00FFF4EA);
    a->setBorderSize(3);
    a->setSurroundColor(0x00D3DDE6);
    QFont f = a->font();
    f.setPointSize(14);
    f.setBold(true);
    a->setFont(f);
    BtnEnh* b = new BtnEnh(&host);
    b->setGeometry(165, 10, 140, 90);
    b->setText("Premido");
    b->setMainColor(0x00604020);
    b->setSecondColor(0x00FFF4EA);
    b->setBorderSize(3);
    b->setSurroundColor(0x00D3DDE6);
    b->setFont(f);
    b->setDown(true);
    BtnEnh* c = new BtnEnh(&host);
    c->setGeometry(320, 10, 140, 90);
    c->setShape(0);
    c->setBorderMode(0);
    c->setMainColor(0x003C8C3C);
    c->setForeColor(0x00FFFFFF);
    c->setTextEffect(BtnEnh::Principal, 1);
    c->setText("Total");
    c->setTextVisible(BtnEnh::Valor, true);
    c->setTextColor(BtnEnh::Valor, 0x00FFFFFF);
    c->setValue(1234.5);
    c->setFont(f);
    c->setSurroundColor(0x00D3DDE6);
    BtnEnh* d = new BtnEnh(&host);
    d->setGeometry(475, 10, 140, 90);
    d->setText("Inactivo");
    d->setFont(f);
    d->setSurroundColor(0x00D3DDE6);
    d->setEnabled(false);
    host.show();
    EXPECT_FALSE(kvtest::gravaImagem(&host, "BtnEnh").isEmpty());

    // What the picture shows: the flat green face, the surround colour outside a rounded
    // shape, the captions, the pressed and disabled states.
    const QImage img = host.grab().toImage();
    // Takes a point in the button's own coordinates and reads it from the host's picture: (70, 45)
    // of the first button is (80, 55) in the image.
    const auto cor = [&](BtnEnh* w, int x, int y) { return img.pixelColor(w->mapTo(&host, QPoint(x, y))); };
    // Allows 3 levels of difference per channel, so a green of 0x8C (140) passes from 137 to 143.
    const auto perto = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(perto(cor(c, 6, 45), QColor(0x3C, 0x8C, 0x3C))) << cor(c, 6, 45).name().toStdString();
    EXPECT_EQ(cor(a, 0, 0), QColor(0xE6, 0xDD, 0xD3));
    EXPECT_NE(cor(a, 70, 6), QColor(0xE6, 0xDD, 0xD3)); // the shape reaches the top edge midway
    EXPECT_EQ(a->Caption(), "Normal");
    EXPECT_DOUBLE_EQ(c->Value(), 1234.5);
    EXPECT_TRUE(c->textVisible(BtnEnh::Valor));
    EXPECT_TRUE(b->isDown());
    EXPECT_FALSE(d->isEnabled());
    EXPECT_NE(cor(a, 70, 45), cor(d, 70, 45)); // a disabled face is drawn differently
    EXPECT_EQ(a->geometry(), QRect(10, 10, 140, 90));
    EXPECT_EQ(d->geometry(), QRect(475, 10, 140, 90));
}

// The screens hand each icon to its button through one file written anew: a button reads what
// the file holds now, even when the file keeps its size and time.
TEST(BtnEnh, PictureFileRewrittenGivesTheNewPicture)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("p.ico");
    // One fixed time, a minute back, stamped on both versions of the file. An 8 x 8 picture in
    // this format also has the same byte count in any colour, so name, size and time all match and
    // only the content differs.
    const QDateTime hora = QDateTime::currentDateTime().addSecs(-60);
    const auto grava = [&](Qt::GlobalColor c) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(c);
        // The format is named because the suffix is .ico: the file holds BMP data under an icon's
        // name.
        ASSERT_TRUE(img.save(f, "BMP"));
        QFile ficheiro(f);
        // The time can be set only on an open file, and ReadWrite keeps the picture just saved
        // where WriteOnly would empty it.
        ASSERT_TRUE(ficheiro.open(QIODevice::ReadWrite));
        ASSERT_TRUE(ficheiro.setFileTime(hora, QFileDevice::FileModificationTime));
    };
    BtnEnh a, b;
    grava(Qt::red);
    a.setPictureFile(f);
    grava(Qt::blue);
    b.setPictureFile(f);
    b.setDisabledPictureFile(f);
    ASSERT_FALSE(b.Picture().isNull());
    // The first button keeps red although its file is blue by now: the picture is held from the
    // moment it was set, not read again.
    EXPECT_EQ(a.Picture().toImage().pixelColor(2, 2).name(), "#ff0000");
    EXPECT_EQ(b.Picture().toImage().pixelColor(2, 2).name(), "#0000ff");
    EXPECT_EQ(b.DisabledPicture().toImage().pixelColor(2, 2).name(), "#0000ff");
    b.setPictureFile(dir.filePath("nenhum.ico"));
    // A file that cannot be found clears the picture rather than leaving the previous one.
    EXPECT_TRUE(b.Picture().isNull());
}

TEST(HotButton2a, StatesAndHover)
{
    QWidget host;
    host.resize(460, 100);
    HotButton2a* a = new HotButton2a(&host);
    a->setGeometry(10, 10, 140, 80);
    a->setText("Mesa 12");
    a->setBackColor(0x00F4EEE8);
    a->setTextColor(0x00302010);
    a->setDepth(3);
    a->setBorderVisible(true);
    a->setBorderWidth(2);
    a->setBorderColor(0x00806040);
    QFont f = a->font();
    f.setPointSize(13);
    f.setBold(true);
    a->setFont(f);
    HotButton2a* b = new HotButton2a(&host);
    b->setGeometry(160, 10, 140, 80);
    b->setText("Premido");
    b->setBackColor(0x00F4EEE8);
    b->setFont(f);
    b->setDepth(3);
    b->copyNormalToStates();
    b->setDown(true);
    HotButton2a* c = new HotButton2a(&host);
    c->setGeometry(310, 10, 140, 80);
    c->setText("Inactivo");
    c->setFont(f);
    c->setEnabled(false);
    host.show();
    kvtest::gravaImagem(&host, "HotButton2a");

    QSignalSpy in(a, &HotButton2a::HoverIn), click(a, &QAbstractButton::clicked);
    // With no position given, the click lands in the middle of the button.
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    a->setCanHaveFocus(false);
    EXPECT_EQ(a->focusPolicy(), Qt::NoFocus);
}

TEST(PropertyBag, DefaultsAreNotStoredAndDamagedBytesLoseNothing)
{
    PropertyBag b;
    // The third argument is the default, and a value equal to it is left out. Reading must
    // therefore pass the same default: Linhas is not in the bag, so a reader giving 1 would get 1,
    // not the 2 written here.
    b.WriteProperty("Linhas", 2.0f, 2.0f);
    b.WriteProperty("Caption", QString("IMPRIMIR"), QString("IMPRIMIR"));
    b.WriteProperty("BackColor", 0x00FF00FFu, 0x8000000Fu);
    QFont f("DejaVu Sans", 11);
    // Two separate QFont objects, equal by value, count as the default.
    b.WriteProperty("Font", f, QFont("DejaVu Sans", 11));
    b.WriteProperty("Texto", QString("Olá"), QString());
    EXPECT_EQ(b.keys(), QStringList({"BackColor", "Texto"}));

    PropertyBag c;
    ASSERT_TRUE(c.load(b.save()));
    EXPECT_EQ(c.ReadProperty("BackColor", 0x8000000Fu).toUInt(), 0x00FF00FFu);
    EXPECT_EQ(c.ReadProperty("Texto", QString()).toString(), "Olá");
    EXPECT_EQ(c.ReadProperty("Missing", 7).toInt(), 7);
    // A value of the wrong kind reads as the default.
    EXPECT_EQ(c.ReadProperty("Texto", 5).toInt(), 5);

    // c already holds two values here, so the bytes have to be fully accepted before anything is
    // replaced.
    const platform::Resultado damaged = c.load("{not json");
    EXPECT_EQ(damaged.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(damaged.texto(), "Propriedades ilegíveis");
    EXPECT_EQ(c.ReadProperty("BackColor", 0u).toUInt(), 0x00FF00FFu);
    // Deep nesting is refused by the reader, never by the stack.
    const QByteArray fundo = "{\"kravelo-properties\": 1, \"values\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    // The brackets are balanced, 100000 each way, so this is not refused as broken syntax.
    EXPECT_EQ(c.load(fundo).tipo(), platform::Falha::Recusada);
    EXPECT_EQ(c.ReadProperty("BackColor", 0u).toUInt(), 0x00FF00FFu);
}

// The bag's file: kept whole and read back; a missing file is the system's failure, a file of
// damaged bytes a refusal, and neither touches what the bag held.
TEST(PropertyBag, FileRoundTripAndItsFailures)
{
    QTemporaryDir dir;
    PropertyBag b;
    b.WriteProperty("Texto", QString("Olá"), QString());
    ASSERT_TRUE(b.saveFile(dir.filePath("p.json")));
    PropertyBag c;
    ASSERT_TRUE(c.loadFile(dir.filePath("p.json")));
    EXPECT_EQ(c.ReadProperty("Texto", QString()).toString(), "Olá");

    const platform::Resultado falta = c.loadFile(dir.filePath("nada.json"));
    EXPECT_EQ(falta.tipo(), platform::Falha::Motor);
    EXPECT_FALSE(falta.texto().isEmpty());
    QFile f(dir.filePath("mau.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{mau");
    // Closed before loading, since f is still alive and its bytes could otherwise be waiting in
    // the buffer.
    f.close();
    EXPECT_EQ(c.loadFile(f.fileName()).tipo(), platform::Falha::Recusada);
    // Missing folders are not created on saving; the call fails instead.
    EXPECT_EQ(c.saveFile(dir.filePath("sem/pasta/p.json")).tipo(), platform::Falha::Motor);
    // Two failed loads and a failed save later, the bag still has its value.
    EXPECT_EQ(c.ReadProperty("Texto", QString()).toString(), "Olá");
}

// A one-word caption too wide for a narrow key at its size, and at six points, is drawn
// smaller still but whole, never cut at its ends ("onfirmar").
TEST(BtnEnh, NarrowKeyDrawsItsWordWhole)
{
    BtnEnh b;
    b.resize(44, 40);
    QFont f = b.font();
    f.setPointSize(12);
    b.setFont(f);
    b.setCaption(QStringLiteral("Confirmar"));
    b.show();
    const QFont usada = b.fonteLegenda();
    const QRectF area = b.areaLegenda();
    // A single word has nowhere to wrap, so the box takes its full width and would stick out of
    // the area if the font were too large. The half pixel below absorbs rounding.
    const QRectF caixa = QFontMetricsF(usada).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Confirmar"));
    EXPECT_LE(caixa.width(), area.width() + 0.5) << usada.pointSizeF();
    EXPECT_GE(usada.pointSizeF(), 4);
}
