#include "db/Recordset.h"
#include "lists/TaxasIvaProdutos.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "users/cls2004UserFact.h"

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

// Products at 23 % (one of them without a family), one at 6 % and the bread family.
class TaxasIvaProdutosTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        users::userFact().CODIGO = QStringLiteral("SUP");
        familia = qint32(cn().InsertIdentity(QStringLiteral("Familia"), QStringLiteral("IdFamilia"),
                                             {{QStringLiteral("CodFamilia"), QStringLiteral("PAO")}, {QStringLiteral("DescFamilia"), QStringLiteral("Pão")}}));
        broa = produto("BROA", 23, familia);
        bolo = produto("BOLO", 23, familia);
        vinho = produto("VINHO", 23, 0);
        leite = produto("LEITE", 6, familia);
    }
    qint32 produto(const char* ref, int taxa, qint32 fam)
    {
        const long long id = cn().InsertIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                                                 {{QStringLiteral("RefProduto"), QString::fromLatin1(ref)},
                                                  {QStringLiteral("DescProduto"), QString::fromLatin1(ref)},
                                                  {QStringLiteral("TIvaProduto"), taxa}, {QStringLiteral("TxIvaOld"), 0},
                                                  {QStringLiteral("IdFamilia"), fam}});
        EXPECT_GT(id, 0) << cn().lastError().toStdString();
        return qint32(id);
    }
    void lista(lists::TaxasIvaProdutos& t, bool pendente, bool porTaxa, double taxa = 23)
    {
        QVariantList p;
        const QString c = lists::TaxasIvaProdutos::Condicao(pendente, porTaxa, QString(), p, taxa);
        t.Reconstroi(c, p);
    }
    QString refs(const lists::TaxasIvaProdutos& t)
    {
        QStringList r;
        db::Recordset rs = cn().Query(QStringLiteral("SELECT RefProduto, CodF, Sel FROM ") + t.Tabela() + QStringLiteral(" ORDER BY RefProduto"));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << rs.Text(QStringLiteral("RefProduto")) + u'/' + rs.Text(QStringLiteral("CodF")) + u'/' + rs.Text(QStringLiteral("Sel"));
        return r.join(u' ');
    }
    QString iva(qint32 p)
    {
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT TIvaProduto, TxIvaOld, DtTxIva FROM Produto WHERE IdProduto = ?"), {p});
        return QStringLiteral("%1 %2 %3").arg(rs.Dbl(QStringLiteral("TIvaProduto"))).arg(rs.Dbl(QStringLiteral("TxIvaOld")))
            .arg(rs.Text(QStringLiteral("DtTxIva")).left(10));
    }
    QString produtos() { return kvtest::CadaFalha::retrato(cn(), QStringLiteral("Produto")); }

    qint32 familia = 0, broa = 0, bolo = 0, vinho = 0, leite = 0;
};

// The work table as each selection lists it: nothing while pending, one rate, or every rate;
// a product without a family lists with an empty family; each rebuild clears the marks.
TEST_P(TaxasIvaProdutosTest, WorkTableListsTheSelection)
{
    lists::TaxasIvaProdutos t(&cn(), 7);
    // A sale point's work table, in the work schema on PostgreSQL.
    EXPECT_TXT(t.Tabela(), engine() == db::Engine::PostgreSQL ? QStringLiteral("pg_temp.Z_TAB_CIVA_7") : QStringLiteral("Z_TAB_CIVA_7"));
    lista(t, true, false);
    EXPECT_TXT(refs(t), QString());
    lista(t, false, true, 23);
    EXPECT_TXT(refs(t), QStringLiteral("BOLO/PAO/0 BROA/PAO/0 VINHO//0"));
    EXPECT_EQ(t.MarcaTodas(), 3);
    EXPECT_EQ(t.ContaMarcadas(), 3);
    lista(t, false, false);
    EXPECT_TXT(refs(t), QStringLiteral("BOLO/PAO/0 BROA/PAO/0 LEITE/PAO/0 VINHO//0"));
    EXPECT_EQ(t.ContaMarcadas(), 0);
    // A filter value typed on the screen reaches the SQL bound, never as text of the statement.
    QVariantList p;
    lists::TaxasIvaProdutos::Condicao(false, true, QString(), p, 6);
    ASSERT_EQ(p.size(), 1);
    lista(t, false, true, 6);
    EXPECT_TXT(refs(t), QStringLiteral("LEITE/PAO/0"));
}

