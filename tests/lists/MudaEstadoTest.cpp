#include "accounts/clsPagamento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/OrigensDocumento.h"
#include "lists/MudaEstado.h"
#include "posting/clsDocumento.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/OperadorServidor.h"
#include "support/RecordingDialogs.h"
#include "support/RegrasQueFalham.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QMap>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// The recorder, safe for two sale points telling their outcome from two threads.
class DialogosPartilhados : public kvtest::RecordingDialogs {
public:
    void showError(const QString& m, long n, const QString& d) override
    {
        std::lock_guard l(mx);
        RecordingDialogs::showError(m, n, d);
    }
    int showInfo(const QString& m, int s, const QString& t, int c, int d) override
    {
        std::lock_guard l(mx);
        return RecordingDialogs::showInfo(m, s, t, c, d);
    }
    int msgBox(const QString& m, int s, const QString& t) override
    {
        std::lock_guard l(mx);
        return RecordingDialogs::msgBox(m, s, t);
    }
    bool errorDialog(const QString& m, long n, const QString& d, bool e) override
    {
        std::lock_guard l(mx);
        return RecordingDialogs::errorDialog(m, n, d, e);
    }
    std::mutex mx;
};

// A café's company database: a sale type that posts stock, a paid-at-once current-account
// entry and its cash to the till account of an open session; a sale of two coffees and a
// cream cake (10 euros) stored open and closed the way the till closes it.
class MudaEstadoTest : public kvtest::DbTest {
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
        c.setDtCertificacao(QDate(2010, 1, 1));
        config::empresa().MoedaBase = 2;
        config::empresa().LicencaPais = QStringLiteral("ES"); // the FR type is not signed unless a case says so
        users::userFact().CODIGO = QStringLiteral("TESTE");
        users::userFact().AnularDoc = true;
        // On PostgreSQL a signed document's annulment asks the server for the operator's proof.
        kvtest::entraOperador(cnDono(), cn(), QStringLiteral("TESTE"));
        if (HasFatalFailure()) return;
        documents::instalaOrigens(nullptr);
        kvtest::dialogs().clear();

