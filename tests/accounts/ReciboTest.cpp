#include "ContaCorrenteDb.h"
#include "posting/ClsGeraRecibo.h"
#include "pos/till/FechoCaixa.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "support/Feito.h"
#include "support/OperadorServidor.h"
#include "users/cls2004UserFact.h"

namespace {

using kvtest::ValoresLinha;

// A closed invoice of 100 for a customer, posted to its current account, and a receipt type
// (RE, general receipt, posting a credit and a treasury movement).
class ReciboTest : public kvtest::ContaCorrenteDb {
protected:
    void SetUp() override
    {
        ContaCorrenteDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        cli_ = novaEntidade(1, {{QStringLiteral("CodEntidade"), QStringLiteral("C9")}});
        caixa_ = novaConta();
        numerario_ = insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                            {{QStringLiteral("CodTipoPagamento"), QStringLiteral("12")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")},
                             {QStringLiteral("DesignIniTipoPagamento"), QStringLiteral("Recebimento")}, {QStringLiteral("NumerarioMov"), 1}});
        tipoRecibo_ = novoTipo(1);
        documento_ = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                            {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("IdEntidade"), cli_}, {QStringLiteral("Facturado"), 1},
                             {QStringLiteral("NomeCliente"), QStringLiteral(" Café Central ")}, {QStringLiteral("MoradaCliente"), QStringLiteral("Rua A")},
                             {QStringLiteral("LocalidadeCliente"), QStringLiteral("Porto")}, {QStringLiteral("CPostalCliente"), QStringLiteral("4000")},
                             {QStringLiteral("NContribuinteCliente"), QStringLiteral("500000000")}, {QStringLiteral("IdVendedor"), 3}});
        LancamentoCC l = lancamento(1, cli_, 1, 100, 1);
        l.iIdDocumento = documento_;
        fatura_ = lanca(l);
        ASSERT_GT(fatura_, 0) << erro_.toStdString();
    }
    qint32 novoTipo(int tesouraria)
    {
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                      {{QStringLiteral("CodTipoDoc"), QStringLiteral("RE")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Recibo")},
                       {QStringLiteral("TipoDoc"), 1}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 9},
                       {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")},
                       {QStringLiteral("TipoCCDoc"), 2}, {QStringLiteral("FazMovTesDoc"), tesouraria}});
    }
    // A receipt of v for the invoice documento (the fixture's when 0).
    platform::Resultado recibo(ClsGeraRecibo& g, Currency v, qint32 documento = 0)
    {
        g.setAdoCn(&cn());
        g.ContaID = caixa_;
        g.TipoPagID = numerario_;
        if (!g.TipoDocID) g.TipoDocID = tipoRecibo_;
        return g.CriarNovoRecibo(documento ? documento : documento_, v, QDate(2024, 5, 20), sessao_);
    }
    platform::Resultado reciboCommit(Currency v, qint32* idCC = nullptr, qint32 documento = 0)
    {
        ClsGeraRecibo g;
        db::Transaccao t(cn());
        platform::Resultado r = recibo(g, v, documento);
        if (r && !t.Commit()) r = cn().ultimaFalha();
        if (idCC) *idCC = g.DocCCID();
        return r;
    }
    qint32 cli_ = 0, caixa_ = 0, numerario_ = 0, tipoRecibo_ = 0, documento_ = 0, fatura_ = 0, sessao_ = 7;
};

