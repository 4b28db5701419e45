/*
 * Tests the picker of product groups: moving and choosing inside it, opening it from the sale
 * screen's button, and running it beside the table group picker, with which it shares the
 * GrelhaGrupos type. The caller sets the owner and LinhaActual before showing it, then reads
 * bGrupo and LinhaActual afterwards. Picker rows count from 1 and the indexes of EcrComboProd from
 * 0, so the checks on the combo are always one lower than the row chosen.
 */
#include "platform/Twips.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/frmGrupos.h"
#include "pos/ui/frmGruposMesas.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTrocoModelo.h"
#include "support/EcraTeste.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

// The sale screen's group list: five groups, the third current.
class PickerGrupos : public kvtest::PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ecra = std::make_unique<frmRecolha>();
        ecra->resize(1024, 768);
        for (const char* g : {"Cafetaria", "Pastelaria", "Bebidas", "Mercearia", "Jornais"})
            ecra->EcrComboProd->addItem(QString::fromUtf8(g));
        ecra->EcrComboProd->setCurrentIndex(2);
    }
    void TearDown() override
    {
        // The callback is removed before the screen is destroyed, and the screen before the base
        // class takes down the station it was built on.
        kvtest::servicos().janela = nullptr;
        ecra.reset();
        PostoDemoTeste::TearDown();
    }
    std::unique_ptr<frmRecolha> ecra;
};

TEST_P(PickerGrupos, ChoosesARowOrLeavesTheGroup)
{
    frmGrupos g(ecra.get());
    g.myOwner = ecra.get();
    g.LinhaActual = 3;
    g.show();
    EXPECT_EQ(g.NumeroLinhas(), 5);
    EXPECT_EQ(g.LinhaGrelha(), 3);
    EXPECT_FALSE(g.bGrupo);
    EXPECT_EQ(g.modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "GRUPO");
    // INDEX stays in the model although the grid hides it, and holds the row number counted from
    // 1: model row 4 reads 5.
    EXPECT_TRUE(g.GridEX1->isColumnHidden(1)) << "INDEX";
    EXPECT_EQ(g.modelo()->index(4, 1).data().toString(), "5");
    // The row height is set in twips, 1440 to the inch, so it is compared through the same
    // conversion and not against a fixed number of pixels.
    EXPECT_EQ(g.GridEX1->verticalHeader()->defaultSectionSize(), platform::twipsToPixels(900));
    EXPECT_EQ(g.Botao[2]->Text(), "Seleccionar");
    EXPECT_LT(g.Botao[1]->y(), g.Botao[2]->y());
    EXPECT_LT(g.Botao[3]->y(), g.Botao[4]->y());
    kvtest::gravaEcra(&g, "frmGrupos");
    // Starting on row 3, two steps down reach row 5, the last one.
    g.PressBotao(4);
    g.PressBotao(4);
    EXPECT_EQ(g.LinhaGrelha(), 5);
    g.PressBotao(4); // stays on the last row
    EXPECT_EQ(g.LinhaGrelha(), 5);
    g.PressBotao(0);
    EXPECT_EQ(g.LinhaGrelha(), 1);
    // Key 5 goes to row 5 and key 1 one up to row 4, which key 2 then chooses.
    g.PressBotao(5);
    g.PressBotao(1);
    EXPECT_EQ(g.LinhaGrelha(), 4);
    g.PressBotao(2);
    EXPECT_TRUE(g.bGrupo);
    EXPECT_EQ(g.LinhaActual, 4);
    EXPECT_FALSE(g.isVisible());
    // Abandoning (or Escape) keeps the row that came in.
    g.LinhaActual = 2;
    g.show();
    EXPECT_EQ(g.LinhaGrelha(), 2) << "shown again on the row handed in";
    // Moves to row 3 first, so that finding 2 after Escape shows the move was discarded and not
    // merely that nothing happened.
    g.PressBotao(4);
    QTest::keyClick(g.GridEX1, Qt::Key_Escape);
    EXPECT_FALSE(g.bGrupo);
    EXPECT_EQ(g.LinhaActual, 2);
    EXPECT_FALSE(g.isVisible());
}

TEST_P(PickerGrupos, GroupButtonJumpsToTheChosenGroup)
{
    // Runs while the click on the button is being handled: row 5 is chosen, and the screen must
    // then select combo index 4, Jornais.
    kvtest::servicos().janela = [](QObject& j) {
        auto* g = qobject_cast<frmGrupos*>(&j);
        if (!g) return int(QDialog::Rejected);
        g->show();
        g->PressBotao(5);
        g->PressBotao(2);
        return int(QDialog::Accepted);
    };
    ecra->btGrupoFam->click();
    EXPECT_EQ(ecra->EcrComboProd->currentIndex(), 4);
    kvtest::servicos().janela = [](QObject& j) {
        auto* g = qobject_cast<frmGrupos*>(&j);
        if (!g) return int(QDialog::Rejected);
        // Row 1 would mean combo index 0, so the index staying at 4 shows that key 3 drops the
        // move.
        g->PressBotao(0);
        g->PressBotao(3);
        return int(QDialog::Rejected);
    };
    ecra->btGrupoFam->click();
    EXPECT_EQ(ecra->EcrComboProd->currentIndex(), 4) << "abandoned: the group stays";
    // No groups: no picker.
    ecra->EcrComboProd->clear();
    kvtest::servicos().calls.clear();
    ecra->btGrupoFam->click();
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty());
}

