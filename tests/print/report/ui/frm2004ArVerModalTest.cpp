// The viewer panel of the report windows and the modal document viewer: zoom box, page box,
// buttons, keys, the exports through the save dialog (each read back), at 800x600 and larger.
#include "base/ValoresPrograma.h"
#include "print/report/LeitorRtf.h"
#include "print/report/Relatorio.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/ui/DialogoImpressao.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "print/report/ui/frm2004ArVerModal.h"
#include "support/EcraTeste.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

// 120 rows in three groups (each in the contents), two fields a row; not run yet.
void avmMonta(Relatorio& rel)
{
    // i / 40 + 1 puts rows 0-39 in "Secção 1", 40-79 in 2 and 80-119 in 3; the last row is "Linha
    // 120" with 120. The tests look for these very texts and for three contents entries, so
    // changing the count or the divisor breaks them. N is stored as an int, which the spreadsheet
    // check relies on.
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < 120; ++i) l.push_back({QStringLiteral("Secção %1").arg(i / 40 + 1), QStringLiteral("Linha %1").arg(i + 1), i + 1});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("G"), QStringLiteral("Nome"), QStringLiteral("N")}, std::move(l));
    rel.Title = QStringLiteral("Factura FT A/7");
    Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
    g.Height = 400;
    g.AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("G"));
    // Each formatting of the group heading adds the current G to the contents. The lambda keeps a
    // reference to rel, so the report must outlive its own runs and stay at the same address.
    g.Format = [&rel](Seccao&) { rel.TOCAdd(rel.Fields(QStringLiteral("G")).toString()); };
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    Controlo* n = rel.Detail().AddControl(QStringLiteral("Field"));
    n->setProperty(QStringLiteral("DataField"), QStringLiteral("N"));
    // Gives the number its own position, apart from the name. The export with separators is
    // expected to put it right after the name, as in "Linha 5;5".
    n->setProperty(QStringLiteral("Left"), 3000);
}

// Stands in for the save dialog while it lives: it answers with caminho and keeps the latest
// request for the test to inspect. The handler holds this object's address, so keep one at a time
// and do not copy it; the end of a copy would also remove the handler.
struct Gravar {
    QString caminho;
    base::PedidoFicheiro pedido;
    int pedidos = 0;
    Gravar()
    {
        kvtest::servicos().ficheiro = [this](const base::PedidoFicheiro& p) {
            pedido = p;
            ++pedidos;
            // An empty caminho makes the first value false, which is how the tests play a
            // cancelled dialog.
            return base::RespostaFicheiro{!caminho.isEmpty(), caminho, 1, false};
        };
    }
    // Clears the shared handler so that no later test calls into a destroyed object. A handler set
    // before this one is not put back.
    ~Gravar() { kvtest::servicos().ficheiro = nullptr; }
};

} // namespace

