/*
 * Runs the database upgrade steps on SQLite and PostgreSQL and checks the structure, the stored
 * values and the error reports they leave behind. The fixture builds a set of old base tables with
 * a few rows, then a test runs either the whole upgrade through runUpgradeSteps, one screen step
 * through executarPasso, or one method of clsActualizaBD. A step counts as done when its marker
 * column exists, so listing the missing markers tells how far a database has come. Failures are
 * planted in the schema or injected per statement, and the checks after them look for a full
 * rollback and a clean rerun. The clsActualizaBD objects are built from a connection string, while
 * the checks read through the fixture's own cn().
 */
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"
#include "db/PassosPosto.h"
#include "db/Recordset.h"
#include "db/UpgradeSteps.h"
#include "db/clsActualizaBD.h"
#include "db/cls2004MotorSQL.h"

namespace {

using db::clsActualizaBD;
namespace PP = db::PassosPosto;

// The base tables the upgrade steps extend.
const QStringList kBase = {"MesaPedidoLinha", "Produto", "Sessao", "TipoIva", "ModoPagamento", "TipoCliente",
                           "Documento", "CCorrente", "TesDocumentoLinha", "LinhaDocumento", "TipoDocumento",
                           "Cliente", "Fornecedor", "Entidade"};

// The steps run through clsActualizaBD, whose markers missingMarkers looks up column by column. A
// step added here also raises the 10 that the first test adds to NumPassos.
const clsActualizaBD::Passo kObjecto[] = {
    clsActualizaBD::IntIVALetraL, clsActualizaBD::ModoPagDias, clsActualizaBD::Versao2020,
    clsActualizaBD::TabelaSessao, clsActualizaBD::NCombustiveisV1, clsActualizaBD::NCombustiveisV2,
    clsActualizaBD::TabelaATCUD, clsActualizaBD::TabelaDocSign, clsActualizaBD::TabelaATCUDValidar,
    clsActualizaBD::TabelaResumoQtArmazem};

// Shared by both suites. A test normally calls base() first and then upgrade() or a single step;
// the helpers work on cn(), so they see what a step left in the database and not what an object
// remembers.
class UpgradeStepsTest : public kvtest::DbTest {
protected:
    // Upgrade steps change the structure: the owner's work.
    UpgradeStepsTest() { ligaComoDono = true; }
    // The rows go in before any step runs, because the tests must tell the values a step gives to
    // stored rows from the defaults that later inserts get. The two order lines differ in price
    // and status (1.5 with 1, 3.25 with 0), so a value that a step sets alike on both is visible.
    void base()
    {
        createTables(kBase);
        exec("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM) VALUES ('M1', 'REF1', 2, 1.5, 1)");
        exec("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM) VALUES ('M2', 'REF2', 1, 3.25, 0)");
        exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('REF1', 'Cafe')");
        exec("INSERT INTO Sessao (IdCaixaSessao, StatusSessao) VALUES (1, 0)");
        exec("INSERT INTO TipoDocumento (CodTipoDoc, Registo) VALUES ('FT', 'x')");
        exec("INSERT INTO Cliente (Registo) VALUES ('x')");
        exec("INSERT INTO TipoIva (CodTipoIva, Registo) VALUES ('N', 'x')");
        exec("INSERT INTO ModoPagamento (Registo) VALUES ('x')");
        exec("INSERT INTO Documento (IdTipoDoc) VALUES (1)");
    }

    // Returns one "table.column" entry for each step still to be done, empty when the database is
    // current. Two steps that share a marker give two entries.
    std::vector<QString> missingMarkers()
    {
        std::vector<QString> out;
        // The screen steps answer through their own Necessita test, by number from 0 to NumPassos
        // - 1.
        for (int n = 0; n < PP::NumPassos; ++n)
            if (PP::Necessita(cn(), n)) out.push_back(PP::TabelaMarca(n) + "." + PP::CampoMarca(n));
        // The object's steps are tested by the marker column itself, which needs no clsActualizaBD
        // and so no second connection.
        for (auto p : kObjecto)
            if (!cn().ColumnExists(clsActualizaBD::TabelaMarca(p), clsActualizaBD::CampoMarca(p)))
                out.push_back(clsActualizaBD::TabelaMarca(p) + "." + clsActualizaBD::CampoMarca(p));
        return out;
    }

    // Gives the first column of the first row, or a null QVariant when there is no row. A null
    // QVariant converts to 0 and to an empty string, so a test that must tell NULL from 0 or ''
    // has to ask isNull() and not compare the converted value.
    QVariant value(const QString& sql)
    {
        db::Recordset rs = cn().OpenRecordset(sql);
        EXPECT_TRUE(rs.ok()) << sql.toStdString() << " " << rs.error().toStdString();
        return rs.Eof() ? QVariant() : rs.Value(0);
    }

