#include "print/report/Relatorio.h"
#include "print/report/ui/DialogoImpressao.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/ui/frmVisualizador.h"
#include "support/EcraTeste.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>
#include <QComboBox>
#include <QPrinterInfo>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Sixty rows in three groups, each group in the table of contents, one line a row.
void visMonta(Relatorio& rel)
{
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < 120; ++i) l.push_back({QStringLiteral("Secção %1").arg(i / 40 + 1), QStringLiteral("Linha %1").arg(i + 1)});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("G"), QStringLiteral("Nome")}, std::move(l));
    rel.Title = QStringLiteral("Pré-visualização de teste");
    Seccao& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
    g.Height = 400;
    auto* gf = g.AddControl(QStringLiteral("Field"));
    gf->setProperty(QStringLiteral("DataField"), QStringLiteral("G"));
    gf->setProperty(QStringLiteral("Font.Bold"), true);
    g.Format = [&rel](Seccao&) { rel.TOCAdd(rel.Fields(QStringLiteral("G")).toString()); };
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
}

} // namespace

// The preview at both screen sizes: every key inside the window, pages turned by keys and
// the page box, found text and the table of contents jump to their page, an export writes.
TEST(frmVisualizador, PagesFindContentsAndExportOnBothScreens)
{
    Relatorio rel;
    visMonta(rel);
    ASSERT_TRUE(rel.Run());
    ASSERT_GE(rel.PageCount(), 3);
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        frmVisualizador v(rel);
        v.resize(tamanho);
        v.move(0, 0);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        EXPECT_EQ(v.pagina(), 1);
        QTest::keyClick(&v, Qt::Key_PageDown);
        EXPECT_EQ(v.pagina(), 2);
        QTest::keyClick(&v, Qt::Key_End);
        EXPECT_EQ(v.pagina(), rel.PageCount());
        QTest::keyClick(&v, Qt::Key_PageDown);
        EXPECT_EQ(v.pagina(), rel.PageCount()) << "no page past the last";
        QTest::keyClick(&v, Qt::Key_Home);
        EXPECT_EQ(v.pagina(), 1);
        v.findChild<QSpinBox*>(QStringLiteral("numPagina"))->setValue(2);
        EXPECT_EQ(v.pagina(), 2);

        // Find: the page that holds the text, then on from there.
        QTest::keyClick(&v, Qt::Key_F, Qt::ControlModifier);
        auto* caixa = v.findChild<QLineEdit*>(QStringLiteral("txtProcura"));
        QTest::keyClicks(caixa, QStringLiteral("Linha 120"));
        QTest::keyClick(caixa, Qt::Key_Return);
        EXPECT_EQ(v.pagina(), rel.PageCount());
        kvtest::dialogs().clear();
        EXPECT_EQ(v.procura(QStringLiteral("não há")), 0);
        EXPECT_EQ(kvtest::dialogs().messages().size(), 1);

        // The contents: three entries, each to its page.
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("btnIndice")), Qt::LeftButton);
        QApplication::processEvents();
        QTreeWidget* arv = v.indice();
        ASSERT_EQ(arv->topLevelItemCount(), 3);
        const int p3 = rel.TOC()[2].pagina;
        arv->scrollToItem(arv->topLevelItem(2));
        QTest::mouseClick(arv->viewport(), Qt::LeftButton, {}, arv->visualItemRect(arv->topLevelItem(2)).center());
        EXPECT_EQ(v.pagina(), p3);

        v.setZoom(1.0);
        QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(v.zoom(), 1.25);

        QApplication::processEvents();
        const QStringList fora = kvtest::teclasFora(&v, QRect(v.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-relatorio-%1x%2").arg(tamanho.width()).arg(tamanho.height()));

        QTemporaryDir pasta;
        EXPECT_TRUE(v.exporta(QStringLiteral("txt"), pasta.filePath(QStringLiteral("r.txt"))));
        EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("r.txt"))));
        kvtest::dialogs().clear();
        EXPECT_FALSE(v.exporta(QStringLiteral("pdf"), QStringLiteral("/nao/existe/r.pdf")));
        EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
    }
}

