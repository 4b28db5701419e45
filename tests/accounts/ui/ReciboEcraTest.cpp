/*
 * Drives the receipt screen frmRecibo against a real test database, from typing an amount to the
 * rows left behind. A fixture seeds an invoice that is partly paid and points the shared
 * workstation settings at its ids; the tests then open the screen, press its OK button and compare
 * three things: the recorded dialogs, the screen's own state and the ledger. Failures of the
 * database are produced by arming db::FaultInjection just before a click and clearing it
 * afterwards. The settings, the open session, the dialog log and the armed faults are shared by
 * the process, so they are set or cleared around the steps that use them.
 */
#include "accounts/clsContaCorrente.h"
#include "support/Feito.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "accounts/ui/frmRecibo.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "print/AvisosImpressao.h"
#include "print/ImpressorasDemo.h"
#include "print/RotinasImpressao.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/SessaoNaoVerificada.h"
#include "support/SessoesTerminadas.h"
#include "support/TeclasMoeda.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVViewValor.h"
#include "widgets/PainelBotoes.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// A closed invoice of 100 for a customer with 30 already paid, a receipt type, a till account,
// an open till session and payment slots 0 (cash) and 2 (card) on the workstation.
class ReciboEcraTest : public kvtest::DbTest {
protected:
    // The order matters: the lookup rows come first because the invoice entry and the workstation
    // settings store their ids, and the part payment is written last, over the entry that
    // LancarContaCorrente has just created.
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal assertion or a skip inside the base SetUp only returns from that function, so it
        // has to be asked about here; otherwise the inserts below would run without a usable
        // database.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        users::userFact().CODIGO = QStringLiteral("TESTE");
        config::empresa().MoedaBase = 2;
        cli_ = id(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}});
        caixa_ = id(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX")}});
        numerario_ = id(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                        {{QStringLiteral("CodTipoPagamento"), QStringLiteral("1")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")}});
        cartao_ = id(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                     {{QStringLiteral("CodTipoPagamento"), QStringLiteral("2")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Cartão")}});
        tipo_ = id(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                   {{QStringLiteral("CodTipoDoc"), QStringLiteral("RE")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Recibo")},
                    {QStringLiteral("TipoDoc"), 1}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 9},
                    {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")},
                    {QStringLiteral("TipoCCDoc"), 2}, {QStringLiteral("FazMovTesDoc"), 1}});
        // Facturado = 1 is the state in which the receipt is accepted; a later test changes it to
        // 2 to make the writer refuse the same invoice.
        doc_ = id(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                  {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("IdEntidade"), cli_}, {QStringLiteral("Facturado"), 1},
                   {QStringLiteral("NomeCliente"), QStringLiteral("Café Central")}});
        // StatusSessao 0 is the open session; setting it to 1 is how a test closes the till.
        sessao_ = id(QStringLiteral("Sessao"), QStringLiteral("IdSessao"), {{QStringLiteral("IdCaixaSessao"), 1}, {QStringLiteral("StatusSessao"), 0}});
        // The invoice's entry, 30 of it already paid.
        clsFichaEntidade ficha;
        // The entry keeps plain pointers to ficha and pag, so both are locals of this function and
        // outlive the call that uses them.
        clsPagamento pag;
        LancamentoCC l;
        l.iIdDocumento = doc_;
        l.iTipoEntidade = 1;
        l.iIdEntidade = cli_;
        l.mIdTipoDoc = 1;
        l.iNumDoc = 1;
        l.mTxtNumDoc = QStringLiteral("FT A/1");
        l.mDatEmi = l.mDataVenc = QDate(2024, 5, 10);
        l.iValorDoc = 100;
        l.iTipoMovCC = 1;
        l.mFicha = &ficha;
        l.DadosTesouraria = &pag;
        clsContaCorrente cc;
        cc.adoCC = &cn();
        ASSERT_TRUE(kvtest::feito(cc.LancarContaCorrente(l)));
        // The entry's id is only known after the posting. Tests use it to check what was settled
        // and to put the invoice back to 30 paid between rounds.
        fatura_ = cc.IDCC;
        // Written straight to the row, without a receipt, so the receipt type's counter stays at
        // 0. What is left owing is 100 - 30 = 70, the figure the tests expect on screen.
        exec(QStringLiteral("UPDATE CCorrente SET PagoDebCC = 30, SituacaoCC = 1 WHERE IdCC = %1").arg(fatura_));

        clsPostoVenda& cfg = clsVunkeCfg::instancia().CfgPosto();
        cfg.setAdoCn(&cn());
        // The settings object is a singleton that survives from one test to the next, so slots 0
        // to 5 are emptied before 0 and 2 are filled. Slot 1 stays at 0, which is what makes its
        // button hidden.
        for (int i = 0; i <= 5; ++i) cfg.setPagamentoID(i, 0);
        cfg.setPagamentoID(0, numerario_);
        // The spaces around the name are deliberate test data: the screen's label is expected to
        // show it trimmed.
        cfg.setPagamentoDesc(0, QStringLiteral(" Numerário "));
        cfg.setPagamentoID(2, cartao_);
        cfg.setPagamentoDesc(2, QStringLiteral("Cartão"));
        cfg.setCaixaID(caixa_);
        cfg.setReciboID(tipo_);
        sessao().SessaoPrincipalID = sessao_;
        sessao().SessaoData = QDate(2024, 5, 20);
        // Whatever the setup itself made the dialogs record is dropped, so a test starts with an
        // empty log.
        kvtest::dialogs().calls.clear();
    }
    void TearDown() override
    {
        // The singleton outlives this test's connection, so its pointer is taken away before the
        // base class tears down.
        clsVunkeCfg::instancia().CfgPosto().setAdoCn(nullptr);
        DbTest::TearDown();
    }
    // Inserts one row and returns its new identity. It uses EXPECT because a fatal gtest assertion
    // cannot be used in a function that returns a value, so after a failed insert the test is
    // marked failed but carries on with the id returned.
    qint32 id(const QString& t, const QString& k, const std::vector<std::pair<QString, QVariant>>& v)
    {
        const long long n = cn().InsertIdentity(t, k, v);
        EXPECT_GT(n, 0) << t.toStdString() << cn().lastError().toStdString();
        return qint32(n);
    }
    // The document's fields are set before IniciarEcra, which fills the screen from them. Only the
    // invoice total of 100 is handed over; the 70 still owed comes from the ledger, so any change
    // to the entry must be made before calling this.
    std::unique_ptr<frmRecibo> ecra()
    {
        auto f = std::make_unique<frmRecibo>();
        f->AdoCn = &cn();
        f->DocumentoID = doc_;
        f->DocumentoTxt = QStringLiteral("FT A/1");
        f->DocumentoValor = Currency(100);
        f->IniciarEcra();
        f->show();
        return f;
    }
    qint32 cli_ = 0, caixa_ = 0, numerario_ = 0, cartao_ = 0, tipo_ = 0, doc_ = 0, sessao_ = 0, fatura_ = 0;
};

TEST_P(ReciboEcraTest, ShowsWhatIsOwedAndThePaymentSlots)
{
    auto f = ecra();
    EXPECT_EQ(f->LblDoc()->text(), QStringLiteral(" RECIBO -> FT A/1"));
    EXPECT_EQ(f->ValorDivida(), Currency(70));
    EXPECT_EQ(f->ValorRecibo(), Currency(70));
    EXPECT_DOUBLE_EQ(f->EcrTotal()->valor(), 100);
    EXPECT_DOUBLE_EQ(f->EcrDivida()->valor(), 70);
    // Slots up to 2 need one column of three; slot 1 is hidden, slot 0 is selected.
    widgets::PainelBotoes* p = f->BtPagamento();
    EXPECT_EQ(p->CountBotoes(), 3);
    EXPECT_TRUE(p->BotaoVisible(0));
    EXPECT_FALSE(p->BotaoVisible(1));
    EXPECT_EQ(p->BotaoTexto(1), QStringLiteral("N/D"));
    EXPECT_EQ(p->BotaoTexto(2), QStringLiteral("Cartão"));
    EXPECT_TRUE(p->BotaoBordasVisible(0));
    EXPECT_EQ(f->LblPag()->text(), QStringLiteral("Numerário"));
    EXPECT_EQ(clsVunkeCfg::instancia().CfgPosto().PagamentoSel(), 0);
    // The signal is emitted directly, standing in for a press on slot 2, so this checks the
    // screen's reaction and not the mouse handling of the panel.
    emit p->OnPressButton(2);
    EXPECT_FALSE(p->BotaoBordasVisible(0));
    EXPECT_TRUE(p->BotaoBordasVisible(2));
    EXPECT_EQ(f->LblPag()->text(), QStringLiteral("Cartão"));
    kvtest::gravaEcra(f.get(), QStringLiteral("frmRecibo"));
}

TEST_P(ReciboEcraTest, AmountPadAcceptsOnlyWhatIsOwed)
{
    auto f = ecra();
    // The values surround the limits with 70 owed: zero, a negative and 71 are refused, 25 is
    // taken. The accepted one is last, so the refusals are compared with the untouched 70 and the
    // 25 remains for the checks after the loop.
    for (const auto& [v, aceite] : {std::pair{Currency(0), false}, {Currency(-5), false}, {Currency(71), false}, {Currency(25), true}}) {
        kvtest::dialogs().calls.clear();
        const Currency antes = f->ValorRecibo();
        // Replaces the amount pad with a function that answers at once; returning true means the
        // operator confirmed. The v = v capture makes a copy, since a structured binding cannot
        // portably be captured by its plain name.
        f->pedeValor = [v = v](Currency& x) { x = v; return true; };
        f->EditarValor();
        EXPECT_EQ(f->ValorRecibo(), aceite ? v : antes);
        EXPECT_EQ(kvtest::dialogs().messages().contains(QStringLiteral("Valor inválido para registo do recibo...")), !aceite);
    }
    EXPECT_DOUBLE_EQ(f->EcrValor()->valor(), 25);
    // A cancelled pad changes nothing.
    f->pedeValor = [](Currency& x) { x = Currency(10); return false; };
    f->EditarValor();
    EXPECT_EQ(f->ValorRecibo(), Currency(25));
}

// The cash pad's amount, whatever keys made it, is the receipt's in cents: shown, kept as the
// receipt's and settled on the invoice; what rounds to nothing is refused like too much.
TEST_P(ReciboEcraTest, CashPadAmountIsTheReceiptsInCents)
{
    for (const kvtest::SequenciaPad& k : kvtest::sequenciasPad()) {
        SCOPED_TRACE(k.teclas);
        const Currency v = Currency::fromText(QString::fromLatin1(k.centimos));
        // An accepted amount from the round before has been settled on this invoice, so it is put
        // back to 30 paid before the screen opens and reads what is owed.
        exec(QStringLiteral("UPDATE CCorrente SET PagoDebCC = 30, SituacaoCC = 1 WHERE IdCC = %1").arg(fatura_));
        auto f = ecra();
        kvtest::dialogs().calls.clear();
        kvtest::padResponde(k.teclas);
        f->EditarValor();
        // A refused amount must leave the proposed 70 in place, and the round ends without
        // pressing OK, so nothing is written.
        if (v.isZero() || v > Currency(70)) { // nothing, or beyond what is owed
            EXPECT_EQ(kvtest::semRecusasDoPad(kvtest::dialogs().messages()), QStringList{QStringLiteral("Valor inválido para registo do recibo...")});
            EXPECT_EQ(f->ValorRecibo(), Currency(70));
            continue;
        }
        EXPECT_EQ(f->ValorRecibo(), v);
        EXPECT_DOUBLE_EQ(f->EcrValor()->valor(), v.toDouble());
        QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        // Fatal, because the ledger check below means nothing if no receipt was written; the
        // recorded dialogs are printed as the reason.
        ASSERT_TRUE(f->Executou) << kvtest::dialogs().messages().join(u'|').toStdString();
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT PagoDebCC FROM CCorrente WHERE IdCC = ?"), {fatura_});
        // The settled amount is added to the earlier payment: with 25 accepted, PagoDebCC becomes
        // 30 + 25 = 55.
        EXPECT_EQ(rs.Cur(QStringLiteral("PagoDebCC")), Currency(30) + v);
    }
}

TEST_P(ReciboEcraTest, RegistarWritesTheReceiptOrSaysWhyNot)
{
    // A closed till session: nothing is written.
    exec(QStringLiteral("UPDATE Sessao SET StatusSessao = 1"));
    // One screen serves the whole test: it is refused several times and must still be able to
    // write the receipt at the end. Its opening does not depend on the session being open, as the
    // refusal comes with the click.
    auto f = ecra();
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("Não existe sessão activa do caixa")));
    EXPECT_FALSE(f->Executou);
    exec(QStringLiteral("UPDATE Sessao SET StatusSessao = 0"));
    // A session check the engine failed is told as that failure in the error box, not as a
    // closed till; nothing is written.
    EXPECT_TRUE(kvtest::ditoComoSessaoNaoVerificada([&] { QTest::mouseClick(f->OKButton(), Qt::LeftButton); }));
    EXPECT_FALSE(f->Executou);
    // The counter of the receipt type is the witness used throughout: 0 means that no receipt
    // number was used up.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), 0);
    // A receipt the writer refuses: rolled back, the screen stays open with its amount.
    exec(QStringLiteral("UPDATE Documento SET Facturado = 2"));
    kvtest::dialogs().calls.clear();
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("Documento de referência não encontrado ou em estado inválido")));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), 0);
    // The engine failing under the write: told in the error box with its words, rolled back,
    // the screen open.
    exec(QStringLiteral("UPDATE Documento SET Facturado = 1"));
    kvtest::dialogs().calls.clear();
    // The pattern picks the statement that writes the session on a ledger entry, and the
    // connection argument limits the fault to this test's own. The counter read afterwards must
    // still be 0, which shows that the number went back with the rest.
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE CCorrente set IdSessao"), &cn());
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    // Without this check, a pattern that no longer matched the SQL would leave the fault unused.
    // It has to be read before clear().
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    // Fatal, since the next lines index the first call; it also demands that the failure is told
    // once and nothing else is said.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith(QStringLiteral("INSERIR RECIBO:"))) << kvtest::dialogs().calls[0].message.toStdString();
    EXPECT_FALSE(f->Executou);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), 0);
    // Then it goes through: settled, saved, printed, screen closed.
    kvtest::dialogs().calls.clear();
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(f->Executou);
    EXPECT_FALSE(f->isVisible());
    const QStringList m = kvtest::dialogs().messages();
    EXPECT_TRUE(m.contains(QStringLiteral("Operação concluída com sucesso"))) << m.join(u'/').toStdString();
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT SituacaoCC, PagoDebCC FROM CCorrente WHERE IdCC = ?"), {fatura_});
    // The amount was never edited, so the full 70 is paid: 30 + 70 = 100, and the entry moves from
    // situation 1 to 2.
    EXPECT_EQ(rs.Long(QStringLiteral("SituacaoCC")), 2);
    EXPECT_EQ(rs.Cur(QStringLiteral("PagoDebCC")), Currency(100));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT IdSessao FROM CCorrente WHERE IdCC = ?"), {f->ReciboCCID()}).toInt(), sessao_);
}

