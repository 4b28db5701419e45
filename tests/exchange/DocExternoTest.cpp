#include "documents/DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/CalculoValores.h"
#include "documents/OrigensDocumento.h"
#include "exchange/OrigensPrograma.h"
#include "exchange/clsDocExterno.h"
#include "platform/Currency.h"
#include "posting/ClsAutoDoc.h"
#include "posting/clsDocumento.h"
#include "support/Falhas.h"
#include "support/EsperaSqlite.h"
#include "support/Feito.h"
#include "support/RegrasQueFalham.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <atomic>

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
        // Articles, their corrections and the delivered quantities reported back.
        exec(QStringLiteral("CREATE TABLE %1IntegraArtigos (Artigo VARCHAR(40), Descricao VARCHAR(100), PrecoVenda NUMERIC(19,4), "
                            "Observacao VARCHAR(300), IdFamilia INTEGER, IdTipoProduto INTEGER, TipoInventario INTEGER, Unidade VARCHAR(10), "
                            "UnidadeMedida VARCHAR(30), Medidas INTEGER, DataHoraLancamento TIMESTAMP, Estado INTEGER, NotasImp VARCHAR(50), "
                            "Operador VARCHAR(20))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1CorrigeIntegracaoArtigos (Artigo VARCHAR(40), Descricao VARCHAR(100), Observacao VARCHAR(300), "
                            "Unidade VARCHAR(10), TipoInventario INTEGER, DataHoraLancamento TIMESTAMP, Estado INTEGER, NotasImp VARCHAR(50), "
                            "Operador VARCHAR(20))").arg(t));
        exec(QStringLiteral("CREATE TABLE %1QtProcessada (IdRegisto %2, Numero VARCHAR(20), Posicao NUMERIC(19,4), NumSeq INTEGER, "
                            "IdLinhaDocPR INTEGER, IdLinhaDocOR INTEGER, IdDocumentoPR INTEGER, IdDocumentoOR INTEGER, IdDocumentoEC INTEGER, "
                            "IdLinhaDocEC INTEGER, OperadorDV VARCHAR(20), DataHoraDV TIMESTAMP, Estado INTEGER, Operacao INTEGER, "
                            "Quantidade NUMERIC(19,4))")
                 .arg(t, cn().engine() == db::Engine::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")));
        familia = insere(QStringLiteral("Familia"), QStringLiteral("IdFamilia"), {{QStringLiteral("CodFamilia"), QStringLiteral("BEB")}});
        classe = insere(QStringLiteral("TipoProduto"), QStringLiteral("IdTipoProduto"), {{QStringLiteral("CodTipoProduto"), QStringLiteral("MER")}});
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
                                "Desconto1, Desconto2) VALUES ('%1', %2, %2, '%3', %4, %5, 'UN', %2, 0, 0)")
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
            // The outside system's figures have four decimals.
            const auto quatro = [](double x) { return std::round(x * 10000) / 10000; };
            const double liq = quatro(QString::fromLatin1(l.qt).toDouble() * QString::fromLatin1(l.preco).toDouble()), v = quatro(liq * 0.23);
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


    // An article announced by the outside system (family and class those of the fixture
    // unless told), on the given day.
    struct Artigo {
        QString codigo;
        int tipo = 0, medidas = 0;
        QString dia = QStringLiteral("2024-05-02");
        qint32 fam = -1;
        const char* preco = "2.5";
    };
    void artigo(const Artigo& a)
    {
        execp(QStringLiteral("INSERT INTO KOLT.IntegraArtigos (Artigo, Descricao, PrecoVenda, Observacao, IdFamilia, IdTipoProduto, TipoInventario, "
                             "Unidade, UnidadeMedida, Medidas, DataHoraLancamento, Estado, Operador) "
                             "VALUES (?, ' Água das Pedras ', ?, ' fresca ', ?, ?, ?, ' GF ', ' mm ', ?, ?, 0, 'KOLT')"),
              {a.codigo, QString::fromLatin1(a.preco), a.fam < 0 ? familia : a.fam, classe, a.tipo, a.medidas, a.dia + QStringLiteral(" 10:30:00")});
    }
    void correccao(const QString& codigo, int tipo, const QString& desc, const QString& dia = QStringLiteral("2024-05-02 09:00:00"))
    {
        execp(QStringLiteral("INSERT INTO KOLT.CorrigeIntegracaoArtigos (Artigo, Descricao, Observacao, Unidade, TipoInventario, "
                             "DataHoraLancamento, Estado, Operador) VALUES (?, ?, ' nova nota ', ' CX ', ?, ?, 0, 'KOLT')"),
              {codigo, desc, tipo, dia});
    }
    QString linhaProduto(const QString& ref)
    {
        const db::Recordset r = cn().Query(QStringLiteral("SELECT P.*, U.TipoIntB FROM Produto AS P LEFT JOIN U_Produto AS U ON U.Idproduto = P.IdProduto "
                                                          "WHERE P.RefProduto = ?"),
                                           {ref});
        if (r.isEmpty()) return QStringLiteral("<nenhum>");
        QStringList v;
        for (const char* c : {"DescProduto", "DescUsrProduto", "ObsProduto", "UnidProduto", "PvpProduto", "TipoInvProduto", "SaftProduto",
                              "InventarioProduto", "St1Produto", "UnidLinProduto", "DescUniLinProduto", "ActivoProduto", "TIvaProduto", "TipoIntB"}) {
            const QString t = r.Text(QLatin1String(c)).trimmed();
            bool ok = false;
            const double d = t.toDouble(&ok);
            v << (ok ? QString::number(d) : t);
        }
        return v.join(u'|');
    }
    static QString numeroOuTexto(const QString& t)
    {
        bool ok = false;
        const double d = t.trimmed().toDouble(&ok);
        return ok ? QString::number(d) : t.trimmed();
    }
    double estadoArtigo(const char* tabela, const QString& codigo)
    {
        return cn().Scalar(QStringLiteral("SELECT MAX(Estado) FROM KOLT.%1 WHERE Artigo = ?").arg(QString::fromLatin1(tabela)), {codigo}).toDouble();
    }
    // A rule of place 0 that refuses a product dearer than 100, loaded anew.
    void regraPreco()
    {
        ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                              {{QStringLiteral("LocalRegra"), 0}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                               {QStringLiteral("DescRegra"), QStringLiteral("Preço")}, {QStringLiteral("UsoRegra"), 0},
                               {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT IdProduto FROM Produto WHERE IdProduto = ![I] AND PvpProduto > 100")},
                               {QStringLiteral("MsgRegra"), QStringLiteral("Preço acima de 100")}, {QStringLiteral("FalhaRegra"), 1},
                               {QStringLiteral("ResultRegra"), 0}, {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1},
                               {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0},
                               {QStringLiteral("SNRegra"), 0}}),
                  1) << cn().lastError().toStdString();
        ext_.setAdoCn(&cn());
    }

    // An imported order FEX3 (coffee and cream) whose lines went to a delivery note in May (the
    // cream's line to no outside position), the coffee's line then to an invoice; a transfer
    // of cream in May and a delivery note of April.
    struct Exportacao {
        qint32 enc = 0, linCafe = 0, linNata = 0, guia = 0, g1 = 0, g2 = 0, fact = 0, f1 = 0;
    };
    Exportacao exportacao()
    {
        const qint32 gr = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("GR")}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1},
                                    {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActValorDoc"), 0}});
        const qint32 ft = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1},
                                    {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActValorDoc"), 1}});
        const qint32 tr = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("TR")}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("TipoMovDoc"), 2},
                                    {QStringLiteral("TipoStockDoc"), 0}});
        encomenda(QStringLiteral("FEX3"), {{"CAFE", "10", "1", {QStringLiteral("Café")}}, {"NATA", "2", "2.5", {QStringLiteral("Nata")}}});
        EXPECT_TRUE(importadaUma());
        Exportacao x;
        const qint32 enc = x.enc = idDe(QStringLiteral("FEX3"));
        const db::Recordset ls = cn().Query(QStringLiteral("SELECT IdLinhaDoc, ObsLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0 "
                                                           "ORDER BY IdLinhaDoc"),
                                            {enc});
        if (ls.RecordCount() != 2) return {};
        db::Recordset l = ls;
        const qint32 linCafe = x.linCafe = qint32(l.Long(QStringLiteral("IdLinhaDoc")));
        const QString obsCafe = l.Text(QStringLiteral("ObsLinhaDoc"));
        l.MoveNext();
        x.linNata = qint32(l.Long(QStringLiteral("IdLinhaDoc")));
        auto documento = [&](qint32 tipo, const char* dia) {
            return insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                          {{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("DataEmiDocumento"), QString::fromLatin1(dia)},
                           {QStringLiteral("TxtNumDocumento"), QString::fromLatin1(dia)}});
        };
        auto linha = [&](qint32 doc, const QString& obs) {
            return insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"), {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("ObsLinhaDoc"), obs}});
        };
        auto liga = [&](qint32 dOri, qint32 lOri, qint32 dDest, qint32 lDest, double qt) {
            insere(QStringLiteral("Processa"), QStringLiteral("IdProcessa"),
                   {{QStringLiteral("IdDocOrigem"), dOri}, {QStringLiteral("IdLinOrigem"), lOri}, {QStringLiteral("IdDocDestino"), dDest},
                    {QStringLiteral("IdLinDestino"), lDest}, {QStringLiteral("QtProc"), qt}, {QStringLiteral("StatusProc"), 1}});
        };
        const qint32 guia = x.guia = documento(gr, "2024-05-10"), g1 = x.g1 = linha(guia, obsCafe), g2 = x.g2 = linha(guia, QStringLiteral("99"));
        liga(enc, linCafe, guia, g1, 10);
        liga(enc, x.linNata, guia, g2, 2);
        const qint32 fact = x.fact = documento(ft, "2024-05-12"), f1 = x.f1 = linha(fact, obsCafe);
        liga(guia, g1, fact, f1, 10);
        const qint32 transf = documento(tr, "2024-05-11"), t1 = linha(transf, QStringLiteral("x"));
        liga(enc, x.linNata, transf, t1, 1);
        const qint32 antiga = documento(gr, "2024-04-30"), a1 = linha(antiga, obsCafe);
        liga(enc, linCafe, antiga, a1, 1);
        return x;
    }

    // One order of the one-at-a-time import taken and imported.
    ::testing::AssertionResult importadaUma()
    {
        const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQEncomendas();
        if (!v) return kvtest::feito(v);
        if (!v->houve) return ::testing::AssertionFailure() << "no order waited";
        return kvtest::feito(v->desfecho);
    }

    OrigensPrograma origens_;
    clsDocExterno ext_;
    qint32 cafe = 0, nata = 0, fe = 0, familia = 0, classe = 0;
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
    ASSERT_TRUE(kvtest::feito(ext_.ImportarGrupoEncomendas()));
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
    ASSERT_TRUE(kvtest::feito(ext_.ImportarGrupoEncomendas()));
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Não existem encomendas para importar")});
    for (auto [numero, texto] : {std::pair{"FEX7", "Encomenda Nº FEX7 já foi importada..."}, {"FEX1", "Encomenda nº FEX1 não existe..."}}) {
        const platform::Resultado r = ext_.ImportarEncKOLT(QString::fromLatin1(numero));
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << numero;
        EXPECT_TXT(r.texto(), QString::fromUtf8(texto));
    }
}