// Loading, the caption, page width at the start; the zoom box's readings and the zoom buttons'
// limits; the page box; the keys; the contents; at both screen sizes, every key inside.
TEST(frm2004ArVerModal, ZoomPagesKeysAndScreens)
{
    // One report serves both screen sizes. It is declared outside the loop, so it outlives each
    // viewer that shows it.
    Relatorio rel;
    avmMonta(rel);
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        frm2004ArVerModal v;
        PainelVisualizador& p = *v.Painel();
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Pré-Visualização de Documentos"));
        // Until a report is loaded the total holds this placeholder, while the page box already
        // says 1.
        EXPECT_EQ(p.MaxPag->text(), QStringLiteral("<Ler>"));
        EXPECT_EQ(p.NumPag->text(), QStringLiteral("1"));
        v.RunReport(rel);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Factura FT A/7"));
        const int n = rel.PageCount();
        // Stops the test here on a shorter report, because the steps below go to page 3 and expect
        // it to exist.
        ASSERT_GE(n, 3);
        EXPECT_EQ(p.MaxPag->text(), QString::number(n));
        // Zoom() gives a percentage when positive; -1 is page width and -2 the whole page, as the
        // table of typed texts below shows.
        EXPECT_EQ(p.arv->Zoom(), -1);
        EXPECT_EQ(p.ListZoom->currentText(), QStringLiteral("Larg.Página"));
        v.resize(tamanho);
        v.move(0, 0);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));

        // The zoom box read as the modal viewer reads it.
        const std::pair<const char*, int> zooms[] = {{"1000", 100}, {"5", 10}, {"900", 10}, {"", 10}, {"abc", 10}, {"1 5", 15},
                                                     {"75 %", 75}, {"pág.inteira", 10}, {"Pág.Inteira", -2}, {"Larg.Página", -1}};
        // Blanks inside a number are dropped ("1 5" gives 15), while values out of range, empty
        // text and unknown words fall to 10. Names must match in case: "pág.inteira" gives 10,
        // "Pág.Inteira" gives -2. Keep "Larg.Página" last, since the ZOOM+ step after the loop
        // starts from the -1 it leaves.
        for (const auto& [texto, zoom] : zooms) {
            p.ListZoom->setEditText(QString::fromUtf8(texto));
            p.AplicaZoom();
            EXPECT_EQ(p.arv->Zoom(), zoom) << texto;
            // A percentage is written back into the box in its full form, so "5" ends as "10 %".
            // The two named zooms are left out of this check.
            if (zoom > 0) { EXPECT_EQ(p.ListZoom->currentText(), QStringLiteral("%1 %").arg(zoom)); }
        }
        p.ToolbarCommand(QStringLiteral("ZOOM+"));
        // The step is added to the stored -1 itself: -1 + 10 = 9, below the 10 that typed values
        // are held to.
        EXPECT_EQ(p.arv->Zoom(), 9) << "page width plus ten";
        EXPECT_EQ(p.ListZoom->currentText(), QStringLiteral("9 %"));
        p.ToolbarCommand(QStringLiteral("ZOOM-"));
        // 9 - 10 would be -1, which means page width; the lower limit turns it into 10.
        EXPECT_EQ(p.arv->Zoom(), 10);
        // From 10, ninety steps of ten would reach 910. The limit of 800 is met after 79 presses
        // and the other 11 must change nothing.
        for (int i = 0; i < 90; ++i) p.ToolbarCommand(QStringLiteral("ZOOM+"));
        EXPECT_EQ(p.arv->Zoom(), 800);
        // Typed text applies when the box loses the focus (Enter moves it on).
        p.ListZoom->setFocus();
        p.ListZoom->setEditText(QStringLiteral("50"));
        QTest::keyClick(p.ListZoom, Qt::Key_Return);
        // Lets pending focus work run before the zoom is read.
        QApplication::processEvents();
        EXPECT_EQ(p.arv->Zoom(), 50);

        // The page box: out of range or unreadable gives page 1.
        for (const char* t : {"0", "-3", "abc", "99999", "99999999999"}) {
            // The last text does not fit a 32-bit int, so it checks that an overflowing number
            // also ends at page 1 and not at some wrapped value.
            p.NumPag->setText(QString::fromLatin1(t));
            p.ValidaPagina();
            // CurrentPage() counts from 0 and the page box from 1, so page 1 is 0 here and "3"
            // below gives 2.
            EXPECT_EQ(p.arv->CurrentPage(), 0) << t;
            EXPECT_EQ(p.NumPag->text(), QStringLiteral("1")) << t;
        }
        p.NumPag->setText(QStringLiteral("3"));
        p.ValidaPagina();
        EXPECT_EQ(p.arv->CurrentPage(), 2);

        // Buttons and keys.
        p.ToolbarCommand(QStringLiteral("LASTPAGE"));
        EXPECT_EQ(p.NumPag->text(), QString::number(n));
        QTest::keyClick(&v, Qt::Key_PageDown);
        // The last page has index n - 1, and PageDown must leave it there. PageUp then goes to
        // index n - 2, which the box shows as n - 1.
        EXPECT_EQ(p.arv->CurrentPage(), n - 1) << "no page past the last";
        QTest::keyClick(&v, Qt::Key_PageUp);
        EXPECT_EQ(p.NumPag->text(), QString::number(n - 1));
        // A real click, where the steps above call ToolbarCommand directly, so the button's own
        // connection is tested too.
        QTest::mouseClick(p.Botao(QStringLiteral("FIRSTPAGE")), Qt::LeftButton);
        EXPECT_EQ(p.NumPag->text(), QStringLiteral("1"));
        // Each key sets a zoom different from the one before it, so a key that did nothing would
        // be noticed.
        const std::pair<Qt::Key, int> teclas[] = {{Qt::Key_F9, 100}, {Qt::Key_F11, 200}, {Qt::Key_F8, -2}, {Qt::Key_F10, -1}};
        for (const auto& [tecla, zoom] : teclas) {
            QTest::keyClick(&v, tecla);
            EXPECT_EQ(p.arv->Zoom(), zoom);
        }
        QTest::keyClick(&v, Qt::Key_F3);
        EXPECT_TRUE(p.arv->ContentsVisible());
        // One entry for each group of 40 rows. The assertion also guards topLevelItem(2) and
        // TOC()[2] below.
        ASSERT_EQ(p.arv->Contents()->topLevelItemCount(), 3);
        QTreeWidget* arvore = p.arv->Contents();
        // The tree has just been shown; its pending layout must run before the item's rectangle is
        // asked for, or the click could miss the entry.
        QApplication::processEvents();
        // visualItemRect answers in the viewport's coordinates, and the viewport is what receives
        // an item view's mouse events, so the click goes there and not to the tree.
        QTest::mouseClick(arvore->viewport(), Qt::LeftButton, {}, arvore->visualItemRect(arvore->topLevelItem(2)).center());
        // The contents keep pages counted from 1, hence the + 1 on the viewer's index.
        EXPECT_EQ(p.arv->CurrentPage() + 1, rel.TOC()[2].pagina);
        EXPECT_EQ(p.NumPag->text(), QString::number(rel.TOC()[2].pagina));

        QApplication::processEvents();
        // Measured against the size asked for, not the size the window really has, because a
        // layout too wide for 800x600 can make the window grow and then hold its buttons perfectly
        // well.
        const QStringList fora = kvtest::teclasFora(&v, QRect(v.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-modal-%1x%2").arg(tamanho.width()).arg(tamanho.height()));

        QTest::keyClick(&v, Qt::Key_F4);
        EXPECT_TRUE(v.isMaximized());
        QTest::keyClick(&v, Qt::Key_F4);
        EXPECT_FALSE(v.isMaximized());
        // Built by hand and passed straight to the panel so that its answer can be read: false
        // means the key was not taken. F4 alone toggles maximizing, so the modifier has to be
        // looked at.
        QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        EXPECT_FALSE(p.TeclaPainel(&altF4)) << "Alt+F4 is left to the window";
        QTest::keyClick(&v, Qt::Key_F3);
        EXPECT_FALSE(p.arv->ContentsVisible());
        // Run after the contents are hidden again; Escape must take the whole window off the
        // screen.
        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_FALSE(v.isVisible());
    }
}

