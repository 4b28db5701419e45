/*
 * Runs the treasury's removal, staging and linking calls against a database and checks what they
 * leave in the movement, account, session, staging and audit tables. Most tests insert accounts,
 * sessions and movements directly, call an operation through tes(), then read the tables back with
 * le(), conta() and totais(). A direct insert writes the movement row alone, so account and
 * session totals are set by separate updates wherever they are checked afterwards. Transfers are
 * the exception: the treasury posts them itself and so moves the totals too. The last two tests
 * cover a second connection changing the same row, and a failure at each statement in turn.
 */
#include "TesourariaDb.h"
#include "accounts/clsPagamento.h"
#include "db/Recordset.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using kvtest::ValoresLinha;

class RemoverMovimentoTest : public kvtest::TesourariaDb {
protected:
    // A sale's cash payment of 30 on account a, posted as the current-account poster does.
    qint32 pagamento(qint32 a, qint32 sessao = 0, const ValoresLinha& extra = {})
    {
        // The figures fit together: 35 handed over less 5 change gives the 30 debited. Later tests
        // rely on IdMovCC 4 to find these rows by entry, and the blanks around " FS 1 " show that
        // the text is trimmed when read back.
        ValoresLinha v{{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 30}, {QStringLiteral("TotalMov"), 35},
                       {QStringLiteral("TrocoMov"), 5}, {QStringLiteral("IdSessao"), sessao}, {QStringLiteral("IdMovCC"), 4},
                       {QStringLiteral("SituacaoMov"), 1}, {QStringLiteral("NumDocInterno"), QStringLiteral(" FS 1 ")},
                       {QStringLiteral("BloqueadoMov"), 1}};
        // A column in extra replaces the default of the same name, so the insert never names a
        // default column twice. {TotalMov, 12} overwrites the 35, while VerificadoMov has no
        // default and is appended.
        for (const auto& [col, val] : extra) {
            auto it = std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.first == col; });
            if (it != v.end()) it->second = val;
            else v.push_back({col, val});
        }
        const qint32 id = novoMovimento(v);
        // Without this update, removing the payment would take the account's debit total from 0 to
        // -30 and not from 30 to 0. The amount is fixed, so overriding DebMovConta through extra
        // would leave the row and the total apart.
        exec(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = AcumDebContaB + 30 WHERE IdContaB = %1").arg(a));
        return id;
    }
    // Counts the whole audit table, so a test with several removals has to compare against a count
    // taken beforehand.
    long long auditoria() { return conta(QStringLiteral("SELECT COUNT(*) FROM InfoBase")); }
};

TEST_P(RemoverMovimentoTest, RemovalForAnEntryStagesThePaymentAndTakesItOut)
{
    const qint32 a = novaConta();
    const qint32 sessao = novaSessao(1);
    // Status 1 is a closed session, whose closing balance follows the removal: debit goes from 100
    // to 70 and closing from 90 to 60.
    exec(QStringLiteral("UPDATE Sessao SET DebitoSessao = 100, CreditoSessao = 10, FechoSessao = 90 WHERE IdSessao = %1").arg(sessao));
    const qint32 mov = pagamento(a, sessao);
    // Argument order, as these tests use it: removal asked for the movement itself (true) or for
    // its entry (false), movement, associated movement, account, debit, credit, pending, other
    // account, document, session, and whether integrated movements may go.
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovCC(false, mov, 0, a, 30, 0, 0, 0, 77, sessao, false)));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(totais(a), QStringLiteral("0/0/0/0"));
    const db::Recordset s = le(QStringLiteral("SELECT * FROM Sessao"));
    EXPECT_EQ(s.Cur(QStringLiteral("DebitoSessao")), Currency(70));
    EXPECT_EQ(s.Cur(QStringLiteral("FechoSessao")), Currency(60));
    const db::Recordset saco = le(QStringLiteral("SELECT * FROM SacoTes"));
    ASSERT_EQ(saco.RecordCount(), 1);
    // The document id comes from the call, while the entry id and the total come from the movement
    // row: 35 is what was handed over, not the 30 debited.
    EXPECT_EQ(saco.Long(QStringLiteral("IdDocumento")), 77);
    EXPECT_EQ(saco.Long(QStringLiteral("IdMovCC")), 4);
    EXPECT_EQ(saco.Cur(QStringLiteral("TotalMov")), Currency(35));
    const db::Recordset log = le(QStringLiteral("SELECT * FROM InfoBase"));
    ASSERT_EQ(log.RecordCount(), 1);
    // With no transfer involved, the destination account and the associated movement both appear
    // as 0 in the text.
    EXPECT_EQ(log.Text(QStringLiteral("ObsST")), QStringLiteral("(By CC) Movimento ID = %1, da Conta %2 -> 0( Ass = 0 )").arg(mov).arg(a));
    EXPECT_EQ(log.Cur(QStringLiteral("ValorST")), Currency(30));
    // Gone already: removed, and nothing is written.
    EXPECT_TRUE(kvtest::feito(tes().EliminarMovCC(false, mov, 0, a, 30, 0, 0, 0, 77, sessao, false)));
    EXPECT_EQ(auditoria(), 1);
}

