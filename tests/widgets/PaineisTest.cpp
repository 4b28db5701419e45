/*
 * Checks the title strip, the two frames, the tick box and the animated line background: their
 * geometry, events, property limits and storage. Sizes are set in pixels while many properties
 * answer in twips, at 15 twips to the pixel, so most expected numbers are one converted to the
 * other. Events are counted with signal spies, and stored properties pass through a PropertyBag,
 * where a missing key yields the default. Several tests end by giving the dressed-up widget to
 * gravaImagem, which is why they set colours and texts that no check reads.
 */
#include "WidgetTestSupport.h"
#include "widgets/DVFrame.h"
#include "widgets/DVFrame3D.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVTitulo.h"
#include "widgets/DVVisto3D.h"
#include "platform/VbError.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace widgets;

TEST(DVTitulo, LayoutColoursAndEvents)
{
    DVTitulo t;
    t.resize(533, 77); // 8000 x 1160 twips (7995 x 1155)
    t.show();
    // The frame sits 10 pixels in from each edge: 533 - 20 = 513 wide and 77 - 20 = 57 high.
    EXPECT_EQ(t.frFundo()->geometry(), QRect(10, 10, 513, 57));
    EXPECT_EQ(t.ImgFundo()->size(), t.frFundo()->size());
    // BorderColor and BackColor are two names for one colour, so setting either changes what the
    // other returns.
    t.setBorderColor(0x00112233);
    EXPECT_EQ(t.BackColor(), 0x00112233u);
    t.setBackColor(0x00445566);
    EXPECT_EQ(t.BorderColor(), 0x00445566u);

    QSignalSpy click(&t, &DVTitulo::Click), logo(&t, &DVTitulo::LogoMouseDown);
    QTest::mouseClick(t.Image1(), Qt::RightButton);
    ASSERT_EQ(logo.count(), 1);
    EXPECT_EQ(logo[0][0].toInt(), 2);
    EXPECT_EQ(click.count(), 0); // the logo raises no Click
    QTest::mouseClick(t.ImgFundo(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 40));
    EXPECT_EQ(click.count(), 1);
    t.setEnabled(false);
    QTest::mouseClick(t.ImgFundo(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 40));
    EXPECT_EQ(click.count(), 1);

    t.setEnabled(true);
    t.resize(533, 87); // the title row of a titled panel, 1160 twips + border
    t.setPrograma("Kravelo");
    t.setLicenca("Café Central, Lda");
    t.setBorderColor(0x00925727);
    kvtest::gravaImagem(&t, "DVTitulo");

    // Because both names share one colour, a bag holding both needs a winner. The keys left out,
    // Programa and Licenca, fall back to their default texts.
    PropertyBag b;
    b.WriteProperty("BorderColor", 0x000000FFu);
    b.WriteProperty("BackColor", 0x0000FF00u);
    b.WriteProperty("Risco", 3.0f);
    DVTitulo u;
    u.ReadProperties(b);
    EXPECT_EQ(u.BorderColor(), 0x0000FF00u); // a stored BackColor prevails
    EXPECT_FLOAT_EQ(u.Risco(), 3);
    EXPECT_EQ(u.Programa(), "Kravelo");
    EXPECT_EQ(u.Licenca(), "Titular da Licença");
    PropertyBag c;
    u.WriteProperties(c);
    EXPECT_EQ(c.ReadProperty("BorderColor", 0u).toUInt(), 0x0000FF00u);
    EXPECT_FLOAT_EQ(c.ReadProperty("Risco", 0.0f).toFloat(), 3);
}

