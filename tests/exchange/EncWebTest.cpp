#include "db/Recordset.h"
#include "exchange/ClsEncWeb.h"
#include "support/DbTest.h"

#include <functional>

namespace {

class EncWebTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("EncomendaWeb"), QStringLiteral("Documento")});
        exec(QStringLiteral("INSERT INTO EncomendaWeb (IdEncWeb, StatusEncWeb) VALUES (42, 0)"));
        w.AdoCn = &cn();
    }
    long long status() { return cn().Scalar(QStringLiteral("SELECT StatusEncWeb FROM EncomendaWeb WHERE IdEncWeb = 42")).toLongLong(); }
    ClsEncWeb w;
};

// Each operation sets its status; a missing order or document fails with the text naming it,
// and a later success leaves that text.
TEST_P(EncWebTest, StatusOfAWebOrder)
{
    const std::pair<std::function<bool()>, int> casos[] = {
        {[&] { return w.CloseEncomenda(42, true); }, 2}, {[&] { return w.CloseEncomenda(42, false); }, 1},
        {[&] { return w.AnulaEncomenda(42); }, 5},       {[&] { return w.RecusarEncomenda(42); }, 9},
        {[&] { return w.EncerraEncomenda(42); }, 4},     {[&] { return w.ReabreEncomenda(42); }, 1}};
    for (const auto& [op, esperado] : casos) {
        ASSERT_TRUE(op());
        EXPECT_EQ(status(), esperado);
    }
    EXPECT_FALSE(w.AnulaEncomenda(43));
    EXPECT_EQ(w.Mensagem, QStringLiteral("Encomenda nº 43 não foi encontrada."));
    EXPECT_TRUE(w.CloseEncomenda(42, true));
    EXPECT_EQ(w.Mensagem, QStringLiteral("Encomenda nº 43 não foi encontrada."));
    EXPECT_FALSE(w.ActualizarDoc(100, 7));
    EXPECT_EQ(w.Mensagem, QStringLiteral("Documento ID= 100 para colocar ref. Web não foi encontrado."));
}

KV_ON_BOTH_ENGINES(EncWebTest);

} // namespace
