/*
 * Checks the credit control of a customer or supplier: loading its figures, finding overdue
 * entries and deciding whether a new value still fits the limit. The fixture writes one row for
 * each kind of entity and hands its connection to a clsCredito, whose public fields the tests set
 * directly or fill through ReLoadvalores. Podefacturar works from those fields, so a test can skip
 * the load and choose its own figures. Failures are provoked by renaming tables and must come back
 * as results, with no dialog shown.
 */
#include "accounts/clsCredito.h"
#include "config/ConfigBase.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Montantes.h"
#include "support/RecordingDialogs.h"

namespace {

// The credit figures of one customer and one supplier, and their open current-account entries.
class CreditoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that call, so it has
        // to be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        // The customer and the supplier are both read under id 1; EntidadeTipo alone tells them
        // apart, 1 for the customer and 2 for the supplier.
        exec("INSERT INTO Cliente (CodEntidade, LimiteCreditoEntidade, CreditoActualEntidade, NMaxDiasCreEntidade, SaldoRespEntidade, "
             "IncRespLimEntidade, ContenciosoEntidade, Registo, ControloData, ControloUser) VALUES ('C1', 100, 60, 30, 15, 1, 1, '', '', '')");
        // SaldoRespEntidade is 5 but IncRespLimEntidade is 0, so loading this row must give a
        // pending credit of 0, not 5.
        exec("INSERT INTO Fornecedor (CodEntidade, LimiteCreditoEntidade, CreditoActualEntidade, NMaxDiasCreEntidade, SaldoRespEntidade, "
             "IncRespLimEntidade, Registo, ControloData, ControloUser) VALUES ('F1', 50, 10, 0, 5, 0, '', '', '')");
        c.setAdoCn(&cn());
        c.EntidadeID = 1;
        c.EntidadeTipo = 1;
        // Overdue days are counted back from this date: with 30 days allowed, the latest issue
        // date that counts is 1 May 2024.
        c.DATA = QDate(2024, 5, 31);
        c.setFazControlo(1);
    }
    // An open entry of the customer: issued on that date, with what is still open.
    void entrada(const char* data, const char* debito, const char* pago, int tipoLanc = 1)
    {
        exec(QStringLiteral("INSERT INTO CCorrente (IdEntidade, TipoEntidadeCC, TipoLancCC, DatEmiDocCC, SituacaoCC, ValorDebCC, PagoDebCC) "
                            "VALUES (1, 1, %1, '%2', 0, %3, %4)").arg(tipoLanc).arg(QString::fromLatin1(data), QString::fromLatin1(debito), QString::fromLatin1(pago)));
    }
    clsCredito c;
};

TEST_P(CreditoTest, FiguresOfCustomersAndSuppliers)
{
    EXPECT_TRUE(kvtest::feito(c.ReLoadvalores()));
    EXPECT_EQ(c.LimiteCredito, 100);
    EXPECT_EQ(c.CreditoEmUso, 60);
    EXPECT_EQ(c.CreditoPendente, 15);
    EXPECT_EQ(c.MaxDiasAtraso, 30);
    EXPECT_EQ(c.ControlaPendente(), 1);
    EXPECT_TRUE(c.EstaNoContencioso);
    c.EntidadeTipo = 2;
    EXPECT_TRUE(kvtest::feito(c.ReLoadvalores()));
    EXPECT_EQ(c.LimiteCredito, 50);
    EXPECT_EQ(c.CreditoPendente, 0) << "responsibilities that do not count are not loaded";
    EXPECT_FALSE(c.EstaNoContencioso) << "a supplier is never in litigation";
    c.EntidadeID = 99;
    EXPECT_TRUE(kvtest::feito(c.ReLoadvalores()));
    EXPECT_EQ(c.LimiteCredito, 50) << "no row changes nothing";
}

// A read that fails answers under its own words, the engine's apart, shows nothing and keeps
// the figures it had.
TEST_P(CreditoTest, FailedReadsAnswerTheEngineFailure)
{
    c.LimiteCredito = 7;
    c.MaxDiasAtraso = 30;
    // Podefacturar reads LinhaDocumento only for the pending orders, so without this the renamed
    // table would not make it fail.
    c.setControlaEncomendas(1);
    exec("ALTER TABLE Cliente RENAME TO ClienteFora");
    exec("ALTER TABLE LinhaDocumento RENAME TO LinhaFora");
    // The three results are taken while the tables are away and checked once the names are back,
    // so a failed check cannot leave them renamed.
    const platform::Resultado recarga = c.ReLoadvalores();
    const platform::ResultadoDe<bool> cabe = c.Podefacturar(1);
    const platform::ResultadoDe<bool> plafond = c.PlafoundValidoCliente(1, 1);
    exec("ALTER TABLE ClienteFora RENAME TO Cliente");
    exec("ALTER TABLE LinhaFora RENAME TO LinhaDocumento");
    const struct {
        const char* passo;
        platform::Resultado r;
        const char* texto;
    } casos[] = {
        {"reload", recarga, "FALHA A RECARREGAR INFO. CRÉDITO"},
        {"limit", cabe.resultado(), "FALHA A CALCULAR ENCOMENDAS POR PROCESSAR"},
        {"customer", plafond.resultado(), "FALHA A RECARREGAR INFO. CRÉDITO"},
    };
    for (const auto& k : casos) {
        EXPECT_EQ(k.r.tipo(), platform::Falha::Motor) << k.passo;
        EXPECT_EQ(k.r.texto(), QString::fromUtf8(k.texto)) << k.passo;
        EXPECT_FALSE(k.r.textoMotor().isEmpty()) << k.passo;
    }
    EXPECT_EQ(c.LimiteCredito, 7);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
}

