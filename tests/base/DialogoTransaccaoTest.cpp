#include "base/DialogService.h"
#include "db/Connection.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

namespace {

// No dialog while a write unit is open: one opened through the dialog service fails every
// guard of the thread, on any connection, so the unit rolls back instead of holding the
// database while the operator reads; a dialog outside any unit touches nothing.
class DialogoTransaccaoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("Regra")});
        kvtest::dialogs().clear();
    }
    int regras() { return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Regra")).toInt(); }
    void insere(db::Connection& c) { ASSERT_EQ(c.Execute(QStringLiteral("INSERT INTO Regra (LocalRegra, OrdemRegra) VALUES (1, 1)")), 1); }
};

TEST_P(DialogoTransaccaoTest, DialogoComUnidadeAbertaFalhaAsGuardasDeTodasAsLigacoes)
{
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        insere(cn());
        EXPECT_TRUE(db::Transaccao::UnidadeAberta());
        {
            db::Transaccao dentro(cn()); // joins the unit
            ASSERT_TRUE(dentro.ok());
            base::dialogs().msgBox(QStringLiteral("Continua?"), 36, QString());
            EXPECT_FALSE(dentro.Commit());
        }
        EXPECT_FALSE(t.Commit());
        EXPECT_TRUE(cn().lastError().contains(QStringLiteral("DIÁLOGO ABERTO DENTRO DE UMA TRANSACÇÃO"))) << cn().lastError().toStdString();
    }
    EXPECT_FALSE(db::Transaccao::UnidadeAberta());
    EXPECT_EQ(regras(), 0);
    // The unit of another connection fails the same way (SQLite lets one writer wait at a time:
    // the first unit is over by now).
    {
        db::Transaccao t(outra);
        ASSERT_TRUE(t.ok());
        insere(outra);
        base::dialogs().showInfo(QStringLiteral("Aviso"), 64, QString());
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_EQ(regras(), 0);
    // Outside any unit a dialog fails nothing.
    base::dialogs().showInfo(QStringLiteral("Aviso"), 64, QString());
    {
        db::Transaccao t(cn());
        insere(cn());
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(regras(), 1);
    EXPECT_EQ(kvtest::dialogs().calls.size(), 3u);
}

KV_ON_BOTH_ENGINES(DialogoTransaccaoTest);

} // namespace
