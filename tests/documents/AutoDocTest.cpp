#include "DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/ConfereDocumento.h"
#include "documents/EscritaDocumento.h"
#include "documents/OrigensDocumento.h"
#include "platform/VbError.h"
#include "posting/ClsAutoDoc.h"
#include "support/Falhas.h"
#include "support/RegrasQueFalham.h"
#include "support/Feito.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

#include <QTime>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

Currency eur(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

// A company with two products in stock, a customer with a 30-day payment mode and a supplier;
// an invoice type numbered here, a remote invoice type (numbered by the outside system) and a
// stock-entry type of suppliers. Documents are written as the outside imports write them: one
// record a document, inside a transaction that a false result rolls back.
class AutoDocTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        config::ConfigBase& c = config::configBase();
        c.TemArmazens = false;
        c.PmcData = QStringLiteral("1900-01-01");
        c.VendasFormato = c.VendasEuros = c.PvpFormato = QStringLiteral("#,##0.00");
        c.CalculoIvaFinal = false;
        config::empresa().MoedaBase = 2;
        config::empresa().LicencaPais = QStringLiteral("PT");
        users::userFact().CODIGO = QStringLiteral("TESTE");
        documents::instalaOrigens(nullptr);
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        cafe = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("CAFE")}, {QStringLiteral("DescProduto"), QStringLiteral("Café")}, {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 23},
                       {QStringLiteral("QtStockProduto"), 50}, {QStringLiteral("PesoUnidProduto"), 0.25}});
        nata = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("NATA")}, {QStringLiteral("DescProduto"), QStringLiteral("Nata")}, {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 13},
                       {QStringLiteral("QtStockProduto"), 20}});
        modo = insere(QStringLiteral("ModoPagamento"), QStringLiteral("IdModPag"), {{QStringLiteral("CodModPag"), QStringLiteral("30D")}, {QStringLiteral("DescModPag"), QStringLiteral("30 dias")}, {QStringLiteral("NDiasModPag"), 30}});
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                         {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Casa d'Avó Lda")}, {QStringLiteral("MoraEntidade"), QStringLiteral("Rua A")}, {QStringLiteral("NCTREntidade"), QStringLiteral("501234560")},
                          {QStringLiteral("IdModPag"), modo}, {QStringLiteral("IvaIsentoEntidade"), 0}});
        fornecedor = insere(QStringLiteral("Fornecedor"), QStringLiteral("IdEntidade"),
                            {{QStringLiteral("CodEntidade"), QStringLiteral("F1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Moagem Lda")}, {QStringLiteral("NCtrEntidade"), QStringLiteral("502345678")}});
        QString remoto(40, u'0');
        remoto[33] = u'1';
        const kvtest::Colunas venda{{QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                            {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("DescEmiDoc"), QStringLiteral("FT A/[#]")}, {QStringLiteral("NDigNumDoc"), 1}};
        ft = novoTipo(junta(venda, {{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}}));
        fe = novoTipo(junta(venda, {{QStringLiteral("CodTipoDoc"), QStringLiteral("FE")}, {QStringLiteral("Extra3Doc"), remoto}, {QStringLiteral("DefDescargaTipoDoc"), QStringLiteral("Cliente")}}));
        ve = novoTipo(entrada_);
    }
    void TearDown() override
    {
        documents::instalaOrigens(nullptr);
        DocumentosAssinados::TearDown();
    }

    static kvtest::Colunas junta(kvtest::Colunas a, const kvtest::Colunas& b)
    {
        for (const auto& x : b) a.push_back(x);
        return a;
    }
    qint32 insere(const QString& tabela, const QString& chave, const kvtest::Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    double numero(const QString& sql) { return cn().Scalar(sql).toDouble(); }

    static ClsAutoDoc::DadosLinha linha(qint32 produto, const char* ref, const char* qt, const char* preco, const char* taxa)
    {
        ClsAutoDoc::DadosLinha d;
        d.IdProduto = produto;
        d.RefProduto = d.DescProduto = QString::fromLatin1(ref);
        d.qt = eur(qt);
        d.Pvp = eur(preco);
        d.TxIva = eur(taxa);
        d.Unidade = QStringLiteral("UN");
        return d;
    }
    // An outside order of two products and a text line, with its unload address.
    void encomenda(ClsAutoDoc& a, bool comDescarga = true)
    {
        a.setAdoCn(&cn());
        a.relogio = [] { return QTime(7, 5); };
        a.RefInterna = QStringLiteral("ENC 123");
        a.LimpaLinhas();
        a.InserirLinha(1, linha(cafe, "CAFE", "10", "1.00", "23"));
        ClsAutoDoc::DadosLinha texto;
        texto.DescProduto = QStringLiteral("Entregar de manhã");
        a.InserirLinha(2, texto);
        ClsAutoDoc::DadosLinha n = linha(nata, "NATA", "3", "2.50", "13");
        n.Desconto1 = eur("10");
        a.InserirLinha(3, n);
        if (comDescarga) a.RecebeDadosDescarga(QStringLiteral("Rua do Cliente 1"), QStringLiteral("1000-001"), QStringLiteral("Lisboa"),
                                               QStringLiteral("PT"), QStringLiteral("Portão"));
    }
    // Imports the order as remote invoice number `numero` in a transaction of its own.
    bool importa(qint32 numero, QString& mensagem, db::Connection* c = nullptr)
    {
        db::Connection& ligacao = c ? *c : cn();
        ClsAutoDoc a;
        encomenda(a);
        a.setAdoCn(&ligacao);
        db::Transaccao t(ligacao);
        if (!t.ok()) return mensagem = ligacao.lastError(), false;
        bool carga = true;
        const platform::Resultado r = a.GravarDocImportadoNumero(QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("FE"), numero, QStringLiteral("C1"), carga);
        mensagem = r.texto();
        if (!r) return false;
        if (!t.Commit()) return mensagem = ligacao.lastError(), false;
        id_ = a.DocID;
        return true;
    }

    // An outside stock entry of 100 CAFE (50.00 less 5.00 discount, 10.35 VAT at 23%) with the
    // header's total and VAT and the summary's base as given, of that type and supplier.
    platform::Resultado importaStock(ClsAutoDoc& a, const char* total = "55.35", const char* iva = "10.35", const char* base = "45", const char* ivaLinha = "10.35",
                                     const QString& tipo = QStringLiteral("VE"), const QString& entidade = QStringLiteral("F1"))
    {
        a.setAdoCn(&cn());
        a.LimpaLinhas();
        a.InserirLinhaPronta(1, linha(cafe, "CAFE", "100", "0.50", "23"), {eur("50"), eur("5"), eur("45"), eur(ivaLinha)});
        a.ResumoIvaClear();
        EXPECT_TRUE(kvtest::feito(a.ResumoIvaAdd(eur("23"), eur(base), eur(iva))));
        return a.GravarDocImportStock(QDate(2024, 5, 2), QDate(2024, 6, 1), QDate(2024, 4, 30), QDate(2024, 5, 2), QString(), QStringLiteral("EXT 9"),
                                      entidade, QStringLiteral("Transferência"), 2, tipo, eur(total), eur("5"), eur(iva));
    }

    const kvtest::Colunas entrada_{{QStringLiteral("CodTipoDoc"), QStringLiteral("VE")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Entrada")},
                                   {QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1},
                                   {QStringLiteral("TipoMovDoc"), 0}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                                   {QStringLiteral("DescEmiDoc"), QStringLiteral("VE [0]")}, {QStringLiteral("NDigNumDoc"), 4}};
    qint32 cafe = 0, nata = 0, modo = 0, cliente = 0, fornecedor = 0, ft = 0, fe = 0, ve = 0, id_ = 0;
};

TEST_P(AutoDocTest, LineBufferGrowsKeepsAndReplaces)
{
    ClsAutoDoc a;
    EXPECT_TXT(a.EntidadeID, "0");
    EXPECT_TRUE(a.IgnoraStock);
    EXPECT_EQ(a.NumLinhas(), 0);
    a.InserirLinha(3, linha(cafe, "CAFE", "2.5", "1", "23"));
    EXPECT_EQ(a.NumLinhas(), 3);
    EXPECT_EQ(a.Linha(1).IdProduto, 0);
    EXPECT_EQ(a.Linha(3).Qt, 2.5);
    a.InserirLinha(2, linha(nata, "NATA", "1", "2", "13"));
    EXPECT_EQ(a.NumLinhas(), 3);
    // A ready stock line, then an order line over it: everything but the five totals replaced.
    a.InserirLinhaPronta(1, linha(cafe, "CAFE", "1", "1", "23"), {eur("10"), eur("1"), eur("9"), eur("2.07")});
    EXPECT_EQ(a.Linha(1).TotLinha, eur("11.07"));
    ClsAutoDoc::DadosLinha placas = linha(nata, "NATA", "4", "3", "6");
    placas.vPlacas = Currency(-1);
    a.InserirLinha(1, placas);
    EXPECT_EQ(a.Linha(1).IdProduto, nata);
    EXPECT_TRUE(a.Linha(1).TemPlacas);
    EXPECT_EQ(a.Linha(1).TotLiquido, eur("9"));
    // No line 0: the buffer stays as it was.
    EXPECT_THROW(a.InserirLinha(0, linha(cafe, "CAFE", "1", "1", "23")), platform::VbError);
    EXPECT_EQ(a.NumLinhas(), 3);
    a.LimpaLinhas();
    EXPECT_EQ(a.NumLinhas(), 0);
    // The VAT summary buffer: four rows; a fifth is refused, never dropped unsaid.
    a.ResumoIvaClear();
    for (const char* t : {"6", "13", "23", "23"}) EXPECT_TRUE(kvtest::feito(a.ResumoIvaAdd(eur(t), eur("100"), eur("1"))));
    const platform::Resultado quinta = a.ResumoIvaAdd(eur("0"), eur("100"), eur("1"));
    EXPECT_EQ(quinta.tipo(), platform::Falha::Recusada);
    EXPECT_TXT(quinta.texto(), "Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes.");
}

// The import of an outside order: header, lines (the text line too), totals, the unload place,
// stock and the closed state, with the outside system's number; then the same number refused.
TEST_P(AutoDocTest, OrderImportedWithItsOwnNumberAndRefusedTwice)
{
    QString m;
    ASSERT_TRUE(importa(7, m)) << m.toStdString();
    EXPECT_TRUE(m.isEmpty()) << m.toStdString(); // done leaves no text behind
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id_});
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Long("NumDocumento"), 7);
    EXPECT_TXT(d.Text("TxtNumDocumento"), "FT A/7");
    EXPECT_TXT(d.Text("NomeCliente"), "Casa d´Avó Lda");
    EXPECT_TXT(d.Text("HoraCarga"), "07:05");
    EXPECT_TXT(d.Text("DataVencDocumento"), "2024-06-01");
    EXPECT_TXT(d.Text("DescPagDocumento"), "30 dias");
    EXPECT_TXT(d.Text("DataDescarga"), "2024-05-03");
    EXPECT_TXT(d.Text("LocalDescarga"), ">");
    EXPECT_TXT(d.Text("RefIntDocumento"), "ENC 123");
    EXPECT_EQ(d.Long("TipoOriDocumento"), 15);
    EXPECT_EQ(d.Long("Facturado"), 1);
    // 10 x 1.00 at 23 %, 3 x 2.50 less 10 % at 13 %.
    EXPECT_EQ(d.Cur("TotIli"), eur("17.50"));
    EXPECT_EQ(d.Cur("TotDesc"), eur("0.75"));
    EXPECT_EQ(d.Cur("TotIva"), eur("3.18"));
    EXPECT_EQ(d.Cur("TotDoc"), eur("19.93"));
    EXPECT_EQ(d.Cur("Iva1"), eur("13"));
    EXPECT_EQ(d.Cur("IncIva1"), eur("6.75"));
    EXPECT_EQ(d.Cur("Iva2"), eur("23"));
    EXPECT_EQ(d.Cur("Iva3"), Currency(-1));
    EXPECT_EQ(d.Cur("PesoTotDoc"), eur("2.5"));
    // The lines keep their places; the text line carries no values; lines, summary and total agree.
    const db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {id_});
    ASSERT_EQ(l.RecordCount(), 3);
    EXPECT_EQ(numero(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id_)), 19.93);
    EXPECT_EQ(numero(QStringLiteral("SELECT QuantLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 AND NumLinhaDoc = 2").arg(id_)), 0);
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT DesProduto FROM LinhaDocumento WHERE IdDocumento = ? AND NumLinhaDoc = 2"), {id_}).toString(),
               "Entregar de manhã");
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), 40);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(nata)), 17);
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT Morada FROM DocumentoCarga WHERE IdDocumento = ? AND Tipo = 1"), {id_}).toString(),
               "Rua do Cliente 1");
    // The type's own counter is not touched by an outside number.
    EXPECT_EQ(numUltDoc(fe), 0);

    ASSERT_FALSE(importa(7, m));
    EXPECT_TXT(m, "Documento [FE Nº 7] já existe no sistema.");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 1);
}