// An open session's running totals lose the removed movement too (they gained it when it was
// posted); its closing balance is left for the closing.
TEST_P(RemoverMovimentoTest, OpenSessionTotalsLoseTheRemovedMovement)
{
    const qint32 a = novaConta();
    const qint32 sessao = novaSessao(0);
    // The closing balance starts at 5, a figure unrelated to the debit, so a change to it would
    // show: 100 becomes 70 but 5 has to stay 5.
    exec(QStringLiteral("UPDATE Sessao SET DebitoSessao = 100, FechoSessao = 5 WHERE IdSessao = %1").arg(sessao));
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovCC(false, pagamento(a, sessao), 0, a, 30, 0, 0, 0, 77, sessao, false)));
    const db::Recordset s = le(QStringLiteral("SELECT * FROM Sessao"));
    EXPECT_EQ(s.Cur(QStringLiteral("DebitoSessao")), Currency(70));
    EXPECT_EQ(s.Cur(QStringLiteral("FechoSessao")), Currency(5));
}

TEST_P(RemoverMovimentoTest, RefusedRemovalsKeepTheMovementAndTheirAuditRow)
{
    const QString reconciliado = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. \rMovimento Na Tesouraria está Reconciliado ou está Depositado.");
    const QString letras = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. \rMovimento de Letras associado.");
    const QString directo = QStringLiteral("MOVIMENTO NÃO PODE SER ANULADO ou ELIMINADO. \rTeve Origem nas Contas Corrente ou Está "
                                           "Reconciliado ou já foi Depositado\rNão pode eliminar !");
    // One row of the table below: colunas goes to pagamento() as overrides, and directo and
    // integrados become the first and last arguments of the removal.
    struct Caso {
        const char* nome;
        ValoresLinha colunas;
        bool directo, integrados;
        QString erro; // empty: removed
    };
    // Two orderings matter here. A movement that is both reconciled and tied to a bill must answer
    // with the bill message, and bill status 1 does not block while status 2 does. The last case
    // needs no overrides, because pagamento() already gives the row an entry id.
    const std::vector<Caso> casos{
        {"reconciled", {{QStringLiteral("VerificadoMov"), 1}}, false, false, reconciliado},
        {"deposited", {{QStringLiteral("IdMovRef"), 9}}, false, false, reconciliado},
        {"integrated", {{QStringLiteral("IntegradoMov"), 1}}, false, false, reconciliado},
        {"integrated, allowed", {{QStringLiteral("IntegradoMov"), 1}}, false, true, QString()},
        {"bill beats reconciled", {{QStringLiteral("VerificadoMov"), 1}, {QStringLiteral("StatusLetraMov"), 2}}, false, false, letras},
        {"bill status 1", {{QStringLiteral("StatusLetraMov"), 1}}, false, false, QString()},
        {"the movement itself, from an entry", {}, true, false, directo},
    };
    // The cases share one account, and refused movements stay in the table, so the later check
    // counts by movement id and not over the whole table.
    const qint32 a = novaConta();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint32 mov = pagamento(a, 0, c.colunas);
        const long long antes = auditoria();
        const platform::Resultado r = tes().EliminarMovCC(c.directo, mov, 0, a, 30, 0, 0, 0, 77, 0, c.integrados);
        EXPECT_EQ(r.ok(), c.erro.isEmpty()) << r.paraRegisto().toStdString();
        // Refused or removed, each case adds exactly one audit row. A refusal must therefore not
        // lose its audit row along with whatever else it undoes.
        EXPECT_EQ(auditoria(), antes + 1);
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
            EXPECT_EQ(r.texto(), c.erro);
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovBanco = ?"), {mov}), 1);
        }
    }
}

