/*
 * Checks what clsContaCorrente leaves in the database when it posts, rewrites, removes, cancels or
 * recounts current-account entries. Most tests create an entity, post through the fixture's lanca
 * or call the class directly on cn(), then compare chosen columns with an expected text. Direct
 * calls serve where the Resultado itself matters: a refusal must be of kind Recusada with its
 * exact message, an engine failure of kind Motor. Entity totals, treasury movements, bills and
 * session figures are checked along with the entry, since one posting moves several of them
 * together.
 */
#include "ContaCorrenteDb.h"
#include "accounts/clsLiquidar.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "support/Feito.h"

#include <functional>

namespace {

using kvtest::ValoresLinha;

class ContaCorrenteTest : public kvtest::ContaCorrenteDb {};

// The order counts: linha joins the columns in list order, and the expected texts below are
// written in that same order.
const QStringList kValores{QStringLiteral("SituacaoCC"), QStringLiteral("ValorDebCC"), QStringLiteral("ValorCreCC"),
                           QStringLiteral("PagoDebCC"), QStringLiteral("PagoCreCC"), QStringLiteral("ValorDebCCMd"),
                           QStringLiteral("PagoCreCCMd"), QStringLiteral("DataPagCC")};
const QStringList kTotais{QStringLiteral("CreditoActualEntidade"), QStringLiteral("AcDebitoEntidade"),
                          QStringLiteral("AcCreditoEntidade"), QStringLiteral("ExportEntidade")};

// Kind 1 debits the customer and leaves the entry open (SituacaoCC 0) with the balance at +100.
// Kind 2 credits it, giving -100. Kind 3 writes both sides as already paid, so the entry is closed
// (SituacaoCC 2) and the balance stays 0 while both accumulators grow. Kind 4 writes the same
// entry as kind 3 but lowers both accumulators by 100. A debit of zero is closed at once, with no
// payment date.
TEST_P(ContaCorrenteTest, EachPostingKindWritesItsEntryAndMovesTheCustomerTotals)
{
    struct Caso {
        int kind;
        double valor;
        const char* entry;
        const char* totals;
    } casos[] = {
        {1, 100, "SituacaoCC=0|ValorDebCC=100|ValorCreCC=0|PagoDebCC=0|PagoCreCC=0|ValorDebCCMd=100|PagoCreCCMd=0|DataPagCC=",
         "CreditoActualEntidade=100|AcDebitoEntidade=100|AcCreditoEntidade=0|ExportEntidade=0"},
        {1, 0, "SituacaoCC=2|ValorDebCC=0|ValorCreCC=0|PagoDebCC=0|PagoCreCC=0|ValorDebCCMd=0|PagoCreCCMd=0|DataPagCC=",
         "CreditoActualEntidade=0|AcDebitoEntidade=0|AcCreditoEntidade=0|ExportEntidade=0"},
        {2, 100, "SituacaoCC=0|ValorDebCC=0|ValorCreCC=100|PagoDebCC=0|PagoCreCC=0|ValorDebCCMd=0|PagoCreCCMd=0|DataPagCC=2024-05-10",
         "CreditoActualEntidade=-100|AcDebitoEntidade=0|AcCreditoEntidade=100|ExportEntidade=0"},
        {3, 100, "SituacaoCC=2|ValorDebCC=100|ValorCreCC=100|PagoDebCC=100|PagoCreCC=100|ValorDebCCMd=100|PagoCreCCMd=100|DataPagCC=2024-05-10",
         "CreditoActualEntidade=0|AcDebitoEntidade=100|AcCreditoEntidade=100|ExportEntidade=0"},
        {4, 100, "SituacaoCC=2|ValorDebCC=100|ValorCreCC=100|PagoDebCC=100|PagoCreCC=100|ValorDebCCMd=100|PagoCreCCMd=100|DataPagCC=2024-05-10",
         "CreditoActualEntidade=0|AcDebitoEntidade=-100|AcCreditoEntidade=-100|ExportEntidade=0"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.kind);
        // A new customer for each case, so the totals start from zero. ExportEntidade starts at 1
        // and is expected at 0 afterwards: a posting clears it, even one of zero value.
        const qint32 cli = novaEntidade(1, {{QStringLiteral("ExportEntidade"), 1}});
        const qint32 id = lanca(lancamento(1, cli, c.kind, platform::duploParaMoeda(c.valor), ++n));
        ASSERT_GT(id, 0) << erro_.toStdString();
        EXPECT_EQ(entrada(id, kValores), QString::fromLatin1(c.entry));
        EXPECT_EQ(entidade(1, cli, kTotais), QString::fromLatin1(c.totals));
    }
}

// Runs GravarCreditoEntidade alone, with no entry behind it. A debit of 100 raises a customer's
// balance and lowers a supplier's, while AcDebitoEntidade grows by 100 for both. Estorno turns the
// signs round: the same customer debit gives -100 in balance and accumulator. A responsibility of
// 1 also adds 100 to SaldoRespEntidade and AcumRespEntidade, whereas -1 leaves both at 0. A
// customer debit or a supplier credit with responsibility 1 is refused, and so are kinds 0 and 5,
// just outside the range 1 to 4.
TEST_P(ContaCorrenteTest, EntityTotalsFollowTheTableOfKindsAndResponsibilities)
{
    struct Caso {
        int tabela, kind, resp;
        bool estorno, ok;
        const char* totals; // or the message
    } casos[] = {
        {1, 1, 0, false, true, "CreditoActualEntidade=100|AcDebitoEntidade=100|AcCreditoEntidade=0|SaldoRespEntidade=0|AcumRespEntidade=0"},
        {1, 1, 0, true, true, "CreditoActualEntidade=-100|AcDebitoEntidade=-100|AcCreditoEntidade=0|SaldoRespEntidade=0|AcumRespEntidade=0"},
        {2, 1, 0, false, true, "CreditoActualEntidade=-100|AcDebitoEntidade=100|AcCreditoEntidade=0|SaldoRespEntidade=0|AcumRespEntidade=0"},
        {1, 4, 0, false, true, "CreditoActualEntidade=0|AcDebitoEntidade=-100|AcCreditoEntidade=-100|SaldoRespEntidade=0|AcumRespEntidade=0"},
        {1, 2, -1, false, true, "CreditoActualEntidade=-100|AcDebitoEntidade=0|AcCreditoEntidade=100|SaldoRespEntidade=0|AcumRespEntidade=0"},
        {1, 2, 1, false, true, "CreditoActualEntidade=-100|AcDebitoEntidade=0|AcCreditoEntidade=100|SaldoRespEntidade=100|AcumRespEntidade=100"},
        {1, 3, 1, false, true, "CreditoActualEntidade=0|AcDebitoEntidade=100|AcCreditoEntidade=100|SaldoRespEntidade=100|AcumRespEntidade=100"},
        {2, 1, 1, false, true, "CreditoActualEntidade=-100|AcDebitoEntidade=100|AcCreditoEntidade=0|SaldoRespEntidade=100|AcumRespEntidade=100"},
        {1, 1, 1, false, false, "[CC-103] Movimento Pendente a débito em Clientes."},
        {2, 2, 1, false, false, "[CC-102] Movimento Pendente a Crédito em Fornecedores."},
        {1, 0, 0, false, false, "[CC-104] Tipo de Entidade a movimentar é inválida."},
        {1, 5, 0, false, false, "[CC-104] Tipo de Entidade a movimentar é inválida."},
    };
    const QStringList cols{QStringLiteral("CreditoActualEntidade"), QStringLiteral("AcDebitoEntidade"), QStringLiteral("AcCreditoEntidade"),
                           QStringLiteral("SaldoRespEntidade"), QStringLiteral("AcumRespEntidade")};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tabela << "/" << c.kind << "/" << c.resp << "/" << c.estorno);
        const qint32 e = novaEntidade(c.tabela);
        // Taken before the call, to show that a refusal leaves the totals untouched.
        const QString antes = entidade(c.tabela, e, cols);
        clsContaCorrente cc;
        cc.adoCC = &cn();
        cc.Estorno = c.estorno;
        const platform::Resultado r = cc.GravarCreditoEntidade(int16_t(c.tabela), e, 100, int16_t(c.kind), int16_t(c.resp));
        EXPECT_EQ(r.ok(), c.ok);
        // The call must leave the reversal flag as the caller set it, whether it succeeds or is
        // refused.
        EXPECT_EQ(cc.Estorno, c.estorno);
        if (c.ok) EXPECT_EQ(entidade(c.tabela, e, cols), QString::fromLatin1(c.totals));
        else {
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
            EXPECT_EQ(r.texto(), QString::fromUtf8(c.totals));
            EXPECT_EQ(entidade(c.tabela, e, cols), antes);
        }
    }
    // Any kind but 1 is a supplier: one that does not exist is reported.
    clsContaCorrente cc;
    cc.adoCC = &cn();
    const platform::Resultado r = cc.GravarCreditoEntidade(3, 999, 100, 1, 0);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));
}

