#include "base/CopiaSeguranca.h"
#include "exchange/ui/frm07Export.h"
#include "print/report/LeitorRtf.h"
#include "print/report/Relatorio.h"
#include "print/report/RelatorioTeste.h"
#include "widgets/BtnEnh.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "base/ExecutaEEspera.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace report;

namespace {

// Twelve rows, three to a page: four pages; row n says "Linha n".
void expMontaRelatorio(Relatorio& rel)
{
    std::vector<std::vector<QVariant>> l;
    // The value is twice the row number, so row 4 carries 8 and a column mix-up would show.
    for (int i = 1; i <= 12; ++i) l.push_back({QStringLiteral("Linha %1").arg(i), i * 2});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome"), QStringLiteral("Valor")}, std::move(l));
    rel.Title = QStringLiteral("Exportar");
    rel.setProperty(QStringLiteral("PaperSize"), QStringLiteral("A5"));
    // This height on A5 paper is what puts three rows on a page, so page p holds rows 3p-2 to 3p.
    // Changing either one shifts the row numbers expected by the tests.
    rel.Detail().Height = 3000;
    auto* nome = rel.Detail().AddControl(QStringLiteral("Field"));
    nome->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    nome->setProperty(QStringLiteral("Width"), 2500);
    auto* valor = rel.Detail().AddControl(QStringLiteral("Field"));
    valor->setProperty(QStringLiteral("DataField"), QStringLiteral("Valor"));
    // Starts right of the name field, which is 2500 wide, so the two do not overlap.
    valor->setProperty(QStringLiteral("Left"), 3000);
}

// Replaces the system's xdg-email for as long as the object lives. It must exist before the export
// runs, because the program is found through PATH.
struct ExpClienteFalso {
    ExpClienteFalso()
    {
        QFile f(d.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly);
        // The script writes each argument on its own line into the file args. Only %1 is replaced
        // by arg(); the %s is left for the shell's printf.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\n").arg(d.path()).toUtf8());
        // Closed before anyone runs it: the text must be on disk, and Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        antes = qgetenv("PATH");
        // Put in front, so this folder is searched before the one with the real client; child
        // processes inherit the value.
        qputenv("PATH", d.path().toUtf8() + ":" + antes);
    }
    ~ExpClienteFalso() { qputenv("PATH", antes); }
    // An empty result means that the client was never started, which the failure test relies on.
    QString args() const
    {
        QFile f(d.filePath("args"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir d;
    QByteArray antes;
};

QString expLe(const QString& f)
{
    QFile x(f);
    // Latin-1 maps every byte to one character, so no input fails to decode. An unreadable file
    // gives an empty text.
    return x.open(QIODevice::ReadOnly) ? QString::fromLatin1(x.readAll()) : QString();
}

// The rows ("Linha n") a written file holds, in the order they appear, read by a reader of its format.
QList<int> expLinhasLidas(const QString& tipo, const QString& ficheiro)
{
    // Stays empty when the file cannot be opened or parsed, so a broken export shows up as an
    // empty list of rows.
    QString texto;
    if (tipo == u"PDF") texto = kvtest::relatorio::paginasPdf(ficheiro).join(u'\n');
    else if (tipo == u"RTF") {
        QTextDocument d;
        if (LerRtf(ficheiro, d).ok) texto = d.toPlainText();
    } else if (tipo == u"EXCEL") {
        QTemporaryDir x;
        const QString folha = x.filePath("sheet1.xml");
        // The workbook is a ZIP archive and only this sheet is searched, so the row texts have to
        // be written in the sheet itself.
        if (CopiaSeguranca::ExtraiZIP(ficheiro, QStringLiteral("xl/worksheets/sheet1.xml"), folha).ok()) texto = expLe(folha);
    } else texto = expLe(ficheiro);
    QList<int> r;
    // Takes all the digits, so "Linha 12" is read as 12 and not as 1. A row written twice is also
    // listed twice.
    QRegularExpression re(QStringLiteral("Linha (\\d+)"));
    for (auto it = re.globalMatch(texto); it.hasNext();) r << it.next().captured(1).toInt();
    return r;
}

// Opens the screen on page 2 of a finished report. The fields are set before Carrega, which
// prepares the screen from them.
struct ExpEcra {
    explicit ExpEcra(const QString& tipo, const QString& nome)
    {
        expMontaRelatorio(rel);
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(rel.Run());
        f.Folhas = &rel;
        f.TipoExport = tipo;
        f.PagActual = 2;
        f.NomeFicheiro = nome;
        f.Carrega();
    }
    // Declared before the screen, which holds a pointer to it, so it is destroyed last.
    Relatorio rel;
    frm07Export f;
};

} // namespace

// Each format for the whole report, a range and the page on view, read back by its own reader.
TEST(frm07Export, EachFormatWritesTheChosenPages)
{
    QTemporaryDir d;
    for (const char* tipo : {"PDF", "EXCEL", "RTF", "HTML", "TXT", "TXT2"}) {
        SCOPED_TRACE(tipo);
        // The type is part of the name, so the formats do not write over one another's files.
        ExpEcra e(QString::fromLatin1(tipo), d.filePath(QStringLiteral("r") + QString::fromLatin1(tipo)));
        ASSERT_EQ(e.rel.PageCount(), 4);
        ASSERT_TRUE(e.f.Botao[0]->isEnabled());
        EXPECT_EQ(e.f.PagSup->value(), 4);
        EXPECT_TRUE(e.f.ExecutarExportacao());
        EXPECT_EQ(expLinhasLidas(QString::fromLatin1(tipo), e.f.Alvo()), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        // Option 1 is the range, both ends included: pages 2 to 3 hold rows 4 to 9. The same
        // target is written again, so rows left from the first export would show in the list.
        e.f.OptPag[1]->setChecked(true);
        e.f.PagInf->setValue(2);
        e.f.PagSup->setValue(3);
        EXPECT_TRUE(e.f.ExecutarExportacao());
        EXPECT_EQ(expLinhasLidas(QString::fromLatin1(tipo), e.f.Alvo()), (QList<int>{4, 5, 6, 7, 8, 9}));
        // Option 2 takes the page on view, here page 2 with rows 4 to 6, and ignores the range
        // still set to 2 and 3.
        e.f.OptPag[2]->setChecked(true);
        EXPECT_TRUE(e.f.ExecutarExportacao());
        EXPECT_EQ(expLinhasLidas(QString::fromLatin1(tipo), e.f.Alvo()), (QList<int>{4, 5, 6}));
    }
    // The ";" form, whole.
    ExpEcra e(QStringLiteral("TXT"), d.filePath("delimitado"));
    e.f.OptPag[2]->setChecked(true);
    ASSERT_TRUE(e.f.ExecutarExportacao());
    // One line per row, the fields joined by ";", and a line end after the last row as well.
    EXPECT_EQ(expLe(e.f.Alvo()), QStringLiteral("Linha 4;8\r\nLinha 5;10\r\nLinha 6;12\r\n"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// Names and selections that hold nothing: no target until a file is chosen, no file written.
TEST(frm07Export, EmptySelectionsWriteNothing)
{
    QTemporaryDir d;
    {
        ExpEcra e(QStringLiteral("PDF"), QString());
        EXPECT_FALSE(e.f.Botao[0]->isEnabled()) << "\".pdf\" alone is no target";
        EXPECT_EQ(e.f.lblTitulo->text(), QStringLiteral("EXPORTAR FICHEIRO PDF (*.PDF)"));
    }
    ExpEcra e(QStringLiteral("PDF"), QStringLiteral("ab"));
    EXPECT_TRUE(e.f.Botao[0]->isEnabled());
    // The screen adds the extension for the type by itself.
    EXPECT_EQ(e.f.Alvo(), QStringLiteral("ab.pdf"));
    ExpEcra r(QStringLiteral("TXT2"), d.filePath("nada"));
    // A range from 4 down to 2 holds no page. The run still counts as done and returns true, but
    // no file is created.
    r.f.OptPag[1]->setChecked(true);
    r.f.PagInf->setValue(4);
    r.f.PagSup->setValue(2);
    EXPECT_TRUE(r.f.ExecutarExportacao());
    EXPECT_FALSE(QFile::exists(r.f.Alvo()));
    r.f.OptPag[2]->setChecked(true);
    // Page 9 of a report with four pages is treated the same way.
    r.f.PagActual = 9;
    EXPECT_TRUE(r.f.ExecutarExportacao());
    EXPECT_FALSE(QFile::exists(r.f.Alvo()));
    // A type the screen does not know gets a neutral title, and the name supplied does not become
    // a target.
    ExpEcra x(QStringLiteral("DOC"), d.filePath("x"));
    EXPECT_EQ(x.f.lblTitulo->text(), QStringLiteral("EXPORTAR SEM DEFINIÇÃO"));
    EXPECT_FALSE(x.f.EscolherFicheiro());
    EXPECT_FALSE(x.f.Botao[0]->isEnabled());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// ZIP then mail: only the archive stays, it holds the export, and it goes to the mail client.
TEST(frm07Export, ZipsAndMailsTheExport)
{
    QTemporaryDir d;
    ExpClienteFalso cliente;
    ExpEcra e(QStringLiteral("TXT"), d.filePath("mapa"));
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        e.f.move((s.width() - e.f.width()) / 2, (s.height() - e.f.height()) / 2);
        e.f.show();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&e.f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "");
        EXPECT_EQ(kvtest::legendasCortadas(&e.f).join('\n').toStdString(), "");
        kvtest::gravaEcra(&e.f, QStringLiteral("frm07Export-%1x%2").arg(s.width()).arg(s.height()));
    }
    // The mail part stays disabled until its checkbox is set.
    EXPECT_FALSE(e.f.frMail->isEnabled());
    e.f.ChkZIP->setChecked(true);
    e.f.chkMail->setChecked(true);
    EXPECT_TRUE(e.f.frMail->isEnabled());
    e.f.Email().AddAdress(0, QStringLiteral("ana@exemplo.pt"));
    // The click goes through the whole sequence of export, archive and mail, where the earlier
    // tests call the export step directly.
    QTest::mouseClick(e.f.Botao[0], Qt::LeftButton);
    EXPECT_TRUE(e.f.ok);
    const QString zip = d.filePath("mapa.zip");
    EXPECT_EQ(e.f.Enviado(), zip);
    // The plain export is removed once it is in the archive, so Enviado and Alvo name different
    // files here.
    EXPECT_FALSE(QFile::exists(e.f.Alvo()));
    // The entry carries the bare file name, without the folder it came from.
    ASSERT_EQ(CopiaSeguranca::ConteudoZIP(zip), QStringList{QStringLiteral("mapa.txt")});
    const QString fora = d.filePath("fora.txt");
    ASSERT_TRUE(CopiaSeguranca::ExtraiZIP(zip, QStringLiteral("mapa.txt"), fora));
    EXPECT_EQ(expLinhasLidas(QStringLiteral("TXT"), fora).size(), 12);
    const QString args = cliente.args();
    // With one argument per line, this proves that the archive's path is the argument right after
    // --attach.
    EXPECT_TRUE(args.contains("--attach\n" + zip + "\n")) << args.toStdString();
    EXPECT_TRUE(args.contains(" ENVIAR mapa.zip")) << args.toStdString();
    EXPECT_TRUE(args.contains("Documento em anexo")) << args.toStdString();
    EXPECT_TRUE(args.contains("ana@exemplo.pt")) << args.toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// An archive that cannot be made (a folder stands under its name): the error is told with the
// archiver's reason, the screen stays open, nothing goes to the mail client, the export stays.
TEST(frm07Export, AnArchiveNotMadeStopsTheRun)
{
    QTemporaryDir d;
    ExpClienteFalso cliente;
    // A folder already holds the archive's name, so the export succeeds and the compression after
    // it cannot.
    ASSERT_TRUE(QDir(d.path()).mkdir("mapa.zip"));
    ExpEcra e(QStringLiteral("TXT"), d.filePath("mapa"));
    e.f.ChkZIP->setChecked(true);
    e.f.chkMail->setChecked(true);
    e.f.Email().AddAdress(0, QStringLiteral("ana@exemplo.pt"));
    // Cleared just before the click, so that the single message counted below comes from this run.
    kvtest::dialogs().clear();
    QTest::mouseClick(e.f.Botao[0], Qt::LeftButton);
    EXPECT_FALSE(e.f.ok);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO COMPRIMIR FICHEIRO");
    EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty());
    EXPECT_EQ(cliente.args(), "");
    // The text file is still there and complete, so the user does not lose the export along with
    // the archive.
    EXPECT_EQ(expLinhasLidas(QStringLiteral("TXT"), e.f.Alvo()).size(), 12);
    EXPECT_TRUE(e.f.Botao[0]->isEnabled());
    EXPECT_TRUE(e.f.Barra->isHidden());
}

// A folder that cannot be written (a file stands where the folder should be, which holds even
// for root): the error says so, with no progress bar behind it, nothing is left under any
// name, the screen stays open.
TEST(frm07Export, UnwritableFolderFailsClearly)
{
    QTemporaryDir d;
    const QString bloqueio = d.filePath("bloqueio");
    QFile b(bloqueio);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    for (const char* tipo : {"PDF", "EXCEL", "RTF", "HTML", "TXT", "TXT2"}) {
        SCOPED_TRACE(tipo);
        kvtest::dialogs().clear();
        // The target's parent is a regular file, so nothing can be created below it in any format.
        ExpEcra e(QString::fromLatin1(tipo), bloqueio + QStringLiteral("/r"));
        EXPECT_FALSE(e.f.ExecutarExportacao());
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA AO EXPORTAR FICHEIRO"));
        EXPECT_TRUE(kvtest::dialogs().calls[0].description.contains(bloqueio)) << kvtest::dialogs().calls[0].description.toStdString();
        EXPECT_TRUE(e.f.Botao[0]->isEnabled());
        EXPECT_TRUE(e.f.Botao[1]->isEnabled());
        EXPECT_TRUE(e.f.Barra->isHidden()) << "a bar at " << e.f.Barra->value() << " % behind the error";
        // Hidden entries are listed too, so a temporary file with a leading dot would also be
        // noticed.
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"bloqueio"});
    }
}

// Direct mode presets target, recipient and mail; the save dialog sets the target, and
// cancelling it afterwards leaves nothing to export.
TEST(frm07Export, DirectModeAndTheSaveDialog)
{
    Relatorio rel;
    expMontaRelatorio(rel);
    ASSERT_TRUE(rel.Run());
    // Set up by hand and not through the helper, because direct mode and the recipient must be in
    // place before Carrega.
    frm07Export f;
    f.Folhas = &rel;
    f.TipoExport = QStringLiteral("PDF");
    f.Directo = true;
    f.MailAdress = QStringLiteral("ana@exemplo.pt");
    f.Carrega();
    // No file name was given. Direct mode still builds a target in the program folder, so the
    // button is enabled, unlike the screen with an empty name tested above.
    EXPECT_EQ(f.Alvo(), QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral(".pdf.PDF")));
    ASSERT_EQ(f.ListAdress->count(), 1);
    EXPECT_EQ(f.ListAdress->item(0)->text(), QStringLiteral("Para: ana@exemplo.pt"));
    EXPECT_TRUE(f.chkMail->isChecked());
    EXPECT_TRUE(f.Botao[0]->isEnabled());

    base::PedidoFicheiro pedido;
    // Stands in for the save dialog: it keeps the request for the checks below and answers with a
    // chosen path.
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro& p) {
        pedido = p;
        return base::RespostaFicheiro{true, QStringLiteral("/tmp/escolhido.pdf"), 1, false};
    };
    EXPECT_TRUE(f.EscolherFicheiro());
    EXPECT_EQ(pedido.titulo, QStringLiteral("Export to PDF"));
    // The kind's "description|pattern" as the dialog's own filter.
    EXPECT_EQ(pedido.filtros, QStringList{QStringLiteral("Portable Document Format (*.PDF)")});
    EXPECT_TRUE(pedido.gravar);
    EXPECT_EQ(f.Alvo(), QStringLiteral("/tmp/escolhido.pdf"));
    // A default answer means that the dialog was cancelled, and this clears the target chosen
    // before.
    kvtest::servicos().ficheiro = [](const base::PedidoFicheiro&) { return base::RespostaFicheiro{}; };
    EXPECT_FALSE(f.EscolherFicheiro());
    EXPECT_TRUE(f.Alvo().isEmpty());
    EXPECT_FALSE(f.Botao[0]->isEnabled());
    EXPECT_EQ(f.lblFile->text(), QStringLiteral("/tmp/escolhido.pdf")) << "the label keeps its text";
    // The hook is shared with other tests, so it is removed before this one ends.
    kvtest::servicos().ficheiro = nullptr;
}
