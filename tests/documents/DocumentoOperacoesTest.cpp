#include "accounts/clsPagamento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/OrigensDocumento.h"
#include "posting/clsDocumento.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "support/RecusaRegisto.h"
#include "users/cls2004UserFact.h"

#include <QMap>
#include <functional>
#include <memory>

// Texts compared as text, so a failure shows them.
#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A café's company database with one sale type that posts stock, a paid-at-once current-account
// entry and its cash to the till account of an open session; the sale is a stored open
// document with two product lines, posted and closed the way the till-session screen re-issues
// documents.
class DocumentoOperacoesTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        config::ConfigBase& c = config::configBase();
        c.TemArmazens = false;
        c.PmcData = QStringLiteral("1900-01-01");
        c.VendasFormato = c.VendasEuros = c.PvpFormato = QStringLiteral("#,##0.00");
        c.CalculoIvaFinal = false;
        config::empresa().MoedaBase = 2;
        users::userFact().CODIGO = QStringLiteral("TESTE");
        documents::instalaOrigens(nullptr);

        cafe = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("CAFE")}, {QStringLiteral("DescProduto"), QStringLiteral("Café")},
                       {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 23},
                       {QStringLiteral("QtStockProduto"), 50}});
        nata = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("NATA")}, {QStringLiteral("DescProduto"), QStringLiteral("Nata")},
                       {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 13},
                       {QStringLiteral("QtStockProduto"), 20}});
        tipoFR = novoTipo({});
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}});
        caixa = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX")}});
        sessao = insere(QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                        {{QStringLiteral("IdCaixaSessao"), caixa}, {QStringLiteral("StatusSessao"), 0}, {QStringLiteral("DebitoSessao"), 0},
                         {QStringLiteral("CreditoSessao"), 0}, {QStringLiteral("FechoSessao"), 0}});
    }
    void TearDown() override
    {
        documents::instalaOrigens(nullptr);
        DbTest::TearDown();
    }

    // The given columns over the defaults.
    static void sobre(Colunas& v, const Colunas& extra)
    {
        for (const auto& [k, x] : extra) {
            bool trocou = false;
            for (auto& [k2, x2] : v)
                if (k2.compare(k, Qt::CaseInsensitive) == 0) x2 = x, trocou = true;
            if (!trocou) v.emplace_back(k, x);
        }
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        db::Connection& c = cnFixture(tabela);
        const long long id = c.InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << c.lastError().toStdString();
        return qint32(id);
    }
    // A customer sale: stock out, current-account kind 3 (paid at once), treasury.
    qint32 novoTipo(const Colunas& extra)
    {
        Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("FR")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura-recibo")},
                  {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
                  {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")},
                  {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                  {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("TipoCCDoc"), 3},
                  {QStringLiteral("FazMovTesDoc"), 1}};
        sobre(v, extra);
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"), v);
    }
    // An open sale of 2 coffees and 1 cream cake, 10 euros, of the given type.
    qint32 novaVenda(qint32 tipo, const Colunas& extra = {})
    {
        static int numero = 0;
        ++numero;
        Colunas v{{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("NumDocumento"), numero},
                  {QStringLiteral("TxtNumDocumento"), QStringLiteral("FR A/%1").arg(numero)},
                  {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-10")}, {QStringLiteral("DataVencDocumento"), QStringLiteral("2024-05-10")},
                  {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoDestDocumento"), 1}, {QStringLiteral("NomeCliente"), QStringLiteral("Cliente")},
                  {QStringLiteral("TotDoc"), 10}, {QStringLiteral("TotDocMd"), 10}, {QStringLiteral("MoedaDocumento"), 2},
                  {QStringLiteral("IdSessao"), sessao}, {QStringLiteral("Facturado"), 0}};
        sobre(v, extra);
        // A signature comes last, as signing gives it: a signed document takes no more lines.
        QVariant assinatura;
        std::erase_if(v, [&](const auto& c) { return c.first == u"SAFT_Assinatura" && (assinatura = c.second, true); });
        const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"), v);
        linha(doc, 1, cafe, 2, 3);
        linha(doc, 2, nata, 1, 4);
        if (assinatura.isValid()) exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = %2").arg(assinatura.toString()).arg(doc));
        return doc;
    }
    qint32 linha(qint32 doc, int num, qint32 produto, double qt, double pvp, const Colunas& extra = {})
    {
        Colunas v{{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("NumLinhaDoc"), num}, {QStringLiteral("IdProduto"), produto},
                  {QStringLiteral("RefProduto"), produto == cafe ? QStringLiteral("CAFE") : QStringLiteral("NATA")},
                  {QStringLiteral("QuantLinhaDoc"), qt}, {QStringLiteral("PvpLinhaDoc"), pvp}, {QStringLiteral("LiquidoLinhaDoc"), qt * pvp},
                  {QStringLiteral("ObsLinhaDoc"), QStringLiteral("K%1").arg(num)}};
        sobre(v, extra);
        return insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"), v);
    }
    // The sale's cash: one line on the till account, in the open session.
    std::unique_ptr<clsPagamento> pagamento() const
    {
        auto p = std::make_unique<clsPagamento>();
        p->Dados().MovConta = caixa;
        p->Dados().MovInterno = 1;
        p->Dados().ValorLancamento = Currency(10);
        p->Dados().Sessao = sessao;
        p->Dados().DataLancamento = p->Dados().DataValor = p->Dados().DataVencimento = QDate(2024, 5, 10);
        return p;
    }

    // Posts and closes the open document in one transaction, as the till-session screen does.
    bool fecha(qint32 doc, std::unique_ptr<clsPagamento> pag = nullptr)
    {
        clsDocumento d;
        d.AdoDoc = &cn();
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        falha = d.ActualizarDoc(doc, pag, true, false);
        if (falha) falha = d.MudarEstado(doc, 0, 1, false, QString());
        erro = falha.texto();
        return falha && t.Commit();
    }
    // Annuls (estado 2) or reopens (0) the closed document in one transaction.
    bool anula(qint32 doc, int16_t estado, clsDocumento* dado = nullptr)
    {
        clsDocumento proprio;
        clsDocumento& d = dado ? *dado : proprio;
        d.AdoDoc = &cn();
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        falha = d.Anular(doc, false, true, false, estado, false);
        if (falha) falha = d.MudarEstado(doc, 1, estado, false, QStringLiteral("Engano"));
        erro = falha.texto();
        return falha && t.Commit();
    }
    // The refusal's text; any other outcome named as such, so a comparison shows it.
    static QString recusa(const platform::Resultado& r)
    {
        return r.tipo() == platform::Falha::Recusada ? r.texto() : QStringLiteral("<não recusado> ") + r.paraRegisto();
    }

    // Everything a posting touches, as comparable text; ids, stamps and the product's last
    // prices and dates left out (an undo does not restore them).
    QMap<QString, QString> postagens()
    {
        const QStringList ignoradas{QStringLiteral("IdCC"), QStringLiteral("IdMovBanco"), QStringLiteral("IdMovCC"), QStringLiteral("IdMov"),
                                    QStringLiteral("IdMovAss"), QStringLiteral("InsertDate"), QStringLiteral("Registo"),
                                    QStringLiteral("ControloData"), QStringLiteral("DtUltMovContaB"), QStringLiteral("UValMovContaB"),
                                    QStringLiteral("IdSacoTes"), QStringLiteral("IdLiqCC"), QStringLiteral("DtUltVendProduto"),
                                    QStringLiteral("PVPUltVendProduto"), QStringLiteral("PUVProduto"), QStringLiteral("DataUltMovCliente"), QStringLiteral("IdInfoBase")};
        QMap<QString, QString> r;
        for (const char* t : {"Produto", "Movimento", "CCorrente", "Cliente", "MovimentoContaB", "Contabanco", "Sessao", "LiquidaCC",
                              "EncomendaProduto"})
            r.insert(QString::fromLatin1(t), kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t), ignoradas));
        return r;
    }
    QString estado(qint32 doc)
    {
        return cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {doc}).toString();
    }
    long long conta(const QString& sql, const QVariantList& v = {}) { return cn().Scalar(sql, v).toLongLong(); }
    QString soma(const QString& sql, const QVariantList& v = {})
    {
        const db::Recordset rs = cn().Query(sql, v);
        return rs.isEmpty() ? QString() : rs.Cur(rs.FieldName(0)).toString();
    }

    qint32 cafe = 0, nata = 0, tipoFR = 0, cliente = 0, caixa = 0, sessao = 0;
    platform::Resultado falha;
    QString erro;
};

