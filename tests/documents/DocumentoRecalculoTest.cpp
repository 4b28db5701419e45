#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "posting/clsDocumento.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "users/cls2004UserFact.h"

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A stored document's lines valued again: prices from the products' columns, totals, the
// touch-sale variant, VAT around a given total, and VAT rates re-applied by date.
class DocumentoRecalculoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        config::ConfigBase& c = config::configBase();
        c.VendasFormato = c.VendasEuros = c.PvpFormato = QStringLiteral("#,##0.00");
        c.CalculoIvaFinal = false;
        config::empresa().MoedaBase = 2;
        users::userFact().CODIGO = QStringLiteral("TESTE");
        produto = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                         {{QStringLiteral("RefProduto"), QStringLiteral("P")}, {QStringLiteral("PvpProduto"), 10}, {QStringLiteral("Pvp1Produto"), 11},
                          {QStringLiteral("Pvp2Produto"), 12}, {QStringLiteral("Pvp3Produto"), 13}, {QStringLiteral("PUCProduto"), 6},
                          {QStringLiteral("PMCProduto"), 7}, {QStringLiteral("TIVAProduto"), 23}, {QStringLiteral("TxIvaOld"), 21},
                          {QStringLiteral("DtTxIva"), QStringLiteral("2011-01-01")}});
        doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                     {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-10")},
                      {QStringLiteral("TotDoc"), 99}});
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    qint32 linha(int ref, double pvp, double iva = 23, const Colunas& extra = {})
    {
        Colunas v{{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("IdProduto"), produto}, {QStringLiteral("QuantLinhaDoc"), 1},
                  {QStringLiteral("PvpLinhaDoc"), pvp}, {QStringLiteral("PVPRefLinhaDoc"), ref}, {QStringLiteral("IvaLinhaDoc"), iva}};
        v.insert(v.end(), extra.begin(), extra.end());
        return insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"), v);
    }
    QString precos()
    {
        QStringList r;
        db::Recordset rs = cn().Query(QStringLiteral("SELECT PvpLinhaDoc, PVPRefLinhaDoc FROM LinhaDocumento ORDER BY IdLinhaDoc"));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << rs.Cur(QStringLiteral("PvpLinhaDoc")).toString() + u'/' + rs.Text(QStringLiteral("PVPRefLinhaDoc"));
        return r.join(u' ');
    }
    db::Recordset documento() { return cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {doc}); }
    clsDocumento servico()
    {
        clsDocumento d;
        d.AdoDoc = &cn();
        return d;
    }

    qint32 produto = 0, doc = 0;
};

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

