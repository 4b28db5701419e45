/*
 * Runs LerDadosCFG on a sale point and checks how the configured codes become ids, descriptions
 * and flags read from the company tables, and which wrong codes stop the sale. The first fixture
 * fills the tables by hand and gives its sale point codes that exist, then each test spoils a few
 * settings and runs the check again. The call reports three things that are tested apart: whether
 * the check could run, the last message it left, and Operacional. The second fixture tests the
 * context that owns the connection, and the third reads the demo settings file against a demo
 * company database. Program-wide values and the dialog recorder are shared between tests, so the
 * fixtures reset or restore them.
 */
#include "base/ValoresPrograma.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "config/ui/AvisosConfig.h"
#include "db/Connection.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

namespace {

// Sixty zeros mean that no flag is set. Tests overwrite single characters at zero-based positions
// 21 and 33, so the text must stay at least 34 characters long.
const QString kFlags = QString(60, u'0');

// The company tables the code check reads, with one valid row for every configured code.
class PostoVerificar : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function, so it
        // has to be tested here before the tables are touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The recorder outlives a single test. Tests that expect no dialog need it empty from the
        // start.
        kvtest::dialogs().clear();
        // The check takes another path on a production terminal, and the value is program-wide, so
        // every test of this fixture starts from the normal mode.
        DV2004RotinasBase::Valores().ModoProducao = false;
        createTables({"TipoDocumento", "Cliente", "Entidade", "Armazem", "Contabanco", "TipoPagamento", "Categoria",
                      "CCusto", "Produto"});
        // code, description, SAF-T kind, treasury, entity kind, receipt type, moves stock, active, flags
        tipo("FS", " Factura Simplificada ", 19, 1, 1, 0, 1, 1, kFlags);
        tipo("NC", "Nota de Credito", 4, 1, 1, 0, 1, 1, kFlags);
        tipo("GR", "Guia de Remessa", 12, 0, 1, 0, 0, 1, kFlags);
        tipo("CM", "Consulta de Mesa", 34, 0, 1, 0, 0, 1, kFlags);
        // The one row with receipt type 1, which is what the receipt slot asks of the type behind
        // ReciboID.
        tipo("RG", "Recibo", 9, 1, 1, 1, 0, 1, kFlags);
        // Entity kind 0 marks an internal type. A production terminal accepts it in its document
        // slots, where the kind 1 rows are refused.
        tipo("INT", "Interno", 1, 0, 0, 0, 0, 1, kFlags);
        tipo("DIV", "Divisao de Conta", 1, 0, 0, 0, 0, 1, kFlags);
        // The NULL is part of the data: this customer must still pass, as if the column held 0.
        // Each of the next three rows fails in one column only.
        exec("INSERT INTO Cliente (CodEntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade) VALUES ('CF', 0, NULL, 1)");
        exec("INSERT INTO Cliente (CodEntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade) VALUES ('ISENTO', 1, 0, 1)");
        exec("INSERT INTO Cliente (CodEntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade) VALUES ('OFF', 0, 1, 1)");
        exec("INSERT INTO Cliente (CodEntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade) VALUES ('INACT', 0, 0, 0)");
        exec("INSERT INTO Entidade (CodEntidade) VALUES ('E1')");
        // The code holds an acute accent, not an apostrophe. A setting written with an apostrophe
        // has to find this row.
        exec("INSERT INTO Entidade (CodEntidade) VALUES ('A´B')");
        exec("INSERT INTO Armazem (CodArmazem, DescArmazem, Registo, ControloData, ControloUser) VALUES ('A1', 'Loja', '', '', '')");
        // CX1 goes in before CXC because a test expects the central account to have the higher id.
        exec("INSERT INTO Contabanco (CodContaB) VALUES ('CX1')");
        exec("INSERT INTO Contabanco (CodContaB) VALUES ('CXC')");
        // Code, description and cash mark. Payment kinds and cash movements share one table, so
        // the same insert serves both.
        const char* movs[][3] = {{"NUM", "Numerario", "1"}, {"MB", "Multibanco", "0"}, {"ABT", "Abertura", "1"},
                                 {"FCH", "Fecho", "1"},     {"REF", "Reforco", "1"},   {"TRC", "Trocos", "1"},
                                 {"SGR", "Sangria", "1"},   {"CMP", "Compra", "1"}};
        for (auto& m : movs)
            exec(QStringLiteral("INSERT INTO TipoPagamento (CodTipoPagamento, DesignIniTipoPagamento, NumerarioMov, "
                                "NomeImgTipoPag) VALUES ('%1', ' %2 ', %3, '%1.png')")
                     .arg(m[0], m[1], m[2]));
        exec("INSERT INTO Categoria (CodCategoria) VALUES ('VEN')");
        exec("INSERT INTO CCusto (CodCCusto) VALUES ('LOJA')");
        exec("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, CodIIvaProduto) VALUES ('P1', 'Cafe', 23, '')");
        exec("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, CodIIvaProduto) VALUES ('P2', 'Livro', 6, 'M07')");
        // Comes last because it reads the id of the RG type, so the rows must already be there.
        configurar();
    }
    void TearDown() override
    {
        // Puts the mode back for tests of other fixtures, since the production test leaves it
        // true.
        DV2004RotinasBase::Valores().ModoProducao = false;
        DbTest::TearDown();
    }

    // The first arg call fills %1 and %2 together, and each later one fills the lowest marker
    // still left. The calls must therefore keep the order of the columns.
    void tipo(const char* cod, const char* des, int saft, int tes, int dest, int tipoDoc, int stock, int activo,
              const QString& flags)
    {
        exec(QStringLiteral("INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, SAFTTipoDoc, FazMovTesDoc, DestTipoDoc, TipoDoc, "
                            "MovStockDoc, ActivoDoc, Extra3Doc) VALUES ('%1', '%2', %3, %4, %5, %6, %7, %8, '%9')")
                 .arg(cod, des)
                 .arg(saft)
                 .arg(tes)
                 .arg(dest)
                 .arg(tipoDoc)
                 .arg(stock)
                 .arg(activo)
                 .arg(flags));
    }
    // Ids are given by the database, so tests read the expected one back by code instead of
    // writing a number.
    int idTipo(const QString& cod)
    {
        return cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ?", {cod}).toInt();
    }

    // A sale point whose every code exists, but for payment slots 2 to 5, left empty.
    void configurar()
    {
        p.setAdoCn(&cn());
        p.setTipoDocCodigo(0, "fs"); // codes compare without case
        p.setTipoDocCodigo(1, "NC");
        p.setTipoDocCodigo(10, "GR");
        p.setTipoDocCodigo(11, "CM");
        // The receipt is configured by id, not by code. After the check, slot 9 shows the code RG
        // although no code was set for it.
        p.setReciboID(idTipo("RG"));
        p.setEntidadeCodigo("CF");
        p.setArmazemCodigo("A1");
        p.setCaixaCodigo("CX1");
        p.setCaixaCentralCodigo("CXC");
        p.setPagamentoCod(0, "NUM");
        p.setPagamentoCod(1, "MB");
        p.setAbtCaixaCodigo("ABT");
        p.setFchCaixaCodigo("FCH");
        p.setRefCaixaCodigo("REF");
        p.setTrcCaixaCodigo("TRC");
        p.setSgrCaixaCodigo("SGR");
        p.setCmpCaixaCodigo("CMP");
        p.setCategoriaCodigo("VEN");
        p.setCCustoCodigo("LOJA");
        p.setRefProduto(1, "P1");
        p.setRefProduto(2, "P2");
        p.setDivContaDocCod("DIV");
        p.setDivContaEntCod("E1");
        // Slot 0 has a model but an empty printer, so the printer defaults can be seen: after a
        // complete check the empty one reads TALAO, and after a failed one it stays empty.
        p.setTipoDocModelo(0, "TALAO");
        p.setTipoDocImprimir(0, "");
    }
    // An empty payment slot leaves its own message, which would replace that of an earlier step.
    // Tests that compare the message of such a step call this first. The same code may stand in
    // several slots.
    void pagamentosTodos()
    {
        for (int i = 2; i <= 5; ++i)
            p.setPagamentoCod(i, "NUM");
    }

    // The test library builds a new fixture for each test, so settings never carry over from one
    // test to the next, only between runs inside a test.
    clsPostoVenda p;
};

