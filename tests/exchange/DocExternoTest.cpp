#include "documents/DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/OrigensDocumento.h"
#include "exchange/OrigensPrograma.h"
#include "exchange/clsDocExterno.h"
#include "posting/ClsAutoDoc.h"
#include "posting/clsDocumento.h"
#include "support/Falhas.h"
#include "users/cls2004UserFact.h"

#include <QStringList>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using kvtest::Colunas;

// The outside order system's support database "KOLT" (a schema on PostgreSQL, a file beside
// the company's on SQLite) with its order tables as the outside system fills them, and a
// company with two products and a customer; orders are numbered "FEX" + their number and
// become remote invoices of type FEX.
class DocExternoTest : public kvtest::DocumentosAssinados {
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
        c.BDApoio = QStringLiteral("KOLT");
        config::empresa().MoedaBase = 2;
        users::userFact().CODIGO = QStringLiteral("TESTE");
        documents::instalaOrigens(&origens_);
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        if (cn().engine() == db::Engine::PostgreSQL) exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS KOLT"));
        ext_.setAdoCn(&cn()); // on SQLite this attaches the support file
        const QString t = QStringLiteral("KOLT.");
        exec(QStringLiteral("CREATE TABLE %1IntegraEncomenda (NossoNumero VARCHAR(20), ID INTEGER, Estado INTEGER, Obs VARCHAR(50), "
                            "DataEmissao VARCHAR(10), DataExpedicao VARCHAR(10), CodigoCliente VARCHAR(20), ClienteFinal VARCHAR(100), "
                            "EncCliente VARCHAR(50), SemanaEntregaEncomenda VARCHAR(50), MoradaDescarga VARCHAR(200), CPostalDescarga VARCHAR(50), "
                            "localidadePostaldescarga VARCHAR(100), PaisDescarga VARCHAR(10), NotasDescarga VARCHAR(100))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1EncomendasClientesKOLT (NUMERO VARCHAR(20), NUMSEQ INTEGER, NORDEM INTEGER, REFPRODUTO VARCHAR(30), "
                            "QUANTIDADE NUMERIC(19,4), PRECO NUMERIC(19,4), UNIDADE VARCHAR(40), Posicao NUMERIC(19,4), "
                            "Desconto1 NUMERIC(19,4), Desconto2 NUMERIC(19,4))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1DescritivosEncCliente (NumSeq INTEGER, ORDEM INTEGER, DESCRICAO VARCHAR(100))").arg(t));
        // The stock side, and the map of outside operations in the company's database.
        exec(QStringLiteral("CREATE TABLE %1DocumentoStock (Numero VARCHAR(20), Codigo VARCHAR(10), Fornecedor VARCHAR(20), VossaRef VARCHAR(50), "
                            "DataEmissao VARCHAR(10), DataPag VARCHAR(10), DataKOLT VARCHAR(10), Ficheiro VARCHAR(250), CondicaoPagamento VARCHAR(50), "
                            "TotalDocumento NUMERIC(19,4), TotalDescontos NUMERIC(19,4), TotalIva NUMERIC(19,4), DorvamelixID INTEGER, Estado INTEGER, "
                            "Obs VARCHAR(50))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1LinhaDocumentoStock (Numero VARCHAR(20), NOrdem INTEGER, NumSeq INTEGER, RefProduto VARCHAR(30), "
                            "Descricao VARCHAR(100), Notas VARCHAR(100), Unidade VARCHAR(40), Quantidade NUMERIC(19,4), Preco NUMERIC(19,4), "
                            "TaxaIva NUMERIC(19,4), Desconto1 NUMERIC(19,4), Desconto2 NUMERIC(19,4), TotalLinha NUMERIC(19,4), "
                            "TotalDescontos NUMERIC(19,4), TotalIva NUMERIC(19,4), TotalLiquido NUMERIC(19,4), QuantStock NUMERIC(19,4), "
                            "Comprimento NUMERIC(19,4), Largura NUMERIC(19,4), Espessura NUMERIC(19,4), UnidadeStock VARCHAR(40))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1DescritivosLinhaStock (NumSeq INTEGER, Ordem INTEGER, Descricao VARCHAR(100))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1DocumentoResumoIVA (Numero VARCHAR(20), TaxaIva NUMERIC(19,4), Incidencia NUMERIC(19,4), "
                            "ValorIva NUMERIC(19,4))").arg(t));
        exec(QStringLiteral("CREATE TABLE U_KOLTMOV (Codigo VARCHAR(10), Entidade INTEGER, CodEntidade VARCHAR(20), DocDV VARCHAR(10))"));
        exec(QStringLiteral("INSERT INTO U_KOLTMOV (Codigo, Entidade, CodEntidade, DocDV) VALUES ('ENT', 2, ' F1 ', ' VE ')"));
        insere(QStringLiteral("Fornecedor"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("F1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Moagem Lda")},
                {QStringLiteral("NCtrEntidade"), QStringLiteral("502345678")}});
        insere(QStringLiteral("Fornecedor"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("F2")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Leitaria Lda")}});
        novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("VE")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Entrada")},
                  {QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1},
                  {QStringLiteral("TipoMovDoc"), 0}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                  {QStringLiteral("DescEmiDoc"), QStringLiteral("VE [0]")}, {QStringLiteral("NDigNumDoc"), 4}});
        cafe = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("CAFE")}, {QStringLiteral("DescProduto"), QStringLiteral("Café")},
                       {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 23},
                       {QStringLiteral("QtStockProduto"), 50}});
        nata = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                      {{QStringLiteral("RefProduto"), QStringLiteral("NATA")}, {QStringLiteral("DescProduto"), QStringLiteral("Nata")},
                       {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 13},
                       {QStringLiteral("QtStockProduto"), 20}});
        insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Pastelaria Lda")}});
        QString remoto(40, u'0');
        remoto[33] = u'1';
        fe = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FEX")}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1},
                       {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                       {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("Extra3Doc"), remoto}});
    }
    void TearDown() override
    {
        documents::instalaOrigens(nullptr);
        config::configBase().BDApoio.clear();
        DocumentosAssinados::TearDown();
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    void execp(const QString& sql, const QVariantList& p)
    {
        EXPECT_GE(cn().Execute(sql, p), 0) << sql.toStdString() << ": " << cn().lastError().toStdString();
    }
    double numero(const QString& sql) { return cn().Scalar(sql).toDouble(); }
    QString texto(const QString& sql) { return cn().Scalar(sql).toString(); }

    // An outside order with its lines: each "REF qt price" line with its texts (none: the
    // line has no text row and is left out).
    struct LinhaExt { const char* ref; const char* qt; const char* preco; QStringList textos; };
    void encomenda(const QString& n, const std::vector<LinhaExt>& linhas)
    {
        exec(QStringLiteral("INSERT INTO KOLT.IntegraEncomenda (NossoNumero, ID, Estado, DataEmissao, DataExpedicao, CodigoCliente, ClienteFinal, "
                            "EncCliente, SemanaEntregaEncomenda, MoradaDescarga, CPostalDescarga, localidadePostaldescarga, PaisDescarga) "
                            "VALUES ('%1', 0, 0, '2024-05-02', '2024-05-03', 'C1', 'Sr. João', 'PED-9', 'S19', 'Rua 1', '1000-001', 'Lisboa', 'PT')")
                 .arg(n));
        for (const LinhaExt& l : linhas) {
            const int seq = ++seq_;
            exec(QStringLiteral("INSERT INTO KOLT.EncomendasClientesKOLT (NUMERO, NUMSEQ, NORDEM, REFPRODUTO, QUANTIDADE, PRECO, UNIDADE, Posicao, "
                                "Desconto1, Desconto2) VALUES ('%1', %2, %2, '%3', %4, %5, 'UN', 10, 0, 0)")
                     .arg(n).arg(seq).arg(QString::fromLatin1(l.ref), QString::fromLatin1(l.qt), QString::fromLatin1(l.preco)));
            for (int i = 0; i < l.textos.size(); ++i)
                exec(QStringLiteral("INSERT INTO KOLT.DescritivosEncCliente (NumSeq, ORDEM, DESCRICAO) VALUES (%1, %2, '%3')").arg(seq).arg(i + 1).arg(l.textos[i]));
        }
    }
    // An outside stock document of operation ENT: each line "REF qt price" at 23% with its
    // texts; the VAT summary one row per line unless told (iva: the header's VAT total).
    struct LinhaStock { const char* ref; const char* qt; const char* preco; QStringList textos; };
    void docStock(const QString& n, const QString& fornecedor, const std::vector<LinhaStock>& linhas, const QString& ficheiro = QString(),
                  double desvioIva = 0)
    {
        double iva = 0, total = 0;
        for (const LinhaStock& l : linhas) {
            const int seq = ++seq_;
            const double liq = QString::fromLatin1(l.qt).toDouble() * QString::fromLatin1(l.preco).toDouble(), v = liq * 0.23;
            iva += v;
            total += liq + v;
            execp(QStringLiteral("INSERT INTO KOLT.LinhaDocumentoStock (Numero, NOrdem, NumSeq, RefProduto, Descricao, Notas, Unidade, Quantidade, Preco, "
                                "TaxaIva, Desconto1, Desconto2, TotalLinha, TotalDescontos, TotalIva, TotalLiquido, QuantStock, Comprimento, Largura, "
                                "Espessura, UnidadeStock) VALUES (?, ?, ?, ?, 'Própria', ' nota ', 'KG', ?, ?, 23, 0, 0, ?, 0, ?, ?, 3, 2, 1, 0.5, ' placa ')"),
                 {n, seq, seq, QString::fromLatin1(l.ref), QString::fromLatin1(l.qt), QString::fromLatin1(l.preco), liq, v, liq});
            for (int i = 0; i < l.textos.size(); ++i)
                execp(QStringLiteral("INSERT INTO KOLT.DescritivosLinhaStock (NumSeq, Ordem, Descricao) VALUES (?, ?, ?)"), {seq, 3 - i, l.textos[i]});
            execp(QStringLiteral("INSERT INTO KOLT.DocumentoResumoIVA (Numero, TaxaIva, Incidencia, ValorIva) VALUES (?, 23, ?, ?)"), {n, liq, v});
        }
        execp(QStringLiteral("INSERT INTO KOLT.DocumentoStock (Numero, Codigo, Fornecedor, VossaRef, DataEmissao, DataPag, DataKOLT, Ficheiro, "
                            "CondicaoPagamento, TotalDocumento, TotalDescontos, TotalIva, DorvamelixID, Estado) "
                            "VALUES (?, ' ENT ', ?, ' GR-5 ', '2024-05-02', NULL, '2024-04-30', ?, ' 30 dias ', ?, 0, ?, 0, 0)"),
             {n, fornecedor, ficheiro, total, iva + desvioIva});
    }
    double estadoStock(const QString& n, const char* coluna)
    {
        return cn().Scalar(QStringLiteral("SELECT %1 FROM KOLT.DocumentoStock WHERE Numero = ?").arg(QString::fromLatin1(coluna)), {n}).toDouble();
    }
    QString obsStock(const QString& n) { return cn().Scalar(QStringLiteral("SELECT Obs FROM KOLT.DocumentoStock WHERE Numero = ?"), {n}).toString(); }

    qint32 idDe(const QString& n) { return qint32(numero(QStringLiteral("SELECT ID FROM KOLT.IntegraEncomenda WHERE NossoNumero = '%1'").arg(n))); }

    OrigensPrograma origens_;
    clsDocExterno ext_;
    qint32 cafe = 0, nata = 0, fe = 0;
    int seq_ = 0;
};