        cafe = produto("CAFE", 23, 50);
        nata = produto("NATA", 13, 20);
        tipoFR = novoTipo({});
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}});
        caixa = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX")}});
        sessao = insere(QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                        {{QStringLiteral("IdCaixaSessao"), caixa}, {QStringLiteral("StatusSessao"), 0}, {QStringLiteral("DebitoSessao"), 0},
                         {QStringLiteral("CreditoSessao"), 0}, {QStringLiteral("FechoSessao"), 0}});
    }
    void TearDown() override
    {
        users::userFact().AnularDoc = false;
        config::empresa().LicencaPais.clear();
        documents::instalaOrigens(nullptr);
        kvtest::dialogs().clear();
        DbTest::TearDown();
    }

    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    qint32 produto(const char* ref, int taxa, int stock)
    {
        return insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QString::fromLatin1(ref)}, {QStringLiteral("DescProduto"), QString::fromLatin1(ref)},
                       {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), taxa},
                       {QStringLiteral("QtStockProduto"), stock}});
    }
    static void sobre(Colunas& v, const Colunas& extra)
    {
        for (const auto& [k, x] : extra) {
            bool trocou = false;
            for (auto& [k2, x2] : v)
                if (k2.compare(k, Qt::CaseInsensitive) == 0) x2 = x, trocou = true;
            if (!trocou) v.emplace_back(k, x);
        }
    }
    qint32 novoTipo(const Colunas& extra)
    {
        Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("FR")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura-recibo")},
                  {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 27},
                  {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")},
                  {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                  {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("TipoCCDoc"), 3},
                  {QStringLiteral("FazMovTesDoc"), 1}};
        sobre(v, extra);
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"), v);
    }
    qint32 novaVenda(qint32 tipo, const Colunas& extra = {})
    {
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
        // Stored open in a series that signs in Portugal: the owner's doing (no company login stores one).
        const long long id = cnDono().InsertIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"), v);
        EXPECT_GT(id, 0) << cnDono().lastError().toStdString();
        const qint32 doc = qint32(id);
        linha(doc, 1, cafe, 2, 3);
        linha(doc, 2, nata, 1, 4);
        if (assinatura.isValid()) exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = %2").arg(assinatura.toString()).arg(doc));
        return doc;
    }
    void linha(qint32 doc, int num, qint32 p, double qt, double pvp)
    {
        insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
               {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("NumLinhaDoc"), num}, {QStringLiteral("IdProduto"), p},
                {QStringLiteral("RefProduto"), p == cafe ? QStringLiteral("CAFE") : QStringLiteral("NATA")},
                {QStringLiteral("QuantLinhaDoc"), qt}, {QStringLiteral("PvpLinhaDoc"), pvp}, {QStringLiteral("LiquidoLinhaDoc"), qt * pvp}});
    }
    // Closes the open sale with its payments (kind of payment, amount; none: on account), as
    // the till does; by default its 10 euros in cash.
    void fecha(qint32 doc, const std::vector<std::pair<int, int>>& pagos = {{1, 10}})
    {
        std::unique_ptr<clsPagamento> p;
        if (!pagos.empty()) p = std::make_unique<clsPagamento>();
        for (size_t i = 0; i < pagos.size(); ++i) {
            if (i > 0) { ASSERT_TRUE(kvtest::feito(p->AddPag())); }
            p->setIndexPag(int(i + 1));
            p->Dados().MovConta = caixa;
            p->Dados().MovInterno = pagos[i].first;
            p->Dados().ValorLancamento = Currency(pagos[i].second);
            p->Dados().Sessao = sessao;
            p->Dados().DataLancamento = p->Dados().DataValor = p->Dados().DataVencimento = QDate(2024, 5, 10);
        }
        clsDocumento d;
        d.AdoDoc = &cn();
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(kvtest::feito(d.ActualizarDoc(doc, p, true, false)));
        ASSERT_TRUE(kvtest::feito(d.MudarEstado(doc, 0, 1, false, QString())));
        ASSERT_TRUE(t.Commit());
    }

    // The state change as the list starts it, on connection c.
    std::unique_ptr<lists::MudaEstado> muda(db::Connection& c, qint32 doc, int16_t de, int16_t para, const QString& motivo = QStringLiteral("Engano no valor"))
    {
        auto m = std::make_unique<lists::MudaEstado>();
        m->AdoCn = &c;
        m->myDocID = doc;
        m->myTipoDocId = qint32(c.Scalar(QStringLiteral("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = ?"), {doc}).toInt());
        m->DataEmissao = QDate::fromString(
            c.Scalar(QStringLiteral("SELECT DataEmiDocumento FROM Documento WHERE IdDocumento = ?"), {doc}).toString().left(10), Qt::ISODate);
        m->EstadoAnterior = de;
        m->EstadoSeguinte = para;
        m->Motivo = motivo;
        // Refused or not read, the change is still tried: what it does is each test's to check.
        (void)m->Carrega();
        return m;
    }
    // Done; the failure or the rules' refusal (their messages) kept in ultima_ and regras_.
    bool corre(qint32 doc, int16_t de, int16_t para, const QString& motivo = QStringLiteral("Engano no valor"))
    {
        auto m = muda(cn(), doc, de, para, motivo);
        const platform::ResultadoDe<bool> r = m->Executar();
        ultima_ = r.resultado();
        regras_.clear();
        for (const auto& [mensagem, titulo] : m->MensagensRegras()) regras_ << mensagem;
        tempo_ = m->TextoTempo;
        // Nothing is shown from below the screen.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        return r && *r;
    }
    QString falhou() const { return ultima_.paraRegisto(); }

    QMap<QString, QString> postagens()
    {
        const QStringList ignoradas{QStringLiteral("IdCC"), QStringLiteral("IdMovBanco"), QStringLiteral("IdMovCC"), QStringLiteral("IdMov"),
                                    QStringLiteral("IdMovAss"), QStringLiteral("InsertDate"), QStringLiteral("Registo"),
                                    QStringLiteral("ControloData"), QStringLiteral("DtUltMovContaB"), QStringLiteral("UValMovContaB"),
                                    QStringLiteral("IdSacoTes"), QStringLiteral("IdLiqCC"), QStringLiteral("DtUltVendProduto"),
                                    QStringLiteral("PVPUltVendProduto"), QStringLiteral("PUVProduto"), QStringLiteral("DataUltMovCliente"),
                                    QStringLiteral("IdInfoBase"), QStringLiteral("DtUltDevCliProduto")};
        QMap<QString, QString> r;
        for (const char* t : {"Produto", "Movimento", "CCorrente", "Cliente", "MovimentoContaB", "Contabanco", "Sessao", "LiquidaCC"})
            r.insert(QString::fromLatin1(t), kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t), ignoradas));
        return r;
    }
    QString valor(const QString& sql, const QVariantList& v = {}) { return cn().Scalar(sql, v).toString(); }
    // The counters a document moved, as they were before it (antes: postagens() then).
    void contadoresComo(const QMap<QString, QString>& antes)
    {
        const auto agora = postagens();
        for (const char* t : {"Produto", "Cliente", "Contabanco", "Sessao", "LiquidaCC"})
            EXPECT_TXT(agora.value(QString::fromLatin1(t)), antes.value(QString::fromLatin1(t))) << t;
    }
    QString estado(qint32 doc) { return valor(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {doc}); }

    qint32 cafe = 0, nata = 0, tipoFR = 0, cliente = 0, caixa = 0, sessao = 0;
    int numero = 0;
    platform::Resultado ultima_;
    QStringList regras_;
    QString tempo_;
};

