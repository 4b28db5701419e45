/*
 * Checks, on each database engine, how tables are created by kind number and how the default
 * warehouse is loaded. A creation test hands a connection to a clsCriarTabelas, calls one of its
 * create methods and judges the returned Resultado by its kind and text, then looks in the
 * database to confirm what really changed. Creation runs on the owner's connection, while most
 * checks and row inserts go through cn(). The failure cases matter as much as the successes: a
 * refused or failed creation must leave existing tables, and the caller's transaction, as they
 * were.
 */
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "db/PassoActualizacao.h"
#include "db/Recordset.h"
#include "db/clsCriarTabelas.h"
#include "db/clsValuesDefault.h"
#include "db/cls2004MotorSQL.h"

namespace {

using db::clsCriarTabelas;

class CriarTabelasTest : public kvtest::DbTest {};

TEST_P(CriarTabelasTest, KindsWithoutScriptTouchNothing)
{
    struct Case { int tipo; const char* msg; };
    // Kind 13 has a table name but no script, so its name fills the brackets; 47 and -1 have no
    // name either and leave them empty.
    const Case cases[] = {
        {13, "NÃO EXISTE COMANDO SQL PARA A TABELA [Documento]"},
        {47, "NÃO EXISTE COMANDO SQL PARA A TABELA []"},
        {-1, "NÃO EXISTE COMANDO SQL PARA A TABELA []"},
    };
    for (const Case& c : cases) {
        clsCriarTabelas t;
        t.AdoCn = &cn();
        const platform::Resultado r = t.CreateTable(c.tipo);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << c.tipo;
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.msg)) << c.tipo;
    }
    EXPECT_FALSE(cn().TableExists("Documento"));
}

// Making the company's tables is the owner's work; the sale point's role reads and writes them.
TEST_P(CriarTabelasTest, EveryScriptCreatesItsTableAndRecreatesItEmpty)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    for (int tipo : {0, 1, 2, 45, 46}) {
        const platform::Resultado r = t.CreateTable(tipo);
        ASSERT_TRUE(r) << tipo << " " << r.paraRegisto().toStdString();
        EXPECT_TRUE(cn().TableExists(clsCriarTabelas::NomeTabela(tipo)));
    }
    EXPECT_TRUE(cn().ColumnExists("ProdutoArm", "QtPorfactproduto"));
    exec("INSERT INTO Vendedor (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, ControloUser, ControloData) "
         "VALUES ('V1', 'Ana', 1, 0, 'r', 'u', 'd')");
    exec("INSERT INTO Comissao (IdTipoComissao, IdTipoProduto, PercComissao, Registo, ControloUser, ControloData) VALUES (1, 1, 5, 'r', 'u', 'd')");
    // The pair (1, 1) repeats with a different percentage, 6 after 5, so only a key over the two
    // id columns can refuse it; Execute reports the failure as a negative number.
    EXPECT_LT(cn().Execute("INSERT INTO Comissao (IdTipoComissao, IdTipoProduto, PercComissao, Registo, ControloUser, ControloData) "
                           "VALUES (1, 1, 6, 'r', 'u', 'd')"), 0) << "ComiChavePrim";
    ASSERT_TRUE(t.CreateTable(0));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Vendedor").toInt(), 0);
    exec("INSERT INTO Vendedor (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, ControloUser, ControloData) "
         "VALUES ('V1', 'Ana', 1, 0, 'r', 'u', 'd')");
    // Id 1 again shows that recreating the table restarted the identity counter as well as
    // removing the rows.
    EXPECT_EQ(cn().Scalar("SELECT IdVendedor FROM Vendedor").toInt(), 1);
}

TEST_P(CriarTabelasTest, YearTableKeepsTheConstraintName)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    ASSERT_TRUE(t.CreateTable(45));
    const platform::Resultado ano = t.CreateTableAno(45, 2005);
    if (engine() == db::Engine::PostgreSQL) {
        // As on SQL Server, the key's name is unique in the database: the engine's failure,
        // its words kept for the technician.
        EXPECT_FALSE(ano);
        EXPECT_EQ(ano.tipo(), platform::Falha::Motor);
        EXPECT_EQ(ano.texto(), "FALHA AO TENTAR CRIAR A TABELA.");
        // PostgreSQL folds unquoted names to lower case, hence the case-insensitive search.
        EXPECT_TRUE(ano.textoMotor().contains("armchave", Qt::CaseInsensitive)) << ano.textoMotor().toStdString();
        EXPECT_FALSE(cn().TableExists("Armazem2005"));
    } else {
        EXPECT_TRUE(ano);
        EXPECT_TRUE(cn().TableExists("Armazem2005"));
    }
    EXPECT_TRUE(t.CreateTableNome(2, "Grupos2"));
    EXPECT_TRUE(cn().TableExists("Grupos2"));
    const platform::Resultado branco = t.CreateTableNome(2, "Grupos 3");
    EXPECT_FALSE(branco);
    EXPECT_EQ(branco.texto(), "FALHA AO TENTAR CRIAR A TABELA.");
}