// Closing a sale posts its stock, its current-account entry, its cash and the session's totals;
// annulling it brings all of them back to where they were, and its payments leave the bag.
TEST_P(DocumentoOperacoesTest, AnnullingAPostedSaleReturnsEveryPosting)
{
    const qint32 doc = novaVenda(tipoFR);
    const auto antes = postagens();
    ASSERT_TRUE(fecha(doc, pagamento())) << erro.toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("1"));
    EXPECT_TXT(soma(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?"), {cafe}), QStringLiteral("48"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?"), {doc}), 1);
    EXPECT_TXT(soma(QStringLiteral("SELECT AcumDebContaB FROM Contabanco WHERE IdContaB = ?"), {caixa}), QStringLiteral("10"));
    EXPECT_TXT(soma(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {sessao}), QStringLiteral("10"));
    const auto postado = postagens();

    std::vector<int32_t> passos;
    QStringList textos;
    clsDocumento d;
    d.OnBegin = [&](int32_t m) { passos.push_back(m); };
    d.OnExecute = [&](const QString& t) { textos << t; };
    d.OnStop = [&](bool ok) { passos.push_back(ok ? -1 : -2); };
    ASSERT_TRUE(anula(doc, 2, &d)) << erro.toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("2"));
    const auto depois = postagens();
    for (auto it = antes.begin(); it != antes.end(); ++it) EXPECT_TXT(depois.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes")), 0);
    EXPECT_EQ(passos, (std::vector<int32_t>{10, -1}));
    EXPECT_TXT(textos.first(), QStringLiteral("Pesquisa de Documento"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Limpar C.Corrente...")));
    EXPECT_NE(postado, antes);
    // An annulled document is not annulled twice.
    EXPECT_FALSE(anula(doc, 2));
    EXPECT_TXT(erro, QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado."));
}

// Reopening keeps the payments in the staging bag; posting the document again reads them back
// and gives the same postings as the first time.
TEST_P(DocumentoOperacoesTest, ReopenedSaleIsPostedAgainTheSameWay)
{
    const qint32 doc = novaVenda(tipoFR);
    ASSERT_TRUE(fecha(doc, pagamento())) << erro.toStdString();
    const auto postado = postagens();
    ASSERT_TRUE(anula(doc, 0)) << erro.toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("0"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?"), {doc}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);

    clsDocumento d;
    d.AdoDoc = &cn();
    std::unique_ptr<clsPagamento> pag;
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(d.ActualizarDoc(doc, pag, true, false)));
        ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 0, 1, false, QString())));
        ASSERT_TRUE(t.Commit());
    }
    ASSERT_TRUE(pag);
    EXPECT_EQ(pag->Dados().ValorLancamento, Currency(10));
    EXPECT_GT(d.IDCC(), 0);
    EXPECT_EQ(postagens(), postado);
    EXPECT_TXT(estado(doc), QStringLiteral("1"));
}