    // A fatal assertion inside a helper leaves only the helper: the test records the failure but
    // carries on after the call.
    void upgrade()
    {
        ASSERT_TRUE(kvtest::feito(db::runUpgradeSteps(cn())));
    }
};

TEST_P(UpgradeStepsTest, BaseSchemaUpgradesToCurrentAndKeepsRowValues)
{
    base();
    // With the base tables alone no step has been done, so each screen step gives one entry and
    // each of the ten object steps another.
    EXPECT_EQ(missingMarkers().size(), size_t(PP::NumPassos) + 10); // the Sessao marker counts twice
    upgrade();
    EXPECT_TRUE(missingMarkers().empty());

    // Values given to the rows already stored.
    db::Recordset rs = cn().OpenRecordset("SELECT * FROM MesaPedidoLinha WHERE CodMesa = 'M1'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Long("L1ImpLinPM"), 0);
    // The line was stored with status 1; the upgrade resets it to -1.
    EXPECT_EQ(rs.Long("StatusLinPM"), -1);
    // Copied from PvpArtLinPM, which base() stored as 1.5 for this line.
    EXPECT_DOUBLE_EQ(rs.Dbl("PvpLinPM"), 1.5);
    // Stored lines keep NULL here, while the line inserted further down gets 0: the default
    // applies to new rows only.
    EXPECT_TRUE(rs.IsNull("TotLinPM"));
    // Filled from RefArtLinPM for stored lines. The later line M3 has NULL, since the copy happens
    // once, during the upgrade.
    EXPECT_EQ(rs.Text("RefIndicadaPM"), "REF1");
    // The outside articles' step: products already on file count in stock, none came from outside.
    EXPECT_EQ(value("SELECT InventarioProduto FROM Produto WHERE RefProduto = 'REF1'").toInt(), 1);
    EXPECT_EQ(value("SELECT TipoInvProduto FROM Produto WHERE RefProduto = 'REF1'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM U_Produto").toInt(), 0);
    // Asked apart from the text, because the upgrade gives stored lines an empty string, whereas a
    // new line gets NULL.
    EXPECT_FALSE(rs.IsNull("CodIIvaPM"));
    EXPECT_EQ(rs.Text("CodIIvaPM"), "");
    EXPECT_TRUE(rs.IsNull("DescLinPM"));
    EXPECT_EQ(rs.Long("LastStat"), 0);
    EXPECT_EQ(value("SELECT InopProduto FROM Produto").toInt(), 0);
    EXPECT_EQ(value("SELECT IdDocTrans FROM Sessao").toInt(), 0);
    EXPECT_EQ(value("SELECT ATDocCodeID FROM Sessao").toString(), "");
    EXPECT_EQ(value("SELECT IniSerieTipoDoc FROM TipoDocumento").toInt(), 0);
    EXPECT_TRUE(value("SELECT ATSerieTipoDoc FROM TipoDocumento").isNull());
    EXPECT_EQ(value("SELECT DtSignTipoDoc FROM TipoDocumento").toString(), "");
    EXPECT_EQ(value("SELECT SignDocEntidade FROM Cliente").toInt(), 0);
    EXPECT_EQ(value("SELECT P8ModPag FROM ModoPagamento").toInt(), 0);
    EXPECT_TRUE(value("SELECT ATCUD FROM Documento").isNull());

    // Rows inserted afterwards get the defaults, and NULL where there is none.
    exec("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, PvpArtLinPM) VALUES ('M3', 'REF3', 2)");
    rs = cn().OpenRecordset("SELECT * FROM MesaPedidoLinha WHERE CodMesa = 'M3'");
    ASSERT_FALSE(rs.Eof());
    // The null test comes first so that the zero is shown to be a stored default and not just the
    // reading of an empty column.
    for (const char* c : {"L1ImpLinPM", "DE1LinPM", "DE2LinPM", "PvpLinPM", "TotLinPM", "IdPromoPM", "IdLote", "LastIva"}) {
        EXPECT_FALSE(rs.IsNull(c)) << c;
        EXPECT_EQ(rs.Dbl(c), 0.0) << c;
    }
    EXPECT_TRUE(rs.IsNull("RefIndicadaPM"));
    EXPECT_TRUE(rs.IsNull("CodIIvaPM"));
    exec("INSERT INTO TipoIva (CodTipoIva, Registo) VALUES ('R', 'y')");
    EXPECT_TRUE(value("SELECT IntIvaExtraMN FROM TipoIva WHERE Registo = 'y'").isNull());
    EXPECT_EQ(value("SELECT IntIvaExtraMN FROM TipoIva WHERE Registo = 'x'").toString(), "");

    // The tables the steps create, with their keys and indexes.
    exec("INSERT INTO MesaEntidade (CodMesa, IdEntidade) VALUES ('M1', 1)");
    // Execute returns a negative number when the engine refuses a statement. 'm1' must collide
    // with 'M1', so the key on CodMesa ignores case.
    EXPECT_LT(cn().Execute("INSERT INTO MesaEntidade (CodMesa, IdEntidade) VALUES ('m1', 2)"), 0) << "ChkPrimMesaEntidade";
    exec("INSERT INTO DocumentoSign (IdDoc, Tipo) VALUES (1, 0)");
    EXPECT_EQ(value("SELECT DocSign FROM DocumentoSign").toInt(), 0);
    // The key is the pair IdDoc and Tipo, here (1, 0) twice. The insert before it also shows that
    // DocSign falls back to 0 when left out.
    EXPECT_LT(cn().Execute("INSERT INTO DocumentoSign (IdDoc, Tipo) VALUES (1, 0)"), 0) << "ChkPrimDocumentoSign";
    exec("INSERT INTO ProdutoArmPMC (IdProduto, IdArmazem, DataPMC) VALUES (1, 1, '2024-01-01')");
    EXPECT_LT(cn().Execute("INSERT INTO ProdutoArmPMC (IdProduto, IdArmazem, DataPMC) VALUES (1, 1, '2024-01-01')"), 0);
    exec("INSERT INTO TabNCombustivel (CodNc) VALUES ('G1')");
    EXPECT_LT(cn().Execute("INSERT INTO TabNCombustivel (CodNc) VALUES ('G1')"), 0) << "ChkSegTabNCombustivel";
    exec("INSERT INTO MsgCmdQRT (MesaMsg, TipoMsg) VALUES ('M1', 1)");
    // No IdMsg was given, so the number comes from the table itself and starts at 1.
    EXPECT_EQ(value("SELECT IdMsg FROM MsgCmdQRT").toInt(), 1);
    EXPECT_TRUE(value("SELECT ServerMsg FROM MsgCmdQRT").isNull());
    // A reply of 1500 characters must fit in Resposta; a shorter column limit would make this
    // insert fail on an engine that enforces lengths.
    exec("INSERT INTO TipoDocAT (IdTipoDoc, Ordem, Resposta) VALUES (1, '1', '" + QString(1500, u'r') + "')");
}

// Each value set between the two runs differs from what its step would give. A step that ran again
// in spite of its marker would put L1ImpLinPM back to 0 or empty the message queue, and the counts
// below would show it.
TEST_P(UpgradeStepsTest, SecondRunChangesNothing)
{
    base();
    upgrade();
    exec("UPDATE MesaPedidoLinha SET L1ImpLinPM = 5, CodIIvaPM = 'M07'");
    exec("INSERT INTO MsgCmdQRT (MesaMsg, TipoMsg) VALUES ('M1', 1)");
    exec("INSERT INTO DocumentoSign (IdDoc, Tipo, DocSign) VALUES (9, 0, 1)");
    exec("UPDATE Sessao SET IdDocTrans = 44");
    upgrade();
    // Both lines of base() must still hold the changed pair of values, hence 2.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MesaPedidoLinha WHERE L1ImpLinPM = 5 AND CodIIvaPM = 'M07'").toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MsgCmdQRT").toInt(), 1);
    EXPECT_EQ(value("SELECT DocSign FROM DocumentoSign WHERE IdDoc = 9").toInt(), 1);
    EXPECT_EQ(value("SELECT IdDocTrans FROM Sessao").toInt(), 44);
}

// A newly created company database must come out current, with no marker missing and without a
// separate call to upgrade().
TEST_P(UpgradeStepsTest, NewCompanyDatabaseRunsEveryStep)
{
    createCompanyDatabase();
    EXPECT_TRUE(missingMarkers().empty());
}

// Receipts of a euro company stored in euros at the escudo's rate: the next upgrade puts the
// unsigned ones at 1 and leaves what a signature covers, an escudo entry and a document's own
// entry as they are.
TEST_P(UpgradeStepsTest, EuroReceiptsAtTheEscudoRateMendedUnlessSigned)
{
    createCompanyDatabase();
    // The values follow the column list of the insert below: number, entry type, currency,
    // document, rate, signature. Rows 2 to 5 each change one thing against row 1, so a wrong
    // result points at the condition that was misjudged; row 6 already has rate 1.
    const char* linhas[] = {
        "(1, 91, 1, 0, 200.482, '')",      // the mended one
        "(2, 91, 1, 0, 200.482, NULL)",    // likewise, no signature column value at all
        "(3, 91, 1, 0, 200.482, 'QUJD')",  // signed: kept
        "(4, 91, 0, 0, 200.482, '')",      // in escudos: the rate is right
        "(5, 1, 1, 7, 200.482, '')",       // a document's own entry, not a receipt's
        "(6, 91, 1, 0, 1, '')",
    };
    for (const char* l : linhas)
        exec(QStringLiteral("INSERT INTO CCorrente (NumDocCC, IdTipoDocCC, MoedaDocumento, IdDocumento, CambioDocumento, SAFT_Assinatura) VALUES ") +
             QLatin1String(l));
    // All markers are already there at this point, so the mend cannot depend on a missing column:
    // runUpgradeSteps has to do it on a current database too.
    upgrade();
    QStringList taxas;
    // Ordered by NumDocCC, so the position in the joined text is the row number in the list above.
    for (db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT CambioDocumento AS C FROM CCorrente ORDER BY NumDocCC")); !rs.Eof(); rs.MoveNext())
        taxas << QString::number(rs.Dbl(QStringLiteral("C")));
    // Rows 1 and 2 go from 200.482 to 1, rows 3 to 5 keep their rate and row 6 was at 1 from the
    // start.
    EXPECT_EQ(taxas.join(u' '), QStringLiteral("1 1 200.482 200.482 200.482 1"));
    // The guard stands after the mend: the signed row still refuses the change.
    EXPECT_LT(cn().Execute(QStringLiteral("UPDATE CCorrente SET CambioDocumento = 1 WHERE NumDocCC = 3")), 0);
}

// A step made to fail half-way rolls back, reports its phase and runs again once the cause
// is gone.
struct FailCase {
    const char* name;
    const char* cause;       // statement that plants the fault
    const char* remedy;      // statement that removes it
    const char* phaseMessage;
    const char* failedMarker;   // marker that must stay missing (table.column)
    const char* rolledBack;     // a column of the step's phase 1 that must not remain (table.column)
};

// The two cases fail in different phases and so expect different messages. In both, the rolledBack
// column is made in phase 1, before the fault is met, so its absence proves an undo and not merely
// that the step never got there.
const FailCase kFails[] = {
    // The index name is taken: phase 2 of "Consulta de Conta na Mesa".
    {"IndexNameTaken", "CREATE INDEX ChkPrimMesaEntidade ON Produto (RefProduto)", "DROP INDEX ChkPrimMesaEntidade",
     "Problemas ao modificar a estrutura das Tabelas.", "MesaEntidade.IdTipoPag", "MesaEntidade.CodMesa"},
    // The column the update copies from is gone: phase 3 of "Descontos nas Linhas".
    {"UpdateSourceMissing", "ALTER TABLE MesaPedidoLinha DROP COLUMN PvpArtLinPM",
     "ALTER TABLE MesaPedidoLinha ADD COLUMN PvpArtLinPM NUMERIC(19,4) NULL",
     "Problemas ao Actualizar as Tabelas.", "MesaPedidoLinha.TotLinPM", "MesaPedidoLinha.DE1LinPM"},
};

TEST_P(UpgradeStepsTest, FailingStepRollsBackAndRunsAgainLater)
{
    for (const FailCase& c : kFails) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is taken down and set up by hand. Without
        // this the second case would start on the database the first one had already upgraded.
        TearDown();
        SetUp();
        base();
        exec(c.cause);
        const platform::Resultado r = db::runUpgradeSteps(cn());
        EXPECT_EQ(r.tipo(), platform::Falha::Motor);
        // texto() carries the phase message for the operator; the engine's own error is read from
        // textoMotor().
        EXPECT_TRUE(r.texto().contains(c.phaseMessage)) << r.texto().toStdString();
        EXPECT_FALSE(r.textoMotor().isEmpty()) << "the engine's words apart";
        const QStringList marker = QString(c.failedMarker).split('.');
        const QStringList gone = QString(c.rolledBack).split('.');
        EXPECT_FALSE(cn().ColumnExists(marker[0], marker[1]));
        EXPECT_FALSE(cn().ColumnExists(gone[0], gone[1]));
        // L1ImpLinPM belongs to step 0 and not to the step that fails, so its absence shows that
        // the rollback reaches beyond the failing step.
        EXPECT_FALSE(cn().ColumnExists("MesaPedidoLinha", "L1ImpLinPM")) << "the whole upgrade is undone";
        exec(c.remedy);
        // Nothing but the cause is removed before the second run: a failed upgrade must leave no
        // half-made object that would block the next one.
        upgrade();
        EXPECT_TRUE(missingMarkers().empty());
    }
}

// The copy captions' table comes whole with its three captions or not at all, whichever of
// its statements fails.
TEST_P(UpgradeStepsTest, CopyCaptionsStepIsOneUnit)
{
    base();
    upgrade();
    // With the table gone its step is needed again while the others stay done, so the runs below
    // come down to this one step.
    exec("DROP TABLE DescViaDoc");
    // CadaFalha repeats escrita with a failure at the statements that touch the listed tables, and
    // uses repor to return to the starting state, which here means no DescViaDoc.
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("DescViaDoc")};
    f.escrita = [&] { return db::runUpgradeSteps(cn()).ok(); };
    f.repor = [&] { exec("DROP TABLE DescViaDoc"); };
    // Asks for at least three failure points, so the test cannot pass by matching no statement at
    // all.
    EXPECT_GE(f.corre(), 3);
    upgrade();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DescViaDoc").toInt(), 3);
    EXPECT_EQ(value("SELECT DescViaDoc FROM DescViaDoc WHERE NumViaDoc = 3").toString(), QStringLiteral("Triplicado"));
}

// L1mpLinPM is an old column the step must drop. L2ImpLinPM has the name of a current column, and
// its old value must not survive: the 7 set here has to read 0 after the step.
TEST_P(UpgradeStepsTest, PrintStepRemovesLeftoversOfAnEarlierRelease)
{
    base();
    exec("ALTER TABLE MesaPedidoLinha ADD COLUMN L1mpLinPM SMALLINT NULL");
    exec("ALTER TABLE MesaPedidoLinha ADD COLUMN L2ImpLinPM SMALLINT NULL");
    exec("UPDATE MesaPedidoLinha SET L2ImpLinPM = 7");
    EXPECT_TRUE(PP::Necessita(cn(), 0));
    // Runs step 0 alone, outside runUpgradeSteps. The result tells whether it worked, the phase
    // reached, the failure and the statement concerned.
    const auto r = db::executarPasso(cn(), PP::Definicao(0));
    ASSERT_TRUE(r.ok()) << r.falha.paraRegisto().toStdString();
    EXPECT_FALSE(cn().ColumnExists("MesaPedidoLinha", "L1mpLinPM"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM MesaPedidoLinha WHERE L1ImpLinPM = 0 AND L2ImpLinPM = 0 AND StatusLinPM = -1").toInt(), 2);
}

TEST_P(UpgradeStepsTest, RemoteCommandSteps)
{
    base();
    // The second step alone, without the table of the first: phase 1, nothing left.
    auto r = db::executarPasso(cn(), PP::Definicao(10));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.fase, 1);
    EXPECT_EQ(r.falha.tipo(), platform::Falha::Motor);
    EXPECT_FALSE(r.falha.textoMotor().isEmpty()) << "the engine's words kept apart";
    EXPECT_FALSE(cn().TableExists("MsgCmdQRT"));
    // Run again, the first step empties the queue and numbers from 1 again.
    ASSERT_TRUE(db::executarPasso(cn(), PP::Definicao(9)).ok());
    ASSERT_TRUE(db::executarPasso(cn(), PP::Definicao(10)).ok());
    exec("INSERT INTO MsgCmdQRT (TipoMsg) VALUES (1)");
    exec("INSERT INTO MsgCmdQRT (TipoMsg) VALUES (2)");
    // Running step 9 again makes the table anew: the two queued messages are lost, and so is the
    // ServerMsg column that step 10 had added. Step 10 must therefore follow whenever step 9 is
    // repeated.
    ASSERT_TRUE(db::executarPasso(cn(), PP::Definicao(9)).ok());
    EXPECT_TRUE(PP::Necessita(cn(), 10)) << "recreated without ServerMsg";
    exec("INSERT INTO MsgCmdQRT (TipoMsg) VALUES (3)");
    // Only the message of type 3 is left, and it has number 1 and not 3.
    EXPECT_EQ(value("SELECT IdMsg FROM MsgCmdQRT").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MsgCmdQRT").toInt(), 1);
}

// PostgreSQL keeps a long text's length in a domain made before the step: a domain that could
// not be made stops the step there, telling that statement, where the step went on to fail at
// its table with the engine's "type does not exist".
TEST_P(UpgradeStepsTest, TextDomainThatCannotBeMadeStopsTheStep)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite keeps any length in a column";
    db::PassoActualizacao p;
    db::TableDef t{QStringLiteral("NotaLonga"), {}, {}, {}};
    // The length is part of the domain's name: 777 gives kv_text777, the name the injected fault
    // waits for.
    t.key(QStringLiteral("IdNota")).text(QStringLiteral("Texto"), 777);
    p.createTable(t);
    db::FaultInjection::failMatching(QStringLiteral("CREATE DOMAIN kv_text777"));
    const db::ResultadoPasso r = db::executarPasso(cn(), p);
    // The fault is set through a static call and belongs to no object, so it is cleared right
    // after the run, before the checks send statements of their own.
    db::FaultInjection::clear();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.fase, 1);
    EXPECT_TRUE(r.sql.contains("CREATE DOMAIN kv_text777")) << r.sql.toStdString();
    EXPECT_FALSE(cn().TableExists("NotaLonga"));
}

TEST_P(UpgradeStepsTest, ProgressPointsOfTheScreenSteps)
{
    base();
    // Step 11 announces 16 and moves the bar once after the drops and six times after.
    int ticks = 0;
    ASSERT_TRUE(db::executarPasso(cn(), PP::Definicao(11), [&] { ++ticks; }).ok());
    EXPECT_EQ(ticks, 6);
    ticks = 0;
    // Step 6 has no progress points, so the callback is accepted but not called.
    ASSERT_TRUE(db::executarPasso(cn(), PP::Definicao(6), [&] { ++ticks; }).ok());
    EXPECT_EQ(ticks, 0);
}

// --- the schema upgrade steps object ---

class ActualizaBDTest : public UpgradeStepsTest {};

// The step has a minimum for TempoCn and derives the command timeout from it. A TempoCn of 10 is
// raised to 45 and gives 180, while 60 stays as it is and gives 240, four times the value in both
// cases.
TEST_P(ActualizaBDTest, SessaoStepEventsTimeoutsAndProperties)
{
    base();
    clsActualizaBD ob(connectionString());
    int begun = -1, executed = 0;
    ob.OnBegin = [&](int& n) { begun = n; };
    ob.OnExecute = [&] { ++executed; };
    ob.TempoCn = 10;
    EXPECT_TRUE(ob.ActTabelaSessao_Necessita(cn()));
    const platform::Resultado r = ob.ActTabelaSEssao();
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    EXPECT_EQ(ob.TempoCn, 45);
    EXPECT_EQ(ob.LigacaoPasso().CommandTimeout, 180);
    // OnBegin announces 12 but OnExecute is raised only 5 times, so a progress bar must not count
    // on reaching the announced number.
    EXPECT_EQ(begun, 12);
    EXPECT_EQ(executed, 5);
    EXPECT_FALSE(ob.ActTabelaSessao_Necessita(cn()));
    EXPECT_EQ(value("SELECT ATDocCodeID FROM Sessao").toString(), "");

    // Run again: the values are dropped and given again.
    exec("UPDATE Sessao SET IdDocTrans = 3, ATDocCodeID = 'ABC'");
    ob.TempoCn = 60;
    // The method does not ask its Necessita test first: called on a table that is already current,
    // it still rebuilds the columns, and the 3 and 'ABC' are lost. Callers decide whether to run
    // it.
    ASSERT_TRUE(ob.ActTabelaSEssao());
    EXPECT_EQ(ob.TempoCn, 60);
    EXPECT_EQ(ob.LigacaoPasso().CommandTimeout, 240);
    EXPECT_EQ(value("SELECT IdDocTrans FROM Sessao").toInt(), 0);
    EXPECT_EQ(value("SELECT ATDocCodeID FROM Sessao").toString(), "");
}

// The cases run one after another on the same database, so their order counts: NCombustiveisV2
// adds columns to a table that NCombustiveisV1 creates.
TEST_P(ActualizaBDTest, EveryStepAnnouncesAndRaisesItsProgressPoints)
{
    base();
    // announced is the number handed to OnBegin, executed the number of times OnExecute must be
    // raised for the step.
    struct Case { clsActualizaBD::Passo passo; int announced; int executed; };
    const Case cases[] = {
        {clsActualizaBD::IntIVALetraL, 10, 6},       {clsActualizaBD::ModoPagDias, 10, 5},
        {clsActualizaBD::Versao2020, 12, 12},        {clsActualizaBD::TabelaSessao, 12, 5},
        {clsActualizaBD::NCombustiveisV1, 13, 13},   {clsActualizaBD::NCombustiveisV2, 13, 10},
        {clsActualizaBD::TabelaATCUD, 13, 9},        {clsActualizaBD::TabelaDocSign, 17, 16},
        {clsActualizaBD::TabelaATCUDValidar, 12, 10}, {clsActualizaBD::TabelaResumoQtArmazem, 17, 6},
    };
    clsActualizaBD ob(connectionString());
    for (const Case& c : cases) {
        int begun = 0, executed = 0;
        ob.OnBegin = [&](int& n) { begun = n; };
        ob.OnExecute = [&] { ++executed; };
        // Nothing needs removing, since base() leaves out the tables that these two steps create.
        bool remove = false;
        platform::Resultado r;
        switch (c.passo) {
        case clsActualizaBD::IntIVALetraL: r = ob.ActIntIVALetraL(); break;
        case clsActualizaBD::ModoPagDias: r = ob.ActModoPagDias(); break;
        case clsActualizaBD::Versao2020: r = ob.ActVersao2020(); break;
        case clsActualizaBD::TabelaSessao: r = ob.ActTabelaSEssao(); break;
        case clsActualizaBD::NCombustiveisV1: r = ob.ActTabelaNCombustiveisV1(); break;
        case clsActualizaBD::NCombustiveisV2: r = ob.ActTabelaNCombustiveisV2(); break;
        case clsActualizaBD::TabelaATCUD: r = ob.ActTabelaATCUD(); break;
        case clsActualizaBD::TabelaDocSign: r = ob.ActTabelaDocSign(remove); break;
        case clsActualizaBD::TabelaATCUDValidar: r = ob.ActTabelaATCUDValidar(); break;
        case clsActualizaBD::TabelaResumoQtArmazem: r = ob.ActTabelaResumoQtArmazem(remove); break;
        }
        ASSERT_TRUE(r) << clsActualizaBD::CampoMarca(c.passo).toStdString() << " " << r.paraRegisto().toStdString();
        EXPECT_EQ(begun, c.announced) << clsActualizaBD::CampoMarca(c.passo).toStdString();
        EXPECT_EQ(executed, c.executed) << clsActualizaBD::CampoMarca(c.passo).toStdString();
    }
    // The ten object markers are gone, and with them the screen step that shares the Sessao
    // marker, which is why the rest is one less than NumPassos.
    EXPECT_TRUE(missingMarkers().size() == 20) << "only the screen's own steps remain";
}

TEST_P(ActualizaBDTest, PhaseOneFailureRollsBackAndTellsWhereItStopped)
{
    createTables({"TipoCliente", "Documento", "CCorrente"}); // no TesDocumentoLinha
    exec("INSERT INTO Documento (IdTipoDoc) VALUES (1)");
    clsActualizaBD ob(connectionString());
    const platform::Resultado r = ob.ActVersao2020();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("Falha ao criar a estrutura das Tabelas\r\n(")) << r.texto().toStdString();
    // After the engine's error the text gives the phase and the statement that failed, as
    // "(1)-(ALTER TABLE ...)".
    EXPECT_TRUE(r.texto().contains(")\r\n(1)-(ALTER TABLE TesDocumentoLinha ADD COLUMN IdCCusto")) << r.texto().toStdString();
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_TRUE(r.texto().contains(r.textoMotor())) << "the database's error as the operator read it";
    // These two columns come from statements that had succeeded before the missing table was met,
    // so the rollback has to take them away again.
    EXPECT_FALSE(cn().ColumnExists("TipoCliente", "CtbTipoCliente"));
    EXPECT_FALSE(cn().ColumnExists("Documento", "BaseRetDoc"));
    EXPECT_TRUE(ob.ActVersao2020_Necessita(cn()));

