/*
 * Tests the document data object twice: in memory, for its reset, mirrored loading texts, derived
 * values and index limits, and against a database, for filling the loading details from
 * DocumentoCarga. The details form one indexed list with six entries per kind of place, which the
 * setters and GetInfoCarga both write to.
 */
#include "config/Cls2004Empresa.h"
#include "documents/clsDadosDoc.h"
#include "platform/VbError.h"
#include "support/DbTest.h"

namespace {

// The reset touches only its own fields; the loading places mirror details 0 and 6; the
// computed fields and the indexed bounds.
TEST(DadosDocTest, ResetMirrorsAndBounds)
{
    // Limpar takes the currency from here, so the 1 set below must turn into 2.
    config::empresa().MoedaBase = 2;
    clsDadosDoc d;
    d.setMorada(QStringLiteral("Rua A"));
    d.setIVA1(23);
    d.setValorReter(Currency(5));
    d.setCarga(QStringLiteral("Armazém"));
    d.setCodigoPais(QStringLiteral("ES"));
    d.setCodigoDesc(QStringLiteral("9"));
    d.setDtEmissao(QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    d.setMoeda(1);
    d.Limpar();
    EXPECT_EQ(d.CodigoDesc(), QStringLiteral("2"));
    EXPECT_EQ(d.CodigoPais(), QStringLiteral("PT"));
    EXPECT_EQ(d.SituacaoDtUser(), QStringLiteral("/"));
    EXPECT_EQ(d.DtEmissao(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(d.QualData().date(), QDate::currentDate());
    EXPECT_EQ(d.Moeda(), 2);
    EXPECT_EQ(d.Morada(), QStringLiteral("Rua A"));
    EXPECT_EQ(d.IVA1(), 23);
    EXPECT_EQ(d.ValorReter(), Currency(5));
    EXPECT_EQ(d.Carga(), QStringLiteral("Armazém"));
    // The reset empties the detail but not Carga itself, so the two differ until setCarga writes
    // both again.
    EXPECT_EQ(d.CargaDescarga(0), QString());
    d.setCarga(QStringLiteral("Cais"));
    EXPECT_EQ(d.CargaDescarga(0), QStringLiteral("Cais"));
    d.setCargaDescarga(6, QStringLiteral("Loja"));
    EXPECT_EQ(d.Descarga(), QStringLiteral("Loja"));
    d.setCargaDescarga(5, QStringLiteral("PT"));
    EXPECT_EQ(d.Carga(), QStringLiteral("Cais"));
    // A value outside the accepted ones is stored as -1, while 0 is kept.
    d.setQualidade(5);
    EXPECT_EQ(d.Qualidade(), -1);
    d.setQualidade(0);
    EXPECT_EQ(d.Qualidade(), 0);
    d.setExportadoSAFT(2);
    EXPECT_TRUE(d.JaExportadoSAFT());
    // Year x 100 + month: 202307 splits into 2023 and 7, and the short year is 23.
    d.setMensalAnoMes(202307);
    EXPECT_EQ(d.MensalAno(), 2023);
    EXPECT_EQ(d.MensalMes(), 7);
    EXPECT_EQ(d.MensalAno2(), 23);
    EXPECT_THROW(d.setExtraTexto(4, QStringLiteral("x")), platform::VbError);
    EXPECT_THROW(d.CargaDescarga(21), platform::VbError);
    EXPECT_THROW(d.ExtraVisto(-1), platform::VbError);
}

class DadosDocDbTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it must be
        // tested here before tables are created.
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("DocumentoCarga")});
    }
};

// Each kind of place fills its five details; places 0 and 6 keep their texts.
TEST_P(DadosDocDbTest, LoadingDetailsFromTheDocumentsPlaces)
{
    // Detail index is Tipo x 6 plus the column's position: the address of kind 2 lands in 13 and
    // its NULL postal code, read as empty text, in 15. The blanks around Rua 1 are there to be
    // trimmed.
    exec(QStringLiteral("INSERT INTO DocumentoCarga (IdDocumento, Tipo, Morada, Localidade, CPostal, Notas, Pais)"
                        " VALUES (7, 0, ' Rua 1 ', 'Porto', '4000', 'n', 'PT'), (7, 2, 'Rua 3', 'Braga', NULL, '', 'PT')"));
    clsDadosDoc d;
    d.setCarga(QStringLiteral("Cais"));
    // Detail 9 belongs to kind 1, which has no row, so the old text must be cleared.
    d.setCargaDescarga(9, QStringLiteral("velho"));
    ASSERT_TRUE(d.GetInfoCarga(7, cn()));
    EXPECT_EQ(d.CargaDescarga(0), QStringLiteral("Cais"));
    EXPECT_EQ(d.CargaDescarga(1), QStringLiteral("Rua 1"));
    EXPECT_EQ(d.CargaDescarga(5), QStringLiteral("PT"));
    EXPECT_EQ(d.CargaDescarga(9), QString());
    EXPECT_EQ(d.CargaDescarga(13), QStringLiteral("Rua 3"));
    EXPECT_EQ(d.CargaDescarga(15), QString());
    // A document without places is no failure: the call returns true and empties the details of
    // the previous one.
    ASSERT_TRUE(d.GetInfoCarga(8, cn()));
    EXPECT_EQ(d.CargaDescarga(1), QString());
}

KV_ON_BOTH_ENGINES(DadosDocDbTest);

} // namespace
