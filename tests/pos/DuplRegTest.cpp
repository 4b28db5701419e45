#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/cls2004DuplReg.h"
#include "support/DbTest.h"

namespace {

class DuplRegTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
    }
};

} // namespace

// A stored document copied into a new row: numbers and variable texts go, dates and flags take
// their defaults, changed and left-out columns, text quotes, an empty number.
TEST_P(DuplRegTest, CopiesARowWithChanges)
{
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, NomeCliente, TotDoc, InsertDate) "
         "VALUES (7, 1, 12, 'FS A/12', '2026-12-17', 'Joana d''Arc', 12.34567, CURRENT_TIMESTAMP)");
    const db::Recordset r = cn().Query("SELECT D.*, 'x' AS CodEntidade FROM Documento D WHERE IdDocumento = 7");
    cls2004DuplReg d;
    ASSERT_TRUE(d.LoadRegisto(r, cn(), "Documento")) << d.MsgErro.toStdString();
    EXPECT_TRUE(d.EliminaCampo("IdDocumento"));
    EXPECT_TRUE(d.EliminaCampo("codentidade"));
    EXPECT_TRUE(d.PreencheCampo("NumDocumento", 13));
    EXPECT_TRUE(d.PreencheCampo("txtnumdocumento", "FT A/13"));
    EXPECT_FALSE(d.PreencheCampo("NaoExiste", 1));
    EXPECT_EQ(d.MsgErro, "Campo não Existe no array.");
    EXPECT_FALSE(d.EliminaCampo("InsertDate")) << "a date column is not copied";
    const QString sql = d.FazINSERT();
    EXPECT_TRUE(sql.startsWith("( IDTIPODOC, ")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("'Joana d´Arc'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("12.3457")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("INSERTDATE"));
    cn().Exec("INSERT INTO Documento " + sql);
    const db::Recordset n = cn().Query("SELECT NumDocumento, TxtNumDocumento, DataEmiDocumento, NomeCliente, TotDoc FROM Documento WHERE NumDocumento = 13");
    ASSERT_FALSE(n.Eof());
    EXPECT_EQ(n.Text("TxtNumDocumento"), "FT A/13");
    EXPECT_EQ(n.Text("DataEmiDocumento"), "2026-12-17") << "a variable text";
    EXPECT_EQ(n.Text("NomeCliente"), "Joana d´Arc");
    EXPECT_EQ(n.Cur("TotDoc"), Currency::fromText("12.3457"));
}

KV_ON_BOTH_ENGINES(DuplRegTest);
