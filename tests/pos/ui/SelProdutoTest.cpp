/*
 * Runs the product selection screen over six seeded products and checks its wildcard filters,
 * sorting, row colours and the choice it hands back. Each test sets the mode on a SelProduto, then
 * abre shows it and runs the test's steps inside the window callback. What was chosen is read from
 * the object's fields once abre returns, after the screen has closed. The expected lists depend on
 * the seeded rows, so a new product can change several of them.
 */
#include "db/Connection.h"
#include "pos/ui/SelProduto.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SelProdutoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({QStringLiteral("Produto"), QStringLiteral("FornecedorProduto"), QStringLiteral("Layout")});
        struct P {
            const char* ref;
            const char* desc;
            const char* barras;
            int activo, act, composto;
        };
        // The rows differ so that each filter has something to leave out: XAB contains AB without
        // starting with it, Z12 is the only inactive one, AB-1 the only one with ActProduto 0 and
        // K123 the only composed one.
        const P produtos[] = {{"AB", "Abacate", "", 1, 1, 0},          {"ABC", "Abóbora", "", 1, 1, 0},
                              {"AB-1", "Abrunho", "5609900000013", 1, 0, 0}, {"XAB", "Caixa AB", "", 1, 1, 0},
                              {"Z12", "Zimbro", "99912", 0, 1, 0},          {"K123", "Kit de frutas", "", 1, 1, 1}};
        for (const P& p : produtos)
            ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, DescUsrProduto, CodBarraProduto, ActivoProduto, "
                                                  "ActProduto, CompostoProduto, QtStockProduto, QtResProduto, QtExtProduto) VALUES (?, ?, ?, ?, ?, ?, ?, 10, 2, 1)"),
                                   {QString::fromLatin1(p.ref), QString::fromUtf8(p.desc), QString::fromUtf8(p.desc), QString::fromLatin1(p.barras),
                                    p.activo, p.act, p.composto}),
                      1);
        // Supplier 9 gets the codes X1-XAB and X1-Z12, one for an active product and one for an
        // inactive one.
        exec(QStringLiteral("INSERT INTO FornecedorProduto (IdFornecedor, IdProduto, CodArtForn) "
                            "SELECT 9, IdProduto, 'X1-' || RefProduto FROM Produto WHERE RefProduto IN ('XAB', 'Z12')"));
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
    }
    void TearDown() override
    {
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    // Reads the rows in displayed order, so comparing the list checks the sorting as well as the
    // filter.
    static QStringList refs(SelProduto& s, const char* campo = "RefProduto")
    {
        QStringList r;
        for (int i = 0; i < s.GridEX1->LinhasCount(); ++i) r << s.GridEX1->TextoCelula(i, QString::fromLatin1(campo));
        return r;
    }
    void abre(SelProduto& s, std::function<void(SelProduto&)> passos)
    {
        s.AdoCn = &cn();
        // The callback keeps s by reference and must not run once the test's SelProduto is gone.
        kvtest::servicos().janela = [&s, passos](QObject&) {
            s.show();
            passos(s);
            // Steps that end in Return, Escape or Escolhe have already closed the screen; this
            // closes it when they did not, for example after an ASSERT that returned early from
            // the steps.
            if (s.isVisible()) s.Abandona();
            return s.result();
        };
        s.Mostra(nullptr);
    }
};