// The name and the remarks are cut to 50 characters and the tax number to 15. "O'Neil " has 7
// characters, so 43 of the 60 x's remain. The apostrophe is stored as an acute accent, and this
// replacement keeps the length, so the cut falls in the same place.
TEST_P(ContaCorrenteTest, TextsAreCutAndQuotesKept)
{
    const qint32 cli = novaEntidade(1);
    ficha_.setEntidadeNome(QStringLiteral("O'Neil ") + QString(60, u'x'));
    ficha_.setEntidadeNCtr(QStringLiteral("12345678901234567890"));
    LancamentoCC l = lancamento(1, cli, 1, 10, 1);
    l.mObs = QString(60, u'o');
    l.MovDeResponsabilidade = 0;
    const qint32 id = lanca(l);
    ASSERT_GT(id, 0) << erro_.toStdString();
    const db::Recordset rs = le(QStringLiteral("SELECT NomeEntidade, NCtrEntidade, ObsDocCC, TipoMovCC FROM CCorrente WHERE IdCC = ?"), {id});
    EXPECT_EQ(rs.Text(QStringLiteral("NomeEntidade")), (QStringLiteral("O´Neil ") + QString(60, u'x')).left(50));
    EXPECT_EQ(rs.Text(QStringLiteral("NCtrEntidade")), QStringLiteral("123456789012345"));
    EXPECT_EQ(rs.Text(QStringLiteral("ObsDocCC")).size(), 50);
}

