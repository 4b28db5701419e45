#include "base/RotinasDocumento.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

using namespace Brel2004Rotinas;

class RotinasDocumentoTest : public kvtest::DbTest {
protected:
    void line(int doc, double qty, const QString& mark)
    {
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, VolumeLinhaDoc) VALUES (%1, 7, %2, %3)")
                 .arg(doc).arg(qty).arg(mark.isNull() ? QStringLiteral("NULL") : u'\'' + mark + u'\''));
    }
};

TEST_P(RotinasDocumentoTest, PackageCountByMark)
{
    createTables({"LinhaDocumento"});
    line(1, 1, "A");
    line(1, 1, "A");
    line(1, 1, "B");
    line(1, 1, QString());
    line(1, 1, "");
    EXPECT_EQ(NumeroVolumes(1, cn()), Currency(2));
    line(2, 3, "U");
    line(2, 2.5, "u");
    EXPECT_EQ(NumeroVolumes(2, cn()), Currency::fromText("5.5"));
    line(3, 10, "V");
    line(3, 10, "V4");
    line(3, 10, "V4");
    line(3, 1, "V12B");
    EXPECT_EQ(NumeroVolumes(3, cn()), Currency(21));
    EXPECT_EQ(NumeroVolumes(4, cn()), Currency(0));
}

TEST_P(RotinasDocumentoTest, MovementProbes)
{
    createTables({"LinhaDocumento", "Documento", "TipoDocumento", "Produto"});
    exec("INSERT INTO Produto (IdProduto, Registo) VALUES (7, 'x')");
    exec("INSERT INTO Produto (IdProduto, Registo) VALUES (8, 'x')");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (1, 'ORC', 15)");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (2, 'FS', 19)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento) VALUES (1, 1, 5, 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento) VALUES (2, 2, 6, 2)");
    line(1, 1, "");
    EXPECT_FALSE(kvtest::valor(ProdutoComMovimentos(7, cn())));   // only a quotation
    EXPECT_FALSE(kvtest::valor(EntidadeComMovimentos(5, cn())));
    line(2, 1, "");
    EXPECT_TRUE(kvtest::valor(ProdutoComMovimentos(7, cn())));    // a simplified invoice
    EXPECT_FALSE(kvtest::valor(ProdutoComMovimentos(99, cn())));
    EXPECT_FALSE(kvtest::valor(EntidadeComMovimentos(6, cn())));  // another destination
    exec("UPDATE Documento SET TipoDestDocumento = 1 WHERE IdDocumento = 2");
    EXPECT_TRUE(kvtest::valor(EntidadeComMovimentos(6, cn())));
    EXPECT_FALSE(ProdutoLoteTemIdentidade(cn()));

    cn().Close();
    // Not known is no answer: the engine's failure, its words apart, and nothing shown.
    for (const platform::ResultadoDe<bool>& r : {ProdutoComMovimentos(7, cn()), EntidadeComMovimentos(6, cn())}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor);
        EXPECT_EQ(r.resultado().texto(), "FALHA NA PESQUISA DE MOVIMENTOS");
        EXPECT_FALSE(r.resultado().textoMotor().isEmpty());
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

KV_ON_BOTH_ENGINES(RotinasDocumentoTest);
