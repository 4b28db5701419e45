/*
 * Exercises the customer display on a second monitor, from the account lines in a test database to
 * the grid, total and window position seen on screen. clsVisorExt makes its window at the first
 * call that shows something while it is switched on, and Desligar removes the window and remembers
 * its place in the user settings. Settings, company data and the supervisor flag are shared by the
 * whole program, so the fixture sets them again before each test. The tests are run on both
 * database engines.
 */
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "devices/ui/clsVisorExt.h"
#include "devices/ui/frmVisor.h"
#include "pos/ContaMesa.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVTitulo.h"
#include "widgets/DVViewValor.h"
#include "widgets/GrelhaDV.h"
#include "widgets/VistaGrelha.h"
#include "support/Feito.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

using kvtest::dialogs;

namespace {

using Ecra = clsMonitors::Ecra;

// Only the first monitor has a work area smaller than itself, by 40 pixels at the bottom, so a
// window filling the whole monitor can be told from one filling the work area.
clsMonitors::Fonte doisMonitores()
{
    return [] {
        return std::vector<Ecra>{Ecra{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, nullptr},
                                 Ecra{2, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, nullptr}};
    };
}

// A key that was never saved reads as "-", which keeps it apart from a saved "0" or an empty text.
QString posicao(const char* chave)
{
    return RegistoUtilizador::GetSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QString::fromLatin1(chave),
                                         QStringLiteral("-"));
}

// The operator hides a column of the grid on screen.
void escondeColuna(widgets::GrelhaDV* g, const char* chave)
{
    // The position in Colunas is also the grid's column index, which is what setColumnHidden
    // takes.
    for (size_t i = 0; i < g->Colunas().size(); ++i)
        if (g->Colunas()[i].Chave == QLatin1String(chave)) g->setColumnHidden(int(i), true);
}

// Both values are pixels times 15: the test that remembers x = 1920 expects 28800.
void guardaPosicao(int left, int top)
{
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("LEFT"), QString::number(left))));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("TOP"), QString::number(top))));
}

// The display over a company database whose table 5 holds an open account.
class VisorMonitor : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is checked here before
        // the database is touched.
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        dialogs().clear();
        // The connection string has to be in place before AbrirLigacoes opens the program's own
        // connections.
        DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
        ASSERT_TRUE(clsVunkeCfg::instancia().AbrirLigacoes());
        config::empresa().AppTitulo = QStringLiteral("Kravelo POS");
        config::empresa().EmpresaNome = QStringLiteral("Café Central, Lda");
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().QuantidadeFormato = QStringLiteral("#,##0.000");
        users::userFact().Supervisor = false;
        guardaPosicao(0, 0);
    }
    void TearDown() override
    {
        // The connection opened by SetUp is closed before the base class tears down the database.
        clsVunkeCfg::instancia().AdoPosto().Close();
        DbTest::TearDown();
    }
    // Adds an open line to table 5. The quantities and the price go into the statement as bare
    // numbers, so they need a decimal point, as in "0.80".
    void linha(const char* ref, const char* qt, const char* pago, const char* pvp)
    {
        exec(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, QtArtPagoLinPM, PvpArtLinPM, "
                            "StatusLinPM, IdDocPM) VALUES ('5', '%1', %2, %3, %4, 1, 0)")
                 .arg(QLatin1String(ref), QLatin1String(qt), QLatin1String(pago), QLatin1String(pvp)));
    }
    // Each call runs the query afresh, so lines added since the last one are included.
    db::Recordset conta() { return cn().Query(ContaMesa::SQLLinhasConta(cn().motor(), QStringLiteral("5"), 0, 2)); }
    // Shows the account as the sale screen does: its lines, then its total.
    void mostraConta(clsVisorExt& v, bool primeira)
    {
        v.MostraConta(primeira, conta());
        v.MostraTotal(ContaMesa::TotaisConta(cn(), QStringLiteral("5"), 2).total);
    }
    // Saves a view in the Layout table. The columns named are shown in the order given, numbered
    // from 1; those of the four built-in columns that are not named are stored as hidden, so that
    // they do not appear on their own.
    void vistaGuardada(const QStringList& visiveis)
    {
        widgets::VistaGrelha vista;
        int pos = 1;
        for (const QString& c : visiveis) {
            widgets::ColunaVista col;
            col.Chave = col.CampoDados = c;
            col.Titulo = c == QStringLiteral("RefArtLinPM") ? QStringLiteral("Ref.") : c;
            col.Posicao = pos++;
            vista.Colunas.push_back(col);
        }
        for (const char* c : {"DescProduto", "QtArtLinPM", "PvpLinha", "StatusLinPM"}) {
            if (visiveis.contains(QLatin1String(c))) continue;
            widgets::ColunaVista col;
            col.Chave = col.CampoDados = QLatin1String(c);
            col.Visivel = false;
            vista.Colunas.push_back(col);
        }
        // The view's text is bound as a parameter, so quotes in it cannot break the statement. The
        // assertion checks that exactly one row went in.
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                              "VALUES (290005, 0, 'CFG', 'VISOR', ?, 1)"),
                               {vista.Texto()}),
                  1);
    }
};