TEST_P(AutoDocTest, RefusalsWriteNothing)
{
    struct Caso { const char* tipo; const char* cliente; const char* mensagem; };
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = NULL WHERE IdTipoDoc = %1").arg(ft));
    for (const Caso& k : {Caso{"FE", "X9", "Cliente com o código X9 não existe..."}, Caso{"ZZ", "C1", "TIPO DOCUMENTO:Tipo de Documento não existe."},
                          Caso{"FT", "C1", "Documento [FT] não é um documento remoto."}, Caso{"VE", "C1", "Documento [VE] indicado não é um documento de Clientes."}}) {
        SCOPED_TRACE(k.mensagem);
        ClsAutoDoc a;
        encomenda(a);
        db::Transaccao t(cn());
        bool carga = true;
        const platform::Resultado r =
            a.GravarDocImportadoNumero(QDate(2024, 5, 2), QDate(2024, 5, 3), QString::fromLatin1(k.tipo), 9, QString::fromLatin1(k.cliente), carga);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_TXT(r.texto(), QString::fromUtf8(k.mensagem));
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")), 0);
}

// A customer invoice numbered here, without an unload address: the type's number taken, the
// customer's card, the sale closed and posted.
TEST_P(AutoDocTest, CustomerDocumentTakesTheTypesNumber)
{
    ClsAutoDoc a;
    encomenda(a, false);
    a.InserirLinha(4, linha(cafe, "CAFE", "1", "0.333", "23"));
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(a.GravarDocumentoImportado(QDate(2024, 5, 2), QDate(2024, 5, 2), QStringLiteral("FT"), QStringLiteral("C1"))));
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(a.DocNumero, 1);
    EXPECT_EQ(numUltDoc(ft), 1);
    EXPECT_TXT(a.DocTexto, "FT A/1");
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {a.DocID});
    EXPECT_EQ(d.Cur("TotDoc"), eur("20.34"));
    EXPECT_EQ(numero(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(a.DocID)), 20.34);
    EXPECT_EQ(d.Long("Facturado"), 1);
}