// The marked products move to the new rate from the date, keeping the rate the list was built
// with; the others stay; the change's own record undoes it.
TEST_P(TaxasIvaProdutosTest, ChangeAndItsUndo)
{
    const QString antes = produtos();
    lists::TaxasIvaProdutos t(&cn(), 7);
    lista(t, false, true, 23);
    ASSERT_TRUE(t.Marca(broa, true));
    ASSERT_TRUE(t.Marca(vinho, true));
    ASSERT_TRUE(t.Marca(vinho, false));
    ASSERT_TRUE(t.Marca(bolo, true));
    // The rate the list was built with is the one kept, even if the product changed since.
    cn().Exec(QStringLiteral("UPDATE Produto SET TIvaProduto = 21 WHERE IdProduto = ?"), {bolo});
    const QString mudado = produtos();
    QString msg;
    ASSERT_TRUE(t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg)) << msg.toStdString();
    EXPECT_TXT(msg, QStringLiteral("Operação executada com sucesso..."));
    EXPECT_TXT(iva(broa), QStringLiteral("13 23 2025-07-01"));
    EXPECT_TXT(iva(bolo), QStringLiteral("13 23 2025-07-01"));
    EXPECT_TXT(iva(vinho), QStringLiteral("23 0 "));
    EXPECT_TXT(iva(leite), QStringLiteral("6 0 "));
    ASSERT_GT(t.UltimaAlteracao(), 0);

    ASSERT_TRUE(t.DesfazerAlteracao(t.UltimaAlteracao(), msg)) << msg.toStdString();
    EXPECT_TXT(msg, QStringLiteral("Alteração de IVA desfeita em 2 produtos."));
    EXPECT_EQ(produtos(), mudado);
    EXPECT_FALSE(t.DesfazerAlteracao(t.UltimaAlteracao(), msg));
    EXPECT_TXT(msg, QStringLiteral("Alteração de IVA inexistente ou já desfeita."));
    cn().Exec(QStringLiteral("UPDATE Produto SET TIvaProduto = 23 WHERE IdProduto = ?"), {bolo});
    EXPECT_EQ(produtos(), antes);

    // Nothing marked: said, nothing changed.
    lista(t, false, true, 23);
    EXPECT_FALSE(t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg));
    EXPECT_TXT(msg, QStringLiteral("Não foram seleccionados produtos para actualizar..."));
    EXPECT_EQ(produtos(), antes);
}

// A failure at any statement of the change, of its undo or of the rebuild leaves the products,
// the record and the work table as they were.
TEST_P(TaxasIvaProdutosTest, EachStatementFailedInTurn)
{
    lists::TaxasIvaProdutos t(&cn(), 7);
    lista(t, false, true, 23);
    t.MarcaTodas();
    const QStringList ignoradas{QStringLiteral("IdAlteracaoIVA"), QStringLiteral("IdAlteracaoIVAProduto"), QStringLiteral("ControloData")};
    const QStringList tabelas{QStringLiteral("Produto"), QStringLiteral("AlteracaoIVA"), QStringLiteral("AlteracaoIVAProduto"), t.Tabela()};
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = tabelas;
        f.ignoradas = ignoradas;
        f.escrita = [&] {
            QString msg;
            return t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg);
        };
        EXPECT_GT(f.corre(), 5);
    }
    QString msg;
    ASSERT_TRUE(t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg)) << msg.toStdString();
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = tabelas;
        f.ignoradas = ignoradas;
        f.escrita = [&] { return t.DesfazerAlteracao(t.UltimaAlteracao(), msg); };
        EXPECT_GE(f.corre(), 3);
    }
    // The undo's last clean run left the products back at 23.
    lista(t, false, true, 23);
    t.MarcaTodas();
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = {t.Tabela()};
        f.repor = [&] {
            lista(t, false, true, 23);
            t.MarcaTodas();
        };
        f.escrita = [&] {
            try {
                lista(t, false, false);
                return true;
            } catch (const db::DbError&) {
                return false;
            }
        };
        f.toleradas = QStringLiteral("Z_TAB_CIVA|sqlite_master|information_schema|pg_catalog|pg_class");
        EXPECT_GE(f.corre(), 4);
    }
}

// Ten thousand products: the bar moves piece by piece, a stop half way changes nothing, the
// whole change and its undo go through.
TEST_P(TaxasIvaProdutosTest, TenThousandProductsWithProgressAndCancel)
{
    cn().Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
                             " INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, TxIvaOld) SELECT 'P' || i, 'Produto ' || i, 23, 0 FROM n"));
    lists::TaxasIvaProdutos t(&cn(), 3);
    lista(t, false, true, 23);
    EXPECT_EQ(t.MarcaTodas(), 10003);
    const QString antes = produtos();
    std::vector<int> passos;
    QString msg;
    EXPECT_FALSE(t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg, [&](int feitos, int total) {
        EXPECT_EQ(total, 10003);
        passos.push_back(feitos);
        return feitos < 5000;
    }));
    EXPECT_TXT(msg, QStringLiteral("Operação cancelada."));
    EXPECT_EQ(produtos(), antes);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM AlteracaoIVA")).toInt(), 0);
    ASSERT_GE(passos.size(), 3u);
    EXPECT_EQ(passos.front(), 0);

    passos.clear();
    ASSERT_TRUE(t.AlterarTaxaIva(13, QDate(2025, 7, 1), msg, [&](int feitos, int) {
        passos.push_back(feitos);
        return true;
    })) << msg.toStdString();
    EXPECT_EQ(passos.back(), 10003);
    EXPECT_TRUE(std::is_sorted(passos.begin(), passos.end()));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE TIvaProduto = 13 AND TxIvaOld = 23")).toInt(), 10003);
    ASSERT_TRUE(t.DesfazerAlteracao(t.UltimaAlteracao(), msg)) << msg.toStdString();
    EXPECT_EQ(produtos(), antes);
}

KV_ON_BOTH_ENGINES(TaxasIvaProdutosTest);

} // namespace
