/*
 * Runs the batch-entry dialog against a test database, on its own and as opened by the product
 * lookup. The fixture creates a newspaper product and hands the dialog's entry function to
 * clsProduto, so a lookup that needs a batch opens the dialog modally. A handler queued beforehand
 * with quandoModal then checks the dialog and ends it. The result comes back in the fields of p,
 * whose side, date and batch the tests set before the lookup.
 */
#include "StockDb.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "stock/clsProduto.h"
#include "stock/ui/frmLoteNumero.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

// The batch-entry screen over a daily newspaper moved by sequential editions of four digits.
class LoteNumeroEcraTest : public kvtest::StockDb {
protected:
    void SetUp() override
    {
        StockDb::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is tested here
        // before any product is inserted.
        if (HasFatalFailure() || IsSkipped()) return;
        jornal = novoProduto(QStringLiteral("JOR001"), {{QStringLiteral("DescProduto"), QStringLiteral("Jornal diário")},
                                                        {QStringLiteral("PapelariaProduto"), 1}, {QStringLiteral("TipoPeriodProduto"), 0},
                                                        {QStringLiteral("FreqPeriodProduto"), 1}, {QStringLiteral("SeqPeriodProduto"), 1},
                                                        {QStringLiteral("TamPeriodProduto"), 4}});
        p.setAdoCn(&cn());
        p.Recolha = 1;
        p.DataMov = QDate(2024, 5, 10);
        p.PrepararComandos();
        clsProduto::InstalaPedidoLote(&frmLoteNumero::Pede);
    }
    void TearDown() override
    {
        // The installed function belongs to clsProduto, not to this fixture, so it is cleared
        // before the database goes away.
        clsProduto::InstalaPedidoLote({});
        StockDb::TearDown();
    }
    clsProduto p;
    qint32 jornal = 0;
};

TEST_P(LoteNumeroEcraTest, NoOpenEditionThenTodaysEditionIsProposedAndConfirmed)
{
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(jornal, false))); // loads the period without asking
    {
        frmLoteNumero f(p);
        EXPECT_EQ(f.LblProduto()->text(), QStringLiteral("Jornal diário"));
        EXPECT_TRUE(f.NumeroDoLote().isEmpty());
        EXPECT_EQ(f.EcrDataLote()->date(), QDate(2024, 5, 10));
        EXPECT_FALSE(f.FrDevolucao()->isEnabled()); // sale side: no return date
        f.ConfirmaLote();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Tem de indicar o código do Lote!")});
        f.EcrNumLote()->setValue(412);
        EXPECT_EQ(f.NumeroDoLote(), QStringLiteral("0412"));
        f.ConfirmaLote();
        EXPECT_TRUE(f.Resposta);
        EXPECT_GT(f.LoteID, 0);
    }
    // The edition dated today is current: it is shown and chosen from the list.
    exec(QStringLiteral("UPDATE ProdutoLote SET DtLote = '2024-05-10'"));
    // The handler is queued before the lookup because PesquisaRef does not return until the dialog
    // it opens has closed.
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frmLoteNumero*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->NumeroDoLote(), QStringLiteral("0412"));
        EXPECT_EQ(f->ComboLote()->count(), 1);
        EXPECT_EQ(f->ComboLote()->currentIndex(), 0);
        EXPECT_TRUE(f->ComboLote()->currentText().startsWith(QStringLiteral("0412 de 10-05-2024")));
        kvtest::gravaEcra(f, QStringLiteral("frmLoteNumero"));
        QTest::keyClick(f, Qt::Key_F7);
    });
    ASSERT_TRUE(kvtest::achou(p.PesquisaRef(QStringLiteral("JOR001"), true)));
    EXPECT_EQ(p.LoteCodigo, QStringLiteral("0412"));
    // ComLote() reads false once a batch has been chosen, and true further down, where the dialog
    // is left without one.
    EXPECT_FALSE(p.ComLote());
    // The next day proposes the next number (for a line without a batch yet: a batch handed in
    // is shown instead); leaving without a batch does not load the product.
    p.DataMov = QDate(2024, 5, 11);
    p.LoteID = 0;
    p.LoteCodigo.clear();
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frmLoteNumero*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->NumeroDoLote(), QStringLiteral("0413"));
        // Batch 0412 is dated the 10th and the period is daily, so on the 11th it is not
        // preselected and only the next number is proposed.
        EXPECT_EQ(f->ComboLote()->currentIndex(), -1);
        f->reject();
    });
    EXPECT_TRUE(kvtest::naoAchou(p.PesquisaRef(QStringLiteral("JOR001"), true)));
    EXPECT_TRUE(p.ComLote());
    EXPECT_EQ(p.LoteID, 0);
}

TEST_P(LoteNumeroEcraTest, PurchaseSideReturnDateAndWeeks)
{
    exec(QStringLiteral("UPDATE Produto SET DevPeriodProduto = 1"));
    p.Recolha = 2;
    p.DataMov = QDate(2022, 3, 1);
    ASSERT_TRUE(kvtest::achou(p.PesquisaID(jornal, false)));
    frmLoteNumero f(p);
    EXPECT_TRUE(f.FrDevolucao()->isEnabled());
    f.EcrSem()->setValue(10);
    // Week and return date drive each other: week 10 is nine times seven days after 1 January
    // 2022, which is 5 March.
    EXPECT_EQ(f.EcrDtDev()->date(), QDate(2022, 3, 5));
    f.EcrDtDev()->setDate(QDate(2022, 1, 1));
    EXPECT_EQ(f.EcrSem()->value(), 1);
}

KV_ON_BOTH_ENGINES(LoteNumeroEcraTest);

} // namespace