// The sale screen's maximised logo strip (1125 twips high, lower than the design look): the
// program and the company both show, inside the strip, neither over the other.
TEST(DVTitulo, FaixaBaixaMostraProgramaEEmpresa)
{
    DVTitulo t;
    t.resize(800, 75);
    t.setPrograma(QStringLiteral("GESTÃO DORVAMELIX v1.0.0 KV"));
    t.setLicenca(QStringLiteral("Café Central, Lda"));
    t.show();
    QLabel* programa = nullptr;
    QLabel* empresa = nullptr;
    for (QLabel* l : t.frFundo()->findChildren<QLabel*>()) {
        if (l->text() == t.Programa()) programa = l;
        if (l->text() == t.Licenca()) empresa = l;
    }
    // Stops the test here if either label was not found by its text, since the loop below
    // dereferences both pointers.
    ASSERT_TRUE(programa && empresa);
    for (QLabel* l : {programa, empresa}) {
        EXPECT_TRUE(l->isVisibleTo(&t)) << l->text().toStdString();
        EXPECT_GE(l->y(), 0) << l->text().toStdString();
        EXPECT_LE(l->y() + l->height(), t.frFundo()->height()) << l->text().toStdString();
    }
    // The overlap is measured with sizeHint, the room each text needs, and not with the label's
    // own box, which may be wider than its text.
    const QRect p(programa->pos(), programa->sizeHint()), e(empresa->pos(), empresa->sizeHint());
    EXPECT_FALSE(p.intersects(e));
    kvtest::gravaImagem(&t, "DVTitulo-faixa-baixa");
}