TEST_P(RemoverMovimentoTest, TransferRowsGoTogetherFromBothAccounts)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    // The treasury posts both rows, so the totals of a and b already include the 40 and must come
    // back to zero without any manual update.
    const auto [origem, destino] = transferencia(a, b, 40);
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovCC(false, origem, destino, a, 0, 40, 0, b, 1, 0, false)));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(totais(a), QStringLiteral("0/0/0/0"));
    EXPECT_EQ(totais(b), QStringLiteral("0/0/0/0"));

    // Only one of the two rows left: not removed.
    const auto [sozinho, outro] = transferencia(a, b, 40);
    // With the destination row gone, the removal has to fail as a whole: the origin row is still
    // there afterwards, so half a pair is never taken out.
    exec(QStringLiteral("DELETE FROM MovimentoContaB WHERE IdMovBanco = %1").arg(outro));
    EXPECT_EQ(tes().EliminarMovCC(false, sozinho, outro, a, 0, 40, 0, b, 1, 0, false).texto(),
              QStringLiteral("(ELI-MOV-02)Movimento não encontrado."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 1);
}

// The balance control refuses the removal after the row is gone: the row comes back.
TEST_P(RemoverMovimentoTest, BalanceControlRefusingARemovalPutsTheRowBack)
{
    // Once the pending debit of 100 is out, the account holds 0 debit against 40 credit, a balance
    // of -40. That is below the limit of 30, and CtrSaldoContaB turns the control on, so the
    // removal is refused.
    const qint32 a = novaConta({{QStringLiteral("CtrSaldoContaB"), 1}, {QStringLiteral("MaxSaldoContaB"), 30},
                                {QStringLiteral("AcumDebPendente"), 100}, {QStringLiteral("AcumCreContaB"), 40}});
    const qint32 mov = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 100}, {QStringLiteral("PendenteMov"), 1}});
    const platform::Resultado r = tes().EliminarMovCC(false, mov, 0, a, 100, 0, 1, 0, 1, 0, false);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Controlo de saldo \rnão permite eliminar movimento!"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 1);
    // The staged copy has to vanish with the refusal too, or the bag would hold a payment whose
    // movement still exists.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes")), 0);
    // Without the control the balance may go below the limit.
    ASSERT_TRUE(kvtest::feito(tes().ActualizaContaDELETE(a, 100, 0, true, false)));
    // The fourth argument marks the amount as pending, so the 100 leaves the pending debit and the
    // posted credit of 40 stays. The last argument is the balance control, off in this call and on
    // in the next.
    EXPECT_EQ(totais(a), QStringLiteral("0/40/0/0"));
    // Taking a credit out is never refused.
    ASSERT_TRUE(kvtest::feito(tes().ActualizaContaDELETE(a, 0, 40, false, true)));
}

