/*
 * Exports a small grid through frmExportCSV and checks the file, the archive, the mail call and
 * the error dialogs. Grelha supplies the rows and ClienteFalso puts a recording script in the mail
 * program's place, so the tests can read back what was sent. Each test sets the target name, and
 * the grid where there is one, before Carrega; the export then runs either by calling
 * ExecutarExportacao or by clicking Botao[0], which also zips and mails when those boxes are
 * ticked.
 */
#include "base/CopiaSeguranca.h"
#include "exchange/ui/frmExportCSV.h"
#include "widgets/BtnEnh.h"
#include "support/DiscoCheio.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Three rows with the values 0, 1.5 and 3, and a hidden Id column that must stay out of the
// export. The view does not own its model; as the later member, vista is destroyed before modelo.
struct Grelha {
    Grelha()
    {
        modelo.setHorizontalHeaderLabels({"Nome (T)", "Valor", "Id"});
        for (int i = 0; i < 3; ++i)
            modelo.appendRow({new QStandardItem(QStringLiteral("Cliente %1").arg(i)), new QStandardItem(QString::number(i * 1.5)),
                              new QStandardItem(QString::number(i))});
        vista.setModel(&modelo);
        // Must follow setModel: until the model is attached the view has no column 2 to hide.
        vista.setColumnHidden(2, true);
    }
    QStandardItemModel modelo;
    QTableView vista;
};

// A stand-in mail client on PATH recording its arguments.
struct ClienteFalso {
    ClienteFalso()
    {
        QFile f(d.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly);
        // The script writes each argument on its own line to "args" in the same folder; %1 becomes
        // that folder's path.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\n").arg(d.path()).toUtf8());
        f.close();
        // Without the execute permission the lookup on PATH would pass over the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        antes = qgetenv("PATH");
        // Placed first, so the script is found ahead of an installed xdg-email. The destructor
        // puts the old PATH back for later tests.
        qputenv("PATH", d.path().toUtf8() + ":" + antes);
    }
    ~ClienteFalso() { qputenv("PATH", antes); }
    QString args() const
    {
        QFile f(d.filePath("args"));
        // With no "args" file the result is empty, which is how a test sees that the client was
        // not run.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir d;
    QByteArray antes;
};

} // namespace

TEST(frmExportCSV, WritesZipsAndMailsTheGridsRows)
{
    Grelha g;
    QTemporaryDir d;
    ClienteFalso cliente;
    frmExportCSV f;
    f.GridDados = &g.vista;
    f.NomeFicheiro = d.filePath("clientes");
    f.Carrega();
    EXPECT_EQ(f.Alvo(), d.filePath("clientes.CSV"));
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    EXPECT_FALSE(f.PagInf->isEnabled());
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        f.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "");
        EXPECT_EQ(kvtest::legendasCortadas(&f).join('\n').toStdString(), "");
        kvtest::gravaEcra(&f, QStringLiteral("frmExportCSV-%1x%2").arg(s.width()).arg(s.height()));
    }

    f.OptPag[1]->setChecked(true);
    EXPECT_TRUE(f.PagInf->isEnabled());
    // Limits the export to the first two of the three rows, so "Cliente 2" is missing from the
    // expected bytes.
    f.PagInf->setValue(2);
    ASSERT_TRUE(f.ExecutarExportacao());
    QFile csv(f.Alvo());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Pins the format: semicolons, CRLF after every line, the header and numbers bare, text cells
    // in quotes, no Id column.
    EXPECT_EQ(csv.readAll(), QByteArray("Nome (T);Valor\r\n\"Cliente 0\";0\r\n\"Cliente 1\";1.5\r\n"));
    csv.close();

    f.ChkZIP->setChecked(true);
    f.chkMail->setChecked(true);
    f.EmailAssunto = "Clientes de Março";
    f.EmailNotas = "Segue a lista.";
    // The click exports again, then zips and mails. Afterwards the CSV is gone and the archive
    // holds a single entry.
    QTest::mouseClick(f.Botao[0], Qt::LeftButton);
    EXPECT_TRUE(f.ok);
    EXPECT_FALSE(QFile::exists(f.Alvo()));
    const QString zip = d.filePath("clientes.zip");
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip).size(), 1);
    // The newline after the path makes this match the whole argument, not just its beginning.
    EXPECT_TRUE(cliente.args().contains("--attach\n" + zip + "\n")) << cliente.args().toStdString();
    // The subject is the subject and the notes the body.
    EXPECT_TRUE(cliente.args().contains("--subject\nClientes de Março\n--body\nSegue a lista.\n")) << cliente.args().toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// An archive that cannot be made (a folder stands under its name): the error is told with the