// Customer documents numbered in a series that signs: each signed with its number text, in
// the series' chain, as a sale of the series is (without them the series' next sale stops, or
// chains over no signature), on PostgreSQL stored as the sale point's login.
TEST_P(AutoDocTest, CustomerDocumentsOfASigningSeriesAreSignedInItsChain)
{
    const qint32 fs = tipoSaft(1, QStringLiteral("AAJFJ4VH"),
                               {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("ActivoDoc"), 1},
                                {QStringLiteral("DescEmiDoc"), QStringLiteral("FS A/[#]")}, {QStringLiteral("NDigNumDoc"), 1}});
    validaSerie(fs);
    QString anterior;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ClsAutoDoc a;
        encomenda(a, false);
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(a.GravarDocumentoImportado(QDate(2024, 5, 2), QDate(2024, 5, 2), QStringLiteral("FS"), QStringLiteral("C1"))));
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
        const db::Recordset d = cn().Query(QStringLiteral("SELECT SAFT_TxtNo, SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {a.DocID});
        EXPECT_EQ(a.DocNumero, n);
        EXPECT_TXT(d.Text("SAFT_TxtNo"), QStringLiteral("FT A/%1").arg(n));
        const QString assinatura = d.Text("SAFT_Assinatura").trimmed();
        EXPECT_FALSE(assinatura.isEmpty());
        EXPECT_TRUE(textoGuardado(a.DocID).endsWith(u';' + anterior)) << textoGuardado(a.DocID).toStdString();
        anterior = assinatura;
    }
}