// A customer's credit or a supplier's kind 4 enters the account as a debit of 30; a debit of
// either entity leaves it as a credit of 30. All four movements are expected with BloqueadoMov at
// 1.
TEST_P(ContaCorrenteTest, PaymentLinesBecomeTreasuryMovementsOnTheEntitysSide)
{
    const qint32 caixa = novaConta();
    struct Caso {
        int tabela, kind;
        const char* mov;
    } casos[] = {{1, 2, "DebMovConta=30|CreMovConta=0|BloqueadoMov=1"},
                 {1, 1, "DebMovConta=0|CreMovConta=30|BloqueadoMov=1"},
                 {2, 1, "DebMovConta=0|CreMovConta=30|BloqueadoMov=1"},
                 {2, 4, "DebMovConta=30|CreMovConta=0|BloqueadoMov=1"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tabela << "/" << c.kind);
        const qint32 e = novaEntidade(c.tabela);
        // pag_ belongs to the fixture and lives through the loop, so the previous case's line has
        // to be cleared before the next is filled.
        pag_.ClearPag();
        pag_.Dados().MovConta = caixa;
        pag_.Dados().MovInterno = 1;
        pag_.Dados().ValorLancamento = Currency(30);
        LancamentoCC l = lancamento(c.tabela, e, c.kind, 30, ++n);
        l.bLancaTesouraria = true;
        // Only the first case has no document: its line must end with QuemUsa 1 and the new
        // entry's id. The others must end with QuemUsa 0 and document 57.
        l.iIdDocumento = n == 1 ? 0 : 57;
        const qint32 id = lanca(l);
        ASSERT_GT(id, 0) << erro_.toStdString();
        EXPECT_EQ(linha(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = ?"),
                        {QStringLiteral("DebMovConta"), QStringLiteral("CreMovConta"), QStringLiteral("BloqueadoMov")}, {id}),
                  QString::fromLatin1(c.mov));
        // The first line names whose staged rows it replaces: the document, or else the entry.
        EXPECT_EQ(pag_.Dados().QuemUsa, n == 1 ? 1 : 0);
        EXPECT_EQ(pag_.Dados().QuemUsaID, n == 1 ? id : 57);
    }
    // An entity of no kind gets no movement.
    pag_.ClearPag();
    pag_.Dados().MovConta = caixa;
    pag_.Dados().MovInterno = 1;
    LancamentoCC l = lancamento(0, 0, 3, 30, ++n);
    l.bLancaTesouraria = true;
    // Called directly because lanca would keep only the logged form of the result, and the
    // operator's text is what is compared. The transaction is left uncommitted.
    clsContaCorrente cc;
    cc.adoCC = &cn();
    db::Transaccao t(cn());
    const platform::Resultado r = cc.LancarContaCorrente(l); // kind 0 reads Fornecedor 0: no such entity
    EXPECT_EQ(r.texto(), QStringLiteral("[CC-101] Entidade não encontrada. Débito/Crédito não actualizado. "));
}