// archiver's reason, the screen stays open, nothing goes to the mail client, the export stays.
TEST(frmExportCSV, AnArchiveNotMadeStopsTheRun)
{
    Grelha g;
    QTemporaryDir d;
    ClienteFalso cliente;
    ASSERT_TRUE(QDir(d.path()).mkdir("clientes.zip"));
    frmExportCSV f;
    f.GridDados = &g.vista;
    f.NomeFicheiro = d.filePath("clientes");
    f.Carrega();
    f.ChkZIP->setChecked(true);
    f.chkMail->setChecked(true);
    // Starts the record afresh so that the count below covers this click alone.
    kvtest::dialogs().clear();
    QTest::mouseClick(f.Botao[0], Qt::LeftButton);
    EXPECT_FALSE(f.ok);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty());
    EXPECT_EQ(cliente.args(), "");
    EXPECT_TRUE(QFile::exists(f.Alvo()));
    // The button is live and the progress bar hidden again, so the operator can retry after the
    // failure.
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    EXPECT_TRUE(f.Barra->isHidden());
}

TEST(frmExportCSV, NoGridSaysSoAndWritesNothing)
{
    QTemporaryDir d;
    frmExportCSV f;
    f.NomeFicheiro = d.filePath("nada");
    f.Carrega();
    // GridDados was left unset, so the export returns false after one message and creates no file.
    EXPECT_FALSE(f.ExecutarExportacao());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Não existem registos para exportar.");
    EXPECT_FALSE(QFile::exists(f.Alvo()));
    EXPECT_TRUE(f.Botao[0]->isEnabled());
}

// The export on a full disk: the operator reads in Portuguese that the disk is full and
// what to do, and the earlier export is still there, whole.
TEST(frmExportCSV, FullDiskSaysDiscoCheioAndKeepsTheEarlierExport)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    Grelha g;
    frmExportCSV f;
    f.GridDados = &g.vista;
    f.NomeFicheiro = disco.caminho("clientes");
    f.Carrega();
    // The three-row export fits on the small disk and becomes the earlier file whose bytes are
    // kept for comparison.
    ASSERT_TRUE(f.ExecutarExportacao());
    QFile csv(f.Alvo());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray antes = csv.readAll();
    csv.close();
    // Adds 1000 rows of 200 letters, at least 200,000 bytes of CSV, to the model the view already
    // shows; the next export has to write them all.
    for (int i = 0; i < 1000; ++i)
        g.modelo.appendRow({new QStandardItem(QString(200, u'c')), new QStandardItem(QString::number(i)), new QStandardItem(QString::number(i))});
    kvtest::dialogs().clear();
    QTest::mouseClick(f.Botao[0], Qt::LeftButton);
    EXPECT_FALSE(f.ok);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    const auto& c = kvtest::dialogs().calls[0];
    EXPECT_EQ(c.message, "FALHA AO GERAR FICHEIRO CVS/TXT");
    EXPECT_TRUE(c.description.startsWith(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado e o anterior ficou intacto; liberte espaço no disco").arg(f.Alvo())))
        << c.description.toStdString();
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), antes);
    // The exact listing also shows that the failed attempt left no partial or temporary file
    // beside the old one.
    EXPECT_EQ(disco.nomes(), QStringList{"clientes.CSV"});
}
