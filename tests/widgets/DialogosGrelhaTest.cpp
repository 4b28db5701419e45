/*
 * Drives the sort, group, column and find dialogs, and the grid under them, through their own
 * widgets over one small grid. The usual path is that a dialog gets its grid, Carregar fills its
 * widgets from the grid's Definicoes and columns, the test edits the widgets, and Aplicar,
 * Exportar or Importar carries the result on. The grid itself takes in changes to Definicoes with
 * Aplica. Messages land in the recorder behind kvtest::dialogs(), which the tests share, so a test
 * that counts them clears it first.
 */
#include "WidgetTestSupport.h"
#include "support/RecordingDialogs.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"
#include "widgets/frmVerTeclado.h"

#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QScroller>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace widgets;

namespace {

// A grid of six columns: Cod, Nome, Grupo, Valor, Oculta (hidden), Larg0 (width 0), a second
// "Nome" titled column Nome2, over a few rows.
void dialogosGrelha(GrelhaDV& g)
{
    // Group A holds 2.5 and 7.25 (9.75 together), B holds 1.0 and 0.5. Keys name a column by its
    // place here counted from 1, so Cod is 1, Valor 4 and the second Nome 7.
    g.setLinhas(db::Recordset::deValores({"Cod", "Nome", "Grupo", "Valor", "Oculta", "Larg0", "Nome2"},
                                         {{1, "Pão", "A", 2.5, 0, 0, "x"},
                                          {2, "Leite", "B", 1.0, 0, 0, "y"},
                                          {3, "Queijo", "A", 7.25, 0, 0, "z"},
                                          {4, "Sal", "B", 0.5, 0, 0, "w"}}));
    const char* titulos[] = {"Código", "Nome", "Grupo", "Valor", "Oculta", "Largura zero", "Nome"};
    int i = 0;
    for (const char* c : {"Cod", "Nome", "Grupo", "Valor", "Oculta", "Larg0", "Nome2"}) g.AdicionaColuna(c).Titulo = QString::fromUtf8(titulos[i++]);
    // Oculta is hidden but keeps a width, while Larg0 is hidden and has none. That tells the
    // dialogs' filters apart: sorting offers neither of them, grouping and the column list offer
    // Oculta.
    g.Coluna("Oculta")->Visivel = false;
    g.Coluna("Larg0")->Largura = 0;
    g.Coluna("Larg0")->Visivel = false;
    g.Coluna("Valor")->Formato = "0.00";
    g.Aplica();
}

QStringList dialogosItens(QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Every button of the window lies inside it, and the window fits the screen.
void dialogosCabe(QWidget* w, QSize tela, const QString& nome)
{
    // The window takes its preferred size cut down to the screen. Qt does not shrink a window
    // below its minimum size, so a layout too large for the screen shows up in the two checks
    // below.
    w->resize(std::min(w->sizeHint().width(), tela.width()), std::min(w->sizeHint().height(), tela.height()));
    w->show();
    QCoreApplication::processEvents();
    EXPECT_LE(w->width(), tela.width()) << nome.toStdString();
    EXPECT_LE(w->height(), tela.height()) << nome.toStdString();
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisibleTo(w)) {
            const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(w->rect().contains(r)) << nome.toStdString() << " " << b->text().toStdString();
        }
    kvtest::gravaImagem(w, QString("%1_%2x%3").arg(nome).arg(tela.width()).arg(tela.height()));
    w->hide();
}

} // namespace