// The sale annulled from the list: stock, current account, treasury and the till session are
// back where they were before the sale was closed, with the reason in the audit row.
TEST_P(MudaEstadoTest, AnnulledSaleReturnsStockAccountTreasuryAndSession)
{
    const qint32 doc = novaVenda(tipoFR);
    const auto antes = postagens();
    fecha(doc);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {sessao}).toDouble(), 10.0);
    ASSERT_NE(postagens(), antes);

    std::vector<int> barra;
    auto m = muda(cn(), doc, 1, 2, QStringLiteral("CLIENTE REJEITOU OS PRODUTOS"));
    m->Barra = [&](int v) { barra.push_back(v); };
    const platform::ResultadoDe<bool> r = m->Executar();
    ASSERT_TRUE(kvtest::feito(r));
    EXPECT_TRUE(*r);
    EXPECT_TXT(estado(doc), QStringLiteral("2"));
    const auto depois = postagens();
    for (auto it = antes.begin(); it != antes.end(); ++it) EXPECT_TXT(depois.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(barra, (std::vector<int>{60, 80, 100}));
    EXPECT_TRUE(m->TextoTempo.startsWith(QStringLiteral("Tempo de Execução : "))) << m->TextoTempo.toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TXT(valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ? AND EstadoST = 2 AND DescSt LIKE '%REJEITOU%'"), {doc}), QStringLiteral("1"));
}

// Reopening undoes the postings and keeps the payments; closing it again from the list posts it
// the same way as the till did.
TEST_P(MudaEstadoTest, ReopenedThenClosedAgainPostsTheSame)
{
    const qint32 doc = novaVenda(tipoFR);
    fecha(doc);
    const auto postado = postagens();
    ASSERT_TRUE(corre(doc, 1, 0)) << falhou().toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("0"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?"), {cafe}).toDouble(), 50.0);
    ASSERT_TRUE(corre(doc, 0, 1)) << falhou().toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("1"));
    EXPECT_EQ(postagens(), postado);
}

// A statement of the posting or of the state that fails is answered as the engine's failure
// with its words, after the unit is undone: not a stale reason.
TEST_P(MudaEstadoTest, AnEngineFailureIsToldOnceWithItsWords)
{
    const qint32 doc = novaVenda(tipoFR);
    for (const char* falha : {"^UPDATE DocumentoSAFT SET Facturado", "^UPDATE LiquidaCC"}) {
        SCOPED_TRACE(falha);
        if (estado(doc) == u"0") fecha(doc);
        const auto antes = postagens();
        kvtest::dialogs().clear();
        db::FaultInjection::failMatching(QString::fromLatin1(falha), &cn());
        EXPECT_FALSE(corre(doc, 1, 2));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_TXT(estado(doc), QStringLiteral("1"));
        EXPECT_EQ(postagens(), antes);
        EXPECT_EQ(ultima_.tipo(), platform::Falha::Motor) << falhou().toStdString();
        EXPECT_FALSE(ultima_.textoMotor().isEmpty());
        EXPECT_TXT(ultima_.texto(), std::strcmp(falha, "^UPDATE LiquidaCC") == 0
                                         ? QStringLiteral("FALHA AO VERIFICAR LIQUIDAÇÕES")
                                         : QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada."));
    }
}

// The refusals, each before anything is written.
TEST_P(MudaEstadoTest, RefusalsLeaveTheDocumentAsItWas)
{
    const qint32 aberto = novaVenda(tipoFR);
    const qint32 anulado = novaVenda(tipoFR, {{QStringLiteral("Facturado"), 2}});
    const qint32 fechado = novaVenda(tipoFR);
    fecha(fechado);
    struct Caso {
        const char* nome;
        qint32 doc;
        int16_t de, para;
        bool anularDoc;
        QString dialogo;
    };
    const QString falha = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR O ESTADO DO Documento.\r");
    const Caso casos[] = {
        {"no new state", aberto, 0, 3, true, QStringLiteral("Alteração de estado (seguinte) desconhecida!")},
        {"same state", aberto, 0, 0, true, QStringLiteral("O Novo estado é igual ao anterior!")},
        {"annulled to closed", anulado, 2, 1, true, falha + QStringLiteral("Documento em Encerrado ou Anulado não pode ser Actualizado.")},
        {"closed, no right", fechado, 1, 2, false, QStringLiteral("Não tem Autorização para realizar esta Operação.")},
        {"stale old state", aberto, 1, 2, true, falha + QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        kvtest::dialogs().clear();
        users::userFact().AnularDoc = c.anularDoc;
        const auto antes = postagens();
        const QString estadoAntes = estado(c.doc);
        EXPECT_FALSE(corre(c.doc, c.de, c.para));
        EXPECT_TXT(estado(c.doc), estadoAntes);
        EXPECT_EQ(postagens(), antes);
        EXPECT_EQ(ultima_.tipo(), platform::Falha::Recusada) << falhou().toStdString();
        EXPECT_TXT(ultima_.texto(), c.dialogo);
    }
    // An open document is closed or annulled by anyone with the type right.
    users::userFact().AnularDoc = false;
    EXPECT_TRUE(corre(aberto, 0, 2));
    EXPECT_TXT(estado(aberto), QStringLiteral("2"));
}

// A signed document: a reason of ten characters at least, never back to open, and its signed
// fields (number, dates, totals, signature, lines) untouched by the annulment.
TEST_P(MudaEstadoTest, SignedDocumentKeepsItsSignedFields)
{
    config::empresa().LicencaPais = QStringLiteral("PT");
    const qint32 tipo = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("SAFTTipoDoc"), 1},
                                  {QStringLiteral("TipoCCDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0}, {QStringLiteral("MovStockDoc"), 0}});
    const qint32 doc = novaVenda(tipo, {{QStringLiteral("Facturado"), 1}, {QStringLiteral("SAFT_Assinatura"), QStringLiteral("QmFzZTY0")},
                                           {QStringLiteral("DataEmiDocumento"), QStringLiteral("2022-05-10")}, {QStringLiteral("PrintDoc"), 1}});
    const auto assinado = [&] {
        return valor(QStringLiteral("SELECT TxtNumDocumento || '|' || DataEmiDocumento || '|' || TotDoc || '|' || SAFT_Assinatura"
                                    " FROM Documento WHERE IdDocumento = ?"),
                     {doc})
               + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
    };
    const QString antes = assinado();

    EXPECT_FALSE(corre(doc, 1, 2, QStringLiteral("  curto   ")));
    EXPECT_TXT(ultima_.texto(), QStringLiteral("Documento Certificado: Tem de indicar o motivo desta operação..."));
    EXPECT_FALSE(corre(doc, 1, 0, QStringLiteral("Engano no cliente")));
    EXPECT_TXT(ultima_.texto(), QStringLiteral("Documentos Assinados/Certificados não podem estar em aberto!"));
    EXPECT_TXT(estado(doc), QStringLiteral("1"));

    users::userFact().AnularDoc = false; // a signed document asks for no annul right
    ASSERT_TRUE(corre(doc, 1, 2, QStringLiteral("Engano no cliente"))) << falhou().toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("2"));
    EXPECT_TXT(assinado(), antes);
    // Printed before the annulment: its next print is still a copy.
    EXPECT_TXT(valor(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = ?"), {doc}), QStringLiteral("1"));
}

// A signed sale's annulment keeps its stock, account and till rows and writes their reversals
// with its state in one unit. Neither the sale login on PostgreSQL (as from psql) nor any
// client of the SQLite file (as the sqlite3 shell) deletes or changes what those rows count,
// before or after, with a leave the server gave or not; on PostgreSQL none annuls it by a
// statement of its own, and an operator whose login the server never confirmed on this
// process annuls nothing. The program's annulment from the list annuls it once: the counters
// back where they were before the sale, each row reversed by one of its own that nets it to
// nothing, the reason logged once.
TEST_P(MudaEstadoTest, ASignedSaleIsAnnulledOnlyWithItsReversals)
{
    const qint32 doc = novaVenda(tipoFR);
    const auto antes = postagens();
    fecha(doc);
    exec(QStringLiteral("UPDATE Documento SET SAFT_TxtNo = 'FR A/1', SAFT_Assinatura = 'QmFzZTY0' WHERE IdDocumento = %1").arg(doc));
    const auto fechado = postagens();
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString movimentos = QStringLiteral("Documento %1assinado: os seus movimentos só são estornados pela anulação do programa.")
                                   .arg(pg ? QStringLiteral("FR A/1 ") : QString());
    const QString daVenda = QStringLiteral(" WHERE IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento = %1) OR IdDocTes = %1");
    const QString guardados[] = {
        QStringLiteral("DELETE FROM Movimento WHERE IdDocQtMov = %1"),
        QStringLiteral("UPDATE Movimento SET QtOutMov = 0 WHERE IdDocQtMov = %1"),
        QStringLiteral("DELETE FROM CCorrente WHERE IdDocumento = %1"),
        QStringLiteral("UPDATE CCorrente SET ValorDebCC = 0, ValorCreCC = 0 WHERE IdDocumento = %1"),
        QStringLiteral("DELETE FROM MovimentoContaB") + daVenda,
        QStringLiteral("UPDATE MovimentoContaB SET DebMovConta = 0, CreMovConta = 0") + daVenda,
    };
    const auto recusados = [&] {
        for (const QString& sql : guardados) {
            SCOPED_TRACE(sql.arg(doc).toStdString());
            db::Transaccao t(cn());
            EXPECT_LT(cn().Execute(sql.arg(doc)), 0);
            EXPECT_TRUE(cn().lastError().contains(movimentos)) << cn().lastError().toStdString();
        }
    };
    for (const char* t : {"Movimento WHERE IdDocQtMov = %1", "CCorrente WHERE IdDocumento = %1",
                          "MovimentoContaB WHERE IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento = %1)"})
        ASSERT_GT(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t).arg(doc)).toInt(), 0) << t;
    recusados();
    if (pg) {
        const struct {
            QString sql, recusa;
        } casos[] = {
            {QStringLiteral("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (1, %1, 2, 'ENGANO NO CLIENTE')"),
             QStringLiteral("A razão da anulação de um documento assinado só é escrita pelo servidor")},
            {QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1"), QStringLiteral("Documento FR A/1 assinado: só é anulado")},
            {QStringLiteral("SELECT kv_assinado_anula(%1, 1, 'ENGANO NO CLIENTE', 10)"),
             QStringLiteral("só é anulado pela anulação do programa, depois dos seus estornos.")},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.sql.arg(doc).toStdString());
            db::Transaccao t(cn());
            EXPECT_LT(cn().Execute(c.sql.arg(doc)), 0);
            EXPECT_TRUE(cn().lastError().contains(c.recusa)) << cn().lastError().toStdString();
        }
        // A proof that is no answer to the session's challenge gives no leave.
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT kv_assinado_autoriza(%1, 'TESTE', 'QUFBQQ==', '')").arg(doc)).toInt(), -1);
        {
            // The leave the operator's proof gives deletes nothing either.
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), QStringLiteral("TESTE"))));
            db::Transaccao t(cn());
            ASSERT_TRUE(kvtest::feito(EntradaUtilizador::AutorizaAnulacao(cn(), QStringLiteral("TESTE"), doc)));
            EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM Movimento WHERE IdDocQtMov = %1").arg(doc)), 0);
            EXPECT_TRUE(cn().lastError().contains(movimentos)) << cn().lastError().toStdString();
        }
        EXPECT_EQ(postagens(), fechado);
        users::userFact().CODIGO = QStringLiteral("OUTRO");
        EXPECT_FALSE(corre(doc, 1, 2, QStringLiteral("Engano no cliente")));
        EXPECT_TRUE(ultima_.texto().contains(QStringLiteral("O servidor não confirmou a identidade do operador OUTRO"))) << falhou().toStdString();
        users::userFact().CODIGO = QStringLiteral("TESTE");
        EXPECT_TXT(estado(doc), QStringLiteral("1"));
    }
    EXPECT_EQ(postagens(), fechado);
    ASSERT_TRUE(corre(doc, 1, 2, QStringLiteral("Engano no cliente"))) << falhou().toStdString();
    EXPECT_TXT(estado(doc), QStringLiteral("2"));
    const auto depois = postagens();
    contadoresComo(antes);
    // Each row of the sale and its reversal: twice the rows, netting to nothing, the till's
    // described as what it is, the entries annulled.
    const auto soma = [&](const char* sql) { return valor(QString::fromLatin1(sql).arg(doc)); };
    EXPECT_TXT(soma("SELECT COUNT(*) || '|' || CAST(ROUND(SUM(QtOutMov), 4) AS INTEGER) || '|' || CAST(ROUND(SUM(ValOutMov), 4) AS INTEGER)"
                    " FROM Movimento WHERE IdDocQtMov = %1"),
               QStringLiteral("4|0|0"));
    EXPECT_TXT(soma("SELECT COUNT(*) || '|' || CAST(ROUND(SUM(ValorDebCC - ValorCreCC), 4) AS INTEGER) || '|' || MIN(SituacaoCC) || '|' || MAX(SituacaoCC)"
                    " FROM CCorrente WHERE IdDocumento = %1"),
               QStringLiteral("2|0|-2|-2"));
    EXPECT_TXT(valor(QStringLiteral("SELECT COUNT(*) || '|' || CAST(ROUND(SUM(DebMovConta - CreMovConta), 4) AS INTEGER) FROM MovimentoContaB WHERE IdSessao = ?"),
                     {sessao}),
               QStringLiteral("2|0"));
    EXPECT_TXT(soma("SELECT DescMovInterno || '|' || IdSessao || '|' || CAST(DebMovConta AS INTEGER) FROM MovimentoContaB WHERE IdDocTes = %1 AND IdMovCC = 0"),
               QStringLiteral("Anulação FR A/1|%1|-10").arg(sessao));
    // One reason, under the operator who annulled it (on PostgreSQL the one whose proof the
    // server took), with the document's total.
    EXPECT_TXT(valor(QStringLiteral("SELECT UserST || '|' || DescST || '|' || CAST(ValorST AS INTEGER) FROM InfoBase WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = ?"),
                     {doc}),
               QStringLiteral("TESTE|Engano no cliente|10"));
    // Annulled once: neither the list nor the state change writes its reversals again, and
    // the sale's rows and theirs stay as they are.
    EXPECT_FALSE(corre(doc, 1, 2, QStringLiteral("Engano no cliente")));
    {
        clsDocumento d;
        d.AdoDoc = &cn();
        EXPECT_FALSE(d.MudarEstado(doc, 2, 2, false, QStringLiteral("Engano no cliente")).ok());
    }
    EXPECT_EQ(postagens(), depois);
    recusados();
    EXPECT_TXT(valor(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = ?"), {doc}), QStringLiteral("1"));
}

// Each kind of signed document annulled from the list, as it was closed: an invoice-receipt
// paid part in cash and part by card, an invoice on account (no money), a credit note (its
// goods back in stock, the customer credited). Stock, the customer's balance, the till account
// and the session are as before the document; each of its rows stands beside its reversal,
// the two netting to nothing, per kind of payment in the session too.
TEST_P(MudaEstadoTest, EachKindOfSignedDocumentIsAnnulledByItsReversals)
{
    const struct {
        const char* oque;
        Colunas tipo;
        std::vector<std::pair<int, int>> pagos;
        int movimentos, entradas, tesouraria; // the rows the closing wrote
    } casos[] = {
        {"invoice-receipt, cash and card", {{QStringLiteral("CodTipoDoc"), QStringLiteral("FRC")}}, {{1, 6}, {2, 4}}, 2, 1, 2},
        {"invoice on account",
         {{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("SAFTTipoDoc"), 1}, {QStringLiteral("TipoCCDoc"), 1},
          {QStringLiteral("FazMovTesDoc"), 0}},
         {}, 2, 1, 0},
        {"credit note",
         {{QStringLiteral("CodTipoDoc"), QStringLiteral("NC")}, {QStringLiteral("SAFTTipoDoc"), 3}, {QStringLiteral("TipoCCDoc"), 2},
          {QStringLiteral("TipoMovDoc"), 0}, {QStringLiteral("FazMovTesDoc"), 0}},
         {}, 2, 1, 0},
    };
    // A sale that stays: what the credit note gives back was sold.
    fecha(novaVenda(tipoFR));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        const qint32 doc = novaVenda(novoTipo(c.tipo));
        const auto antes = postagens();
        // What the till's close and its session list sum, by kind of payment.
        const auto porTipo = [&] {
            QStringList r;
            for (db::Recordset rs = cn().Query(QStringLiteral("SELECT IdTipoMovInterno AS T, ROUND(SUM(DebMovConta), 4) AS D, ROUND(SUM(CreMovConta), 4) AS C"
                                                              " FROM MovimentoContaB WHERE IdSessao = ? GROUP BY IdTipoMovInterno"
                                                              " HAVING ROUND(SUM(DebMovConta), 4) <> 0 OR ROUND(SUM(CreMovConta), 4) <> 0 ORDER BY 1"),
                                               {sessao});
                 !rs.Eof(); rs.MoveNext())
                r << QStringLiteral("%1:%2:%3").arg(rs.Long(QStringLiteral("T"))).arg(rs.Dbl(QStringLiteral("D"))).arg(rs.Dbl(QStringLiteral("C")));
            return r.join(u'|');
        };
        const QString sessaoAntes = porTipo();
        fecha(doc, c.pagos);
        exec(QStringLiteral("UPDATE Documento SET SAFT_TxtNo = TxtNumDocumento, SAFT_Assinatura = 'QmFzZTY0' WHERE IdDocumento = %1").arg(doc));
        const auto fechado = postagens();
        EXPECT_NE(fechado.value(QStringLiteral("Produto")), antes.value(QStringLiteral("Produto")));
        ASSERT_TRUE(corre(doc, 1, 2, QStringLiteral("Engano no cliente"))) << falhou().toStdString();
        contadoresComo(antes);
        const auto linhas = [&](const char* sql) { return valor(QString::fromLatin1(sql).arg(doc)); };
        EXPECT_TXT(linhas("SELECT COUNT(*) || '|' || CAST(ROUND(SUM(QtInMov - QtOutMov), 4) AS INTEGER) || '|' || CAST(ROUND(SUM(ValInMov - ValOutMov), 4) AS INTEGER)"
                          " FROM Movimento WHERE IdDocQtMov = %1"),
                   QStringLiteral("%1|0|0").arg(2 * c.movimentos));
        EXPECT_TXT(linhas("SELECT COUNT(*) || '|' || CAST(ROUND(SUM(ValorDebCC - ValorCreCC), 4) AS INTEGER) || '|' || SUM(CASE WHEN SituacaoCC = -2 THEN 1 ELSE 0 END)"
                          " FROM CCorrente WHERE IdDocumento = %1"),
                   QStringLiteral("%1|0|%1").arg(2 * c.entradas));
        EXPECT_TXT(linhas("SELECT COUNT(*) FROM MovimentoContaB WHERE IdDocTes = %1 OR IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento = %1)"),
                   QString::number(2 * c.tesouraria));
        EXPECT_TXT(porTipo(), sessaoAntes);
    }
}

