#include "base/ValoresPrograma.h"
#include "ui/RotinasImagem.h"
#include "platform/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolBar>

using namespace DV2004RotinasBase;

TEST(RotinasImagem, FitsPictureIntoFrame)
{
    EXPECT_EQ(AjustaImagemTwips(QRect(0, 0, 1560, 1560), QSize(3000, 1500)), QRect(60, 435, 1500, 750));
    EXPECT_EQ(AjustaImagemTwips(QRect(100, 100, 3000, 3000), QSize(600, 300)), QRect(100 + 30 + 1200, 100 + 30 + 1350, 600, 300));
}

TEST(RotinasImagem, TemporaryIconAndToolbarIcons)
{
    QTemporaryDir dir;
    const auto saved = Valores();
    Valores().PastaPrograma = dir.path();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const ListaImagens lista{{"GRAVAR", red}};
    const QString path = GravaIconeTemporario(lista, "gravar");
    // A scratch picture goes to the program's temporary folder, never the sale point's.
    EXPECT_EQ(path, platform::ficheiroTemporario("p.ico"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/p.ico"));
    EXPECT_FALSE(QImage(path).isNull());
    EXPECT_EQ(GravaIconeTemporario(lista, "nada"), path); // the path comes back all the same

    QToolBar bar;
    QAction* a = bar.addAction("Gravar");
    a->setObjectName("Gravar");
    QAction* c = bar.addAction("Marcar");
    c->setObjectName("GRAVAR");
    c->setCheckable(true);
    ConfiguraIconesToolbar(&bar, lista);
    EXPECT_FALSE(a->icon().isNull());
    EXPECT_TRUE(c->icon().isNull());
    Valores() = saved;
}
