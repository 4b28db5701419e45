#include "support/DbTest.h"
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
    const Case cases[] = {
        {13, "NÃO EXISTE COMANDO SQL PARA A TABELA [Documento]"},
        {47, "NÃO EXISTE COMANDO SQL PARA A TABELA []"},
        {-1, "NÃO EXISTE COMANDO SQL PARA A TABELA []"},
    };
    for (const Case& c : cases) {
        clsCriarTabelas t;
        t.AdoCn = &cn();
        EXPECT_FALSE(t.CreateTable(c.tipo));
        EXPECT_EQ(t.MsgErro, QString::fromUtf8(c.msg)) << c.tipo;
    }
    EXPECT_FALSE(cn().TableExists("Documento"));
}

// Making the company's tables is the owner's work; the sale point's role reads and writes them.
TEST_P(CriarTabelasTest, EveryScriptCreatesItsTableAndRecreatesItEmpty)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    for (int tipo : {0, 1, 2, 45, 46}) {
        ASSERT_TRUE(t.CreateTable(tipo)) << tipo << " " << cn().lastError().toStdString();
        EXPECT_TRUE(cn().TableExists(clsCriarTabelas::NomeTabela(tipo)));
    }
    EXPECT_TRUE(cn().ColumnExists("ProdutoArm", "QtPorfactproduto"));
    exec("INSERT INTO Vendedor (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, ControloUser, ControloData) "
         "VALUES ('V1', 'Ana', 1, 0, 'r', 'u', 'd')");
    exec("INSERT INTO Comissao (IdTipoComissao, IdTipoProduto, PercComissao, Registo, ControloUser, ControloData) VALUES (1, 1, 5, 'r', 'u', 'd')");
    EXPECT_LT(cn().Execute("INSERT INTO Comissao (IdTipoComissao, IdTipoProduto, PercComissao, Registo, ControloUser, ControloData) "
                           "VALUES (1, 1, 6, 'r', 'u', 'd')"), 0) << "ComiChavePrim";
    t.MsgErro = "antes";
    ASSERT_TRUE(t.CreateTable(0));
    EXPECT_EQ(t.MsgErro, "antes") << "success leaves the message";
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Vendedor").toInt(), 0);
    exec("INSERT INTO Vendedor (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, ControloUser, ControloData) "
         "VALUES ('V1', 'Ana', 1, 0, 'r', 'u', 'd')");
    EXPECT_EQ(cn().Scalar("SELECT IdVendedor FROM Vendedor").toInt(), 1);
}

TEST_P(CriarTabelasTest, YearTableKeepsTheConstraintName)
{
    clsCriarTabelas t;
    t.AdoCn = &cnDono();
    ASSERT_TRUE(t.CreateTable(45));
    const bool ok = t.CreateTableAno(45, 2005);
    if (engine() == db::Engine::PostgreSQL) {
        // As on SQL Server, the key's name is unique in the database.
        EXPECT_FALSE(ok);
        EXPECT_EQ(t.MsgErro, "FALHA AO TENTAR CRIAR A TABELA.");
        EXPECT_FALSE(cn().TableExists("Armazem2005"));
    } else {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(cn().TableExists("Armazem2005"));
    }
    EXPECT_TRUE(t.CreateTableNome(2, "Grupos2"));
    EXPECT_TRUE(cn().TableExists("Grupos2"));
    EXPECT_FALSE(t.CreateTableNome(2, "Grupos 3"));
    EXPECT_EQ(t.MsgErro, "FALHA AO TENTAR CRIAR A TABELA.");
}

TEST_P(CriarTabelasTest, ConnectionProblems)
{
    clsCriarTabelas none;
    EXPECT_FALSE(none.CreateTable(0));
    EXPECT_EQ(none.MsgErro, "FALHA AO TENTAR CRIAR A TABELA.");

    db::Connection closed;
    clsCriarTabelas t;
    t.AdoCn = &closed;
    EXPECT_FALSE(t.CreateTable(0));
    EXPECT_EQ(t.MsgErro, QString::fromUtf8("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA."));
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
    armazem(3, "10");
    armazem(7, "02");
    v.LoadValues();
    EXPECT_EQ(v.ArmazemID, 7);
    EXPECT_EQ(v.ClienteID, 0);

    db::clsValuesDefault broken;
    broken.StringLigacao = "Provider=Nothing";
    broken.ArmazemID = 4;
    broken.LoadValues();
    EXPECT_EQ(broken.ArmazemID, 4);
}

KV_ON_BOTH_ENGINES(CriarTabelasTest);
KV_ON_BOTH_ENGINES(ValuesDefaultTest);

} // namespace
