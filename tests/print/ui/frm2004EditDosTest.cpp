/*
 * Drives the template editor frm2004EditDos through its own widgets, keys and methods: opening,
 * previewing, inserting fields, saving, closing, trying SQL and asking for help. The fixture
 * writes the demo templates into a temporary folder for each test, so saving never touches shared
 * files. Messages, file choices and opened addresses go through the recorders kvtest::dialogs()
 * and kvtest::servicos(), which are shared between tests; a test therefore clears them, and sets
 * its answers, before the action it checks.
 */
#include "print/ui/frm2004EditDos.h"
#include "print/ui/frmEditorAbout.h"

#include "print/ImpressorasDemo.h"
#include "print/ModeloPCF.h"
#include "platform/TextFile.h"
#include "base/ValoresPrograma.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison.
QByteArray editDosLe(const QString& f)
{
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

struct EditDos : ::testing::Test {
    QTemporaryDir pasta;
    void SetUp() override
    {
        kvtest::dialogs().clear();
        ASSERT_TRUE(ImpressorasDemo::Escrever(pasta.path()));
    }
    // The callbacks set by a test capture its locals by reference, so they must not outlive the
    // test body; this runs after it even when a check has failed.
    void TearDown() override { kvtest::servicos().ficheiro = nullptr; }
    QString f(const QString& n) const { return QDir(pasta.path()).filePath(n); }
};

} // namespace

// Every demo template: opened with its kind, previewed without a failure, saved unchanged as
// the printers' reader and writer give it (which prints as the sale road prints it).
TEST_F(EditDos, EveryDemoTemplateOpensPreviewsAndSavesUnchanged)
{
    const QStringList nomes = QDir(pasta.path()).entryList({QStringLiteral("*.pcf")}, QDir::Files);
    // Without a lower bound an empty folder would skip the loop and the test would pass having
    // checked nothing.
    ASSERT_GE(nomes.size(), 13);
    for (const QString& n : nomes) {
        SCOPED_TRACE(n.toStdString());
        const QByteArray original = editDosLe(f(n));
        frm2004EditDos e;
        e.show();
        e.AbreFicheiro(f(n));
        EXPECT_FALSE(e.novo());
        EXPECT_FALSE(e.alterado());
        EXPECT_EQ(e.tipo(), ModeloPCF::Ler(original).Tipo);
        EXPECT_GT(e.GridCampos->rowCount(), 0);
        // Dropping three characters keeps the dot: "DOSFT.pcf" becomes "DOSFT." and then
        // "DOSFT.txt".
        EXPECT_EQ(e.caminhoDefinicao(), f(n.left(n.size() - 3) + "txt"));
        e.VisualizarModelo();
        EXPECT_TRUE(e.aVisualizar());
        EXPECT_FALSE(e.EcrVerPcf->toPlainText().contains(u'«'));
        EXPECT_FALSE(e.GravarModelo()) << "nothing is saved during the preview";
        e.FechaVisualizacao();
        ASSERT_TRUE(e.GravarModelo());
        // The expected bytes are the original passed through Ler and Gravar, not the original
        // itself, so differences that reader and writer level out are accepted.
        EXPECT_EQ(editDosLe(f(n)), ModeloPCF::Ler(original).Gravar());
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
        e.close();
    }
    // A definition that was there is written back as it was.
    EXPECT_EQ(platform::TextFile::decode(editDosLe(f("TALAO80.txt"))).contains("PRINTER=impressoes/talao/"), true);
}