// Loading and applying with no edit must give back the same keys, order and directions included;
// then a key that the dialog cannot show has to disappear.
TEST(DialogosOrdenar, OffersVisibleColumnsShowsTheKeysAndAppliesThemClosedUp)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.Definicoes().ChavesOrdenacao = {{2, 1}, {4, -1}, {1, 1}, {3, -1}};
    frm2004Ordenar f;
    f.grid = &g;
    f.Carregar();
    // Entry 0 means no key, and since Oculta and Larg0 are skipped an entry's index is not the
    // column number: the last entry is 5 but stands for column 7.
    EXPECT_EQ(dialogosItens(f.cbField(0)), QStringList({"(Nenhum)", "Código", "Nome", "Grupo", "Valor", "Nome"}));
    EXPECT_EQ(f.cbField(3)->currentText(), "Grupo");
    EXPECT_TRUE(f.OptOrd(3)->isChecked()); // row 1 descending
    f.Aplicar();
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao, QList<ChaveVista>({{2, 1}, {4, -1}, {1, 1}, {3, -1}}));
    EXPECT_EQ(g.TextoCelula(0, "Nome"), "Leite");
    // A key on a hidden column is not shown and applying drops it; gaps close up; the second
    // "Nome" column is reached by its title only as the first.
    g.Definicoes().ChavesOrdenacao = {{5, 1}};
    frm2004Ordenar h;
    h.grid = &g;
    h.Carregar();
    EXPECT_EQ(h.cbField(0)->currentIndex(), 0);
    h.cbField(1)->setCurrentText("Valor");
    h.OptOrd(3)->setChecked(true);
    h.cbField(3)->setCurrentIndex(5); // the second "Nome"
    h.Aplicar();
    // Row 0 holds nothing, row 1 gives column 4 descending and row 3 gives column 2 rather than 7,
    // so two keys come out with no gap for the empty rows.
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao, QList<ChaveVista>({{4, -1}, {2, 1}}));
    EXPECT_EQ(g.TextoCelula(0, "Valor"), "7,25");
}

// Limpar touches the dialog's rows and leaves the grid alone; the keys go when Aplicar runs.
// Button 1 gives up, which leaves ok false and the one key in place.
TEST(DialogosOrdenar, ClearThenApplyRemovesEveryKeyClearThenCancelChangesNothing)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.Definicoes().ChavesOrdenacao = {{1, -1}};
    frm2004Ordenar f;
    f.grid = &g;
    f.Carregar();
    f.Limpar();
    f.botao(1)->click();
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao.size(), 1);
    frm2004Ordenar h;
    h.grid = &g;
    h.Carregar();
    h.Limpar();
    h.Aplicar();
    EXPECT_TRUE(g.Definicoes().ChavesOrdenacao.isEmpty());
}

TEST(DialogosAgrupar, OffersTitledColumnsWithAWidthAndGroupsTheGrid)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.Coluna("Valor")->Funcao = 2;
    g.Definicoes().ChavesGrupo = {{6, 1}}; // width 0: not shown, dropped
    frm2004Agrupar f;
    f.grid = &g;
    f.Carregar();
    // The filter here is a title and a width, not visibility, so the hidden Oculta can be grouped
    // on while Larg0 cannot.
    EXPECT_EQ(dialogosItens(f.cbField(0)), QStringList({"(Nenhum)", "Código", "Nome", "Grupo", "Valor", "Oculta", "Nome"}));
    EXPECT_EQ(f.cbField(0)->currentIndex(), 0);
    f.cbField(0)->setCurrentText("Grupo");
    f.Aplicar();
    EXPECT_EQ(g.Definicoes().ChavesGrupo, QList<ChaveVista>({{3, 1}}));
    ASSERT_EQ(g.GruposCount(), 2);
    EXPECT_DOUBLE_EQ(g.AgregadoGrupo(0, "Valor").toDouble(), 9.75);
    EXPECT_FALSE(f.Grupos);
}