TEST_P(PostoVerificar, EveryCodeFoundFillsIdsAndTheStationSells)
{
    // A true result means that the check ran to its end, not that every code was found. The text
    // inside is the message left by a failed step, and Operacional says whether the station may
    // sell.
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_TRUE(verificados);
    EXPECT_TRUE(p.Operacional());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    // Configured as fs and read back as FS.
    EXPECT_EQ(p.TipoDocCodigo(0), "FS");
    EXPECT_EQ(p.TipoDocDescricao(0), "Factura Simplificada");
    EXPECT_EQ(p.TipoDocID(0), idTipo("FS"));
    EXPECT_EQ(p.TipoDocSAFT(0), 19);
    EXPECT_TRUE(p.TipoDocMovTes(0));
    EXPECT_EQ(p.TipoDocSAFT(1), 4);
    EXPECT_EQ(p.TipoDocID(10), idTipo("GR"));
    EXPECT_EQ(p.TipoDocID(11), idTipo("CM"));
    EXPECT_FALSE(p.TipoDocMovTes(11));
    EXPECT_EQ(p.TipoDocID(9), idTipo("RG")); // the receipt slot goes by ReciboID
    EXPECT_EQ(p.TipoDocCodigo(9), "RG");
    EXPECT_EQ(p.TipoDocSAFT(2), -1);          // empty slots are cleared
    EXPECT_GT(p.EntidadeID(), 0);
    EXPECT_GT(p.ArmazemID(), 0);
    EXPECT_GT(p.CaixaID(), 0);
    // Also shows that the two accounts were looked up separately, since their ids differ.
    EXPECT_GT(p.CaixaCentralID(), p.CaixaID());
    EXPECT_EQ(p.PagamentoDesc(0), "Numerario");
    EXPECT_TRUE(p.PagamentoNumerario(0));
    EXPECT_FALSE(p.PagamentoNumerario(1));
    EXPECT_EQ(p.PagamentoImagem(1), "MB.png");
    EXPECT_TRUE(p.PagamentoActivo(1));
    EXPECT_FALSE(p.PagamentoActivo(2));
    EXPECT_EQ(p.AbtCaixaDesc(), "Abertura");
    EXPECT_GT(p.CmpCaixaID(), 0);
    EXPECT_EQ(p.SgrCaixaDesc(), "Sangria");
    EXPECT_GT(p.CategoriaID(), 0);
    EXPECT_GT(p.CCustoID(), 0);
    EXPECT_EQ(p.DescProduto(2), "Livro");
    EXPECT_EQ(p.IvaProduto(1), Currency(23));
    EXPECT_EQ(p.CodIIvaProduto(2), "M07");
    EXPECT_EQ(p.IdProduto(3), 0);
    // Slots 1 and 2 hold products and slot 3 was never set, so the count is 2.
    EXPECT_EQ(p.CountProdutoDC(), 2);
    EXPECT_EQ(p.DivContaDocId(), idTipo("DIV"));
    EXPECT_GT(p.DivContaEntId(), 0);
    // An empty payment slot is not found: its message stays, the station still sells.
    EXPECT_EQ(*verificados, QStringLiteral("MOVIMENTO DE TESOURARIA INVÁLIDO"));
    // Printers left empty take the main document's.
    EXPECT_EQ(p.TipoDocImprimir(0), "TALAO");
    EXPECT_EQ(p.ImprimirFecho(), "TALAO");
    EXPECT_EQ(p.ModeloGaveta(), "TALAO");
    EXPECT_EQ(p.ImprimirSenha(), ""); // no ticket model
}