// The payment line has an amount to post but no account, so the whole posting is refused, not just
// its treasury part. IDCC must stay 0, so that a caller does not take the number of an entry that
// was not kept.
TEST_P(ContaCorrenteTest, IncompleteTreasuryLineFailsThePosting)
{
    const qint32 cli = novaEntidade(1);
    LancamentoCC l = lancamento(1, cli, 2, 30, 1);
    l.bLancaTesouraria = true;
    pag_.Dados().MovInterno = 1; // no account
    clsContaCorrente cc;
    cc.adoCC = &cn();
    db::Transaccao t(cn());
    const platform::Resultado r = cc.LancarContaCorrente(l);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(cc.IDCC, 0);
    EXPECT_EQ(r.texto(), QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA."));
}

// An entry whose batched insert touches no row (the server dropped it without an error) is
// told by its posting kind, not as a runtime failure.
TEST_P(ContaCorrenteTest, EntryInsertTouchingNoRowIsToldByItsKind)
{
    const qint32 cli = novaEntidade(1);
    // Both triggers drop the row silently: RAISE(IGNORE) abandons the insert in SQLite, and a
    // BEFORE trigger that returns NULL skips the row in PostgreSQL. The statement then succeeds
    // with zero rows touched, which is the condition under test.
    if (engine() == db::Engine::SQLite) {
        exec("CREATE TRIGGER sem_entrada BEFORE INSERT ON CCorrente BEGIN SELECT RAISE(IGNORE); END");
    } else {
        exec("CREATE FUNCTION sem_entrada() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$");
        exec("CREATE TRIGGER sem_entrada BEFORE INSERT ON CCorrente FOR EACH ROW EXECUTE FUNCTION sem_entrada()");
    }
    // Kinds 3 and 4 share one code, while 1 and 2 have their own.
    const struct { int kind; const char* codigo; } casos[] = {{1, "[CC-204]"}, {2, "[CC-203]"}, {3, "[CC-202]"}, {4, "[CC-202]"}};
    qint32 n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.kind);
        LancamentoCC l = lancamento(1, cli, c.kind, 30, ++n);
        clsContaCorrente cc;
        cc.adoCC = &cn();
        // With a Lote set, the posting only queues its statements. LancarContaCorrente therefore
        // succeeds here, and the dropped row comes to light when the batch is sent.
        db::Lote lote;
        cc.Lote = &lote;
        cc.EntidadeNoFim = true;
        // Each case gets its own number, 900001 to 900004, because the queued insert has not run
        // yet and cannot supply one.
        cc.IdReservado = 900000 + n;
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(cc.LancarContaCorrente(l)));
        const platform::Resultado r = lote.enviaResultado(cn());
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QString::fromLatin1(c.codigo) + QStringLiteral(" Falha ao Inserir Movimento na Conta Corrente"));
    }
}