TEST(DialogosGrelhaEcras, SortGroupColumnsAndAGroupedGridFitSmallAndLargeScreens)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.Coluna("Valor")->Funcao = 2;
    g.Coluna("Cod")->Funcao = 1;
    for (QSize tela : {QSize(800, 600), QSize(1366, 768)}) {
        frm2004Ordenar o;
        o.grid = &g;
        o.Carregar();
        o.cbField(0)->setCurrentText("Nome");
        dialogosCabe(&o, tela, "frm2004Ordenar");
        frm2004Agrupar a;
        a.grid = &g;
        a.Carregar();
        a.cbField(0)->setCurrentText("Grupo");
        dialogosCabe(&a, tela, "frm2004Agrupar");
        frm2004VerColunas c;
        c.grid = c.Obj = &g;
        c.Operacao = 1;
        c.Carregar();
        dialogosCabe(&c, tela, "frm2004VerColunas");
        // Buttons on a tab page that is not current do not count as visible, so the second page
        // needs its own pass.
        c.Tabs()->setCurrentIndex(1);
        dialogosCabe(&c, tela, "frm2004VerColunas_outros");
    }
    g.Definicoes().ChavesGrupo = {{3, 1}};
    g.Aplica();
    g.resize(800, 600);
    g.show();
    // Four data rows plus the headers of groups A and B. Row 0 is A's header and shows its sum,
    // 2.5 + 7.25, in the Valor column.
    EXPECT_EQ(g.LinhasCount(), 6);
    EXPECT_EQ(g.TextoCelula(0, "Valor"), "9,75");
    kvtest::gravaImagem(&g, "GrelhaDV_agrupada_800x600");
}

TEST(DialogosColunas, ListsTitledColumnsAppliesEditsAndKeepsTheFrozenVisibleColumns)
{
    kvtest::dialogs().clear();
    GrelhaDV g;
    dialogosGrelha(g);
    // Larg0 and now Nome2 drop out, which leaves Cod, Nome, Grupo, Valor and Oculta as rows 0 to 4
    // of the list.
    g.Coluna("Nome2")->Titulo = "";
    g.Definicoes().ColunasFixas = 3; // Cod, Nome, Grupo
    // The second text is a row of flags, one character for each setting counted from 1: in 0101
    // options 2 and 4 are on. The return in front of the title is gone from the title box and from
    // the text stored after applying.
    g.Definicoes().Cabecalho = {QString("\rLista de artigos"), "0101", "Esquerda"};
    g.Aplica();
    frm2004VerColunas f;
    f.grid = f.Obj = &g;
    f.Carregar();
    ASSERT_EQ(f.Linhas()->rowCount(), 5); // width 0 and blank title are not listed
    EXPECT_EQ(f.Linhas()->item(4, 0)->text(), "Oculta");
    EXPECT_EQ(g.Coluna("Cod")->Descricao, "Código"); // filled with the title
    EXPECT_EQ(f.Colunas()->value(), 3);
    EXPECT_EQ(f.Titulo(0)->text(), "Lista de artigos");
    EXPECT_FALSE(f.Botao(4)->isVisibleTo(&f));
    EXPECT_TRUE(f.Opcao(2)->isChecked());
    EXPECT_TRUE(f.Opcao(4)->isChecked());
    // No column left shown: the message, nothing applied.
    f.SeleccionaTodas(false);
    EXPECT_FALSE(f.Aplicar(false));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Tem de seleccionar, pelo menos, uma coluna."}));
    EXPECT_TRUE(g.Coluna("Cod")->Visivel);
    // Hide Nome, show Oculta, retitle Valor, sum it; two frozen visible columns.
    f.SeleccionaTodas(true);
    f.Linhas()->item(1, 1)->setCheckState(Qt::Unchecked);
    f.Linhas()->item(3, 2)->setText("Preço");
    // The box's entry is not the function's code: entry 1 is stored as Funcao 2.
    static_cast<QComboBox*>(f.Linhas()->cellWidget(3, 5))->setCurrentIndex(1); // "Soma"
    // The box counts visible columns, while ColunasFixas counts columns from the left, hidden ones
    // too. Two visible ones are Cod and Grupo, with the hidden Nome between them, hence 3 below.
    f.Colunas()->setValue(2);
    f.Opcao(19)->setChecked(true);
    f.optOri(1)->setChecked(true);
    ASSERT_TRUE(f.Aplicar(false));
    EXPECT_EQ(f.Operacao, 0);
    EXPECT_FALSE(g.Coluna("Nome")->Visivel);
    EXPECT_TRUE(g.Coluna("Oculta")->Visivel);
    EXPECT_EQ(g.Coluna("Valor")->Titulo, "Preço");
    EXPECT_EQ(g.Coluna("Valor")->Funcao, 2);
    EXPECT_EQ(g.Definicoes().ColunasFixas, 3); // Cod, (Nome hidden), Grupo
    const QString op = g.Definicoes().Cabecalho[1];
    // Applying writes the flags out at full length, 40 characters, from the 4 it was given. The
    // first is the orientation, and option 19 sits at index 18.
    EXPECT_EQ(op.size(), 40);
    EXPECT_EQ(op.left(4), "1101"); // landscape; flags 2 and 4 kept from the text
    EXPECT_EQ(op.mid(18, 1), "1");
    EXPECT_EQ(g.Definicoes().Cabecalho[0], "Lista de artigos");
}