TEST_P(RemoverMovimentoTest, RemovalFromTheTreasuryKeepsItsConditionsInTheStatement)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    // Three movements, each meeting a different condition: one with treasury origin 1, one
    // reconciled (stored as -1, where other tests use 1) and one carrying an entry id. Only the
    // first can go, and only when asked for without the origin restriction.
    const qint32 manual = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("DebMovConta"), 8}, {QStringLiteral("OriTesMov"), 1},
                                         {QStringLiteral("DescMovInterno"), QStringLiteral(" Caixa ")}});
    const qint32 reconciliado = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("VerificadoMov"), -1}});
    const qint32 doCC = novoMovimento({{QStringLiteral("IdMovConta"), a}, {QStringLiteral("IdMovCC"), 3}});
    // Matches the 8 inserted directly above, so that removing it brings the debit total to 0.
    exec(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = 8 WHERE IdContaB = %1").arg(a));
    const QString naoPode = QStringLiteral("MOVIMENTO NÃO PODE SER ELIMINADO.\rJá está Reconciliado ou Integrado ou Depositado.");
    EXPECT_EQ(tes().EliminarMov(true, manual, 0, 0, a, 8, 0, 0, 0, true, false, false).texto(), naoPode); // origin 0 asked
    EXPECT_EQ(tes().EliminarMov(false, reconciliado, 0, 0, a, 0, 0, 0, 0, true, false, false).tipo(), platform::Falha::Recusada);
    EXPECT_EQ(tes().EliminarMov(true, doCC, 0, 0, a, 0, 0, 0, 0, true, false, false).tipo(), platform::Falha::Recusada);
    // The pair flag off: the associated id is never removed.
    EXPECT_TRUE(kvtest::feito(tes().EliminarMov(false, manual, 0, doCC, a, 8, 0, 0, b, true, true, false)));
    // The two rows left are the reconciled one and doCC, although doCC was passed as the
    // associated movement.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 2);
    EXPECT_EQ(totais(a), QStringLiteral("0/0/0/0"));
    // Newest first, so the row read belongs to the successful removal whatever the refused calls
    // wrote before it. The stored description " Caixa " arrives there trimmed.
    const db::Recordset log = le(QStringLiteral("SELECT * FROM InfoBase ORDER BY IdST DESC"));
    EXPECT_EQ(log.Text(QStringLiteral("DescST")), QStringLiteral("Caixa"));
    // The audit text still names the associated id and the other account, even though the pair
    // flag was off and that movement stayed.
    EXPECT_EQ(log.Text(QStringLiteral("ObsST")),
              QStringLiteral("(By Bancos) Movimento ID = %1, da Conta %2 -> %3( REf= 0, Ass = %4 )").arg(manual).arg(a).arg(b).arg(doCC));
}

TEST_P(RemoverMovimentoTest, LinksAndNumbers)
{
    const qint32 mov = novoMovimento({{QStringLiteral("IdMovConta"), novaConta()}});
    // The second argument ends up in IdMovCC and the last in IdEntidade.
    ASSERT_TRUE(kvtest::feito(tes().LigarMovimentoCC(mov, 12, 1, 5)));
    const db::Recordset rs = le(QStringLiteral("SELECT * FROM MovimentoContaB"));
    EXPECT_EQ(rs.Long(QStringLiteral("IdMovCC")), 12);
    EXPECT_EQ(rs.Long(QStringLiteral("IdEntidade")), 5);
    // An id with no row must be answered as a refusal: an update that matches nothing is no
    // success here. ActualizaNum follows the same rule for an unknown payment type.
    const platform::Resultado semLinha = tes().LigarMovimentoCC(mov + 100, 12, 1, 5);
    EXPECT_EQ(semLinha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semLinha.texto(), QStringLiteral("Falha ao actualizar tesouraria"));
    const qint32 tipo = insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"), {{QStringLiteral("CodTipoPagamento"), QStringLiteral("NUM")}});
    EXPECT_TRUE(kvtest::feito(tes().ActualizaNum(40, tipo)));
    EXPECT_EQ(conta(QStringLiteral("SELECT NumUltMov FROM TipoPagamento WHERE IdTipoPagamento = ?"), {tipo}), 40);
    EXPECT_EQ(tes().ActualizaNum(40, tipo + 100).tipo(), platform::Falha::Recusada);
}