// The reopened sale's staged payments cannot be read: the update stops there, telling that
// read's failure (the engine's), and posts nothing without its payments.
TEST_P(DocumentoOperacoesTest, StagedPaymentsThatCannotBeReadStopTheUpdate)
{
    const qint32 doc = novaVenda(tipoFR);
    ASSERT_TRUE(fecha(doc, pagamento())) << erro.toStdString();
    ASSERT_TRUE(anula(doc, 0)) << erro.toStdString();
    const auto reaberto = postagens();
    clsDocumento d;
    d.AdoDoc = &cn();
    std::unique_ptr<clsPagamento> pag;
    platform::Resultado r;
    {
        db::Transaccao t(cn());
        db::FaultInjection::failMatching(QStringLiteral("FROM SacoTes WHERE IdDocumento"), &cn());
        r = d.ActualizarDoc(doc, pag, true, false);
        db::FaultInjection::clear();
    }
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("(CONS-SACO-01):"))) << r.paraRegisto().toStdString();
    EXPECT_EQ(postagens(), reaberto);
    EXPECT_TXT(estado(doc), QStringLiteral("0"));
}

// A failure at any statement of the annulment with its state change leaves the document and
// every posting as they were.
TEST_P(DocumentoOperacoesTest, EachStatementOfAnAnnulmentFailedInTurn)
{
    const qint32 doc = novaVenda(tipoFR);
    ASSERT_TRUE(fecha(doc, pagamento())) << erro.toStdString();
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Produto"), QStringLiteral("Movimento"),
                 QStringLiteral("CCorrente"), QStringLiteral("Cliente"), QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"),
                 QStringLiteral("Sessao"), QStringLiteral("SacoTes"), QStringLiteral("DocumentoSign"), QStringLiteral("DocumentoSAFT")};
    f.ignoradas = {QStringLiteral("IdSacoTes")};
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the audit row is retried, never fatal
    f.escrita = [&] { return anula(doc, 2); };
    EXPECT_GT(f.corre(), 10);
}