TEST(DVFrame3D, InnerAreaTitleRowAndEvents)
{
    DVFrame3D f;
    f.resize(339, 231); // 5085 x 3465 twips
    f.setTituloAltura(500);
    f.show();
    f.resize(339, 231);
    f.Refresh();
    // Qt sends no resize event when the size stays the same, so one is sent by hand to run the
    // layout with the title row in place.
    QResizeEvent re(f.size(), f.size());
    QApplication::sendEvent(&f, &re);
    EXPECT_FLOAT_EQ(f.AreaLeft(), 120);
    // 500 / 15 is 33.3, cut to 33 pixels or 495 twips; with the margin of 120 the inner area
    // starts at 615.
    EXPECT_FLOAT_EQ(f.AreaTop(), 33 * 15 + 120); // 500 twips row, kept on whole pixels
    EXPECT_FLOAT_EQ(f.AreaWith(), 5085 - 240);
    EXPECT_EQ(f.Fechar()->geometry(), QRect(339 - 33, 0, 33, 33));
    EXPECT_EQ(f.Titulo()->width(), 339 - 33);
    // The close button is a square as high as the title row, and the title gets its 33 pixels back
    // when the button is hidden.
    f.setTituloFechar(false);
    EXPECT_FALSE(f.Fechar()->isVisibleTo(&f));
    EXPECT_EQ(f.Titulo()->width(), 339);
    f.setTituloVisible(false);
    EXPECT_FLOAT_EQ(f.AreaTop(), 120);
    EXPECT_FLOAT_EQ(f.AreaHeight(), 3465 - 240);
    EXPECT_EQ(f.GetCorFundoApp(), f.BackColor());

    f.setTituloVisible(true);
    f.setTituloFechar(true);
    QSignalSpy fechar(&f, &DVFrame3D::OnDoFechar), click(&f, &DVFrame3D::Click), logo(&f, &DVFrame3D::OnLogoClick);
    QTest::mouseClick(f.Fechar(), Qt::LeftButton);
    QTest::mouseClick(f.base(), Qt::LeftButton);
    QTest::mouseClick(f.Titulo()->ImgFundo(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(fechar.count(), 1);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(logo.count(), 0); // the strip is disabled in every title-row update

    f.setTituloTexto("Vendas");
    EXPECT_EQ(f.Titulo()->Programa(), "Vendas");
    EXPECT_EQ(f.Cab()->text(), "Vendas");
    // Two margins of 5000 exceed the frame's 5085 x 3465, so no inner area is left and the setter
    // throws. The new value is not rolled back, so code that catches the error still finds 5000 in
    // Margem.
    EXPECT_THROW(f.setMargem(5000), platform::VbError);
    EXPECT_FLOAT_EQ(f.Margem(), 5000); // stored before the failing step
}

TEST(DVFrame3D, LoadsDefaultsAndPicture)
{
    QWidget tela;
    tela.resize(520, 330);
    DVFrame3D* f = new DVFrame3D(&tela);
    PropertyBag vazio;
    f->ReadProperties(vazio);
    EXPECT_EQ(f->TituloTexto(), "Titulo da Aplicação");
    EXPECT_EQ(f->TituloForeColor(), 0x00800000u);
    f->setGeometry(10, 10, 500, 310);
    QPixmap pic(40, 40);
    pic.fill(QColor(200, 220, 240));
    // Setting a picture does not show it; PictureVisible has to be turned on separately. A file
    // that cannot be loaded is reported by a false result, not by an exception.
    f->setPicture(pic);
    EXPECT_FALSE(f->ImgFundo()->isVisibleTo(f));
    f->setPictureVisible(true);
    EXPECT_TRUE(f->ImgFundo()->isVisibleTo(f));
    EXPECT_FALSE(f->LoadImageFundo("/no/such/picture.png"));
    f->setTituloAltura(1160);
    f->setBackColor(0x00F2E9E1);
    f->setLicenca("Café Central, Lda");
    f->setLicencaForeColor(0x00404040);
    QFont tf = f->font();
    tf.setPointSize(11);
    tf.setBold(true);
    f->setTituloFont(tf);
    f->setTituloTexto("Abertura de Caixa");
    tela.show();
    f->Refresh();
    QResizeEvent re(f->size(), f->size());
    QApplication::sendEvent(f, &re);
    kvtest::gravaImagem(&tela, "DVFrame3D");
}

TEST(DVFrame, InnerAreaOutlineAndStore)
{
    DVFrame f;
    f.resize(200, 100);
    EXPECT_FLOAT_EQ(f.InLeft(), 0);
    EXPECT_FLOAT_EQ(f.InWidth(), 3000);
    // With style 1 the inner area starts 30 twips in, and its height loses 2 pixels in total: 98 x
    // 15 = 1470.
    f.setBorderStyle(1);
    EXPECT_FLOAT_EQ(f.InLeft(), 30);
    EXPECT_FLOAT_EQ(f.InHeight(), (100 - 2) * 15);
    // The setters reject a value out of range by throwing, whereas loading the same kind of value
    // from a store falls back to shape 0 and goes on to read the other properties.
    EXPECT_THROW(f.setShape(6), platform::VbError);
    EXPECT_THROW(f.setBorderWidth(-1), platform::VbError);
    f.setShape(4);
    f.setBorderWidth(4);
    f.setBorderColor(0x00806040);
    f.setBorderVisible(true);
    QSignalSpy click(&f, &DVFrame::Click);
    f.show();
    QTest::mouseClick(&f, Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    PropertyBag b;
    f.WriteProperties(b);
    b.WriteProperty("Shape", 9); // a damaged store loads the rectangle
    DVFrame g;
    g.ReadProperties(b);
    EXPECT_EQ(g.Shape(), 0);
    EXPECT_TRUE(g.BorderVisible());
    EXPECT_EQ(g.BorderWidth(), 4);
    f.setBackColor(0x00F4EEE8);
    kvtest::gravaImagem(&f, "DVFrame");
}

TEST(DVVisto3D, PressTogglesAndHostSetsWithoutEvent)
{
    DVVisto3D v;
    v.resize(320, 70);
    v.show();
    QSignalSpy click(&v, &DVVisto3D::Click), aviso(&v, &ControloTouch::PropertyChanged);
    QList<short> vistos;
    // Reading Value inside the handler proves that the state changes before Click is raised: a
    // host sees 1 on the first press and 0 on the second.
    QObject::connect(&v, &DVVisto3D::Click, [&] { vistos << v.Value(); });
    QTest::mouseClick(v.Botao(), Qt::LeftButton);
    QTest::mouseClick(v.Botao(), Qt::LeftButton);
    EXPECT_EQ(vistos, QList<short>({1, 0}));
    aviso.clear();
    // Values other than 0 and 1 are dropped without an error or a PropertyChanged, so the state
    // stays 0.
    v.setValue(2);
    v.setValue(-1);
    EXPECT_EQ(v.Value(), 0);
    EXPECT_EQ(aviso.count(), 0);
    v.setValue(0);
    EXPECT_EQ(aviso.count(), 1); // the same value announces again
    // Setting the value from code raises no Click, so the count stays at the two real presses.
    v.setValue(1);
    EXPECT_EQ(click.count(), 2);
    v.setEnabledValue(false);
    QTest::mouseClick(v.Botao(), Qt::LeftButton);
    EXPECT_EQ(click.count(), 2);

    PropertyBag b;
    b.WriteProperty("Value", 1);
    DVVisto3D w;
    w.ReadProperties(b);
    EXPECT_EQ(w.Caption(), "IMPRIMIR");
    EXPECT_EQ(w.Value(), 1);
    // QPixmap has no comparison of its contents, so both sides are turned into images first.
    EXPECT_EQ(w.Botao()->Image().toImage(), DVVisto3D::marca(true).toImage());
    EXPECT_EQ(w.Orientacao(), 1);
    EXPECT_EQ(w.MargemEsq(), 5);

    QFont f = v.Font();
    f.setPointSize(15);
    f.setBold(true);
    v.setFontValue(f);
    v.setEnabledValue(true);
    v.setBackColor(0x00F4EEE8);
    kvtest::gravaImagem(&v, "DVVisto3D");
}

TEST(DVFundoStar, LinesAnimationAndMessage)
{
    DVFundoStar s;
    s.resize(320, 160); // 4800 x 2400 twips
    s.show();
    EXPECT_EQ(s.linha(0), QLineF(0, 0, 4800, 2400));
    EXPECT_EQ(s.linha(4), QLineF(0, 1200, 4800, 1200));
    EXPECT_EQ(s.linha(12), QLineF(2400, 0, 2400, 2400));
    // The timer needs three things at once: an interval above 0, Efeito on and user mode on. Each
    // of the steps below supplies or removes one of them.
    s.setIntervalo(0);
    s.setEfeito(true);
    EXPECT_FALSE(s.timerActivo());
    s.setIntervalo(50);
    EXPECT_TRUE(s.timerActivo());
    s.setUserMode(false);
    EXPECT_FALSE(s.timerActivo());
    s.Tick();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(s.linhaVisivel(i));
    s.setUserMode(true);
    // Each tick hides the next of the 16 lines and brings back the one before: the first hides 0,
    // the second shows 0 and hides 1. The ticks are called directly, so the result does not depend
    // on the 50 ms timer.
    s.Tick();
    EXPECT_FALSE(s.linhaVisivel(0));
    s.Tick();
    EXPECT_TRUE(s.linhaVisivel(0));
    EXPECT_FALSE(s.linhaVisivel(1));
    for (int i = 0; i < 15; ++i) s.Tick(); // the 17th tick starts the round again at line 0
    EXPECT_FALSE(s.linhaVisivel(0));
    EXPECT_TRUE(s.linhaVisivel(1));
    EXPECT_TRUE(s.linhaVisivel(15));

    DVFundoStar tiny;
    // With no width the lines collapse onto x = 0 but keep their height, 100 x 15 = 1500 twips.
    tiny.resize(0, 100);
    tiny.show();
    EXPECT_EQ(tiny.linha(9), QLineF(0, 0, 0, 1500));

    s.setEfeito(false);
    s.setMensagem("A processar documentos...");
    s.setMensagemVisible(true);
    const int comBarra = s.painelMensagem()->height();
    s.setBarraVisible(false);
    EXPECT_LT(s.painelMensagem()->height(), comBarra);
    s.setBarraVisible(true);
    s.setBarraValor(40);
    s.setBorderColor(0x00C0A080);
    s.setBorderWidth(2);
    s.setBackColor(0x00F2E9E1);
    s.setMensagemFundo(0x00FFFFFF);
    s.show();
    kvtest::gravaImagem(&s, "DVFundoStar");
}
