#include "platform/Twips.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/frmGrupos.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTrocoModelo.h"
#include "support/EcraTeste.h"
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
    EXPECT_TRUE(g.GridEX1->isColumnHidden(1)) << "INDEX";
    EXPECT_EQ(g.modelo()->index(4, 1).data().toString(), "5");
    EXPECT_EQ(g.GridEX1->verticalHeader()->defaultSectionSize(), platform::twipsToPixels(900));
    EXPECT_EQ(g.Botao[2]->Text(), "Seleccionar");
    EXPECT_LT(g.Botao[1]->y(), g.Botao[2]->y());
    EXPECT_LT(g.Botao[3]->y(), g.Botao[4]->y());
    kvtest::gravaEcra(&g, "frmGrupos");
    g.PressBotao(4);
    g.PressBotao(4);
    EXPECT_EQ(g.LinhaGrelha(), 5);
    g.PressBotao(4); // stays on the last row
    EXPECT_EQ(g.LinhaGrelha(), 5);
    g.PressBotao(0);
    EXPECT_EQ(g.LinhaGrelha(), 1);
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
    g.PressBotao(4);
    QTest::keyClick(g.GridEX1, Qt::Key_Escape);
    EXPECT_FALSE(g.bGrupo);
    EXPECT_EQ(g.LinhaActual, 2);
    EXPECT_FALSE(g.isVisible());
}

TEST_P(PickerGrupos, GroupButtonJumpsToTheChosenGroup)
{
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

KV_ON_BOTH_ENGINES(PickerGrupos);

} // namespace