// Two bill lines of 60 and 40 make up a kind 3 posting of 100 marked as a responsibility. The test
// follows them into Letra, MovimentoContaB, the entry and the customer's responsibility totals.
TEST_P(ContaCorrenteTest, BillLinesWriteTheirBillsAndResponsibilitiesWaitAsPending)
{
    const qint32 caixa = novaConta();
    const qint32 cli = novaEntidade(1);
    pag_.Dados().MovConta = caixa;
    pag_.Dados().MovInterno = 1;
    pag_.Dados().ValorLancamento = Currency(60);
    pag_.Dados().Letra = 1;
    pag_.Dados().TxtNumDoc = QStringLiteral("L'1");
    pag_.Dados().DataVencimento = QDate(2024, 8, 10);
    ASSERT_TRUE(kvtest::feito(pag_.AddPag()));
    // Makes the second line the one Dados() refers to, so the assignments below do not overwrite
    // the first.
    pag_.setIndexPag(2);
    pag_.Dados().MovConta = caixa;
    pag_.Dados().MovInterno = 1;
    pag_.Dados().ValorLancamento = Currency(40);
    pag_.Dados().Letra = 1;
    LancamentoCC l = lancamento(1, cli, 3, 100, 1);
    l.bLancaTesouraria = true;
    l.MovDeResponsabilidade = 1;
    const qint32 id = lanca(l);
    ASSERT_GT(id, 0) << erro_.toStdString();
    // Each bill line has its own bill, and its movement carries that bill.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Letra WHERE IdMovCC = ? AND TipoLetra = 0 AND EstadoLetra = 0"), {id}), 2);
    // Matching the amounts proves the pairing: 60 with 60 and 40 with 40 give 2. If both movements
    // carried the same bill, only one would match its value and the count would be 1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN Letra L ON L.IdLetra = M.IdLetra "
                                   "WHERE M.IdMovCC = ? AND L.ValorLetra = M.DebMovConta"), {id}), 2);
    // The apostrophe in the bill's number is stored as an acute accent, as in the entity's name,
    // and the due date comes from the payment line rather than from the posting.
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM Letra WHERE IdMovCC = ? AND ValorLetra = 60"),
                    {QStringLiteral("NumeroLetra"), QStringLiteral("DtVencLetra"), QStringLiteral("IdContaLetra")}, {id}),
              QStringLiteral("NumeroLetra=L´1|DtVencLetra=2024-08-10|IdContaLetra=%1").arg(caixa));
    // A responsibility paid at once waits in the pending columns.
    EXPECT_EQ(entrada(id, {QStringLiteral("TipoMovCC"), QStringLiteral("PagoDebCC"), QStringLiteral("PagoCreCC"), QStringLiteral("PagPendDebCC"),
                           QStringLiteral("PagPendCreCC"), QStringLiteral("PagPendCreCCMd")}),
              QStringLiteral("TipoMovCC=1|PagoDebCC=0|PagoCreCC=0|PagPendDebCC=100|PagPendCreCC=100|PagPendCreCCMd=100"));
    // The pending state concerns the entry only; the customer's responsibility totals rise by 100
    // straight away.
    EXPECT_EQ(entidade(1, cli, {QStringLiteral("SaldoRespEntidade"), QStringLiteral("AcumRespEntidade")}),
              QStringLiteral("SaldoRespEntidade=100|AcumRespEntidade=100"));
}

// Uses the same posting as the bill test, since it writes to the most tables: entry, customer,
// movements and bills. It is run through the fixture's fault-injection helper.
TEST_P(ContaCorrenteTest, EachStatementOfAPostingFailedInTurn)
{
    const qint32 caixa = novaConta();
    const qint32 cli = novaEntidade(1);
    kvtest::CadaFalha f = falhasCC([&] {
        // Local to the callback, so each run builds its payment lines afresh and none is left over
        // from a run that failed half way.
        clsPagamento pag;
        pag.Dados().MovConta = caixa;
        pag.Dados().MovInterno = 1;
        pag.Dados().ValorLancamento = Currency(60);
        pag.Dados().Letra = 1;
        if (!pag.AddPag()) return false;
        pag.setIndexPag(2);
        pag.Dados().MovConta = caixa;
        pag.Dados().MovInterno = 1;
        pag.Dados().ValorLancamento = Currency(40);
        LancamentoCC l = lancamento(1, cli, 3, 100, 1);
        // lancamento points the posting at the fixture's pag_; it has to be redirected to the
        // local lines.
        l.DadosTesouraria = &pag;
        l.bLancaTesouraria = true;
        l.MovDeResponsabilidade = 1;
        clsContaCorrente cc;
        cc.adoCC = &cn();
        return cc.LancarContaCorrente(l).ok();
    });
    // A lower bound, so that a posting which ended after a few statements could not pass as
    // covered.
    EXPECT_GT(f.corre(), 8);
}

