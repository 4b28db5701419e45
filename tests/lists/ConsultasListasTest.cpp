/*
 * Runs the SQL and titles that the lists builders make for the document, receipt and order lists
 * against a real company database, and compares the rows that come back with text written by hand.
 * SetUp creates the database with its customers and document types, and the insert helpers of the
 * fixture then give each test its own documents, entries and order lines. A test fills a filter,
 * lets the builder return the statement and put its bound values in a list, and passes both to the
 * same connection. Most tests compare sorted rows, and the last one checks the order in which the
 * rows arrive.
 */
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "lists/ConsultasListas.h"
#include "support/DbTest.h"

// Both sides become std::string, so GoogleTest prints a failed comparison as readable text. A null
// QString and an empty one count as equal here.
#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// Two customers, an invoice type, a receipt type and an order type, with documents and
// current-account entries around the week of 9 to 15 May 2024.
class ConsultasListasTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip inside a called function only leaves that function, so SetUp
        // has to look for it and stop by itself. Without these returns the inserts below would run
        // with no database behind them.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        // The apostrophe in the name puts a quote character into the data the lists read. The
        // second customer has no name at all, so the lists also meet a customer with that column
        // unset.
        c1 = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")},
                                                                             {QStringLiteral("NomeEntidade"), QStringLiteral("Ana d'Avó")}});
        c2 = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C2")}});
        ft = tipo("FT", 0);
        // This type differs from the first only in its code and id. A document of this type inside
        // the period shows whether the list really filters on the active type.
        outro = tipo("FS", 0);
        rc = tipo("RC", 0);
        enc = tipo("ENC", 2);
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        // The VAT rates and series are the installer's.
        db::Connection& c = tabela == u"TipoIva" || tabela == u"TipoDocumento" ? cnDono() : cn();
        const long long id = c.InsertIdentity(tabela, chave, v);
        // The check is EXPECT and not ASSERT because the function returns a value, and ASSERT
        // needs a void function. After a failed insert the test therefore goes on with a useless
        // id, so the first failure reported is the one to read.
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << c.lastError().toStdString();
        return qint32(id);
    }
    qint32 tipo(const char* cod, int tipoStock)
    {
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                      {{QStringLiteral("CodTipoDoc"), QString::fromLatin1(cod)}, {QStringLiteral("DesTipoDoc"), QString::fromLatin1(cod)},
                       {QStringLiteral("TipoStockDoc"), tipoStock}, {QStringLiteral("DestTipoDoc"), 1}});
    }
    // Every document totals 10 unless this helper changes, and the expected open amounts and sums
    // rest on that. The extra pairs are appended after the fixed ones, so they should name columns
    // that are not already set here.
    qint32 doc(qint32 t, const char* data, qint32 cliente, const char* numero, const Colunas& extra = {})
    {
        Colunas v{{QStringLiteral("IdTipoDoc"), t}, {QStringLiteral("DataEmiDocumento"), QString::fromLatin1(data)},
                  {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoDestDocumento"), 1},
                  {QStringLiteral("TxtNumDocumento"), QString::fromLatin1(numero)}, {QStringLiteral("TotDoc"), 10}, {QStringLiteral("Facturado"), 1}};
        for (const auto& e : extra) v.push_back(e);
        return insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"), v);
    }
    // The entry's amount is 7 while the document's total is 10, so a 10 in the open amount column
    // cannot be the entry's own figure. A docId of 0 makes an entry that belongs to no document,
    // as the receipts below do.
    qint32 cc(qint32 t, qint32 docId, const char* data, qint32 cliente, int situacao, const char* numero)
    {
        return insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
                      {{QStringLiteral("IdTipoDocCC"), t}, {QStringLiteral("IdDocumento"), docId}, {QStringLiteral("DatEmiDocCC"), QString::fromLatin1(data)},
                       {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoEntidadeCC"), 1}, {QStringLiteral("SituacaoCC"), situacao},
                       {QStringLiteral("TxtNumDocCC"), QString::fromLatin1(numero)}, {QStringLiteral("ValorCreCC"), 7}, {QStringLiteral("TipoLancCC"), 1}});
    }
    // The rows as "field=value" texts of the given fields, sorted.
    QString linhas(const QString& sql, const QVariantList& p, const QStringList& campos)
    {
        db::Recordset rs = cn().Query(sql, p);
        QStringList r;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList l;
            for (const QString& c : campos) {
                // Text that reads as a number is rewritten in its shortest form, so "10.00" and
                // "10" both give "10" and the decimals an engine returns do not matter. Text such
                // as "FT 1" and empty text do not convert and stay as they are.
                QString t = rs.Text(c);
                bool ok = false;
                const double d = t.toDouble(&ok);
                if (ok) t = QString::number(d);
                l << t;
            }
            r << l.join(u'/');
        }
        // Sorting makes the result independent of the order of the rows, so this helper cannot
        // show that a list is ordered. The sort is by text, not by number.
        r.sort();
        return r.join(u' ');
    }

    // SetUp fills these ids, and GoogleTest builds a new fixture object for each test, so nothing
    // carries over from one test to the next.
    qint32 c1 = 0, c2 = 0, ft = 0, outro = 0, rc = 0, enc = 0;
};