// Ligado is left at its default, and then none of the three calls may create a window. Desligar
// must also cope with having no window and leave the position saved by the fixture alone.
TEST_P(VisorMonitor, OffTheSwitchMakesNoWindow)
{
    clsVisorExt v(doisMonitores());
    v.Monitor = 2;
    v.MostraTotal(Currency(5));
    v.MostraMesa(QStringLiteral("5"));
    v.MostraConta(true, conta());
    EXPECT_EQ(v.Janela(), nullptr);
    v.Desligar();
    EXPECT_FALSE(v.Ligado);
    EXPECT_EQ(posicao("LEFT"), QStringLiteral("0")) << "no window, nothing remembered";
}

TEST_P(VisorMonitor, FillsTheChosenMonitorAndShowsTheAccount)
{
    // The first line is worth 2 x 0.80 = 1.60. The second has one of its three units paid, so it
    // shows 3 x 1.05 = 3.15 on its line but adds only 2 x 1.05 = 2.10 to the amount due: 1.60 +
    // 2.10 = 3.70.
    linha("CAF001", "2", "0", "0.80");
    linha("CAF002", "3", "1", "1.05");
    clsVisorExt v(doisMonitores());
    v.Monitor = 2;
    v.Ligado = true;
    // The first call after switching on creates the window, even for a total of zero.
    v.MostraTotal(Currency());
    frmVisor* j = v.Janela();
    ASSERT_TRUE(j);
    // The full 1280 x 1024 rectangle of monitor 2, placed at x = 1920 where the first monitor
    // ends.
    EXPECT_EQ(j->geometry(), QRect(1920, 0, 1280, 1024));
    EXPECT_EQ(j->FrLogo->Programa(), QStringLiteral("Kravelo POS"));
    EXPECT_EQ(j->FrLogo->Licenca(), QStringLiteral("Café Central, Lda"));
    EXPECT_EQ(j->LblMesa->text(), QStringLiteral("OBRIGADO PELA SUA VISITA"));
    EXPECT_EQ(j->lblTxt->text(), QStringLiteral(" TOTAL A PAGAR :"));
    EXPECT_FALSE(j->cbViewsVisor->isVisible());

    mostraConta(v, true);
    const widgets::GrelhaDV* g = j->GridEX1;
    EXPECT_EQ(g->ColunasVisiveis(), (QStringList{"DescProduto", "QtArtLinPM", "PvpLinha", "StatusLinPM"}));
    QStringList titulos;
    // Titles are gathered in the order seen on screen: v is here the visual position, hiding the
    // display's name inside the loop, and logicalIndex turns it into the model's column.
    for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
        const int i = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(i)) titulos << g->model()->headerData(i, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos, (QStringList{"Designação", "QT", "Total", "IMPRIMIR"}));
    ASSERT_EQ(g->LinhasCount(), 2);
    EXPECT_EQ(g->TextoCelula(0, QStringLiteral("DescProduto")), QStringLiteral("Café expresso"));
    EXPECT_EQ(g->TextoCelula(1, QStringLiteral("PvpLinha")), QStringLiteral("3,15")) << "the line total as the sale screen works it out";
    EXPECT_DOUBLE_EQ(j->EcrTotal->valor(), 3.70);
    EXPECT_EQ(g->currentIndex().row(), 1) << "the newest line in view";
    // The table text changes nothing.
    v.MostraMesa(QStringLiteral("Mesa 5"));
    EXPECT_EQ(j->LblMesa->text(), QStringLiteral("OBRIGADO PELA SUA VISITA"));
    kvtest::gravaEcra(j, QStringLiteral("frmVisor"));

    // Janela() is null from here on, so j is not used again. The place saved is the corner of
    // monitor 2.
    v.Desligar();
    EXPECT_EQ(v.Janela(), nullptr);
    EXPECT_FALSE(v.Ligado);
    EXPECT_EQ(posicao("LEFT"), QString::number(1920 * 15));
    EXPECT_EQ(posicao("TOP"), QStringLiteral("0"));
}