// Entries of 100 and 50 in debit and 30 in credit give a balance of 120, with 150 and 30
// accumulated. The figures are spoilt by hand and must return to exactly what the postings had
// left, first for one customer and then for all of them.
TEST_P(ContaCorrenteTest, RecountRebuildsTheTotalsFromTheEntries)
{
    const qint32 cli = novaEntidade(1);
    ASSERT_GT(lanca(lancamento(1, cli, 1, 100, 1)), 0);
    ASSERT_GT(lanca(lancamento(1, cli, 1, 50, 2)), 0);
    ASSERT_GT(lanca(lancamento(1, cli, 2, 30, 3)), 0);
    // Read before anything is spoilt: the postings' own totals are the reference for both
    // recounts.
    const QString certo = entidade(1, cli, kTotais);
    exec(QStringLiteral("UPDATE Cliente SET CreditoActualEntidade = 999, AcDebitoEntidade = 5"));
    clsContaCorrente cc;
    cc.adoCC = &cn();
    EXPECT_TRUE(kvtest::feito(cc.ReactualizaCreditosEntidade(1, cli)));
    EXPECT_EQ(entidade(1, cli, kTotais), certo);
    // Customer 999 does not exist, and a recount of it is refused rather than passed over as
    // having no entries.
    EXPECT_EQ(cc.ReactualizaCreditosEntidade(1, 999).tipo(), platform::Falha::Recusada);
    exec(QStringLiteral("UPDATE Cliente SET CreditoActualEntidade = 999"));
    EXPECT_TRUE(kvtest::feito(cc.ReactualizaCreditos()));
    EXPECT_EQ(entidade(1, cli, kTotais), certo);
    // An entry of no posting kind cannot be posted again: named in the message.
    exec(QStringLiteral("UPDATE CCorrente SET TipoLancCC = 0 WHERE NumDocCC = 2"));
    const platform::Resultado r = cc.ReactualizaCreditos();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    // Document 2 was posted with the text "FT A/2", which is how the message names it. The
    // expected ending includes the comma that follows the name.
    EXPECT_TRUE(r.texto().endsWith(QStringLiteral(" NO(s) Documento(s) FT A/2,"))) << r.texto().toStdString();
}

// The debit of 100 is rewritten as kind 3 with 40, so the entry becomes closed with 40 on both
// sides. The customer's accumulated debit goes from 100 to 140: a rewrite adds the new value and
// does not take the old one out, which a caller has to allow for.
TEST_P(ContaCorrenteTest, UpdateRewritesAnEntryAndAddsItsValue)
{
    const qint32 cli = novaEntidade(1);
    const qint32 id = lanca(lancamento(1, cli, 1, 100, 1));
    ASSERT_GT(id, 0);
    clsContaCorrente cc;
    cc.adoCC = &cn();
    LancamentoCC l = lancamento(1, cli, 3, 40, 1);
    l.mObs = QString(60, u'n');
    // The last argument ends up in PrintDoc, checked just below.
    EXPECT_TRUE(kvtest::feito(cc.UpdateContaCorrente(l, id, 1)));
    EXPECT_EQ(entrada(id, {QStringLiteral("SituacaoCC"), QStringLiteral("ValorDebCC"), QStringLiteral("PagoCreCC"), QStringLiteral("PrintDoc")}),
              QStringLiteral("SituacaoCC=2|ValorDebCC=40|PagoCreCC=40|PrintDoc=1"));
    EXPECT_EQ(entidade(1, cli, {QStringLiteral("AcDebitoEntidade")}), QStringLiteral("AcDebitoEntidade=140"));
    // No entry has this id, so there is nothing to rewrite and the call is refused.
    const platform::Resultado r = cc.UpdateContaCorrente(l, 999, 0);
    EXPECT_EQ(r.texto(), QStringLiteral("(CC) - Documento de CC não pode ser actualizado."));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
}