TEST(DialogosColunas, ExportWritesTheGridAsOpenedAndImportAppliesAFile)
{
    QTemporaryDir dir;
    GrelhaDV g;
    dialogosGrelha(g);
    frm2004VerColunas f;
    f.grid = f.Obj = &g;
    f.Operacao = 1;
    // The chooser is a replaceable function that puts a path in p and returns whether one was
    // chosen. The path has no extension here; the file on disk ends in .CFS.
    f.EscolheExportar = [&](QString& p) { return p = dir.filePath("lista"), true; };
    f.Carregar();
    f.Linhas()->item(0, 2)->setText("Mudado"); // not applied: not exported
    f.Exportar();
    QFile ficheiro(dir.filePath("lista.CFS"));
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    const QByteArray bytes = ficheiro.readAll();
    EXPECT_EQ(bytes, g.LayoutTexto().toUtf8());
    EXPECT_FALSE(bytes.contains("Mudado"));
    // Another grid takes the file through the import, and keeps "&Guardar"'s Operacao.
    GrelhaDV h;
    dialogosGrelha(h);
    h.Coluna("Nome")->Titulo = "Outro";
    frm2004VerColunas i;
    i.grid = i.Obj = &h;
    i.Operacao = 1;
    i.EscolheImportar = [&](QString& p) { return p = dir.filePath("lista"), true; };
    i.Carregar();
    i.Importar();
    EXPECT_EQ(h.Coluna("Nome")->Titulo, "Nome");
    EXPECT_EQ(i.Operacao, 1);
    EXPECT_EQ(h.Coluna("Valor")->FormatoTotais, "0.00"); // applied as a saved view is
    // No choice: nothing happens.
    frm2004VerColunas n;
    n.grid = &h;
    n.EscolheImportar = [](QString&) { return false; };
    n.Carregar();
    n.Importar();
    EXPECT_EQ(h.Coluna("Nome")->Titulo, "Nome");
}

// A file that cannot be written or read is told under the box's title with the system's
// words; a pipe given as the file to import is refused at once (it was waited on for ever)
// and the grid keeps its columns.
TEST(DialogosColunas, FileFailuresAreToldAndAPipeIsNeverWaitedOn)
{
    QTemporaryDir dir;
    GrelhaDV g;
    dialogosGrelha(g);
    frm2004VerColunas f;
    f.grid = f.Obj = &g;
    f.EscolheExportar = [&](QString& p) { return p = dir.filePath("sem/pasta/lista"), true; };
    f.Carregar();
    kvtest::dialogs().clear();
    f.Exportar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls.front().message, "FALHA AO EXPORTAR CONFIGURAÇÃO");
    EXPECT_FALSE(kvtest::dialogs().calls.front().description.isEmpty());

    // A pipe without a writer blocks a plain open for reading, so an import that simply opened the
    // path would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("tubo.CFS")).constData(), 0600), 0);
    g.Coluna("Nome")->Titulo = "Antes";
    frm2004VerColunas i;
    i.grid = i.Obj = &g;
    i.EscolheImportar = [&](QString& p) { return p = dir.filePath("tubo"), true; };
    i.Carregar();
    kvtest::dialogs().clear();
    i.Importar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls.front().message, "FALHA AO IMPORTAR CONFIGURAÇÃO");
    EXPECT_FALSE(kvtest::dialogs().calls.front().description.isEmpty());
    EXPECT_EQ(g.Coluna("Nome")->Titulo, "Antes");
}

