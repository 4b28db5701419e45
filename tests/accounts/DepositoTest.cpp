/*
 * Runs treasury deposits from a till to a bank account against a real database and reads back what
 * they did to movements, account totals and current-account entries. Values are first put on the
 * till and in a ClsTesListaDep; Depositar then writes a pair of movements, one on each account,
 * and ties the listed values to the bank-side one, whose id it returns. The undo starts from that
 * id, through EliminarMov or DesmarcarDepositados. Releasing a responsibility and moving a batch
 * to another account are checked the same way, and a last test fails the statements of each
 * operation in turn.
 */
#include "TesourariaDb.h"
#include "accounts/ClsTesListaDep.h"
#include "accounts/clsContaCorrente.h"
#include "db/Recordset.h"

namespace {

using kvtest::ValoresLinha;

// Holds a till and a bank account with no movements yet, and the list of values to deposit. Google
// Test builds a new fixture object for each test, so the list starts empty every time.
class DepositoTest : public kvtest::TesourariaDb {
protected:
    void SetUp() override
    {
        TesourariaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        caixa = novaConta();
        banco = novaConta();
    }
    // A value of 50 (or v) held on the till, pending or effective, due on the given day.
    qint32 valor(bool pendente, int dia, Currency v = 50, qint32 cc = 0)
    {
        const qint32 id = novoMovimento({{QStringLiteral("IdMovConta"), caixa}, {QStringLiteral("DebMovConta"), QVariant::fromValue(v)},
                                          {QStringLiteral("PendenteMov"), pendente ? 1 : 0}, {QStringLiteral("IdMovCC"), cc},
                                          {QStringLiteral("DtMovConta"), QStringLiteral("2024-05-01")},
                                          {QStringLiteral("DtValorConta"), QStringLiteral("2024-05-01")},
                                          {QStringLiteral("DtVencInterno"), QStringLiteral("2024-05-%1").arg(dia, 2, 10, QChar(u'0'))}});
        // A pending value goes into AcumDebPendente and an effective one into AcumDebContaB; a
        // deposit later moves the amount from the first to the second.
        exec(QStringLiteral("UPDATE Contabanco SET %1 = %1 + %2 WHERE IdContaB = %3")
                 .arg(pendente ? QStringLiteral("AcumDebPendente") : QStringLiteral("AcumDebContaB")).arg(v.toString()).arg(caixa));
        lista.AddLinha(id, cc, v, Currency(0), pendente, QDate(2024, 5, dia));
        return id;
    }
    // Deposits what valor has put in lista, as a credit on the till with a debit of 0. The total
    // is not worked out from the list, so the caller passes the sum itself, such as 130 for 50 +
    // 50 + 30. The value date, 3 June, differs from the deposit's own date, 2 June, so that a
    // check can tell which one was written.
    platform::ResultadoDe<qint32> deposita(Currency total)
    {
        lista.ContaID = caixa;
        lista.DataValor = QDate(2024, 6, 3);
        return tes().Depositar(caixa, banco, 4, QStringLiteral("DEP1"), QStringLiteral("Depósito"), QDate(2024, 6, 2), Currency(0),
                               total, &lista);
    }
    // Reads the row again on each call, so a check made after an operation sees the stored state
    // and not an earlier copy.
    db::Recordset mov(qint32 id) { return le(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?"), {id}); }

    qint32 caixa = 0, banco = 0;
    ClsTesListaDep lista;
};

TEST_P(DepositoTest, DepositAlwaysCreditsTheSourceAccount)
{
    struct Caso {
        int debito, credito;
        bool ok;
    };
    // A cash deposit needs no listed values; without this the empty list would be refused and hide
    // the check of the direction.
    lista.DepNumerario = true;
    // Only a debit of 0 with a credit above 0 is accepted. Both at 0 is refused as well, and so is
    // 10 against 100, though the credit is the larger.
    for (const Caso c : {Caso{0, 100, true}, Caso{100, 0, false}, Caso{0, 0, false}, Caso{10, 100, false}}) {
        // Puts both amounts in one number for the failure message: debit 10 and credit 100 show as
        // 10100.
        SCOPED_TRACE(c.debito * 1000 + c.credito);
        const platform::ResultadoDe<qint32> d = tes().Depositar(caixa, banco, 4, QString(), QString(), QDate(2024, 6, 2),
                                                                Currency(c.debito), Currency(c.credito), &lista);
        EXPECT_EQ(d.ok(), c.ok) << d.resultado().paraRegisto().toStdString();
        if (!c.ok) {
            EXPECT_EQ(d.resultado().tipo(), platform::Falha::Recusada);
            EXPECT_EQ(d.resultado().texto(), QStringLiteral("Tentativa de inverter sentido do depósito."));
        } else {
            EXPECT_EQ(mov(*d).Long(QStringLiteral("IdMovConta")), banco);
        }
    }
    // The amounts are valid here, so the refusal comes from the destination account 0 and has its
    // own text.
    platform::Resultado r =
        tes().Depositar(caixa, 0, 4, QString(), QString(), QDate(2024, 6, 2), Currency(0), Currency(5), &lista).resultado();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA."));
    // A missing list fails even though the accounts and amounts are the accepted ones; only the
    // start of the text is compared.
    r = tes().Depositar(caixa, banco, 4, QString(), QString(), QDate(2024, 6, 2), Currency(0), Currency(5), nullptr).resultado();
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Falha grave a Depositar.\r("))) << r.paraRegisto().toStdString();
}

TEST_P(DepositoTest, CashDepositMarksNothing)
{
    // The value is in the list as well as on the till, so its IdMovRef staying 0 shows that a cash
    // deposit passes over the list.
    const qint32 v = valor(true, 10);
    for (bool pendente : {false, true}) {
        lista.DepNumerario = true;
        lista.DepPendente = pendente;
        const platform::ResultadoDe<qint32> deposito = deposita(20);
        ASSERT_TRUE(kvtest::feito(deposito));
        const db::Recordset d = mov(*deposito);
        // The bank-side row takes situation 5 when the deposit is effective and 7 when it is
        // pending.
        EXPECT_EQ(d.Long(QStringLiteral("SituacaoMov")), pendente ? 7 : 5);
        EXPECT_EQ(d.Long(QStringLiteral("IdMovConta")), banco);
        EXPECT_EQ(d.Long(QStringLiteral("BloqueadoMov")), 1);
        EXPECT_EQ(mov(v).Long(QStringLiteral("IdMovRef")), 0);
    }
}

TEST_P(DepositoTest, EmptyListOfValuesLeavesNoDeposit)
{
    // DepNumerario is not set here, so the deposit depends on its list, and the list has no lines.
    const platform::Resultado r = deposita(20).resultado();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Lista de valores a depositar está vazia."));
    // The fixture creates no movements, so a count of 0 shows that neither side of the refused
    // deposit stayed behind.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(tes().ProcessarDeposito(nullptr, 1).texto(), QStringLiteral("Lista de valores a depositar não existe."));
}

// Pending values deposited: effective on the way (situation 4), in the deposit, blocked,
// with its value date; the account's pending totals become effective.
TEST_P(DepositoTest, DepositedPendingValuesBecomeEffective)
{
    const qint32 v1 = valor(true, 10);
    const qint32 v2 = valor(true, 20);
    // An effective value among the pending ones: it joins the deposit but has no pending amount to
    // convert.
    const qint32 efectivo = valor(false, 15, 30);
    const platform::ResultadoDe<qint32> depositado = deposita(130);
    ASSERT_TRUE(kvtest::feito(depositado));
    const qint32 deposito = *depositado;
    EXPECT_EQ(mov(deposito).Long(QStringLiteral("IdMovConta")), banco);
    for (qint32 id : {v1, v2}) {
        const db::Recordset r = mov(id);
        EXPECT_EQ(r.Long(QStringLiteral("SituacaoMov")), 4);
        EXPECT_EQ(r.Long(QStringLiteral("PendenteMov")), 0);
        EXPECT_EQ(r.Long(QStringLiteral("IdMovRef")), deposito);
        EXPECT_EQ(r.Long(QStringLiteral("BloqueadoMov")), 1);
        EXPECT_EQ(r.Text(QStringLiteral("DtValorConta")), QStringLiteral("2024-06-03"));
        EXPECT_EQ(r.Text(QStringLiteral("ControloUser")), QStringLiteral("TESTE"));
    }
    EXPECT_EQ(mov(efectivo).Long(QStringLiteral("SituacaoMov")), 0); // an effective value keeps its situation
    // The four figures are effective debit, effective credit, pending debit and pending credit.
    // The till had 30 effective and 100 pending; the 100 became effective, giving 130, and the
    // deposit credited 130.
    EXPECT_EQ(totais(caixa), QStringLiteral("130/130/0/0"));
    EXPECT_EQ(totais(banco), QStringLiteral("130/0/0/0"));

    // Removing the deposit pair undoes it: pending again, situation 0, posting date as value
    // date, released; the effective value keeps the deposit's value date.
    const qint32 origem = qint32(mov(deposito).Long(QStringLiteral("IdMovAss")));
    ASSERT_TRUE(kvtest::feito(tes().EliminarMov(false, origem, 0, deposito, caixa, 0, 130, 0, banco, true, false, true)));
    for (qint32 id : {v1, v2}) {
        const db::Recordset r = mov(id);
        EXPECT_EQ(r.Long(QStringLiteral("SituacaoMov")), 0);
        EXPECT_EQ(r.Long(QStringLiteral("PendenteMov")), 1);
        EXPECT_EQ(r.Long(QStringLiteral("IdMovRef")), 0);
        EXPECT_EQ(r.Long(QStringLiteral("BloqueadoMov")), 0);
        EXPECT_EQ(r.Text(QStringLiteral("DtValorConta")), QStringLiteral("2024-05-01"));
    }
    EXPECT_EQ(mov(efectivo).Text(QStringLiteral("DtValorConta")), QStringLiteral("2024-06-03"));
    EXPECT_EQ(mov(efectivo).Long(QStringLiteral("IdMovRef")), 0);
    // Back to the start: the 130 of credit is gone, 30 stays effective and the two values of 50
    // are pending again.
    EXPECT_EQ(totais(caixa), QStringLiteral("30/0/100/0"));
    EXPECT_EQ(totais(banco), QStringLiteral("0/0/0/0"));
}

TEST_P(DepositoTest, PendingDepositKeepsValuesPendingAndFallsDueWithTheLatest)
{
    const qint32 v1 = valor(true, 10);
    const qint32 v2 = valor(true, 20);
    lista.DepPendente = true;
    const platform::ResultadoDe<qint32> depositado = deposita(100);
    ASSERT_TRUE(kvtest::feito(depositado));
    const qint32 deposito = *depositado;
    for (qint32 id : {v1, v2}) {
        // In a pending deposit the values take situation 8, not 4, and remain pending until the
        // deposit itself is settled.
        EXPECT_EQ(mov(id).Long(QStringLiteral("SituacaoMov")), 8);
        EXPECT_EQ(mov(id).Long(QStringLiteral("PendenteMov")), 1);
    }
    // Two rows are expected because both sides of the deposit have situation 7. The values fall
    // due on the 10th and the 20th, and the later day is taken.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE SituacaoMov = 7 AND DtVencInterno = '2024-05-20'")), 2);
    // Nothing becomes effective: the 100 of values stays in pending debit and the deposit adds 100
    // of pending credit.
    EXPECT_EQ(totais(caixa), QStringLiteral("0/0/100/100"));
    // Undone by the bank-side row's id alone.
    ASSERT_TRUE(kvtest::feito(tes().DesmarcarDepositados(0, deposito)));
    EXPECT_EQ(mov(v1).Long(QStringLiteral("SituacaoMov")), 0);
    EXPECT_EQ(mov(v2).Long(QStringLiteral("IdMovRef")), 0);
    EXPECT_TRUE(kvtest::feito(tes().DesmarcarDepositados(0, 0))); // no deposit named: nothing to undo
    // Of the four movements two are still blocked: this undo releases the values but leaves the
    // deposit pair in place.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE BloqueadoMov = 1")), 2);
}

TEST_P(DepositoTest, ValueOfAnotherAccountOrAlreadyDepositedIsRefused)
{
    valor(true, 10);
    // This movement belongs to the bank account while the deposit is made from the till. It comes
    // second in the list, after a valid value, so the refusal arrives when work may already have
    // been done.
    const qint32 alheio = novoMovimento({{QStringLiteral("IdMovConta"), banco}, {QStringLiteral("DebMovConta"), 5}});
    lista.AddLinha(alheio, 0, Currency(5), Currency(0), false, QDate(2024, 5, 1));
    const platform::Resultado r = deposita(55).resultado();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("(DEP:)->Movimento de Tesouraria Nº[%1] não pode ser depositado.").arg(alheio));
    // Just the two values remain and the till still has its 50 pending, so the valid first line
    // was not kept half deposited.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 2);
    EXPECT_EQ(totais(caixa), QStringLiteral("0/0/50/0"));
}

// A value paying a current-account entry: the entry's nature changes with the deposit and
// back with its undo.
TEST_P(DepositoTest, DepositedValueSettlesItsEntry)
{
    const qint32 cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("SaldoRespEntidade"), 50},
                                                                                             {QStringLiteral("AcumRespEntidade"), 50}});
    // The invoice of 50 is covered by a payment still pending, so the amount is in PagPendDebCC;
    // the deposit has to move it to PagoDebCC.
    const qint32 fatura = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
                                 {{QStringLiteral("TipoLancCC"), 1}, {QStringLiteral("TipoEntidadeCC"), 1}, {QStringLiteral("IdEntidade"), cliente},
                                  {QStringLiteral("ValorDebCC"), 50}, {QStringLiteral("PagPendDebCC"), 50}});
    const qint32 recibo = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
                                 {{QStringLiteral("TipoLancCC"), 2}, {QStringLiteral("TipoEntidadeCC"), 1}, {QStringLiteral("IdEntidade"), cliente},
                                  {QStringLiteral("ValorCreCC"), 50}, {QStringLiteral("TipoMovCC"), 1}});
    // The settlement row is the link from receipt to invoice: the deposited value names only the
    // receipt, and the invoice is reached through here.
    insere(QStringLiteral("LiquidaCC"), QStringLiteral("IdLiqCC"),
           {{QStringLiteral("IdCCLiquidador"), recibo}, {QStringLiteral("IdCCLiquidado"), fatura}, {QStringLiteral("ValorLiqCC"), 50}});
    const qint32 cheque = valor(true, 10, 50, recibo);
    const platform::ResultadoDe<qint32> depositado = deposita(50);
    ASSERT_TRUE(kvtest::feito(depositado));
    const qint32 deposito = *depositado;
    auto cc = [&](qint32 id) { return le(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = ?"), {id}); };
    // TipoMovCC goes from 1 to 0 when the value paying the receipt becomes effective, and the undo
    // sets it to 1 again.
    EXPECT_EQ(cc(recibo).Long(QStringLiteral("TipoMovCC")), 0);
    EXPECT_EQ(cc(fatura).Cur(QStringLiteral("PagoDebCC")), Currency(50));
    EXPECT_EQ(cc(fatura).Cur(QStringLiteral("PagPendDebCC")), Currency(0));
    const db::Recordset c = le(QStringLiteral("SELECT * FROM Cliente"));
    EXPECT_EQ(c.Cur(QStringLiteral("SaldoRespEntidade")), Currency(0));
    EXPECT_EQ(c.Cur(QStringLiteral("AcumRespEntidade")), Currency(50)); // a settlement does not lower it

    ASSERT_TRUE(kvtest::feito(tes().DesmarcarDepositados(0, deposito)));
    EXPECT_EQ(cc(recibo).Long(QStringLiteral("TipoMovCC")), 1);
    EXPECT_EQ(cc(fatura).Cur(QStringLiteral("PagPendDebCC")), Currency(50));
    // The accumulated figure only grew: the deposit left it at 50 and the undo added the 50 that
    // is pending once more, so it reads 100 and not the starting 50.
    EXPECT_EQ(le(QStringLiteral("SELECT * FROM Cliente")).Cur(QStringLiteral("AcumRespEntidade")), Currency(100));
    EXPECT_EQ(mov(cheque).Long(QStringLiteral("PendenteMov")), 1);

    // An entry of a kind that does not change nature stops the deposit, naming both.
    exec(QStringLiteral("UPDATE CCorrente SET TipoLancCC = 1 WHERE IdCC = %1").arg(recibo));
    // A list of its own, holding the same value, which the undo has made pending and free to
    // deposit again.
    ClsTesListaDep outra;
    outra.ContaID = caixa;
    outra.AddLinha(cheque, recibo, Currency(50), Currency(0), true, QDate(2024, 5, 10));
    const platform::Resultado r =
        tes().Depositar(caixa, banco, 4, QString(), QString(), QDate(2024, 6, 2), Currency(0), Currency(50), &outra).resultado();
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("(CC-P01)MOVIMENTO DE CONTA CORRENTE INVÁLIDO\r->Movimento Tesouraria Nº[%1]\r"
                                        "->Movimento C.Corrente Nº[%2]").arg(cheque).arg(recibo));
    // The value is still pending, so the refusal over its entry took back the whole deposit.
    EXPECT_EQ(mov(cheque).Long(QStringLiteral("PendenteMov")), 1);
}