    createTables({"TesDocumentoLinha"});
    // The same object is used after its failure: once the table exists, a second call is enough.
    ASSERT_TRUE(ob.ActVersao2020());
    EXPECT_EQ(value("SELECT BaseRetDoc FROM Documento").toInt(), 0);
}

TEST_P(ActualizaBDTest, UnreachableDatabaseStopsBeforeAnyEvent)
{
    // Both addresses fail at once on any machine: a directory that does not exist for SQLite, and
    // a local port where no server listens for PostgreSQL.
    clsActualizaBD ob(engine() == db::Engine::SQLite ? QStringLiteral("Provider=SQLite;Data Source=/nonexistent-dir/x/y.db")
                                                     : QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=x;PWD=x"));
    bool begun = false;
    ob.OnBegin = [&](int&) { begun = true; };
    const platform::Resultado r = ob.ActTabelaSEssao();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("Falha na ligação à base de dados\r\n(")) << r.texto().toStdString();
    // No phase was entered and no statement sent, which the text shows as phase -1 with empty
    // brackets.
    EXPECT_TRUE(r.texto().endsWith(")\r\n(-1)-()")) << r.texto().toStdString();
    EXPECT_FALSE(begun);
    // A closed connection answers every test with "needed".
    db::Connection closed;
    EXPECT_TRUE(ob.ActTabelaATCUD_Necessita(closed));
}