TEST_F(EditDos, KindsGridsAndInsertion)
{
    frm2004EditDos e;
    e.show();
    EXPECT_TRUE(e.novo());
    EXPECT_EQ(e.EcraTxt->toPlainText(), QString());
    e.NovoModelo();
    EXPECT_TRUE(e.EcraTxt->toPlainText().startsWith("RESET=000,000\nCOND="));
    EXPECT_TRUE(e.tipo().isEmpty());
    // The button's index is one less than the kind's number: 0 gives 001 here, and 4 gives 005 in
    // the saving test.
    e.OptTpModelo[0]->click();
    EXPECT_EQ(e.tipo(), "001");
    EXPECT_EQ(e.GridLinhas->rowCount(), 9);
    EXPECT_EQ(e.GridCampos->rowCount(), 10);
    e.InsereLinha(1);
    e.InsereCampo(0);
    EXPECT_EQ(e.EcraPcf->toPlainText(), "#C1:«C01:E:5»");
    EXPECT_TRUE(e.alterado());
    // Column 3 is the width used for the next insertion. The field already in the text keeps its
    // 5, and choosing another kind refills the grid, which drops the 8.
    e.GridCampos->item(0, 3)->setText("8");
    e.InsereCampo(0);
    EXPECT_TRUE(e.EcraPcf->toPlainText().endsWith("«C01:E:8»"));
    e.OptTpModelo[4]->click();
    EXPECT_EQ(e.GridLinhas->rowCount(), 16);
    EXPECT_EQ(e.GridCampos->rowCount(), 106);
    e.OptTpModelo[0]->click();
    e.InsereCampo(0);
    EXPECT_TRUE(e.EcraPcf->toPlainText().endsWith("«C01:E:5»")) << "the catalogue's width is back";
    // The selection is replaced; F3 finds the field under it.
    QTextCursor c = e.EcraPcf->textCursor();
    // In "#C1:«C01:E:5»" positions 4 to 8 cover "«C01", the opening mark included.
    c.setPosition(4);
    c.setPosition(8, QTextCursor::KeepAnchor);
    e.EcraPcf->setTextCursor(c);
    QTest::keyClick(e.EcraPcf, Qt::Key_F3);
    EXPECT_EQ(e.GridCampos->currentRow(), 0);
    // F5 selects each occurrence in turn, then nothing, then starts again.
    e.EcraPcf->setPlainText("«C01» «C01»");
    QTest::keyClick(e.EcraPcf, Qt::Key_F5);
    // The selection starts at the name, after the mark: 1 for the first field and 7 for the
    // second. With nothing selected selectionStart() gives the cursor position, which is why the
    // third press still reads 7.
    EXPECT_EQ(e.EcraPcf->textCursor().selectionStart(), 1);
    QTest::keyClick(e.EcraPcf, Qt::Key_F5);
    EXPECT_EQ(e.EcraPcf->textCursor().selectionStart(), 7);
    QTest::keyClick(e.EcraPcf, Qt::Key_F5);
    EXPECT_EQ(e.EcraPcf->textCursor().selectionStart(), 7);
    QTest::keyClick(e.EcraPcf, Qt::Key_F5);
    EXPECT_EQ(e.EcraPcf->textCursor().selectionStart(), 1);
    // Preview with F11, end with F12.
    QTest::keyClick(e.EcraPcf, Qt::Key_F11);
    EXPECT_TRUE(e.aVisualizar());
    EXPECT_FALSE(e.FrTipoModelo->isEnabled());
    // The key goes to the preview's own text box, not to the template text that received F11.
    QTest::keyClick(e.EcrVerPcf, Qt::Key_F12);
    EXPECT_FALSE(e.aVisualizar());
}

