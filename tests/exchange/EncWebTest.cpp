#include "db/Recordset.h"
#include "exchange/ClsEncWeb.h"
#include "support/DbTest.h"
#include "support/Feito.h"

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

// Each operation sets its status; a missing order or document is refused with the text
// naming it; a statement the engine fails is its failure, after the operation's tag.
TEST_P(EncWebTest, StatusOfAWebOrder)
{
    const std::pair<std::function<platform::Resultado()>, int> casos[] = {
        {[&] { return w.CloseEncomenda(42, true); }, 2}, {[&] { return w.CloseEncomenda(42, false); }, 1},
        {[&] { return w.AnulaEncomenda(42); }, 5},       {[&] { return w.RecusarEncomenda(42); }, 9},
        {[&] { return w.EncerraEncomenda(42); }, 4},     {[&] { return w.ReabreEncomenda(42); }, 1}};
    for (const auto& [op, esperado] : casos) {
        ASSERT_TRUE(kvtest::feito(op()));
        EXPECT_EQ(status(), esperado);
    }
    EXPECT_EQ(kvtest::recusa(w.AnulaEncomenda(43)), QStringLiteral("Encomenda nº 43 não foi encontrada."));
    EXPECT_EQ(kvtest::recusa(w.ActualizarDoc(100, 7)), QStringLiteral("Documento ID= 100 para colocar ref. Web não foi encontrado."));

    exec(QStringLiteral("DROP TABLE EncomendaWeb"));
    const platform::Resultado r = w.CloseEncomenda(42, true);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Erro Fechar encomenda Web:"))) << r.texto().toStdString();
    EXPECT_FALSE(r.textoMotor().isEmpty());
}

KV_ON_BOTH_ENGINES(EncWebTest);

} // namespace