// The preview opens at a size that shows a page: on the test screen (800x600) the page fills
// the width of its area, no strip; on a large screen the window holds a whole page at 100 %.
// Its keys work from where the focus is when it opens; "Exportar" opens its menu.
TEST(frmVisualizador, OpensShowingAPageWithItsKeysAndExportMenu)
{
    Relatorio rel;
    visMonta(rel);
    ASSERT_TRUE(rel.Run());
    ASSERT_GE(rel.PageCount(), 3);
    frmVisualizador v(rel);
    const QSize papel = (rel.tamanhoPapel() / 15.0).toSize();
    EXPECT_EQ(v.tamanhoInicial(QSize(1920, 1400)), papel + QSize(40, 90));
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QApplication::processEvents();
    const QWidget* folha = v.folha();
    const QWidget* area = folha->parentWidget();
    SCOPED_TRACE(QStringLiteral("janela %1x%2, página %3x%4, área %5x%6")
                     .arg(v.width()).arg(v.height()).arg(folha->width()).arg(folha->height()).arg(area->width()).arg(area->height())
                     .toStdString());
    EXPECT_GE(v.width(), 600);
    EXPECT_GE(v.height(), 400);
    EXPECT_GE(area->height(), 400) << "no strip of a page";
    // The whole page in its area, filling its height, or the page filling the area's width.
    const bool inteira = folha->width() <= area->width() && folha->height() <= area->height() && folha->height() >= area->height() * 9 / 10;
    const bool largura = folha->width() >= area->width() * 9 / 10 && folha->width() <= area->width();
    EXPECT_TRUE(inteira || largura);
    const double antes = v.zoom();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(v.zoom(), antes);
    kvtest::gravaEcra(&v, QStringLiteral("visualizador-abertura"));

    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, Qt::Key_PageDown);
    EXPECT_EQ(v.pagina(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(v.pagina(), rel.PageCount());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(v.pagina(), 1);
    // The page box, once touched, moves the pages with the same keys.
    auto* numero = v.findChild<QSpinBox*>(QStringLiteral("numPagina"));
    numero->setFocus();
    QTest::keyClick(numero, Qt::Key_PageDown);
    EXPECT_EQ(v.pagina(), 2);

    QStringList entradas;
    QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : m->actions()) entradas << a->text();
            m->close();
        }
    });
    QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("btnExportar")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(entradas, QStringList({"PDF", "HTML", "RTF", "Excel", "Texto (;)", "Texto"}));
}

// Printing with the dialog on a queue that does not exist is refused before any dialog;
// without it, the same.
TEST(frmVisualizador, PrintingOnAMissingQueueIsRefused)
{
    Relatorio rel;
    visMonta(rel);
    ASSERT_TRUE(rel.Run());
    for (bool dialogo : {true, false}) {
        QString erro;
        EXPECT_FALSE(kvtest::guardaFalha(ImprimeRelatorio(rel, QStringLiteral("FilaQueNaoExiste"), dialogo, nullptr), erro));
        EXPECT_EQ(erro, QStringLiteral("FilaQueNaoExiste: impressora inexistente"));
    }
    EXPECT_EQ(kvtest::recusa(ImprimeRelatorio(rel, QStringLiteral("FilaQueNaoExiste"), true, nullptr)),
              QStringLiteral("FilaQueNaoExiste: impressora inexistente"));
}

// A report with its route set goes there without a dialog; a route that fails is answered as
// it failed, told not out and marks nothing, one that takes it is told out and marks every
// page. Its first prints are told before the job: a note that cannot be written sends nothing.
TEST(frmVisualizador, TheRoutesFailureIsAnsweredAndMarksNothing)
{
    Relatorio rel;
    visMonta(rel);
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    std::vector<std::pair<int, int>> marcas;
    QStringList ditas;
    rel.Impresso = [&](int de, int ate) {
        marcas.emplace_back(de, ate);
        ditas << QStringLiteral("marca");
        return platform::Resultado();
    };
    bool anota = false;
    rel.AEntregar = [&](int de, int ate) {
        ditas << QStringLiteral("entregue %1-%2").arg(de).arg(ate);
        return anota ? platform::Resultado() : platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("nota não escrita"));
    };
    rel.Entregue = [&](bool saiu) { ditas << (saiu ? QStringLiteral("saiu") : QStringLiteral("não saiu")); };
    int enviados = 0;
    rel.ImprimeNoDestino = [&](const Relatorio&) { return ++enviados, platform::Resultado(); };
    EXPECT_EQ(ImprimeRelatorio(rel, QString(), true, nullptr).texto(), QStringLiteral("nota não escrita"));
    EXPECT_EQ(enviados, 0);
    EXPECT_EQ(ditas, QStringList{QStringLiteral("entregue 1-%1").arg(rel.PageCount())});
    anota = true;
    ditas.clear();
    rel.ImprimeNoDestino = [](const Relatorio&) { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("/saida: a pasta não se pode escrever"), QStringLiteral("Permission denied")); };
    const platform::Resultado r = ImprimeRelatorio(rel, QString(), true, nullptr);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.paraRegisto(), QStringLiteral("/saida: a pasta não se pode escrever [Permission denied]"));
    EXPECT_TRUE(marcas.empty());
    const QString todas = QStringLiteral("entregue 1-%1").arg(rel.PageCount());
    EXPECT_EQ(ditas, (QStringList{todas, QStringLiteral("não saiu")}));
    ditas.clear();
    rel.ImprimeNoDestino = [](const Relatorio&) { return platform::Resultado(); };
    EXPECT_TRUE(kvtest::feito(ImprimeRelatorio(rel, QString(), true, nullptr)));
    EXPECT_EQ(marcas, (std::vector<std::pair<int, int>>{{1, rel.PageCount()}}));
    EXPECT_EQ(ditas, (QStringList{todas, QStringLiteral("saiu"), QStringLiteral("marca")}));
}

