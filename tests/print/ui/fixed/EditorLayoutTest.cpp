/*
 * Runs print-editor elements first against bare QObjects, whose dynamic properties record what an
 * element writes, and then against ControloCanvas controls on a CanvasLayout. Controls have to be
 * attached before values are set, because an earlier write is not replayed to them. In the last
 * test EditorElementos::Guarda writes each element into its own column of one Cls2004EditObjectoX,
 * Le fills a new element from that column, and both the getters and the rendered pixels are
 * compared.
 */
#include "print/fixed/EditorElementos.h"
#include "print/fixed/ui/CanvasLayout.h"
#include "support/EcraTeste.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The controls an editor hands to an element, as plain objects with named properties.
struct Controlos {
    // The tests declare these before the element that points at them, so the element is destroyed
    // first.
    QObject legenda, moldura, imagem, barras, qr, textoQr;
    void liga(cls2004EditElemento& e, bool comBarras, bool comQr)
    {
        e.setObjecto(&legenda);
        e.setBordas(&moldura);
        e.setImagem(&imagem);
        if (comBarras) e.setCodBarras(&barras);
        if (comQr) {
            e.setQrCode(&qr);
            e.setQRCodeT(&textoQr);
        }
    }
};

// A property never written reads as 0, so a check through this helper proves a write only when the
// expected number is not 0.
float num(QObject& o, const char* p) { return o.property(p).toFloat(); }

} // namespace

// A QR element: the square follows the height less the ATCUD line, which can be hidden and
// shown again keeping the side; heights below 750 are refused.
TEST(cls2004EditElemento, QrCodeWithItsAtcudLine)
{
    Controlos c;
    cls2004EditElemento e;
    c.liga(e, false, true);
    e.setATCUD_Alt(180);
    e.setAltura(1000);
    EXPECT_EQ(num(c.qr, "Height"), 820);
    EXPECT_EQ(num(c.qr, "Width"), 820);
    EXPECT_EQ(e.Largura(), 820);
    // 749 is one below the limit, so the call is ignored and 1000 stays.
    e.setAltura(749);
    EXPECT_EQ(e.Altura(), 1000);
    // Hiding the line takes its 180 off the element's height, not off the square; showing it again
    // gives 820 + 180 = 1000.
    e.setATCUDOff(true);
    EXPECT_EQ(e.Altura(), 820);
    EXPECT_EQ(num(c.qr, "Height"), 820);
    EXPECT_FALSE(c.textoQr.property("Visible").toBool());
    // Set behind the element's back as a marker: a second run of the hiding code would turn it to
    // false again.
    c.textoQr.setProperty("Visible", true);
    e.setATCUDOff(true); // the same value: nothing happens
    EXPECT_TRUE(c.textoQr.property("Visible").toBool());
    e.setATCUDOff(false);
    EXPECT_EQ(e.Altura(), 1000);
    EXPECT_EQ(num(c.qr, "Height"), 820);
    e.setEsquerda(300);
    e.setTopo(500);
    // The text sits at the element's top and the square starts below it, at 500 + 180 = 680.
    EXPECT_EQ(num(c.textoQr, "Top"), 500);
    EXPECT_EQ(num(c.qr, "Top"), 680);
    e.setTexto("ATCUD:JJ4N-12");
    EXPECT_EQ(c.textoQr.property("Caption").toString(), "ATCUD:JJ4N-12");
    e.setErrorCorrectionLevel(-1);
    EXPECT_EQ(e.ErrorCorrectionLevel(), 0);
    e.setErrorCorrectionLevel(3);
    EXPECT_EQ(c.textoQr.property("Tag").toInt(), 3);
    e.setQrCodeContorno(true);
    EXPECT_EQ(c.qr.property("BorderStyle").toInt(), 1);
    EXPECT_EQ(c.textoQr.property("BorderStyle").toInt(), 1);

    // An element with no controls attached accepts the setter too; after a zero or a negative line
    // height 180 is read.
    cls2004EditElemento s;
    s.setATCUD_Alt(0);
    EXPECT_EQ(s.ATCUD_Alt(), 180);
    s.setATCUD_Alt(-5);
    EXPECT_EQ(s.ATCUD_Alt(), 180);
}