TEST_P(PostoVerificar, MainDocumentMustBeAnInvoiceKind)
{
    pagamentosTodos();
    // NC exists and is active, so only its kind is wrong: slot 0 takes the 19 of FS but refuses
    // the 4 of NC. The refused slot is then cleared, with its kind back at -1.
    p.setTipoDocCodigo(0, "NC");
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_TRUE(verificados);
    EXPECT_FALSE(p.Operacional());
    EXPECT_EQ(*verificados, QStringLiteral("DOCUMENTO PRINCIPAL NÃO DEFENIDO"));
    EXPECT_EQ(p.TipoDocCodigo(0), "");
    EXPECT_EQ(p.TipoDocSAFT(0), -1);
}

TEST_P(PostoVerificar, InactiveBlockedOrRemoteTypesAreMissingInEverySlot)
{
    // Each type from T1 to T6 is refused for its own reason, while T7 has the same kind with good
    // flags and proves that the rest of the row is acceptable.
    QString bloqueado = kFlags, remoto = kFlags, branco = kFlags;
    bloqueado[21] = u'1';
    remoto[33] = u'1';
    // A blank is not a zero: at this position it blocks the type just as a 1 does.
    branco[21] = u' ';
    tipo("T1", "inactivo", 2, 0, 1, 0, 1, 0, kFlags);
    tipo("T2", "bloqueado", 2, 0, 1, 0, 1, 1, bloqueado);
    tipo("T3", "remoto", 2, 0, 1, 0, 1, 1, remoto);
    tipo("T4", "branco", 2, 0, 1, 0, 1, 1, branco);
    // Thirty characters reach position 21 but not 33. A text too short to hold both flags counts
    // as a missing type.
    tipo("T5", "curto", 2, 0, 1, 0, 1, 1, QString(30, u'0'));
    // The flags column is left out here, to cover a type whose flags were never written.
    exec("INSERT INTO TipoDocumento (CodTipoDoc, DesTipoDoc, SAFTTipoDoc, DestTipoDoc, TipoDoc, ActivoDoc) "
         "VALUES ('T6', 'nulo', 2, 1, 0, 1)");
    tipo("T7", "valido", 2, 0, 1, 0, 1, 1, kFlags);
    // Type Tn goes into slot n. The loop stays below slot 9, which does not go by its code in this
    // mode.
    for (int i = 1; i <= 7; ++i)
        p.setTipoDocCodigo(i, QStringLiteral("T%1").arg(i));
    ASSERT_TRUE(p.LerDadosCFG());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(p.TipoDocID(i), 0) << "slot " << i;
        EXPECT_EQ(p.TipoDocCodigo(i), "") << "slot " << i;
    }
    EXPECT_EQ(p.TipoDocID(7), idTipo("T7"));
    EXPECT_TRUE(p.Operacional()); // slots 1 to 11 never stop the sale
}

