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

KV_ON_BOTH_ENGINES(DocExternoTest);

} // namespace