// One order at a time until none waits; a stop asked between orders of a batch keeps the
// rest waiting.
TEST_P(DocExternoTest, OneAtATimeAndStoppedBatch)
{
    for (const char* n : {"FEX1", "FEX2", "FEX3"}) encomenda(QString::fromLatin1(n), {{"CAFE", "1", "1", {QStringLiteral("Café")}}});
    ext_.OnProgresso = [](int feitas, int) { return feitas < 1; };
    ASSERT_TRUE(kvtest::feito(ext_.ImportarGrupoEncomendas()));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 1);
    ext_.OnProgresso = nullptr;
    QStringList eventos;
    ext_.OnImportEnc = [&](QString& m) { eventos << m; };
    int chamadas = 0;
    for (;;) {
        const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQEncomendas();
        ASSERT_TRUE(kvtest::feito(v));
        if (!v->houve) break;
        EXPECT_TRUE(kvtest::feito(v->desfecho));
        ASSERT_LT(++chamadas, 5);
    }
    EXPECT_EQ(chamadas, 2);
    EXPECT_TXT(eventos.last(), "Não existem mais encomendas para importar");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 3);
}

// Cancelling an imported document annuls its import: the outside row is marked, the links
// go, stock comes back; the same order may then be imported again.
TEST_P(DocExternoTest, CancellingTheDocumentAnnulsTheImport)
{
    encomenda(QStringLiteral("FEX5"), {{"CAFE", "10", "1", {QStringLiteral("Café")}}});
    ASSERT_TRUE(importadaUma());
    const qint32 doc = idDe(QStringLiteral("FEX5"));
    const auto anula = [&](QString& motivo) {
        clsDocumento d;
        d.AdoDoc = &cn();
        db::Transaccao t(cn());
        platform::Resultado r = d.Anular(doc, false, true, false, 2, false);
        if (r) r = d.MudarEstado(doc, 1, 2, false, QStringLiteral("Engano"));
        motivo = r.paraRegisto();
        return t.ok() && r && t.Commit();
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
    const platform::Resultado r = outro.AnularImportacao(doc);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TXT(r.texto(), "Falha ao actualizar a tabela IntegraEncomenda... ");
}

// A failure at any statement of one order's import leaves neither the document, nor its
// links, nor the outside row changed.
TEST_P(DocExternoTest, FailureAtAnyStatementOfAnImportLeavesNothing)
{
    encomenda(QStringLiteral("FEX4"), {{"CAFE", "2", "1", {QStringLiteral("Café"), QStringLiteral("Moído")}}, {"NATA", "1", "2.5", {QStringLiteral("Nata")}}});
    {
        // Once, undone: what the connection learns of the catalogue on a first run is not asked again.
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(ext_.ImportarEncKOLT(QStringLiteral("FEX4"))));
    }
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocExterno"), QStringLiteral("DocExternoLin"),
                 QStringLiteral("U_Documento"), QStringLiteral("Produto")};
    f.todas = true;
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocExt"), QStringLiteral("IdOriDocumento"),
                   QStringLiteral("ID"), QStringLiteral("IdUDoc"), QStringLiteral("InsertDate"), QStringLiteral("Registo"),
                   // the clock's minute: a clean run may start in the next one
                   QStringLiteral("HoraCarga"), QStringLiteral("HoraDescarga")};
    // The outside row is not one of the company's tables: each run starts it waiting again
    // (that reset may fail under the injection; the run then goes on as usual).
    f.toleradas = QStringLiteral("^UPDATE KOLT\\.IntegraEncomenda SET ID = 0");
    f.escrita = [&] {
        cn().Execute(QStringLiteral("UPDATE KOLT.IntegraEncomenda SET ID = 0, Estado = 0"));
        db::Transaccao t(cn());
        return t.ok() && ext_.ImportarEncKOLT(QStringLiteral("FEX4")).ok() && t.Commit();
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
    ASSERT_TRUE(kvtest::feito(ext_.ImportarGrupoDocumentos()));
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
    eventos.clear();
    const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQDocumentos();
    ASSERT_TRUE(kvtest::feito(v));
    EXPECT_FALSE(v->houve);
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Não existem mais documentos para importar")});
    eventos.clear();
    ASSERT_TRUE(kvtest::feito(ext_.ImportarGrupoDocumentos()));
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
    // VAT on the document's total: header and summary agree, the line's VAT is 10,00 more.
    docStock(QStringLiteral("LI"), QString(), {{"CAFE", "1", "1", {}}});
    exec(QStringLiteral("UPDATE KOLT.LinhaDocumentoStock SET TotalIva = TotalIva + 10 WHERE Numero = 'LI'"));
    // A summary of five rates (four of them empty, so the totals still agree): the stored
    // summary holds four, so the document is refused rather than stored short of one.
    docStock(QStringLiteral("CI"), QString(), {{"CAFE", "1", "1", {}}});
    for (int taxa : {0, 6, 13, 22})
        execp(QStringLiteral("INSERT INTO KOLT.DocumentoResumoIVA (Numero, TaxaIva, Incidencia, ValorIva) VALUES ('CI', ?, 0, 0)"), {taxa});
    struct Caso { const char* numero; const char* mensagem; };
    for (const Caso& k : {Caso{"JA", "Documento KOLT Nº JA já foi importado..."},
                          Caso{"OP", "Documento KOLT Nº OP -> Operação KOLT(SAI) não identificada..."},
                          Caso{"IV", "IVA: Valor total de Iva <> valor do resumo de IVA"},
                          Caso{"CI", "IVA: Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."},
                          Caso{"VZ", "Documento sem linhas para registar..."},
                          Caso{"NADA", "Documento KOLT nº NADA não existe..."},
                          Caso{"PDF", "(8)Ficheiro [/nao/existe/doc.pdf] não existe..."},
                          Caso{"LI", "(3)(ASS) Os totais do documento não conferem: a linha 1: o IVA 10,23 não é 23% da base 1,00 (0,23). "
                                     "O documento não foi assinado."}}) {
        SCOPED_TRACE(k.numero);
        db::Transaccao t(cn());
        const platform::ResultadoDe<clsDocExterno::StockImportado> r = ext_.ImportarStockKOLT(QString::fromLatin1(k.numero));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_TXT(r.resultado().texto(), QString::fromUtf8(k.mensagem));
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
    // The one-at-a-time import takes the waiting ones once each, whatever their outcome; the
    // failure text is kept to 50 characters.
    QStringList feitos;
    ext_.OnImportEnc = [&](QString& m) { feitos << m.section(u' ', 4, 4); };
    int voltas = 0;
    for (;;) {
        const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQDocumentos();
        ASSERT_TRUE(kvtest::feito(v));
        if (!v->houve) break;
        EXPECT_FALSE(v->desfecho.ok());
        ASSERT_LT(++voltas, 10);
    }
    feitos.removeLast(); // "Não existem mais documentos para importar"
    feitos.sort();
    EXPECT_EQ(feitos.join(u','), QStringLiteral("CI,IV,LI,OP,PDF,VZ"));
    EXPECT_TXT(obsStock(QStringLiteral("OP")), QStringLiteral("Documento KOLT Nº OP -> Operação KOLT(SAI) não identificada...").left(50));
    EXPECT_EQ(estadoStock(QStringLiteral("PDF"), "DorvamelixID"), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

// The PDF an outside row names goes to the archive only when it is a PDF inside the company's
// attachments or files folder: a file elsewhere, a way out of the folder through ".." or a
// link, and a file of another kind are refused before anything is read, and the import with
// them leaves nothing.
TEST_P(DocExternoTest, OnlyAPdfOfTheCompanysFoldersGoesToTheArchive)
{
    QTemporaryDir anexos, fora;
    config::ConfigBase& c = config::configBase();
    const QString antesAnexos = c.PathFileAnexos, antesFiles = c.DirFiles;
    c.PathFileAnexos = anexos.path();
    c.DirFiles = anexos.path() + QStringLiteral("/naoexiste");
    const auto escreve = [](const QString& f, const QByteArray& b) {
        QFile q(f);
        EXPECT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(b);
    };
    escreve(fora.filePath("segredo.pdf"), "%PDF-1.4 fora");
    escreve(anexos.filePath("texto.pdf"), "não é um PDF");
    escreve(anexos.filePath("folha.txt"), "%PDF-1.4 com outro nome");
    QFile::link(fora.filePath("segredo.pdf"), anexos.filePath("ligacao.pdf"));
    QDir(anexos.path()).mkdir("sub");
    struct Caso { const char* numero; QString ficheiro; const char* motivo; };
    const Caso casos[] = {
        {"P1", fora.filePath("segredo.pdf"), "não está na pasta de anexos"},
        {"P2", anexos.path() + "/sub/../../" + QFileInfo(fora.path()).fileName() + "/segredo.pdf", "não está na pasta de anexos"},
        {"P3", anexos.filePath("ligacao.pdf"), "não está na pasta de anexos"},
        {"P4", anexos.filePath("texto.pdf"), "não é um documento PDF"},
        {"P5", anexos.filePath("folha.txt"), "não é um documento PDF"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        docStock(QString::fromLatin1(k.numero), QString(), {{"CAFE", "1", "1", {}}}, k.ficheiro);
        platform::Resultado r;
        {
            db::Transaccao t(cn());
            r = ext_.ImportarStockKOLT(QString::fromLatin1(k.numero)).resultado();
        }
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.texto().startsWith("(9)O ficheiro [" + k.ficheiro + "] ")) << r.texto().toStdString();
        EXPECT_TRUE(r.texto().contains(QString::fromUtf8(k.motivo))) << r.texto().toStdString();
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
    c.PathFileAnexos = antesAnexos;
    c.DirFiles = antesFiles;
}

// A failure at any statement of one stock import leaves neither the document nor the
// outside row's imported mark.
TEST_P(DocExternoTest, FailureAtAnyStatementOfAStockImportLeavesNothing)
{
    docStock(QStringLiteral("S4"), QString(), {{"CAFE", "2", "1", {QStringLiteral("Café"), QStringLiteral("Moído")}}, {"NATA", "1", "2.5", {}}});
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(ext_.ImportarStockKOLT(QStringLiteral("S4"))));
    }
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("DocumentoCarga"), QStringLiteral("Produto"),
                 QStringLiteral("Movimento"), QStringLiteral("TipoDocumento")};
    f.todas = true;
    f.ignoradas = {QStringLiteral("IdDocumento"), QStringLiteral("IdLinhaDoc"), QStringLiteral("IdMov"), QStringLiteral("IdDocQtMov"),
                   QStringLiteral("IdDocValMov"), QStringLiteral("IdLinDocQtMov"), QStringLiteral("IdLinDocValMov"), QStringLiteral("InsertDate"),
                   // the clock's minute: a survived run may fall in the next one
                   QStringLiteral("HoraCarga"), QStringLiteral("HoraDescarga")};
    // The control log of the closed state is written on a best-effort basis.
    f.toleradas = QStringLiteral("^UPDATE KOLT\\.DocumentoStock SET DorvamelixID = 0|^INSERT INTO InfoBase");
    f.escrita = [&] {
        cn().Execute(QStringLiteral("UPDATE KOLT.DocumentoStock SET DorvamelixID = 0, Estado = 0"));
        db::Transaccao t(cn());
        return t.ok() && ext_.ImportarStockKOLT(QStringLiteral("S4")).ok() && t.Commit();
    };
    EXPECT_GT(f.corre(), 5);
    EXPECT_EQ(estadoStock(QStringLiteral("S4"), "Estado"), 1);
}

// An outside stock document's figures (four decimals, the VAT line by line) are written in
// cents by the one rule, its VAT on each rate's total (whatever the setting): the lines' VAT
// adds up to the summary's, each rate's VAT is its bases' rounded once, the totals are the
// summary's, and the signer takes it. Chosen documents, then generated ones.
TEST_P(DocExternoTest, AStockImportIsWrittenInCentsByTheOneRule)
{
    const auto emCentimos = [](Currency v) { return v.raw() % 100 == 0; };
    const auto confere = [&](const QString& numero) {
        SCOPED_TRACE(numero.toStdString());
        const auto falhas = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
        const int antes = falhas();
        {
            db::Transaccao t(cn());
            const platform::ResultadoDe<clsDocExterno::StockImportado> r = ext_.ImportarStockKOLT(numero);
            if (!r) ADD_FAILURE() << r.resultado().texto().toStdString();
            if (!r || !t.Commit()) return false;
        }
        const qint32 id = qint32(estadoStock(numero, "DorvamelixID"));
        const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
        EXPECT_EQ(d.Long("CalculoIvaDoc"), 1);
        std::map<long long, std::pair<Currency, Currency>> porTaxa; // the lines' nets and VAT
        Currency ili, desc;
        for (db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0"), {id}); !l.Eof();
             l.MoveNext()) {
            for (const char* c : {"IliquidoLinhaDoc", "TotDescLinhaDoc", "LiquidoLinhaDoc", "TotIvaLinhaDoc"})
                EXPECT_TRUE(emCentimos(l.Cur(c))) << c << " " << l.Cur(c).toString().toStdString();
            EXPECT_EQ(l.Cur("LiquidoLinhaDoc"), l.Cur("IliquidoLinhaDoc") - l.Cur("TotDescLinhaDoc"));
            auto& [base, iva] = porTaxa[l.Cur("IvaLinhaDoc").raw()];
            base += l.Cur("LiquidoLinhaDoc");
            iva += l.Cur("TotIvaLinhaDoc");
            ili += l.Cur("IliquidoLinhaDoc");
            desc += l.Cur("TotDescLinhaDoc");
        }
        Currency bases, ivas;
        for (int k = 1; k <= 4; ++k) {
            const Currency taxa = d.Cur(QStringLiteral("Iva%1").arg(k)), base = d.Cur(QStringLiteral("IncIva%1").arg(k)),
                           iva = d.Cur(QStringLiteral("ValIva%1").arg(k));
            EXPECT_TRUE(emCentimos(base) && emCentimos(iva)) << k;
            if (taxa < Currency()) continue;
            EXPECT_EQ(base, porTaxa[taxa.raw()].first) << k;
            EXPECT_EQ(iva, porTaxa[taxa.raw()].second) << k;
            EXPECT_EQ(iva, CalculoValores::IvaDoTotal(taxa, false, base, 2)) << k;
            bases += base;
            ivas += iva;
        }
        for (const char* c : {"TotDoc", "TotIli", "TotDesc", "TotIva"}) EXPECT_TRUE(emCentimos(d.Cur(c))) << c;
        EXPECT_EQ(d.Cur("TotIva"), ivas);
        EXPECT_EQ(d.Cur("TotIli"), ili);
        EXPECT_EQ(d.Cur("TotDesc"), desc);
        EXPECT_EQ(d.Cur("TotDoc"), bases + ivas);
        return falhas() == antes;
    };
    config::ConfigBase& c = config::configBase();
    int n = 0;
    for (const bool noTotal : {false, true}) {
        SCOPED_TRACE(noTotal ? "IVA no total" : "IVA linha a linha");
        c.CalculoIvaFinal = noTotal;
        // 0,575 of VAT on a line; three lines of 0,115 whose rate's VAT, 0,345, takes a cent
        // back; a net of 0,999.
        const std::vector<LinhaStock> escolhidos[] = {{{"CAFE", "2", "1", {}}, {"NATA", "1", "2.5", {}}},
                                                      {{"CAFE", "1", "0.5", {}}, {"CAFE", "1", "0.5", {}}, {"NATA", "1", "0.5", {}}},
                                                      {{"NATA", "3", "0.333", {}}, {"CAFE", "1", "0.05", {}}}};
        for (const auto& linhas : escolhidos) {
            const QString numero = QStringLiteral("E%1").arg(++n);
            docStock(numero, QString(), linhas);
            EXPECT_TRUE(confere(numero));
        }
        std::mt19937 g(20240502 + (noTotal ? 1 : 0));
        std::vector<std::string> qts, precos;
        for (int v = 0; v < 400; ++v) {
            const QString numero = QStringLiteral("G%1").arg(++n);
            std::vector<LinhaStock> linhas;
            qts.clear();
            precos.clear();
            const int quantas = 1 + int(g() % 4); // the fixture gives a summary row a line
            qts.reserve(quantas);
            precos.reserve(quantas);
            for (int i = 0; i < quantas; ++i) {
                qts.push_back(QString::number(1 + g() % 9000 / 1000.0, 'f', 3).toStdString());
                precos.push_back(QString::number(int(g() % 200000) / 10000.0, 'f', 4).toStdString());
                linhas.push_back({g() % 2 ? "CAFE" : "NATA", qts.back().c_str(), precos.back().c_str(), {}});
            }
            docStock(numero, QString(), linhas);
            if (!confere(numero)) break; // the first failure tells
        }
    }
    c.CalculoIvaFinal = false;
}

// An outside summary or total that the lines do not give is refused before anything is
// written, the outside figures and the lines' named.
TEST_P(DocExternoTest, AStockImportWhoseSummaryTheLinesDoNotGiveIsRefused)
{
    docStock(QStringLiteral("RB"), QString(), {{"CAFE", "2", "1", {}}, {"NATA", "1", "2.5", {}}});
    exec(QStringLiteral("UPDATE KOLT.DocumentoResumoIVA SET Incidencia = 2.4 WHERE Numero = 'RB' AND Incidencia = 2.5"));
    docStock(QStringLiteral("RT"), QString(), {{"CAFE", "2", "1", {}}});
    exec(QStringLiteral("UPDATE KOLT.DocumentoStock SET TotalDocumento = TotalDocumento + 1 WHERE Numero = 'RT'"));
    docStock(QStringLiteral("RX"), QString(), {{"CAFE", "2", "1", {}}});
    exec(QStringLiteral("UPDATE KOLT.DocumentoResumoIVA SET TaxaIva = 13 WHERE Numero = 'RX'"));
    struct Caso { const char* numero; const char* mensagem; };
    for (const Caso& k : {Caso{"RB", "IVA a 23%: o documento tem base 4,40 e IVA 1,035, as linhas dão base 4,50 e IVA 1,04"},
                          Caso{"RT", "o documento tem total 3,46, IVA 0,46 e descontos 0,00, as linhas dão total 2,46, IVA 0,46 e descontos 0,00"},
                          Caso{"RX", "IVA a 13%: o documento tem base 2,00 e IVA 0,46, nenhuma linha tem esta taxa"}}) {
        SCOPED_TRACE(k.numero);
        db::Transaccao t(cn());
        const platform::ResultadoDe<clsDocExterno::StockImportado> r = ext_.ImportarStockKOLT(QString::fromLatin1(k.numero));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_TXT(r.resultado().texto(),
                   QStringLiteral("(3)Os valores do documento externo não conferem com as linhas: ") + QString::fromUtf8(k.mensagem));
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), 0);
}