TEST_P(PostoVerificar, ReceiptSlotGoesByReciboID)
{
    // The id exists, but FS has receipt type 0. The check resets ReciboID to 0 and clears slot 9,
    // and the valid code RG set there does not save it.
    p.setReciboID(idTipo("FS")); // not a receipt type
    p.setTipoDocCodigo(9, "RG");
    ASSERT_TRUE(p.LerDadosCFG());
    EXPECT_EQ(p.ReciboID(), 0);
    EXPECT_EQ(p.TipoDocCodigo(9), "");
    EXPECT_EQ(p.TipoDocID(9), 0);
}

TEST_P(PostoVerificar, DefaultCustomerMustBeTaxableOnAndActive)
{
    pagamentosTodos();
    // The first three customers exist and fail by one column each; NOPE has no row. The four share
    // one message, and the code is cleared after each failure, so every pass sets it anew.
    for (const char* c : {"ISENTO", "OFF", "INACT", "NOPE"}) {
        p.setEntidadeCodigo(c);
        const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
        ASSERT_TRUE(verificados);
        EXPECT_FALSE(p.Operacional()) << c;
        EXPECT_EQ(*verificados, QStringLiteral("ENTIDADE INVÁLIDA")) << c;
        EXPECT_EQ(p.EntidadeID(), 0);
        EXPECT_EQ(p.EntidadeCodigo(), "");
    }
    p.setEntidadeCodigo("CF"); // a null OffEntidade counts as 0
    ASSERT_TRUE(p.LerDadosCFG());
    // The runs before this one stopped the sale. A good run turns it on again, so Operacional is
    // worked out afresh by each check.
    EXPECT_TRUE(p.Operacional());
}

TEST_P(PostoVerificar, MissingWarehouseStopsOnlyWhenWarehousesAreInUse)
{
    pagamentosTodos();
    p.setArmazemCodigo("ZZ");
    // The message is given in either case; this setting decides only whether the missing warehouse
    // also stops the sale.
    p.setTemArmazens(false);
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_TRUE(verificados);
    EXPECT_TRUE(p.Operacional());
    EXPECT_EQ(*verificados, QStringLiteral("ARMAZEM INVÁLIDO/NÃO DEFENIDO"));
    EXPECT_EQ(p.ArmazemID(), 0);
    // Set again so that the second run starts from the same wrong code, whatever the first one
    // left in it.
    p.setArmazemCodigo("ZZ");
    p.setTemArmazens(true);
    ASSERT_TRUE(p.LerDadosCFG());
    EXPECT_FALSE(p.Operacional());
}

