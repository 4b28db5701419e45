#include "db/Recordset.h"
#include "lists/ConsultasListas.h"
#include "lists/PaginasEncomendas.h"
#include "support/DbTest.h"

#include <QSet>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// Two order series (filed B before A) and an invoice type; orders of May 2024 whose numbers
// repeat (three documents numbered 2 in series A), one delivered in full, one of April.
class PaginasEncomendasTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}});
        far = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"), {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}});
        sal = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"), {{QStringLiteral("RefProduto"), QStringLiteral("SAL")}});
        arm = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                     {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")}, {QStringLiteral("Registo"), QStringLiteral("2024-01-01")},
                      {QStringLiteral("ControloUser"), QStringLiteral("SYS")}, {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
        const qint32 b = tipo("ENC", "B", 2), a = tipo("ENC", "A", 2), ft = tipo("FT", "A", 0);
        // label, type, number, date, delivered in full, products of its lines (0: a line without one)
        doc("b1", b, 1, "2024-05-03", 0, {far});
        doc("a2x", a, 2, "2024-05-02", 0, {far, 0});
        doc("a1", a, 1, "2024-05-09", 0, {sal});
        doc("a2y", a, 2, "2024-05-02", 0, {far});
        doc("ft1", ft, 1, "2024-05-02", 0, {far});
        doc("a2z", a, 2, "2024-05-02", 0, {sal, far});
        doc("a3", a, 3, "2024-05-04", 2, {far});
        doc("a4", a, 4, "2024-04-30", 0, {far});
        doc("a5", a, 5, "2024-05-31", 0, {0});
        doc("b2", b, 2, "2024-05-20", 0, {sal});
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        // The VAT rates and series are the installer's.
        db::Connection& c = tabela == u"TipoIva" || tabela == u"TipoDocumento" ? cnDono() : cn();
        const long long id = c.InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << c.lastError().toStdString();
        return qint32(id);
    }
    qint32 tipo(const char* cod, const char* serie, int tipoStock)
    {
        return insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                      {{QStringLiteral("CodTipoDoc"), QString::fromLatin1(cod)}, {QStringLiteral("SerieTipoDoc"), QString::fromLatin1(serie)},
                       {QStringLiteral("DesTipoDoc"), QString::fromLatin1(cod)}, {QStringLiteral("TipoStockDoc"), tipoStock},
                       {QStringLiteral("DestTipoDoc"), 1}});
    }
    void doc(const char* nome, qint32 t, int num, const char* data, int jaProc, std::initializer_list<qint32> produtos)
    {
        const qint32 d = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                                {{QStringLiteral("IdTipoDoc"), t}, {QStringLiteral("NumDocumento"), num},
                                 {QStringLiteral("TxtNumDocumento"), QString::fromLatin1(nome)}, {QStringLiteral("DataEmiDocumento"), QString::fromLatin1(data)},
                                 {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoDestDocumento"), 1}, {QStringLiteral("Facturado"), 1},
                                 {QStringLiteral("JaProcDoc"), jaProc}, {QStringLiteral("IdArmazemRef"), arm}});
        int n = 0;
        for (const qint32 p : produtos)
            insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                   {{QStringLiteral("IdDocumento"), d}, {QStringLiteral("NumLinhaDoc"), ++n}, {QStringLiteral("IdProduto"), p},
                    {QStringLiteral("DesProduto"), QStringLiteral("x")}, {QStringLiteral("QuantLinhaDoc"), 5}, {QStringLiteral("ProcLinhaDoc"), 1}});
    }
    // Every page of documentos documents: "label:lines" a document, pages apart by "|".
    QString paginas(int documentos, const QString& filtro = {})
    {
        lists::PaginasEncomendas p(cn(), QDate(2024, 5, 1), QDate(2024, 5, 31), filtro);
        p.DocumentosPagina = documentos;
        p.PoucosNoPeriodo = poucos;
        QStringList r;
        for (int guarda = 0; guarda < 50; ++guarda) {
            db::Recordset rs;
            if (!p.Seguinte(rs)) {
                ADD_FAILURE() << p.Erro().toStdString();
                break;
            }
            if (rs.isEmpty()) {
                EXPECT_TRUE(p.Fim());
                break;
            }
            QStringList pagina;
            QString ultimo;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                if (rs.Text(QStringLiteral("TxtNumDocumento")) != ultimo) pagina << (ultimo = rs.Text(QStringLiteral("TxtNumDocumento"))) + u':';
                pagina.back() += rs.Text(QStringLiteral("NumLinhaDoc"));
            }
            r << pagina.join(u' ');
        }
        return r.join(QStringLiteral(" | "));
    }
    // The same lines from the whole list's statement, as "label:line" sorted.
    QStringList todas(const QString& filtro = {})
    {
        QVariantList p;
        db::Recordset rs = cn().OpenRecordset(lists::SqlEncomendas(QDate(2024, 5, 1), QDate(2024, 5, 31), filtro, cn().motor(), p), p);
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList r;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) r << rs.Text(QStringLiteral("TxtNumDocumento")) + u':' + rs.Text(QStringLiteral("NumLinhaDoc"));
        r.sort();
        return r;
    }
    static QStringList desfeitas(const QString& paginas)
    {
        QStringList r;
        for (const QString& d : paginas.split(u' ', Qt::SkipEmptyParts)) {
            if (d == u"|") continue;
            const QString nome = d.section(u':', 0, 0);
            for (const QChar n : d.section(u':', 1)) r << nome + u':' + n;
        }
        r.sort();
        return r;
    }
    qint32 cliente = 0, far = 0, sal = 0, arm = 0;
    int poucos = 5000; // the period's documents read by the date index up to this many
};

// Pages hold whole documents in the list's order (series A before B, by number, equal numbers
// by key) with none lost or repeated where a page ends inside a run of equal numbers; and
// together they are the whole list's lines, read by the date index or by the number index.
TEST_P(PaginasEncomendasTest, PagesFollowTheListOrderWithoutGapOrRepeat)
{
    for (const int p : {5000, 0}) {
        SCOPED_TRACE(p);
        poucos = p;
        EXPECT_TXT(paginas(2), QStringLiteral("a1:1 a2x:12 | a2y:1 a2z:12 | a5:1 b1:1 | b2:1"));
        EXPECT_TXT(paginas(200), QStringLiteral("a1:1 a2x:12 a2y:1 a2z:12 a5:1 b1:1 b2:1"));
        EXPECT_EQ(desfeitas(paginas(1)), todas());
        EXPECT_EQ(desfeitas(paginas(3)), todas());
    }
}

// A view's filter applies on every page; documents it leaves without lines are passed over by
// a larger read, so no page but the end comes back empty.
TEST_P(PaginasEncomendasTest, TheViewFilterAppliesAcrossPages)
{
    const QString filtro = QStringLiteral("BaseProd.RefProduto = 'SAL'");
    EXPECT_TXT(paginas(1, filtro), QStringLiteral("a1:1 | a2z:1 | b2:1"));
    EXPECT_EQ(desfeitas(paginas(1, filtro)), todas(filtro));
    EXPECT_TXT(paginas(1, QStringLiteral("BaseProd.RefProduto = 'NADA'")), QString());
}

KV_ON_BOTH_ENGINES(PaginasEncomendasTest);

} // namespace
