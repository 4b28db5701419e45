/*
 * Tests the chooser of table groups by itself, with a stored view, and through the button of the
 * sale screen. The chooser lists the entries of the screen's EcrComboMesa, starts on the row in
 * LinhaActual, and reports through bGrupo whether a row was chosen; LinhaActual changes only on a
 * choice. Its rows count from 1 while combo indexes count from 0, so row 4 ends up as index 3.
 */
#include "platform/Twips.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/frmGruposMesas.h"
#include "pos/ui/frmRecolha.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

namespace {

// The sale screen's table chooser: four groups, the second current.
class PickerGruposMesas : public kvtest::PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that method, so both a skip and a
        // failure have to be checked before a screen is built on the station.
        if (IsSkipped() || HasFatalFailure()) return;
        kvtest::dialogs().clear();
        ecra = std::make_unique<frmRecolha>();
        ecra->resize(1024, 768);
        for (const char* g : {"Sala", "Esplanada", "Balcão", "Terraço"}) ecra->EcrComboMesa->addItem(QString::fromUtf8(g));
        ecra->EcrComboMesa->setCurrentIndex(1);
    }
    void TearDown() override
    {
        kvtest::servicos().janela = nullptr;
        // The flag lives outside the fixture, so it is reset here even when a test stopped early
        // with it set.
        users::userFact().Supervisor = false;
        ecra.reset();
        PostoDemoTeste::TearDown();
    }
    // Parent of the choosers made in the tests. Those are locals, so they are gone before TearDown
    // releases the screen.
    std::unique_ptr<frmRecolha> ecra;
};