TEST_P(DepositoTest, ReleasedResponsibilityBecomesEffective)
{
    struct Caso {
        int situacao, depois;
    };
    // The situation afterwards depends on the one before: 0 becomes 10, 1 becomes 9, and 7 stays
    // as it is. In each case the movement stops being pending.
    for (const Caso c : {Caso{0, 10}, Caso{1, 9}, Caso{7, 7}}) {
        SCOPED_TRACE(c.situacao);
        const qint32 id = novoMovimento({{QStringLiteral("IdMovConta"), caixa}, {QStringLiteral("DebMovConta"), 20},
                                          {QStringLiteral("PendenteMov"), 1}, {QStringLiteral("SituacaoMov"), c.situacao}});
        // The amount must be in the pending total first, since the release moves it from there to
        // the effective one.
        exec(QStringLiteral("UPDATE Contabanco SET AcumDebPendente = AcumDebPendente + 20 WHERE IdContaB = %1").arg(caixa));
        ASSERT_TRUE(kvtest::feito(tes().DesmarcarResponsabilidade(id, caixa, int16_t(c.situacao), 0, 20, 0)));
        EXPECT_EQ(mov(id).Long(QStringLiteral("SituacaoMov")), c.depois);
        EXPECT_EQ(mov(id).Long(QStringLiteral("PendenteMov")), 0);
    }
    // Three releases of 20 give 60 effective, with nothing left pending.
    EXPECT_EQ(totais(caixa), QStringLiteral("60/0/0/0"));
    // The situation read is no longer the movement's.
    const qint32 id = novoMovimento({{QStringLiteral("IdMovConta"), caixa}, {QStringLiteral("PendenteMov"), 1}, {QStringLiteral("SituacaoMov"), 1}});
    // The movement has situation 1 but the call says 0. The situation passed must match the stored
    // one, so a caller holding an old reading gets a conflict and changes nothing.
    const platform::Resultado r = tes().DesmarcarResponsabilidade(id, caixa, 0, 0, 0, 0);
    EXPECT_EQ(r.tipo(), platform::Falha::Conflito);
    EXPECT_EQ(r.texto(), QStringLiteral("Movimento Pendente não encontrado."));
    EXPECT_EQ(mov(id).Long(QStringLiteral("PendenteMov")), 1);
}