TEST(DialogosProcurar, OnATouchScreenRowsAreTallScrollingIsKineticAndTheValueIsTypedOnTheKeyboard)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.setEcraTactil(true);
    g.Aplica();
    EXPECT_GE(g.rowHeight(0), GrelhaDV::AlturaTactil);
    EXPECT_TRUE(QScroller::hasScroller(g.viewport()));
    EXPECT_NE(QScroller::grabbedGesture(g.viewport()), Qt::GestureType(0));
    frm2004Procurar f;
    f.grid = f.Obj = &g;
    f.Tactil = true;
    f.Carregar();
    f.show();
    // The action is handed over ahead of the click because it has to run while the keyboard is
    // open: it sets the text and presses OK, and the text then stands in txtValor.
    kvtest::durante([] {
        frmVerTeclado& k = frmVerTeclado::instancia();
        ASSERT_TRUE(k.isVisible());
        k.EcrNome()->setText("Queijo");
        k.BotaoOK()->click();
    });
    QTest::mouseClick(f.txtValor(), Qt::LeftButton);
    EXPECT_EQ(f.txtValor()->text(), "Queijo");
}

TEST(DialogosColunas, FrozenColumnsStayAtTheLeftOverTheSameRows)
{
    GrelhaDV g;
    dialogosGrelha(g);
    g.resize(300, 200);
    g.show();
    g.Definicoes().ColunasFixas = 2; // Cod and Nome
    g.Aplica();
    // The frozen columns are a second table view laid over the grid's left edge, with the other
    // columns hidden. It has to be exactly as wide as the two columns and to follow the grid's
    // selection.
    QTableView* f = g.ColunasFixasVista();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width(), g.columnWidth(0) + g.columnWidth(1));
    EXPECT_FALSE(f->isColumnHidden(0));
    EXPECT_FALSE(f->isColumnHidden(1));
    EXPECT_TRUE(f->isColumnHidden(2));
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    EXPECT_EQ(f->x(), g.frameWidth());
    g.selectRow(2);
    EXPECT_TRUE(f->selectionModel()->isRowSelected(2, {}));
    kvtest::gravaImagem(&g, "GrelhaDV_colunas_fixas");
    g.Definicoes().ColunasFixas = 0;
    // With no frozen columns the view is gone after Aplica, so f must not be used from here on.
    g.Aplica();
    EXPECT_EQ(g.ColunasFixasVista(), nullptr);
}

TEST(DialogosColunas, EnterMovesOnAsTabDoes)
{
    GrelhaDV g;
    dialogosGrelha(g);
    frm2004VerColunas f;
    f.grid = f.Obj = &g;
    f.Carregar();
    f.show();
    f.Tabs()->setCurrentIndex(1);
    f.Titulo(0)->setFocus();
    QTest::keyClick(f.Titulo(0), Qt::Key_Return);
    EXPECT_FALSE(f.Titulo(0)->hasFocus());
    EXPECT_TRUE(f.isVisible()); // Enter closes nothing
    // "Cartão" puts the description column away; "Linhas" brings it back.
    f.btTab()->click();
    EXPECT_TRUE(f.Linhas()->isColumnHidden(0));
    EXPECT_EQ(f.btTab()->text(), "Linhas");
    f.btTab()->click();
    EXPECT_FALSE(f.Linhas()->isColumnHidden(0));
}
