/*
 * Checks a table copier by the callbacks it raises, the rows it leaves and the failures it
 * returns. The fixture turns each callback into one line of text in a shared list, so a test runs
 * an operation and compares the list, or a slice of it, with the expected order. The list only
 * grows, so it must be cleared before an operation whose events are compared from the start.
 * Source and destination are the same connection throughout.
 */
#include "exchange/copy/cls2004CopyTab.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"

namespace {

class CopyTabTest : public kvtest::DbTest {
protected:
    QStringList eventos;
    // The handlers capture the fixture, so the copier must not raise events after it is gone; each
    // test keeps its copier as a local.
    void escuta(cls2004CopyTab& c)
    {
        c.OnAvanca = [this](int v) { eventos << QStringLiteral("Avanca %1").arg(v); };
        c.OnInicio = [this](int m, const QString& t) { eventos << QStringLiteral("Inicio %1 %2").arg(m).arg(t); };
        c.OnFim = [this] { eventos << "Fim"; };
        // Fourteen characters keep just "FALHA PESQUISA", so a test can match the entry without
        // the query and engine text that follow.
        c.OnFalha = [this](const QString& t) { eventos << "Falha " + t.left(14); };
        c.OnPasso = [this](int p, const QString& t) { eventos << QStringLiteral("Passo %1 %2").arg(p).arg(t); };
    }
};

} // namespace

TEST_P(CopyTabTest, OperationsRaiseTheirEventsInOrder)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20), Valor NUMERIC(19,4))");
    // The copy the sale point makes is a work table, named where its login makes them.
    const QString d = db::tabelaTrabalho(cn(), QStringLiteral("ZDest"));
    cls2004CopyTab c;
    c.AdoOri = c.AdoDest = &cn();
    escuta(c);
    ASSERT_TRUE(kvtest::feito(c.ExecutaOperacao("ZOrigem", d, 1, {})));
    EXPECT_EQ(eventos, (QStringList{"Inicio 3 Criar Tabela " + d, "Passo 0 " + d, "Avanca 1", "Passo 2 ZOrigem", "Avanca 1",
                                    "Passo 1 " + d, "Avanca 1", "Fim"}));
    eventos.clear();
    // Operation 0 goes through the same steps 0, 2 and 1 as operation 1, but without their Inicio
    // and Avanca, then adds step 3 for the rows.
    ASSERT_TRUE(kvtest::feito(c.ExecutaOperacao("ZOrigem", d, 0, {})));
    EXPECT_EQ(eventos, (QStringList{"Passo 0 " + d, "Passo 2 ZOrigem", "Passo 1 " + d, "Passo 3 " + d, "Fim"})) << "no Inicio for no rows";
    exec("INSERT INTO ZOrigem VALUES (1, 'um', 1.5), (2, 'dois', 2.25)");
    eventos.clear();
    ASSERT_TRUE(kvtest::feito(c.ExecutaOperacao("ZOrigem", d, 0, {})));
    // The first three entries are the steps already checked above; two source rows then give
    // Inicio 2 and one Avanca each.
    EXPECT_EQ(eventos.mid(3), (QStringList{"Passo 3 " + d, "Inicio 2 Copiar Registos", "Avanca 1", "Avanca 1", "Fim"}));
    eventos.clear();
    // Operation 2 only counts: the result is left in NumRegistos and no event is raised.
    ASSERT_TRUE(kvtest::feito(c.ExecutaOperacao("ZOrigem", d, 2, {})));
    EXPECT_EQ(c.NumRegistos, 2);
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_EQ(c.ExecutaOperacao("ZOrigem", d, 6, {}).tipo(), platform::Falha::Recusada);
    EXPECT_EQ(c.ExecutaOperacao("ZOrigem", d, -1, {}).tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_P(CopyTabTest, QueryIntoANewTable)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20), Outra INTEGER)");
    exec("INSERT INTO ZOrigem VALUES (1, 'um', 7), (2, 'Ação', 8), (3, 'três', 9)");
    const QString d = db::tabelaTrabalho(cn(), QStringLiteral("ZConsulta"));
    cls2004CopyTab c;
    c.AdoOri = c.AdoDest = &cn();
    escuta(c);
    // Operation 5 takes a query as its source and the last argument filters its result: of Ids 1,
    // 2 and 3, "Id >= 2" keeps two rows.
    ASSERT_TRUE(kvtest::feito(c.ExecutaOperacao("SELECT Id, Nome FROM ZOrigem", d, 5, "Id >= 2")));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM " + d).toInt(), 2);
    EXPECT_EQ(cn().Scalar("SELECT Nome FROM " + d + " WHERE Id = 2").toString(), QString::fromUtf8("Ação"));
    EXPECT_FALSE(cn().ColumnExists(d, "Outra"));
    ASSERT_GE(eventos.size(), 2);
    EXPECT_EQ(eventos.mid(eventos.size() - 2), (QStringList{"Passo 2 Fim da Copia de Registos", "Fim"}));
    EXPECT_TRUE(eventos.contains("Inicio 2 inicio da Copia de Registos de 2"));

    eventos.clear();
    const platform::Resultado r = c.ExecutaOperacao("SELECT Nada FROM ZOrigem", d, 5, {});
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("FALHA PESQUISA TABELA SELECT Nada FROM ZOrigem\r")) << r.paraRegisto().toStdString();
    EXPECT_EQ(eventos.count("Falha FALHA PESQUISA"), 1);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM " + d).toInt(), 2) << "a failed copy leaves the old table";
}

// The query's copy drops, makes and fills the table in one unit: a failure at any statement
// leaves the old table with its rows.
TEST_P(CopyTabTest, AFailureAtAnyStatementLeavesTheOldTable)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20))");
    exec("INSERT INTO ZOrigem VALUES (1, 'um'), (2, 'dois')");
    cls2004CopyTab c;
    c.AdoOri = c.AdoDest = &cn();
    const auto repor = [&] {
        cn().Exec("DROP TABLE IF EXISTS ZConsulta");
        // The old table has a column the query does not give, so a half-done replacement shows in
        // its structure as well as its rows.
        cn().Exec("CREATE TABLE ZConsulta (Antiga INTEGER)");
        cn().Exec("INSERT INTO ZConsulta VALUES (7)");
    };
    repor();
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ZConsulta"};
    f.repor = repor;
    f.todas = true;
    f.escrita = [&] { return c.ExecutaOperacao("SELECT Id, Nome FROM ZOrigem", "ZConsulta", 5, {}).ok(); };
    EXPECT_GT(f.corre(), 3);
}

KV_ON_BOTH_ENGINES(CopyTabTest);