// The same for re-posting an open document and closing it.
TEST_P(DocumentoOperacoesTest, EachStatementOfARepostingFailedInTurn)
{
    const qint32 doc = novaVenda(tipoFR);
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Produto"), QStringLiteral("Movimento"),
                 QStringLiteral("CCorrente"), QStringLiteral("Cliente"), QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"),
                 QStringLiteral("Sessao"), QStringLiteral("SacoTes")};
    f.ignoradas = {QStringLiteral("IdMov"), QStringLiteral("IdCC"), QStringLiteral("IdMovBanco"), QStringLiteral("IdMovCC")};
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase");
    f.escrita = [&] { return fecha(doc, pagamento()); };
    EXPECT_GT(f.corre(), 10);
}

// A re-posting and a state change whose statement fails inside the closing's unit answer the
// engine's failure under their own words, its text apart, with nothing of the posting left and
// no dialog from below the screens.
TEST_P(DocumentoOperacoesTest, EngineFailuresComeBackAsSuch)
{
    struct Caso {
        const char* falha;
        const char* mensagem;
    };
    const std::vector<Caso> casos{
        {"^SELECT \\* FROM Documento WHERE IdDocumento", "(ACTDOC) - TABELAS BLOQUEADAS"},
        {"^UPDATE DocumentoSAFT SET Facturado", "(MUDDOC) - Alteração de Estado ao Documento está bloqueada."},
    };
    const qint32 doc = novaVenda(tipoFR);
    const auto antes = postagens();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        kvtest::dialogs().clear();
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        EXPECT_FALSE(fecha(doc, pagamento()));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(falha.tipo(), platform::Falha::Motor) << falha.paraRegisto().toStdString();
        EXPECT_TXT(falha.texto(), QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(falha.textoMotor().isEmpty());
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(postagens(), antes);
        EXPECT_TXT(estado(doc), QStringLiteral("0"));
    }
}