TEST_P(ReciboTest, ReceiptIsNumberedPostedStampedSettledAndCountedInTheTill)
{
    qint32 r = 0;
    const platform::Resultado feito = reciboCommit(100, &r);
    ASSERT_TRUE(feito) << feito.paraRegisto().toStdString();
    EXPECT_EQ(entrada(r, {QStringLiteral("TipoLancCC"), QStringLiteral("ValorCreCC"), QStringLiteral("NumDocCC"), QStringLiteral("IdSessao"),
                          QStringLiteral("NomeEntidade"), QStringLiteral("MoraEntidade"), QStringLiteral("NCtrEntidade"), QStringLiteral("IdVendedorCC"),
                          QStringLiteral("IdDocumento"), QStringLiteral("SituacaoCC"), QStringLiteral("DatEmiDocCC")}),
              QStringLiteral("TipoLancCC=2|ValorCreCC=100|NumDocCC=1|IdSessao=7|NomeEntidade=Café Central|MoraEntidade=Rua A|"
                             "NCtrEntidade=500000000|IdVendedorCC=3|IdDocumento=0|SituacaoCC=2|DatEmiDocCC=2024-05-20"));
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC")}), QStringLiteral("SituacaoCC=2|PagoDebCC=100"));
    EXPECT_EQ(linha(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = ?"),
                    {QStringLiteral("DebMovConta"), QStringLiteral("NumDocInterno"), QStringLiteral("ObsMovConta"), QStringLiteral("IdSessao")}, {r}),
              QStringLiteral("DebMovConta=100|NumDocInterno=12 RE N.000001|ObsMovConta=AUTOMÁTICO|IdSessao=7"));
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("CreditoActualEntidade")}), QStringLiteral("CreditoActualEntidade=0"));
    EXPECT_EQ(entrada(r, {QStringLiteral("SAFT_TxtNo")}).isEmpty(), false);
    // In the company's own currency, at the rate 1 as every other entry.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT CambioDocumento FROM CCorrente WHERE IdCC = ?"), {r}).toDouble(), 1.0);
    // A second receipt of part of what is left would find nothing open.
    const platform::Resultado segundo = reciboCommit(10);
    EXPECT_EQ(segundo.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(segundo.texto().startsWith(QStringLiteral("(LCC-25) "))) << segundo.texto().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), 2);
}

// A receipt type numbered per customer counts each receipt under its invoice's customer, never
// under entity 0.
TEST_P(ReciboTest, ReceiptTypeNumberedPerCustomerCountsEachCustomer)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(tipoRecibo_));
    const qint32 outro = novaEntidade(1, {{QStringLiteral("CodEntidade"), QStringLiteral("C8")}});
    const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                              {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("IdEntidade"), outro}, {QStringLiteral("Facturado"), 1},
                               {QStringLiteral("NomeCliente"), QStringLiteral("Adega Norte")}});
    LancamentoCC l = lancamento(1, outro, 1, 100, 1);
    l.iIdDocumento = doc;
    ASSERT_GT(lanca(l), 0) << erro_.toStdString();
    for (const qint32 d : {documento_, doc, documento_}) {
        const platform::Resultado r = reciboCommit(10, nullptr, d);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(linha(QStringLiteral("SELECT COUNT(*) AS N, SUM(CASE WHEN IdEntidade = ? THEN UltNumeroDoc ELSE 0 END) AS A, "
                                   "SUM(CASE WHEN IdEntidade = ? THEN UltNumeroDoc ELSE 0 END) AS B FROM NumeraDoc WHERE IdTipoDoc = ?"),
                    {QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("B")}, {cli_, outro, tipoRecibo_}),
              QStringLiteral("N=2|A=2|B=1"));
}