// An outside stock document: its totals and VAT summary as given, numbered by month, signed
// and moved to the closed state through the stored-document service.
TEST_P(AutoDocTest, StockDocumentKeepsTheOutsideTotals)
{
    ClsAutoDoc a;
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(importaStock(a)));
    ASSERT_TRUE(t.Commit());
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {a.DocID});
    EXPECT_EQ(d.Cur("TotDoc"), eur("55.35"));
    EXPECT_EQ(d.Cur("TotIli"), eur("50"));
    EXPECT_EQ(d.Cur("IncIva1"), eur("45"));
    EXPECT_EQ(d.Cur("Iva2"), Currency(-1));
    EXPECT_EQ(d.Long("CalculoIvaDoc"), 1);
    EXPECT_EQ(d.Long("TipoOriDocumento"), 16);
    EXPECT_EQ(d.Long("NDiasPagDocumento"), 30);
    EXPECT_TXT(d.Text("NomeCliente"), "Moagem Lda");
    EXPECT_TXT(d.Text("DataDocumento"), "2024-04-30");
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), 150);
}

// A self-billing stock type, signed and numbered per supplier: the documents of two suppliers,
// interleaved, each take their supplier's next number and are signed in that supplier's chain.
TEST_P(AutoDocTest, StockDocumentOfATypeNumberedPerSupplierIsSignedInItsChain)
{
    validaSerie(tipoSaft(24, QStringLiteral("AAJFJ4VH"), junta(entrada_, {{QStringLiteral("CodTipoDoc"), QStringLiteral("VA")}, {QStringLiteral("StSerieTipoDoc"), 1}})));
    const qint32 outro = insere(QStringLiteral("Fornecedor"), QStringLiteral("IdEntidade"),
                                {{QStringLiteral("CodEntidade"), QStringLiteral("F2")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Lagar Lda")},
                                 {QStringLiteral("NCtrEntidade"), QStringLiteral("503456789")}});
    std::vector<std::pair<qint32, qint32>> escritos;
    for (const auto& [codigo, id] : {std::pair{"F1", fornecedor}, {"F2", outro}, {"F1", fornecedor}}) {
        ClsAutoDoc a;
        db::Transaccao t(cn());
        const platform::Resultado r = importaStock(a, "55.35", "10.35", "45", "10.35", QStringLiteral("VA"), QString::fromLatin1(codigo));
        ASSERT_TRUE(kvtest::feito(r));
        ASSERT_TRUE(t.Commit());
        escritos.emplace_back(id, a.DocID);
    }
    conferePorEntidade(escritos);
}

// The stock type's rules: their refusal is a refusal with the rule's message; rules that
// cannot be read (once written without them) or run (once told as a refusal without a message)
// fail with the engine's or the rule text's failure. None leaves a document.
TEST_P(AutoDocTest, StockDocumentRulesRefuseOrFailWhole)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(ve));
    // In the caller's unit, left uncommitted as a failed import leaves it: nothing stays.
    const auto importa = [&] {
        platform::Resultado r;
        {
            ClsAutoDoc a;
            db::Transaccao t(cn());
            r = importaStock(a);
        }
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
        return r;
    };
    kvtest::poeRegraQueRecusa(cn(), 7, 0, QStringLiteral("R"), QStringLiteral("Sem entrada"));
    const platform::Resultado recusa = importa();
    EXPECT_EQ(recusa.tipo(), platform::Falha::Recusada) << recusa.paraRegisto().toStdString();
    EXPECT_EQ(recusa.texto(), QStringLiteral("Regra(s):Sem entrada"));
    for (const kvtest::RegraQueFalha& c : kvtest::regrasQueFalham()) {
        SCOPED_TRACE(c.caso);
        kvtest::poeRegra(cn(), 7, 0, c);
        const platform::Resultado r = importa();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(c.texto)) << r.texto().toStdString();
    }
}

// A failure at any statement of the import rolls the whole document back: no header, no
// line, no stock movement, no load place.
TEST_P(AutoDocTest, FailureAtAnyStatementLeavesNothing)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocumentoCarga"), QStringLiteral("Produto"),
                 QStringLiteral("Movimento"), QStringLiteral("TipoDocumento")};
    f.todas = true;
    // Ids and the insert stamp of a later run differ from the clean run's.
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdMov"), QStringLiteral("IdDocQtMov"),
                   QStringLiteral("IdDocValMov"), QStringLiteral("IdLinDocQtMov"), QStringLiteral("IdLinDocValMov"), QStringLiteral("InsertDate")};
    f.escrita = [&] {
        QString m;
        return importa(7, m);
    };
    EXPECT_GT(f.corre(), 5);
}