TEST_P(PostoVerificar, EachMissingCashMovementStopsTheSaleWithItsMessage)
{
    pagamentosTodos();
    using Set = void (clsPostoVenda::*)(const QString&);
    // Each pair holds the setter to spoil and the message its step must leave, so a new movement
    // needs just one more line here.
    const std::pair<Set, const char*> casos[] = {
        {&clsPostoVenda::setCaixaCodigo, "CAIXA DE MOVIMENTO INVÁLIDA/MAL DEFINIDA"},
        {&clsPostoVenda::setAbtCaixaCodigo, "MOVIMENTO DE ABERTURA INVÁLIDO"},
        {&clsPostoVenda::setFchCaixaCodigo, "MOVIMENTO DE FECHO INVÁLIDO"},
        {&clsPostoVenda::setRefCaixaCodigo, "MOVIMENTO DE REFORÇO INVÁLIDO"},
        {&clsPostoVenda::setTrcCaixaCodigo, "MOVIMENTO DE TROCOS INVÁLIDO"},
        {&clsPostoVenda::setSgrCaixaCodigo, "MOVIMENTO DE SANGRIA INVÁLIDO"},
        {&clsPostoVenda::setCmpCaixaCodigo, "MOVIMENTO DE COMPRA INVÁLIDO"},
    };
    for (auto [set, msg] : casos) {
        // Restores the codes spoiled by the pass before. It does not touch payment slots 2 to 5,
        // so filling them once before the loop is enough.
        configurar();
        (p.*set)("XX");
        const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
        ASSERT_TRUE(verificados);
        EXPECT_FALSE(p.Operacional()) << msg;
        // The expected texts are plain UTF-8 bytes with accented letters, so they are converted
        // explicitly before the comparison.
        EXPECT_EQ(*verificados, QString::fromUtf8(msg));
    }
    // Those that never stop the sale.
    configurar();
    // Three codes are wrong at once, yet the message left is the one for the central account and
    // the station still sells.
    p.setCaixaCentralCodigo("XX");
    p.setCategoriaCodigo("XX");
    p.setCCustoCodigo("XX");
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_TRUE(verificados);
    EXPECT_TRUE(p.Operacional());
    EXPECT_EQ(*verificados, QStringLiteral("CAIXA CENTRAL INVÁLIDA/NÃO DEFINIDA"));
    EXPECT_EQ(p.CategoriaCodigo(), "");
    EXPECT_EQ(p.CCustoID(), 0);
}

TEST_P(PostoVerificar, LastFailureInStepOrderIsTheMessage)
{
    p.setTipoDocCodigo(0, "NC");
    p.setEntidadeCodigo("OFF");
    // The entity is set before the document, and payment slots 2 to 5 are empty as well. The
    // message still belongs to the entity, so the order of the steps decides and not the order of
    // the settings.
    p.setDivContaEntCod("NOPE");
    p.setDivContaDocCod("NOPE");
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_TRUE(verificados);
    EXPECT_FALSE(p.Operacional());
    EXPECT_EQ(*verificados, QStringLiteral("ENTIDADE PARA DIVISÃO DE CONTA INVÁLIDA"));
    EXPECT_EQ(p.DivContaDocCod(), "");
    EXPECT_EQ(p.DivContaDocId(), 0);
}

TEST_P(PostoVerificar, ProductionTerminalChecksOnlyDocumentsCustomerAndWarehouse)
{
    // Must come after SetUp, which puts the mode back to false.
    DV2004RotinasBase::Valores().ModoProducao = true;
    p.setTipoDocCodigo(0, "INT");
    p.setTipoDocCodigo(9, "INT"); // looked up by its code here
    p.setTipoDocCodigo(1, "FS");  // a customer type is not an internal one
    // E1 exists in Entidade and not in Cliente, so in this mode the code is looked up in the other
    // table.
    p.setEntidadeCodigo("E1");
    // In the normal mode a wrong code in either of these two cash settings would stop the sale.
    p.setCaixaCodigo("XX");
    p.setAbtCaixaCodigo("XX");
    p.setCategoriaCodigo("XX");
    ASSERT_TRUE(p.LerDadosCFG());
    EXPECT_TRUE(p.Operacional());
    EXPECT_EQ(p.TipoDocID(0), idTipo("INT"));
    EXPECT_EQ(p.TipoDocID(9), idTipo("INT"));
    EXPECT_EQ(p.TipoDocID(1), 0);
    EXPECT_GT(p.EntidadeID(), 0);
    EXPECT_EQ(p.CaixaCodigo(), "XX"); // not looked up, left as the file set it
    EXPECT_EQ(p.CategoriaCodigo(), "XX");
    EXPECT_EQ(p.ImprimirResumo(), "TALAO");
}