// A rewrite writes its columns exactly as a posting of the same data does (one writer forms
// them), for every posting kind, and leaves what only a posting writes as it was.
TEST_P(ContaCorrenteTest, ARewriteWritesTheColumnsOfAPostingOfTheSameData)
{
    // Columns that a posting and a rewrite must both fill, and fill alike. A column added to the
    // shared writer belongs here; one that only a posting writes belongs in the next list.
    const QStringList comuns{QStringLiteral("IdEntidade"), QStringLiteral("TipoEntidadeCC"), QStringLiteral("ObsDocCC"),
                             QStringLiteral("IdDocumento"), QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC"),
                             QStringLiteral("PagoCreCC"), QStringLiteral("ValorDebCC"), QStringLiteral("ValorCreCC"),
                             QStringLiteral("DatEmiDocCC"), QStringLiteral("DatVencDocCC"), QStringLiteral("TipoLancCC"),
                             QStringLiteral("IdRef"), QStringLiteral("RefInternaCC"), QStringLiteral("RefExternaCC"),
                             QStringLiteral("DescDebCC"), QStringLiteral("DescCreCC"), QStringLiteral("MoedaDocumento"),
                             QStringLiteral("IdMoedaDocumento"), QStringLiteral("CambioDocumento"), QStringLiteral("ValorCreCCMd"),
                             QStringLiteral("ValorDebCCMd"), QStringLiteral("TipoMovCC"), QStringLiteral("MercCEECC"),
                             QStringLiteral("CodIIvaCC"), QStringLiteral("CodPaisCC"), QStringLiteral("DataDocCC"),
                             QStringLiteral("ValorRetidoCC")};
    const QStringList soLancamento{QStringLiteral("NumDocCC"), QStringLiteral("TxtNumDocCC"), QStringLiteral("PagoDebCCMd"),
                                   QStringLiteral("TotalComiCC"), QStringLiteral("AnoMesCC")};
    int n = 0;
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const qint32 cli = novaEntidade(1);
        // Fills nearly every field with a value unlike its default, so a column left unwritten
        // shows up in the comparison. The day and the document id follow the kind: kind 3 is dated
        // 2024-06-03 and has document 73.
        auto dados = [&](int kind, Currency v, const QString& obs) {
            LancamentoCC l = lancamento(1, cli, kind, v, ++n, QDate(2024, 6, kind));
            // One unit above the base amount, so a swap of the two currencies would be noticed:
            // 12.3456 goes with 13.3456.
            l.iValorDocMd = v + Currency(1);
            l.iIdDocumento = 70 + kind;
            l.mObs = obs;
            l.mRefInt = obs + u'i';
            l.mRefExt = obs + u'e';
            l.iIdRef = 5;
            l.MoedaDoc = 3;
            l.IdMoedaDoc = 2;
            l.CambioDoc = 0.5;
            l.MercIva = 1;
            l.CodPais = QStringLiteral("ES");
            l.CodIIva = QStringLiteral("I1");
            l.DataDoc = QStringLiteral("2024-06-0%1").arg(kind);
            l.mComi = Currency(3);
            l.iAnoMes = 202406;
            return l;
        };
        // The same object is posted as entry a and later written over entry b, so a serves as the
        // expected result and no literals are needed. The amount has four decimals, so any
        // rounding on one path alone would show.
        const LancamentoCC x = dados(k, Currency::fromText("12.3456"), QStringLiteral("igual"));
        const qint32 a = lanca(x);
        // Starts as a different posting, kind 1 of 100 with other texts, so columns that match
        // afterwards must have come from the rewrite.
        const qint32 b = lanca(dados(1, 100, QStringLiteral("antes")));
        ASSERT_GT(a, 0) << erro_.toStdString();
        ASSERT_GT(b, 0) << erro_.toStdString();
        // b has a document number of its own (2 against 1 in the first round), so a rewrite that
        // touched the posting-only columns would change this text.
        const QString antes = entrada(b, soLancamento);
        clsContaCorrente cc;
        cc.adoCC = &cn();
        ASSERT_TRUE(kvtest::feito(cc.UpdateContaCorrente(x, b, 1)));
        EXPECT_EQ(entrada(b, comuns), entrada(a, comuns));
        EXPECT_EQ(entrada(b, soLancamento), antes);
        EXPECT_EQ(entrada(b, {QStringLiteral("PrintDoc")}), QStringLiteral("PrintDoc=1"));
    }
}

// Removed, an entry without a document gives the till back what it took: its movement goes out
// of the account and of the session that counted it.
TEST_P(ContaCorrenteTest, EntryWithoutDocumentIsRemovedWithItsMovement)
{
    const qint32 caixa = novaConta();
    const qint32 cli = novaEntidade(1);
    const qint32 sessao = novaSessao(0);
    // Packs both session figures into one integer: a debit of 30 alone reads as 3000, and a credit
    // of 30 alone as 30. Nulls count as 0.
    const auto naSessao = [&] {
        return conta(QStringLiteral("SELECT CAST(COALESCE(DebitoSessao, 0) * 100 + COALESCE(CreditoSessao, 0) AS INTEGER) FROM Sessao WHERE IdSessao = ?"), {sessao});
    };
    const qint32 tipo = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                               {{QStringLiteral("CodTipoDoc"), QStringLiteral("RE")}, {QStringLiteral("TipoDoc"), 1},
                                {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("TipoCCDoc"), 2}});
    pag_.Dados().MovConta = caixa;
    pag_.Dados().MovInterno = 1;
    pag_.Dados().ValorLancamento = Currency(30);
    pag_.Dados().Sessao = sessao;
    LancamentoCC l = lancamento(1, cli, 2, 30, 1);
    l.mIdTipoDoc = tipo;
    l.bLancaTesouraria = true;
    // Taken before the posting; account and customer totals together must read the same again once
    // the entry is removed.
    const QString antes = totais(caixa) + entidade(1, cli, kTotais);
    const qint32 id = lanca(l);
    ASSERT_GT(id, 0) << erro_.toStdString();
    // Without this check the final zero would prove nothing, as it would also hold if the session
    // had never counted the movement.
    ASSERT_NE(naSessao(), 0) << "the receipt's movement counted in its session";
    clsContaCorrente cc;
    cc.adoCC = &cn();
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(cc.EliminarDocCCorrente(id)));
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(totais(caixa) + entidade(1, cli, kTotais), antes);
    EXPECT_EQ(naSessao(), 0);
    // Inserted directly, with a document id of 5, to stand for an entry that came from invoicing.
    // Removal must refuse it, since only entries without a document may go this way.
    exec(QStringLiteral("INSERT INTO CCorrente (IdDocumento, IdTipoDocCC) VALUES (5, 1)"));
    const platform::Resultado r = cc.EliminarDocCCorrente(qint32(cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"))));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Documento não existe ou teve origem na facturação"));
}