// The document list's rows for a period, for one customer, for what is not settled, and the
// receipts kind, each with every filter value bound.
TEST_P(ConsultasListasTest, DocumentListRowsByKindPeriodAndCustomer)
{
    // Each row stands for one case: FT 1 has an entry in situation 0, FT 2 one in situation 2, FT
    // 0 falls before the period, FS 1 has the other type, and FT 3 belongs to the second customer
    // and has no entry.
    const qint32 d1 = doc(ft, "2024-05-10", c1, "FT 1");
    const qint32 d2 = doc(ft, "2024-05-12", c1, "FT 2");
    doc(ft, "2024-04-01", c1, "FT 0");
    doc(outro, "2024-05-10", c1, "FS 1");
    doc(ft, "2024-05-11", c2, "FT 3");
    cc(ft, d1, "2024-05-10", c1, 0, "FT 1");
    cc(ft, d2, "2024-05-12", c1, 2, "FT 2");
    const qint32 r1 = cc(rc, 0, "2024-05-10", c1, -2, "RC 1");
    const qint32 r2 = cc(rc, 0, "2024-05-11", c1, 0, "RC 2");

    lists::FiltroDocumentos f;
    f.TipoDocActivo = ft;
    f.Infdata = QDate(2024, 5, 9);
    f.Supdata = QDate(2024, 5, 15);
    const QStringList campos{QStringLiteral("TxtNumDocumento"), QStringLiteral("CodEntidade"), QStringLiteral("SitLiquidacao"),
                             QStringLiteral("EmAberto")};
    QVariantList p;
    QString sql = lists::SqlDocumentos(f, p);
    // The year occurs in both limits of the period, so finding it in the statement would mean a
    // date was written there and not bound.
    EXPECT_FALSE(sql.contains(QStringLiteral("2024"))) << "dates written into the statement";
    // FT 3 has no entry, which the list shows as situation -1 with an empty open amount. The
    // settled FT 2 shows 0 open and FT 1 its whole 10.
    EXPECT_TXT(linhas(sql, p, campos), QStringLiteral("FT 1/C1/0/10 FT 2/C1/2/0 FT 3/C2/-1/"));
    EXPECT_TXT(lists::TituloDocumentos(f), QStringLiteral("DOCUMENTOS  de 09-05-2024 a 15-05-2024"));
    // Por liquidar without the customer filter changes nothing.
    f.bPorLiquidar = true;
    p.clear();
    // The helper takes p by reference and reads it only once its body runs, after the builder has
    // filled it. If it took p by value, the copy could be made before the builder ran, since the
    // order of evaluating arguments is not fixed.
    EXPECT_TXT(linhas(lists::SqlDocumentos(f, p), p, campos), QStringLiteral("FT 1/C1/0/10 FT 2/C1/2/0 FT 3/C2/-1/"));

    f.bFiltroCliente = true;
    f.IdClienteFiltro = c1;
    f.bPorLiquidar = false;
    p.clear();
    // With the customer filter on, the start of the period no longer applies: FT 0 of 1 April
    // appears, and the title below names only the end date. FT 3 drops out because it is the other
    // customer's.
    EXPECT_TXT(linhas(lists::SqlDocumentos(f, p), p, campos), QStringLiteral("FT 0/C1/-1/ FT 1/C1/0/10 FT 2/C1/2/0"));
    EXPECT_TXT(lists::TituloDocumentos(f), QStringLiteral("DOCUMENTOS  até ao dia 15-05-2024"));
    f.bPorLiquidar = true;
    p.clear();
    // Only FT 1 remains. FT 2 is settled, and FT 0 goes too, because a document without an entry
    // does not count as unsettled.
    EXPECT_TXT(linhas(lists::SqlDocumentos(f, p), p, campos), QStringLiteral("FT 1/C1/0/10"));

    // Receipts: entries of the receipt type, each with its id negated and a state from its situation.
    lists::FiltroDocumentos r;
    r.TipoDocActivo = rc;
    r.bListaRecibos = true;
    r.Infdata = r.Supdata = QDate(2024, 5, 10);
    EXPECT_TXT(lists::TituloDocumentos(r), QStringLiteral("DOCUMENTOS  do dia 10-05-2024"));
    r.Supdata = QDate(2024, 5, 11);
    p.clear();
    // Situation -2 gives state 2 and situation 0 gives state 1. The rows are sorted as text, so
    // the first receipt comes first as long as both ids have the same number of digits.
    EXPECT_TXT(linhas(lists::SqlDocumentos(r, p), p, {QStringLiteral("IdDocumento"), QStringLiteral("Facturado"), QStringLiteral("TotIva")}),
               QStringLiteral("%1/2/0 %2/1/0").arg(-r1).arg(-r2));
}