TEST_P(CriarTabelasTest, ConnectionProblems)
{
    // With AdoCn never assigned the call is refused before reaching an engine; the closed
    // connection below is reported as an engine failure instead, with its own text.
    clsCriarTabelas none;
    const platform::Resultado semLigacao = none.CreateTable(0);
    EXPECT_EQ(semLigacao.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semLigacao.texto(), "FALHA AO TENTAR CRIAR A TABELA.");

    db::Connection closed;
    clsCriarTabelas t;
    t.AdoCn = &closed;
    const platform::Resultado fechada = t.CreateTable(0);
    EXPECT_EQ(fechada.tipo(), platform::Falha::Motor);
    EXPECT_EQ(fechada.texto(), QString::fromUtf8("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA."));
}

// Recreating a table is one unit: whichever statement fails, the old table stays with its rows
// (the drop and the create were sent apart, so a failed create left no table at all).
TEST_P(CriarTabelasTest, RecreateThatFailsKeepsTheOldTable)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    // Serves both as the starting state and as the reset between injected failures, so each round
    // begins with a table holding exactly one row.
    const auto comUmVendedor = [&] {
        ASSERT_TRUE(t.CreateTable(0));
        exec("INSERT INTO Vendedor (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, ControloUser, ControloData) "
             "VALUES ('V1', 'Ana', 1, 0, 'r', 'u', 'd')");
    };
    comUmVendedor();
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Vendedor")};
    f.escrita = [&] { return t.CreateTable(0).ok(); };
    f.repor = comUmVendedor;
    // The lower bound keeps the test from passing when the recreation ran too few statements to be
    // interrupted.
    EXPECT_GE(f.corre(), 3);
}

// Inside the caller's unit, a table that cannot be made fails only itself: the caller's
// writes before it stay theirs to commit.
TEST_P(CriarTabelasTest, FailureInsideACallersUnitLeavesItUsable)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    // The unit is opened on the same connection that AdoCn points to, so both creations run inside
    // it.
    db::Transaccao unidade(cnDono());
    ASSERT_TRUE(unidade.ok());
    ASSERT_TRUE(t.CreateTableNome(2, "Grupos2"));
    EXPECT_FALSE(t.CreateTableNome(2, "Grupos 3"));
    // PostgreSQL rejects further statements in a transaction after an error unless it goes back to
    // a savepoint, so the failed creation must be undone on its own for the commit to keep
    // Grupos2.
    EXPECT_FALSE(cnDono().TransactionFailed());
    ASSERT_TRUE(unidade.Commit());
    EXPECT_TRUE(cn().TableExists("Grupos2"));
}

class ValuesDefaultTest : public kvtest::DbTest {
protected:
    void armazem(int id, const char* cod)
    {
        exec(QStringLiteral("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem, Registo, ControloUser, ControloData) "
                            "VALUES (%1, '%2', 'A', 'r', 'u', 'd')").arg(id).arg(cod));
    }
};

TEST_P(ValuesDefaultTest, FirstWarehouseByCode)
{
    db::clsValuesDefault v;
    v.StringLigacao = connectionString();
    v.ArmazemID = 9;
    v.LoadValues(); // no table: unchanged
    EXPECT_EQ(v.ArmazemID, 9);
    createTables({"Armazem"});
    v.LoadValues(); // empty table: unchanged
    EXPECT_EQ(v.ArmazemID, 9);
    // Id order and code order are opposed on purpose: id 3 has code "10" and id 7 has "02", so
    // choosing by id or by insertion would give 3, while choosing by code gives 7.
    armazem(3, "10");
    armazem(7, "02");
    v.LoadValues();
    EXPECT_EQ(v.ArmazemID, 7);
    EXPECT_EQ(v.ClienteID, 0);

    // A connection string that cannot be opened must leave the preset value alone, just as a
    // missing or empty table does.
    db::clsValuesDefault broken;
    broken.StringLigacao = "Provider=Nothing";
    broken.ArmazemID = 4;
    broken.LoadValues();
    EXPECT_EQ(broken.ArmazemID, 4);
}

// A TEST_P suite runs only once instantiated, so each fixture needs its own line here.
KV_ON_BOTH_ENGINES(CriarTabelasTest);
KV_ON_BOTH_ENGINES(ValuesDefaultTest);

} // namespace