// A batch of three orders whose second names a product that is not on file: the first and
// the third become documents with their links and their rows marked imported; the second is
// rolled back and its row carries the failure; each outcome is announced.
TEST_P(DocExternoTest, BatchImportsEachOrderInItsOwnTransaction)
{
    encomenda(QStringLiteral("FEX7"), {{"CAFE", "10", "1", {QStringLiteral("Café em grão"), QStringLiteral("Lote 3"), QStringLiteral("Moído")}},
                                      {"NATA", "2", "2.5", {QStringLiteral("Nata")}},
                                      {"NATA", "1", "2.5", {}}});
    encomenda(QStringLiteral("FEX8"), {{"CAFE", "1", "1", {QStringLiteral("Café")}}, {"XPTO", "1", "1", {QStringLiteral("Sem ficha")}}});
    encomenda(QStringLiteral("FEX9"), {{"NATA", "4", "2.5", {QStringLiteral("Nata")}}});
    QStringList eventos;
    ext_.OnImportEnc = [&](QString& m) { eventos << m; };
    ASSERT_TRUE(ext_.ImportarGrupoEncomendas()) << ext_.Mensagem.toStdString();
    EXPECT_TXT(eventos.join(u'|'), QStringLiteral("Encomenda NºFEX7 Importada com sucesso...|Erro na Encomenda Nº FEX8 - Produto XPTO não existe...|"
                                                  "Encomenda NºFEX9 Importada com sucesso..."));
    const qint32 d7 = idDe(QStringLiteral("FEX7"));
    ASSERT_GT(d7, 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(d7)), 7);
    EXPECT_TXT(texto(QStringLiteral("SELECT RefExtDocumento FROM Documento WHERE IdDocumento = %1").arg(d7)), "PED-9");
    // One product line with its description, two text lines; the line without texts left out.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(d7)), 4);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdProduto = 0").arg(d7)), 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdLinOrigem <> 0").arg(d7)), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(d7)), 17.95);
    // The links: the origin, the final customer, one line link per product line with its outside line.
    EXPECT_EQ(numero(QStringLiteral("SELECT IdOriDocumento FROM Documento WHERE IdDocumento = %1").arg(d7)),
              numero(QStringLiteral("SELECT IdDocExt FROM DocExterno WHERE IdDocumento = %1").arg(d7)));
    EXPECT_TXT(texto(QStringLiteral("SELECT NomeSubCli FROM U_Documento WHERE IdDocumento = %1").arg(d7)), "Sr. João");
    EXPECT_TXT(texto(QStringLiteral("SELECT MIN(NumLinExt) || '-' || MAX(NumLinExt) || '-' || COUNT(*) FROM DocExternoLin WHERE IdDocumento = %1").arg(d7)),
               "1-2-2");
    EXPECT_EQ(numero(QStringLiteral("SELECT Estado FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX7'")), 1);
    // The failed order: nothing of it stays; its row says why.
    EXPECT_EQ(idDe(QStringLiteral("FEX8")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT Estado FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX8'")), -1);
    EXPECT_TXT(texto(QStringLiteral("SELECT Obs FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX8'")), "Produto XPTO não existe...");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), 40);
    // Nothing waits any more; an imported order is refused by its number.
    eventos.clear();
    ASSERT_TRUE(ext_.ImportarGrupoEncomendas());
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Não existem encomendas para importar")});
    EXPECT_FALSE(ext_.ImportarEncKOLT(QStringLiteral("FEX7")));
    EXPECT_EQ(ext_.Erro, 2);
    EXPECT_FALSE(ext_.ImportarEncKOLT(QStringLiteral("FEX1")));
    EXPECT_TXT(ext_.Mensagem, "Encomenda nº FEX1 não existe...");
}