// An annulled document keeps its entry beside the reversal the annulment writes under the same
// document: the list, in each of its modes, shows each document once, so the rows' totals count
// it once.
TEST_P(ConsultasListasTest, AnnulledDocumentListedOnceInEveryMode)
{
    const qint32 d1 = doc(ft, "2024-05-10", c1, "FT 1");
    const qint32 d2 = doc(ft, "2024-05-11", c1, "FT 2");
    cc(ft, d1, "2024-05-10", c1, 0, "FT 1");
    cc(ft, d2, "2024-05-11", c1, 0, "FT 2");
    exec(QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1").arg(d2));
    // The reversal comes from the same statements the signed documents code provides for the
    // connection's engine, so the test does not keep its own idea of what an annulment writes. A
    // statement that changes no rows is accepted; a negative result stops the test.
    for (const QString& sql : db::sqlEstornosAssinado(cn().engine(), QString::number(d2)))
        ASSERT_GE(cn().Exec(sql), 0) << sql.toStdString() << ": " << cn().lastError().toStdString();
    // This is the condition the whole test needs: the document must have two entries, the original
    // and its reversal. With one entry a join could not repeat the document, and the checks below
    // would prove nothing.
    ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?"), {d2}).toInt(), 2);

    const QStringList campos{QStringLiteral("TxtNumDocumento"), QStringLiteral("Facturado"), QStringLiteral("SitLiquidacao"),
                             QStringLiteral("TotDoc"), QStringLiteral("TipoLancCC")};
    struct Modo { const char* nome; bool cliente, porLiquidar; const char* linhas; };
    // All three modes expect the same rows. The annulled FT 2 shows situation -2 and stays even in
    // the not settled mode, and the last field is the 1 that cc() wrote on the original entry.
    const Modo modos[] = {
        {"period", false, false, "FT 1/1/0/10/1 FT 2/2/-2/10/1"},
        {"customer", true, false, "FT 1/1/0/10/1 FT 2/2/-2/10/1"},
        {"customer, not settled", true, true, "FT 1/1/0/10/1 FT 2/2/-2/10/1"},
    };
    for (const Modo& m : modos) {
        SCOPED_TRACE(m.nome);
        lists::FiltroDocumentos f;
        f.TipoDocActivo = ft;
        f.Infdata = QDate(2024, 5, 9);
        f.Supdata = QDate(2024, 5, 15);
        f.bFiltroCliente = m.cliente;
        f.IdClienteFiltro = c1;
        f.bPorLiquidar = m.porLiquidar;
        QVariantList p;
        const QString sql = lists::SqlDocumentos(f, p);
        EXPECT_TXT(linhas(sql, p, campos), QString::fromLatin1(m.linhas));
        double total = 0;
        // Two documents of 10 make 20; a second row for FT 2 would make 30. These values are exact
        // as doubles, so a plain equality is enough.
        for (db::Recordset rs = cn().Query(sql, p); !rs.Eof(); rs.MoveNext()) total += rs.Text(QStringLiteral("TotDoc")).toDouble();
        EXPECT_EQ(total, 20.0);
    }
}

// The order list: an open product line with what is left to deliver, its text line, a closed
// line with what was cancelled; processed orders and orders outside the period are not listed.
TEST_P(ConsultasListasTest, OrderListRows)
{
    const qint32 arm = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"), {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")}, {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")}, {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    const qint32 far = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                              {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}, {QStringLiteral("DescProduto"), QStringLiteral("Farinha")}});
    // Each order gets the same three lines, so an order let in by mistake would add rows to the
    // result. ENC 2 is kept out by its processed state alone and ENC 3 by its date alone.
    const auto encomenda = [&](const char* data, int jaProc, const char* numero) {
        const qint32 d = doc(enc, data, c1, numero, {{QStringLiteral("JaProcDoc"), jaProc}, {QStringLiteral("IdArmazemRef"), arm}});
        const auto linha = [&](int n, qint32 p, const char* ref, double qt, double gasta, int estado) {
            insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                   {{QStringLiteral("IdDocumento"), d}, {QStringLiteral("NumLinhaDoc"), n}, {QStringLiteral("IdProduto"), p},
                    {QStringLiteral("RefProduto"), QString::fromLatin1(ref)}, {QStringLiteral("DesProduto"), QStringLiteral("x")},
                    {QStringLiteral("QuantLinhaDoc"), qt}, {QStringLiteral("QuantGastaLinhaDoc"), gasta}, {QStringLiteral("ProcLinhaDoc"), estado}});
        };
        linha(1, far, "FAR", 5, 2, 1);
        linha(2, 0, "", 0, 0, 0);
        linha(3, far, "FAR", 3, 1, 3);
    };
    encomenda("2024-05-10", 1, "ENC 1");
    encomenda("2024-05-10", 2, "ENC 2");
    encomenda("2024-03-10", 0, "ENC 3");
    QVariantList p;
    const QString sql = lists::SqlEncomendas(QDate(2024, 5, 1), QDate(2024, 5, 31), QString(), cn().motor(), p);
    EXPECT_FALSE(sql.contains(QStringLiteral("2024")));
    // The text line shows no warehouse although its order refers to one, so the warehouse code
    // comes only with product lines.
    EXPECT_TXT(linhas(sql, p, {QStringLiteral("TxtNumDocumento"), QStringLiteral("NumLinhaDoc"), QStringLiteral("DadProduto"),
                               QStringLiteral("QtDisponivel"), QStringLiteral("QTAnulada"), QStringLiteral("CodArmazem")}),
               QStringLiteral("ENC 1/1/FAR - x/3/0/A1 ENC 1/2/ - x/0/0/ ENC 1/3/FAR - x/0/2/A1"));
    EXPECT_TXT(lists::TituloEncomendas(QDate(2024, 5, 1), QDate(2024, 5, 31)), QStringLiteral("ENCOMENDAS DE CLIENTES \r de 01-05-2024 a 31-05-2024"));

    // A view's filter on a product or warehouse column runs in every branch (the lines without
    // product read those columns as empty), and the computed quantities filter on what shows.
    const auto filtrado = [&](const QString& filtro) {
        QVariantList q;
        QStringList n = linhas(lists::SqlEncomendas(QDate(2024, 5, 1), QDate(2024, 5, 31), filtro, cn().motor(), q), q,
                               {QStringLiteral("NumLinhaDoc")}).split(u' ', Qt::SkipEmptyParts);
        n.sort();
        return n.join(u' ');
    };
    EXPECT_TXT(filtrado(QStringLiteral("BArm.CodArmazem = 'A1'")), QStringLiteral("1 3"));
    EXPECT_TXT(filtrado(QStringLiteral("BaseProd.RefProduto = '' OR BArm.DescArmazem = 'Loja'")), QStringLiteral("1 2 3"));
    EXPECT_TXT(filtrado(QStringLiteral("BaseProd.RefProduto LIKE 'F%' AND NumLinhaDoc > 1")), QStringLiteral("3"));
    EXPECT_TXT(filtrado(QStringLiteral("(CASE WHEN BaseLinha.ProcLinhaDoc = 3 THEN 0 ELSE (BaseLinha.QuantLinhaDoc - BaseLinha.QuantGastaLinhaDoc) END) > 0")),
               QStringLiteral("1"));
    // For lines without product, the reference column becomes an empty text and the warehouse id
    // becomes NULL, while the same prefix inside a quoted value stays untouched. A comparison with
    // NULL is never true, so such a condition excludes those lines.
    EXPECT_TXT(lists::FiltroSemProduto(QStringLiteral("BaseProd.RefProduto = 'BaseProd.X' AND BArm.IdArmazem > 0")),
               QStringLiteral("'' = 'BaseProd.X' AND NULL > 0"));
}