TEST_P(PickerGruposMesas, ListsTheChooserMovesChoosesAndAbandons)
{
    frmGruposMesas g(ecra.get());
    g.MeuDono = ecra.get();
    g.AdoCn = &cn();
    g.LinhaActual = 2;
    g.show();
    EXPECT_EQ(g.NumeroLinhas(), 4);
    EXPECT_EQ(g.LinhaGrelha(), 2);
    EXPECT_FALSE(g.bGrupo);
    EXPECT_FALSE(g.cbViews->isVisible()) << "no saved view";
    EXPECT_EQ(g.GridEX1->ColunasVisiveis(), QStringList{"GRUPO"});
    // Cells are addressed from 0, unlike LinhaGrelha: row 2 is the third group, Balcão, and row 3
    // carries INDEX 4.
    EXPECT_EQ(g.GridEX1->TextoCelula(2, "GRUPO"), "Balcão");
    EXPECT_EQ(g.GridEX1->TextoCelula(3, "INDEX"), "4");
    EXPECT_EQ(g.Botao[2]->text(), "Seleccionar");
    EXPECT_EQ(g.Botao[3]->text(), "Abandonar");
    EXPECT_LT(g.Botao[1]->y(), g.Botao[2]->y());
    EXPECT_LT(g.Botao[2]->y(), g.Botao[3]->y());
    EXPECT_LT(g.Botao[3]->y(), g.Botao[4]->y());
    kvtest::gravaEcra(&g, "frmGruposMesas");
    // Key 0 goes to the first row, 1 one row up, 4 one row down and 5 to the last row; 2 chooses
    // and 3 abandons.
    g.PressBotao(5);
    EXPECT_EQ(g.LinhaGrelha(), 4);
    g.PressBotao(4); // stays on the last row
    EXPECT_EQ(g.LinhaGrelha(), 4);
    // Going up from the first row stays there, so keys 0 and 1 leave row 1. Key 4 then moves to
    // row 2, which Return chooses just as key 2 would.
    g.PressBotao(0);
    g.PressBotao(1);
    EXPECT_EQ(g.LinhaGrelha(), 1);
    g.PressBotao(4);
    QTest::keyClick(g.GridEX1, Qt::Key_Return);
    EXPECT_TRUE(g.bGrupo);
    EXPECT_EQ(g.LinhaActual, 2);
    EXPECT_FALSE(g.isVisible());

    // The chooser is reused, so showing it must read LinhaActual again and reset bGrupo. Key 0
    // moves the cursor to row 1, yet Escape has to leave 3 in LinhaActual.
    g.LinhaActual = 3;
    g.show();
    EXPECT_EQ(g.LinhaGrelha(), 3) << "shown again on the row handed in";
    g.PressBotao(0);
    QTest::keyClick(g.GridEX1, Qt::Key_Escape);
    EXPECT_FALSE(g.bGrupo);
    EXPECT_EQ(g.LinhaActual, 3);

    // The label behind the keys: nothing for an operator, the column set-up for a supervisor.
    g.show();
    kvtest::servicos().calls.clear();
    QTest::mouseClick(g.LblBotoes, Qt::RightButton);
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty());
    users::userFact().Supervisor = true;
    QTest::mouseClick(g.LblBotoes, Qt::RightButton);
    EXPECT_EQ(kvtest::servicos().calls, QStringList{"executaJanela widgets::frm2004VerColunas"});
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A shared view of user "CFG" is applied whoever is logged in.
TEST_P(PickerGruposMesas, SavedViewOfTheList)
{
    // The text to store is produced by VistaGrelha itself, so the test does not repeat its format.
    widgets::VistaGrelha v;
    for (const char* c : {"GRUPO", "INDEX"}) {
        widgets::ColunaVista col;
        col.Chave = col.CampoDados = QLatin1String(c);
        col.Titulo = QLatin1String(c) == QLatin1String("GRUPO") ? QStringLiteral("MESAS") : QStringLiteral("Nº");
        v.Colunas.push_back(col);
    }
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                          "VALUES (290070, 0, 'CFG', 'VER_GRMESAS', ?, 1)"),
                           {v.Texto()}),
              1);
    frmGruposMesas g(ecra.get());
    g.MeuDono = ecra.get();
    g.AdoCn = &cn();
    g.show();
    EXPECT_TRUE(g.cbViews->isVisible());
    EXPECT_EQ(g.cbViews->currentText(), "VER_GRMESAS");
    // Without a view just GRUPO is shown, so the extra INDEX column and the heading MESAS can only
    // come from the stored row.
    EXPECT_EQ(g.GridEX1->ColunasVisiveis(), (QStringList{"GRUPO", "INDEX"}));
    EXPECT_EQ(g.GridEX1->model()->headerData(0, Qt::Horizontal).toString(), "MESAS");
    EXPECT_EQ(g.NumeroLinhas(), 4);
}

TEST_P(PickerGruposMesas, TableGroupButtonSelectsTheChosenGroup)
{
    // Acts as the user while the button's click waits: key 5 goes to row 4 and key 2 chooses it,
    // which the screen turns into combo index 3.
    kvtest::servicos().janela = [](QObject& j) {
        auto* g = qobject_cast<frmGruposMesas*>(&j);
        if (!g) return int(QDialog::Rejected);
        g->show();
        g->PressBotao(5);
        g->PressBotao(2);
        return int(QDialog::Accepted);
    };
    ecra->btGruposMesas->click();
    EXPECT_EQ(ecra->EcrComboMesa->currentIndex(), 3);
    // The cursor is moved to row 1 before abandoning; if that move counted, the combo would end at
    // index 0 instead of staying at 3.
    kvtest::servicos().janela = [](QObject& j) {
        auto* g = qobject_cast<frmGruposMesas*>(&j);
        if (!g) return int(QDialog::Rejected);
        g->PressBotao(0);
        g->PressBotao(3);
        return int(QDialog::Rejected);
    };
    ecra->btGruposMesas->click();
    EXPECT_EQ(ecra->EcrComboMesa->currentIndex(), 3) << "abandoned: the group stays";
    ecra->EcrComboMesa->clear();
    // Both clicks above recorded a window, so the list is emptied first; with no groups left, the
    // third click must record none.
    kvtest::servicos().calls.clear();
    ecra->btGruposMesas->click();
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty());
}

KV_ON_BOTH_ENGINES(PickerGruposMesas);

} // namespace