// The staging bag: copies of a document's payments while its entry is away, read back as
// payment lines.
TEST_P(RemoverMovimentoTest, StagedPaymentsComeBackAsPaymentLines)
{
    const qint32 a = novaConta();
    // Copying a movement that does not exist is an error, unlike removing one that is already
    // gone, which succeeds.
    EXPECT_EQ(tes().CopiarMovimentoSaco(999, 1).texto(), QStringLiteral("Falha ao copiar movimento para Saco"));
    const qint32 m1 = pagamento(a, 6, {{QStringLiteral("Banco"), QStringLiteral(" BX ")}, {QStringLiteral("PendenteMov"), 1}});
    const qint32 m2 = pagamento(a);
    const qint32 m3 = pagamento(a);
    for (qint32 m : {m1, m2, m3}) ASSERT_TRUE(kvtest::feito(tes().CopiarMovimentoSaco(m, 50)));
    // A missing cost centre must read as 0 and not stop the lookup; a missing amount does stop it,
    // as the next test shows.
    exec(QStringLiteral("UPDATE SacoTes SET IdCCusto = NULL"));

    clsPagamento p;
    // The first argument picks the key: 0 looks up by document, 1 by entry. A new clsPagamento
    // already holds one line, which the first staged payment fills, so three rows give a count of
    // 3 and not 4.
    ASSERT_EQ(kvtest::valor(tes().ConsultaMovimentoSaco(0, 50, p)), 3);
    ASSERT_EQ(p.CountPag(), 3);
    // Lines are numbered from 1, and Dados() gives the line chosen here.
    p.setIndexPag(1);
    EXPECT_EQ(p.Dados().TxtNumDoc, QStringLiteral("FS 1"));
    EXPECT_EQ(p.Dados().Banco, QStringLiteral("BX"));
    EXPECT_EQ(p.Dados().ValorLancamento, Currency(35));
    EXPECT_EQ(p.Dados().Troco, Currency(5));
    EXPECT_EQ(p.Dados().MovConta, a);
    EXPECT_EQ(p.Dados().Sessao, 6);
    EXPECT_EQ(p.Dados().Pendente, 1);
    EXPECT_EQ(p.Dados().Situacao, 1);
    EXPECT_EQ(p.Dados().CentroCusto, 0);

    // Nothing staged: no line read, the list as it was.
    clsPagamento vazio;
    EXPECT_EQ(kvtest::valor(tes().ConsultaMovimentoSaco(0, 51, vazio)), 0);
    EXPECT_EQ(vazio.CountPag(), 1);

    // By entry and by document apart.
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovimentoSaco(1, 4)));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes")), 0);
    ASSERT_TRUE(kvtest::feito(tes().CopiarMovimentoSaco(m1, 50)));
    p.setIndexPag(1);
    p.Dados().DataLancamento = QDate(2024, 7, 1);
    // p still holds three lines, yet one row is stored: only the line chosen by setIndexPag() goes
    // into the bag. It is kept under document 60 with no entry id, and its date comes from
    // DataLancamento.
    ASSERT_TRUE(kvtest::feito(tes().GuardarMovimentoSaco(60, p)));
    // Takes out the copy of m1 under document 50 and must leave document 60 alone. The next call
    // matches no row and still succeeds.
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovimentoSaco(0, 50)));
    ASSERT_TRUE(kvtest::feito(tes().EliminarMovimentoSaco(1, 4321)));
    const db::Recordset guardado = le(QStringLiteral("SELECT * FROM SacoTes"));
    ASSERT_EQ(guardado.RecordCount(), 1);
    EXPECT_EQ(guardado.Long(QStringLiteral("IdDocumento")), 60);
    EXPECT_EQ(guardado.Long(QStringLiteral("IdMovCC")), 0);
    EXPECT_EQ(guardado.Long(QStringLiteral("IdContaDest")), 0);
    EXPECT_EQ(guardado.Text(QStringLiteral("DtMovConta")), QStringLiteral("2024-07-01"));
}