// A read of the checks that fails is the engine's failure with its words, never a refusal it
// did not make (a closed period, credit notes) nor "nothing found" (settlements); a closed
// period itself is still refused as such.
TEST_P(DocumentoOperacoesTest, AFailedCheckIsTheEnginesFailure)
{
    const Colunas simples{{QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0}};
    Colunas comPeriodos = simples;
    comPeriodos.emplace_back(QStringLiteral("CtrDataDoc"), 1);
    Colunas fatura = simples;
    fatura.emplace_back(QStringLiteral("SAFTTipoDoc"), 1);
    const qint32 datada = novaVenda(novoTipo(comPeriodos), {{QStringLiteral("Facturado"), 1}});
    const qint32 faturada = novaVenda(novoTipo(fatura), {{QStringLiteral("Facturado"), 1}});
    const qint32 paga = novaVenda(tipoFR);
    ASSERT_TRUE(fecha(paga, pagamento())) << erro.toStdString();
    clsDocumento d;
    d.AdoDoc = &cn();
    struct Caso {
        const char* falha;
        std::function<platform::Resultado()> corre;
        const char* texto; // the start of the operator's text
    };
    const std::vector<Caso> casos{
        {"FROM Periodo", [&] { return d.MudarEstado(datada, 1, 2, true, QString()); }, "VALIDAR DATA: "},
        {"^UPDATE DocCredito", [&] { return d.Anular(faturada, false, true, false, 2, false); }, "FALHA AO VERIFICAR NOTAS DE CRÉDITO"},
        {"^UPDATE LiquidaCC", [&] { return d.Anular(paga, false, true, false, 2, false); }, "FALHA AO VERIFICAR LIQUIDAÇÕES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        kvtest::dialogs().clear();
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::Resultado r = c.corre();
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(QString::fromUtf8(c.texto))) << r.texto().toStdString();
        EXPECT_GT(r.paraRegisto().size(), QString::fromUtf8(c.texto).size()) << "the engine's words are kept";
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    for (qint32 doc : {datada, faturada, paga}) EXPECT_TXT(estado(doc), QStringLiteral("1"));

    cn().Insert(QStringLiteral("Periodo"), {{QStringLiteral("DtIniPeriodo"), QStringLiteral("2024-01-01")},
                                            {QStringLiteral("DtFimPeriodo"), QStringLiteral("2024-12-31")}, {QStringLiteral("ActivoPeriodo"), 0}});
    EXPECT_TXT(recusa(d.MudarEstado(datada, 1, 2, true, QString())),
               QStringLiteral("Período Encerrado para este Documento. Não pode efectuar esta operação."));
}

// The refusals of the re-posting, in their order.
TEST_P(DocumentoOperacoesTest, RepostingRefusals)
{
    clsDocumento d;
    d.AdoDoc = &cn();
    std::unique_ptr<clsPagamento> pag;
    // No such document: refused, nothing posted.
    EXPECT_TXT(recusa(d.ActualizarDoc(9999, pag, true, false)), QStringLiteral("Documento não existente."));
    EXPECT_EQ(d.IDCC(), 0);
    const qint32 bloqueado = novoTipo({{QStringLiteral("UsaResTipoDoc"), 1}, {QStringLiteral("TodosUsamDoc"), 0}});
    const qint32 fechada = novaVenda(tipoFR, {{QStringLiteral("Facturado"), 1}});
    const qint32 doc = novaVenda(bloqueado);
    EXPECT_TXT(recusa(d.ActualizarDoc(doc, pag, true, false)), QStringLiteral("Documento(s) Bloqueado(s). Verifique a situação."));
    EXPECT_TXT(recusa(d.ActualizarDoc(fechada, pag, true, false)), QStringLiteral("Documento em Encerrado ou Anulado não pode ser Actualizado."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Movimento")), 0);
}

// The refusals of the annulment, in their order, each leaving the document as it was.
TEST_P(DocumentoOperacoesTest, AnnulmentRefusals)
{
    struct Caso {
        const char* nome;
        Colunas colunas;
        const char* texto;
    };
    const std::vector<Caso> casos{
        {"exported in SAF-T", {{QStringLiteral("ExpDocSAFT"), 1}}, "Documento exportado em SAFT. Não pode anular Documento!"},
        {"commission processed", {{QStringLiteral("EstadoComissaoDoc"), 1}}, "Documento já processou comissão. Não pode anular Documento!"},
        {"open", {{QStringLiteral("Facturado"), 0}}, "Documento em Aberto ou Anulado não pode ser Anulado."},
        {"in a summary", {{QStringLiteral("NumOrdProc"), 4}}, "Documento Associado a Processamento por Resumo. Não pode ser Anulado."},
        {"processed", {{QStringLiteral("JaProcDoc"), 1}}, "Documento Já Processado. Não pode ser Anulado."},
        {"exported", {{QStringLiteral("ExportDoc"), 1}}, "Documento Já Foi Exportado. Não pode ser Anulado."},
        {"integrated", {{QStringLiteral("IntegradoDoc"), 1}}, "Documento Já Foi Integrado na Contabilidade. Não pode ser Anulado."},
        {"imported, reopened", {{QStringLiteral("TipoOriDocumento"), 15}}, "Documento importado de fonte externa. Não pode ser Aberto."},
        {"no current-account entry", {}, "O registo em conta corrente não foi encontrado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Colunas v{{QStringLiteral("Facturado"), 1}};
        for (const auto& x : c.colunas) {
            if (x.first == QStringLiteral("Facturado")) v.front().second = x.second;
            else v.push_back(x);
        }
        const qint32 doc = novaVenda(tipoFR, v);
        EXPECT_FALSE(anula(doc, 0));
        EXPECT_TXT(erro, QString::fromUtf8(c.texto));
        EXPECT_TXT(estado(doc), v.front().second.toString());
    }
    clsDocumento d;
    d.AdoDoc = &cn();
    EXPECT_TXT(recusa(d.Anular(9999, false, true, false, 2, false)), QStringLiteral("Documento não existente."));
}

// The state changes only from the state the caller saw; the reason reaches the audit row and,
// for types sent to the tax authority, the submission record and its history.
TEST_P(DocumentoOperacoesTest, StateChangeGuardAndResend)
{
    // A transport guide sent to the tax authority by web service.
    const qint32 ws = novoTipo({{QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0},
                                {QStringLiteral("SAFTTipoDoc"), 12}, {QStringLiteral("WsTipoDoc"), 1}});
    const qint32 doc = novaVenda(ws, {{QStringLiteral("Facturado"), 1}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2022-05-10")}});
    cn().Insert(QStringLiteral("DocumentoEnvio"), {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("AtDocCodeID"), QStringLiteral("AT77")},
                                                   {QStringLiteral("Envio"), 1}});
    clsDocumento d;
    d.AdoDoc = &cn();
    // The guard says another sale point got there first, not a stale text of an earlier call.
    const platform::Resultado guarda = d.MudarEstado(doc, 0, 2, true, QString());
    EXPECT_EQ(guarda.tipo(), platform::Falha::Conflito);
    EXPECT_TXT(guarda.texto(), QStringLiteral("O estado do Documento foi alterado noutro posto. Actualize a lista."));
    EXPECT_TXT(estado(doc), QStringLiteral("1"));
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 1, 2, true, QStringLiteral("Cliente d'outra mesa"))));
    EXPECT_TXT(estado(doc), QStringLiteral("2"));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT DescST FROM InfoBase WHERE IdRefST = ?"), {doc}).toString(),
              QStringLiteral("Cliente d´outra mesa"));
    const db::Recordset e = cn().Query(QStringLiteral("SELECT * FROM DocumentoEnvio WHERE IdDocumento = ?"), {doc});
    EXPECT_EQ(e.Long(QStringLiteral("Envio")), 0);
    EXPECT_TXT(e.Text(QStringLiteral("MsgResposta")), QStringLiteral("Documento Anulado"));
    EXPECT_TXT(e.Text(QStringLiteral("ControloUser")), QStringLiteral("TESTE"));
    const db::Recordset h = cn().Query(QStringLiteral("SELECT * FROM DocumentoEnvioE WHERE IdDocumento = ?"), {doc});
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(h.Long(QStringLiteral("Resposta")), 100);
    EXPECT_TXT(h.Text(QStringLiteral("AtDocCodeID")), QStringLiteral("AT77"));
    EXPECT_EQ(h.Text(QStringLiteral("ControloDtHr")).size(), 19);
    // A quote in the reason of a resend is stored as "´"; no submission record: nothing written.
    ASSERT_TRUE(kvtest::feito(d.ReenviarDocWS(doc, 7, QStringLiteral("d'novo"))));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT MsgResposta FROM DocumentoEnvio WHERE IdDocumento = ?"), {doc}).toString(),
              QStringLiteral("d´novo"));
    EXPECT_TRUE(kvtest::feito(d.ReenviarDocWS(9999, 7, QString())));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DocumentoEnvioE")), 2);
}

