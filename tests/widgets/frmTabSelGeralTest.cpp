#include "WidgetTestSupport.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/frm2004Filtrar.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frmTabSelGeral.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Runs the steps inside the modal loop once the picker has put its row in place (50 ms after a
// load); waits on that, not on a time, so a loaded machine only makes it slower.
void duranteComEspera(const frmTabSelGeral& janela, std::function<void()> passos)
{
    QTimer::singleShot(0, [&janela, passos = std::move(passos)] {
        EXPECT_TRUE(QTest::qWaitFor([&janela] { return janela.Pronto(); }, 30000));
        passos();
    });
}

class GrelhaSelTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        kvtest::dialogs().clear();
        createTables({"Layout"});
        exec("CREATE TABLE IsencaoSel (IdIIva NUMERIC(9,2), CodIIva VARCHAR(10), DescIIva VARCHAR(100))");
        exec("INSERT INTO IsencaoSel VALUES (1, 'M01', 'Artigo 16.º n.º 6 do CIVA')");
        exec("INSERT INTO IsencaoSel VALUES (2, '  M07 ', 'Artigo 9.º do CIVA')");
        exec("INSERT INTO IsencaoSel VALUES (12.5, 'M10', 'Artigo 53.º do CIVA')");
        exec("INSERT INTO IsencaoSel VALUES (12.6, 'M11', 'Regime particular do tabaco')");
        exec("INSERT INTO IsencaoSel VALUES (13.5, 'M99', 'Não sujeito; não tributado')");
        f.AdoCn = &cn();
        f.TabelaDados = "IsencaoSel";
        f.TabelaChave = "IdIIva";
        f.TabelaColuna = "CodIIva";
        f.TabelaInfo = "IVA - Códigos de Isenção";
        f.Numlayout = 3080;
    }
    // Opens the picker modally and runs the steps once the list is on screen.
    void abre(std::function<void()> passos)
    {
        duranteComEspera(f, [this, passos] {
            passos();
            if (f.isVisible()) f.done(0);
        });
        f.exec();
    }
    frmTabSelGeral f;
};

} // namespace

TEST_P(GrelhaSelTest, OpensOnTheGivenKeyAndF8InTheGridChoosesIt)
{
    f.TabelaID = 2;
    abre([this] {
        EXPECT_EQ(f.windowTitle(), "IVA - Códigos de Isenção");
        EXPECT_EQ(f.GridDados()->model()->rowCount(), 5);
        EXPECT_TRUE(f.GridDados()->isColumnHidden(0)); // the key column
        ASSERT_EQ(f.linhaActual(), 1);
        kvtest::gravaImagem(&f, "frmTabSelGeral");
        QTest::keyClick(f.GridDados(), Qt::Key_F8);
    });
    EXPECT_TRUE(f.Seleccionou);
    EXPECT_EQ(f.TabelaC1, "M07");
    EXPECT_EQ(f.TabelaID, 2);
    EXPECT_EQ(f.linhaActual(), 1); // the key did not reach the grid
}

TEST_P(GrelhaSelTest, KeyReadAsNumberRoundsHalfToEven)
{
    struct Caso {
        int linha, id;
        const char* cod;
    } casos[] = {{2, 12, "M10"}, {3, 13, "M11"}, {4, 14, "M99"}};
    for (const Caso& c : casos) {
        frmTabSelGeral g;
        g.AdoCn = &cn();
        g.TabelaDados = "IsencaoSel";
        g.TabelaChave = "IDIIVA"; // column names without regard to case
        g.TabelaColuna = "codiiva";
        duranteComEspera(g, [&] {
            g.MoveRegisto(0);
            for (int i = 0; i < c.linha; ++i) g.MoveRegisto(2);
            QTest::keyClick(g.OKButton(), Qt::Key_Return);
        });
        g.exec();
        EXPECT_TRUE(g.Seleccionou);
        EXPECT_EQ(g.TabelaID, c.id);
        EXPECT_EQ(g.TabelaC1, c.cod);
    }
}

TEST_P(GrelhaSelTest, UnknownKeyLeavesTheFirstRowAndMovesStopAtTheEnds)
{
    f.TabelaID = 777;
    abre([this] {
        EXPECT_EQ(f.linhaActual(), 0);
        f.MoveRegisto(1);
        EXPECT_EQ(f.linhaActual(), 0);
        f.MoveRegisto(3);
        EXPECT_EQ(f.linhaActual(), 4);
        f.MoveRegisto(2);
        EXPECT_EQ(f.linhaActual(), 4);
        f.accao("SAIR")->trigger();
    });
    EXPECT_FALSE(f.Seleccionou);
}