// Barcode settings and alignments reach the barcode; values out of range become 0.
TEST(cls2004EditElemento, BarcodeSettings)
{
    Controlos c;
    cls2004EditElemento e;
    c.liga(e, true, false);
    e.setBarType(15);
    EXPECT_EQ(c.barras.property("BarType").toInt(), 0);
    e.setBarType(-1);
    EXPECT_EQ(e.BarType(), 0);
    e.setBarType(7);
    EXPECT_EQ(e.BarType(), 7);
    e.setPosBar(4);
    EXPECT_EQ(e.PosBar(), 0);
    // The barcode numbers two of the alignments the other way round: 1 goes out as 2 and 2 as 1,
    // while the caption gets the value unchanged.
    for (auto [h, barra] : {std::pair{0, 0}, {1, 2}, {2, 1}}) {
        e.setAlignHoriz(qint16(h));
        EXPECT_EQ(c.barras.property("HoriAlign").toInt(), barra) << h;
        EXPECT_EQ(c.legenda.property("Alignment").toInt(), h);
    }
    e.setTexto("5601234567890");
    EXPECT_EQ(c.barras.property("DATA").toString(), "5601234567890");
    e.setTemBorders(true);
    EXPECT_EQ(c.barras.property("BevelStyle").toInt(), 1);
    // 3 goes straight to the frame after true was given to the setter, so the two sources disagree
    // and the getter shows which one it reads.
    c.moldura.setProperty("BorderStyle", 3);
    EXPECT_FALSE(e.TemBorders()); // the frame answers, not the stored value
}

// Background, transparency, picture and kind.
TEST(cls2004EditElemento, CaptionPictureAndKind)
{
    Controlos c;
    cls2004EditElemento e;
    e.setNome("antes"); // written before the controls: never reaches them
    c.liga(e, false, false);
    // isValid() tells a property that was never written from one written with an empty value.
    EXPECT_FALSE(c.moldura.property("Tag").isValid());
    e.setTransparente(true);
    e.setCorFundo(QColor(255, 255, 0));
    EXPECT_EQ(c.legenda.property("BackStyle").toInt(), 0);
    EXPECT_EQ(c.legenda.property("BackColor").value<QColor>(), QColor(255, 255, 0));

    // A file that cannot be loaded keeps its name in the element, but the picture control is
    // hidden.
    e.setImageFile("/nao/existe.png");
    EXPECT_EQ(e.ImageFile(), "/nao/existe.png");
    EXPECT_FALSE(c.imagem.property("Visible").toBool());
    EXPECT_FALSE(e.TemImagem());

    // The kind is derived, and a picture outranks a field name: 2 with the name alone, 1 once
    // there is a picture, 2 again without it, and 0 when the name is only blanks.
    e.setCampoNome("TotDoc");
    EXPECT_EQ(e.Tipo(), 2);
    e.setTemImagem(true);
    EXPECT_EQ(e.Tipo(), 1);
    e.setTemImagem(false);
    EXPECT_EQ(e.Tipo(), 2);
    e.setCampoNome("  ");
    EXPECT_EQ(e.Tipo(), 0);
}