TEST_P(CreditoTest, OverdueDocuments)
{
    c.MaxDiasAtraso = 30;
    entrada("2024-05-01", "10", "9.01");   // 0.99 open: not overdue
    entrada("2024-05-02", "10", "0");      // after the limit date
    EXPECT_FALSE(kvtest::valor(c.DocumentosEmAtraso()));
    entrada("2024-05-01", "10", "9");      // exactly 30 days, 1.00 open
    entrada("2024-04-01", "10", "0", 2);   // a supplier's kind of entry
    EXPECT_TRUE(kvtest::valor(c.DocumentosEmAtraso()));
    // Of the four entries just one meets every condition: at least 30 days old, 1.00 or more still
    // open, and of kind 1.
    EXPECT_EQ(c.NumDocAtraso(), 1);
    // Zero days allowed turns the search off instead of making every entry late, and the count
    // falls back to 0.
    c.MaxDiasAtraso = 0;
    EXPECT_FALSE(kvtest::valor(c.DocumentosEmAtraso()));
    EXPECT_EQ(c.NumDocAtraso(), 0);
    c.MaxDiasAtraso = 30;
    c.setFazControlo(2);
    EXPECT_FALSE(kvtest::valor(c.DocumentosEmAtraso())) << "control off";
    c.setFazControlo(1);
    exec("ALTER TABLE CCorrente RENAME TO CCorrenteFora");
    const platform::ResultadoDe<bool> falhada = c.DocumentosEmAtraso();
    exec("ALTER TABLE CCorrenteFora RENAME TO CCorrente");
    ASSERT_FALSE(falhada) << "a failed search is no answer";
    EXPECT_EQ(falhada.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(falhada.resultado().texto(), "FALHA A PESQUISAR DOC. EM ATRASO");
    EXPECT_FALSE(falhada.resultado().textoMotor().isEmpty());
    EXPECT_EQ(c.NumDocAtraso(), 1) << "it counts as overdue";
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(CreditoTest, NewValueAgainstTheLimit)
{
    c.LimiteCredito = 100;
    // In use 59.99 plus pending 15 leaves 25.01 of the 100; one cent more gives -0.01 available
    // and a refusal.
    c.CreditoEmUso = kvtest::C("59.99");
    c.CreditoPendente = 15;
    c.setControlaPendente(-1);
    EXPECT_EQ(c.ControlaPendente(), 1);
    EXPECT_TRUE(kvtest::valor(c.Podefacturar(kvtest::C("25.01")))) << "the limit reached exactly";
    EXPECT_FALSE(kvtest::valor(c.Podefacturar(kvtest::C("25.02"))));
    EXPECT_EQ(c.CreditoDisponivel, kvtest::C("-0.01"));
    // With the pending 15 left out of the sum, 100 - 59.99 leaves 40.01.
    c.setControlaPendente(0);
    EXPECT_TRUE(kvtest::valor(c.Podefacturar(kvtest::C("40.01"))));
    // Pending orders: what is still to deliver of the customer's open order lines.
    exec("INSERT INTO TipoDocumento (CodTipoDoc, MovStockDoc, TipoMovDoc, TipoStockDoc, IdTipoLinhaCC) VALUES ('ENC', 1, 1, 2, '0')");
    exec("INSERT INTO Documento (IdTipoDoc, IdEntidade, TipoDestDocumento, Facturado, JaProcDoc) VALUES (1, 1, 1, 1, 1)");
    // Of the 10 ordered, 4 are used up, so 6/10 of the line with its tax is pending: 0.6 * (100 +
    // 23) = 73.8, and 200 - 73.8 leaves 126.2.
    exec("INSERT INTO LinhaDocumento (IdDocumento, QuantLinhaDoc, QuantGastaLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc) VALUES (1, 10, 4, 100, 23)");
    exec("INSERT INTO Documento (IdTipoDoc, IdEntidade, TipoDestDocumento, Facturado, JaProcDoc) VALUES (1, 1, 1, 0, 0)");
    // This line of 500 would break the limit of 200 by itself. Its document has Facturado and
    // JaProcDoc at 0, so it must not count.
    exec("INSERT INTO LinhaDocumento (IdDocumento, QuantLinhaDoc, LiquidoLinhaDoc) VALUES (2, 1, 500)");
    c.setControlaEncomendas(1);
    const QString formato = config::configBase().VendasFormato;
    config::configBase().VendasFormato = QStringLiteral("#,##0.00");  // the value is rounded to its decimals
    c.LimiteCredito = 200;
    c.CreditoEmUso = 0;
    EXPECT_TRUE(kvtest::valor(c.Podefacturar(kvtest::C("126.2"))));
    EXPECT_EQ(c.CreditoEncomendas, kvtest::C("73.8"));
    EXPECT_FALSE(kvtest::valor(c.Podefacturar(kvtest::C("126.21"))));
    // The configuration is shared beyond this test, so the old format goes back; a failed EXPECT
    // does not leave the function, so this line is still reached.
    config::configBase().VendasFormato = formato;

    c.setFazControlo(0);
    c.CreditoDisponivel = 7;
    EXPECT_TRUE(kvtest::valor(c.Podefacturar(1000)));
    EXPECT_EQ(c.CreditoDisponivel, 7) << "control off: nothing changes";
}

KV_ON_BOTH_ENGINES(CreditoTest);

} // namespace