// One order at a time until none waits; a stop asked between orders of a batch keeps the
// rest waiting.
TEST_P(DocExternoTest, OneAtATimeAndStoppedBatch)
{
    for (const char* n : {"FEX1", "FEX2", "FEX3"}) encomenda(QString::fromLatin1(n), {{"CAFE", "1", "1", {QStringLiteral("Café")}}});
    ext_.OnProgresso = [](int feitas, int) { return feitas < 1; };
    ASSERT_TRUE(ext_.ImportarGrupoEncomendas());
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 1);
    ext_.OnProgresso = nullptr;
    int chamadas = 0;
    bool erro = true;
    while (ext_.ImportarSEQEncomendas(erro)) {
        EXPECT_FALSE(erro) << ext_.ExtraMensagem.toStdString();
        ASSERT_LT(++chamadas, 5);
    }
    EXPECT_EQ(chamadas, 2);
    EXPECT_TXT(ext_.Mensagem, "Não existem mais encomendas para importar");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 3);
}

// Cancelling an imported document annuls its import: the outside row is marked, the links
// go, stock comes back; the same order may then be imported again.
TEST_P(DocExternoTest, CancellingTheDocumentAnnulsTheImport)
{
    encomenda(QStringLiteral("FEX5"), {{"CAFE", "10", "1", {QStringLiteral("Café")}}});
    bool erro = true;
    ASSERT_TRUE(ext_.ImportarSEQEncomendas(erro));
    ASSERT_FALSE(erro) << ext_.ExtraMensagem.toStdString();
    const qint32 doc = idDe(QStringLiteral("FEX5"));
    const auto anula = [&](QString& motivo) {
        clsDocumento d;
        d.AdoDoc = &cn();
        db::Transaccao t(cn());
        const bool ok = t.ok() && d.Anular(doc, false, true, false, 2, false) && d.MudarEstado(doc, 1, 2, false, QStringLiteral("Engano")) && t.Commit();
        motivo = d.DescErro;
        return ok;
    };
    QString motivo;
    ASSERT_TRUE(anula(motivo)) << motivo.toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT Estado FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX5'")), -2);
    EXPECT_EQ(idDe(QStringLiteral("FEX5")), 0);
    EXPECT_TXT(texto(QStringLiteral("SELECT Obs FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX5'")), "ANULADA A IMPORTAÇÃO");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM DocExterno")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM DocExternoLin")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), 50);
    EXPECT_EQ(numero(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(doc)), 2);
    // A second cancellation finds no order row and changes nothing.
    clsDocExterno outro;
    outro.setAdoCn(&cn());
    EXPECT_FALSE(outro.AnularImportacao(doc));
    EXPECT_TXT(outro.Mensagem, "Falha ao actualizar a tabela IntegraEncomenda... ");
}