// Two sale points importing the same outside order, and the same outside stock document, at
// once: the second finds it imported by the first (on PostgreSQL after waiting for the
// first's unit), writes nothing and leaves the first's imported mark as it is.
TEST_P(DocExternoTest, TwoSalePointsImportOneOutsideDocumentOnce)
{
    encomenda(QStringLiteral("FEX7"), {{"CAFE", "10", "1", {QStringLiteral("Café")}}});
    docStock(QStringLiteral("S1"), QString(), {{"CAFE", "10", "1", {}}});
    db::Connection c2, c3;
    ASSERT_TRUE(c2.Open(connectionString()));
    ASSERT_TRUE(c3.Open(connectionString()));
    clsDocExterno outro;
    outro.setAdoCn(&c2);
    // The first commits once the second waits on it (a fixed pause is too short on a busy
    // machine: the second then starts after the commit and finds nothing to import): SQLite's
    // busy handler is called, or the server shows the second's session waiting on a lock.
    std::atomic<bool> aEsperar{false};
    const qint64 pid2 = engine() == db::Engine::PostgreSQL ? c2.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() : 0;
    if (engine() == db::Engine::SQLite) kvtest::marcaEsperaSqlite(c2, aEsperar);
    const auto espera = [&] {
        if (engine() == db::Engine::SQLite) return aEsperar.exchange(false);
        return c3.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'").arg(pid2)).toInt() > 0;
    };
    struct Caso {
        const char* nome;
        std::function<platform::Resultado()> primeiro;
        std::function<platform::Resultado()> segundo; // the whole batch of the second station
        QString estado;                // the outside row's imported mark (as Marca) and state
        QString falha;
        double movimento; // of the product's stock, once
    };
    const Caso casos[] = {
        {"encomenda", [&] { return ext_.ImportarEncKOLT(QStringLiteral("FEX7")); }, [&] { return outro.ImportarGrupoEncomendas(); },
         QStringLiteral("SELECT ID AS Marca, Estado FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX7'"),
         QStringLiteral("Erro na Encomenda Nº FEX7 - Encomenda Nº FEX7 já foi importada..."), -10},
        {"stock", [&] { return ext_.ImportarStockKOLT(QStringLiteral("S1")).resultado(); }, [&] { return outro.ImportarGrupoDocumentos(); },
         QStringLiteral("SELECT DorvamelixID AS Marca, Estado FROM KOLT.DocumentoStock WHERE Numero = 'S1'"),
         QStringLiteral("Erro no Documento Nº S1 - Documento KOLT Nº S1 já foi importado..."), 10},
    };
    double stock = 50;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const double documentos = numero(QStringLiteral("SELECT COUNT(*) FROM Documento"));
        QStringList eventos;
        outro.OnImportEnc = [&](QString& m) { eventos << m; };
        auto t = std::make_unique<db::Transaccao>(cn());
        ASSERT_TRUE(kvtest::feito(k.primeiro()));
        const qint32 doc = ext_.AutoDoc()->DocID;
        platform::Resultado r2 = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("não correu"));
        aEsperar = false;
        std::thread th([&] { r2 = k.segundo(); });
        bool esperou = false;
        for (int i = 0; i < 30000 && !(esperou = espera()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(esperou) << "the second sale point never waited for the first's unit";
        ASSERT_TRUE(t->Commit());
        t.reset();
        th.join();
        EXPECT_TRUE(kvtest::feito(r2));
        EXPECT_EQ(eventos, QStringList{k.falha});
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentos + 1);
        const db::Recordset e = cn().Query(k.estado);
        EXPECT_EQ(e.Long(QStringLiteral("Marca")), doc);
        EXPECT_EQ(e.Long(QStringLiteral("Estado")), 1);
        stock += k.movimento;
        EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe)), stock);
    }
}