// The editor's canvas: elements placed on it, saved into their records and read back into new
// elements on a new canvas, which show the same; pictures at both screen sizes.
TEST(EditorLayout, ElementsRoundTripThroughTheirRecords)
{
    const QString pasta = QDir::temp().filePath("kravelo-editor-layout");
    QDir().mkpath(pasta);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    const QString ficheiroLogo = QDir(pasta).filePath("logo.png");
    ASSERT_TRUE(logo.save(ficheiroLogo));

    // The elements are declared after the canvas, so they are destroyed before it and before the
    // controls created on it.
    struct Canvas {
        CanvasLayout w;
        // Held by pointer, so the references novo() returns stay valid when the vector grows; the
        // position here also decides the record column.
        std::vector<std::unique_ptr<cls2004EditElemento>> elementos;
        cls2004EditElemento& novo(bool barras, bool qr)
        {
            auto e = std::make_unique<cls2004EditElemento>();
            auto* legenda = new ControloCanvas(ControloCanvas::Legenda, &w);
            auto* imagem = new ControloCanvas(ControloCanvas::Imagem, &w);
            auto* moldura = new ControloCanvas(ControloCanvas::Moldura, &w);
            e->setObjecto(legenda);
            e->setBordas(moldura);
            e->setImagem(imagem);
            if (barras) e->setCodBarras(new ControloCanvas(ControloCanvas::Barras, &w));
            if (qr) {
                auto* texto = new ControloCanvas(ControloCanvas::TextoQr, &w);
                auto* codigo = new ControloCanvas(ControloCanvas::Qr, &w);
                codigo->setTextoQr(texto);
                e->setQrCode(codigo);
                e->setQRCodeT(texto);
                e->setATCUD_Alt(240);
            }
            e->setTemBorders(false); // a new element has no border
            elementos.push_back(std::move(e));
            return *elementos.back();
        }
    };
    auto monta = [&](Canvas& c) {
        cls2004EditElemento& titulo = c.novo(false, false);
        titulo.setEsquerda(300);
        titulo.setTopo(300);
        titulo.setLargura(4200);
        titulo.setAltura(450);
        titulo.setLetra(QFont("Arial", 14, QFont::Bold));
        titulo.setCor(QColor(0, 0, 64));
        titulo.setCorFundo(QColor(235, 240, 250));
        titulo.setTexto("FACTURA");
        titulo.setNome("Titulo");
        titulo.setTemBorders(true);
        titulo.setAlignHoriz(2);
        cls2004EditElemento& total = c.novo(false, false);
        total.setEsquerda(4800);
        total.setTopo(1200);
        total.setLargura(2400);
        total.setAltura(300);
        total.setTexto("[TotDoc]");
        total.setCampoNome("TotDoc");
        total.Formato = "#,##0.00";
        total.setAlignHoriz(1);
        total.Extenso = -1;
        total.setTransparente(true);
        total.setCorFundo(QColor(255, 255, 255));
        cls2004EditElemento& logoE = c.novo(false, false);
        logoE.setEsquerda(300);
        logoE.setTopo(1000);
        logoE.setLargura(1800);
        logoE.setAltura(900);
        logoE.setAjustaImagem(true);
        logoE.setImageFile(ficheiroLogo);
        logoE.setTemImagem(true); // the editor makes it a picture element
        cls2004EditElemento& barras = c.novo(true, false);
        barras.setEsquerda(300);
        barras.setTopo(2300);
        barras.setLargura(3600);
        barras.setAltura(700);
        barras.setTexto("5601234567890");
        cls2004EditElemento& qr = c.novo(false, true);
        qr.setEsquerda(4800);
        qr.setTopo(2000);
        // No width is set, since a QR element's width is its side: 1740 less the 240 of the text
        // line, 1500.
        qr.setAltura(1740);
        qr.setTexto("ATCUD:JJ4N-12");
    };

    Canvas a;
    a.w.resize(560, 320);
    monta(a);
    GrelhaLayout grelha;
    Cls2004EditObjectoX registo;
    registo.setGrelha(&grelha);
    for (size_t i = 0; i < a.elementos.size(); ++i) {
        // Columns count from 1. Guarda follows with no SetColumn, so it relies on the column just
        // added being the current one.
        ASSERT_TRUE(registo.AddColumn(qint16(i + 1)));
        EditorElementos::Guarda(*a.elementos[i], registo);
    }

    Canvas b;
    b.w.resize(560, 320);
    for (size_t i = 0; i < a.elementos.size(); ++i) {
        // The optional controls are chosen from the original element, because they must be
        // attached before Le writes values into the new one.
        const bool barras = a.elementos[i]->CodBarrasAssociado(), qr = a.elementos[i]->QRCodeAssociado();
        cls2004EditElemento& e = b.novo(barras, qr);
        ASSERT_TRUE(registo.SetColumn(qint16(i + 1)));
        EditorElementos::Le(registo, e);
        if (a.elementos[i]->TemImagem()) e.setImageFile(ficheiroLogo); // the editor keeps the file itself
        const cls2004EditElemento& o = *a.elementos[i];
        EXPECT_EQ(e.texto(), o.texto()) << i;
        EXPECT_EQ(e.nome(), o.nome()) << i;
        EXPECT_EQ(e.Formato, o.Formato) << i;
        EXPECT_EQ(e.Esquerda(), o.Esquerda()) << i;
        EXPECT_EQ(e.Topo(), o.Topo()) << i;
        EXPECT_EQ(e.Largura(), o.Largura()) << i;
        EXPECT_EQ(e.Altura(), o.Altura()) << i;
        EXPECT_EQ(e.Cor(), o.Cor()) << i;
        EXPECT_EQ(e.CorFundo(), o.CorFundo()) << i;
        EXPECT_EQ(e.TemBorders(), o.TemBorders()) << i;
        EXPECT_EQ(e.Transparente(), o.Transparente()) << i;
        EXPECT_EQ(e.AjustaImagem(), o.AjustaImagem()) << i;
        EXPECT_EQ(e.TemImagem(), o.TemImagem()) << i;
        EXPECT_EQ(e.CampoNome(), o.CampoNome()) << i;
        EXPECT_EQ(e.Tipo(), o.Tipo()) << i;
        EXPECT_EQ(e.Extenso, o.Extenso) << i;
        EXPECT_EQ(e.alignHoriz(), o.alignHoriz()) << i;
        EXPECT_EQ(e.Letra().family(), o.Letra().family()) << i;
        EXPECT_EQ(e.Letra().bold(), o.Letra().bold()) << i;
    }

    // Only the position changes with the screen size, never the canvas size: at 800x600 a 560x320
    // canvas is moved to (800 - 560) / 2 = 120 and (600 - 320) / 2 = 140.
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        for (Canvas* c : {&a, &b}) {
            c->w.move((s.width() - c->w.width()) / 2, (s.height() - c->w.height()) / 2);
            c->w.show();
        }
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&b.w, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "");
        kvtest::gravaEcra(&a.w, QStringLiteral("EditorLayout-%1x%2").arg(s.width()).arg(s.height()));
        kvtest::gravaEcra(&b.w, QStringLiteral("EditorLayout-lido-%1x%2").arg(s.width()).arg(s.height()));
        // Catches what the getters above cannot: a value the element holds correctly but its
        // control does not show. Both canvases need the same size for this.
        EXPECT_EQ(a.w.grab().toImage(), b.w.grab().toImage()) << "the canvas read back differs";
    }
}