// The one picker in both of its uses on a sale screen of 800x600: each reads the saved views
// of its own screen code only, keeps its own key pictures, and lies within the screen with
// its six keys inside it, none over another.
TEST_P(PickerGrupos, EachUseHasItsOwnViewsAndFitsTheScreen)
{
    widgets::VistaGrelha v;
    for (const char* c : {"GRUPO", "INDEX"}) {
        widgets::ColunaVista col;
        col.Chave = col.CampoDados = QLatin1String(c);
        col.Titulo = QLatin1String(c) == QLatin1String("GRUPO") ? QStringLiteral("FAMÍLIAS") : QStringLiteral("Nº");
        // INDEX is part of the view but marked as not visible, so the view changes the heading
        // without adding a column.
        col.Visivel = QLatin1String(c) == QLatin1String("GRUPO");
        v.Colunas.push_back(col);
    }
    // The view is stored under 290060, the product picker's own code. The table picker reads
    // 290070, so it must find no view and keep its plain heading.
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                          "VALUES (290060, 0, 'CFG', 'VER_GRUPOS', ?, 1)"),
                           {v.Texto()}),
              1);
    for (const char* m : {"Sala", "Esplanada"}) ecra->EcrComboMesa->addItem(QString::fromUtf8(m));
    ecra->resize(800, 600);
    ecra->show();
    // Taken in global coordinates, because the geometry of a top-level window such as a picker is
    // too. The screen is resized and shown beforehand so that the rectangle is its real one.
    const QRect janela(ecra->mapToGlobal(QPoint(0, 0)), ecra->size());

    frmGrupos produtos(ecra.get());
    produtos.myOwner = ecra.get();
    produtos.AdoCn = &cn();
    produtos.LinhaActual = 3;
    frmGruposMesas mesas(ecra.get());
    mesas.MeuDono = ecra.get();
    mesas.AdoCn = &cn();
    mesas.LinhaActual = 2;
    // One use of the picker with what it must show: whether there is a view list, the tag of key 2
    // and the first heading. linhas serves twice, as the row count and as the row expected once
    // the last one is chosen.
    struct Uso {
        GrelhaGrupos* g;
        const char* nome;
        int linhas;
        bool vista;
        const char* tag;
        const char* cabecalho;
    };
    for (const Uso& u : {Uso{&produtos, "frmGrupos-800x600", 5, true, "OK", "FAMÍLIAS"},
                         Uso{&mesas, "frmGruposMesas-800x600", 2, false, "", "GRUPO"}}) {
        // Both uses run through the same assertions, so the name is added to a failure message to
        // tell which one broke.
        SCOPED_TRACE(u.nome);
        u.g->show();
        EXPECT_EQ(u.g->NumeroLinhas(), u.linhas);
        EXPECT_EQ(u.g->LinhaGrelha(), u.g->LinhaActual);
        EXPECT_EQ(u.g->cbViews->isVisible(), u.vista);
        EXPECT_EQ(u.g->modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(u.cabecalho));
        EXPECT_EQ(u.g->Botao[2]->Tag(), QString::fromLatin1(u.tag));
        EXPECT_TRUE(janela.contains(u.g->geometry())) << "picker outside the screen";
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(u.g->FrBotoes->rect().contains(u.g->Botao[i]->geometry())) << "key " << i;
            // Starting at i + 1 compares each pair of keys once, 15 pairs for six keys, and never
            // a key with itself.
            for (int j = i + 1; j < 6; ++j) EXPECT_FALSE(u.g->Botao[i]->geometry().intersects(u.g->Botao[j]->geometry())) << i << "/" << j;
        }
        EXPECT_TRUE(u.g->FrGrelha->rect().contains(u.g->GridEX1->geometry()));
        kvtest::gravaEcra(u.g, QString::fromLatin1(u.nome));
        // Products move from row 3 to 5, while the tables already stand on row 2 of 2 and stay
        // there; Return chooses in both cases.
        u.g->PressBotao(5);
        QTest::keyClick(u.g->GridEX1, Qt::Key_Return);
        EXPECT_TRUE(u.g->bGrupo);
        EXPECT_EQ(u.g->LinhaActual, u.linhas);
    }
}

KV_ON_BOTH_ENGINES(PickerGrupos);

} // namespace
