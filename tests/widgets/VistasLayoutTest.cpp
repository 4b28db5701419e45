#include "WidgetTestSupport.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"
#include "widgets/VistasLayout.h"
#include "widgets/cls2004ViewGrelha.h"
#include "widgets/frm2004Layout.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// One list screen: its grid over two columns, its views box and its binder, wired in the
// binder's calling order (a change of the box loads and applies the chosen view).
struct vistasEcra {
    GrelhaDV grelha;
    QComboBox box;
    cls2004ViewGrelha vista;
    int aplicadas = 0;
    vistasEcra(db::Connection& cn, int idForm)
    {
        grelha.setLinhas(db::Recordset::deValores({"Cod", "Nome"}, {{1, "Um"}, {2, "Dois"}}));
        grelha.AdicionaColuna("Cod").Titulo = "Código";
        grelha.AdicionaColuna("Nome").Titulo = "Nome";
        grelha.Aplica();
        vista.setIdForm(idForm);
        vista.grelha = &grelha;
        vista.Combo = &box;
        vista.AdoCn = &cn;
        QObject::connect(&box, &QComboBox::currentIndexChanged, [this](int i) {
            if (i < 0) return;
            if (vista.SetLayout(box.itemData(i).toInt())) {
                vista.ConfiguraGrelha();
                ++aplicadas;
            }
        });
        if (!vista.OpenLayoutForm()) vista.setStringLayout(grelha.LayoutTexto()); // the default set-up
    }
    void gestor(frm2004Layout& f, db::Connection& cn)
    {
        f.setMyIdForm(vista.IdForm());
        f.myGrelha = &grelha;
        f.myObj = &box;
        f.AdoCn = &cn;
        f.Carregar();
    }
};

class VistasLayoutTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        kvtest::dialogs().clear();
        createTables({"Layout"});
        users::userFact().CODIGO = "ANA";
    }
    void TearDown() override
    {
        users::userFact().CODIGO.clear();
        kvtest::DbTest::TearDown();
    }
    QString dono(int id) { return cn().Scalar("SELECT CodUsr FROM Layout WHERE IdLayout = ?", {id}).toString(); }
    int contagem() { return cn().Scalar("SELECT COUNT(*) FROM Layout").toInt(); }
};

} // namespace

TEST_P(VistasLayoutTest, SavedByOneUserSharedAppliedToAnotherAndRemoved)
{
    int id = 0;
    {
        vistasEcra ana(cn(), 290090);
        EXPECT_FALSE(ana.box.isEnabled()); // no view yet
        EXPECT_TRUE(ana.vista.Activa);      // holding the default set-up
        // Ana hides the code column and renames the name, then saves it as her view.
        ana.grelha.Coluna("Cod")->Visivel = false;
        ana.grelha.Coluna("Nome")->Titulo = "Designação";
        ana.grelha.Aplica();
        frm2004Layout f;
        ana.gestor(f, cn());
        EXPECT_FALSE(f.botao(0)->isEnabled()); // nothing to update
        EXPECT_FALSE(f.botao(1)->isEnabled()); // nothing to delete
        EXPECT_TRUE(f.chkDefault()->isVisibleTo(&f));
        f.txtVista()->setText("Minha");
        f.Nova();
        ASSERT_EQ(ana.box.count(), 1);
        EXPECT_TRUE(ana.box.isEnabled());
        EXPECT_EQ(ana.box.currentText(), "Minha");
        id = ana.box.currentData().toInt();
        EXPECT_EQ(dono(id), "ANA");
        EXPECT_GE(ana.aplicadas, 1);
        // Another user's screen does not see it.
        users::userFact().CODIGO = "RUI";
        vistasEcra rui(cn(), 290090);
        EXPECT_EQ(rui.box.count(), 0);
        // Ana passes it to the shared views.
        users::userFact().CODIGO = "ANA";
        frm2004Layout g;
        g.setVistaSYS(true);
        ana.gestor(g, cn());
        g.ChkVistaSYS()->setChecked(true);
        g.Actualizar();
        EXPECT_EQ(dono(id), "ACDV");
    }
    // Rui's screen now opens on the shared view, applied to his grid.
    users::userFact().CODIGO = "RUI";
    vistasEcra rui(cn(), 290090);
    ASSERT_EQ(rui.box.count(), 1);
    EXPECT_FALSE(rui.grelha.ColunasVisiveis().contains("Cod"));
    EXPECT_EQ(rui.grelha.Coluna("Nome")->Titulo, "Designação");
    // Rui may neither update nor delete it.
    const QString antes = cn().Scalar("SELECT TxtLayout FROM Layout WHERE IdLayout = ?", {id}).toString();
    rui.grelha.Coluna("Nome")->Titulo = "Outro";
    {
        frm2004Layout f;
        rui.gestor(f, cn());
        f.Actualizar();
        frm2004Layout e;
        rui.gestor(e, cn());
        e.Eliminar();
    }
    EXPECT_EQ(kvtest::dialogs().messages(),
              QStringList({"Não Pode Actualizar! Vista do Sistema.", "Não Pode Eliminar! Vista do Sistema."}));
    EXPECT_EQ(cn().Scalar("SELECT TxtLayout FROM Layout WHERE IdLayout = ?", {id}).toString(), antes);
    // Removed by the shared views' own user: the box ends empty and disabled.
    users::userFact().CODIGO = "ACDV";
    vistasEcra sys(cn(), 290090);
    frm2004Layout f;
    sys.gestor(f, cn());
    EXPECT_FALSE(f.chkDefault()->isVisibleTo(&f));
    f.Eliminar();
    EXPECT_EQ(contagem(), 0);
    EXPECT_EQ(sys.box.count(), 0);
    EXPECT_FALSE(sys.box.isEnabled());
}

