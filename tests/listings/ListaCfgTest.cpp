#include "listings/cls2004ListaCfg.h"

#include <QDate>
#include <gtest/gtest.h>
#include <stdexcept>

// Before any load: empty texts, zero decimals, the month and year of creation; indexes
// outside 0..5 refused without a change; ProdutoSt(5) never filled.
TEST(cls2004ListaCfg, StartValuesAndIndexes)
{
    cls2004ListaCfg c;
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(c.MesActual, QString::number(hoje.month()));
    EXPECT_EQ(c.AnoActual, QString::number(hoje.year()));
    for (int i = 0; i <= 5; ++i) {
        EXPECT_TRUE(c.clienteSt(i).isEmpty());
        EXPECT_TRUE(c.produtoSt(i).isEmpty());
    }
    EXPECT_EQ(c.DecimaisPvp, 0);
    EXPECT_EQ(c.DecimaisVendas, 0);
    EXPECT_TRUE(c.Pvp1.isEmpty() && c.Pvp4.isEmpty());
    c.setClienteSt(5, QStringLiteral("Bloqueado"));
    EXPECT_EQ(c.clienteSt(5), QStringLiteral("Bloqueado"));
    EXPECT_THROW(c.clienteSt(6), std::out_of_range);
    EXPECT_THROW(c.produtoSt(-1), std::out_of_range);
    EXPECT_THROW(c.setClienteSt(6, QStringLiteral("x")), std::out_of_range);
    EXPECT_EQ(c.clienteSt(5), QStringLiteral("Bloqueado"));
    EXPECT_EQ(&listaCfg(), &listaCfg());
}
