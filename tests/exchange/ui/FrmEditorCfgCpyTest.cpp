/*
 * Drives the copy configuration editor against real files in a temporary program folder. A test
 * writes copy.txt or InstDV.txt, or leaves them out, loads the editor, works its widgets directly
 * and then checks the widgets, the raw text and the bytes on disk. The editor shows the same
 * settings either as fields or as raw text, and switching converts one into the other. The program
 * values and the recorded dialogs are shared state, so the fixture resets them before a test
 * starts.
 */
#include "exchange/ui/frmEditorCfgCpy.h"
#include "exchange/ui/frmSelBDs.h"
#include "support/Feito.h"
#include "base/ValoresPrograma.h"
#include "platform/TextFile.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using DV2004RotinasBase::Valores;

namespace {

// GoogleTest builds a new fixture object for each test, so the folder member starts empty every
// time and is deleted only after TearDown has dropped the path to it.
class FrmEditorCfgCpyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Valores().Reset();
        Valores().PastaPrograma = dir.path();
        kvtest::dialogs().clear();
    }
    void TearDown() override { Valores().Reset(); }
    QByteArray bytes(const QString& nome)
    {
        QFile f(dir.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // A failed ASSERT here leaves this helper only; the calling test carries on.
    void escreve(const QString& nome, const QStringList& linhas) { ASSERT_TRUE(platform::TextFile::writeLines(dir.filePath(nome), linhas)); }
    QTemporaryDir dir;
};

} // namespace

// With neither file the editor opens on the defaults; a change and a save write the job
// writer's lines in their order (no line break after the last) and the connection line with
// the password enciphered, followed by the creation note.
TEST_F(FrmEditorCfgCpyTest, DefaultsChangeAndSaveWriteBothFiles)
{
    frmEditorCfgCpy f;
    f.Carrega();
    EXPECT_EQ(f.EcrTitulo->text(), "COPIA DE FICHEIRO PARA ZIP");
    ASSERT_EQ(f.ListBD->count(), 1);
    EXPECT_EQ(f.ListBD->currentItem()->text(), "<BD 1>");
    EXPECT_EQ(f.EcrPrefixo->text(), "<Localização para ficheiros de backup>");
    EXPECT_EQ(f.EcrFiles[0]->currentText(), "<Ficheiro 1>");
    EXPECT_EQ(f.EcrZip->text(), "<Destino>");
    EXPECT_EQ(f.EcrFiles[1]->count(), 0);
    EXPECT_FALSE(f.chkDel->isChecked());
    EXPECT_EQ(f.nDias->text(), "0");
    EXPECT_FALSE(f.nDias->isEnabled());
    EXPECT_EQ(f.EcrTimeOut->text(), "45");
    EXPECT_EQ(f.EcrServer->text(), "(LOCAL)\\DORVAMELIX");
    EXPECT_EQ(f.EcrUser->text(), "sa");
    EXPECT_EQ(f.EcrSenha->text(), "");
    EXPECT_FALSE(f.OKButton->isEnabled());
    EXPECT_TRUE(QFile::exists(dir.filePath("Tmp.txt")));

    f.EcrSenha->setText(QString::fromUtf8("s3gr€d"));
    EXPECT_FALSE(f.OKButton->isEnabled()) << "only what the user types counts";
    // The key lands after the text set above and completes the password to "s3gr€do". Key events
    // make a line edit emit textEdited, which setText does not.
    QTest::keyClicks(f.EcrSenha, "o");
    EXPECT_TRUE(f.OKButton->isEnabled());
    ASSERT_TRUE(f.Gravar());
    EXPECT_TRUE(f.bOk);
    // One byte per character: ç and ã are E7 and E3. The escape \xe3 ends at the "o" because that
    // is no hex digit; a letter from a to f there would become part of the escape.
    EXPECT_EQ(bytes("copy.txt"), QByteArray("T=COPIA DE FICHEIRO PARA ZIP\r\nB=<BD 1>\r\nL=<Localiza\xe7\xe3o para ficheiros de backup>\r\n"
                                            "F=<Ficheiro 1>\r\nD=<Destino>\r\nW=45"));
    const QByteArray inst = bytes("InstDV.txt");
    // The server "(LOCAL)\DORVAMELIX" goes whole into SERVER=, while Data Source= takes just the
    // part after the backslash.
    EXPECT_TRUE(inst.startsWith("Provider=MSDataShape.1;Persist Security Info=False;Connect Timeout=45;Data Source=DORVAMELIX;"
                                "Data Provider=MSDASQL.1;SERVER=(LOCAL)\\DORVAMELIX;DATABASE=master;UID=sa;PWD=[DV]"))
        << inst.toStdString();
    EXPECT_FALSE(inst.contains("s3gr"));
    EXPECT_TRUE(inst.endsWith("\r\n"));
    EXPECT_TRUE(inst.contains("\r\n" + QByteArray(53, '=') + "\r\n CRIADO EM "));
    EXPECT_FALSE(QFile::exists(dir.filePath("Tmp.txt"))) << "temporary files go when the editor closes";

    // Read back by a new editor: the same fields, the password deciphered.
    frmEditorCfgCpy g;
    g.Carrega();
    // The euro sign is outside Latin-1, so this round trip also covers a character that a plain
    // Latin-1 conversion would lose.
    EXPECT_EQ(g.EcrSenha->text(), QString::fromUtf8("s3gr€do"));
    EXPECT_EQ(g.EcrTitulo->text(), "COPIA DE FICHEIRO PARA ZIP");
}

