/*
 * Checks that recording a table's payment writes a MesaInfo row and deletes that table's order
 * lines as a single unit, on both database engines. Each test starts with two lines on M1 and one
 * on M2, so a delete that reaches too far shows up in the counts. Dialogs are recorded instead of
 * shown, which lets the tests check both the text of the error box and whether a transaction was
 * still open when it appeared.
 */
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/MesaInfo.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include <optional>

namespace {

class MesaInfoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the code below would go on with no database to work on.
        if (IsSkipped()) return;
        createCompanyDatabase(false);
        kvtest::dialogs().clear();
        for (const char* mesa : {"M1", "M1", "M2"})
            exec(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM) VALUES ('%1', 'X', 1, 2, 2)")
                     .arg(QLatin1String(mesa)));
    }
};

TEST_P(MesaInfoTest, RecordsThePaymentAndEmptiesTheTable)
{
    // The amount uses four decimals so that any rounding on the way to the Valor column would
    // show.
    ASSERT_TRUE(MesaInfo::RegistarPagamentoMesa(cn(), 0, Currency::fromText(QStringLiteral("12.3456")), QStringLiteral("DEMO"), QStringLiteral("M1")));
    db::Recordset rs = cn().Query(QStringLiteral("SELECT IdSessao, Valor, ControloUser, ControloData, ControloTime FROM MesaInfo"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("IdSessao")), 0);
    EXPECT_EQ(rs.Cur(QStringLiteral("Valor")), Currency::fromText(QStringLiteral("12.3456")));
    EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), QStringLiteral("DEMO"));
    EXPECT_EQ(rs.Text(QStringLiteral("ControloData")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(rs.Text(QStringLiteral("ControloTime")).size(), 5);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")).toInt(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M2'")).toInt(), 1);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// Both statements or neither: a failed delete takes the log row back with it.
TEST_P(MesaInfoTest, AFailureLeavesTheLogAndTheLines)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MesaInfo"), QStringLiteral("MesaPedidoLinha")};
    f.ignoradas = {QStringLiteral("IdMI"), QStringLiteral("ControloTime")};
    // The user name contains a quote, which would break a statement that pasted it in unescaped.
    f.escrita = [&] { return MesaInfo::RegistarPagamentoMesa(cn(), 4, Currency(3), QStringLiteral("x'y"), QStringLiteral("M1")); };
    // The operation has at least two statements that can fail, the log insert and the line delete.
    EXPECT_GE(f.corre(), 2);
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("FALHA GRAVE A REGISTAR PAGAMENTO")));
}

// The error box comes once the unit is undone: alone, or inside a caller's unit, whose own
// write goes back with it before the operator is told.
TEST_P(MesaInfoTest, AFailureIsToldOnceTheUnitIsUndone)
{
    for (const bool dentro : {false, true}) {
        SCOPED_TRACE(dentro ? "inside a caller's unit" : "alone");
        kvtest::dialogs().clear();
        {
            std::optional<db::Transaccao> t;
            // The caller's transaction is never committed, so leaving this block undoes its delete
            // of M2. The box and the row counts are checked after that point.
            if (dentro) {
                t.emplace(cn());
                ASSERT_TRUE(t->ok());
                exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'M2'"));
            }
            // The fault hits the delete and not the log insert, so there is a MesaInfo row to take
            // back.
            db::FaultInjection::failMatching(QStringLiteral("DELETE FROM MESAPEDIDOLINHA WHERE CODMESA = 'M1'"), &cn());
            EXPECT_FALSE(MesaInfo::RegistarPagamentoMesa(cn(), 4, Currency(3), QStringLiteral("DEMO"), QStringLiteral("M1")));
            db::FaultInjection::clear();
            // Alone, the unit is already undone when the call returns and the box has been shown.
            // Inside a caller's unit the message is held until that unit ends.
            EXPECT_EQ(kvtest::dialogs().calls.empty(), dentro) << "no box while a unit is open";
        }
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA GRAVE A REGISTAR PAGAMENTO"));
        EXPECT_FALSE(kvtest::dialogs().calls[0].emUnidade);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaInfo")).toInt(), 0);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(), 3);
    }
}

// The TEST_P bodies above take their engine as a parameter and get it from this instantiation.
KV_ON_BOTH_ENGINES(MesaInfoTest);

} // namespace