TEST_P(ActualizaBDTest, DocSignKeepsOrReplacesAnExistingTable)
{
    base();
    clsActualizaBD ob(connectionString());
    bool remove = false;
    ASSERT_TRUE(ob.ActTabelaDocSign(remove));
    exec("INSERT INTO DocumentoSign (IdDoc, Tipo) VALUES (5, 0)");
    // Taking away this one column makes the step needed again while DocumentoSign still holds a
    // record, the state in which the remove argument matters.
    exec("ALTER TABLE TipoDocumento DROP COLUMN DtSignTipoDoc");
    ASSERT_TRUE(ob.ActTabelaDocSign_Necessita(cn()));

    // Without removal the create fails: the records survive, and so do the entity settings
    // the step dropped before it failed.
    exec("UPDATE Cliente SET SignDocEntidade = 1");
    const platform::Resultado r = ob.ActTabelaDocSign(remove);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains(")\r\n(1)-(CREATE TABLE DocumentoSign")) << r.texto().toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DocumentoSign").toInt(), 1);
    EXPECT_EQ(value("SELECT SignDocEntidade FROM Cliente").toInt(), 1);

    // With removal the step replaces the table and succeeds: the record is gone and
    // SignDocEntidade is back at its default of 0.
    remove = true;
    ASSERT_TRUE(ob.ActTabelaDocSign(remove));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DocumentoSign").toInt(), 0);
    EXPECT_EQ(value("SELECT SignDocEntidade FROM Cliente").toInt(), 0);
}