// A read or a write the engine fails is told as the engine's failure: not an unknown operation,
// not a run with nothing refused, not a failure the outside row says while it does not.
TEST_P(DocExternoTest, AnEngineFailureIsToldAsOne)
{
    docStock(QStringLiteral("S1"), QString(), {{"CAFE", "1", "1", {}}});
    artigo({QStringLiteral("NOVO1"), 1, 0});
    correccao(QStringLiteral("CAFE"), 4, QStringLiteral("Café moído"));
    encomenda(QStringLiteral("FEX2"), {{"XPTO", "1", "1", {QStringLiteral("Sem ficha")}}});
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    struct Caso {
        const char* nome;
        const char* falha; // the statement the engine fails
        std::function<platform::Resultado()> chamada;
        const char* texto; // how the failure starts
    };
    const Caso casos[] = {
        {"operação", "FROM U_KOLTMOV", [&] {
             db::Transaccao t(cn());
             return ext_.ImportarStockKOLT(QStringLiteral("S1")).resultado();
         }, "LER DOC. STOCK:"},
        {"artigos", "^SELECT A\\.\\* FROM KOLT\\.IntegraArtigos", [&] { return ext_.ImportarProdutos(de, ate).resultado(); }, "ERRO INT. ARTIGOS:"},
        {"correcções", "^SELECT A\\.\\* FROM KOLT\\.CorrigeIntegracaoArtigos", [&] { return ext_.ActualizarProdutos(de, ate).resultado(); },
         "ERRO ACT. ARTIGOS:"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        db::FaultInjection::failMatching(QString::fromLatin1(k.falha), &cn());
        const platform::Resultado r = k.chamada();
        const bool disparou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(disparou);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.texto().startsWith(QString::fromUtf8(k.texto))) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'NOVO1'")), 0);
    // The order fails; so does the write of its failure on the outside row, and the operator
    // is told the outside system does not know.
    QStringList eventos;
    ext_.OnImportEnc = [&](QString& m) { eventos << m; };
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE KOLT\\.IntegraEncomenda SET Estado = -1"), &cn());
    const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQEncomendas();
    db::FaultInjection::clear();
    ASSERT_TRUE(kvtest::feito(v));
    ASSERT_TRUE(v->houve);
    EXPECT_TXT(v->desfecho.texto(), "Produto XPTO não existe...");
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_TRUE(eventos[0].startsWith(QStringLiteral("Erro na Encomenda Nº FEX2 - Produto XPTO não existe... (não ficou registado no sistema externo: ")))
        << eventos[0].toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT Estado FROM KOLT.IntegraEncomenda WHERE NossoNumero = 'FEX2'")), 0);
    // A stock document imported whose note on its row is not written stays imported, and says so.
    eventos.clear();
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE KOLT\\.DocumentoStock SET Obs = "), &cn());
    const platform::ResultadoDe<clsDocExterno::Vez> s = ext_.ImportarSEQDocumentos();
    db::FaultInjection::clear();
    ASSERT_TRUE(kvtest::feito(s));
    ASSERT_TRUE(s->houve);
    EXPECT_TRUE(kvtest::feito(s->desfecho));
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_TRUE(eventos[0].startsWith(QStringLiteral("Documento NºS1 foi importado sem PDF em anexo (não ficou registado no sistema externo: ")))
        << eventos[0].toStdString();
    EXPECT_EQ(estadoStock(QStringLiteral("S1"), "Estado"), 1);
}

// Articles of a range become products with what their inventory kind gives; an article whose
// code is on file, whose family is missing or whose kind is unknown is refused and tried
// again by the next run; one outside the range waits for the one-at-a-time integration.
TEST_P(DocExternoTest, ArticlesBecomeProductsAndRefusedOnesWait)
{
    config::configBase().IvaDefault = Currency(23);
    artigo({QStringLiteral("NOVO1"), 7, 3});
    artigo({QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), 5, 0});
    artigo({QStringLiteral("CAFE"), 0, 1});
    artigo({QStringLiteral("SEMFAM"), 0, 1, QStringLiteral("2024-05-31"), 999});
    artigo({QStringLiteral("TIPO8"), 8, 1});
    artigo({QStringLiteral("FORA"), 6, 2, QStringLiteral("2024-06-01")});
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    EXPECT_EQ(kvtest::valor(ext_.ImportarProdutos(de, ate)), 3);
    EXPECT_TXT(linhaProduto(QStringLiteral("NOVO1")), "Água das Pedras|Água das Pedras|fresca|GF|2.5|1|0|1|1|2|mm?|1|23|1");
    // The reference cut to the column; a service counted outside the inventory, no measures.
    EXPECT_TXT(linhaProduto(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")), "Água das Pedras|Água das Pedras|fresca|GF|2.5|5|1|0|0|0||1|23|4");
    for (auto [codigo, estado] : {std::pair{"NOVO1", 1}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 1}, {"CAFE", 3}, {"SEMFAM", 2}, {"TIPO8", 2}, {"FORA", 0}})
        EXPECT_EQ(estadoArtigo("IntegraArtigos", QString::fromLatin1(codigo)), estado) << codigo;
    EXPECT_TXT(linhaProduto(QStringLiteral("CAFE")), "Café||||0|0|0|0|0|0||1|23|");
    // The refused are read again, the integrated are not.
    EXPECT_EQ(kvtest::valor(ext_.ImportarProdutos(de, ate)), 3);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Produto")), 4);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM U_Produto")), 2);
    // One at a time: only waiting articles of the range.
    QStringList eventos;
    ext_.OnImportProd = [&](QString& m) { eventos << m; };
    const auto vez = [&](const QDate& ateDia) {
        const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQProdutos(de, ateDia);
        EXPECT_TRUE(kvtest::feito(v));
        if (v && v->houve) {
            EXPECT_TRUE(kvtest::feito(v->desfecho));
        }
        return v && v->houve;
    };
    EXPECT_FALSE(vez(ate));
    EXPECT_TRUE(vez(QDate(2024, 6, 30)));
    EXPECT_FALSE(vez(QDate(2024, 6, 30)));
    EXPECT_TXT(eventos.join(u'|'), "Não existem mais produtos para importar|[FORA] - Importado com sucesso|Não existem mais produtos para importar");
    EXPECT_TXT(linhaProduto(QStringLiteral("FORA")), "Água das Pedras|Água das Pedras|fresca|GF|2.5|6|0|1|0|2|mm|1|23|7");
}