// Each export through the save dialog with its title, filter and extension, read back; a
// cancelled dialog writes nothing; a file that cannot be written is shown.
TEST(frm2004ArVerModal, ExportsEachReadBack)
{
    Relatorio rel;
    avmMonta(rel);
    // The viewer is never shown in this test: the exports have to work from the loaded report
    // alone.
    frm2004ArVerModal v;
    v.RunReport(rel);
    PainelVisualizador& p = *v.Painel();
    QStringList entradas;
    // Separators are written as "-" so that the comparison covers their place in the menu as well
    // as the entries.
    for (QAction* a : p.MenuExportar()->actions()) entradas << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entradas, (QStringList{"Microsoft &Excel", "Formato &HTML", "Documento &PDF", "Documento RTF", "-",
                                     "Documento &Texto (;)", "Documento Te&xto Plano"}));
    // Removed with all its files at the end of the test. Each export is therefore read back inside
    // this scope.
    QTemporaryDir pasta;
    Gravar g;
    // Sets the path the dialog will answer, then triggers the menu entry found by its object name.
    // The files are read as soon as this returns, so an export has to be complete by the time
    // trigger() comes back.
    auto exporta = [&](const char* chave, const char* nome) {
        g.caminho = pasta.filePath(QString::fromLatin1(nome));
        p.MenuExportar()->findChild<QAction*>(QString::fromLatin1(chave))->trigger();
        return g.caminho;
    };

    const QString pdf = exporta("PDF", "Doc.PDF");
    EXPECT_EQ(g.pedido.titulo, QStringLiteral("Export to PDF"));
    EXPECT_EQ(g.pedido.filtros, QStringList{QStringLiteral("Portable Document Format (*.PDF) (*.PDF)")});
    EXPECT_TRUE(g.pedido.gravar);
    EXPECT_TRUE(g.pedido.flags & 2) << "asks before overwriting";
    ASSERT_TRUE(kvtest::relatorio::temFerramenta("pdftotext")) << "poppler-utils (scripts/install-deps.sh)";
    {
        const QStringList paginas = kvtest::relatorio::paginasPdf(pdf);
        // An assertion, not an expectation: with no pages, paginas[0] and last() below would read
        // outside the list.
        ASSERT_EQ(paginas.size(), rel.PageCount());
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("Linha 1"))) << paginas[0].toStdString();
        // The last row on the last page shows that the export ran to the end of the report.
        EXPECT_TRUE(paginas.last().contains(QStringLiteral("Linha 120")));
    }

    const QString xls = exporta("EXCEL", "Doc.xls");
    EXPECT_EQ(g.pedido.titulo, QStringLiteral("Export to Excel"));
    ASSERT_TRUE(kvtest::relatorio::temFerramenta("unzip")) << "unzip (scripts/install-deps.sh)";
    {
        // Whatever the .xls name suggests, the file is read as a zip package with the sheet as XML
        // inside; -p sends that one member to standard output. Texts are looked for in <t> and
        // numbers in <v>, so an N exported as text would fail the second check.
        const QString folha = kvtest::relatorio::corre(QStringLiteral("unzip"), {QStringLiteral("-p"), xls, QStringLiteral("xl/worksheets/sheet1.xml")});
        EXPECT_TRUE(folha.contains(QStringLiteral("<t>Linha 120</t>"))) << folha.left(600).toStdString();
        EXPECT_TRUE(folha.contains(QStringLiteral("<v>120</v>"))) << "numbers stay numbers";
    }

    exporta("HTML", "Mapa.HTM");
    EXPECT_EQ(g.pedido.titulo, QStringLiteral("Export to HTML"));
    // Opened as "Mapa.htm" though "Mapa.HTM" was asked for: the export takes the name as a prefix
    // and adds its own extension. Where file names are case-sensitive these are two different
    // files, so the path from exporta is of no use here.
    QFile html(pasta.filePath(QStringLiteral("Mapa.htm")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << "written into the folder under the prefix";
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("Linha 77")));

    const QString rtf = exporta("RTF", "Doc.RTF");
    EXPECT_EQ(g.pedido.titulo, QStringLiteral("Export to RTF"));
    QTextDocument lido;
    ASSERT_TRUE(LerRtf(rtf, lido).ok);
    // The last group's name, whose accented letters must also survive the writing and the reading
    // of the RTF.
    EXPECT_TRUE(lido.toPlainText().contains(QStringLiteral("Secção 3")));

    // The key serves as file name too, with no extension. Both exports share one dialog title and
    // differ in the separator.
    for (const auto& [chave, separado] : {std::pair{"TXT", true}, std::pair{"TXT2", false}}) {
        const QString txt = exporta(chave, chave);
        EXPECT_EQ(g.pedido.titulo, QStringLiteral("Exportar para TXT"));
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chave;
        const QString t = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(t.contains(QStringLiteral("Linha 5"))) << chave;
        // Only row 5 can match "Linha 5;5": row 50 gives "Linha 50;50" and row 55 "Linha 55;55".
        // In the plain text no semicolon may appear anywhere, which the next check covers.
        EXPECT_EQ(t.contains(QStringLiteral("Linha 5;5")), separado) << chave;
        EXPECT_EQ(t.contains(u';'), separado) << chave;
    }

    // Cancelled: nothing written. A folder that does not exist: the error dialog.
    g.caminho.clear();
    // Counted after all the exports above, so any file added by the cancelled one would change the
    // number.
    const int antes = int(QDir(pasta.path()).entryList(QDir::Files).size());
    p.ExportarPDF();
    EXPECT_EQ(int(QDir(pasta.path()).entryList(QDir::Files).size()), antes);
    // Emptied first so that the count below is of this failure alone: one message, neither none
    // nor a second one.
    kvtest::dialogs().clear();
    g.caminho = QStringLiteral("/nao/existe/x.pdf");
    p.ExportarPDF();
    EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
}