// A batch's movements move to another account; their amounts follow them.
TEST_P(DepositoTest, BatchMovementsChangeAccount)
{
    const qint32 lote = insere(QStringLiteral("LoteCC"), QStringLiteral("IdLoteCC"), {{QStringLiteral("Registo"), QStringLiteral("x")}});
    const qint32 cc1 = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {{QStringLiteral("IdDocumento"), 1}});
    const qint32 cc2 = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {{QStringLiteral("IdDocumento"), 2}});
    // The batch reaches its movements through these entries: a movement belongs to it when its
    // IdMovCC is one of them.
    for (qint32 cc : {cc1, cc2})
        insere(QStringLiteral("LoteCCDetail"), QStringLiteral("IdLoteCCDetail"), {{QStringLiteral("IdLoteCC"), lote}, {QStringLiteral("IdCC"), cc}});
    valor(false, 1, 40, cc1);
    const qint32 pendente = valor(true, 1, 15, cc2);
    // This value has no entry, so it is outside the batch and must stay on the till.
    const qint32 fora = valor(false, 1, 7, 0);
    EXPECT_TRUE(kvtest::valor(tes().PodeTrocarContaLote(lote)));
    // The second argument is the account the movements leave. They are still on the till, so
    // asking to move them from the bank finds none.
    EXPECT_EQ(tes().TrocarContaLote(lote, banco, caixa).texto(), QStringLiteral("Não foram encontrados movimentos para actualizar..."));
    ASSERT_TRUE(kvtest::feito(tes().TrocarContaLote(lote, caixa, banco)));
    EXPECT_EQ(mov(pendente).Long(QStringLiteral("IdMovConta")), banco);
    EXPECT_EQ(mov(fora).Long(QStringLiteral("IdMovConta")), caixa);
    EXPECT_EQ(totais(caixa), QStringLiteral("7/0/0/0"));
    // The 40 arrives as effective and the 15 as pending, so each amount keeps its state; the till
    // is left with the 7 outside the batch.
    EXPECT_EQ(totais(banco), QStringLiteral("40/0/15/0"));
    // One checked movement is enough to hold back the whole batch. PodeTrocarContaLote says so
    // beforehand, and TrocarContaLote tests it again for itself.
    exec(QStringLiteral("UPDATE MovimentoContaB SET VerificadoMov = 1 WHERE IdMovBanco = %1").arg(pendente));
    EXPECT_FALSE(kvtest::valor(tes().PodeTrocarContaLote(lote)));
    const platform::Resultado r = tes().TrocarContaLote(lote, banco, caixa);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Lote como movimentos integrados ou conciliados..."));
}