// A rule of place 0 that refuses the new product leaves neither the product nor its row; the
// article carries the rule's number. The others are integrated.
TEST_P(DocExternoTest, RuleRefusingAnArticleLeavesNoProduct)
{
    regraPreco();
    Artigo caro{QStringLiteral("CARO"), 1, 0};
    caro.preco = "150";
    artigo(caro);
    artigo({QStringLiteral("BARATO"), 1, 0});
    EXPECT_EQ(kvtest::valor(ext_.ImportarProdutos(QDate(2024, 5, 1), QDate(2024, 5, 31))), 1);
    EXPECT_TXT(linhaProduto(QStringLiteral("CARO")), "<nenhum>");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM U_Produto")), 1);
    EXPECT_EQ(estadoArtigo("IntegraArtigos", QStringLiteral("CARO")), 5);
    EXPECT_TXT(texto(QStringLiteral("SELECT NotasImp FROM KOLT.IntegraArtigos WHERE Artigo = 'CARO'")), "Regra Nº 1");
    EXPECT_EQ(estadoArtigo("IntegraArtigos", QStringLiteral("BARATO")), 1);
}

// Products' rules that cannot be read or run integrate no product (unread, one they would
// refuse went in) and say why.
TEST_P(DocExternoTest, RulesThatCannotBeReadOrRunIntegrateNoProduct)
{
    int n = 0;
    for (const kvtest::RegraQueFalha& c : kvtest::regrasQueFalham()) {
        SCOPED_TRACE(c.caso);
        kvtest::poeRegra(cn(), 0, 0, c);
        ext_.setAdoCn(&cn());
        const QString codigo = QStringLiteral("NOVO%1").arg(++n);
        artigo({codigo, 1, 0});
        const platform::ResultadoDe<long> r = ext_.ImportarProdutos(QDate(2024, 5, 1), QDate(2024, 5, 31));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor);
        EXPECT_TRUE(r.resultado().texto().contains(c.texto)) << r.resultado().paraRegisto().toStdString();
        EXPECT_TXT(linhaProduto(codigo), "<nenhum>");
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM U_Produto")), 0);
    }
}