TEST_P(ReciboTest, PartReceiptAndReceiptTypeWithoutTreasury)
{
    const platform::Resultado parte = reciboCommit(40);
    ASSERT_TRUE(parte) << parte.paraRegisto().toStdString();
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC")}), QStringLiteral("SituacaoCC=1|PagoDebCC=40"));
    ClsGeraRecibo g;
    g.TipoDocID = novoTipo(0);
    {
        db::Transaccao t(cn());
        g.TipoPagID = 0;
        g.setAdoCn(&cn());
        g.ContaID = 0;
        const platform::Resultado r = g.CriarNovoRecibo(documento_, Currency(60), QDate(2024, 5, 21), 0);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = ?"), {g.DocCCID()}), 0);
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC")}), QStringLiteral("SituacaoCC=2|PagoDebCC=100"));
}

TEST_P(ReciboTest, RefusalsLeaveNothing)
{
    struct Caso {
        std::function<void(ClsGeraRecibo&)> prepara;
        const char* mensagem;
    } casos[] = {
        {[](ClsGeraRecibo& g) { g.TipoDocID = -1; }, "Para o novo documento não foi indicado o tipo"},
        {[this](ClsGeraRecibo&) { exec(QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1").arg(documento_)); },
         "Documento de referência não encontrado ou em estado inválido"},
        {[](ClsGeraRecibo& g) { g.TipoPagID = 0; }, "Meio de pagamento indicado é inválido"},
        {[](ClsGeraRecibo& g) { g.ContaID = 0; }, "Conta destino/origem do pagamento não indicada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        exec(QStringLiteral("UPDATE Documento SET Facturado = 1"));
        ClsGeraRecibo g;
        g.setAdoCn(&cn());
        g.ContaID = caixa_;
        g.TipoPagID = numerario_;
        g.TipoDocID = tipoRecibo_;
        c.prepara(g);
        db::Transaccao t(cn());
        const platform::Resultado r = g.CriarNovoRecibo(documento_, Currency(10), QDate(2024, 5, 20), 1);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipoRecibo_}), 0);
}

// The engine failing under a step is the engine's failure, with its words apart: the
// settlement's and the till movement type's "no" under a failed unit included, never told as
// their refusal.
TEST_P(ReciboTest, EngineFailureUnderAStepIsNotARefusal)
{
    const struct {
        const char* falha;
        const char* texto;
    } casos[] = {
        {"FROM Documento AS D", "ERRO GETDADOS:"},
        {"FROM TipoPagamento", "DADOS TESOURARIA:"},
        {"^INSERT INTO LiquidaCC", ""},
        {"^UPDATE CCorrente set IdSessao", "INSERIR RECIBO:"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::Resultado r = reciboCommit(100);
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(QString::fromUtf8(c.texto))) << r.texto().toStdString();
        EXPECT_TRUE(r.paraRegisto().contains(QStringLiteral("Injected fault"))) << "the engine's words are kept";
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), 1);
}

TEST_P(ReciboTest, EachStatementOfAReceiptFailedInTurn)
{
    kvtest::CadaFalha f = falhasCC([&] {
        ClsGeraRecibo g;
        return recibo(g, 100).ok();
    });
    f.ignoradas << QStringLiteral("ControloData") << QStringLiteral("Registo");
    EXPECT_GT(f.corre(), 10);
}

// A receipt signed as signing leaves it, with the operator TESTE logged in as the touch login
// leaves him (on PostgreSQL the server asks his own proof for its annulment).
class ReciboAssinadoTest : public ReciboTest {
protected:
    void SetUp() override
    {
        ReciboTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        sessao_ = novaSessao(0);
        caixaAntes_ = caixa();
        const platform::Resultado r = reciboCommit(100, &recibo_);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        tomadoSessao_ = caixa().section(u'|', 1);
        exec(QStringLiteral("UPDATE CCorrente SET SAFT_TxtNo = 'RE A/1', SAFT_Assinatura = 'QUFBQkJC' WHERE IdCC = %1").arg(recibo_));
        users::userFact().CODIGO = QStringLiteral("TESTE");
        kvtest::entraOperador(cnDono(), cn(), QStringLiteral("TESTE"));
    }
    bool anula(QString* erro = nullptr, qint32 sessao = 0)
    {
        clsContaCorrente cc;
        cc.adoCC = &cn();
        cc.SessaoAnulacao = sessao;
        const platform::Resultado r = cc.AnularContaCorrente(recibo_, 1, cli_, 100, 2, 0, true, QStringLiteral("RECIBO EM DUPLICADO"));
        if (erro) *erro = r.texto();
        return r.ok();
    }
    QString contas()
    {
        return kvtest::CadaFalha::retrato(cn(), QStringLiteral("CCorrente")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("MovimentoContaB"))
               + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Cliente")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LiquidaCC"));
    }
    // The till's account and session totals.
    QString caixa()
    {
        return totais(caixa_) + u'|' + linha(QStringLiteral("SELECT COALESCE(DebitoSessao, 0) AS D, COALESCE(CreditoSessao, 0) AS C FROM Sessao WHERE IdSessao = ?"),
                                         {QStringLiteral("D"), QStringLiteral("C")}, {sessao_});
    }
    qint32 recibo_ = 0;
    QString caixaAntes_, tomadoSessao_;
};