// Two sale points importing the same outside number at once: the second waits for the
// first's commit and finds the number taken; one document only.
TEST_P(AutoDocTest, TwoSalePointsImportTheSameNumberOnce)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    ClsAutoDoc a;
    encomenda(a);
    auto t = std::make_unique<db::Transaccao>(cn());
    bool carga = true;
    ASSERT_TRUE(kvtest::feito(a.GravarDocImportadoNumero(QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("FE"), 8, QStringLiteral("C1"), carga)));
    QString m2;
    bool ok2 = true;
    std::thread outro([&] { ok2 = importa(8, m2, &c2); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(t->Commit());
    t.reset();
    outro.join();
    EXPECT_FALSE(ok2);
    EXPECT_TXT(m2, "Documento [FE Nº 8] já existe no sistema.");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE NumDocumento = 8")), 1);
}


// Whatever wrote it, a document is signed only when what it states holds together rate by
// rate: each rate's lines against its slot of the VAT summary (equal when VAT is reckoned line
// by line; on the totals, within what each line's own rounding can move), each slot's VAT
// against rate x base, the header against the slots and the lines. A refusal names the first
// disagreement. The cases marked "sums" passed the check that compared totals only; the holes
// after them passed the check by rate.
TEST_P(AutoDocTest, SignatureChecksEachRateOfTheDocument)
{
    struct Grupo { const char* taxa; const char* base; const char* iva; };
    struct Linha {
        const char* liquido;
        const char* taxa;
        const char* iva;
        int ivaIncluido = 0;
        const char* isencao = nullptr;
        double quant = 1;
        const char* pvp = nullptr; // typed values when none
        const char* iliquido = nullptr; // the gross before discounts (the net when none)
        const char* desconto1 = nullptr; // its first discount, in percent
    };
    struct Caso {
        const char* nome;
        const char* total;
        const char* iva;
        std::vector<Grupo> resumo;
        std::vector<Linha> linhas;
        bool ivaNoTotal;
        const char* recusa; // nullptr: signed; else what the refusal names
        const char* iliquido = nullptr; // TotIli when not total - VAT
        double cambio = 1;               // the rate the document carries
        qint64 moeda = 0;                // its currency (0: the company's)
        qint64 idMoeda = 0;              // the currency it names (5: one the company has)
    };
    // n lines alike.
    const auto vezes = [](int n, const Linha& l) { return std::vector<Linha>(size_t(n), l); };
    const std::vector<Caso> casos{
        {"agree", "12.30", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30"}}, false, nullptr},
        {"two rates, several lines and a text line", "34.97", "5.30", {{"6", "9", "0.54"}, {"23", "20.67", "4.76"}},
         {{"4.50", "6", "0.27"}, {"4.50", "6", "0.27"}, {"10.33", "23", "2.38"}, {"10.34", "23", "2.38"}, {"0", "0", "0", 0, "M07"}}, false, nullptr},
        {"exempt line with its reason", "100", "0", {{"0", "100", "0"}}, {{"100", "0", "0", 0, "M07"}}, false, nullptr},
        {"VAT-inclusive prices line by line", "1.50", "0.27", {{"23", "1.23", "0.27"}},
         {{"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}}, false, nullptr},
        {"VAT on the totals, a cent a group", "0.12", "0.02", {{"23", "0.10", "0.02"}},
         {{"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}}, true, nullptr},
        {"VAT on the totals, VAT-inclusive prices", "1.50", "0.28", {{"23", "1.22", "0.28"}},
         {{"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}}, true, nullptr},
        // The lines adding up to each rate's VAT on the total: its cent shared to the line its
        // rounding left furthest, the first among equals.
        {"VAT on the totals shared over the lines, net prices", "0.26", "0.05", {{"23", "0.21", "0.05"}},
         {{"0.07", "23", "0.01"}, {"0.07", "23", "0.02"}, {"0.07", "23", "0.02"}}, true, nullptr},
        {"VAT on the totals shared over the lines, VAT-inclusive prices", "0.21", "0.04", {{"23", "0.17", "0.04"}},
         {{"0.05", "23", "0.02", 1}, {"0.06", "23", "0.01", 1}, {"0.06", "23", "0.01", 1}}, true, nullptr},
        {"VAT on the totals, the shared cent on another line", "0.26", "0.05", {{"23", "0.21", "0.05"}},
         {{"0.07", "23", "0.02"}, {"0.07", "23", "0.01"}, {"0.07", "23", "0.02"}}, true,
         "a linha 1: o IVA 0,02 não é a sua parte 0,01 do IVA a 23% do total (0,05)"},
        // Each line its own VAT, the summary their sum: on the total the rate's VAT is one rounding.
        {"VAT on the totals, the summary the lines' sum", "0.21", "0.03", {{"23", "0.18", "0.03"}},
         {{"0.06", "23", "0.01", 1}, {"0.06", "23", "0.01", 1}, {"0.06", "23", "0.01", 1}}, true,
         "IVA a 23%: o IVA 0,03 não é o IVA das linhas no total, 0,04"},
        // Apart below the cent, the two figures are told to their four decimals.
        {"VAT on the totals, the summary's VAT below the cent", "5.535", "1.035", {{"23", "4.50", "1.035"}},
         {{"2", "23", "0.46"}, {"2.50", "23", "0.575"}}, true, "IVA a 23%: o IVA 1,0350 não é o IVA das linhas no total, 1,0400"},
        {"another currency, each line and slot converted apart", "0.04", "0.01", {{"23", "0.03", "0.01"}},
         {{"0.01", "23", "0"}, {"0.01", "23", "0"}}, false, nullptr, nullptr, 2, 3, 5},
        {"a discount of 10% and one of 100%", "11.07", "2.07", {{"23", "9", "2.07"}},
         {{"9", "23", "2.07", 0, nullptr, 1, "10", "10", "10"}, {"0", "23", "0", 0, nullptr, 1, "5", "5", "100"}}, false, nullptr},
        {"a weighed product, 0,347 kg at 12,99", "4.78", "0.27", {{"6", "4.51", "0.27"}}, {{"4.51", "6", "0.27", 0, nullptr, 0.347, "12.99"}}, false,
         nullptr},
        // Each line a little off, within what one line's rounding allows: together a gap no
        // printed line shows.
        {"100 lines each half a cent of VAT short", "122.50", "22.50", {{"23", "100", "22.50"}}, vezes(100, {"1", "23", "0.225"}), false,
         "a linha 1: o IVA 0,2250 não é 23% da base 1,00 (0,23)"},
        {"100 lines of 1,0049 printed 1 x 1,00", "123.60", "23.11", {{"23", "100.49", "23.11"}},
         vezes(100, {"1.0049", "23", "0.2311", 0, nullptr, 1, "1"}), false, "IVA a 23%: as linhas valem 100,4900, impressas somam 100,00"},
        {"a currency that does not exist, on a euro document", "0.04", "0.01", {{"23", "0.03", "0.01"}},
         {{"0.01", "23", "0"}, {"0.01", "23", "0"}}, false, "IVA a 23%: as linhas somam base 0,02, o resumo do IVA tem base 0,03", nullptr, 2, 3, 99},
        {"the company's own currency named as another", "0.04", "0.01", {{"23", "0.03", "0.01"}},
         {{"0.01", "23", "0"}, {"0.01", "23", "0"}}, false, "IVA a 23%: as linhas somam base 0,02, o resumo do IVA tem base 0,03", nullptr, 2, 1, 5},
        {"a 100% discount that takes nothing", "12.30", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30", 0, nullptr, 1, "10", "10", "100"}},
         false, "a linha 1 tem um desconto de 100%, mas desconta 0,00 de 10,00"},
        {"quantity x price", "24.60", "4.60", {{"23", "20", "4.60"}}, {{"20", "23", "4.60", 0, nullptr, 2, "10"}}, false, nullptr},
        {"quantity x price with VAT", "1.60", "0.30", {{"23", "1.30", "0.30"}}, {{"1.30", "23", "0.30", 1, nullptr, 2, "0.80"}}, false, nullptr},
        {"many small lines, each rounded on its own", "4.00", "0", {{"23", "4", "0"}}, vezes(200, {"0.02", "23", "0"}), false, nullptr},
        // The holes of the check by sums: each signed before.
        {"a 23% line with no VAT and no exemption", "10", "0", {{"23", "10", "0"}}, {{"10", "23", "0"}}, false,
         "a linha 1: o IVA 0,00 não é 23% da base 10,00 (2,30)"},
        {"a 0% line with no exemption code", "10", "0", {{"0", "10", "0"}}, {{"10", "0", "0"}}, false, "a linha 1 tem IVA a 0% sem código de isenção"},
        {"a 23% line with an exemption code", "12.30", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30", 0, "M07"}}, false,
         "a linha 1 tem IVA a 23% e o código de isenção M07"},
        {"an invoice with a negative line", "9.84", "1.84", {{"23", "8", "1.84"}}, {{"10", "23", "2.30"}, {"-2", "23", "-0.46"}}, false,
         "a linha 2 tem um valor negativo (-2,00)"},
        {"an invoice with a negative total", "-12.30", "-2.30", {{"23", "-10", "-2.30"}}, {{"-10", "23", "-2.30"}}, false,
         "o total do documento é negativo (-12,30)"},
        {"2 x 10,00 stored as 10,00", "12.30", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30", 0, nullptr, 2, "10"}}, false,
         "a linha 1: 2 x 10,00 dá 20,00, a linha tem 10,00"},
        {"200 lines each 0,006 of VAT short", "2458.80", "458.80", {{"23", "2000", "458.80"}}, vezes(200, {"10", "23", "2.294"}), false,
         "a linha 1: o IVA 2,29 não é 23% da base 10,00 (2,30)"},
        {"100000 x 0,01 stored as 990,00", "1217.70", "227.70", {{"23", "990", "227.70"}}, {{"990", "23", "227.70", 0, nullptr, 100000, "0.01"}},
         false, "a linha 1: 100000 x 0,01 dá 1.000,00, a linha tem 990,00"},
        // Each rate's VAT held to rate x base within one rounding, on the total and line by line.
        {"VAT on the totals a cent over rate x base", "12.31", "2.31", {{"23", "10", "2.31"}}, {{"10", "23", "2.30"}}, true,
         "IVA a 23%: o IVA 2,31 não é 23% da base 10,00 (2,30)"},
        {"VAT on the totals, VAT-inclusive prices two cents over", "1.50", "0.30", {{"23", "1.20", "0.30"}},
         {{"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}, {"0.41", "23", "0.09", 1}}, true,
         "IVA a 23%: o IVA 0,30 não é 23% da base 1,20 (0,28)"},
        {"a VAT-inclusive line a cent over its rate", "1.23", "0.24", {{"23", "0.99", "0.24"}}, {{"0.99", "23", "0.24", 1}}, false,
         "a linha 1: o IVA 0,24 não é o IVA a 23% contido no valor 1,23 (0,23)"},
        // Another currency: each line within its conversion, the rate's lines within one rounding.
        {"another currency, 200 lines of 1,00 each 0,006 of VAT short", "244.80", "44.80", {{"23", "200", "44.80"}},
         vezes(200, {"1", "23", "0.224"}), false, "IVA a 23%: as linhas somam IVA 44,80, à taxa dão 46,00", nullptr, 2, 3, 5},
        {"another currency, 200 lines of 1,00 each 0,0049 of VAT short", "245.02", "45.02", {{"23", "200", "45.02"}},
         vezes(200, {"1", "23", "0.2251"}), false, "IVA a 23%: as linhas somam IVA 45,02, à taxa dão 46,00", nullptr, 2, 3, 5},
        {"a rate of 1.0001 on a euro document, the summary 1,26 from its lines", "259.56", "48.30", {{"23", "211.26", "48.30"}},
         vezes(210, {"1", "23", "0.23"}), false, "IVA a 23%: as linhas somam base 210,00, o resumo do IVA tem base 211,26", nullptr, 1.0001},
        {"total away from lines and summary", "12.50", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30"}}, false,
         "o total do documento é 12,50, o resumo do IVA soma 12,30 (base 10,00 + IVA 2,30)"},
        {"header VAT not the summary's", "12.30", "2.10", {{"23", "10", "2.30"}}, {{"10", "23", "2.30"}}, false,
         "o IVA do documento é 2,10, o resumo do IVA soma 2,30"},
        {"summary short of the lines", "12.30", "2.30", {{"23", "10", "2.30"}}, {{"10", "23", "2.30"}, {"5", "6", "0.30"}}, false,
         "IVA a 6%: as linhas somam base 5,00 e IVA 0,30, o resumo do IVA não tem esta taxa"},
        {"VAT on the totals, header from the lines", "0.10", "0", {{"23", "0.10", "0.02"}},
         {{"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}, {"0.02", "23", "0"}}, true,
         "o IVA do documento é 0,00, o resumo do IVA soma 0,02"},
        // sums: the lines at 6%, the summary at 23%, the same total.
        {"lines at one rate, summary at another", "106", "6", {{"23", "100", "6"}}, {{"100", "6", "6"}}, false,
         "IVA a 6%: as linhas somam base 100,00 e IVA 6,00, o resumo do IVA não tem esta taxa"},
        // sums: each rate's VAT in the other's slot.
        {"VAT swapped between two rates", "229", "29", {{"6", "100", "23"}, {"23", "100", "6"}}, {{"100", "23", "23"}, {"100", "6", "6"}}, false,
         "IVA a 6%: as linhas somam IVA 6,00, o resumo do IVA tem IVA 23,00"},
        // sums: lines, slot and header all say 13 of VAT on 100 at 23%.
        {"VAT not rate x base", "113", "13", {{"23", "100", "13"}}, {{"100", "23", "13"}}, false,
         "a linha 1: o IVA 13,00 não é 23% da base 100,00 (23,00)"},
        // sums: VAT on the total (every outside stock document) looked only at the net.
        {"VAT on the totals, lines adding to 65,00 against 55,35", "55.35", "10.35", {{"23", "45", "10.35"}}, {{"45", "23", "20"}}, true,
         "a linha 1: o IVA 20,00 não é 23% da base 45,00 (10,35)"},
        // sums: the gross total was never read.
        {"header's net not the summary's bases", "123", "23", {{"23", "100", "23"}}, {{"100", "23", "23"}}, false,
         "o total do documento 123,00 não é ilíquido 90,00 - descontos 0,00 + IVA 23,00", "90"},
        // sums: a slot without rate was passed over.
        {"values in a free slot", "123", "23", {{"23", "100", "23"}, {"-1", "10", "2.30"}}, {{"100", "23", "23"}}, false,
         "o resumo do IVA tem base 10,00 e IVA 2,30 sem taxa"},
    };
    exec(QStringLiteral("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (5, 'USD', 160.4, 0.8)"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        db::Transaccao t(cn());
        documento::Cabecalho c;
        c.IdMoedaDocumento = k.idMoeda;
        c.IdTipoDoc = ft;
        c.NumDocumento = 1;
        c.DataEmiDocumento = QDate(2024, 5, 2);
        c.CalculoIvaDoc = k.ivaNoTotal ? 1 : 0;
        c.CambioDocumento = k.cambio;
        c.MoedaDocumento = k.moeda;
        c.totais.TotDoc = eur(k.total);
        c.totais.TotIva = eur(k.iva);
        c.totais.TotIli = k.iliquido ? eur(k.iliquido) : c.totais.TotDoc - c.totais.TotIva;
        for (size_t g = 0; g < k.resumo.size(); ++g) {
            c.totais.Iva[g] = eur(k.resumo[g].taxa);
            c.totais.IncIva[g] = eur(k.resumo[g].base);
            c.totais.ValIva[g] = eur(k.resumo[g].iva);
        }
        const qint32 id = documento::insereCabecalho(cn(), c);
        std::vector<documento::Linha> linhas;
        for (const Linha& l : k.linhas) {
            documento::Linha d;
            d.IdProduto = cafe;
            d.QuantLinhaDoc = l.quant;
            d.LiquidoLinhaDoc = eur(l.liquido);
            d.IliquidoLinhaDoc = l.iliquido ? eur(l.iliquido) : d.LiquidoLinhaDoc;
            d.TotDescLinhaDoc = d.IliquidoLinhaDoc - d.LiquidoLinhaDoc;
            if (l.desconto1) d.Desc1LinhaDoc = eur(l.desconto1);
            if (l.pvp) d.PVPLinhadoc = eur(l.pvp);
            d.IvaLinhaDoc = eur(l.taxa);
            d.TotIvaLinhaDoc = eur(l.iva);
            d.IvaIncLinhaDoc = l.ivaIncluido;
            if (l.isencao) d.CodIIvaLinhaDoc = QString::fromLatin1(l.isencao);
            linhas.push_back(d);
        }
        documento::insereLinhas(cn(), id, linhas);
        // The check a writer makes on the rows it has just bound says what the stored rows say
        // (in another currency only the stored rows are checked: the currency is looked up).
        if (k.idMoeda == 0) { EXPECT_EQ(documento::desacerto(c, linhas), documento::desacerto(cn(), id)); }
        auto s = servico(ft);
        const platform::Resultado assinado = s->editar.AssinarDocumentoFT(1, id, QDate(2024, 5, 2));
        EXPECT_EQ(assinado.ok(), k.recusa == nullptr) << assinado.paraRegisto().toStdString();
        if (k.recusa) {
            EXPECT_EQ(kvtest::recusa(assinado), QStringLiteral("Os totais do documento não conferem: ") + QString::fromUtf8(k.recusa)
                                                    + QStringLiteral(". O documento não foi assinado."));
        }
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

// The writers that sign, each given a document whose total, VAT summary and lines disagree:
// refused whole, nothing left. An outside stock document brings its own totals and summary; a
// document numbered outside with a fifth VAT rate would lose that rate's lines from its summary.
TEST_P(AutoDocTest, DocumentThatDoesNotAddUpIsRefusedByEveryWriter)
{
    const QString kExterno = QStringLiteral("Os valores do documento externo não conferem com as linhas: ");
    const QString kCinco = QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes.");
    struct Caso {
        const char* nome;
        std::function<platform::Resultado(ClsAutoDoc&)> grava;
        QString mensagem;
    };
    const auto stock = [&](const char* total, const char* iva, const char* base, const char* ivaLinha = "10.35") {
        return [=, this](ClsAutoDoc& a) { return importaStock(a, total, iva, base, ivaLinha); };
    };
    const auto cincoTaxas = [&](bool numerado) {
        return [=, this](ClsAutoDoc& a) {
            encomenda(a);
            int n = 4;
            for (const char* taxa : {"6", "0", "22"}) a.InserirLinha(n++, linha(cafe, "CAFE", "2", "1.50", taxa));
            bool carga = true;
            return numerado ? a.GravarDocImportadoNumero(QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("FE"), 9, QStringLiteral("C1"), carga)
                            : a.GravarDocumentoImportado(QDate(2024, 5, 2), QDate(2024, 5, 2), QStringLiteral("FT"), QStringLiteral("C1"));
        };
    };
    const std::vector<Caso> casos{
        // The outside figures the lines do not give are refused by the writer, before the signer.
        {"stock: total away from lines and summary", stock("60", "10.35", "45"),
         kExterno + QStringLiteral("o documento tem total 60,00, IVA 10,35 e descontos 5,00, as linhas dão total 55,35, IVA 10,35 e descontos 5,00")},
        {"stock: summary's base not the lines'", stock("55.35", "10.35", "40"),
         kExterno + QStringLiteral("IVA a 23%: o documento tem base 40,00 e IVA 10,35, as linhas dão base 45,00 e IVA 10,35")},
        // VAT on the total: the header and the summary agree, the line's VAT does not.
        {"stock: lines adding to 65,00 against 55,35", stock("55.35", "10.35", "45", "20"),
         QStringLiteral("a linha 1: o IVA 20,00 não é 23% da base 45,00 (10,35)")},
        {"numbered outside: five rates", cincoTaxas(true), kCinco},
        {"numbered here: five rates", cincoTaxas(false), kCinco},
    };
    const auto retrato = [&] {
        QString r;
        for (const char* t : {"Documento", "LinhaDocumento", "Produto", "TipoDocumento"}) r += kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t));
        return r;
    };
    const QString antes = retrato();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ClsAutoDoc a;
        platform::Resultado r;
        {
            db::Transaccao t(cn());
            r = k.grava(a);
        }
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.texto().contains(k.mensagem)) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    // The number none of them used goes to the next document.
    ClsAutoDoc a;
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(importaStock(a)));
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(numero(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(a.DocID)), 1);
}

// An outside stock document and a customer document numbered here fail whole at any statement
// of their save.
TEST_P(AutoDocTest, StockAndCustomerDocumentsFailWholeAtAnyStatement)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Produto"), QStringLiteral("Movimento"),
                 QStringLiteral("TipoDocumento"), QStringLiteral("NumeraDoc")};
    // The stock poster's information log may lose its row: it is not part of the document.
    f.toleradas = QStringLiteral("InfoBase");
    f.todas = true;
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdMov"), QStringLiteral("IdDocQtMov"),
                   QStringLiteral("IdDocValMov"), QStringLiteral("IdLinDocQtMov"), QStringLiteral("IdLinDocValMov"), QStringLiteral("InsertDate")};
    const std::vector<std::pair<const char*, std::function<platform::Resultado(ClsAutoDoc&)>>> escritas{
        {"outside stock document", [&](ClsAutoDoc& a) { return importaStock(a); }},
        {"customer document numbered here", [&](ClsAutoDoc& a) {
             encomenda(a, false);
             return a.GravarDocumentoImportado(QDate(2024, 5, 2), QDate(2024, 5, 2), QStringLiteral("FT"), QStringLiteral("C1"));
         }},
    };
    for (const auto& [nome, grava] : escritas) {
        SCOPED_TRACE(nome);
        // A failed statement is the engine's failure, whichever step met it: never told as a
        // refusal.
        QStringList recusas;
        f.escrita = [&] {
            ClsAutoDoc a;
            db::Transaccao t(cn());
            if (!t.ok()) return false;
            const platform::Resultado r = grava(a);
            if (!r && r.tipo() == platform::Falha::Recusada) recusas << r.paraRegisto();
            return r.ok() && t.Commit();
        };
        EXPECT_GT(f.corre(), 5);
        EXPECT_TRUE(recusas.isEmpty()) << recusas.join(QStringLiteral("\n")).toStdString();
    }
}

KV_ON_BOTH_ENGINES(AutoDocTest);

} // namespace