TEST_F(FrmEditorCfgCpyTest, ListsDaysTimeoutAndCancel)
{
    escreve("copy.txt", {"T=Loja", "B=Loja", "F=C:\\Dados\\*.mdb", "W=30"});
    frmEditorCfgCpy f;
    f.Carrega();
    // Names are trimmed and compared without regard to case: "  loja " meets the existing "Loja"
    // and adds nothing, while " Loja2 " goes in as "Loja2".
    f.NewBd->setText("  loja ");
    f.btMaisBD->click();
    EXPECT_EQ(f.ListBD->count(), 1);
    f.NewBd->setText(" Loja2 ");
    f.btMaisBD->click();
    ASSERT_EQ(f.ListBD->count(), 2);
    EXPECT_EQ(f.ListBD->item(1)->text(), "Loja2");
    // File patterns are compared without regard to case too, but they are not trimmed: " D:\x"
    // keeps its leading space.
    f.EcrFiles[0]->setEditText("c:\\dados\\*.MDB");
    f.btMais[0]->click();
    EXPECT_EQ(f.EcrFiles[0]->count(), 1);
    f.EcrFiles[0]->setEditText(" D:\\x");
    f.btMais[0]->click();
    ASSERT_EQ(f.EcrFiles[0]->count(), 2);
    EXPECT_EQ(f.EcrFiles[0]->itemText(1), " D:\\x");
    f.chkDel->setChecked(true);
    EXPECT_TRUE(f.nDias->isEnabled());
    f.nDias->clear();
    // The field drops the letter as it is typed and keeps the leading zeros, "007"; the saved line
    // further down holds the number, N=7.
    QTest::keyClicks(f.nDias, "0a07");
    EXPECT_EQ(f.nDias->text(), "007");
    struct Caso {
        QString tempo;
        QByteArray linha;
    } casos[] = {{"30", "W=45"}, {"120", "W=120"}, {"", "W=45"}, {"muito", "W=45"}, {"60.5", "W=60"}, {"61.5", "W=62"}};
    // Values under 45, empty ones and text all end as 45. Halves round to the even neighbour, so
    // 60.5 gives 60 and 61.5 gives 62.
    for (const Caso& c : casos) {
        f.EcrTimeOut->setText(c.tempo);
        ASSERT_TRUE(kvtest::feito(f.GravarFicheiroCopia()));
        EXPECT_TRUE(f.texto->toPlainText().toUtf8().endsWith("E=1\nN=7\n" + c.linha)) << c.tempo.toStdString() << f.texto->toPlainText().toStdString();
    }
    f.EcrTimeOut->setText("40000");
    // The failed save stops before the connection file is written and leaves bOk false. The
    // message is compared on its first 27 characters, so what follows them may vary.
    EXPECT_FALSE(f.Gravar());
    EXPECT_EQ(kvtest::dialogs().calls.back().message.left(27), "Falha ao gravar o ficheiro.");
    EXPECT_FALSE(QFile::exists(dir.filePath("InstDV.txt")));
    EXPECT_FALSE(f.bOk);
    // Taken after the failed save, so that the comparison below judges the cancel alone.
    const QByteArray antes = bytes("copy.txt");
    f.CancelButton->click();
    EXPECT_FALSE(f.bOk);
    EXPECT_EQ(bytes("copy.txt"), antes) << "cancel writes nothing";
}