// On PostgreSQL the sale login's own statements (as from psql, with its own reason row) neither
// annul a signed receipt nor delete or change what its entry and till movement count; a leave
// that is no answer to the session's challenge is refused; one taken and used without the
// annulment is not kept; an operator the server never confirmed on this process annuls nothing.
// The program's annulment gives the customer's balance back, with the reason logged.
TEST_P(ReciboAssinadoTest, IsAnnulledOnlyByTheProgramsAnnulment)
{
    const QString antes = contas();
    if (engine() == db::Engine::PostgreSQL) {
        const QString recusa = QStringLiteral("Documento RE A/1 assinado: os seus movimentos só são estornados pela anulação do programa.");
        // Its entry's amounts are the signature's, whose guard refuses them first.
        const struct {
            const char* sql;
            QString recusa;
        } casos[] = {
            {"INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (2, %1, -2, 'RECIBO EM DUPLICADO')",
             QStringLiteral("A razão da anulação de um recibo só é escrita pelo servidor")},
            {"UPDATE CCorrente SET SituacaoCC = -2 WHERE IdCC = %1", QStringLiteral("Documento RE A/1 assinado")},
            {"UPDATE CCorrente SET ValorCreCC = 0, ValorCreCCMd = 0 WHERE IdCC = %1", QStringLiteral("Documento RE A/1 assinado")},
            {"DELETE FROM MovimentoContaB WHERE IdMovCC = %1", recusa},
            {"UPDATE MovimentoContaB SET DebMovConta = 0, CreMovConta = 0 WHERE IdMovCC = %1", recusa},
            {"UPDATE MovimentoContaB SET IdMovConta = IdMovConta + 1 WHERE IdMovCC = %1", recusa},
        };
        for (const auto& c : casos) {
            const QString q = QString::fromLatin1(c.sql).arg(recibo_);
            SCOPED_TRACE(q.toStdString());
            db::Transaccao t(cn());
            EXPECT_LT(cn().Execute(q), 0);
            EXPECT_TRUE(cn().lastError().contains(c.recusa)) << cn().lastError().toStdString();
        }
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT kv_recibo_autoriza(%1, 'TESTE', 'QUFBQQ==', '')").arg(recibo_)).toInt(), -1);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT kv_recibo_anula(%1, 'RECIBO EM DUPLICADO', 100, 0)").arg(recibo_)).toInt(), -1) << "no leave";
        // Its till movement is not deleted under the annulment's leave either (it is reversed).
        {
            // The operator's answer judged before the unit, as the annulment judges it.
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), QStringLiteral("TESTE"))));
            db::Transaccao t(cn());
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), QStringLiteral("TESTE"), recibo_)));
            EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM MovimentoContaB WHERE IdMovCC = %1").arg(recibo_)), 0);
            EXPECT_TRUE(cn().lastError().contains(recusa)) << cn().lastError().toStdString();
        }
        // The leave used without the receipt annulled: the unit is not kept.
        {
            // The operator's answer judged before the unit, as the annulment judges it.
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), QStringLiteral("TESTE"))));
            db::Transaccao t(cn());
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), QStringLiteral("TESTE"), recibo_)));
            EXPECT_FALSE(t.Commit());
            EXPECT_TRUE(cn().lastError().contains(QStringLiteral("os estornos só se gravam com a anulação do recibo"))) << cn().lastError().toStdString();
        }
        EXPECT_EQ(EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), QStringLiteral("TESTE"), 999999).texto(), QStringLiteral("Documento não existente."));
        users::userFact().CODIGO = QStringLiteral("OUTRO");
        QString erro;
        EXPECT_FALSE(anula(&erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("O servidor não confirmou a identidade do operador OUTRO"))) << erro.toStdString();
        users::userFact().CODIGO = QStringLiteral("TESTE");
        EXPECT_EQ(contas(), antes);
    }
    QString erro;
    ASSERT_TRUE(anula(&erro)) << erro.toStdString();
    EXPECT_EQ(entrada(recibo_, {QStringLiteral("SituacaoCC")}), QStringLiteral("SituacaoCC=-2"));
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC")}), QStringLiteral("SituacaoCC=0|PagoDebCC=0"));
    EXPECT_EQ(entidade(1, cli_, {QStringLiteral("CreditoActualEntidade")}), QStringLiteral("CreditoActualEntidade=100"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 2 AND EstadoST = -2 AND IdRefST = ? AND DescST LIKE '%RECIBO EM DUPLICADO%'"),
                    {recibo_}),
              1);
    // The reason names the operator who annulled it (on PostgreSQL the one whose proof the server took).
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 2 AND EstadoST = -2 AND IdRefST = ? AND UserST = 'TESTE'"), {recibo_}), 1);
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_LT(cn().Execute(QStringLiteral("UPDATE InfoBase SET DescST = 'OUTRA' WHERE LocalST = 2 AND EstadoST = -2 AND IdRefST = %1").arg(recibo_)), 0);
        EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM InfoBase WHERE LocalST = 2 AND EstadoST = -2 AND IdRefST = %1").arg(recibo_)), 0);
    }
}

