/*
 * Checks the helpers that inspect and change a database's structure: the catalogue of table names,
 * the naming of listing tables, the probes for tables and columns, the drops, and the checks that
 * decide whether a database needs an upgrade. The first two tests are plain string work and open
 * no database. The others are parameterised by engine and build small tables by hand, so each
 * probe is asked about a structure the test fully knows. Several change that structure step by
 * step and ask again, so their statements depend on the order they are in.
 */
#include "base/Brel2004Rotinas.h"
#include "db/RotinasEstrutura.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"

using namespace DV2004RotinasBase;
using kvtest::DbTest;

namespace {
// Column type for text of at most n characters in the engine's own dialect; ColumnAndTableProbes
// reads the same n back through TamanhoCampo.
QString texto(db::Engine e, int n) { return db::columnType(e, 2, n); }
} // namespace

TEST(Brel2004Rotinas, CatalogueHoldsEachTableName)
{
    Brel2004Rotinas::CarregaNomesTabelas();
    const QStringList v = Brel2004Rotinas::ValoresCatalogo();
    ASSERT_EQ(v.size(), 86);
    EXPECT_EQ(v.first(), "Documento");
    EXPECT_EQ(v[5], "TabDescontos");
    // The same name stands at positions 5 and 31: the catalogue is an ordered list that keeps
    // repeats, and dropping them would shift the later positions and the count of 86.
    EXPECT_EQ(v[31], "TabDescontos");
    EXPECT_EQ(v[57], "FolhaFase_Equip");
    EXPECT_EQ(v.last(), "ConcessionarioMarca");
    EXPECT_EQ(Brel2004Rotinas::Tabelas().LinhaDocumento, "LinhaDocumento");
    // A second load must leave the list as it was, not append another 86 names.
    Brel2004Rotinas::CarregaNomesTabelas();
    EXPECT_EQ(Brel2004Rotinas::ValoresCatalogo(), v);
}

TEST(RotinasEstrutura, NamesOfListingTablesAndSystemDatabases)
{
    EXPECT_EQ(DV2004CommonDlg::TabelaListagens(""), "Listagens");
    EXPECT_EQ(DV2004CommonDlg::TabelaListagens("   "), "Listagens");
    EXPECT_EQ(DV2004CommonDlg::TabelaListagens("Loja"), "[Loja]..Listagens");
    EXPECT_EQ(DV2004CommonDlg::TipoListagensApp(), 1);
    EXPECT_EQ(TabelaUserLista(""), "UserLista");
    // Only a blank name counts as no database; otherwise the name goes between the brackets
    // untrimmed, so "Loja " keeps its trailing space.
    EXPECT_EQ(TabelaUserLista("Loja "), "[Loja ]..UserLista");
    for (const char* n : {"master", "TempDB", "model", "MSDB", "postgres", "template1"})
        EXPECT_TRUE(BaseDadosSistema(QString::fromLatin1(n))) << n;
    // Case is ignored but nothing else is: brackets or a leading space make it a different name.
    for (const char* n : {"[master]", " master", "Loja", ""})
        EXPECT_FALSE(BaseDadosSistema(QString::fromLatin1(n))) << n;
}

class EstruturaTest : public DbTest {
protected:
    // Bringing the structure up is the owner's work.
    EstruturaTest() { ligaComoDono = true; }
};

TEST_P(EstruturaTest, ColumnAndTableProbes)
{
    exec("CREATE TABLE Probe (Id INTEGER, Nome " + texto(engine(), 40) + ", Nota " + db::columnType(engine(), 9) + ")");
    exec("CREATE VIEW VProbe AS SELECT Id FROM Probe");
    EXPECT_TRUE(ExisteCampo("Nome", "Probe", cn()));
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so the probe
    // has to match whatever the case on both.
    EXPECT_TRUE(ExisteCampo("nome", "PROBE", cn()));
    EXPECT_FALSE(ExisteCampo("Outro", "Probe", cn()));
    EXPECT_FALSE(ExisteCampo("Nome", "Nada", cn()));
    EXPECT_TRUE(ExisteTabela("Probe", cn())); // no rows still counts
    EXPECT_TRUE(ExisteTabela("VProbe", cn()));
    EXPECT_FALSE(ExisteTabela("Nada", cn()));

    EXPECT_EQ(TamanhoCampo("Nome", "Probe", cn()), 40);
    EXPECT_EQ(TamanhoCampo("NOME", "probe", cn()), 40);
    // 0 stands both for a column with no text length and for one that is not found, so it does not
    // prove that the column exists.
    EXPECT_EQ(TamanhoCampo("Id", "Probe", cn()), 0);
    EXPECT_EQ(TamanhoCampo("Nota", "Probe", cn()), -1); // unbounded text
    EXPECT_EQ(TamanhoCampo("Nome", "Nada", cn()), 0);
    // The quote must stay part of the name looked up; the next check shows that Probe is still
    // there.
    EXPECT_EQ(TamanhoCampo("Nome", "x'; DROP TABLE Probe; --", cn()), 0);
    EXPECT_TRUE(ExisteTabela("Probe", cn()));
}