// A document printed once stays printed through every change of state: annulled, reopened or
// closed again, its next print is a copy, never headed as the original again.
TEST_P(DocumentoOperacoesTest, PrintedMarkSurvivesEveryStateChange)
{
    const qint32 tipo = novoTipo({{QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0}});
    const qint32 doc = novaVenda(tipo, {{QStringLiteral("Facturado"), 1}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2022-05-10")},
                                        {QStringLiteral("PrintDoc"), 1}});
    const qint32 nunca = novaVenda(tipo, {{QStringLiteral("Facturado"), 1}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2022-05-10")},
                                          {QStringLiteral("PrintDoc"), 0}});
    clsDocumento d;
    d.AdoDoc = &cn();
    const auto impresso = [&](qint32 id) { return cn().Scalar(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = ?"), {id}).toInt(); };
    for (const auto& [de, para] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 2}}) {
        ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, qint16(de), qint16(para), true, QString())));
        EXPECT_EQ(impresso(doc), 1) << de << " -> " << para;
    }
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(nunca, 1, 2, true, QString())));
    EXPECT_EQ(impresso(nunca), 0) << "a state change does not mark a document printed either";
}

// Web orders follow their document: 0, 1 and 2 set the order's status to 1, 2 and 5 through the
// installed service; without one the change is refused whole.
TEST_P(DocumentoOperacoesTest, WebOrderFollowsTheStateOrRefusesIt)
{
    struct Registo final : OrigensDocumento {
        QStringList chamadas;
        platform::Resultado FecharEncomendaWeb(db::Connection&, int32_t id, bool c) override { chamadas << QStringLiteral("fechar %1 %2").arg(id).arg(c); return {}; }
        platform::Resultado AnularEncomendaWeb(db::Connection&, int32_t id) override { chamadas << QStringLiteral("anular %1").arg(id); return {}; }
        platform::Resultado AnularImportacao(db::Connection&, int32_t) override { return platform::Resultado::recusada(QString()); }
        platform::Resultado RegistarLinhasProcesso(db::Connection&, int32_t, int32_t, const QString&) override { return {}; }
    } registo;
    const qint32 simples = novoTipo({{QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0}});
    const qint32 doc = novaVenda(simples, {{QStringLiteral("TipoOriDocumento"), 11}, {QStringLiteral("IdOriDocumento"), 42}});
    clsDocumento d;
    d.AdoDoc = &cn();
    EXPECT_TXT(recusa(d.MudarEstado(doc, 0, 1, true, QString())), QStringLiteral("As encomendas Web não estão disponíveis."));
    EXPECT_TXT(estado(doc), QStringLiteral("0"));
    documents::instalaOrigens(&registo);
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 0, 1, true, QString())));
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 1, 0, true, QString())));
    ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 0, 2, true, QString())));
    EXPECT_EQ(registo.chamadas, (QStringList{QStringLiteral("fechar 42 1"), QStringLiteral("fechar 42 0"), QStringLiteral("anular 42")}));
}