// The type's state-change rules: run before (operation 2) and after (operation 5) the change,
// inside its unit; a refusal either side undoes everything, with the messages the rules gave
// (before the change too, where the operator read only that it was not done).
TEST_P(MudaEstadoTest, StateChangeRulesRunBeforeAndAfter)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraEstadoTipoDoc = 3 WHERE IdTipoDoc = %1").arg(tipoFR));
    const auto regra = [&](int uso, const char* sql, int recolhe, const char* msg) {
        ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                              {{QStringLiteral("LocalRegra"), 3}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                               {QStringLiteral("DescRegra"), QStringLiteral("R%1").arg(uso)}, {QStringLiteral("UsoRegra"), uso},
                               {QStringLiteral("TSQLRegra"), QString::fromLatin1(sql)}, {QStringLiteral("MsgRegra"), QString::fromUtf8(msg)},
                               {QStringLiteral("FalhaRegra"), recolhe}, {QStringLiteral("ResultRegra"), 1}, {QStringLiteral("TipoResRegra"), 0},
                               {QStringLiteral("OkRegra"), 1}, {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0},
                               {QStringLiteral("ErrNextRegra"), 0}, {QStringLiteral("SNRegra"), 0}}),
                  1)
            << cn().lastError().toStdString();
    };
    const char* recusa = "SELECT IdDocumento FROM Documento WHERE IdDocumento = 0";
    const char* marca = "UPDATE Documento SET ObsDoc = 'visto' WHERE IdDocumento = ![I]";
    struct Caso {
        const char* nome;
        int uso;
        const char* sql;
        int recolhe;
        const char* msg;
        bool ok;
        QStringList dialogos;
    };
    const Caso casos[] = {
        {"refused before", 2, recusa, 1, "Antes não", false, {QStringLiteral("Antes não")}},
        {"refused after, silent", 5, recusa, 0, "", false, {}},
        {"refused after, said", 5, recusa, 1, "Depois não", false, {QStringLiteral("Depois não")}},
        {"passed after, its write kept", 5, marca, 0, "", true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM Regra"));
        regra(c.uso, c.sql, c.recolhe, c.msg);
        const qint32 doc = novaVenda(tipoFR);
        fecha(doc);
        const auto antes = postagens();
        kvtest::dialogs().clear();
        EXPECT_EQ(corre(doc, 1, 2), c.ok);
        EXPECT_TXT(estado(doc), c.ok ? QStringLiteral("2") : QStringLiteral("1"));
        if (!c.ok) { EXPECT_EQ(postagens(), antes); }
        EXPECT_TRUE(ultima_.ok()) << falhou().toStdString();
        if (c.ok) { EXPECT_TXT(valor(QStringLiteral("SELECT ObsDoc FROM Documento WHERE IdDocumento = ?"), {doc}), QStringLiteral("visto")); }
        EXPECT_TXT(regras_.join(u'|'), c.dialogos.join(u'|'));
    }
}