TEST_P(VistasLayoutTest, MainViewsComeFirstLowerIdFirstAndAFixedViewIsCreatedOnce)
{
    int a = 0, b = 0, c = 0;
    VistasLayout::Grava(cn(), a, true, 5040, 0, "ANA", "Comum", "x", false, false);
    VistasLayout::Grava(cn(), b, true, 5040, 0, "ACDV", "Principal do sistema", "y", true, false);
    VistasLayout::Grava(cn(), c, true, 5040, 0, "ANA", "Principal dela", "z", true, false);
    vistasEcra ana(cn(), 5040);
    ASSERT_EQ(ana.box.count(), 3);
    EXPECT_EQ(ana.vista.IdLayout, b);
    EXPECT_EQ(ana.box.currentData().toInt(), b);
    // The sale screen's fixed view: the name fixed and locked; "&Nova" only while it is missing.
    vistasEcra conta(cn(), 290000);
    frm2004Layout f;
    f.LocalUser = "CFG";
    conta.gestor(f, cn());
    f.bFixa = true;
    f.NomeVista = "VER_TALAO";
    f.LocalUser = "CFG";
    f.Carregar();
    EXPECT_EQ(f.txtVista()->text(), "VER_TALAO");
    EXPECT_TRUE(f.txtVista()->isReadOnly());
    ASSERT_TRUE(f.botao(2)->isEnabled());
    f.Nova();
    ASSERT_EQ(conta.box.count(), 1);
    EXPECT_EQ(dono(conta.box.currentData().toInt()), "CFG");
    frm2004Layout g;
    g.bFixa = true;
    g.NomeVista = "VER_TALAO";
    g.LocalUser = "CFG";
    conta.gestor(g, cn());
    EXPECT_FALSE(g.botao(2)->isEnabled());
    EXPECT_TRUE(g.botao(0)->isEnabled());
}

TEST_P(VistasLayoutTest, AnEmptyNameOrAFailingDatabaseWritesNothing)
{
    vistasEcra ana(cn(), 290080);
    frm2004Layout f;
    ana.gestor(f, cn());
    f.txtVista()->setText("   ");
    f.Nova();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Designação da vista não preenchida..."}));
    EXPECT_EQ(contagem(), 0);
    kvtest::dialogs().clear();
    exec("DROP TABLE Layout");
    f.txtVista()->setText("Nova");
    f.Nova();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(ana.box.count(), 0);
}

TEST_P(VistasLayoutTest, ActivatingANamedViewFixesTheBoxAndAMissingNameEmptiesIt)
{
    int a = 0;
    VistasLayout::Grava(cn(), a, true, 30010, 0, "EMAIL", "Clientes", "KRAVELO-VISTA 2\nColunasFixas=1\n[Fim]\n", false, false);
    vistasEcra e(cn(), 30010);
    e.vista.LocalUser = "EMAIL";
    bool especial = true;
    EXPECT_TRUE(e.vista.ActivarVista(" Clientes ", especial));
    EXPECT_EQ(e.vista.IdLayout, a);
    EXPECT_FALSE(e.box.isEnabled());
    EXPECT_EQ(e.box.currentText(), "Clientes");
    EXPECT_FALSE(e.vista.ActivarVista("Fornecedores", especial));
    EXPECT_FALSE(e.vista.Activa);
    EXPECT_EQ(e.box.count(), 0);
}

TEST_P(VistasLayoutTest, ADamagedViewOrOneNamingAMissingColumnLoadsWithTheMessage)
{
    // A view of three columns, one of which the list no longer has, and a damaged line.
    VistaGrelha v;
    for (const char* k : {"Cod", "Nome", "Desaparecida"}) {
        ColunaVista c;
        c.Chave = k;
        c.Titulo = QString("T_") + k;
        v.Colunas.push_back(c);
    }
    QString texto = v.Texto();
    texto.replace("LinhasGrelha=-1", "LinhasGrelha=muitas");
    int a = 0;
    VistasLayout::Grava(cn(), a, true, 290100, 0, "ANA", "Antiga", texto, true, false);
    vistasEcra ana(cn(), 290100);
    EXPECT_EQ(ana.grelha.Coluna("Nome")->Titulo, "T_Nome");
    EXPECT_EQ(ana.grelha.Coluna("Cod")->Titulo, "T_Cod");
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u); // said once, however often it is applied
    const QString m = kvtest::dialogs().calls[0].message;
    EXPECT_TRUE(m.contains("\"Desaparecida\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("LinhasGrelha")) << m.toStdString();
    ana.vista.ConfiguraGrelha();
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u);
}

TEST_P(VistasLayoutTest, ManagerFitsSmallAndLargeScreens)
{
    vistasEcra ana(cn(), 290090);
    for (QSize tela : {QSize(800, 600), QSize(1366, 768)}) {
        frm2004Layout f;
        ana.gestor(f, cn());
        f.txtVista()->setText("Vendas do mês");
        f.resize(std::min(tela.width(), 520), std::min(tela.height(), 260));
        f.show();
        QCoreApplication::processEvents();
        EXPECT_LE(f.width(), tela.width());
        EXPECT_LE(f.height(), tela.height());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(f.rect().contains(f.botao(i)->geometry())) << i;
        kvtest::gravaImagem(&f, QString("frm2004Layout_%1x%2").arg(tela.width()).arg(tela.height()));
        f.hide();
    }
}

KV_ON_BOTH_ENGINES(VistasLayoutTest);