// The classic steps dropped first outside their transaction: a step that then failed had
// already destroyed the data it was about to re-create.
TEST_P(ActualizaBDTest, FailedStepKeepsTheColumnsItWouldDrop)
{
    base();
    exec("ALTER TABLE Documento ADD COLUMN ATCUD " + db::columnType(engine(), 2, 50) + " NULL");
    exec("UPDATE Documento SET ATCUD = 'AB12-1'");
    // CCorrente is needed later in the step than Documento, so the failure comes after the old
    // ATCUD column has been dropped. Only a rollback that covers the drop can bring 'AB12-1' back.
    exec("DROP TABLE CCorrente");
    clsActualizaBD ob(connectionString());
    const platform::Resultado atcud = ob.ActTabelaATCUD();
    EXPECT_FALSE(atcud);
    EXPECT_TRUE(atcud.texto().contains(")\r\n(1)-(ALTER TABLE CCorrente")) << atcud.texto().toStdString();
    EXPECT_EQ(value("SELECT ATCUD FROM Documento").toString(), "AB12-1");
    EXPECT_FALSE(cn().ColumnExists("TipoDocumento", "IniSerieTipoDoc"));

    // Version 2 of the fuel notes before version 1: the third addition fails, none remains.
    const platform::Resultado v2 = ob.ActTabelaNCombustiveisV2();
    EXPECT_FALSE(v2);
    EXPECT_TRUE(v2.texto().contains(")\r\n(1)-(ALTER TABLE LinhaDocNCombustivel ADD COLUMN UnidNC")) << v2.texto().toStdString();
    EXPECT_FALSE(cn().ColumnExists("Produto", "UnidNCProduto"));

    // The stock summary already there and not to be removed: the create fails, rows stay.
    bool remove = false;
    ASSERT_TRUE(ob.ActTabelaResumoQtArmazem(remove));
    exec("INSERT INTO ProdutoArmPMC (IdProduto, IdArmazem, DataPMC, QtA) VALUES (1, 1, '2024-01-01', 3)");
    // The same call that worked two lines earlier now fails, because the table exists and remove
    // is still false.
    EXPECT_TRUE(ob.ActTabelaResumoQtArmazem(remove).texto().startsWith("Falha ao criar a estrutura das Tabelas\r\n("));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ProdutoArmPMC").toInt(), 1);
    remove = true;
    ASSERT_TRUE(ob.ActTabelaResumoQtArmazem(remove));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ProdutoArmPMC").toInt(), 0);

    // A series table without Ordem is made again in full.
    exec("CREATE TABLE TipoDocAT (IdAT INTEGER, IdTipoDoc INTEGER)");
    EXPECT_TRUE(ob.ActTabelaATCUDValidar_Necessita(cn()));
    ASSERT_TRUE(ob.ActTabelaATCUDValidar());
    EXPECT_TRUE(cn().ColumnExists("TipoDocAT", "Resposta"));
    EXPECT_EQ(value("SELECT StSerieTipoDoc FROM TipoDocumento").toInt(), 0);
    EXPECT_EQ(value("SELECT ChaveTipoDoc FROM TipoDocumento").toString(), "");
}