// A failure at any statement of one order's import leaves neither the document, nor its
// links, nor the outside row changed.
TEST_P(DocExternoTest, FailureAtAnyStatementOfAnImportLeavesNothing)
{
    encomenda(QStringLiteral("FEX4"), {{"CAFE", "2", "1", {QStringLiteral("Café"), QStringLiteral("Moído")}}, {"NATA", "1", "2.5", {QStringLiteral("Nata")}}});
    {
        // Once, undone: what the connection learns of the catalogue on a first run is not asked again.
        db::Transaccao t(cn());
        ASSERT_TRUE(ext_.ImportarEncKOLT(QStringLiteral("FEX4"))) << ext_.Mensagem.toStdString();
    }
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocExterno"), QStringLiteral("DocExternoLin"),
                 QStringLiteral("U_Documento"), QStringLiteral("Produto")};
    f.todas = true;
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocExt"), QStringLiteral("IdOriDocumento"),
                   QStringLiteral("ID"), QStringLiteral("IdUDoc"), QStringLiteral("InsertDate"), QStringLiteral("Registo")};
    // The outside row is not one of the company's tables: each run starts it waiting again
    // (that reset may fail under the injection; the run then goes on as usual).
    f.toleradas = QStringLiteral("^UPDATE KOLT\\.IntegraEncomenda SET ID = 0");
    f.escrita = [&] {
        cn().Execute(QStringLiteral("UPDATE KOLT.IntegraEncomenda SET ID = 0, Estado = 0"));
        db::Transaccao t(cn());
        return t.ok() && ext_.ImportarEncKOLT(QStringLiteral("FEX4")) && t.Commit();
    };
    EXPECT_GT(f.corre(), 5);
    EXPECT_EQ(numero(QStringLiteral("SELECT Estado FROM KOLT.IntegraEncomenda")), 1);
}

