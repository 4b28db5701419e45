#include "widgets/EstiloPaletas.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QCommonStyle>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The style beneath: notes the palette each header section is drawn with, as a style that
// caches its pictures by the palette's key would see it.
class EstiloQueNota : public QCommonStyle
{
public:
    QSet<qint64>* chaves = nullptr;
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (e == CE_HeaderSection && chaves) chaves->insert(o->palette.cacheKey());
        QCommonStyle::drawControl(e, o, p, w);
    }
};

// Grids of the same colours, each given its palette as the grid does, drawn through `estilo`.
QSet<qint64> chavesDeGrelhas(QStyle* estilo, QSet<qint64>& chaves)
{
    for (int i = 0; i < 3; ++i) {
        widgets::GrelhaDV g;
        g.horizontalHeader()->setStyle(estilo);
        g.setLinhas({});
        g.AdicionaColuna(QStringLiteral("Nome"));
        g.Definicoes().FundoGrelha = 0xF0FFFF;
        g.Aplica();
        g.resize(300, 120);
        QPixmap pm = g.grab();
        g.horizontalHeader()->setStyle(nullptr);
    }
    return chaves;
}

TEST(EstiloPaletas, GridsOfTheSameColoursDrawWithOnePalette)
{
    QSet<qint64> sem, com;
    auto nua = std::make_unique<EstiloQueNota>();
    nua->chaves = &sem;
    chavesDeGrelhas(nua.get(), sem);
    // Each grid's palette is a new one: a cache keyed by it grows with every grid.
    EXPECT_GE(sem.size(), 3);

    auto* base = new EstiloQueNota;
    base->chaves = &com;
    std::unique_ptr<QStyle> estavel(widgets::estiloPaletasEstaveis(base));
    chavesDeGrelhas(estavel.get(), com);
    EXPECT_EQ(com.size(), 1);
}

} // namespace