// Removal: only an open document not numbered goes, with its lines and side rows; a failure at
// any statement leaves it whole.
TEST_P(DocumentoOperacoesTest, RemovalOfAnOpenDocument)
{
    const qint32 fechada = novaVenda(tipoFR, {{QStringLiteral("Facturado"), 1}});
    clsDocumento d;
    d.AdoDoc = &cn();
    EXPECT_TXT(recusa(d.Remover(fechada)), QStringLiteral("Documento Fechado ou Anulado não pode ser eliminado."));
    EXPECT_TXT(recusa(d.Remover(9999)), QStringLiteral("Documento não existente."));
    // A signed document stays in its signature chain, open or not.
    const qint32 assinada = novaVenda(tipoFR, {{QStringLiteral("SAFT_Assinatura"), QStringLiteral("abc")}});
    EXPECT_TXT(recusa(d.Remover(assinada)), QStringLiteral("Documento assinado não pode ser eliminado."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?"), {assinada}), 2);

    // Numbered, open or not: its number stays shown.
    const qint32 numerada = novaVenda(tipoFR);
    EXPECT_TXT(recusa(d.Remover(numerada)), QStringLiteral("Documento numerado não pode ser eliminado: o número que a série lhe deu ficaria por mostrar."));

    const qint32 doc = novaVenda(tipoFR, {{QStringLiteral("NumDocumento"), 0}});
    cn().Insert(QStringLiteral("DocumentoCarga"), {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("Tipo"), 0}});
    cn().Insert(QStringLiteral("DocumentoSAFT"), {{QStringLiteral("IdDoc"), doc}, {QStringLiteral("TpTab"), 0}});
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocumentoCarga"), QStringLiteral("DocumentoSAFT")};
    f.escrita = [&] { return d.Remover(doc).ok(); };
    EXPECT_GT(f.corre(), 10);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?"), {doc}), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DocumentoCarga")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Documento")), 3);
}