// Both lists come in a defined order: documents by date, then as issued; order lines order by
// order, then line. A document whose date is corrected to another's keeps its place by number:
// PostgreSQL writes the changed row anew, after the others.
TEST_P(ConsultasListasTest, ListsKeepTheirOrderAfterARowChanges)
{
    const qint32 arm = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                              {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")},
                               {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                               {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    const qint32 far = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"), {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}});
    const auto linha = [&](qint32 d, int n, qint32 p) {
        insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
               {{QStringLiteral("IdDocumento"), d}, {QStringLiteral("NumLinhaDoc"), n}, {QStringLiteral("IdProduto"), p},
                {QStringLiteral("DesProduto"), QStringLiteral("x")}, {QStringLiteral("QuantLinhaDoc"), 5}, {QStringLiteral("ProcLinhaDoc"), 1}});
    };
    const qint32 f1 = doc(ft, "2024-05-09", c2, "FT 1");
    doc(ft, "2024-05-11", c1, "FT 2");
    doc(ft, "2024-05-10", c1, "FT 3");
    // FT 1 now shares 10 May with FT 3. Sorting by date alone would leave their order to the
    // engine, so FT 1 comes first only if a second key settles the tie.
    ASSERT_EQ(cn().Exec(QStringLiteral("UPDATE Documento SET DataEmiDocumento = '2024-05-10' WHERE IdDocumento = ?"), {f1}), 1)
        << cn().lastError().toStdString();
    const qint32 e1 = doc(enc, "2024-05-12", c2, "ENC 1", {{QStringLiteral("IdArmazemRef"), arm}});
    const qint32 e2 = doc(enc, "2024-05-10", c1, "ENC 2", {{QStringLiteral("IdArmazemRef"), arm}});
    // The line without product comes first in one order and second in the other. Listing all
    // product lines before the rest, or the reverse, could therefore not give the expected
    // sequence.
    linha(e1, 1, 0);
    linha(e1, 2, far);
    linha(e2, 1, far);
    linha(e2, 2, 0);
    // Unlike the fixture's helper, this one keeps the rows as they arrive, which is the point of
    // this test. Trimming removes any padding around the column text.
    const auto emOrdem = [&](const QString& sql, const QVariantList& p, const QStringList& campos) {
        QStringList r;
        for (db::Recordset rs = cn().Query(sql, p); !rs.Eof(); rs.MoveNext()) {
            QStringList l;
            for (const QString& c : campos) l << rs.Text(c).trimmed();
            r << l.join(u'/');
        }
        return r.join(u',');
    };

    lists::FiltroDocumentos f;
    f.TipoDocActivo = ft;
    f.Infdata = QDate(2024, 5, 1);
    f.Supdata = QDate(2024, 5, 31);
    QVariantList p;
    const QString documentos = lists::SqlDocumentos(f, p);
    EXPECT_TXT(emOrdem(documentos, p, {QStringLiteral("TxtNumDocumento")}), QStringLiteral("FT 1,FT 3,FT 2"));
    p.clear();
    const QString encomendas = lists::SqlEncomendas(f.Infdata, f.Supdata, QString(), cn().motor(), p);
    // ENC 1 comes first although its date, 12 May, is later than the 10 May of ENC 2, so the order
    // list does not go by date.
    EXPECT_TXT(emOrdem(encomendas, p, {QStringLiteral("TxtNumDocumento"), QStringLiteral("NumLinhaDoc")}),
               QStringLiteral("ENC 1/1,ENC 1/2,ENC 2/1,ENC 2/2"));
}

// The tests above are parameterised and do not run until the suite is instantiated with values.
KV_ON_BOTH_ENGINES(ConsultasListasTest);

} // namespace
