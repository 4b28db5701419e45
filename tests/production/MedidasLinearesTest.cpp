#include "production/MedidasLineares.h"

#include <gtest/gtest.h>

namespace {

TEST(MedidasLineares, ResultadosPorTipo)
{
    struct Caso {
        int tipo;
        double n, x, y, z;
        bool ok;
        double total;
    };
    const QString zero = QString::fromUtf8("Nenhuma das medidas por ter o valor ZERO!");
    for (const Caso& c : {
             Caso{1, 3, 2.5, 0, 0, true, 7.5},          // one measure: y and z play no part
             Caso{2, 2, 1.5, 0.8, 0, true, 2.4},        // elements x width x length
             Caso{3, 2, 1.5, 0.8, 0.5, true, 1.2},
             Caso{1, 0, 2.5, 1, 1, false, 0},           // no elements
             Caso{2, 4, 2, 0, 3, false, 0},             // the measure the type uses is 0
             Caso{3, 1, 2, 2, 0, false, 0},
             Caso{2, 1, 1.23456, 2, 0, true, 2.4692},   // x n rounded to 1.2346 before y (not 2.4691)
             Caso{2, 1, 0.00001, 1, 0, false, 0},       // x n rounds to 0 before y: refused
             Caso{4, 1, 2, 3, 4, true, 24},             // another kind: refused by none, all three used
         }) {
        MedidasLineares m;
        m.TipoUnidLinear = c.tipo;
        m.Elementos = c.n;
        m.DimensaoX = c.x;
        m.DimensaoY = c.y;
        m.DimensaoZ = c.z;
        const auto q = m.Calcula();
        EXPECT_EQ(q.ok(), c.ok) << c.tipo << " " << c.n << " " << c.x;
        if (c.ok && q) {
            EXPECT_EQ(q->QtTotal, Currency::fromDouble(c.total)) << c.tipo << " " << c.x;
            EXPECT_EQ(q->X, Currency::fromDouble(c.x));
        } else if (!c.ok) {
            EXPECT_EQ(q.resultado().tipo(), platform::Falha::Recusada);
            EXPECT_EQ(q.resultado().texto(), zero);
        }
    }
}

} // namespace
