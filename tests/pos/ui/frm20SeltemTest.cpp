/*
 * Checks a selection window that turns a textual column list and a typed pattern into SQL, lists
 * the rows found and hands back one value of the chosen row. The column parser and the condition
 * builder are static and are tested without a database; the window tests use a small Cliente
 * table. There, Mostra opens the window through the janela callback, which searches, sorts and
 * chooses, and the outcome is read from bSelelecionou and SaidaValor once Mostra returns.
 */
#include "db/Connection.h"
#include "pos/ui/frm20Seltem.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A column is written as name, title and width between angle brackets. A missing title falls back
// to the name while an empty one stays empty, a missing width becomes 1000, and blanks or line
// breaks around the columns are skipped.
TEST(SeleccaoGrelha, ColumnListAndSearchCondition)
{
    std::vector<frm20Seltem::Coluna> c;
    ASSERT_TRUE(frm20Seltem::LeColunas(QStringLiteral(" <CodEntidade|Código|800><NomeEntidade|Nome>\r\n<IdEntidade||0>"), c));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].titulo, QStringLiteral("Código"));
    EXPECT_EQ(c[0].largura, 800);
    EXPECT_EQ(c[1].largura, 1000);
    EXPECT_EQ(c[2].titulo, QString());
    EXPECT_EQ(c[2].largura, 0);
    // The vector still holds the three columns of the previous call, so finding Nome at index 0
    // shows that the parser replaces the contents instead of appending.
    ASSERT_TRUE(frm20Seltem::LeColunas(QStringLiteral("<Nome>"), c));
    EXPECT_EQ(c[0].nome, QStringLiteral("Nome"));
    EXPECT_EQ(c[0].titulo, QStringLiteral("Nome"));
    // A missing opening bracket, or anything but white space between two columns, makes the whole
    // list fail.
    EXPECT_FALSE(frm20Seltem::LeColunas(QStringLiteral("Nome|x>"), c));
    EXPECT_FALSE(frm20Seltem::LeColunas(QStringLiteral("<A> x <B>"), c));

    // The star and the question mark become the LIKE wildcards % and _. An apostrophe becomes an
    // acute accent, so it does not close the quoted text: A?a'x turns into A_a´x.
    EXPECT_EQ(frm20Seltem::Condicao(QStringLiteral("NomeEntidade"), QStringLiteral("Ana*")), QStringLiteral(" WHERE NomeEntidade LIKE 'Ana%'"));
    EXPECT_EQ(frm20Seltem::Condicao(QStringLiteral("N"), QStringLiteral("A?a'x")), QStringLiteral(" WHERE N LIKE 'A_a´x'"));
    // A pattern of just a star and blanks would restrict nothing, so it gives no WHERE at all, the
    // same as an empty pattern.
    EXPECT_EQ(frm20Seltem::Condicao(QStringLiteral("N"), QStringLiteral(" * ")), QString());
    EXPECT_EQ(frm20Seltem::Condicao(QStringLiteral("N"), QString()), QString());
}

class SeleccaoEcra : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp does not leave this method by itself, so the tables must not be
        // touched after one.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Cliente")});
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade) VALUES ('1', 'Ana Sousa')"));
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade) VALUES ('2', 'Bruno Lima')"));
        // The empty code gives a choice whose value is empty; only bSelelecionou can then tell it
        // from no choice at all.
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade) VALUES ('', 'Anabela')"));
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
    }
    void TearDown() override
    {
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    // PesquisaColuna and PesquisaDesign run in parallel: Nome is the caption for NomeEntidade and
    // Código the one for CodEntidade, so both lists must keep the same order and length.
    void prepara(frm20Seltem& f)
    {
        f.AdoCn = &cn();
        f.EcranNome = QStringLiteral("Clientes\r\n");
        f.PesquisaColuna = QStringLiteral("NomeEntidade|CodEntidade");
        f.PesquisaDesign = QStringLiteral("Nome|Código");
        f.SaidaColuna = QStringLiteral("CodEntidade");
        f.SQLLista = QStringLiteral("SELECT CodEntidade, NomeEntidade, IdEntidade FROM Cliente");
        f.ListaColunas = QStringLiteral("<CodEntidade|Código|800><NomeEntidade|Nome><IdEntidade||0>");
    }
    static QStringList nomes(frm20Seltem& f)
    {
        QStringList r;
        for (int i = 0; i < f.GridEX1->LinhasCount(); ++i) r << f.GridEX1->TextoCelula(i, QStringLiteral("NomeEntidade"));
        return r;
    }
};

