#include "ContaCorrenteDb.h"
#include "support/Feito.h"
#include "accounts/clsLiquidar.h"
#include "db/Recordset.h"
#include "support/OperadorServidor.h"
#include "users/cls2004UserFact.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class LiquidarTest : public kvtest::ContaCorrenteDb {
protected:
    // An invoice of 100 dated 10 May and a receipt of v dated 20 May for one customer whose
    // average is 20 days over 4 documents.
    void SetUp() override
    {
        ContaCorrenteDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        cli_ = novaEntidade(1, {{QStringLiteral("NumDocLiqEntidade"), 4}, {QStringLiteral("DiasMedLiqEntidade"), 20}});
        // The receipts' type, which every operator uses (on PostgreSQL the server judges who
        // may annul them).
        exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, TodosUsamDoc) VALUES (2, 'RE', 'Recibo', 1)"));
        fatura_ = lanca(lancamento(1, cli_, 1, 100, 1, QDate(2024, 5, 10)));
        ASSERT_GT(fatura_, 0) << erro_.toStdString();
    }
    qint32 recibo(Currency v, const QDate& d = QDate(2024, 5, 20), int natureza = 0, int n = 0)
    {
        LancamentoCC l = lancamento(1, cli_, 2, v, n ? n : ++numero_, d);
        l.mIdTipoDoc = 2;
        l.MovDeResponsabilidade = int16_t(natureza);
        const qint32 id = lanca(l);
        EXPECT_GT(id, 0) << erro_.toStdString();
        return id;
    }
    // Settles as the receipt writer does: the paid entry first, the receipt second.
    bool liquida(db::Connection& c, qint32 pago, qint32 paga, Currency v, platform::Resultado* res = nullptr, Currency desconto = 0)
    {
        clsLiquidar l;
        l.adoLiq = &c;
        const platform::Resultado r = l.Liquidar(QDate(2024, 5, 20), v, desconto, platform::moedaParaDuplo(desconto), pago, paga, 0, 2, 2, 1, 2, 1);
        if (res) *res = r;
        return r.ok();
    }
    bool liquidaCommit(qint32 pago, qint32 paga, Currency v, platform::Resultado* res = nullptr)
    {
        db::Transaccao t(cn());
        return liquida(cn(), pago, paga, v, res) && t.Commit();
    }
    QString totaisEntidade() { return entidade(1, cli_, {QStringLiteral("NumDocLiqEntidade"), QStringLiteral("DiasMedLiqEntidade"),
                                                         QStringLiteral("CreditoActualEntidade"), QStringLiteral("AcDebitoEntidade"),
                                                         QStringLiteral("AcCreditoEntidade")}); }
    QString estado(qint32 id) { return entrada(id, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC"), QStringLiteral("PagoCreCC"),
                                                    QStringLiteral("PagPendDebCC"), QStringLiteral("PagoDebCCMd"), QStringLiteral("DescDebCC"),
                                                    QStringLiteral("DescCreCC")}); }
    qint32 cli_ = 0, fatura_ = 0, numero_ = 100;
};