// The connection lost at the receipt's commit: never sent, the operator reads that the receipt
// was not stored and the screen stays open with nothing settled; run, the receipt is found
// stored and goes through as any other, its number the next.
TEST_P(ReciboEcraTest, ACommitLeftUnansweredIsToldAsFound)
{
    auto f = ecra();
    // The flag tells the two cases apart: false loses the connection with the COMMIT not run, true
    // runs it and loses only the answer.
    db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), false, &cn());
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    const QString m = kvtest::dialogs().messages().join(u'|');
    EXPECT_TRUE(m.contains(QStringLiteral("NÃO FICOU GRAVADO")) && !m.contains(QStringLiteral("Operação concluída"))) << m.toStdString();
    EXPECT_FALSE(f->Executou);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT PagoDebCC FROM CCorrente WHERE IdCC = ?"), {fatura_}).toString().toDouble(), 30.0);
    kvtest::dialogs().calls.clear();
    db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), true, &cn());
    QTest::mouseClick(f->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_TRUE(f->Executou) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("Operação concluída com sucesso")));
    // The first attempt left the counter at 0, so the second one takes number 1 and no gap
    // appears.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumDocCC FROM CCorrente WHERE IdCC = ?"), {f->ReciboCCID()}).toInt(), 1);
}

// The server ends the sessions before each statement after the receipt's commit in turn, on
// whichever connection runs it (the print's own: its read, its claim of the original, its
// printed mark): the receipt stands, once, and the operator reads that it is stored and how to
// print it, never to repeat it (a second receipt).
TEST_P(ReciboEcraTest, SessaoTerminadaDepoisDoCommitDizQueOReciboFicouGravado)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that ends its sessions";
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    DV2004RotinasBase::ValoresPrograma& v = DV2004RotinasBase::Valores();
    const QString pasta = std::exchange(v.PastaPrograma, folder()), ligacao = std::exchange(v.LigacaoPrincipal, connectionString());
    // Restores the shared print folder, program folder and connection string when the test ends,
    // including when a fatal assertion returns early. The old values are captured by copy.
    const auto repoe = qScopeGuard([pasta, ligacao] {
        Brel2004Rotinas::setPastaImpressao({});
        DV2004RotinasBase::Valores().PastaPrograma = pasta;
        DV2004RotinasBase::Valores().LigacaoPrincipal = ligacao;
    });
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    posto.setReciboModelo(QStringLiteral("DOSCCREC"));
    posto.setReciboImpressora(QStringLiteral("DOSCCREC"));
    // A connection of its own, from which the other sessions are ended.
    db::Connection servidor;
    ASSERT_TRUE(servidor.Open(connectionString())) << servidor.lastError().toStdString();
    QString onde;
    // Lets n statements pass and strikes at the one after. Each matched statement arms the hook
    // again with n - 1: with n = 2, the first and second only re-arm, and the third records its
    // SQL and ends the sessions. n is captured by value because the hook runs after this call has
    // returned.
    std::function<void(int)> salta = [&](int n) {
        db::FaultInjection::runMatching(QStringLiteral("."), [&, n] {
            if (n > 0) return salta(n - 1);
            onde = db::FaultInjection::firedSql();
            kvtest::terminaSessoes(servidor);
        });
    };
    int terminadas = 0, ditas = 0;
    // The loop has no fixed end, as the number of statements after the commit is not written here.
    // Each round strikes one statement later, until a round finds none left to strike.
    for (int n = 0;; ++n) {
        exec(QStringLiteral("UPDATE CCorrente SET PagoDebCC = 30, SituacaoCC = 1 WHERE IdCC = %1").arg(fatura_));
        // Receipts pile up from round to round, so the counter is read before the click and
        // expected to grow by exactly one.
        const int recibos = cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt();
        auto f = ecra();
        kvtest::dialogs().calls.clear();
        // An empty text is the sign that nothing was struck, so the previous round's must be wiped
        // first.
        onde.clear();
        // The count starts only once this connection reaches its COMMIT; the statements that write
        // the receipt before it are not counted.
        db::FaultInjection::runMatching(QStringLiteral("^COMMIT"), [&, n] { salta(n); }, &cn());
        QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        // In the last round a hook is still waiting for a statement; left armed, it would go off
        // on the next query.
        db::FaultInjection::clear();
        const QString ditos = kvtest::dialogs().messages().join(QStringLiteral(" | "));
        if (onde.isEmpty()) { // no statement that far after the commit: it printed
            EXPECT_TRUE(f->Executou) << ditos.toStdString();
            EXPECT_FALSE(ditos.contains(QStringLiteral("FALHA"))) << ditos.toStdString();
            break;
        }
        ++terminadas;
        SCOPED_TRACE("the sessions ended before: " + onde.left(100).toStdString());
        EXPECT_TRUE(f->Executou) << ditos.toStdString();
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), recibos + 1);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT PagoDebCC FROM CCorrente WHERE IdCC = ?"), {fatura_}).toString().toDouble(), 100.0);
        EXPECT_FALSE(ditos.contains(QStringLiteral("repita"), Qt::CaseInsensitive)) << ditos.toStdString();
        if (ditos.contains(QStringLiteral("perdeu-se"))) {
            ++ditas;
            EXPECT_TRUE(ditos.contains(impressao::gravadoNaoImpresso())) << ditos.toStdString();
        }
    }
    // Guards against an empty pass: if nothing were struck, the loop would end in its first round
    // with both counters at 0.
    EXPECT_GE(terminadas, 2);
    EXPECT_GE(ditas, 1);
}

KV_ON_BOTH_ENGINES(ReciboEcraTest);

} // namespace