// A report not yet laid out is run by the viewer; cancelling the run leaves no pages, page 1
// in the page box and exports that write nothing.
TEST(frm2004ArVerModal, CancelledBuildLeavesNoPages)
{
    Relatorio rel;
    avmMonta(rel);
    std::vector<int> vistas;
    // Returning false stops the laying out. Page 1 is accepted and page 2 refused, so the callback
    // must see exactly 1 and 2 and nothing after. It has to be set before RunReport, which does
    // the run.
    rel.AoPaginar = [&](int pagina) {
        vistas.push_back(pagina);
        return pagina < 2;
    };
    frm2004ArVerModal v;
    v.RunReport(rel);
    PainelVisualizador& p = *v.Painel();
    EXPECT_EQ(vistas, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.arv->ErroCarregar(), QStringLiteral("Relatório cancelado"));
    // Page 1 had been accepted before the cancel, yet the total is 0: a cancelled run keeps none
    // of its pages.
    EXPECT_EQ(p.MaxPag->text(), QStringLiteral("0"));
    p.NumPag->setText(QStringLiteral("2"));
    p.ValidaPagina();
    EXPECT_EQ(p.NumPag->text(), QStringLiteral("1"));
    QTemporaryDir pasta;
    // The result still passes kvtest::feito although no file appears, so that result alone does
    // not prove a file was written.
    EXPECT_TRUE(kvtest::feito(p.ExportaFicheiro(QStringLiteral("PDF"), pasta.filePath(QStringLiteral("v.pdf")))));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("v.pdf"))));
}

