/*
 * Exercises clsDocumento with no database: operations on a service without a connection must
 * answer with failure results, and the progress-bar steps must work both with no bar and with a
 * real QProgressBar. DocumentoComBarra only makes those steps callable from the test.
 */
#include "posting/clsDocumento.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The progress-bar steps the long operations share.
class DocumentoComBarra : public clsDocumento {
public:
    using clsDocumento::AvancarBarra;
    using clsDocumento::FecharBarra;
    using clsDocumento::IniciarBarra;
    using clsDocumento::MaximoBarra;
};

// Without a connection an operation answers the engine's failure under its own words, the
// missing connection named.
TEST(DocumentoServicoTest, NewServiceSaysItHasNoConnection)
{
    clsDocumento d;
    EXPECT_EQ(d.IDCC(), 0);
    EXPECT_EQ(d.ObjBarra, nullptr);
    const platform::Resultado removido = d.Remover(1);
    EXPECT_EQ(removido.tipo(), platform::Falha::Motor);
    EXPECT_EQ(removido.texto(), QStringLiteral("REMOVE DOC.:Ligação não estabelecida."));
    // Remover puts the cause after its own prefix in one text; MudarEstado keeps its own words in
    // texto() and leaves the cause to textoMotor().
    const platform::Resultado estado = d.MudarEstado(1, 0, 1, false, QString());
    EXPECT_EQ(estado.tipo(), platform::Falha::Motor);
    EXPECT_EQ(estado.texto(), QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada."));
    EXPECT_EQ(estado.textoMotor(), QStringLiteral("Ligação não estabelecida."));
}

TEST(DocumentoServicoTest, ProgressBarStepsWithAndWithoutABar)
{
    DocumentoComBarra d;
    EXPECT_FALSE(d.IniciarBarra(10));
    EXPECT_FALSE(d.MaximoBarra(10));
    EXPECT_FALSE(d.AvancarBarra(1));
    EXPECT_FALSE(d.FecharBarra());

    // Starts away from zero (range 5 to 6, value 6), so the reset done by IniciarBarra shows.
    QProgressBar barra;
    barra.setRange(5, 6);
    barra.setValue(6);
    d.ObjBarra = &barra;
    EXPECT_TRUE(d.IniciarBarra(10));
    EXPECT_EQ(barra.minimum(), 0);
    EXPECT_EQ(barra.maximum(), 10);
    EXPECT_EQ(barra.value(), 0);
    EXPECT_TRUE(barra.isVisible());
    EXPECT_TRUE(d.AvancarBarra(4));
    EXPECT_EQ(barra.value(), 4);
    // AvancarBarra adds to the current value: 4 + 7 = 11 exceeds 10, but fits once the maximum is
    // 20.
    EXPECT_TRUE(d.AvancarBarra(7)); // beyond the maximum: refused by the bar, nothing raised
    EXPECT_EQ(barra.value(), 4);
    EXPECT_TRUE(d.MaximoBarra(20));
    EXPECT_TRUE(d.AvancarBarra(7));
    EXPECT_EQ(barra.value(), 11);
    EXPECT_TRUE(d.FecharBarra());
    EXPECT_FALSE(barra.isVisible());
}

} // namespace
