/*
 * Checks the picture helpers: fitting a picture into a frame measured in twips, and finding icons
 * by key to hand them to toolbar actions.
 */
#include "base/ValoresPrograma.h"
#include "ui/RotinasImagem.h"
#include "platform/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>

using namespace DV2004RotinasBase;

TEST(RotinasImagem, FitsPictureIntoFrame)
{
    // The picture may take the frame's side less 60, so 3000 x 1500 shrinks to 1500 x 750. It is
    // centred in the full frame and shifted by 30: x = 30 + (1560 - 1500) / 2 = 60 and y = 30 +
    // (1560 - 750) / 2 = 435.
    EXPECT_EQ(AjustaImagemTwips(QRect(0, 0, 1560, 1560), QSize(3000, 1500)), QRect(60, 435, 1500, 750));
    // A picture smaller than the frame keeps its size and is only centred.
    EXPECT_EQ(AjustaImagemTwips(QRect(100, 100, 3000, 3000), QSize(600, 300)), QRect(100 + 30 + 1200, 100 + 30 + 1350, 600, 300));
}

TEST(RotinasImagem, IconAndToolbarIcons)
{
    QTemporaryDir dir;
    // Valores() is shared by the whole program, so a copy is kept and put back at the end.
    const auto saved = Valores();
    Valores().PastaPrograma = dir.path();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const ListaImagens lista{{"GRAVAR", red}};
    const QPixmap p = Icone(lista, "gravar"); // keys are compared in upper case
    EXPECT_EQ(p.size(), QSize(16, 16));
    EXPECT_EQ(p.toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(Icone(lista, "nada").isNull());
    // Nothing is written to the sale point's folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QToolBar bar;
    QAction* a = bar.addAction("Gravar");
    a->setObjectName("Gravar");
    QAction* c = bar.addAction("Marcar");
    c->setObjectName("GRAVAR");
    c->setCheckable(true);
    ConfiguraIconesToolbar(&bar, lista);
    EXPECT_FALSE(a->icon().isNull());
    // A checkable action gets no icon, even with a name equal to the key.
    EXPECT_TRUE(c->icon().isNull());
    Valores() = saved;
}