// The raw view is saved exactly as typed; back in the settings view the notes go and only the
// second D= stays.
TEST_F(FrmEditorCfgCpyTest, RawViewSavedAsTypedAndNormalisedBySwitching)
{
    escreve("copy.txt", {"T=Loja"});
    frmEditorCfgCpy f;
    f.Carrega();
    f.MudaVista();
    EXPECT_FALSE(f.VistaConfiguracao());
    EXPECT_FALSE(f.OKButton->isEnabled()) << "switching is no change";
    f.texto->setPlainText("# nota\nT=Loja\nD=a.zip\nD=b.zip");
    // Unlike the line edits, the raw text counts as changed even when the code sets it.
    EXPECT_TRUE(f.OKButton->isEnabled());
    f.MudaVista();
    EXPECT_EQ(f.EcrZip->text(), "b.zip");
    f.MudaVista();
    // The text is built afresh from the fields: the note and the first D= are gone, and W=45
    // appears although the typed text had no timeout.
    EXPECT_EQ(f.texto->toPlainText(), "T=Loja\nD=b.zip\nW=45");
    f.texto->setPlainText("# nota\nT=Loja\nD=a.zip\nD=b.zip");
    ASSERT_TRUE(f.Gravar());
    // Saved straight from the raw view, the text skips that rebuilding: the note and both D= lines
    // stay and no W= is added. Just the line ends change, from \n to \r\n.
    EXPECT_EQ(bytes("copy.txt"), QByteArray("# nota\r\nT=Loja\r\nD=a.zip\r\nD=b.zip"));
}

TEST_F(FrmEditorCfgCpyTest, FitsSmallAndLargeScreens)
{
    escreve("copy.txt", {"T=Cópias da loja", "B=Loja", "B=Arquivo*", "L=/srv/copias/![D]_", "F=/srv/copias/*.BAK",
                         "D=/srv/copias/dados_![M].zip", "C=/srv/copias/dados_*.zip", "A=/mnt/usb", "E=1", "N=30", "W=120"});
    // Each size gets a new editor, since the previous one was switched to raw text and cancelled.
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        frmEditorCfgCpy f;
        f.resize(tamanho);
        f.show();
        QApplication::processEvents();
        // A layout can force a window larger than the size asked for, so the size is checked after
        // the events have run.
        EXPECT_LE(f.width(), tamanho.width());
        EXPECT_LE(f.height(), tamanho.height());
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), tamanho).translated(f.mapToGlobal(QPoint(0, 0)))), QStringList{});
        kvtest::gravaEcra(&f, QStringLiteral("frmEditorCfgCpy-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
        f.MudaVista();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&f), QStringList{});
        kvtest::gravaEcra(&f, QStringLiteral("frmEditorCfgCpy-texto-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
        f.CancelButton->click();
    }
}

// The checklist lists the saved server's databases (SQLite: the files beside the company's);
// the checked ones replace the editor's list, or stand as B= lines at the top of the raw text,
// the last checked first.
TEST_F(FrmEditorCfgCpyTest, DatabaseChecklistFillsTheListOrTheRawText)
{
    // Empty files are enough: the names come from the file names, sorted and without the
    // extension.
    for (const char* n : {"empresa.db", "loja2.db", "arquivo.db"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    escreve("InstDV.txt", {"Provider=SQLite;Data Source=" + dir.filePath("empresa.db")});
    escreve("copy.txt", {"T=Loja", "B=Velha"});
    frmEditorCfgCpy f;
    f.Carrega();
    QStringList vistos;
    // The hook works the checklist in place of a user. It stays set, so it runs again for the
    // second choice below, and an ASSERT failing inside it leaves just the lambda.
    f.AntesEscolha = [&](frmSelBDs& d) {
        ASSERT_TRUE(d.LigarServidor());
        for (int k = 0; k < d.ListaBDS->count(); ++k) vistos << d.ListaBDS->item(k)->text();
        EXPECT_FALSE(d.OKButton->isEnabled());
        d.ListaBDS->item(0)->setCheckState(Qt::Checked);
        d.ListaBDS->item(2)->setCheckState(Qt::Checked);
        EXPECT_TRUE(d.OKButton->isEnabled());
        d.Carregar();
    };
    f.EscolherBasesDados();
    // Must be checked before the second choice, which appends the same three names to vistos
    // again.
    EXPECT_EQ(vistos, (QStringList{"arquivo", "empresa", "loja2"}));
    ASSERT_EQ(f.ListBD->count(), 2);
    EXPECT_EQ(f.ListBD->item(0)->text(), "arquivo");
    EXPECT_EQ(f.ListBD->item(1)->text(), "loja2");
    EXPECT_TRUE(f.OKButton->isEnabled());

    f.MudaVista();
    f.EscolherBasesDados();
    // In raw view the existing B= lines are kept, so both names now stand twice: the two new lines
    // on top and the two written when the view was switched.
    EXPECT_TRUE(f.texto->toPlainText().startsWith("B=loja2\nB=arquivo\nT=Loja\nB=arquivo\nB=loja2\n")) << f.texto->toPlainText().toStdString();
}