// Annulled, the receipt's money leaves the till in the session where it is annulled: its
// movement stays where it came in, beside its reversal ("Anulação RE A/1", its amounts negated,
// tied to the receipt as -IdCC, in the annulling session); the account is as before the receipt,
// the session that took the money in keeps its figures and the annulling one counts it out (the
// close screen's figures). One the till can no longer give back (reconciled meanwhile) stops
// the annulment with nothing changed; on PostgreSQL so does the server when the operator may
// not annul the receipt's type. Once annulled, a second annulment changes nothing, and neither
// row can be deleted or have its amounts changed.
TEST_P(ReciboAssinadoTest, AnnulledGivesTheTillItsMoneyBack)
{
    EXPECT_NE(caixa(), caixaAntes_);
    const QString antes = contas();
    QString erro;
    exec(QStringLiteral("UPDATE MovimentoContaB SET VerificadoMov = 1 WHERE IdMovCC = %1").arg(recibo_));
    EXPECT_FALSE(anula(&erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("Reconciliado"))) << erro.toStdString();
    exec(QStringLiteral("UPDATE MovimentoContaB SET VerificadoMov = 0 WHERE IdMovCC = %1").arg(recibo_));
    EXPECT_EQ(contas(), antes);
    if (engine() == db::Engine::PostgreSQL) {
        ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE TipoDocumento SET TodosUsamDoc = 0 WHERE IdTipoDoc = %1").arg(tipoRecibo_)), 1);
        EXPECT_FALSE(anula(&erro));
        EXPECT_EQ(erro, QStringLiteral("O servidor não autorizou a anulação: o operador TESTE não pode manipular este tipo de documento."));
        EXPECT_EQ(contas(), antes);
        ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc, RODoc) VALUES (%1, 'TESTE', 1, 1)").arg(tipoRecibo_)), 1);
    }
    const FechoCaixa::Totais tomado = FechoCaixa::CarregaTotais(cn(), caixa_, sessao_);
    EXPECT_EQ(tomado.entradas, Currency(100));
    // The session that took it in closed, the next one open at the till.
    exec(QStringLiteral("UPDATE Sessao SET StatusSessao = 1 WHERE IdSessao = %1").arg(sessao_));
    const qint32 anulacao = novaSessao(0);
    ASSERT_GT(anulacao, 0);
    ASSERT_TRUE(anula(&erro, anulacao)) << erro.toStdString();

    const QString movimentos = QStringLiteral("SELECT DebMovConta, CreMovConta, IdSessao, DescMovInterno, IdMovCC, IdDocTes FROM MovimentoContaB"
                                              " WHERE IdMovCC = %1 OR IdDocTes = -%1 ORDER BY IdMovBanco")
                                   .arg(recibo_);
    db::Recordset m = le(movimentos);
    ASSERT_EQ(m.RecordCount(), 2);
    EXPECT_EQ(m.Cur(QStringLiteral("DebMovConta")), Currency(100));
    EXPECT_EQ(m.Long(QStringLiteral("IdSessao")), sessao_);
    EXPECT_EQ(m.Long(QStringLiteral("IdMovCC")), recibo_);
    m.MoveNext();
    EXPECT_EQ(m.Cur(QStringLiteral("DebMovConta")), Currency(-100));
    EXPECT_EQ(m.Cur(QStringLiteral("CreMovConta")), Currency());
    EXPECT_EQ(m.Long(QStringLiteral("IdSessao")), anulacao);
    EXPECT_EQ(m.Text(QStringLiteral("DescMovInterno")).trimmed(), QStringLiteral("Anulação RE A/1"));
    EXPECT_EQ(m.Long(QStringLiteral("IdMovCC")), 0) << "the receipt's own movements still say what it was paid with";
    EXPECT_EQ(m.Long(QStringLiteral("IdDocTes")), -recibo_);

    // The close screen's figures: the session that took it in as it was, the annulling one
    // with the money out; the account as before the receipt.
    const FechoCaixa::Totais depois = FechoCaixa::CarregaTotais(cn(), caixa_, sessao_);
    EXPECT_EQ(depois.entradas, tomado.entradas);
    EXPECT_EQ(depois.saidas, tomado.saidas);
    const FechoCaixa::Totais saiu = FechoCaixa::CarregaTotais(cn(), caixa_, anulacao);
    EXPECT_EQ(saiu.saldo(), Currency(-100));
    EXPECT_EQ(linha(QStringLiteral("SELECT COALESCE(DebitoSessao, 0) AS D, COALESCE(CreditoSessao, 0) AS C FROM Sessao WHERE IdSessao = ?"),
                    {QStringLiteral("D"), QStringLiteral("C")}, {anulacao}),
              QStringLiteral("D=-100|C=0"));
    EXPECT_EQ(caixa().section(u'|', 0, 0), caixaAntes_.section(u'|', 0, 0)) << "the account as before the receipt";
    EXPECT_EQ(caixa().section(u'|', 1), tomadoSessao_) << "the session that took it in keeps its figures";
    EXPECT_EQ(entrada(fatura_, {QStringLiteral("SituacaoCC"), QStringLiteral("PagoDebCC")}), QStringLiteral("SituacaoCC=0|PagoDebCC=0"));

    // Once: a second annulment is refused and changes nothing.
    const QString anulado = contas() + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Sessao")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("InfoBase"));
    EXPECT_FALSE(anula(&erro, anulacao));
    EXPECT_EQ(erro, QStringLiteral("[CC-404] Documento de Conta Corrente já anulado: a anulação é definitiva."));
    EXPECT_EQ(contas() + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Sessao")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("InfoBase")), anulado);
    // Neither the movement nor its reversal goes, nor changes what it counts.
    for (const QString& sql : {QStringLiteral("DELETE FROM MovimentoContaB WHERE IdMovCC = %1"), QStringLiteral("DELETE FROM MovimentoContaB WHERE IdDocTes = -%1"),
                               QStringLiteral("UPDATE MovimentoContaB SET DebMovConta = 0 WHERE IdDocTes = -%1")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_LT(cn().Execute(sql.arg(recibo_)), 0);
        EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    }
}

// Annulled in the very session that took it in: that session's figures, the close screen's,
// are as if the receipt never came in.
TEST_P(ReciboAssinadoTest, AnnulledInItsOwnSessionLeavesItAsBeforeTheReceipt)
{
    QString erro;
    ASSERT_TRUE(anula(&erro, sessao_)) << erro.toStdString();
    EXPECT_EQ(caixa(), caixaAntes_);
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessao_);
    EXPECT_EQ(t.saldo(), Currency());
    EXPECT_EQ(t.entradas, Currency());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdSessao = ? AND DescMovInterno = 'Anulação RE A/1'"), {sessao_}), 1);
}

TEST_P(ReciboAssinadoTest, EachStatementOfItsAnnulmentFailedInTurn)
{
    kvtest::CadaFalha f = falhasCC([&] { return anula(); });
    // The fixture runs the annulment inside a unit of its own, as a caller would: the
    // operator's answer is judged before it, as the caller's screen judges it.
    f.antesDeCada = [&] { (void)EntradaUtilizador::JulgaAntes(cn(), QStringLiteral("TESTE")); };
    f.tabelas << QStringLiteral("InfoBase");
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the log writes its row again once it finds its table
    f.ignoradas << QStringLiteral("IdST") << QStringLiteral("DataST");
    EXPECT_GT(f.corre(), 5);
}

KV_ON_BOTH_ENGINES(ReciboTest);
KV_ON_BOTH_ENGINES(ReciboAssinadoTest);

} // namespace
