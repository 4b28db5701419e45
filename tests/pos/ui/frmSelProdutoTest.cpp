/*
 * Drives the product picker through its boxes and keys and checks which references its grid lists.
 * `abre` hands the form its connection and starting text, then plants a callback that shows the
 * form, runs the test's steps and returns the dialog's result. The steps therefore run inside
 * ShowEcran, and the checks after `abre` see what the form left in Resposta and CodigoProduto. Key
 * 0 chooses the current row, key 1 searches and key 2 leaves.
 */
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/ui/frmSelProduto.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/VistaGrelha.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using kvtest::dialogs;

namespace {

// The product search over a company database with a few products of its own.
class PesquisaProduto : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that method, so it has to be tested here
        // before the database is touched.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Produto"), QStringLiteral("Layout")});
        // The searches depend on these values: "12" occurs in two references, "de" in two names,
        // "999" in one barcode, and two products have no barcode.
        const char* const produtos[][4] = {{"A120", "Água 1,5 l", "5601234567890", "1"},
                                          {"B012", "Bolo de arroz", "", "1"},
                                          {"C300", "Café d'Ouro", "5609999000017", "0"},
                                          {"D400", "Doce de ovos", "", "1"}};
        for (const auto& p : produtos)
            ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, CodBarraProduto, ActivoProduto) VALUES (?, ?, ?, ?)"),
                                   {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromLatin1(p[3]).toInt()}),
                      1);
        dialogs().clear();
        kvtest::servicos().clear();
        users::userFact().Supervisor = false;
        cls2004Keyboard::PausaMs = 0;
    }
    void TearDown() override
    {
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    // Opens the picker with a reference text; `passos` run while it is open.
    void abre(frmSelProduto& f, const QString& codigo, std::function<void(frmSelProduto&)> passos)
    {
        f.AdoCn = &cn();
        f.CodigoProduto = codigo;
        // The first test opens the same form twice, so an answer from an earlier opening must not
        // linger.
        f.Resposta = false;
        // `f` is captured by reference, so the callback may only run while the caller's form is
        // alive, as it is during ShowEcran below.
        kvtest::servicos().janela = [&f, passos](QObject&) {
            f.show();
            // Qt gives keyboard focus only within the active window, and the steps rely on
            // setFocus to switch boxes.
            QApplication::setActiveWindow(&f);
            passos(f);
            return f.result();
        };
        f.ShowEcran(nullptr, false);
    }
    // Rows are read in grid order, so comparing the list checks the sorting as well as the filter.
    static QStringList refs(frmSelProduto& f)
    {
        QStringList r;
        for (int i = 0; i < f.GridDados->LinhasCount(); ++i) r << f.GridDados->TextoCelula(i, QStringLiteral("RefProduto"));
        return r;
    }
};

TEST_P(PesquisaProduto, OpensWithTheReferenceAndSearchesOneBoxAtATime)
{
    frmSelProduto f;
    abre(f, QString(), [](frmSelProduto& s) {
        EXPECT_EQ(s.lblTitulo->text(), QStringLiteral("PESQUISA DE PRODUTO"));
        EXPECT_EQ(refs(s), (QStringList{"A120", "B012", "C300", "D400"})) << "every product, inactive too, by name";
        // Row 1 is B012, stored with an empty barcode.
        EXPECT_EQ(s.GridDados->TextoCelula(1, QStringLiteral("CodBarraProduto")), QStringLiteral("N/D"));
        kvtest::gravaEcra(&s, QStringLiteral("frmSelProduto"));
        s.PressBotao(2);
    });
    EXPECT_FALSE(f.Resposta);

    // The text matches anywhere in the reference: inside A120 and at the end of B012.
    abre(f, QStringLiteral("12"), [](frmSelProduto& s) {
        EXPECT_EQ(refs(s), (QStringList{"A120", "B012"}));
        // Typing a name empties the reference box: the next search is by name only.
        s.EcrFiltro[1]->setFocus();
        EXPECT_EQ(s.EcrFiltro[0]->text(), QString());
        EXPECT_EQ(s.FiltroActual(), 1);
        s.EcrFiltro[1]->setText(QStringLiteral("de"));
        s.PressBotao(1);
        EXPECT_EQ(refs(s), (QStringList{"B012", "D400"}));
        // The barcode box switches the keyboard to digits.
        s.EcrFiltro[2]->setFocus();
        EXPECT_TRUE(s.Teclado->Numerico());
        s.EcrFiltro[2]->setText(QStringLiteral("999"));
        s.PressBotao(1);
        EXPECT_EQ(refs(s), (QStringList{"C300"}));
        // Key 0 takes the grid's current row, so one is made current first.
        s.GridDados->setCurrentIndex(s.GridDados->model()->index(0, 0));
        s.PressBotao(0);
    });
    EXPECT_TRUE(f.Resposta);
    EXPECT_EQ(f.CodigoProduto, QStringLiteral("C300"));
}