TEST_P(PostoVerificar, CodesReachSQLOnlyAsValues)
{
    p.setDivContaEntCod("A'B"); // stored with the database's apostrophe
    // The whole text has to count as one unknown code: no customer matches it, so the id is 0 and
    // the sale stops.
    p.setEntidadeCodigo("' OR 1=1 OR ''='");
    pagamentosTodos();
    ASSERT_TRUE(p.LerDadosCFG());
    EXPECT_GT(p.DivContaEntId(), 0);
    EXPECT_EQ(p.DivContaEntCod(), QStringLiteral("A´B"));
    EXPECT_EQ(p.EntidadeID(), 0);
    EXPECT_FALSE(p.Operacional());
}

TEST_P(PostoVerificar, DatabaseErrorStopsTheCheckAndSkipsThePrinterDefaults)
{
    // With its table gone the category step cannot run its query. This is an engine failure,
    // unlike a code that is merely not found, and it makes the whole result false.
    exec("DROP TABLE Categoria");
    const platform::ResultadoDe<QString> verificados = p.LerDadosCFG();
    ASSERT_FALSE(verificados);
    // The engine's failure as the connection classed it, its words apart; nothing shown from here.
    EXPECT_EQ(verificados.resultado().tipo(), platform::Falha::Motor);
    // The program's own text and the engine's words are kept apart. The words are compared
    // loosely, just for the table name, because they differ between engines.
    EXPECT_EQ(verificados.resultado().texto(), "LEITURA DE DADOS DAS TABELAS");
    EXPECT_TRUE(verificados.resultado().textoMotor().contains("Categoria", Qt::CaseInsensitive))
        << verificados.resultado().textoMotor().toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_GT(p.CmpCaixaID(), 0); // earlier steps stay
    // The failure does not lower this flag, so a caller must look at the result before trusting
    // Operacional.
    EXPECT_TRUE(p.Operacional());
    // The printer defaults come after the lookups, so a check that broke off leaves these empty.
    EXPECT_EQ(p.TipoDocImprimir(0), "");
    EXPECT_EQ(p.ImprimirFecho(), "");

    // No connection was ever given to this object. The check must return the same failure text,
    // without a dialog.
    clsPostoVenda semLigacao;
    kvtest::dialogs().clear();
    const platform::ResultadoDe<QString> semDados = semLigacao.LerDadosCFG();
    EXPECT_FALSE(semDados);
    EXPECT_EQ(semDados.resultado().texto(), "LEITURA DE DADOS DAS TABELAS");
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// TEST_P only defines the tests; they run once the suite is instantiated, so each fixture here is
// followed by a line like this one.
KV_ON_BOTH_ENGINES(PostoVerificar);

// The sale-point context and its connection.
class ContextoPosto : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        kvtest::dialogs().clear();
        // A full copy, because the tests overwrite the connection text and both timeouts in the
        // program-wide values.
        saved = DV2004RotinasBase::Valores();
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores() = saved;
        DbTest::TearDown();
    }
    DV2004RotinasBase::ValoresPrograma saved;
};

TEST_P(ContextoPosto, OpensReopensAndReportsAFailedOpenOnce)
{
    clsVunkeCfg ctx;
    EXPECT_FALSE(ctx.AdoPosto().IsOpen());
    // The settings object holds the address of the context's connection even before it is opened.
    // That address must stay the same through reopening and failure, or the sale point would query
    // a dead object.
    EXPECT_EQ(ctx.CfgPosto().AdoCn(), &ctx.AdoPosto());
    EXPECT_EQ(&ctx.CfgPosto(), &ctx.CfgPosto());

    auto& v = DV2004RotinasBase::Valores();
    v.LigacaoPrincipal = connectionString();
    // Two different numbers, so that swapping the timeouts would be noticed.
    v.TempoLigacao = 12;
    v.TempoComando = 34;
    ASSERT_TRUE(kvtest::feito(ctx.AbrirLigacoes()));
    // The second call finds the connection already open and must succeed too.
    ASSERT_TRUE(kvtest::feito(ctx.AbrirLigacoes()));
    EXPECT_TRUE(ctx.AdoPosto().IsOpen());
    EXPECT_EQ(ctx.AdoPosto().ConnectionTimeout, 12);
    EXPECT_EQ(ctx.AdoPosto().CommandTimeout, 34);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // SQLite can create a missing file but not a missing folder, so this open fails whichever
    // engine the test runs on.
    v.LigacaoPrincipal = QStringLiteral("Provider=SQLite;Data Source=") + folder() + "/no/such/dir/x.db";
    const platform::Resultado r = ctx.AbrirLigacoes();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), QStringLiteral("FALHA A ABRIR LIGAÇÃO ÀS BASE DE DADOS"));
    EXPECT_FALSE(r.textoMotor().isEmpty());
    // The connection was open before this call. A failed attempt leaves it closed and does not
    // fall back on the previous one.
    EXPECT_FALSE(ctx.AdoPosto().IsOpen());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    // The screens tell it as before, the engine's number and words in the log.
    MostraFalhaLigacoes(r);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({QStringLiteral("FALHA A ABRIR LIGAÇÃO ÀS BASE DE DADOS")}));
    EXPECT_EQ(ctx.CfgPosto().AdoCn(), &ctx.AdoPosto());

    // A failure is not final: the same context opens again as soon as the connection text is good.
    v.LigacaoPrincipal = connectionString();
    EXPECT_TRUE(kvtest::feito(ctx.AbrirLigacoes()));
}