TEST_P(LiquidarTest, ReceiptSettlesTheInvoiceWholeOrInPart)
{
    const qint32 r = recibo(100);
    platform::Resultado msg;
    ASSERT_TRUE(liquidaCommit(fatura_, r, 100, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM LiquidaCC"),
                    {QStringLiteral("IdCCLiquidador"), QStringLiteral("IdCCLiquidado"), QStringLiteral("TipoLiqCC"), QStringLiteral("IdRefDocLiq"),
                     QStringLiteral("IdCCDesc"), QStringLiteral("ValorLiqCC"), QStringLiteral("ValorLiqCCMdDocLiq"), QStringLiteral("ObsLiqCC"),
                     QStringLiteral("DifCambDeb"), QStringLiteral("DataLiqCC")}),
              QStringLiteral("IdCCLiquidador=%1|IdCCLiquidado=%2|TipoLiqCC=0|IdRefDocLiq=%2|IdCCDesc=0|ValorLiqCC=100|ValorLiqCCMdDocLiq=100|"
                             "ObsLiqCC=|DifCambDeb=0|DataLiqCC=2024-05-20").arg(r).arg(fatura_));
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=2|PagoDebCC=100|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=100|DescDebCC=0|DescCreCC=0"));
    EXPECT_EQ(estado(r), QStringLiteral("SituacaoCC=2|PagoDebCC=0|PagoCreCC=100|PagPendDebCC=0|PagoDebCCMd=0|DescDebCC=0|DescCreCC=0"));
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("DataPagCC")}), QStringLiteral("DataPagCC=2024-05-20"));
    EXPECT_EQ(entrada(r, {QStringLiteral("DataPagCC")}), QStringLiteral("DataPagCC=2024-05-10"));
    // Only the invoice counts in the average days to pay: (20 x 4 + 10) / 5.
    EXPECT_EQ(totaisEntidade(), QStringLiteral("NumDocLiqEntidade=5|DiasMedLiqEntidade=18|CreditoActualEntidade=0|AcDebitoEntidade=100|AcCreditoEntidade=100"));

    // Part of a second invoice: partly settled, the average untouched.
    const qint32 f2 = lanca(lancamento(1, cli_, 1, 100, 2, QDate(2024, 5, 23)));
    const qint32 r2 = recibo(40);
    ASSERT_TRUE(liquidaCommit(f2, r2, 40, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(estado(f2), QStringLiteral("SituacaoCC=1|PagoDebCC=40|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=40|DescDebCC=0|DescCreCC=0"));
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("NumDocLiqEntidade")}), QStringLiteral("NumDocLiqEntidade=5"));
    // The rest, paid three days before the invoice's date: (18 x 5 - 3) / 6.
    const qint32 r3 = recibo(60);
    ASSERT_TRUE(liquidaCommit(f2, r3, 60, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("NumDocLiqEntidade"), QStringLiteral("DiasMedLiqEntidade")}),
              QStringLiteral("NumDocLiqEntidade=6|DiasMedLiqEntidade=14.5"));
}