TEST_P(DepositoTest, DepositListStartsEmptyToday)
{
    ClsTesListaDep l;
    EXPECT_TRUE(l.Vazia());
    EXPECT_EQ(l.DataValor, QDate::currentDate());
    EXPECT_TRUE(l.AddLinha(1, 2, Currency(3), Currency(0), true, QDate(2024, 1, 1)));
    EXPECT_FALSE(l.Vazia());
    // Lines are numbered from 1; asking for a line past the end, such as 2 here, gives 0 and no
    // failure.
    EXPECT_EQ(l.BancoMovID(1), 1);
    EXPECT_EQ(l.CCorrenteID(1), 2);
    EXPECT_FALSE(l.Erro(1));
    EXPECT_EQ(l.BancoMovID(2), 0);
    l.Limpar();
    EXPECT_EQ(l.TotalLinhas(), 0);
}

// A failure at any statement of a deposit, its undo, a release or a batch move leaves
// movements, totals and entries as they were.
TEST_P(DepositoTest, EachStatementOfADepositFailedInTurn)
{
    const qint32 cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("SaldoRespEntidade"), 50}});
    const qint32 recibo = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
                                 {{QStringLiteral("TipoLancCC"), 2}, {QStringLiteral("TipoEntidadeCC"), 1}, {QStringLiteral("IdEntidade"), cliente},
                                  {QStringLiteral("ValorCreCC"), 50}, {QStringLiteral("TipoMovCC"), 1}});
    valor(true, 10, 50, recibo);
    valor(true, 12, 20);
    const qint32 lote = insere(QStringLiteral("LoteCC"), QStringLiteral("IdLoteCC"), {{QStringLiteral("Registo"), QStringLiteral("x")}});
    insere(QStringLiteral("LoteCCDetail"), QStringLiteral("IdLoteCCDetail"), {{QStringLiteral("IdLoteCC"), lote}, {QStringLiteral("IdCC"), recibo}});
    // The lambda is run again for each failure, so every run must find the same starting state; a
    // run that left something behind would spoil the next one.
    kvtest::CadaFalha deposito = falhas([&] { return deposita(70).resultado(); });
    // The lower bounds here and below guard against an operation that ends early and so meets too
    // few statements to prove anything.
    EXPECT_GE(deposito.corre(), 10);

    // The last clean run left the deposit in place: its undo is next.
    const qint32 d = qint32(le(QStringLiteral("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovConta = ?"), {banco}).Long(QStringLiteral("IdMovBanco")));
    const qint32 origem = qint32(mov(d).Long(QStringLiteral("IdMovAss")));
    kvtest::CadaFalha desfaz = falhas([&] { return tes().EliminarMov(false, origem, 0, d, caixa, 0, 70, 0, banco, true, false, true); });
    // Set for the undo alone; the other three runs leave this field as they got it.
    desfaz.toleradas = QStringLiteral("InfoBase");
    EXPECT_GE(desfaz.corre(), 8);
    // The undo has made this value pending again with situation 0, which is the situation the
    // release below has to name.
    const qint32 cheque = qint32(le(QStringLiteral("SELECT IdMovBanco FROM MovimentoContaB WHERE IdMovCC = ?"), {recibo}).Long(QStringLiteral("IdMovBanco")));
    kvtest::CadaFalha liberta = falhas([&] { return tes().DesmarcarResponsabilidade(cheque, caixa, 0, recibo, 50, 0); });
    EXPECT_GE(liberta.corre(), 5);
    // Only the value of 50 is moved, as its receipt is in the batch; the 20 has no entry and stays
    // on the till.
    kvtest::CadaFalha lote1 = falhas([&] { return tes().TrocarContaLote(lote, caixa, banco); });
    EXPECT_GE(lote1.corre(), 3);
}

KV_ON_BOTH_ENGINES(DepositoTest);

} // namespace