// Corrections change unit, inventory kind, the user's description and the notes; a code not
// on file and an unknown kind are refused; the start handler may stop the run; a rule that
// refuses a correction leaves the product as it was.
TEST_P(DocExternoTest, CorrectionsChangeProductsOnFile)
{
    exec(QStringLiteral("INSERT INTO U_Produto (Idproduto, TipoIntB) VALUES (%1, 0)").arg(cafe));
    const QString nataAntes = linhaProduto(QStringLiteral("NATA"));
    correccao(QStringLiteral("CAFE"), 6, QStringLiteral(" Café moído "));
    correccao(QStringLiteral("NAOHA"), 1, QStringLiteral("x"));
    correccao(QStringLiteral("NATA"), 9, QStringLiteral("y"));
    correccao(QStringLiteral("NATA"), 1, QStringLiteral("fora"), QStringLiteral("2024-06-01 00:00:00"));
    long inicio = 0;
    int linhas = 0, fins = 0;
    ext_.OnCorrigeInicio = [&](long& n) { inicio = n; };
    ext_.OnCorrigeLinha = [&] { ++linhas; };
    ext_.OnCorrigeFim = [&] { ++fins; };
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    EXPECT_EQ(kvtest::valor(ext_.ActualizarProdutos(de, ate)), 2);
    EXPECT_EQ(inicio, 3);
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(fins, 1);
    EXPECT_TXT(linhaProduto(QStringLiteral("CAFE")), "Café|Café moído|nova nota|CX|0|6|0|1|0|0||1|23|5");
    EXPECT_TXT(linhaProduto(QStringLiteral("NATA")), nataAntes);
    EXPECT_EQ(estadoArtigo("CorrigeIntegracaoArtigos", QStringLiteral("CAFE")), 1);
    EXPECT_EQ(estadoArtigo("CorrigeIntegracaoArtigos", QStringLiteral("NAOHA")), 6);
    // Every state write marks all rows of the code, the one outside the range too.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.CorrigeIntegracaoArtigos WHERE Artigo = 'NATA' AND Estado = 2")), 2);
    // The refused are read again; nothing to do gives 0 without events.
    EXPECT_EQ(kvtest::valor(ext_.ActualizarProdutos(de, ate)), 2);
    fins = 0;
    EXPECT_EQ(kvtest::valor(ext_.ActualizarProdutos(QDate(2023, 1, 1), QDate(2023, 1, 2))), 0);
    EXPECT_EQ(fins, 0);
    // Stopped by the start handler: nothing applied, the end told.
    correccao(QStringLiteral("CAFE"), 7, QStringLiteral("Café em grão"));
    ext_.OnCorrigeInicio = [&](long& n) { n = -1; };
    EXPECT_EQ(ext_.ActualizarProdutos(de, ate).resultado().tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(fins, 1);
    EXPECT_TXT(linhaProduto(QStringLiteral("CAFE")), "Café|Café moído|nova nota|CX|0|6|0|1|0|0||1|23|5");
    // A rule refuses the dear product's correction.
    ext_.OnCorrigeInicio = nullptr;
    exec(QStringLiteral("UPDATE Produto SET PvpProduto = 150 WHERE IdProduto = %1").arg(cafe));
    regraPreco();
    EXPECT_EQ(kvtest::valor(ext_.ActualizarProdutos(de, ate)), 3);
    EXPECT_TXT(linhaProduto(QStringLiteral("CAFE")), "Café|Café moído|nova nota|CX|150|6|0|1|0|0||1|23|5");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.CorrigeIntegracaoArtigos WHERE Artigo = 'CAFE' AND Estado = 5")), 2);
    EXPECT_TXT(texto(QStringLiteral("SELECT MAX(NotasImp) FROM KOLT.CorrigeIntegracaoArtigos WHERE Artigo = 'CAFE'")), "Regra Nº 1");
}

// A failure at any statement of an article's integration, or of a correction, leaves the
// product file and the outside row as they were; the run says so.
TEST_P(DocExternoTest, FailureAtAnyStatementOfAnArticleLeavesNothing)
{
    artigo({QStringLiteral("NOVO1"), 2, 1});
    exec(QStringLiteral("INSERT INTO U_Produto (Idproduto, TipoIntB) VALUES (%1, 0)").arg(cafe));
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("Produto"), QStringLiteral("U_Produto")};
        f.ignoradas = {QStringLiteral("IdProduto"), QStringLiteral("IdUProduto"), QStringLiteral("Idproduto"), QStringLiteral("InsertDate")};
        f.repor = [&] {
            exec(QStringLiteral("DELETE FROM U_Produto WHERE Idproduto <> %1").arg(cafe));
            exec(QStringLiteral("DELETE FROM Produto WHERE RefProduto = 'NOVO1'"));
            exec(QStringLiteral("UPDATE KOLT.IntegraArtigos SET Estado = 0"));
        };
        f.escrita = [&] {
            const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQProdutos(de, ate);
            return v && v->houve && v->desfecho.ok();
        };
        EXPECT_GT(f.corre(), 3);
    }
}