TEST_P(ContextoPosto, HandOverValuesAndSettingsReferences)
{
    clsVunkeCfg ctx;
    ctx.setSeguranca("abc");
    EXPECT_EQ(ctx.Seguranca(), "ABC");
    ctx.setSupervisor("Ana");
    EXPECT_EQ(ctx.Supervisor(), "ANA");
    // The context has no open connection here, so a real code such as FS is answered with false,
    // just like an empty one.
    EXPECT_FALSE(ctx.VerificarDocumento(""));
    EXPECT_FALSE(ctx.VerificarDocumento("FS"));
    ctx.TotalEntregue = Currency::fromText("20.5");
    EXPECT_EQ(ctx.TotalEntregue, Currency::fromText("20.5"));

    clsPostoVenda* antes = &ctx.CfgPosto();
    ctx.RestoreCfg(); // nothing remembered: the current object stays
    EXPECT_EQ(&ctx.CfgPosto(), antes);
    // Remembers which settings object is in use, not a copy of its values. The price type changed
    // to 4 afterwards is therefore still 4 once RestoreCfg has run.
    ctx.MudaCfg();
    ctx.CfgPosto().setTipoPreco(4);
    ctx.RestoreCfg();
    EXPECT_EQ(&ctx.CfgPosto(), antes);
    EXPECT_EQ(ctx.CfgPosto().TipoPreco(), 4);
    EXPECT_EQ(&clsVunkeCfg::instancia(), &clsVunkeCfg::instancia());
}

KV_ON_BOTH_ENGINES(ContextoPosto);

// The demo company's treasury rows match the demo sale point's settings.
class PostoDemoBD : public kvtest::DbTest {};

TEST_P(PostoDemoBD, DemoTreasuryCodesAreFound)
{
    createCompanyDatabase(true);
    // A fatal failure in the helper ends only the helper, so the test has to stop here by itself.
    if (HasFatalFailure())
        return;
    kvtest::dialogs().clear();
    ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(folder()));
    clsPostoVenda p;
    // The folder must be the one the demo file was written to, and it has to be set before the
    // file is read.
    p.setPasta(folder());
    ASSERT_TRUE(p.ReadFileCFG());
    // The file gives codes only. The check that follows needs the connection to turn them into
    // ids.
    p.setAdoCn(&cn());
    ASSERT_TRUE(p.LerDadosCFG());
    EXPECT_GT(p.CaixaID(), 0);
    EXPECT_GT(p.CaixaCentralID(), 0);
    // Unlike the sale point built by hand above, the demo one must have a payment kind in each of
    // slots 0 to 5.
    for (int i = 0; i <= 5; ++i)
        EXPECT_GT(p.PagamentoID(i), 0) << i;
    EXPECT_TRUE(p.PagamentoNumerario(0));
    for (int32_t id : {p.AbtCaixaID(), p.FchCaixaID(), p.RefCaixaID(), p.TrcCaixaID(), p.SgrCaixaID(), p.CmpCaixaID()})
        EXPECT_GT(id, 0);
    EXPECT_GT(p.CategoriaID(), 0);
    EXPECT_GT(p.CCustoID(), 0);
}

KV_ON_BOTH_ENGINES(PostoDemoBD);

} // namespace