// A batch of three stock documents whose second names a product not on file: the first and
// the third become signed supplier documents of the operation's type, their rows imported
// with the outcome text; the second is rolled back and marked failed.
TEST_P(DocExternoTest, StockBatchImportsEachDocumentInItsOwnTransaction)
{
    exec(QStringLiteral("UPDATE Produto SET UnidLinProduto = 1, DescUniLinProduto = 'm2' WHERE IdProduto = %1").arg(cafe));
    docStock(QStringLiteral("S1"), QStringLiteral(" F2 "), {{"CAFE", "10", "1", {QStringLiteral("Terceiro"), QStringLiteral("Segundo"), QStringLiteral("Primeiro")}},
                                                      {"NATA", "2", "2.5", {}}});
    docStock(QStringLiteral("S2"), QString(), {{"CAFE", "1", "1", {}}, {"XPTO", "1", "1", {}}});
    docStock(QStringLiteral("S3"), QString(), {{"NATA", "4", "2.5", {}}});
    QStringList eventos;
    ext_.OnImportEnc = [&](QString& m) { eventos << m; };
    ASSERT_TRUE(ext_.ImportarGrupoDocumentos()) << ext_.Mensagem.toStdString();
    EXPECT_TXT(eventos.join(u'|'), QStringLiteral("Documento NºS1 foi importado sem PDF em anexo|Erro no Documento Nº S2 - Produto XPTO não existe...|"
                                                  "Documento NºS3 foi importado sem PDF em anexo"));
    const qint32 d1 = qint32(estadoStock(QStringLiteral("S1"), "DorvamelixID"));
    ASSERT_GT(d1, 0);
    EXPECT_EQ(estadoStock(QStringLiteral("S1"), "Estado"), 1);
    EXPECT_TXT(obsStock(QStringLiteral("S1")), "Documento NºS1 foi importado sem PDF em anexo");
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {d1});
    EXPECT_TXT(d.Text("NomeCliente"), "Leitaria Lda");
    EXPECT_TXT(d.Text("RefExtDocumento"), "GR-5");
    EXPECT_EQ(d.Long("TipoOriDocumento"), 16);
    EXPECT_DOUBLE_EQ(d.Cur("TotDoc").toDouble(), 18.45);
    // The first text (by order) describes the product line, the others follow as text lines.
    const db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY IdLinhaDoc"), {d1});
    QStringList linhas;
    for (db::Recordset r = l; !r.Eof(); r.MoveNext())
        linhas << QStringLiteral("%1:%2:%3:%4:%5").arg(r.Long("IdProduto")).arg(r.Text("DesProduto").trimmed()).arg(r.Long("IdArmazemLinhaDoc"))
                      .arg(r.Cur("DimXLinhaDoc").toDouble()).arg(r.Text("ObsLinhaDoc").trimmed());
    EXPECT_TXT(linhas.join(u'|'), QStringLiteral("%1:Primeiro:4:2:nota|0:Segundo:4:0:|0:Terceiro:4:0:|%2:Própria:4:0:nota").arg(cafe).arg(nata));
    // The supplier defaults to the operation's; the failed document left nothing.
    EXPECT_TXT(texto(QStringLiteral("SELECT NomeCliente FROM Documento WHERE IdDocumento = %1").arg(estadoStock(QStringLiteral("S3"), "DorvamelixID"))),
               "Moagem Lda");
    EXPECT_EQ(estadoStock(QStringLiteral("S2"), "Estado"), -1);
    EXPECT_EQ(estadoStock(QStringLiteral("S2"), "DorvamelixID"), 0);
    EXPECT_TXT(obsStock(QStringLiteral("S2")), "Produto XPTO não existe...");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), 60);
    // A failed document waits for the batch again, not for the one-at-a-time import.
    bool erro = false;
    EXPECT_FALSE(ext_.ImportarSEQDocumentos(erro));
    EXPECT_TXT(ext_.Mensagem, "Não existem mais documentos para importar");
    eventos.clear();
    ASSERT_TRUE(ext_.ImportarGrupoDocumentos());
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Erro no Documento Nº S2 - Produto XPTO não existe...")});
}