TEST_P(SeleccaoEcra, FiltersSortsAndChooses)
{
    frm20Seltem f;
    prepara(f);
    // The search box appends a star to the value handed in: Ana becomes Ana*, which finds Ana
    // Sousa and Anabela but not Bruno Lima.
    f.ValorIN = QStringLiteral("Ana");
    kvtest::servicos().janela = [&f](QObject&) {
        f.show();
        EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Clientes"));
        EXPECT_EQ(f.EditNome->text(), QStringLiteral("Ana*"));
        EXPECT_EQ(nomes(f), (QStringList{"Ana Sousa", "Anabela"}));
        EXPECT_EQ(f.GridEX1->Coluna(QStringLiteral("CodEntidade"))->Largura, 800);
        // IdEntidade was given width 0 in the column list, and that hides it.
        EXPECT_FALSE(f.GridEX1->Coluna(QStringLiteral("IdEntidade"))->Visivel);
        // The second call for the same column reverses the order. The blank in Ana Sousa sorts
        // before the b of Anabela, so descending order puts Anabela first.
        f.OrdenaColuna(1);
        f.OrdenaColuna(1);
        EXPECT_TRUE(f.SQLActual().endsWith(QStringLiteral(" ORDER BY NomeEntidade DESC"))) << f.SQLActual().toStdString();
        EXPECT_EQ(nomes(f), (QStringList{"Anabela", "Ana Sousa"}));
        // The sort order survives a new search: the star brings back all three rows, still
        // descending, which puts Bruno Lima with code 2 on row 0.
        f.EditNome->setText(QStringLiteral("*"));
        f.Pesquisa();
        EXPECT_EQ(nomes(f).size(), 3);
        kvtest::gravaEcra(&f, QStringLiteral("frm20Seltem"));
        f.GridEX1->setCurrentIndex(f.GridEX1->model()->index(0, 0)); // Bruno, descending
        QTest::keyClick(f.GridEX1, Qt::Key_Return);
        return 1;
    };
    f.Mostra(nullptr);
    EXPECT_TRUE(f.bSelelecionou);
    EXPECT_EQ(f.SaidaValor, QStringLiteral("2"));

    // A row whose value is empty is chosen with an empty value.
    kvtest::servicos().janela = [&f](QObject&) {
        f.EditNome->setText(QStringLiteral("Anab*"));
        f.Pesquisa();
        f.GridEX1->setCurrentIndex(f.GridEX1->model()->index(0, 0));
        f.Escolhe();
        return 1;
    };
    // The same window object is opened again while SaidaValor still holds 2, so the empty value
    // expected below shows that the second choice overwrote it.
    f.ValorIN = QStringLiteral("Anab");
    f.Mostra(nullptr);
    EXPECT_TRUE(f.bSelelecionou);
    EXPECT_EQ(f.SaidaValor, QString());
}

TEST_P(SeleccaoEcra, ABadColumnListOrNoSearchColumn)
{
    frm20Seltem f;
    prepara(f);
    // Without its opening bracket the list cannot be parsed, and Mostra must return without
    // opening a window, which leaves the counter at 0.
    f.ListaColunas = QStringLiteral("CodEntidade>");
    int aberturas = 0;
    kvtest::servicos().janela = [&aberturas](QObject&) { return ++aberturas; };
    f.Mostra(nullptr);
    EXPECT_EQ(aberturas, 0);
    EXPECT_FALSE(f.bSelelecionou);

    prepara(f);
    f.PesquisaColuna.clear();
    f.PesquisaDesign.clear();
    kvtest::servicos().janela = [&f](QObject&) {
        // isHidden is asked because this callback does not show the window: isVisible would be
        // false for a child whether or not it had been hidden itself.
        EXPECT_TRUE(f.EditNome->isHidden());
        f.Abandona();
        return 0;
    };
    f.Mostra(nullptr);
    // Messages have been collected since SetUp, so this covers both openings: the refused column
    // list and the missing search column together leave exactly one.
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("CRIAR GRELHA")});
    EXPECT_FALSE(f.bSelelecionou);
}

KV_ON_BOTH_ENGINES(SeleccaoEcra);

} // namespace