// The step the program runs itself, with a failure at each of its statements: the table is
// as it was (the drops that find nothing are the step's own business and may fail).
TEST_P(ActualizaBDTest, FailureAtAnyStatementOfTheSessaoStepLeavesTheTableAsItWas)
{
    base();
    clsActualizaBD ob(connectionString());
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Sessao"};
    // A regular expression for statements whose failure the step may survive: with one of these
    // failing, the step can still succeed without counting as an error.
    f.toleradas = QStringLiteral("\\bDROP\\b");
    f.escrita = [&] { return ob.ActTabelaSEssao().ok(); };
    // The table is dropped and made again from the base definition, with the same row as in
    // base(), so each round starts from the old structure whatever the round before left.
    f.repor = [&] {
        exec("DROP TABLE Sessao");
        createTables({"Sessao"});
        exec("INSERT INTO Sessao (IdCaixaSessao, StatusSessao) VALUES (1, 0)");
    };
    EXPECT_GE(f.corre(), 6);
    EXPECT_EQ(value("SELECT IdDocTrans FROM Sessao").toInt(), 0);
}

TEST_P(ActualizaBDTest, FuelNoteStepsLinkNoteLinesToTheirDocuments)
{
    base();
    exec("INSERT INTO LinhaDocumento (IdDocumento) VALUES (77)");
    // The line's key is assigned by the database, so it is read back to tie note 'A' to a real
    // document line.
    const long long linha = cn().LastIdentity("LinhaDocumento", "IdLinhaDoc");
    clsActualizaBD ob(connectionString());
    ASSERT_TRUE(ob.ActTabelaNCombustiveisV1());
    exec(QStringLiteral("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, CodNc) VALUES (%1, 'A')").arg(linha));
    exec("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, CodNc) VALUES (9999, 'B')");
    // The line already has note 'A', and a second note for it must be refused.
    EXPECT_LT(cn().Execute(QStringLiteral("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc) VALUES (%1)").arg(linha)), 0);
    int ticks = 0;
    ob.OnExecute = [&] { ++ticks; };
    ASSERT_TRUE(ob.ActTabelaNCombustiveisV2());
    EXPECT_EQ(ticks, 10);
    // Version 2 adds IdDoc and fills it by way of the document line: note 'A' leads to the line of
    // document 77, while 'B' has no line and gets 0.
    EXPECT_EQ(value("SELECT IdDoc FROM LinhaDocNCombustivel WHERE CodNc = 'A'").toInt(), 77);
    EXPECT_EQ(value("SELECT IdDoc FROM LinhaDocNCombustivel WHERE CodNc = 'B'").toInt(), 0);
    EXPECT_EQ(value("SELECT UnidNCProduto FROM Produto").toString(), "");

    // Version 1 again: notes gone, version 2 needed again.
    ASSERT_TRUE(ob.ActTabelaNCombustiveisV1());
    EXPECT_EQ(value("SELECT COUNT(*) FROM LinhaDocNCombustivel").toInt(), 0);
    EXPECT_TRUE(ob.ActTabelaNCombustiveisV2_Necessita(cn()));
}

TEST_P(ActualizaBDTest, ModoPagDiasAddsSeventeenColumnsWithDefaults)
{
    base();
    clsActualizaBD ob(connectionString());
    int ticks = 0;
    ob.OnExecute = [&] { ++ticks; };
    ASSERT_TRUE(ob.ActModoPagDias());
    EXPECT_EQ(ticks, 5);
    exec("INSERT INTO ModoPagamento (Registo) VALUES ('n')");
    // Covers P1ModPag to P8ModPag on the row added after the step and D1ModPag to D8ModPag on the
    // row stored before it. A missing column also shows, since value() reports a query that fails.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(value(QStringLiteral("SELECT P%1ModPag FROM ModoPagamento WHERE Registo = 'n'").arg(n)).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT D%1ModPag FROM ModoPagamento WHERE Registo = 'x'").arg(n)).toInt(), 0);
    }
    EXPECT_FALSE(ob.ActModoPagDias_Necessita(cn()));
}

// A parameterised suite runs only when it is instantiated, and the derived suite does not inherit
// the tests of its base, so each needs its own line here.
KV_ON_BOTH_ENGINES(UpgradeStepsTest);
KV_ON_BOTH_ENGINES(ActualizaBDTest);

} // namespace