TEST_P(RemoverMovimentoTest, StagedRowWithoutAmountStopsTheLookup)
{
    const qint32 a = novaConta();
    ASSERT_TRUE(kvtest::feito(tes().CopiarMovimentoSaco(pagamento(a), 50)));
    ASSERT_TRUE(kvtest::feito(tes().CopiarMovimentoSaco(pagamento(a), 50)));
    // Blanks the amount of the newest staged row only, so the lookup reads one good row before it
    // meets the bad one.
    exec(QStringLiteral("UPDATE SacoTes SET TotalMov = NULL WHERE IdSacoTes = (SELECT MAX(IdSacoTes) FROM SacoTes)"));
    clsPagamento p;
    const platform::ResultadoDe<int> lidas = tes().ConsultaMovimentoSaco(0, 50, p);
    EXPECT_EQ(lidas.resultado().tipo(), platform::Falha::Motor);
    EXPECT_TRUE(lidas.resultado().texto().startsWith(QStringLiteral("(CONS-SACO-01):"))) << lidas.resultado().paraRegisto().toStdString();
    // The list is not put back on failure: it keeps the first payment, fully read, plus the line
    // begun for the failing row. A caller has to check the result before using the lines.
    EXPECT_EQ(p.CountPag(), 2);
    p.setIndexPag(1);
    EXPECT_EQ(p.Dados().ValorLancamento, Currency(35));
}

TEST_P(RemoverMovimentoTest, LivePaymentsOfEveryEntryOfADocument)
{
    const qint32 a = novaConta();
    // One document with three entries, of which two have a payment. The lookup by document must
    // give two lines, so an entry without a movement adds none.
    const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"), {{QStringLiteral("IdTipoDoc"), 1}});
    const qint32 cc1 = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {{QStringLiteral("IdDocumento"), doc}});
    const qint32 cc2 = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {{QStringLiteral("IdDocumento"), doc}});
    insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"), {{QStringLiteral("IdDocumento"), doc}}); // no movement
    pagamento(a, 0, {{QStringLiteral("IdMovCC"), cc1}});
    // The total of 12 replaces the default 35, which tells the second line from the first.
    pagamento(a, 0, {{QStringLiteral("IdMovCC"), cc2}, {QStringLiteral("TotalMov"), 12}});
    clsPagamento p;
    ASSERT_EQ(kvtest::valor(tes().ConsultaMovimento(0, doc, p)), 2);
    EXPECT_EQ(p.CountPag(), 2);
    p.setIndexPag(2);
    EXPECT_EQ(p.Dados().ValorLancamento, Currency(12));
    EXPECT_EQ(p.Dados().Sessao, 0); // the live lookup leaves session, pending and situation
    clsPagamento q;
    ASSERT_EQ(kvtest::valor(tes().ConsultaMovimento(1, cc1, q)), 1);
    EXPECT_EQ(q.CountPag(), 1);
}