TEST_P(EstruturaTest, FailedProbeDoesNotSpoilTheCallersTransaction)
{
    exec("CREATE TABLE Probe (Id INTEGER)");
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        exec("INSERT INTO Probe VALUES (1)");
        // On PostgreSQL a statement that fails inside a transaction makes the later ones fail
        // until a rollback, so a probe that let an error through would lose both inserts.
        EXPECT_FALSE(ExisteCampo("Nada", "Probe", cn()));
        EXPECT_FALSE(ExisteTabela("Nada", cn()));
        EXPECT_FALSE(EliminaTabela("Nada", cn()));
        exec("INSERT INTO Probe VALUES (2)");
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Probe").toInt(), 2);
}

TEST_P(EstruturaTest, DropsAndClosedConnection)
{
    exec("CREATE TABLE Probe (Id INTEGER)");
    exec("CREATE VIEW VProbe AS SELECT Id FROM Probe");
    EXPECT_FALSE(EliminaTabela("Nada", cn()));
    EXPECT_FALSE(EliminaVista("VNada", cn()));
    // The view goes before its table: PostgreSQL refuses to drop a table that a view still depends
    // on.
    EXPECT_TRUE(EliminaVista("VProbe", cn()));
    EXPECT_FALSE(ExisteTabela("VProbe", cn()));
    EXPECT_TRUE(EliminaTabela("Probe", cn()));
    EXPECT_FALSE(ExisteTabela("Probe", cn()));

    exec("CREATE TABLE Probe (Nome " + texto(engine(), 10) + ")");
    cn().Close();
    EXPECT_FALSE(ExisteTabela("Probe", cn()));
    EXPECT_FALSE(ExisteCampo("Nome", "Probe", cn()));
    // On a closed connection the length is -1, the same answer as for unbounded text, not the 0 of
    // a missing column.
    EXPECT_EQ(TamanhoCampo("Nome", "Probe", cn()), -1);
    EXPECT_TRUE(Brel2004Rotinas::BaseDadosDesactualizada(cn(), false));
}

TEST_P(EstruturaTest, ListingRecordFilter)
{
    exec("CREATE TABLE Listagens (Id INTEGER, Registo " + texto(engine(), 1) + ")");
    exec("INSERT INTO Listagens VALUES (1, 'M')");
    exec("INSERT INTO Listagens VALUES (2, 'l')");
    exec("INSERT INTO Listagens VALUES (3, NULL)");
    exec("INSERT INTO Listagens VALUES (4, '')");
    exec("INSERT INTO Listagens VALUES (5, 'X')");
    // The filter is appended to an existing condition, so it must bring its own connective. Three
    // of the five rows pass; the count alone does not say which.
    const auto n = cn().Scalar("SELECT COUNT(*) FROM Listagens WHERE Id > 0 " + FiltroRegistoListagens());
    EXPECT_EQ(n.toInt(), 3);
}

TEST_P(EstruturaTest, VersionMarkers)
{
    const char* marcas[][2] = {{"MolduraDoc", "IdMDoc"}, {"Graficos", "NumGraf"}, {"ModoPagamento", "P1ModPag"},
                               {"TipoCliente", "CtbTipoCliente"}, {"Sessao", "IdDocTrans"}, {"TipoDocAT", "Ordem"},
                               {"PedidoAssistencia", "OpAvariaPA"}, {"EncProducao", "IdEP"}, {"Entrega", "IdDoc"}};
    for (const auto& m : marcas)
        exec(QStringLiteral("CREATE TABLE %1 (Id INTEGER, %2 INTEGER)").arg(m[0], m[1]));
    exec("CREATE TABLE TipoDocumento (SerieTipoDoc INTEGER, IniSerieTipoDoc INTEGER)");
    exec("CREATE TABLE TRSLista (Id INTEGER)");
    EXPECT_FALSE(Brel2004Rotinas::BaseDadosDesactualizada(cn(), false));
    // With true the check also wants OrigemTRSL in TRSLista, so the same database is current for
    // one call and outdated for the other until the column is added.
    EXPECT_TRUE(Brel2004Rotinas::BaseDadosDesactualizada(cn(), true));
    exec("ALTER TABLE TRSLista ADD OrigemTRSL INTEGER");
    EXPECT_FALSE(Brel2004Rotinas::BaseDadosDesactualizada(cn(), true));
    // One missing marker table is enough to make the database outdated.
    exec("DROP TABLE MolduraDoc");
    EXPECT_TRUE(Brel2004Rotinas::BaseDadosDesactualizada(cn(), false));
}

TEST_P(EstruturaTest, SalePointColumns)
{
    // Sessao has IdDocTrans from the start, so only LastIva changes between the first two answers.
    exec("CREATE TABLE Sessao (Id INTEGER, IdDocTrans INTEGER)");
    exec("CREATE TABLE MesaPedidoLinha (Id INTEGER)");
    EXPECT_TRUE(Brel2004Rotinas::ActualizacaoPOSNecessaria(cn()));
    exec("ALTER TABLE MesaPedidoLinha ADD LastIva INTEGER");
    EXPECT_FALSE(Brel2004Rotinas::ActualizacaoPOSNecessaria(cn()));
    // Without MesaPedidoLinha the answer stays true whatever the Sessao step does.
    exec("DROP TABLE MesaPedidoLinha");
    EXPECT_TRUE(Brel2004Rotinas::ActualizacaoPOSNecessaria(cn()));
}

KV_ON_BOTH_ENGINES(EstruturaTest);