TEST_P(PesquisaProduto, AnApostropheIsSearchedAsTheAcuteAccent)
{
    // SetUp stored a plain apostrophe. With the accent in the row, typing d'Ouro finds it only if
    // the search converts the character.
    exec(QStringLiteral("UPDATE Produto SET DescProduto = 'Café d´Ouro' WHERE RefProduto = 'C300'"));
    frmSelProduto f;
    abre(f, QString(), [](frmSelProduto& s) {
        s.EcrFiltro[1]->setFocus();
        s.EcrFiltro[1]->setText(QStringLiteral("d'Ouro"));
        s.PressBotao(1);
        EXPECT_EQ(refs(s), (QStringList{"C300"}));
        // Spliced into the statement, this condition would be true for each row and list all four
        // products.
        s.EcrFiltro[1]->setText(QStringLiteral("x' OR '1'='1"));
        s.PressBotao(1);
        EXPECT_EQ(refs(s), QStringList()) << "the text is a value, never SQL";
        s.PressBotao(2);
    });
    EXPECT_TRUE(dialogs().calls.empty());
}

TEST_P(PesquisaProduto, ChoosingNothingIsRefusedAndEnterSearches)
{
    frmSelProduto f;
    abre(f, QStringLiteral("zzz"), [](frmSelProduto& s) {
        EXPECT_EQ(refs(s), QStringList());
        s.PressBotao(0);
        // A failed ASSERT leaves only this lambda, but that is enough to protect the calls[0] read
        // below.
        ASSERT_EQ(dialogs().calls.size(), 1u);
        EXPECT_EQ(dialogs().calls[0].message, QStringLiteral("Produto não seleccionado!"));
        EXPECT_TRUE(s.isVisible());
        // Enter on the keyboard runs the search, also when the grid has the keys.
        s.EcrFiltro[0]->setFocus();
        s.EcrFiltro[0]->setText(QStringLiteral("D"));
        s.GridDados->setFocus();
        EXPECT_TRUE(s.GrelhaComFoco());
        // 13 is the Enter key code. With the grid focused it must still search, not choose the row
        // and close.
        emit s.Teclado->OnKeyDown(13, 0);
        EXPECT_EQ(refs(s), (QStringList{"D400"}));
        EXPECT_TRUE(s.isVisible());
        s.PressBotao(2);
    });
    EXPECT_FALSE(f.Resposta);
    // Leaving without a choice hands back an empty reference, not the "zzz" passed in.
    EXPECT_EQ(f.CodigoProduto, QString());
}

TEST_P(PesquisaProduto, PaintOnlyRunsNoQueryAndClosesByItself)
{
    frmSelProduto f;
    f.AdoCn = &cn();
    f.CodigoProduto = QStringLiteral("keep");
    // A real exec() blocks until the dialog closes. No step presses a key, so the form has to end
    // it by itself.
    kvtest::servicos().janela = [](QObject& j) { return static_cast<QDialog&>(j).exec(); };
    QElapsedTimer t;
    t.start();
    f.ShowEcran(nullptr, true);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(f.Resposta);
    EXPECT_EQ(f.GridDados->LinhasCount(), 0);
    EXPECT_EQ(f.EcrFiltro[0]->text(), QString());
    // Unlike leaving with key 2, painting only keeps the caller's reference.
    EXPECT_EQ(f.CodigoProduto, QStringLiteral("keep"));
}

TEST_P(PesquisaProduto, ASavedViewAndTheOperatorsArrangementWithinAnOpening)
{
    widgets::VistaGrelha v;
    for (const char* c : {"RefProduto", "DescProduto", "CodBarraProduto"}) {
        widgets::ColunaVista col;
        col.Chave = col.CampoDados = QLatin1String(c);
        col.Titulo = QLatin1String(c);
        col.Visivel = QLatin1String(c) != QLatin1String("CodBarraProduto");
        v.Colunas.push_back(col);
    }
    // The -1 reverses the order, so D400 comes first and A120 last.
    v.ChavesOrdenacao = {widgets::ChaveVista{1, -1}};
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                          "VALUES (900040, 0, 'CFG', 'FPROD', ?, 1)"),
                           {v.Texto()}),
              1);
    frmSelProduto f;
    abre(f, QString(), [](frmSelProduto& s) {
        EXPECT_EQ(refs(s), (QStringList{"D400", "C300", "B012", "A120"})) << "the view's sort";
        EXPECT_EQ(s.GridDados->ColunasVisiveis(), (QStringList{"RefProduto", "DescProduto"}));
        // The saved view shows this column, so it would reappear if the next search applied the
        // view again.
        s.GridDados->setColumnHidden(1, true);
        s.PressBotao(1);
        EXPECT_EQ(s.GridDados->ColunasVisiveis(), (QStringList{"RefProduto"}));
        // Right clicks: nothing for an operator, "not available" for a supervisor.
        QTest::mouseClick(s.GridDados->viewport(), Qt::RightButton);
        EXPECT_TRUE(dialogs().calls.empty());
        s.PressBotao(2);
    });
}

// TEST_P bodies run only once their suite is instantiated with parameters.
KV_ON_BOTH_ENGINES(PesquisaProduto);

} // namespace