TEST_P(GrelhaSelTest, FailingLoadReportsAndAnEmptyListChoosesNothing)
{
    f.TabelaDados = "NaoExiste";
    abre([this] {
        f.OKButton()->click();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_FALSE(f.Seleccionou);
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.front().message, "FALHA AO PREPARAR LISTA DE DADOS");

    exec("DELETE FROM IsencaoSel");
    frmTabSelGeral g;
    g.AdoCn = &cn();
    g.TabelaDados = "IsencaoSel";
    g.TabelaChave = "IdIIva";
    g.TabelaColuna = "CodIIva";
    duranteComEspera(g, [&] {
        QTest::keyClick(g.GridDados(), Qt::Key_F8);
        g.CancelButton()->click();
    });
    g.exec();
    EXPECT_FALSE(g.Seleccionou);
}

TEST_P(GrelhaSelTest, TableNameWithABlankAndTheFilter)
{
    exec("CREATE TABLE \"Isencao Sel\" (IdIIva INTEGER, CodIIva VARCHAR(10))");
    exec("INSERT INTO \"Isencao Sel\" VALUES (5, 'M05')");
    exec("INSERT INTO \"Isencao Sel\" VALUES (6, 'M06')");
    f.TabelaDados = "Isencao Sel";
    f.SQLFiltro = "CodIIva = 'M06'";
    EXPECT_EQ(f.Instrucao(), " SELECT *  FROM \"Isencao Sel\" AS B  WHERE CodIIva = 'M06'");
    abre([this] {
        ASSERT_EQ(f.GridDados()->model()->rowCount(), 1);
        f.OKButton()->click();
    });
    EXPECT_EQ(f.TabelaID, 6);
    f.SQLFiltro = "   ";
    EXPECT_EQ(f.Instrucao(), " SELECT *  FROM \"Isencao Sel\" AS B ");
    f.Refrescar();
    EXPECT_EQ(f.GridDados()->model()->rowCount(), 2);
}

TEST_P(GrelhaSelTest, AViewSavedFromThePickerOpensTheNextPickerSortedAndItsFilterApplies)
{
    users::userFact().CODIGO = "ANA";
    abre([this] {
        EXPECT_FALSE(f.cbViews()->isEnabled()); // no view yet
        EXPECT_TRUE(f.accao("LAYOUT")->isEnabled());
        // Sort by the code descending, hide the description, and keep it as a view.
        GrelhaDV* g = f.GridDados();
        g->Definicoes().ChavesOrdenacao = {{2, -1}};
        g->Coluna("DescIIva")->Visivel = false;
        g->Coluna("CodIIva")->FiltroColuna = "(1\r7\rM99\r\r0)"; // "Diferente de " M99
        g->Aplica();
        frm2004Layout gestor;
        gestor.setMyIdForm(f.Numlayout);
        gestor.myGrelha = g;
        gestor.myObj = f.cbViews();
        gestor.AdoCn = &cn();
        gestor.Carregar();
        gestor.txtVista()->setText("Por código");
        gestor.Nova();
        EXPECT_EQ(f.cbViews()->currentText(), "Por código");
    });
    frmTabSelGeral h;
    h.AdoCn = &cn();
    h.TabelaDados = "IsencaoSel";
    h.TabelaChave = "IdIIva";
    h.TabelaColuna = "CodIIva";
    h.Numlayout = 3080;
    duranteComEspera(h, [&] {
        EXPECT_EQ(h.cbViews()->currentText(), "Por código");
        ASSERT_EQ(h.GridDados()->LinhasCount(), 4); // M99 filtered out by the view
        EXPECT_EQ(h.GridDados()->TextoCelula(0, "CodIIva"), "M11");
        EXPECT_FALSE(h.GridDados()->ColunasVisiveis().contains("DescIIva"));
        kvtest::gravaImagem(&h, "frmTabSelGeral_vista");
        h.done(0);
    });
    h.exec();
    users::userFact().CODIGO.clear();
}

// "FILTRAR" opens the filter dialog over the picker's columns and, with no saved view, the
// list is read again under what it applied; the menu's group box entry goes on through the
// group dialog and off taking the groups away.
TEST_P(GrelhaSelTest, FilterKeyReadsTheListAgainAndTheGroupBoxEntry)
{
    abre([this] {
        QAction* filtrar = f.accao("FILTRAR");
        ASSERT_TRUE(filtrar && filtrar->isEnabled());
        bool visto = false;
        QTimer::singleShot(0, [&visto] {
            frm2004Filtrar* d = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&d] { return (d = qobject_cast<frm2004Filtrar*>(QApplication::activeModalWidget())) != nullptr; }, 30000));
            if (!d) return;
            visto = true;
            const int c = d->cbfield[0]->findText("CodIIva", Qt::MatchFixedString); // PostgreSQL names it in lower case
            d->cbfield[0]->setCurrentIndex(c);
            emit d->cbfield[0]->activated(c);
            d->Operador_[0]->setCurrentIndex(7); // "Diferente de "
            d->txtValor[0]->setText("M99");
            d->Aplicar();
        });
        filtrar->trigger();
        ASSERT_TRUE(visto);
        ASSERT_TRUE(QTest::qWaitFor([this] { return f.Pronto(); }, 30000));
        GrelhaDV* g = f.GridDados();
        ASSERT_EQ(g->LinhasCount(), 4);
        for (int r = 0; r < 4; ++r) EXPECT_NE(g->TextoCelula(r, "CodIIva").trimmed(), "M99");

        QAction* caixa = nullptr;
        for (QAction* a : f.accao("OPGRELHA")->menu()->actions())
            if (a->objectName() == "AGRUPAR") caixa = a;
        ASSERT_TRUE(caixa);
        EXPECT_EQ(caixa->text(), "Caixa de Grupos (Sim/Não)");
        g->Definicoes().ChavesGrupo = {{2, 1}};
        g->Aplica();
        ASSERT_GT(g->GruposCount(), 0);
        caixa->setChecked(true);
        caixa->trigger(); // off
        EXPECT_EQ(g->GruposCount(), 0);
        EXPECT_FALSE(caixa->isChecked());
    });
}

KV_ON_BOTH_ENGINES(GrelhaSelTest);