// Another sale point reconciles or deposits the movement while this one removes it (after
// this one read the row): the movement stays, and the removal says why.
TEST_P(RemoverMovimentoTest, MovementReconciledOrDepositedMeanwhileAtAnotherSalePointStays)
{
    const QString reconciliado = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. \rMovimento Na Tesouraria está Reconciliado ou está Depositado.");
    const qint32 a = novaConta();
    // Each text is a piece of SQL placed in the UPDATE below. Both changes must lead to the same
    // refusal message.
    for (const char* mudanca : {"VerificadoMov = 1", "IdMovRef = 9"}) {
        SCOPED_TRACE(mudanca);
        const qint32 mov = pagamento(a);
        // The other sale point's connection, open and warm before this one takes its lock.
        db::Connection c;
        ASSERT_TRUE(c.Open(connectionString())) << c.lastError().toStdString();
        c.Query(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?"), {mov});
        // The removal runs on its own treasury object and connection, because the test thread is
        // using cn() for the open transaction at the same time.
        clsTesouraria t;
        t.setAdoCn(&c);
        // Held by pointer so the transaction can be ended before the join and not at the end of
        // the loop body.
        auto outro = std::make_unique<db::Transaccao>(cn());
        ASSERT_TRUE(outro->ok());
        exec(QStringLiteral("UPDATE MovimentoContaB SET %1 WHERE IdMovBanco = %2").arg(QString::fromLatin1(mudanca)).arg(mov));
        bool ok = true;
        QString msg;
        // Only the start flag is shared while both threads run, so it alone is atomic. ok and msg
        // are read after join(), which makes the thread's writes visible.
        std::atomic<bool> comecou{false};
        std::thread posto([&] {
            comecou = true;
            const platform::Resultado r = t.EliminarMovCC(false, mov, 0, a, 30, 0, 0, 0, 77, 0, false);
            ok = r.ok();
            msg = r.texto();
        });
        while (!comecou) std::this_thread::yield();
        // The flag says the thread has started, not that it has reached the locked row, so this
        // wait gives it time to get there. If it were slower still, it would find the change
        // already committed and be refused with the same message.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The commit has to come before the join: the removal may be waiting for this
        // transaction's lock, and joining first would then block both for good. EXPECT and not
        // ASSERT, since returning with the thread unjoined would end the program.
        EXPECT_TRUE(outro->Commit());
        outro.reset();
        posto.join();
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, reconciliado);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovBanco = ?"), {mov}), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes")), 0);
    }
    // Neither payment was removed, so both debits of 30 still count.
    EXPECT_EQ(totais(a), QStringLiteral("60/0/0/0"));
}

// A failure at any statement of a removal leaves the movements, the bag, the totals and the
// session as they were.
TEST_P(RemoverMovimentoTest, EachStatementOfARemovalFailedInTurn)
{
    const qint32 a = novaConta();
    const qint32 b = novaConta();
    const qint32 sessao = novaSessao(1);
    const qint32 mov = pagamento(a, sessao);
    // Two pairs, because the entry's removal and the treasury's removal each use up the rows they
    // work on.
    const std::vector<std::pair<qint32, qint32>> pares{transferencia(a, b, 40), transferencia(a, b, 40)}; // origin, destination
    // The calls capture by reference, so the ids and pairs above must outlive the loop that runs
    // them.
    struct Escrita {
        const char* nome;
        std::function<platform::Resultado()> f;
    };
    const std::vector<Escrita> escritas{
        {"entry's payment with a closed session", [&] { return tes().EliminarMovCC(false, mov, 0, a, 30, 0, 0, 0, 77, sessao, false); }},
        {"entry's transfer pair",
         [&] { return tes().EliminarMovCC(false, pares[0].first, pares[0].second, a, 0, 40, 0, b, 77, 0, false); }},
        {"treasury pair",
         [&] { return tes().EliminarMov(false, pares[1].first, 0, pares[1].second, a, 0, 40, 0, b, true, false, true); }},
    };
    for (const Escrita& e : escritas) {
        SCOPED_TRACE(e.nome);
        kvtest::CadaFalha f = falhas(e.f);
        // The audit table is named as tolerated for this run; it is also absent from the tables
        // that falhas() lists.
        f.toleradas = QStringLiteral("InfoBase");
        // The lower bound keeps a run that reached hardly any statements from passing as full
        // coverage.
        EXPECT_GE(f.corre(), 4);
    }
}

// TEST_P bodies run only for instantiated parameters, and this line supplies them; a new test in
// the class needs no registration of its own.
KV_ON_BOTH_ENGINES(RemoverMovimentoTest);

} // namespace