TEST_P(DocExternoTest, FailureAtAnyStatementOfACorrectionLeavesNothing)
{
    correccao(QStringLiteral("CAFE"), 4, QStringLiteral("Café moído"));
    exec(QStringLiteral("INSERT INTO U_Produto (Idproduto, TipoIntB) VALUES (%1, 0)").arg(cafe));
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("Produto"), QStringLiteral("U_Produto")};
        f.ignoradas = {QStringLiteral("InsertDate")};
        // The outside rows are not the company's: they and the product come back from copies.
        exec(QStringLiteral("CREATE TABLE ProdutoCopia AS SELECT * FROM Produto WHERE IdProduto = %1").arg(cafe));
        f.repor = [&] {
            exec(QStringLiteral("DELETE FROM Produto WHERE IdProduto = %1").arg(cafe));
            exec(QStringLiteral("INSERT INTO Produto SELECT * FROM ProdutoCopia"));
            exec(QStringLiteral("UPDATE U_Produto SET TipoIntB = 0"));
            exec(QStringLiteral("UPDATE KOLT.CorrigeIntegracaoArtigos SET Estado = 0"));
        };
        f.escrita = [&] {
            const platform::ResultadoDe<long> r = ext_.ActualizarProdutos(de, ate);
            return r && *r == 0;
        };
        EXPECT_GT(f.corre(), 3);
    }
}

