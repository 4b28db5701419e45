/*
 * Checks the window layouts of Configurar on bare QWidget trees, without the real screens. Each
 * case builds a window with named children and the properties myWidth and myHeight, calls the
 * layout, and compares the geometry in twips. The expected numbers are written as sums of margins
 * and neighbours' sizes, so a changed margin shows up in several of them.
 */
#include "ui/ConfigurarJanelas.h"
#include "platform/Twips.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
using platform::pixelsToTwips;
using platform::twipsToPixels;

// The parent owns the widget, so the cases never delete one.
QWidget* filho(QWidget* p, const char* nome, int wTwips, int hTwips)
{
    auto* w = new QWidget(p);
    w->setObjectName(nome);
    w->resize(twipsToPixels(wTwips), twipsToPixels(hTwips));
    return w;
}
// Geometry in twips, within 8 twips of the expected (one pixel is 15).
void igual(QWidget* w, int l, int t, int wd, int h)
{
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_NEAR(pixelsToTwips(w->x()), l, 8);
    EXPECT_NEAR(pixelsToTwips(w->y()), t, 8);
    // A negative width or height means that the case does not check it.
    if (wd >= 0) {
        EXPECT_NEAR(pixelsToTwips(w->width()), wd, 8);
    }
    if (h >= 0) {
        EXPECT_NEAR(pixelsToTwips(w->height()), h, 8);
    }
}
} // namespace

TEST(ScreenLayout, ListingViewer)
{
    QWidget j;
    j.resize(twipsToPixels(19995), twipsToPixels(12000));
    j.setProperty("myWidth", 9000);
    j.setProperty("myHeight", 6000);
    auto* frBTBar = filho(&j, "frBTBar", 100, 100);
    auto* btbar = filho(frBTBar, "BTBar", 1200, 100);
    auto* frDados = filho(&j, "frDados", 100, 100);
    auto* titulo = filho(frDados, "lblTitulo0", 100, 300);
    auto* img = filho(frDados, "ImgLista", 600, 300);
    auto* grid = filho(frDados, "GridEX1", 100, 100);
    Configurar::ArrumaFormLista(&j);
    igual(frBTBar, 60, 390, 1290, 11550);
    igual(btbar, 45, 135, 1200, 11370);
    // The frame ends 60 twips short of the window on both sides: 1410 + 18525 = 19935 of 19995,
    // and 390 + 11550 = 11940 of 12000.
    igual(frDados, 1410, 390, 18525, 11550);
    igual(titulo, 120, 240, 18285, 300);
    igual(img, 17725, 240, -1, -1);
    igual(grid, 120, 570, 18285, 11550 - 570 - 180);
    // Narrower than myWidth though high enough: both minimum values.
    j.resize(twipsToPixels(6000), twipsToPixels(9000));
    Configurar::ArrumaFormLista(&j);
    EXPECT_EQ(j.size(), QSize(twipsToPixels(9000), twipsToPixels(6000)));
}

TEST(ScreenLayout, RecordWindowWithAndWithoutKeyboard)
{
    QWidget j;
    j.resize(twipsToPixels(15000), twipsToPixels(12000));
    j.setProperty("myWidth", 9000);
    j.setProperty("myHeight", 6000);
    auto* teclado = filho(&j, "Teclado", 12000, 3000);
    filho(&j, "TBar", 15000, 600);
    auto* frBTBar = filho(&j, "frBTBar", 100, 100);
    filho(frBTBar, "BTBar", 1200, 100);
    auto* frDados = filho(&j, "frDados", 100, 100);
    auto* frGrid = filho(&j, "FrGrid", 100, 100);
    filho(frDados, "lblTitulo0", 100, 300);
    auto* t1 = filho(frDados, "lblTitulo1", 100, 300);
    auto* ficha = filho(frDados, "Frficha", 6000, 3000);
    auto* grid = filho(frGrid, "GridDados", 100, 100);
    // A child counts as visible only once its window is shown, and the keyboard's visibility
    // decides the height left for the data.
    j.show();
    teclado->hide();
    Configurar::ArrumaFormFicha(&j);
    igual(frDados, 1410, 600, 15000 - 60 - 1410, 12000 - 60 - 600);
    // The hidden keyboard is placed all the same, at 1500 by 8940, but takes no room from frDados.
    igual(teclado, 60 + (15000 - 12000 - 120) / 2, 12000 - 3000 - 60, 12000, 3000);
    teclado->show();
    Configurar::ArrumaFormFicha(&j);
    // With the keyboard shown the height falls from 11340 to 8280: its 3000 and another margin of
    // 60.
    igual(frDados, 1410, 600, -1, 12000 - 60 - 3000 - 60 - 600);
    EXPECT_EQ(frGrid->geometry(), frDados->geometry());
    // 13530 is the width of frDados (15000 - 60 - 1410), so the centred left edge is 120 + 3645 =
    // 3765. The top follows lblTitulo1: its y in twips, its height of 300 and a gap of 30.
    igual(ficha, 120 + (13530 - 240 - 6000) / 2, t1->y() * 15 + 300 + 30, 6000, 3000);
    igual(grid, 120, 570, 13530 - 240, frGrid->height() * 15 - 570 - 120);
    // Narrower but not lower: keeps its size.
    j.resize(twipsToPixels(6000), twipsToPixels(9000));
    Configurar::ArrumaFormFicha(&j);
    EXPECT_EQ(j.size(), QSize(twipsToPixels(6000), twipsToPixels(9000)));
}