// Lines 1 to 6 with 2, 4 and 5 cancelled: the former 1, 3 and 6 remain as 1, 2 and 3, the
// document is valued again and the audit row names the first line removed. A signed document
// keeps its lines.
TEST_P(DocumentoOperacoesTest, CancelledLinesAreRemovedAndTheRestRenumbered)
{
    const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                              {{QStringLiteral("IdTipoDoc"), tipoFR}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-10")}});
    std::vector<qint32> ids;
    for (int n = 1; n <= 6; ++n)
        ids.push_back(linha(doc, n, n % 2 ? cafe : nata, 1, 10, {{QStringLiteral("ProcLinhaDoc"), (n == 2 || n == 4 || n == 5) ? 3 : 0}}));
    clsDocumento d;
    d.AdoDoc = &cn();
    // The database refusing the audit row: nothing removed, and the log's reason told.
    for (const QString& sql : kvtest::recusaInsercoes(engine(), QStringLiteral("InfoBase"), QStringLiteral("NEW.EstadoST = 14")))
        exec(sql);
    const platform::Resultado semRegisto = d.RemoverLinhasAnuladas(doc);
    EXPECT_FALSE(semRegisto);
    EXPECT_TRUE(semRegisto.texto().contains(QStringLiteral("INFO(001):"))) << semRegisto.paraRegisto().toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?"), {doc}), 6);
    exec(QStringLiteral("DROP TRIGGER kv_teste_recusa_infobase") + (engine() == db::Engine::PostgreSQL ? QStringLiteral(" ON InfoBase") : QString()));
    ASSERT_TRUE(kvtest::feito(d.RemoverLinhasAnuladas(doc)));
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdLinhaDoc, NumLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {doc});
    QStringList linhas;
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) linhas << QStringLiteral("%1:%2").arg(r.Long(QStringLiteral("IdLinhaDoc"))).arg(r.Long(QStringLiteral("NumLinhaDoc")));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("%1:1").arg(ids[0]), QStringLiteral("%1:2").arg(ids[2]), QStringLiteral("%1:3").arg(ids[5])}));
    // 3 lines of 10 with VAT added: two coffees at 23 %, one cake at 13 %.
    EXPECT_TXT(soma(QStringLiteral("SELECT TotIli FROM Documento WHERE IdDocumento = ?"), {doc}), QStringLiteral("30"));
    EXPECT_TXT(soma(QStringLiteral("SELECT TotIva FROM Documento WHERE IdDocumento = ?"), {doc}), QStringLiteral("5.9"));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT DescST FROM InfoBase WHERE IdRefST = ? AND EstadoST = 14"), {doc}).toString(),
              QStringLiteral("ELIMINAR ANULADAS - Pos:K2/NATA"));
    EXPECT_TXT(recusa(d.RemoverLinhasAnuladas(doc)), QStringLiteral("Documento não tem linhas anuladas..."));

    exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'abc' WHERE IdDocumento = %1").arg(doc));
    exec(QStringLiteral("UPDATE LinhaDocumento SET ProcLinhaDoc = 3 WHERE IdDocumento = %1").arg(doc));
    EXPECT_TXT(recusa(d.RemoverLinhasAnuladas(doc)), QStringLiteral("Documento está assinado e não pode ser modificado..."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?"), {doc}), 3);
}

// An order's production orders follow its lines through the plan the annulment saves: each is
// linked again, by the line's key, to the line of the re-posted order.
TEST_P(DocumentoOperacoesTest, OrderPlanFollowsTheNewLines)
{
    const qint32 encomenda = novoTipo({{QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0},
                                       {QStringLiteral("Extra3Doc"), QString(42, u'0') + u'1'}});
    const qint32 doc = novaVenda(encomenda, {{QStringLiteral("Facturado"), 1}});
    const qint32 linha1 = qint32(cn().Scalar(QStringLiteral("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?"), {doc}).toLongLong());
    const qint32 ordem = insere(QStringLiteral("OrdemProducao"), QStringLiteral("IdOrdem"),
                                {{QStringLiteral("TipoDestOrdem"), 2}, {QStringLiteral("IdEntidade"), doc}, {QStringLiteral("IdLinhaDoc"), linha1},
                                 {QStringLiteral("StatusOrdem"), 0}});
    // Without leave to ignore the planning the order is refused.
    clsDocumento d;
    d.AdoDoc = &cn();
    EXPECT_TXT(recusa(d.Anular(doc, false, true, false, 0, false)), QStringLiteral("Encomenda já tem planeamento na produção."));
    // With it the plan is saved; the lines are written again with new ids.
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(d.Anular(doc, false, true, true, 0, false)));
        ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 1, 0, true, QString())));
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OrdemPlano WHERE IdDocumento = ? AND ObsLinhaDoc = 'K1'"), {doc}), 1);
    exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(doc));
    linha(doc, 1, nata, 1, 4, {{QStringLiteral("ObsLinhaDoc"), QStringLiteral("K9")}});
    const qint32 nova = linha(doc, 2, cafe, 2, 3, {{QStringLiteral("ObsLinhaDoc"), QStringLiteral("K1")}});
    ASSERT_TRUE(fecha(doc)) << erro.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT IdLinhaDoc FROM OrdemProducao WHERE IdOrdem = ?"), {ordem}), nova);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM OrdemPlano")), 0);
}

KV_ON_BOTH_ENGINES(DocumentoOperacoesTest);

} // namespace