// Two sale points integrating the same article at once: the second waits for the first and
// finds it done; one product.
TEST_P(DocExternoTest, TwoSalePointsIntegrateAnArticleOnce)
{
    artigo({QStringLiteral("NOVO1"), 1, 0});
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    clsDocExterno outro;
    outro.setAdoCn(&c2);
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    auto t = std::make_unique<db::Transaccao>(cn());
    {
        const platform::ResultadoDe<clsDocExterno::Vez> v = ext_.ImportarSEQProdutos(de, ate);
        ASSERT_TRUE(v && v->houve);
        ASSERT_TRUE(kvtest::feito(v->desfecho));
    }
    platform::ResultadoDe<long> r2 = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("não correu"));
    std::thread th([&] { r2 = outro.ImportarProdutos(de, ate); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(t->Commit());
    t.reset();
    th.join();
    EXPECT_EQ(kvtest::valor(r2), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'NOVO1'")), 1);
    EXPECT_EQ(estadoArtigo("IntegraArtigos", QStringLiteral("NOVO1")), 1);
}


// Delivered and invoiced quantities of an imported order: each link from the order's lines
// (and from a delivery note's line invoiced later) is reported once with the outside line it
// came from; a type that is neither moved out nor in is passed over; a reversal takes a
// document's report back while the outside system has taken none of it.
TEST_P(DocExternoTest, DeliveredAndInvoicedQuantitiesReportedAndReversed)
{
    const Exportacao x = exportacao();
    ASSERT_GT(x.enc, 0);
    const qint32 enc = x.enc, linCafe = x.linCafe, linNata = x.linNata, guia = x.guia, g1 = x.g1, g2 = x.g2, fact = x.fact, f1 = x.f1;

    long inicio = 0;
    int passos = 0, fins = 0;
    ext_.OnExportBegin = [&](long n) { inicio = n; };
    ext_.OnExportDo = [&] { ++passos; };
    ext_.OnExportEnd = [&](bool e) { fins += e ? 100 : 1; };
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    EXPECT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 4);
    EXPECT_EQ(inicio, 4);
    EXPECT_EQ(passos, 4);
    EXPECT_EQ(fins, 1);
    const QString seqCafe = texto(QStringLiteral("SELECT MIN(NUMSEQ) FROM KOLT.EncomendasClientesKOLT WHERE NUMERO = 'FEX3'"));
    QStringList linhas;
    for (db::Recordset r = cn().Query(QStringLiteral("SELECT * FROM KOLT.QtProcessada ORDER BY IdDocumentoPR, IdLinhaDocPR")); !r.Eof(); r.MoveNext()) {
        QStringList v;
        for (const char* c : {"Numero", "Posicao", "NumSeq", "IdLinhaDocPR", "IdLinhaDocOR", "IdDocumentoPR", "IdDocumentoOR", "IdDocumentoEC",
                              "IdLinhaDocEC", "OperadorDV", "Estado", "Operacao", "Quantidade"})
            v << numeroOuTexto(r.Text(QLatin1String(c)));
        linhas << v.join(u' ');
    }
    auto n = [](qint32 x) { return QString::number(x); };
    const QString c = seqCafe;
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("FEX3 %1 %1 %2 %3 %4 %5 %5 %3 TESTE 0 1 10").arg(c, n(g1), n(linCafe), n(guia), n(enc)),
                                   QStringLiteral("FEX3 0 0 %1 %2 %3 %4 %4 %2 TESTE 0 1 2").arg(n(g2), n(linNata), n(guia), n(enc)),
                                   QStringLiteral("FEX3 %1 %1 %2 %3 %4 %5 %6 %7 TESTE 0 2 10").arg(c, n(f1), n(g1), n(fact), n(guia), n(enc), n(linCafe))}))
        << linhas.join(u'\n').toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Processa WHERE StatusProc = 2")), 3);
    // Again: only the passed-over link is read, nothing new written.
    EXPECT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada")), 3);
    // The invoice's row was taken by the outside system: no reversal.
    exec(QStringLiteral("UPDATE KOLT.QtProcessada SET Estado = 1 WHERE IdDocumentoPR = %1").arg(fact));
    platform::Resultado r = ext_.ReverterExport(fact);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TXT(r.texto(), "Documento já está integrado no KOLT...");
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada")), 3);
    passos = fins = 0;
    EXPECT_TRUE(kvtest::feito(ext_.ReverterExport(guia)));
    EXPECT_EQ(inicio, 2);
    EXPECT_EQ(passos, 2);
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada WHERE IdDocumentoPR = %1").arg(guia)), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Processa WHERE IdDocDestino = %1 AND StatusProc = 1").arg(guia)), 2);
    r = ext_.ReverterExport(guia);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TXT(r.texto(), "Documento sem linhas exportadas...");
    // Reported again by the next run.
    EXPECT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 3);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada")), 3);
}


// A failure at any statement of the report, or of its reversal, leaves each link waiting with
// no row written (or reported with its row kept).
TEST_P(DocExternoTest, FailureAtAnyStatementOfTheReportLeavesTheLinkAsItWas)
{
    const Exportacao x = exportacao();
    ASSERT_GT(x.guia, 0);
    exec(QStringLiteral("DELETE FROM Processa WHERE IdDocDestino <> %1 OR IdLinDestino <> %2").arg(x.guia).arg(x.g1));
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    // The rows and the marks are counted on a second connection, whose statements the
    // injection leaves alone.
    db::Connection leitor;
    ASSERT_TRUE(leitor.Open(connectionString()));
    clsDocExterno anexa;
    anexa.setAdoCn(&leitor);
    auto contar = [&](const QString& sql) { return leitor.Scalar(sql).toInt(); };
    auto linhasKolt = [&] { return contar(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada")); };
    auto marcadas = [&] { return contar(QStringLiteral("SELECT COUNT(*) FROM Processa WHERE StatusProc = 2")); };
    {
        kvtest::CadaFalha f(cn());
        f.so = &cn();
        f.tabelas = {QStringLiteral("Processa")};
        f.repor = [&] {
            exec(QStringLiteral("UPDATE Processa SET StatusProc = 1"));
            exec(QStringLiteral("DELETE FROM KOLT.QtProcessada"));
        };
        f.escrita = [&] {
            const platform::ResultadoDe<long> r = ext_.ExportarGuiasFacturas(de, ate);
            const bool ok = r && *r == 1;
            // The row is written exactly when its link is marked.
            EXPECT_EQ(linhasKolt(), marcadas());
            return ok;
        };
        EXPECT_GT(f.corre(), 2);
    }
    exec(QStringLiteral("UPDATE Processa SET StatusProc = 1"));
    exec(QStringLiteral("DELETE FROM KOLT.QtProcessada"));
    ASSERT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 1);
    {
        kvtest::CadaFalha f(cn());
        f.so = &cn();
        f.tabelas = {QStringLiteral("Processa")};
        f.repor = [&] { ASSERT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 1); };
        f.escrita = [&] {
            const bool ok = ext_.ReverterExport(x.guia).ok();
            EXPECT_EQ(linhasKolt(), marcadas());
            return ok;
        };
        EXPECT_GT(f.corre(), 2);
    }
}

// Two sale points reporting the same range at once: the second waits for the first's marks
// and reports nothing twice.
TEST_P(DocExternoTest, TwoSalePointsReportEachLinkOnce)
{
    const Exportacao x = exportacao();
    ASSERT_GT(x.guia, 0);
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    clsDocExterno outro;
    outro.setAdoCn(&c2);
    const QDate de(2024, 5, 1), ate(2024, 5, 31);
    auto t = std::make_unique<db::Transaccao>(cn());
    ASSERT_EQ(kvtest::valor(ext_.ExportarGuiasFacturas(de, ate)), 4);
    platform::ResultadoDe<long> r2 = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("não correu"));
    std::thread th([&] { r2 = outro.ExportarGuiasFacturas(de, ate); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(t->Commit());
    t.reset();
    th.join();
    EXPECT_GE(kvtest::valor(r2), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM KOLT.QtProcessada")), 3);
}

KV_ON_BOTH_ENGINES(DocExternoTest);

} // namespace