// Rules that cannot be read or run change nothing (unread, the change would go on without
// them), and say why, after the unit is undone.
TEST_P(MudaEstadoTest, StateChangeRulesThatFailChangeNothing)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraEstadoTipoDoc = 3 WHERE IdTipoDoc = %1").arg(tipoFR));
    for (const int uso : {2, 5}) {
        for (const kvtest::RegraQueFalha& c : kvtest::regrasQueFalham()) {
            SCOPED_TRACE(std::string(c.caso) + (uso == 2 ? ", before" : ", after"));
            kvtest::poeRegra(cn(), 3, uso, c);
            const qint32 doc = novaVenda(tipoFR);
            fecha(doc);
            const auto antes = postagens();
            kvtest::dialogs().clear();
            EXPECT_FALSE(corre(doc, 1, 2));
            EXPECT_TXT(estado(doc), QStringLiteral("1"));
            EXPECT_EQ(postagens(), antes);
            EXPECT_TRUE(falhou().startsWith(QStringLiteral("Execução de Regras: ") + c.texto)) << falhou().toStdString();
        }
    }
}

// A failure at any statement of an annulment, a reopening or a closing from the list leaves the
// document and every posting as they were, and the operator is told after the unit is undone.
TEST_P(MudaEstadoTest, EachStatementOfAStateChangeFailedInTurn)
{
    struct Caso {
        int16_t de, para;
        bool assinado = false;
    };
    for (const Caso c : {Caso{1, 2}, Caso{1, 0}, Caso{0, 1}, Caso{1, 2, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2%3").arg(c.de).arg(c.para).arg(c.assinado ? QStringLiteral(" assinado") : QString()).toStdString());
        const qint32 doc = novaVenda(tipoFR);
        fecha(doc);
        // Signed once closed: on PostgreSQL its leave and the owner's annulment fail in turn too.
        if (c.assinado) exec(QStringLiteral("UPDATE Documento SET SAFT_TxtNo = 'FR A/%1', SAFT_Assinatura = 'QmFzZTY0' WHERE IdDocumento = %1").arg(doc));
        // Closing again from the list is of a reopened sale, whose payments wait in the bag.
        if (c.de == 0) { ASSERT_TRUE(corre(doc, 1, 0)) << falhou().toStdString(); }
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Produto"), QStringLiteral("Movimento"),
                     QStringLiteral("CCorrente"), QStringLiteral("Cliente"), QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"),
                     QStringLiteral("Sessao"), QStringLiteral("SacoTes"), QStringLiteral("DocumentoSign"), QStringLiteral("DocumentoSAFT")};
        f.ignoradas = {QStringLiteral("IdSacoTes"), QStringLiteral("IdCC"), QStringLiteral("IdMov"), QStringLiteral("IdMovBanco"),
                       QStringLiteral("IdMovCC"), QStringLiteral("InsertDate"), QStringLiteral("DtUltVendProduto"), QStringLiteral("DataUltMovCliente")};
        f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the audit rows are retried, never fatal
        // A signed document's reason goes with its state: neither is left without the other.
        if (c.assinado) f.tabelas << QStringLiteral("InfoBase"), f.ignoradas << QStringLiteral("IdST") << QStringLiteral("DataST") << QStringLiteral("HoraST");
        // The screen has loaded the document's type and marks before the operator presses "Executar".
        auto m = muda(cn(), doc, c.de, c.para);
        f.escrita = [&] {
            kvtest::dialogs().clear();
            const platform::ResultadoDe<bool> r = m->Executar();
            EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
            return r && *r;
        };
        EXPECT_GT(f.corre(), 3);
    }
}

// The same closing or annulment started by two sale points at once: exactly one goes through,
// the other answers why and changes nothing; the postings are undone once; nothing is shown
// from either.
TEST_P(MudaEstadoTest, TwoSalePointsChangeTheSameDocumentAtOnce)
{
    DialogosPartilhados dialogos;
    base::installDialogs(&dialogos);
    struct Caso {
        int16_t de, para;
        QString recusa;
    };
    const Caso casos[] = {{1, 2, QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado.")},
                          {0, 2, QStringLiteral("O estado do Documento foi alterado noutro posto. Actualize a lista.")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.de);
        dialogos.clear();
        const qint32 doc = novaVenda(tipoFR);
        if (c.de == 1) fecha(doc);
        const QString cs = connectionString();
        db::Connection primeiro, segundo;
        ASSERT_TRUE(primeiro.Open(cs) && segundo.Open(cs));
        auto a = muda(primeiro, doc, c.de, c.para);
        auto b = muda(segundo, doc, c.de, c.para);
        std::thread outro;
        std::atomic<bool> comecou{false};
        std::optional<platform::ResultadoDe<bool>> ra, rb;
        // The first sale point is inside its unit, the document taken, when the second starts.
        a->Barra = [&](int v) {
            if (v != 100 || outro.joinable()) return;
            outro = std::thread([&] {
                comecou = true;
                rb.emplace(b->Executar());
            });
            while (!comecou) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        ra.emplace(a->Executar());
        ASSERT_TRUE(outro.joinable());
        outro.join();
        const bool foiA = *ra && **ra, foiB = *rb && **rb;
        // Exactly one: the first one when it held the document first (an annulment locks it
        // before the state is written), otherwise whichever wrote the state first.
        EXPECT_NE(foiA, foiB) << ra->resultado().paraRegisto().toStdString() << " / " << rb->resultado().paraRegisto().toStdString();
        if (c.de == 1) { EXPECT_TRUE(foiA); }
        EXPECT_TXT(estado(doc), QStringLiteral("2"));
        const platform::Resultado& recusou = foiA ? rb->resultado() : ra->resultado();
        EXPECT_TRUE(recusou.texto().contains(c.recusa)) << recusou.paraRegisto().toStdString();
        EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.messages().join(u'|').toStdString();
        // The stock went back once: the open sale never posted it, the closed one is undone once.
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = ?"), {cafe}).toDouble(), 50.0);
    }
    base::installDialogs(&kvtest::dialogs());
}

KV_ON_BOTH_ENGINES(MudaEstadoTest);

} // namespace