// The engine failing under the entity's totals is its failure, never an entity "not found" nor
// the entry's refusal: each operation answers the engine's kind with the poster's text and the
// engine's words apart, and its unit leaves nothing.
TEST_P(ContaCorrenteTest, EngineFailureUnderTheTotalsIsNotARefusal)
{
    const qint32 cli = novaEntidade(1);
    const qint32 id = lanca(lancamento(1, cli, 1, 100, 1));
    ASSERT_GT(id, 0) << erro_.toStdString();
    if (engine() == db::Engine::SQLite) {
        // Both triggers raise a real engine error when Cliente is updated: malformed JSON in
        // SQLite, a division by zero in PostgreSQL. They are created after the first posting,
        // which needs that update to succeed.
        exec("CREATE TRIGGER avaria BEFORE UPDATE ON Cliente BEGIN SELECT json('não é json'); END");
    } else {
        exec("CREATE FUNCTION avaria() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM 1 / 0; RETURN NEW; END$$");
        exec("CREATE TRIGGER avaria BEFORE UPDATE ON Cliente FOR EACH ROW EXECUTE FUNCTION avaria()");
    }
    // Joins the entry's values, the customer's totals and the number of entries, so a change left
    // behind in any of the three breaks the comparison.
    const auto estado = [&] { return entrada(id, kValores) + entidade(1, cli, kTotais) + QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente"))); };
    const QString antes = estado();
    clsContaCorrente cc;
    cc.adoCC = &cn();
    // Only the posting's message depends on the engine; the other four operations are expected to
    // give the same text on both.
    const QString lancar = engine() == db::Engine::SQLite ? QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.")
                                                          : QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE");
    const struct {
        const char* caso;
        std::function<platform::Resultado()> faz;
        QString texto; // how the operator's text begins
    } casos[] = {
        {"post", [&] { return cc.LancarContaCorrente(lancamento(1, cli, 1, 50, 2)); }, lancar},
        {"rewrite", [&] { return cc.UpdateContaCorrente(lancamento(1, cli, 1, 40, 1), id, 0); },
         QStringLiteral("(CC) - Documento de CC não pode ser actualizado.")},
        {"remove", [&] { return cc.EliminarContaCorrente(id, 1, cli, 100, 1, 0); }, QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.")},
        {"cancel", [&] { return cc.AnularContaCorrente(id, 1, cli, 100, 1, 0, false); }, QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.")},
        {"recount", [&] { return cc.ReactualizaCreditosEntidade(1, cli); }, QStringLiteral("[CC-100] Falha ao Registar Dados Na Entidade.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        {
            // The block ends without Commit, so the transaction is undone before estado() is read.
            // The order matters in PostgreSQL, which refuses further queries in a transaction
            // after an error.
            db::Transaccao t(cn());
            ASSERT_TRUE(t.ok());
            const platform::Resultado r = c.faz();
            EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().startsWith(c.texto)) << r.texto().toStdString();
            // The engine's own words must be available separately, not lost behind the operator's
            // message.
            EXPECT_FALSE(r.textoMotor().isEmpty());
        }
        // One cc serves all five operations. If a failed removal or cancellation left Estorno
        // raised, the next operation would move the totals with the wrong sign.
        EXPECT_FALSE(cc.Estorno);
        EXPECT_EQ(estado(), antes);
    }
}

// TEST_P only defines the tests; this makes the suite run, once for SQLite and once for
// PostgreSQL.
KV_ON_BOTH_ENGINES(ContaCorrenteTest);

} // namespace