// The run screen's side of the panel: its texts, its three exports, and its keys that act only
// while the viewer is shown.
TEST(frm2004ArVerModal, RunScreenPanelDiffers)
{
    Relatorio rel;
    avmMonta(rel);
    QWidget janela;
    // Owned by janela through the parent pointer, so it is not deleted by hand.
    auto* p = new PainelVisualizador(PainelVisualizador::Tipo::Listagem, &janela);
    QStringList comandos;
    p->Comando = [&](const QString& k) { comandos << k; };
    auto* l = new QVBoxLayout(&janela);
    l->addWidget(p);
    p->RunReport(rel);
    // Entry 8 is the whole page, written without the accent on this panel.
    EXPECT_EQ(p->ListZoom->itemText(8), QStringLiteral("Pag.Inteira"));
    EXPECT_EQ(p->Botao(QStringLiteral("EXPORT"))->toolTip(), QStringLiteral("Exportar Mapa"));
    // Botao gives null for a button this kind of panel does not have. That is why EMAIL is
    // asserted first and clicked only later.
    EXPECT_EQ(p->Botao(QStringLiteral("SETUP")), nullptr);
    ASSERT_NE(p->Botao(QStringLiteral("EMAIL")), nullptr);
    QStringList entradas;
    for (QAction* a : p->MenuExportar()->actions()) entradas << a->objectName();
    EXPECT_EQ(entradas, (QStringList{"PDF", "EXCEL", "RTF"}));
    EXPECT_EQ(p->StBarView->findChildren<QLabel*>().first()->text(), QStringLiteral("[F12] - Filtro/Ver "));
    for (QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        janela.resize(tamanho);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        QApplication::processEvents();
        const QStringList fora = kvtest::teclasFora(&janela, QRect(janela.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&janela, QStringLiteral("visualizador-listagem-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
    }
    // A typed text applies at once in the run screen's box.
    p->ListZoom->setEditText(QStringLiteral("2"));
    // No AplicaZoom call and no change of focus: setting the text is enough here. 2 is under the
    // lower limit and becomes 10.
    EXPECT_EQ(p->arv->Zoom(), 10);
    QTest::keyClick(&janela, Qt::Key_F9);
    EXPECT_EQ(p->arv->Zoom(), 100);
    p->VisorActivo = false;
    QTest::keyClick(&janela, Qt::Key_F11);
    // F11 would have set 200; staying at 100 shows that the key was ignored.
    EXPECT_EQ(p->arv->Zoom(), 100) << "viewer keys wait for the viewer";
    QKeyEvent pgDn(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_FALSE(p->TeclaPainel(&pgDn)) << "paging keys pass to the filter screen";
    p->VisorActivo = true;
    QTest::keyClick(&janela, Qt::Key_F5);
    QTest::keyClick(&janela, Qt::Key_F12);
    QTest::keyClick(&janela, Qt::Key_Escape);
    QTest::mouseClick(p->Botao(QStringLiteral("EMAIL")), Qt::LeftButton);
    // In the order of the keys above. F5 arrives here as IMPRIMIR, while the preview and grid
    // panels hand it on as F5.
    EXPECT_EQ(comandos, (QStringList{"IMPRIMIR", "F12", "SAIR", "EMAIL"}));
    // The filter screen shown instead of the panel: Esc and F12 still reach the run screen,
    // F12 only while the FILTRAR button is kept.
    comandos.clear();
    // The panel is hidden and the keys are sent to janela, so it must take them from the window
    // and not through its own focus.
    p->hide();
    p->VisorActivo = false;
    QTest::keyClick(&janela, Qt::Key_F12);
    QTest::keyClick(&janela, Qt::Key_Escape);
    p->MostraBotao(QStringLiteral("FILTRAR"), false);
    QTest::keyClick(&janela, Qt::Key_F12);
    // Two entries for three keys: the F12 pressed after FILTRAR was taken away adds nothing.
    EXPECT_EQ(comandos, (QStringList{"F12", "SAIR"}));
}

// The listing preview's and the grid viewers' side of the panel: their buttons and texts, the
// six exports handed to the window, the zoom box each reads its own way, the keys each hands
// on, and the two print keys (the dialog first, or every page on the listing's printer).
TEST(frm2004ArVerModal, ListingPreviewAndGridViewerPanels)
{
    // What one kind of panel is expected to show. The buttons are compared in toolbar order and
    // the status texts in the order findChildren gives them, so a change of order fails as surely
    // as a missing entry.
    struct Caso {
        PainelVisualizador::Tipo tipo;
        QStringList botoes;
        QString dicaPrint, dicaSair, inteira;
        QStringList paineis;
    };
    const Caso casos[] = {
        {PainelVisualizador::Tipo::Previa,
         {"CONTEUDOS", "FILTRAR", "IMPRIMIR", "PRINT", "SETUP", "ZOOM-", "ZOOM+", "FIRSTPAGE", "PREVIEWPAGE", "NEXTPAGE", "LASTPAGE",
          "EXPORT", "EMAIL", "ABOUT", "HELP", "SAIR"},
         "Imprimir c/ Ecrã Páginas", "Regressar a Filtro", "Pag.Inteira",
         {"[F12] - Filtro/Ver ", "[F4] - Maximizar/Restaurar ", "[F10] - Largura de Página ", "[F5] - Imprimir  ", "[F3] - Conteúdo ON/OFF ",
          "[F11] - 200% ", "[F9] - 100% ", "[F8] - Pág. Inteira "}},
        {PainelVisualizador::Tipo::Grelha,
         {"CONTEUDOS", "IMPRIMIR", "PRINT", "SETUP", "ZOOM-", "ZOOM+", "FIRSTPAGE", "PREVIEWPAGE", "NEXTPAGE", "LASTPAGE", "EXPORT",
          "ESCONDE", "HELP", "SAIR"},
         "Imprimir com Selecção de Páginas", "", "Pág.Inteira",
         {"F5 - Imprimir", "F4 - Maximizar/Restaurar", "F10 - Larg. Página", "F3 - Conteúdo ON/OFF", "F11 - 200%", "F9 - 100%",
          "F8 - Pág. Inteira"}},
    };
    Relatorio rel;
    avmMonta(rel);
    for (const Caso& c : casos) {
        const bool previa = c.tipo == PainelVisualizador::Tipo::Previa;
        SCOPED_TRACE(previa ? "preview" : "grid");
        QWidget janela;
        auto* p = new PainelVisualizador(c.tipo, &janela);
        QStringList comandos, exportacoes;
        p->Comando = [&](const QString& k) { comandos << k; };
        // With this set, the menu entries hand their key to the window and open no save dialog, so
        // no Gravar is needed in this test.
        p->PedeExportacao = [&](const QString& k) { exportacoes << k; };
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(p);
        p->RunReport(rel);

        QStringList botoes, paineis, menu;
        // Going through the actions gives the buttons in their order on the bar. The cast drops
        // what is not a tool button, separators for one.
        for (QAction* a : p->Toolbar1->actions())
            if (auto* b = qobject_cast<QToolButton*>(p->Toolbar1->widgetForAction(a))) botoes << b->objectName();
        EXPECT_EQ(botoes, c.botoes);
        EXPECT_EQ(p->Botao(QStringLiteral("IMPRIMIR"))->toolTip(), QStringLiteral("Imprimir Tudo"));
        EXPECT_EQ(p->Botao(QStringLiteral("PRINT"))->toolTip(), c.dicaPrint);
        EXPECT_EQ(p->Botao(QStringLiteral("SETUP"))->toolTip(), QStringLiteral("Configuar Página"));
        EXPECT_EQ(p->Botao(QStringLiteral("SAIR"))->toolTip(), c.dicaSair);
        EXPECT_EQ(p->Botao(QStringLiteral("EXPORT"))->toolTip(), QStringLiteral("Exportar Documento"));
        for (QLabel* e : p->StBarView->findChildren<QLabel*>()) paineis << e->text();
        EXPECT_EQ(paineis, c.paineis);
        EXPECT_EQ(p->ListZoom->itemText(8), c.inteira);
        for (QAction* a : p->MenuExportar()->actions()) menu << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        EXPECT_EQ(menu, (QStringList{"EXCEL", "HTML", "PDF", "RTF", "-", "TXT", "TXT2"}));
        // Six calls are expected from seven entries, since the separator is skipped.
        for (QAction* a : p->MenuExportar()->actions())
            if (!a->isSeparator()) a->trigger();
        EXPECT_EQ(exportacoes, (QStringList{"EXCEL", "HTML", "PDF", "RTF", "TXT", "TXT2"})) << "the window's export screen, not the save dialog";

        // At the narrowest the screens open (the preview 10600 twips wide), every key in reach.
        janela.resize(700, 480);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        QApplication::processEvents();
        QStringList fora = kvtest::teclasFora(&janela, QRect(janela.mapToGlobal(QPoint(0, 0)), QSize(700, 480)));
        // A toolbar too narrow for its contents hides the rest behind an extension button. A
        // hidden widget has not moved outside the area, so it is looked for separately.
        for (QAction* a : p->Toolbar1->actions())
            if (QWidget* w = p->Toolbar1->widgetForAction(a); w && !w->isVisible()) fora << w->objectName();
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&janela, previa ? QStringLiteral("visualizador-previa-700x480") : QStringLiteral("visualizador-grelha-700x480"));

        // The preview applies a typed value at once; the grid viewers when the box loses the focus,
        // and read its text for the whole page.
        const std::pair<const char*, int> zooms[] = {{"1000", 100}, {"5", 10}, {"abc", 10}, {"7 5", 75}, {"150", 150}, {"Pag.Inteira", 10},
                                                     {"Pág.Inteira", previa ? 10 : -2}};
        // Starts from a known 75, which the check made while typing expects to find unchanged.
        p->SeleccionaZoom(4);
        for (const auto& [texto, zoom] : zooms) {
            p->ListZoom->setFocus();
            p->ListZoom->setEditText(QString::fromUtf8(texto));
            if (!previa) {
                // Compares pointers, not texts: true only for the first row, the one for which the
                // zoom before typing is the 75 set above.
                if (texto == zooms[0].first) {
                    EXPECT_EQ(p->arv->Zoom(), 75) << "not while typing";
                }
                // Moving the focus to the viewer is what makes the grid panel read its box. The
                // pending events run before the zoom is checked.
                p->arv->setFocus();
                QApplication::processEvents();
            }
            EXPECT_EQ(p->arv->Zoom(), zoom) << texto;
        }

        // The keys each window is handed, and the buttons of its own.
        QTest::keyClick(&janela, Qt::Key_F5);
        QTest::keyClick(&janela, Qt::Key_F12);
        QTest::keyClick(&janela, Qt::Key_F1);
        QTest::keyClick(&janela, Qt::Key_Escape);
        QTest::mouseClick(p->Botao(previa ? QStringLiteral("ABOUT") : QStringLiteral("ESCONDE")), Qt::LeftButton);
        QTest::mouseClick(p->Botao(QStringLiteral("SAIR")), Qt::LeftButton);
        // F1 reaches only the grid window, as HELP; the preview passes nothing on for it. SAIR
        // comes twice in both, from Escape and from the button.
        EXPECT_EQ(comandos, previa ? (QStringList{"F5", "F12", "SAIR", "ABOUT", "SAIR"}) : (QStringList{"F5", "F12", "HELP", "SAIR", "ESCONDE", "SAIR"}));
        QTest::keyClick(&janela, Qt::Key_F4);
        EXPECT_TRUE(janela.isMaximized());
        QTest::keyClick(&janela, Qt::Key_F4, Qt::ShiftModifier);
        EXPECT_TRUE(janela.isMaximized()) << "Shift+F4 is not the key";
        QTest::keyClick(&janela, Qt::Key_F4);
        EXPECT_FALSE(janela.isMaximized());
        if (previa) {
            // The parameter card shown: F4 still acts, the viewer's keys do not, and F12 runs
            // only while the way back to the filter is kept.
            comandos.clear();
            p->VisorActivo = false;
            p->hide();
            QTest::keyClick(&janela, Qt::Key_F4);
            EXPECT_TRUE(janela.isMaximized());
            QTest::keyClick(&janela, Qt::Key_F5);
            QTest::keyClick(&janela, Qt::Key_F9);
            p->MostraBotao(QStringLiteral("FILTRAR"), false);
            QTest::keyClick(&janela, Qt::Key_F12);
            EXPECT_TRUE(comandos.isEmpty()) << comandos.join(u' ').toStdString();
            // 10 is what the last row of the zoom table left in the preview; a working F9 would
            // have made it 100.
            EXPECT_EQ(p->arv->Zoom(), 10);
            // Puts the panel back in use before the print steps below.
            p->show();
            p->VisorActivo = true;
        }

        // PRINT asks first; IMPRIMIR goes straight to the listing's printer.
        bool dialogo = false;
        // Registered before the command, because a modal dialog holds the call until it is closed.
        // The handler notes which dialog came up and rejects it, so nothing is printed.
        kvtest::quandoModal([&](QWidget* w) {
            dialogo = qobject_cast<report::DialogoImpressao*>(w) != nullptr;
            static_cast<QDialog*>(w)->reject();
        });
        p->ToolbarCommand(QStringLiteral("PRINT"));
        EXPECT_TRUE(dialogo);
        kvtest::dialogs().clear();
        // A printer name that does not exist makes the direct print fail with a message naming it.
        // This proves that IMPRIMIR uses Fila and prints nothing during the test.
        p->Fila = QStringLiteral("FILA-QUE-NAO-EXISTE");
        p->ToolbarCommand(QStringLiteral("IMPRIMIR"));
        // An assertion, since the next line reads the first message.
        ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(QStringLiteral("FILA-QUE-NAO-EXISTE: impressora inexistente")))
            << kvtest::dialogs().messages()[0].toStdString();
        kvtest::dialogs().clear();
    }
}

// A long build shows its progress window; its Cancelar stops the laying out, and the window
// then holds no pages. Activating the window makes the general help the current one.
TEST(frm2004ArVerModal, ProgressWindowCancelsALongBuild)
{
    Relatorio rel;
    int linhas = 0;
    bool visto = false;
    // Supplies the rows in place of a recordset, one a call. At 2 ms or more each, the 5001 calls
    // to the end would take over ten seconds, long enough for the progress window to appear and be
    // cancelled.
    rel.FetchData = [&](bool& eof) {
        QThread::msleep(2);
        rel.SetField(QStringLiteral("Nome"), QStringLiteral("Linha %1").arg(++linhas));
        eof = linhas > 5000;
        // The user presses Cancelar once the progress window is up.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && !visto) {
                visto = p->labelText().startsWith(QStringLiteral("A preparar o relatório"));
                QTest::mouseClick(p->findChild<QPushButton*>(), Qt::LeftButton);
            }
    };
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    frm2004ArVerModal v;
    v.show();
    v.RunReport(rel);
    EXPECT_TRUE(visto);
    // The rows end only after 5000, so a smaller count means the cancel stopped the run.
    EXPECT_LT(linhas, 5000) << "stopped before the end";
    EXPECT_EQ(v.Painel()->arv->ErroCarregar(), QStringLiteral("Relatório cancelado"));
    EXPECT_EQ(v.Painel()->MaxPag->text(), QStringLiteral("0"));

    DV2004RotinasBase::Valores().AjudaGeral = QStringLiteral("DVGeralHelp.chm");
    // Emptied first, so the value found after the event can only have come from the activation.
    DV2004RotinasBase::Valores().AjudaActual.clear();
    QEvent activa(QEvent::WindowActivate);
    // sendEvent delivers at once and does not take ownership, so an event on the stack will do.
    QApplication::sendEvent(&v, &activa);
    EXPECT_EQ(DV2004RotinasBase::Valores().AjudaActual, QStringLiteral("DVGeralHelp.chm"));
    // These values are shared by the whole program; they are emptied so that later tests do not
    // find this help file set.
    DV2004RotinasBase::Valores().AjudaGeral.clear();
    DV2004RotinasBase::Valores().AjudaActual.clear();
}