TEST_F(EditDos, SavingANewTemplateUnknownFieldAndClosing)
{
    const QString destino = f("NOVO.pcf");
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro& p) {
        EXPECT_EQ(p.titulo, "Export to PCF");
        return base::RespostaFicheiro{true, destino, 1, false};
    };
    frm2004EditDos e;
    e.show();
    e.NovoModelo();
    e.OptTpModelo[4]->click();
    e.EcraPcf->setPlainText("#C0:«C01:E:10»\n#L0:«Z99:E:4»\n");
    // Rows count from 0, so row 1 is the command written to the file with the prefix #A2.
    e.ListCmdA->setCurrentRow(1);
    e.TxtSQL->setPlainText("SELECT 1\nFROM X");
    EXPECT_FALSE(e.ListCmdA->isEnabled()) << "an edit is pending";
    e.BtSql[1]->click();
    EXPECT_TRUE(e.ListCmdA->isEnabled());
    EXPECT_TRUE(e.GravarModelo());
    // The kind comes first, then the SQL with one #A2 line per line of text, a space added after
    // each but the last, then the template. Line ends become CR LF.
    EXPECT_EQ(editDosLe(destino), platform::TextFile::encode("#MM:005\r\n#A2:SELECT 1 \r\n#A2:FROM X\r\n#C0:«C01:E:10»\r\n#L0:«Z99:E:4»\r\n"));
    EXPECT_TRUE(editDosLe(f("NOVO.txt")).startsWith("RESET=000,000\r\n"));
    // An unknown field only warns: the save above returned true and the file was written.
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_EQ(kvtest::dialogs().messages()[0],
              "MODELO GRAVADO COM CAMPOS DESCONHECIDOS\rLinha 2: o campo «Z99» não existe nos campos do modelo 005.");
    kvtest::dialogs().clear();

    // A write that fails keeps the text and the mark.
    e.EcraPcf->setFocus();
    QTest::keyClick(e.EcraPcf, Qt::Key_Home);
    // Checked before the failing save, so that the same check after it shows the mark being kept.
    EXPECT_TRUE(e.alterado());
    // The folder does not exist, and opening a file for writing does not create it, so the write
    // has to fail.
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) { return base::RespostaFicheiro{true, "/nonexistent/x.pcf", 1, false}; };
    EXPECT_FALSE(e.GravarModeloComo());
    EXPECT_TRUE(e.alterado());
    // value(0) gives an empty string when there is no message, so the check fails instead of
    // reading past the list.
    EXPECT_TRUE(kvtest::dialogs().messages().value(0).startsWith("FALHA A GRAVAR O MODELO\r"));
    kvtest::dialogs().clear();

    // Closing with changes and Cancel keeps the screen.
    kvtest::dialogs().answer(2);
    e.close();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"ALTEROU O(S) MODELO(S). DESEJA GRAVAR?"});
    kvtest::dialogs().answer(7);
    e.close();
    EXPECT_FALSE(e.isVisible());
}

TEST_F(EditDos, PicturesFitTheScreens)
{
    frm2004EditDos e;
    e.AbreFicheiro(f("DOSFT.pcf"));
    for (const QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        e.resize(s);
        e.show();
        QApplication::processEvents();
        EXPECT_TRUE(kvtest::teclasFora(&e).isEmpty()) << kvtest::teclasFora(&e).join('|').toStdString();
        // A window's minimum size can override resize(), so the size is read back: a layout that
        // needs more than 800x600 fails here.
        EXPECT_LE(e.width(), s.width());
        EXPECT_LE(e.height(), s.height());
        kvtest::gravaEcra(&e, QStringLiteral("frm2004EditDos-%1x%2").arg(s.width()).arg(s.height()));
        e.sstabModelos->setCurrentIndex(2);
        QApplication::processEvents();
        EXPECT_TRUE(kvtest::teclasFora(&e).isEmpty()) << kvtest::teclasFora(&e).join('|').toStdString();
        kvtest::gravaEcra(&e, QStringLiteral("frm2004EditDos-sql-%1x%2").arg(s.width()).arg(s.height()));
        e.sstabModelos->setCurrentIndex(0);
        e.VisualizarModelo();
        QApplication::processEvents();
        kvtest::gravaEcra(&e, QStringLiteral("frm2004EditDos-ver-%1x%2").arg(s.width()).arg(s.height()));
        e.FechaVisualizacao();
    }
}

namespace {
// A fixture of its own, because it needs a database connection and runs once per engine. The setup
// of EditDos does not run for it, so the test clears the messages itself.
class EditDosSql : public kvtest::DbTest {};
} // namespace

// The SQL test runs on the station's connection: a good statement, then a failing one.
TEST_P(EditDosSql, TestShowsTheOutcome)
{
    kvtest::dialogs().clear();
    frm2004EditDos e(&cn());
    e.show();
    e.sstabModelos->setCurrentIndex(2);
    // ![d] is not SQL the engine could run as it stands; the success message shows that it is
    // replaced before the statement is sent.
    e.TxtSQL->setPlainText("SELECT 1\nWHERE 1 = ![d]");
    e.Command1->click();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"COMANDO OPERACIONAL."});
    EXPECT_TRUE(e.comandos()[0].isEmpty()) << "testing stores nothing";
    kvtest::dialogs().clear();
    e.TxtSQL->setPlainText("SELEC 1");
    e.Command1->click();
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].startsWith("FALHA A O EXECUTAR SQL\r"));
    // The heading with its CR is 23 characters, so a longer text than 24 means that the engine's
    // own message follows it.
    EXPECT_GT(kvtest::dialogs().messages()[0].size(), 24);
    // ANULAR brings the stored text back.
    e.BtSql[0]->click();
    EXPECT_EQ(e.TxtSQL->toPlainText(), QString());
}