TEST_P(VisorMonitor, AnUnusableMonitorNumberGoesToTheRememberedPlace)
{
    // Number 3 is past the end of the list, and 0 and 1 are not accepted as a display monitor
    // either, although monitor 1 exists.
    for (short n : {short(0), short(1), short(3)}) {
        SCOPED_TRACE(n);
        // Saved again on each pass, because Desligar at the end of the pass before wrote the
        // window's own corner over it. The point 2000,100 lies inside the second monitor, which
        // starts at x = 1920.
        guardaPosicao(2000 * 15, 100 * 15); // on the second monitor
        clsVisorExt v(doisMonitores());
        v.Monitor = n;
        v.Ligado = true;
        v.MostraConta(true, conta());
        ASSERT_TRUE(v.Janela());
        EXPECT_EQ(v.Janela()->geometry(), QRect(1920, 0, 1280, 1024)) << "maximized on the monitor holding that place";
        // Table 5 has no lines in this test, which must give an empty grid and a zero total.
        EXPECT_EQ(v.Janela()->GridEX1->LinhasCount(), 0);
        EXPECT_DOUBLE_EQ(v.Janela()->EcrTotal->valor(), 0.0);
        v.Desligar();
    }
    // Nothing remembered: the primary's corner.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("LEFT"), QString())));
    // Both values are now empty texts, not missing keys, and the window must still find its way to
    // 0,0.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("TOP"), QString())));
    clsVisorExt v(doisMonitores());
    v.Monitor = 1;
    v.Ligado = true;
    v.MostraTotal(Currency());
    ASSERT_TRUE(v.Janela());
    EXPECT_EQ(v.Janela()->geometry(), QRect(0, 0, 1920, 1080));
}

TEST_P(VisorMonitor, ASavedViewShowsTheFirstAccountAndLaterRefreshesKeepTheArrangement)
{
    linha("CAF001", "1", "0", "0.80");
    // Saved before the display is created, so the window finds it when the first account is shown.
    vistaGuardada({QStringLiteral("RefArtLinPM"), QStringLiteral("DescProduto"), QStringLiteral("PvpLinha")});
    clsVisorExt v(doisMonitores());
    v.Monitor = 2;
    v.Ligado = true;
    mostraConta(v, true);
    frmVisor* j = v.Janela();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->cbViewsVisor->count(), 1);
    EXPECT_EQ(j->cbViewsVisor->currentText(), QStringLiteral("VISOR"));
    widgets::GrelhaDV* g = j->GridEX1;
    EXPECT_EQ(g->ColunasVisiveis(), (QStringList{"RefArtLinPM", "DescProduto", "PvpLinha"}));
    // The operator's arrangement on screen survives the next account.
    escondeColuna(g, "RefArtLinPM");
    linha("CAF002", "1", "0", "1.05");
    // With primeira false the rows and total are refreshed but the view is not applied again;
    // otherwise the hidden "Ref." column would come back. The new total is 0.80 + 1.05 = 1.85.
    mostraConta(v, false);
    EXPECT_EQ(g->ColunasVisiveis(), (QStringList{"DescProduto", "PvpLinha"}));
    EXPECT_EQ(g->LinhasCount(), 2);
    EXPECT_DOUBLE_EQ(j->EcrTotal->valor(), 1.85);
}

TEST_P(VisorMonitor, WithoutAViewTheBuiltInColumnsKeepLaterArrangements)
{
    linha("CAF001", "1", "0", "0.80");
    clsVisorExt v(doisMonitores());
    v.Monitor = 2;
    v.Ligado = true;
    mostraConta(v, true);
    widgets::GrelhaDV* g = v.Janela()->GridEX1;
    // With no view in the table there would be nothing to keep between refreshes, so the built-in
    // columns must have been taken as the current layout.
    EXPECT_FALSE(v.Janela()->Vistas().StringLayout().isEmpty()) << "the built-in arrangement becomes the active one";
    escondeColuna(g, "StatusLinPM"); // "IMPRIMIR"
    mostraConta(v, false);
    EXPECT_EQ(g->ColunasVisiveis(), (QStringList{"DescProduto", "QtArtLinPM", "PvpLinha"}));
}

TEST_P(VisorMonitor, RightClicksOnTheGridAndTheThankYouLine)
{
    clsVisorExt v(doisMonitores());
    v.Monitor = 2;
    v.Ligado = true;
    v.MostraConta(true, conta());
    frmVisor* j = v.Janela();
    ASSERT_TRUE(j);
    // The click goes to the viewport, since that is the widget that receives the mouse inside a
    // scrolling grid.
    QTest::mouseClick(j->GridEX1->viewport(), Qt::RightButton);
    EXPECT_TRUE(dialogs().calls.empty()) << "not a supervisor: nothing";
    users::userFact().Supervisor = true;
    QTest::mouseClick(j->GridEX1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(dialogs().calls.empty());
    // Emptied so that the comparison below sees just the window asked for by the right click. With
    // no handler set, the request is recorded and no window runs.
    kvtest::servicos().calls.clear();
    QTest::mouseClick(j->GridEX1->viewport(), Qt::RightButton);
    EXPECT_TRUE(dialogs().calls.empty());
    EXPECT_EQ(kvtest::servicos().calls, QStringList{"executaJanela widgets::frm2004VerColunas"}) << "the column set-up";
    users::userFact().Supervisor = false;
    // Works without supervisor rights: one right click puts the title on, the next takes it off.
    QTest::mouseClick(j->LblMesa, Qt::RightButton);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("VISOR Dorvamelix"));
    QTest::mouseClick(j->LblMesa, Qt::RightButton);
    EXPECT_EQ(j->windowTitle(), QString());
}

// Without this line the TEST_P cases above would not be run with any engine.
KV_ON_BOTH_ENGINES(VisorMonitor);

} // namespace