// Signed entries (a debit note and the receipt settling it, both signed as signing sets them):
// settling them in part and whole, then cancelling the receipt, writes only what a signed entry
// may still change, and the database lets it.
TEST_P(LiquidarTest, SignedEntriesAreSettledAndTheReceiptCancelled)
{
    const qint32 r = recibo(40), r2 = recibo(60);
    for (const qint32 id : {fatura_, r, r2})
        exec(QStringLiteral("UPDATE CCorrente SET SAFT_TxtNo = 'D %1', SAFT_Assinatura = 'QUFBQkJC' WHERE IdCC = %1").arg(id));
    platform::Resultado msg;
    ASSERT_TRUE(liquidaCommit(fatura_, r, 40, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=40|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=40|DescDebCC=0|DescCreCC=0"));
    ASSERT_TRUE(liquidaCommit(fatura_, r2, 60, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=2|PagoDebCC=100|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=100|DescDebCC=0|DescCreCC=0"));
    // On PostgreSQL a signed receipt's annulment asks the server for the operator's proof.
    users::userFact().CODIGO = QStringLiteral("TESTE");
    kvtest::entraOperador(cnDono(), cn(), QStringLiteral("TESTE"));
    clsContaCorrente cc;
    cc.adoCC = &cn();
    EXPECT_TRUE(kvtest::feito(cc.AnularContaCorrente(r2, 1, cli_, 60, 2, 0, true, QStringLiteral("RECIBO EM DUPLICADO"))));
    EXPECT_EQ(entrada(r2, {QStringLiteral("SituacaoCC")}), QStringLiteral("SituacaoCC=-2"));
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=40|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=40|DescDebCC=0|DescCreCC=0"));
    // Removing a signed receipt is not among them.
    EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM CCorrente WHERE IdCC = %1").arg(r)), 0);
}

// The amounts of a settlement in other currencies (the base is the euro): in the base, in the
// settled entry's currency and in the settling document's, as the currency kinds and rates of
// the amount and of the two entries give them.
TEST_P(LiquidarTest, SettlementAmountsInSeveralCurrencies)
{
    const struct {
        const char* nome;
        double valor;
        int16_t moedaValor, moedaALiquidar;
        double taxaALiquidar;
        int16_t moedaLiquidacao;
        double taxaLiquidacao;
        double base;          // the amount in euros: the receipt's value
        const char* valores;  // ValorLiqCC|ValorLiqCCMd|ValorLiqCCMdDocLiq
    } casos[] = {
        {"all in euros", 30, 2, 2, 1, 2, 1, 30, "ValorLiqCC=30|ValorLiqCCMd=30|ValorLiqCCMdDocLiq=30"},
        {"a document in another currency at 0.5", 30, 2, 3, 0.5, 2, 1, 30, "ValorLiqCC=30|ValorLiqCCMd=60|ValorLiqCCMdDocLiq=30"},
        {"an amount in another currency, settled in euros", 20, 3, 2, 1, 3, 2, 40, "ValorLiqCC=40|ValorLiqCCMd=0|ValorLiqCCMdDocLiq=20"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint32 r = recibo(platform::duploParaMoeda(k.base));
        db::Transaccao t(cn());
        clsLiquidar l;
        l.adoLiq = &cn();
        ASSERT_TRUE(kvtest::feito(l.Liquidar(QDate(2024, 5, 20), platform::duploParaMoeda(k.valor), 0, 0, fatura_, r, 0, k.moedaValor,
                                             k.moedaALiquidar, k.taxaALiquidar, k.moedaLiquidacao, k.taxaLiquidacao)));
        EXPECT_EQ(linha(QStringLiteral("SELECT * FROM LiquidaCC WHERE IdCCLiquidador = %1").arg(r),
                        {QStringLiteral("ValorLiqCC"), QStringLiteral("ValorLiqCCMd"), QStringLiteral("ValorLiqCCMdDocLiq")}),
                  QString::fromLatin1(k.valores));
        ASSERT_TRUE(t.Commit());
    }
}

TEST_P(LiquidarTest, ResponsibilityPaysIntoThePendingColumns)
{
    exec(QStringLiteral("UPDATE Cliente SET SaldoRespEntidade = 0"));
    const qint32 r = recibo(60, QDate(2024, 5, 20), 1);
    platform::Resultado msg;
    ASSERT_TRUE(liquidaCommit(fatura_, r, 60, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=0|PagoCreCC=0|PagPendDebCC=60|PagoDebCCMd=0|DescDebCC=0|DescCreCC=0"));
    // The cheque clears: the amounts become paid and the responsibility ends.
    clsContaCorrente cc;
    cc.adoCC = &cn();
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(cc.AlterarNatureza(r, true, false)));
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=60|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=60|DescDebCC=0|DescCreCC=0"));
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("SaldoRespEntidade"), QStringLiteral("AcumRespEntidade")}),
              QStringLiteral("SaldoRespEntidade=0|AcumRespEntidade=60"));
}

TEST_P(LiquidarTest, PairsAndFailuresFollowTheTableOfCases)
{
    platform::Resultado msg;
    // Missing entries: nothing written.
    EXPECT_FALSE(liquidaCommit(999, fatura_, 10, &msg));
    EXPECT_EQ(msg.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(msg.texto(), QStringLiteral("(LCC-24) Movimentos de Liquidação não encontrado."));
    EXPECT_FALSE(liquidaCommit(fatura_, 999, 10, &msg));
    EXPECT_EQ(msg.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(msg.texto(), QStringLiteral("(LCC-23) Movimentos a Liquidar não encontrado."));
    // Two debits of a customer: not carried out, and the operator is told why.
    const qint32 f2 = lanca(lancamento(1, cli_, 1, 50, 2));
    EXPECT_FALSE(liquidaCommit(fatura_, f2, 10, &msg));
    EXPECT_EQ(msg.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(msg.texto(), QStringLiteral("(LCC-26) Documentos do mesmo sentido que não se liquidam entre si."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC")), 0);
    // Two credits of a customer: the second takes the amount, the first gives it back.
    const qint32 nc = recibo(30), r = recibo(50);
    ASSERT_TRUE(liquidaCommit(nc, r, 20, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(entrada(r, {QStringLiteral("PagoCreCC")}), QStringLiteral("PagoCreCC=20"));
    EXPECT_EQ(entrada(nc, {QStringLiteral("PagoCreCC")}), QStringLiteral("PagoCreCC=-20"));
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM LiquidaCC"), {QStringLiteral("TipoLiqCC")}), QStringLiteral("TipoLiqCC=1"));
    // A discount: noted on the row with the granting entry, and taken off what is open.
    const qint32 r2 = recibo(100);
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(liquida(cn(), fatura_, r2, 100, &msg, 5)) << msg.paraRegisto().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM LiquidaCC WHERE IdCCLiquidado = ?"),
                    {QStringLiteral("ValorLiqCC"), QStringLiteral("IdCCDesc"), QStringLiteral("DebDescLiqCC")}, {fatura_}),
              QStringLiteral("ValorLiqCC=95|IdCCDesc=%1|DebDescLiqCC=5").arg(fatura_));
    // Called with the receipt second, the discount lands on the receipt's side.
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=95|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=95|DescDebCC=0|DescCreCC=0"));
    EXPECT_EQ(entrada(r2, {QStringLiteral("SituacaoCC"), QStringLiteral("DescCreCC")}), QStringLiteral("SituacaoCC=2|DescCreCC=5"));
    // Only 5 is left to pay on the invoice.
    EXPECT_FALSE(liquidaCommit(fatura_, recibo(10), 10, &msg));
    EXPECT_EQ(msg.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(msg.texto().startsWith(QStringLiteral("(LCC-25) "))) << msg.paraRegisto().toStdString();
}

TEST_P(LiquidarTest, RemovingTheReceiptPutsEverythingBack)
{
    const QString antes = estado(fatura_) + totaisEntidade();
    const qint32 r = recibo(100);
    platform::Resultado msg;
    ASSERT_TRUE(liquidaCommit(fatura_, r, 100, &msg)) << msg.paraRegisto().toStdString();
    clsContaCorrente cc;
    cc.adoCC = &cn();
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(cc.EliminarContaCorrente(r, 1, cli_, 100, 2, 0)));
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_FALSE(cc.Estorno);
    EXPECT_EQ(estado(fatura_) + totaisEntidade(), antes);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdCC = ?"), {r}), 0);
    // Cancelling instead keeps the row, marked (on PostgreSQL under the server's leave, which
    // asks the operator's proof).
    const qint32 r2 = recibo(30);
    ASSERT_TRUE(liquidaCommit(fatura_, r2, 30, &msg));
    kvtest::entraOperador(cnDono(), cn(), QStringLiteral("TESTE"));
    EXPECT_TRUE(kvtest::feito(cc.AnularContaCorrente(r2, 1, cli_, 30, 2, 0, true, QStringLiteral("RECIBO EM DUPLICADO"))));
    EXPECT_EQ(entrada(r2, {QStringLiteral("SituacaoCC")}), QStringLiteral("SituacaoCC=-2"));
    EXPECT_EQ(estado(fatura_) + totaisEntidade(), antes);
    const platform::Resultado invalido = cc.EliminarContaCorrente(r2, 1, cli_, 30, 7, 0);
    EXPECT_EQ(invalido.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(invalido.texto(), QStringLiteral("[CC-310] TIPO DE MOVIMENTO INVÁLIDO NA ELIMINAÇÃO DE CONTA CORRENTE."));
}

TEST_P(LiquidarTest, EachStatementOfASettlementAndOfItsRemovalFailedInTurn)
{
    const qint32 r = recibo(100);
    kvtest::CadaFalha f = falhasCC([&] { return liquida(cn(), fatura_, r, 100); });
    EXPECT_GT(f.corre(), 5);
    // The run ends with a clean settlement: now undo it, failing each statement in turn.
    kvtest::CadaFalha g = falhasCC([&] {
        clsContaCorrente cc;
        cc.adoCC = &cn();
        return cc.EliminarContaCorrente(r, 1, cli_, 100, 2, 0).ok();
    });
    EXPECT_GT(g.corre(), 5);
}

// A statement of the settlement that fails for a reason of its own is named as a failure,
// with the database's words, not blamed on another user.
TEST_P(LiquidarTest, AFailureIsNotBlamedOnAnotherUser)
{
    const qint32 r = recibo(100);
    for (const char* padrao : {"^UPDATE CCorrente SET DescCreCC", "^INSERT INTO LiquidaCC"}) {
        SCOPED_TRACE(padrao);
        db::FaultInjection::failMatching(QString::fromLatin1(padrao), &cn());
        platform::Resultado msg;
        {
            db::Transaccao t(cn());
            EXPECT_FALSE(liquida(cn(), fatura_, r, 100, &msg));
        }
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(msg.tipo(), platform::Falha::Motor);
        EXPECT_FALSE(msg.texto().contains(QStringLiteral("outro utilizador"))) << msg.paraRegisto().toStdString();
        EXPECT_TRUE(msg.texto().contains(QStringLiteral("Falha ao gravar a liquidação"))) << msg.paraRegisto().toStdString();
        EXPECT_TRUE(msg.paraRegisto().contains(QStringLiteral("Injected fault"))) << msg.paraRegisto().toStdString();
    }
}

// Called with no unit of the caller's open, each operation is still one unit: a failure at any
// statement leaves nothing of it.
TEST_P(LiquidarTest, OnItsOwnEachOperationIsWholeOrNothing)
{
    const qint32 r = recibo(100);
    kvtest::CadaFalha f = falhasCC({});
    f.escrita = [&] { return liquida(cn(), fatura_, r, 100); };
    EXPECT_GT(f.corre(), 5);
    // The run ended with the settlement made: its removal, alone, the same way.
    const QString linhaLiq = linha(QStringLiteral("SELECT * FROM LiquidaCC"), {QStringLiteral("IdCCLiquidador"), QStringLiteral("IdCCLiquidado")});
    ASSERT_EQ(linhaLiq, QStringLiteral("IdCCLiquidador=%1|IdCCLiquidado=%2").arg(r).arg(fatura_));
    const int16_t natFatura = int16_t(conta(QStringLiteral("SELECT TipoMovCC FROM CCorrente WHERE IdCC = ?"), {fatura_}));
    const int16_t natRecibo = int16_t(conta(QStringLiteral("SELECT TipoMovCC FROM CCorrente WHERE IdCC = ?"), {r}));
    kvtest::CadaFalha g = falhasCC({});
    g.escrita = [&] {
        clsLiquidar l;
        l.adoLiq = &cn();
        return l.Eliminar(r, natFatura, fatura_, natRecibo, 100, 100, 100, 0, 0, 0, 0, 0, 0, 1, r, 0).ok();
    };
    EXPECT_GT(g.corre(), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC")), 0);
}

// The other operations tell what stopped them: a missing or unfit entry is refused with its
// text, and the engine's failure is the engine's, never another user's lock.
TEST_P(LiquidarTest, OlderFormsAndUndoingTellTheirFailures)
{
    const qint32 r = recibo(100);
    clsLiquidar l;
    l.adoLiq = &cn();
    struct Caso {
        const char* nome;
        std::function<platform::Resultado()> chamada;
        platform::Falha tipo;
        QString texto;
    };
    const std::vector<Caso> casos{
        {"second entry missing", [&] { return l.LiquidarOld(QDate(2024, 5, 20), 10, 10, 0, 0, 0, fatura_, 999, 0, 0, 2); },
         platform::Falha::Recusada, QStringLiteral("Movimentos a liquidar não encontrados.")},
        {"two debits", [&] { return l.LiquidarOld(QDate(2024, 5, 20), 10, 10, 0, 0, 0, fatura_, fatura_, 0, 0, 2); },
         platform::Falha::Recusada, QStringLiteral("(LCC-26) Documentos do mesmo sentido que não se liquidam entre si.")},
        {"an invoice as a credit note", [&] { return l.RegistarLiquidadoFT(fatura_, QDate(2024, 5, 20), 10, 1); },
         platform::Falha::Recusada, QStringLiteral("Registar liquidação de um documento que não é uma NC...")},
        {"nothing to undo", [&] { return l.Eliminar(r, 0, 999, 0, 10, 10, 10, 0, 0, 0, 0, 0, 0, 1, r, 0); },
         platform::Falha::Recusada, QStringLiteral("Não encontrou Documento para estornar valores.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const platform::Resultado res = c.chamada();
        EXPECT_EQ(res.tipo(), c.tipo) << res.paraRegisto().toStdString();
        EXPECT_EQ(res.texto(), c.texto);
    }
    // A statement failing for a reason of its own.
    ASSERT_TRUE(liquidaCommit(fatura_, r, 40));
    const int16_t natFatura = int16_t(conta(QStringLiteral("SELECT TipoMovCC FROM CCorrente WHERE IdCC = ?"), {fatura_}));
    const int16_t natRecibo = int16_t(conta(QStringLiteral("SELECT TipoMovCC FROM CCorrente WHERE IdCC = ?"), {r}));
    for (const char* padrao : {"^UPDATE CCorrente", "^DELETE FROM LiquidaCC"}) {
        SCOPED_TRACE(padrao);
        db::FaultInjection::failMatching(QString::fromLatin1(padrao), &cn());
        const platform::Resultado res = l.Eliminar(r, natFatura, fatura_, natRecibo, 40, 40, 40, 0, 0, 0, 0, 0, 0, 1, r, 0);
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(res.tipo(), platform::Falha::Motor) << res.paraRegisto().toStdString();
        EXPECT_TRUE(res.texto().startsWith(QStringLiteral("(LCC-"))) << res.paraRegisto().toStdString();
        EXPECT_FALSE(res.texto().contains(QStringLiteral("outro utilizador"))) << res.paraRegisto().toStdString();
        EXPECT_TRUE(res.paraRegisto().contains(QStringLiteral("Injected fault"))) << res.paraRegisto().toStdString();
    }
    EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=40|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=40|DescDebCC=0|DescCreCC=0"));
}

TEST_P(LiquidarTest, TwoSalePointsCannotBothSettleTheSameOpenAmount)
{
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        // Round 0: 40 and 40 of 100 both fit. Round 1: 60 and 60 of the 20 left do not.
        const Currency v = volta == 0 ? 40 : 60;
        const qint32 r1 = recibo(v), r2 = recibo(v);
        db::Connection primeiro;
        ASSERT_TRUE(primeiro.Open(connectionString())) << primeiro.lastError().toStdString();
        auto t1 = std::make_unique<db::Transaccao>(primeiro);
        platform::Resultado msg1;
        ASSERT_TRUE(liquida(primeiro, fatura_, r1, volta == 0 ? v : 20, &msg1)) << msg1.paraRegisto().toStdString();
        bool ok2 = false;
        platform::Resultado msg2;
        std::atomic<bool> comecou{false};
        const QString cs = connectionString();
        std::thread posto([&] {
            db::Connection c;
            if (!c.Open(cs)) {
                msg2 = c.ultimaFalha();
                return;
            }
            comecou = true;
            db::Transaccao t(c);
            ok2 = t.ok() && liquida(c, fatura_, r2, v, &msg2) && t.Commit();
        });
        while (!comecou) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(t1->Commit());
        t1.reset();
        posto.join();
        if (volta == 0) {
            EXPECT_TRUE(ok2) << msg2.paraRegisto().toStdString();
            EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=1|PagoDebCC=80|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=80|DescDebCC=0|DescCreCC=0"));
        } else {
            EXPECT_FALSE(ok2);
            EXPECT_EQ(msg2.tipo(), platform::Falha::Recusada);
            EXPECT_TRUE(msg2.texto().startsWith(QStringLiteral("(LCC-25) "))) << msg2.paraRegisto().toStdString();
            EXPECT_EQ(estado(fatura_), QStringLiteral("SituacaoCC=2|PagoDebCC=100|PagoCreCC=0|PagPendDebCC=0|PagoDebCCMd=100|DescDebCC=0|DescCreCC=0"));
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC WHERE IdCCLiquidador = ?"), {r2}), 0);
        }
    }
}

// A hundred settlements of 0.07 pay an invoice of 7 to the ten-thousandth: it closes once (one
// more document in the average days to pay), and nothing is left for another ten-thousandth.
TEST_P(LiquidarTest, AHundredSmallSettlementsPayTheInvoiceExactly)
{
    const qint32 f = lanca(lancamento(1, cli_, 1, 7, 2, QDate(2024, 5, 12)));
    ASSERT_GT(f, 0) << erro_.toStdString();
    const qint32 r = recibo(7);
    {
        db::Transaccao t(cn());
        for (int i = 0; i < 100; ++i) {
            platform::Resultado msg;
            ASSERT_TRUE(liquida(cn(), f, r, Currency::fromText("0.07"), &msg)) << i << ": " << msg.paraRegisto().toStdString();
        }
        ASSERT_TRUE(t.Commit());
    }
    // (The amounts in the document's currency follow that currency's format, here whole euros.)
    const QStringList base{QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC"), QStringLiteral("PagoCreCC"), QStringLiteral("PagPendDebCC")};
    EXPECT_EQ(entrada(f, base).toStdString(), "SituacaoCC=2|PagoDebCC=7|PagoCreCC=0|PagPendDebCC=0");
    EXPECT_EQ(entrada(r, base).toStdString(), "SituacaoCC=2|PagoDebCC=0|PagoCreCC=7|PagPendDebCC=0");
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("NumDocLiqEntidade")}).toStdString(), "NumDocLiqEntidade=5");
    platform::Resultado msg;
    EXPECT_FALSE(liquidaCommit(f, r, Currency::fromRaw(1), &msg));
    EXPECT_TRUE(msg.texto().contains(QStringLiteral("(LCC-25)"))) << msg.paraRegisto().toStdString();
}

// An amount of more digits than a Double holds is posted and settled as given (on the engine
// that stores four decimals exactly; SQLite keeps 15 significant digits, and this one of 15).
TEST_P(LiquidarTest, AnAmountOfManyDigitsIsPostedAndSettledAsGiven)
{
    const Currency v = Currency::fromText(engine() == db::Engine::PostgreSQL ? "9876543210987.6543" : "98765432109.8765");
    const qint32 f = lanca(lancamento(1, cli_, 1, v, 2, QDate(2024, 5, 12)));
    ASSERT_GT(f, 0) << erro_.toStdString();
    const qint32 r = recibo(v);
    platform::Resultado msg;
    ASSERT_TRUE(liquidaCommit(f, r, v, &msg)) << msg.paraRegisto().toStdString();
    EXPECT_EQ(entrada(f, {QStringLiteral("SituacaoCC"), QStringLiteral("ValorDebCC"), QStringLiteral("PagoDebCC")}),
              QStringLiteral("SituacaoCC=2|ValorDebCC=%1|PagoDebCC=%1").arg(v.toString()));
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM LiquidaCC WHERE IdCCLiquidado = %1").arg(f), {QStringLiteral("ValorLiqCC")}),
              QStringLiteral("ValorLiqCC=%1").arg(v.toString()));
}

KV_ON_BOTH_ENGINES(LiquidarTest);

} // namespace