// The refusals of one stock import, each leaving nothing written.
TEST_P(DocExternoTest, StockImportRefusals)
{
    docStock(QStringLiteral("JA"), QString(), {{"CAFE", "1", "1", {}}});
    exec(QStringLiteral("UPDATE KOLT.DocumentoStock SET DorvamelixID = 7 WHERE Numero = 'JA'"));
    docStock(QStringLiteral("OP"), QString(), {{"CAFE", "1", "1", {}}});
    exec(QStringLiteral("UPDATE KOLT.DocumentoStock SET Codigo = 'SAI' WHERE Numero = 'OP'"));
    docStock(QStringLiteral("IV"), QString(), {{"CAFE", "1", "1", {}}}, QString(), 0.0001);
    docStock(QStringLiteral("VZ"), QString(), {});
    docStock(QStringLiteral("PDF"), QString(), {{"CAFE", "1", "1", {}}}, QStringLiteral("/nao/existe/doc.pdf"));
    struct Caso { const char* numero; long erro; const char* mensagem; bool anexo; };
    for (const Caso& k : {Caso{"JA", 2, "Documento KOLT Nº JA já foi importado...", false},
                          Caso{"OP", 2, "Documento KOLT Nº OP -> Operação KOLT(SAI) não identificada...", false},
                          Caso{"IV", 17, "IVA: Valor total de Iva <> valor do resumo de IVA", false},
                          Caso{"VZ", 0, "Documento sem linhas para registar...", false},
                          Caso{"NADA", 1, "Documento KOLT nº NADA não existe...", false},
                          Caso{"PDF", 8, "(8)Ficheiro [/nao/existe/doc.pdf] não existe...", true}}) {
        SCOPED_TRACE(k.numero);
        ext_.Erro = 0;
        db::Transaccao t(cn());
        EXPECT_FALSE(ext_.ImportarStockKOLT(QString::fromLatin1(k.numero)));
        EXPECT_EQ(ext_.Erro, k.erro);
        EXPECT_TXT(ext_.Mensagem, QString::fromUtf8(k.mensagem));
        EXPECT_EQ(ext_.PDFComoAnexo(), k.anexo);
        EXPECT_EQ(ext_.PDFFalhaAnexo(), k.anexo);
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
    // The one-at-a-time import takes the waiting ones once each, whatever their outcome; the
    // failure text is kept to 50 characters.
    QStringList feitos;
    bool erro = false;
    int voltas = 0;
    while (ext_.ImportarSEQDocumentos(erro)) {
        EXPECT_TRUE(erro);
        feitos << ext_.ExtraMensagem.section(u' ', 4, 4);
        ASSERT_LT(++voltas, 10);
    }
    feitos.sort();
    EXPECT_EQ(feitos.join(u','), QStringLiteral("IV,OP,PDF,VZ"));
    EXPECT_TXT(obsStock(QStringLiteral("OP")), QStringLiteral("Documento KOLT Nº OP -> Operação KOLT(SAI) não identificada...").left(50));
    EXPECT_EQ(estadoStock(QStringLiteral("PDF"), "DorvamelixID"), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

// A failure at any statement of one stock import leaves neither the document nor the
// outside row's imported mark.
TEST_P(DocExternoTest, FailureAtAnyStatementOfAStockImportLeavesNothing)
{
    docStock(QStringLiteral("S4"), QString(), {{"CAFE", "2", "1", {QStringLiteral("Café"), QStringLiteral("Moído")}}, {"NATA", "1", "2.5", {}}});
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(ext_.ImportarStockKOLT(QStringLiteral("S4"))) << ext_.Mensagem.toStdString();
    }
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocumentoCarga"), QStringLiteral("Produto"),
                 QStringLiteral("Movimento"), QStringLiteral("TipoDocumento")};
    f.todas = true;
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdMov"), QStringLiteral("IdDocQtMov"),
                   QStringLiteral("IdDocValMov"), QStringLiteral("IdLinDocQtMov"), QStringLiteral("IdLinDocValMov"), QStringLiteral("InsertDate")};
    // The control log of the closed state is written on a best-effort basis.
    f.toleradas = QStringLiteral("^UPDATE KOLT\\.DocumentoStock SET DorvamelixID = 0|^INSERT INTO InfoBase");
    f.escrita = [&] {
        cn().Execute(QStringLiteral("UPDATE KOLT.DocumentoStock SET DorvamelixID = 0, Estado = 0"));
        db::Transaccao t(cn());
        return t.ok() && ext_.ImportarStockKOLT(QStringLiteral("S4")) && t.Commit();
    };
    EXPECT_GT(f.corre(), 5);
    EXPECT_EQ(estadoStock(QStringLiteral("S4"), "Estado"), 1);
}

KV_ON_BOTH_ENGINES(DocExternoTest);

} // namespace