KV_ON_BOTH_ENGINES(EditDosSql);

// F1 opens the topic of the focused control in the editor's own help, the kind's topic in the
// template text; the menu entry and the toolbar open the screen's.
TEST_F(EditDos, HelpTopicsOfTheEditor)
{
    // These values are shared by the whole program, so they are kept here and put back at the end.
    const QString antes = DV2004RotinasBase::Valores().PastaPrograma, ajuda = DV2004RotinasBase::Valores().AjudaEditorDos;
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    DV2004RotinasBase::Valores().AjudaEditorDos.clear();
    ASSERT_TRUE(QDir(pasta.path()).mkdir("EditorDos"));
    // Only these topics get a page: the screen, the kind at index 2 and the definition. The kind
    // at index 0 has none, which the last step uses.
    for (const char* t : {"50000", "50003", "50010"}) {
        QFile h(f(QStringLiteral("EditorDos/%1.html").arg(t)));
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write("<html></html>");
    }
    frm2004EditDos e;
    e.EscolheTipo(2);
    kvtest::servicos().calls.clear();
    // sendEvent() delivers at once and does not take ownership, so one event on the stack serves
    // for several widgets, and no focus or visible window is needed.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(e.EcraPcf, &f1);
    QApplication::sendEvent(e.EcraTxt, &f1);
    EXPECT_EQ(e.TopicoAjuda(e.GridCampos), frm2004EditDos::AjudaEcra);
    e.Ajuda(frm2004EditDos::AjudaEcra);
    const QString base = QUrl::fromLocalFile(f("EditorDos")).toString();
    EXPECT_EQ(kvtest::servicos().calls, QStringList({"abreEndereco " + base + "/50003.html", "abreEndereco " + base + "/50010.html",
                                                     "abreEndereco " + base + "/50000.html"}));
    EXPECT_FALSE(e.alterado());
    // On the definition tab the kind and grids give way to the definition's help.
    kvtest::servicos().calls.clear();
    e.sstabModelos->setCurrentIndex(1);
    // The editor is never shown in this test, so isVisible() would be false throughout;
    // isVisibleTo() asks whether the control would appear with its window.
    EXPECT_TRUE(e.FrTxt->isVisibleTo(&e));
    EXPECT_FALSE(e.FrTipoModelo->isVisibleTo(&e));
    e.LblAjudaTxt->click();
    EXPECT_EQ(kvtest::servicos().calls, QStringList({"abreEndereco " + base + "/50010.html"}));
    e.sstabModelos->setCurrentIndex(0);
    EXPECT_TRUE(e.FrTipoModelo->isVisibleTo(&e));
    // Without a help page the operator is told so.
    kvtest::dialogs().clear();
    e.EscolheTipo(0);
    QApplication::sendEvent(e.EcraPcf, &f1);
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u);
    DV2004RotinasBase::Valores().PastaPrograma = antes;
    DV2004RotinasBase::Valores().AjudaEditorDos = ajuda;
}

// The about box names the program and its version, and lends F1 to the program's main help
// only while it is open.
TEST_F(EditDos, AboutBoxShowsTheVersionAndLendsTheMainHelp)
{
    DV2004RotinasBase::ValoresPrograma& v = DV2004RotinasBase::Valores();
    const QString antes = v.AjudaActual, principal = v.AjudaPrograma;
    v.AjudaActual = QStringLiteral("EditorDos.chm");
    v.AjudaPrograma = QStringLiteral("Kravelo.chm");
    {
        // The box is never shown: building it is enough to switch AjudaActual, and its destruction
        // at the end of this block puts the earlier value back.
        frmEditorAbout a;
        EXPECT_EQ(a.lblTitulo->text(), QCoreApplication::applicationName() + QStringLiteral(" v") + QCoreApplication::applicationVersion());
        EXPECT_EQ(a.lblProjecto->text(), QStringLiteral("Direcção de Projecto :"));
        EXPECT_EQ(v.AjudaActual, QStringLiteral("Kravelo.chm"));
    }
    EXPECT_EQ(v.AjudaActual, QStringLiteral("EditorDos.chm"));
    v.AjudaActual = antes;
    v.AjudaPrograma = principal;
}