// Run and show: a report that fails shows its error and opens no preview; one that runs
// opens it.
TEST(frmVisualizador, RunAndShowReportsFailureOrOpens)
{
    Relatorio mau;
    mau.Detail().AddControl(QStringLiteral("Image"))->setProperty(QStringLiteral("Picture"), QStringLiteral("/nao/existe.png"));
    int linhas = 0;
    mau.FetchData = [&](bool& eof) { eof = linhas++ > 0; };
    kvtest::dialogs().clear();
    EXPECT_FALSE(frmVisualizador::CorreEMostra(mau));
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(QStringLiteral("/nao/existe.png")));

    Relatorio rel;
    visMonta(rel);
    QString titulo;
    kvtest::quandoModal([&](QWidget* w) {
        titulo = w->windowTitle();
        static_cast<QDialog*>(w)->accept();
    });
    EXPECT_TRUE(frmVisualizador::CorreEMostra(rel));
    EXPECT_EQ(titulo, QStringLiteral("Pré-visualização de teste"));
}

// The print dialog is the program's own: it offers the machine's printers and no file (Qt's
// "print to file" would browse with a dialog that reads files by content), and a cancel
// marks nothing.
TEST(frmVisualizador, ThePrintDialogOffersPrintersOnlyAndACancelMarksNothing)
{
    Relatorio rel;
    visMonta(rel);
    ASSERT_TRUE(rel.Run());
    int marcas = 0;
    rel.Impresso = [&](int, int) {
        ++marcas;
        return platform::Resultado();
    };
    QStringList oferecidas;
    bool proprio = false, comCampoTexto = true;
    kvtest::quandoModal([&](QWidget* w) {
        proprio = qobject_cast<report::DialogoImpressao*>(w) != nullptr;
        comCampoTexto = !w->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
        if (auto* c = w->findChild<QComboBox*>())
            for (int i = 0; i < c->count(); ++i) oferecidas << c->itemText(i);
        static_cast<QDialog*>(w)->reject();
    });
    // The print system is shared with other tests running beside this one, which add and take
    // away queues of their own: the dialog offers what the system had before or after it.
    const auto comoOSistema = [&](const QStringList& antes, const QString& mais) {
        QStringList depois = QPrinterInfo::availablePrinterNames();
        QStringList a = antes;
        if (!mais.isEmpty()) {
            a << mais;
            depois << mais;
        }
        return oferecidas == a || oferecidas == depois;
    };
    QStringList antes = QPrinterInfo::availablePrinterNames();
    EXPECT_TRUE(kvtest::feito(ImprimeRelatorio(rel, QString(), true, nullptr)));
    EXPECT_TRUE(proprio);
    EXPECT_FALSE(comCampoTexto);
    EXPECT_TRUE(comoOSistema(antes, QString())) << oferecidas.join(u',').toStdString();
    EXPECT_EQ(marcas, 0);

    // A ticket document's layout: its ticket printer offered after the page printers, and
    // printing there is its own print, which marks nothing through the report.
    int talao = 0;
    rel.ImprimeTalao = [&](const Relatorio&) {
        ++talao;
        return platform::Resultado();
    };
    oferecidas.clear();
    kvtest::quandoModal([&](QWidget* w) {
        auto* c = w->findChild<QComboBox*>();
        ASSERT_TRUE(c);
        for (int i = 0; i < c->count(); ++i) oferecidas << c->itemText(i);
        c->setCurrentIndex(c->count() - 1);
        static_cast<QDialog*>(w)->accept();
    });
    antes = QPrinterInfo::availablePrinterNames();
    EXPECT_TRUE(kvtest::feito(ImprimeRelatorio(rel, QString(), true, nullptr)));
    EXPECT_TRUE(comoOSistema(antes, QStringLiteral("Impressora de talões"))) << oferecidas.join(u',').toStdString();
    EXPECT_EQ(talao, 1);
    EXPECT_EQ(marcas, 0);
}