// The price column each line takes: with Opcao every line (its own column, or the one asked),
// without it only the lines already on the column asked; references 4, 5 and -1 name none.
TEST_P(DocumentoRecalculoTest, PriceColumnChoice)
{
    struct Caso {
        int tipo;
        bool opcao;
        const char* esperado;
    };
    const Caso casos[] = {{0, true, "10/0 11/1 6/6 5/4 5/5 5/-1"},
                          {5, true, "5/4 5/4 5/4 5/4 5/4 5/4"},
                          {2, false, "5/0 11/1 5/6 5/4 5/5 5/-1"},
                          {8, true, "7/7 7/7 7/7 7/7 7/7 7/7"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        exec(QStringLiteral("DELETE FROM LinhaDocumento"));
        for (int ref : {0, 1, 6, 4, 5, -1}) linha(ref, 5);
        clsDocumento d = servico();
        ASSERT_TRUE(kvtest::feito(d.RecalcularPrecosDocumento(doc, 0, int16_t(c.tipo), c.opcao)));
        EXPECT_TXT(precos(), QString::fromLatin1(c.esperado));
    }
    // The document row: totals with the VAT of the groups, nothing in euros, today's stamp.
    const db::Recordset r = documento();
    EXPECT_EQ(r.Cur(QStringLiteral("TotIva")), r.Cur(QStringLiteral("ValIva1")) + r.Cur(QStringLiteral("ValIva2")));
    EXPECT_EQ(r.Cur(QStringLiteral("TotDoc")), Currency(42) + r.Cur(QStringLiteral("TotIva")));
    EXPECT_EQ(r.Cur(QStringLiteral("TotDocEuros")), Currency(0));
    EXPECT_EQ(r.Cur(QStringLiteral("Iva2")), Currency(-1));
    EXPECT_TXT(r.Text(QStringLiteral("ControloData")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TXT(r.Text(QStringLiteral("ControloUser")), QStringLiteral("TESTE"));
}

// A fifth VAT rate stops the run, and nothing of it stays; a signed document is never valued
// again; a document without product lines is not found.
TEST_P(DocumentoRecalculoTest, RefusalsLeaveTheDocumentAsItWas)
{
    for (int taxa : {6, 13, 23, 0, 5}) linha(0, 1, taxa);
    clsDocumento d = servico();
    EXPECT_TXT(d.RecalcularDocumentoVunke(doc, 0).resultado().texto(), QStringLiteral("EXCESSO NO NÚMERO DE TAXAS DE IVA."));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IliquidoLinhaDoc <> 0")).toInt(), 0);
    EXPECT_EQ(documento().Cur(QStringLiteral("TotDoc")), Currency(99));

    exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IvaLinhaDoc = 5"));
    // Another document with its lines, signed.
    {
        const qint32 aberto = doc;
        doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                     {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-10")}, {QStringLiteral("TotDoc"), 99}});
        linha(0, 1, 23);
        exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'x' WHERE IdDocumento = %1").arg(doc));
        EXPECT_TXT(d.RecalcularTotalDocumento(doc).texto(), QStringLiteral("Documento está assinado e não pode ser modificado..."));
        doc = aberto;
    }
    const platform::ResultadoDe<Currency> valor = d.RecalcularDocumentoVunke(doc, 0);
    ASSERT_TRUE(kvtest::feito(valor));
    EXPECT_EQ(*valor, documento().Cur(QStringLiteral("TotDoc")));
    EXPECT_EQ(*valor, Currency::fromDouble(4 + 0.06 + 0.13 + 0.23));

    exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(doc));
    EXPECT_TXT(d.RecalcularTotalDocumento(doc).texto(), QStringLiteral("Documento (ID=%1) NÃO FOI ENCONTRADO ").arg(doc));
}

// The VAT around a given total: with line discounts nothing is written (audit row 202); without
// them the total stays and gross plus VAT make it up.
TEST_P(DocumentoRecalculoTest, VatAroundTheGivenTotal)
{
    linha(0, 10, 23, {{QStringLiteral("Desc1LinhaDoc"), 10}, {QStringLiteral("IvaIncLinhaDoc"), 1}});
    clsDocumento d = servico();
    ASSERT_TRUE(kvtest::feito(d.RecalcularIVADocumento(doc, 0, Currency(0), Currency(9))));
    EXPECT_EQ(documento().Cur(QStringLiteral("TotDoc")), Currency(99));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ? AND EstadoST = 202"), {doc}).toInt(), 1);

    exec(QStringLiteral("UPDATE LinhaDocumento SET Desc1LinhaDoc = 0"));
    ASSERT_TRUE(kvtest::feito(d.RecalcularIVADocumento(doc, 0, Currency(0), Currency(123))));
    const db::Recordset r = documento();
    EXPECT_EQ(r.Cur(QStringLiteral("TotDoc")), Currency(123));
    EXPECT_EQ(r.Cur(QStringLiteral("TotIli")) + r.Cur(QStringLiteral("TotIva")), Currency(123));
    // An adjustment is logged when the summary had to be put right, and only then.
    const auto acertos = [&] {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE IdRefST = ? AND EstadoST = 200"), {doc}).toInt();
    };
    EXPECT_EQ(acertos(), 1) << "the given total put on the summary";
    ASSERT_TRUE(kvtest::feito(d.RecalcularIVADocumento(doc, 0, Currency(0), Currency(10))));
    EXPECT_EQ(documento().Cur(QStringLiteral("TotDoc")), Currency(10));
    EXPECT_EQ(acertos(), 1) << "the summary matched the line's own total";
}

// The rate in force on the issue date for lines whose price includes VAT; other lines keep
// theirs; a document with discounts is refused after its lines.
TEST_P(DocumentoRecalculoTest, VatRatesByIssueDate)
{
    const qint32 inc = linha(0, 0, 6, {{QStringLiteral("IvaIncLinhaDoc"), 1}, {QStringLiteral("IliquidoLinhaDoc"), 10}});
    const qint32 sem = linha(0, 0, 6, {{QStringLiteral("IliquidoLinhaDoc"), 10}});
    struct Caso {
        const char* data;
        int taxa;
    };
    for (const Caso c : {Caso{"2011-06-30", 23}, Caso{"2010-12-31", 21}, Caso{"2011-01-01", 23}}) {
        SCOPED_TRACE(c.data);
        clsDocumento d = servico();
        ASSERT_TRUE(kvtest::feito(d.ReporIVALinhas(doc, QString::fromLatin1(c.data), 0, Currency(30))));
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT IvaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {inc}).toDouble(), c.taxa);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT IvaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {sem}).toDouble(), 6);
        EXPECT_EQ(documento().Cur(QStringLiteral("TotDoc")), Currency(30));
    }
    exec(QStringLiteral("UPDATE LinhaDocumento SET Desc1LinhaDoc = 5"));
    clsDocumento d = servico();
    EXPECT_TXT(d.ReporIVALinhas(doc, QStringLiteral("2024-01-01"), 0, Currency(30)).texto(), QStringLiteral("DOCUMENTO COM DESCONTOS"));
}

KV_ON_BOTH_ENGINES(DocumentoRecalculoTest);

} // namespace