TEST_P(SelProdutoTest, PrefixWildcardsAndTheActiveFilter)
{
    SelProduto s;
    s.myRefProduto = QStringLiteral("AB");
    abre(s, [](SelProduto& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Selecção de Produto"));
        EXPECT_EQ(f.EditProduto->text(), QStringLiteral("AB*"));
        EXPECT_EQ(refs(f), (QStringList{"AB", "AB-1", "ABC"})) << "reference or barcode starting with AB, by reference";
        EXPECT_EQ(f.GridEX1->TextoCelula(0, QStringLiteral("QtDisp")).isEmpty(), false);
        // Both K123 and Z12 contain 12, so only the active filter separates them.
        f.EditProduto->setText(QStringLiteral("*12*"));
        f.Filtrar();
        EXPECT_EQ(refs(f), QStringList{"K123"}) << "Z12 is inactive";
        f.chkActivo->setChecked(false);
        f.Filtrar();
        EXPECT_EQ(refs(f), (QStringList{"K123", "Z12"}));
        kvtest::gravaEcra(&f, QStringLiteral("SelProduto"));
        f.EditProduto->setText(QStringLiteral("Z1?"));
        f.Filtrar();
        EXPECT_EQ(refs(f), QStringList{"Z12"});
        // Typed without an asterisk, AB still works as a prefix and finds AB-1; of the three AB
        // references only Abrunho has a description starting with Abr.
        f.EditProduto->setText(QStringLiteral("AB"));
        f.EditDescricao->setText(QStringLiteral("Abr"));
        f.Filtrar();
        EXPECT_EQ(refs(f), QStringList{"AB-1"}) << "both boxes must match";
        f.EditProduto->clear();
        f.EditDescricao->clear();
        f.chkActivo->setChecked(true);
        f.Filtrar();
        // Six products less the inactive Z12, as chkActivo is on again.
        EXPECT_EQ(refs(f).size(), 5);
        // Header clicks: the reference sorted ascending goes descending.
        f.OrdenaColuna(0);
        EXPECT_EQ(refs(f).first(), QStringLiteral("XAB"));
        f.OrdenaColuna(0);
        EXPECT_EQ(refs(f).first(), QStringLiteral("AB"));
        // Row 1 is AB-1 only because the second header click restored ascending order: AB, AB-1,
        // ABC, K123, XAB.
        f.GridEX1->setCurrentIndex(f.GridEX1->model()->index(1, 0));
        QTest::keyClick(f.GridEX1, Qt::Key_Return);
    });
    EXPECT_TRUE(s.bSelecionou);
    EXPECT_EQ(s.ProdutoSel, QStringLiteral("AB-1"));
    EXPECT_EQ(s.DescProdutoSel, QStringLiteral("Abrunho"));
    EXPECT_GT(s.IdProdutoSel, 0);
}

TEST_P(SelProdutoTest, ComposedLeftOutAndRowStyles)
{
    SelProduto s;
    s.VerNaoCompostos = true;
    // The screen code follows the mode fields set beforehand: 5042 here, 5041 in the supplier mode
    // below.
    EXPECT_EQ(s.CodigoEcra(), 5042);
    abre(s, [](SelProduto& f) {
        // Z12 is listed only with the active filter off, and its row is needed for the colour
        // checks.
        f.chkActivo->setChecked(false);
        f.EditProduto->clear();
        f.Filtrar();
        EXPECT_FALSE(refs(f).contains(QStringLiteral("K123")));
        const int z = int(refs(f).indexOf(QStringLiteral("Z12")));
        // A failure here leaves only the lambda; abre still closes the screen and the test goes on
        // after it.
        ASSERT_GE(z, 0);
        EXPECT_EQ(f.GridEX1->model()->index(z, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 0, 0));
        EXPECT_EQ(f.GridEX1->model()->index(z, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 255, 255));
        const int a = int(refs(f).indexOf(QStringLiteral("AB-1")));
        // AB-1 is active but has ActProduto 0, which gives it a yellow background instead of the
        // dark red of the inactive Z12.
        EXPECT_EQ(f.GridEX1->model()->index(a, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        QTest::keyClick(f.GridEX1, Qt::Key_Escape);
    });
    EXPECT_FALSE(s.bSelecionou);
}

TEST_P(SelProdutoTest, SupplierModeListsTheSuppliersProductsFirst)
{
    SelProduto s;
    s.bUsaTabRel = true;
    s.mIdEntidade = 9;
    s.bMeusCodigos = false;
    // No product reference or barcode starts with X1, so a match can come only from the supplier's
    // codes.
    s.myRefProduto = QStringLiteral("X1");
    EXPECT_EQ(s.CodigoEcra(), 5041);
    abre(s, [](SelProduto& f) {
        EXPECT_TRUE(f.ChkForn->isVisible());
        EXPECT_FALSE(f.lblCodigo->isVisible());
        EXPECT_TRUE(f.ChkForn->isChecked());
        EXPECT_EQ(refs(f), QStringList{"XAB"}) << "X1 matches the supplier's code; Z12 is inactive";
        EXPECT_EQ(refs(f, "RefProdForn"), QStringList{"X1-XAB"});
        // With the box empty the other suppliers' products appear too, although ChkForn was
        // checked on opening: XAB moves to the front and the rest follow by reference.
        f.EditProduto->clear();
        f.Filtrar();
        EXPECT_EQ(refs(f), (QStringList{"XAB", "AB", "AB-1", "ABC", "K123"})) << "the supplier's first, each product once";
        f.GridEX1->setCurrentIndex(f.GridEX1->model()->index(0, 0));
        f.Escolhe();
    });
    EXPECT_TRUE(s.bSelecionou);
    // In this mode ProdutoSel carries the supplier's code, not the product's own reference XAB, so
    // a caller cannot take it for a RefProduto.
    EXPECT_EQ(s.ProdutoSel, QStringLiteral("X1-XAB")) << "the supplier's article code";
}

KV_ON_BOTH_ENGINES(SelProdutoTest);

} // namespace
