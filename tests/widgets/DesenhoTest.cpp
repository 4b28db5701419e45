#include "widgets/Desenho.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <gtest/gtest.h>

using widgets::simboloTeclado;

// The keyboard's symbols are drawn once and kept: a caller that paints on its copy changes
// nothing the next caller gets, and one drawn again (the cache emptied) is the same picture.
TEST(SimboloTeclado, KeptOnceAndACopyPaintedOnLeavesItAsDrawn)
{
    QPixmapCache::clear();
    const QImage desenhado = simboloTeclado("ENTER", true).toImage();
    ASSERT_FALSE(desenhado.isNull());
    EXPECT_NE(desenhado, simboloTeclado("ENTER", false).toImage()); // black and white apart
    EXPECT_NE(desenhado, simboloTeclado("TAB", true).toImage());    // and each name its own

    QPixmap meu = simboloTeclado("ENTER", true);
    {
        QPainter p(&meu);
        p.fillRect(meu.rect(), Qt::red);
    }
    EXPECT_EQ(simboloTeclado("ENTER", true).toImage(), desenhado);
    QPixmapCache::clear();
    EXPECT_EQ(simboloTeclado("ENTER", true).toImage(), desenhado);
}
