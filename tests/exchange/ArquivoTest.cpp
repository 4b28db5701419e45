/*
 * Tests the document archive from storing to versioning: clsVarqGere stores a file as a record,
 * its links and its body, and ClsVarqEditSys reads, exports, opens, prints and versions it. The id
 * left in IdVarq() by the insert is what ties the two together. The parameterised tests share a
 * fixture with fresh tables and a sample file, while the last test needs no database. Failures are
 * checked by kind and text, and by what they leave in the tables.
 */
#include "exchange/ClsVarqEditSys.h"
#include "exchange/clsVarqGere.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so the folder, the sample file and its bytes are not
// shared between tests.
class ArquivoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        // A skip in the base SetUp returns from that method alone. Without this check the setup
        // would go on to create tables for a test that is not to run.
        if (IsSkipped()) return;
        createTables({"Varq", "VarqLiga", "VarqVersao", "ArqDocumento", "ArqVersao", "VarqModelo"});
        pdf_ = QDir(tmp_.path()).filePath("fatura.pdf");
        QFile f(pdf_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A zero byte, 0xff and CR LF are in the body on purpose: a path that treated it as text
        // would alter or cut it.
        static const char kCorpo[] = "%PDF-1.4\n\x00\x01\xff binary body\r\n";
        // sizeof less one drops the terminator but keeps what follows the zero byte, where a
        // strlen would stop.
        corpo_ = QByteArray(kCorpo, sizeof kCorpo - 1);
        f.write(corpo_);
    }
    // References pair with the shortcuts given here: the first with 5, the second with `atalho2`,
    // where 0 means no second link. 3 and 4 come back as IdPasta and IdSP. The object holds a
    // pointer to the fixture's connection, so it must not outlive the test.
    clsVarqGere gere(int atalho2 = 7)
    {
        clsVarqGere g;
        g.AdoCn = &cn();
        g.Inicializa("ARQ", " DOCS ", 5, atalho2, 3, 4, tmp_.path());
        return g;
    }
    QTemporaryDir tmp_;
    QString pdf_;
    QByteArray corpo_;
};

// A stand-in desktop: xdg-open and lp that record their arguments and exit with $ARQ_SAIDA.
struct DesktopFalso {
    QTemporaryDir dir;
    // Initialised before the constructor body runs, so it holds the PATH as it was before the
    // change.
    QByteArray pathAntes = qgetenv("PATH");
    DesktopFalso()
    {
        for (const char* p : {"xdg-open", "lp"}) {
            const QString f = QDir(dir.path()).filePath(QString::fromLatin1(p));
            QFile s(f);
            s.open(QIODevice::WriteOnly);
            // Adds one line per call, the program's name and its arguments, to a file beside the
            // scripts. The exit status is read when the script runs, so a test can change
            // ARQ_SAIDA between calls.
            s.write(QByteArray("#!/bin/sh\necho \"") + p + " $*\" >> \"" + dir.path().toUtf8() + "/chamadas\"\nexit ${ARQ_SAIDA:-0}\n");
            s.close();
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The folder goes in front so that these scripts are found before the real programs; the
        // old PATH stays behind it for everything else.
        qputenv("PATH", dir.path().toUtf8() + ":" + pathAntes);
    }
    // The environment belongs to the whole process, so later tests would inherit the false desktop
    // if it were not put back.
    ~DesktopFalso()
    {
        qputenv("PATH", pathAntes);
        qunsetenv("ARQ_SAIDA");
    }
    // Empty when nothing has been called yet, since the first call creates the file.
    QString chamadas() const
    {
        QFile f(QDir(dir.path()).filePath("chamadas"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_P(ArquivoTest, DocumentArchivedAndReadBack)
{
    clsVarqGere g = gere();
    // 14 characters and 60 more make 74, past the 50 that are kept, and the apostrophe tests the
    // quoting.
    const QString desc = QStringLiteral("FT A/12 d'Ana ") + QString(60, u'x');
    ASSERT_TRUE(kvtest::feito(g.Inserir(12, 9, desc, pdf_, "PDF", true)));
    const db::Recordset r = cn().Query("SELECT DescVarq, NomeVarq, ObsVarq, TipoVarq, IdPasta, IdSP, ZipVarq, FileVarq, CodVarq, BD FROM Varq");
    ASSERT_FALSE(r.Eof());
    // The apostrophe is stored as an acute accent and the text cut at 50: the 14 characters and 36
    // of the x's.
    EXPECT_EQ(r.Text(0), (QStringLiteral("FT A/12 d´Ana ") + QString(60, u'x')).left(50));
    EXPECT_EQ(r.Text(1), r.Text(0));
    EXPECT_EQ(r.Text(2), "Entrada directa...");
    EXPECT_EQ(r.Text(3), "PDF");
    EXPECT_EQ(r.Text(4), "3");
    EXPECT_EQ(r.Text(5), "4");
    EXPECT_EQ(r.Text(6), "0");
    EXPECT_EQ(r.Text(7), "1");
    EXPECT_EQ(r.Text(8).toInt(), g.IdVarq());
    // Stored with its spaces, yet the reads below ask for the trimmed name and GetBDArquivo
    // answers with it.
    EXPECT_EQ(r.Text(9), " DOCS ");
    const db::Recordset l = cn().Query("SELECT IdVarq, IdREf, IdAtalho FROM VarqLiga ORDER BY IdREf DESC");
    QStringList ligas;
    for (db::Recordset x = l; !x.Eof(); x.MoveNext()) ligas << x.Text(0) + "," + x.Text(1) + "," + x.Text(2);
    const QString id = QString::number(g.IdVarq());
    // Descending order puts reference 12 first, with shortcut 5, then 9 with shortcut 7.
    EXPECT_EQ(ligas, QStringList({id + ",12,5", id + ",9,7"}));

    // Read back whole, and exported to a file.
    ClsVarqEditSys o;
    o.DirTmp = tmp_.path();
    QByteArray b;
    ASSERT_TRUE(kvtest::feito(o.GetDocumento(cn(), 2, "DOCS", g.IdVarq(), b)));
    EXPECT_EQ(b, corpo_);
    EXPECT_EQ(kvtest::valor(o.GetBDArquivo(cn(), 2, g.IdVarq())), "DOCS");
    const QString destino = QDir(tmp_.path()).filePath("export.pdf");
    ASSERT_TRUE(kvtest::feito(o.ExportDocumento(cn(), 2, g.IdVarq(), destino, "DOCS")));
    QFile e(destino);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll(), corpo_);
    const platform::Resultado semCorpo = o.GetDocumento(cn(), 2, "DOCS", 999, b);
    EXPECT_EQ(semCorpo.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semCorpo.texto(), "Documento/Anexo não encontrado");
    EXPECT_EQ(kvtest::valor(o.GetBDArquivo(cn(), 9, 1)), QString()) << "a template kind asks nothing";
    // A missing row is refused, no longer an empty name the caller cannot tell from a template's.
    const platform::ResultadoDe<QString> semRegisto = o.GetBDArquivo(cn(), 2, 999);
    EXPECT_EQ(semRegisto.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semRegisto.resultado().texto(), "BD arquivo - Registo não existe:");
    // A body flagged compressed that is no archive: the failure, and the caller's bytes untouched.
    exec(QStringLiteral("UPDATE ArqDocumento SET Zipado = 1 WHERE IdVarq = %1").arg(g.IdVarq()));
    // A known value, so the check below can tell an untouched buffer from one that was emptied or
    // half filled.
    b = "antes";
    const platform::Resultado danificado = o.GetDocumento(cn(), 2, "DOCS", g.IdVarq(), b);
    EXPECT_EQ(danificado.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(danificado.texto().startsWith("FALHA A LER FICHEIRO:")) << danificado.paraRegisto().toStdString();
    EXPECT_EQ(b, "antes");
    exec(QStringLiteral("UPDATE ArqDocumento SET Zipado = 0 WHERE IdVarq = %1").arg(g.IdVarq()));

    // One link when the second shortcut or reference is missing; an empty description is fine.
    clsVarqGere g2 = gere(0);
    // Reference 9 is given, but its shortcut is 0, so just the link of 13 is written.
    ASSERT_TRUE(kvtest::feito(g2.Inserir(13, 9, QString(), pdf_, "PDF", false)));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM VarqLiga WHERE IdVarq = ?", {g2.IdVarq()}).toInt(), 1);
    EXPECT_NE(g2.IdVarq(), g.IdVarq());
}

TEST_P(ArquivoTest, FailuresAndWhatStays)
{
    clsVarqGere g = gere();
    // The last argument true gives the insert a unit of its own, so the failed read of the file
    // must undo it without help from the caller.
    const platform::Resultado semFicheiro = g.Inserir(12, 0, "x", QDir(tmp_.path()).filePath("nada.pdf"), "PDF", true);
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semFicheiro.texto().startsWith("FALHA AO LER FICHEIRO:")) << semFicheiro.paraRegisto().toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Varq").toInt(), 0) << "rolled back";
    // A missing reference is refused before anything is written, with or without a unit of its own.
    for (bool propria : {true, false}) {
        const platform::Resultado r = g.Inserir(0, 0, "x", pdf_, "PDF", propria);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << propria;
        EXPECT_EQ(r.texto(), "ID de referência tem o valor zero...") << propria;
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Varq").toInt(), 0) << propria;
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ArqDocumento").toInt(), 0) << propria;
    }
    // Both shortcuts are 0 here, so a valid reference still has nothing to be linked through.
    clsVarqGere semAtalho;
    semAtalho.AdoCn = &cn();
    semAtalho.Inicializa("ARQ", "DOCS", 0, 0, 1, 1, tmp_.path());
    EXPECT_EQ(semAtalho.Inserir(5, 0, "x", pdf_, "PDF", true).texto(), "Registo sem atalho associado...");

    // Inside the caller's unit, a failure takes back the document's rows and leaves the
    // caller's own work to be committed.
    exec("CREATE TABLE ZDoCaller (Id INTEGER)");
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        exec("INSERT INTO ZDoCaller VALUES (1)");
        // The fault is set on the insert of the links, to fail the archive while the caller's
        // transaction is open.
        db::FaultInjection::failMatching("INSERT INTO VarqLiga", &cn());
        const platform::Resultado r = g.Inserir(12, 9, "x", pdf_, "PDF", false);
        // The outcome is noted and the fault cleared before the assertion: an ASSERT that fails
        // returns at once and would leave the fault armed for later statements.
        const bool falhou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(falhou);
        EXPECT_FALSE(r);
        // The commit must still succeed, so the failed insert may not roll back or spoil the
        // caller's transaction.
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ZDoCaller").toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Varq").toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ArqDocumento").toInt(), 0);
}

TEST_P(ArquivoTest, AFailureAtAnyStatementLeavesNothing)
{
    clsVarqGere g = gere();
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Varq", "VarqLiga", "ArqDocumento"};
    f.ignoradas = {"IdVarq", "CodVarq", "idvarq", "codvarq"}; // identities differ from run to run
    // The insert runs in its own unit and reports its outcome as a plain bool; the tables listed
    // above are the three it writes.
    f.escrita = [&] { return g.Inserir(12, 9, "FT A/1", pdf_, "PDF", true).ok(); };
    EXPECT_GT(f.corre(), 3);
}

// Opening and printing go through the desktop's programs; the file is never run.
TEST_P(ArquivoTest, OpenAndPrintThroughTheDesktop)
{
    // Must stand before the first EditarDocumento, which finds its programs through PATH.
    DesktopFalso d;
    ClsVarqEditSys o;
    o.DirTmp = tmp_.path();
    // The script would create this file if it were run, so its absence proves that the document
    // was handed over and not executed.
    const QString marca = QDir(tmp_.path()).filePath("correu");
    const QString script = QDir(tmp_.path()).filePath("TMP_DOC_1.sh");
    const QByteArray corpo = "#!/bin/sh\ntouch '" + marca.toUtf8() + "'\n";
    ASSERT_TRUE(kvtest::feito(o.EditarDocumento(true, true, script, corpo, false, true, true)));
    EXPECT_EQ(d.chamadas(), "xdg-open " + script + "\n");
    EXPECT_FALSE(QFileInfo::exists(marca));
    // Qt reports the current user's rights in separate bits as well. The mask 0x7077 leaves those
    // out and compares owner, group and others.
    EXPECT_EQ(QFileInfo(script).permissions() & 0x7077, QFile::ReadOwner) << "read-only copy, for its owner alone";
    // The fifth argument turned to true sends the file to lp instead of xdg-open. The copy left by
    // the first call is read-only, so it has to be replaced, not written over.
    ASSERT_TRUE(o.EditarDocumento(true, true, script, corpo, true, true, true).ok()) << "a read-only copy is replaced";
    EXPECT_EQ(QFileInfo(script).permissions() & 0x7077, QFile::ReadOwner);
    // The record of calls grows, so the end of it is compared and not the whole.
    EXPECT_TRUE(d.chamadas().endsWith("lp -- " + script + "\n"));
    // Exit status 3 from the program has a message of its own; 4, further down, falls into the
    // general one that quotes the number.
    qputenv("ARQ_SAIDA", "3");
    EXPECT_EQ(o.EditarDocumento(false, false, script, {}, false, false, true).texto(),
              "Não existe nenhuma aplicação associada a este tipo de ficheiro.");
    qputenv("ARQ_SAIDA", "4");
    const platform::Resultado falhou = o.EditarDocumento(false, false, script, {}, false, false, true);
    EXPECT_EQ(falhou.tipo(), platform::Falha::Motor);
    EXPECT_EQ(falhou.texto(), "Erro nº 4: Falha ao carregar o ficheiro.");
    // ARQ_SAIDA is still 4, so this different message shows that the missing file is not reported
    // from the program's exit status.
    EXPECT_EQ(o.EditarDocumento(false, false, QDir(tmp_.path()).filePath("nada.pdf"), {}, false, false, true).texto(),
              "O ficheiro indicado não foi encontrado.");
    // With the last argument false even a missing file is a success.
    EXPECT_TRUE(o.EditarDocumento(false, false, QDir(tmp_.path()).filePath("nada.pdf"), {}, false, false, false).ok()) << "touches nothing";

    // The list keeps one entry per path whatever its case; RemoveAllFiles clears read-only files.
    o.AddToDelete(script.toUpper());
    // The later spelling takes the place of the earlier one, which is why the front entry is the
    // path as written here. Three additions leave two entries.
    o.AddToDelete(script);
    o.AddToDelete(QDir(tmp_.path()).filePath("gone.txt"));
    EXPECT_EQ(o.ParaApagar().size(), 2);
    EXPECT_EQ(o.ParaApagar().front(), script);
    o.RemoveAllFiles();
    EXPECT_FALSE(QFileInfo::exists(script));
    // Removing the files does not empty the list, and the path that never existed does no harm.
    EXPECT_EQ(o.ParaApagar().size(), 2);
}

// Versions numbered from the highest, bodies compressed on request and read back expanded.
TEST_P(ArquivoTest, VersionsAndCompressedBodies)
{
    clsVarqGere g = gere();
    ASSERT_TRUE(kvtest::feito(g.Inserir(12, 0, "FT A/1", pdf_, "PDF", true)));
    ClsVarqEditSys o;
    o.DirTmp = tmp_.path();
    o.BDDocumentos = "DOCS";
    ASSERT_TRUE(kvtest::feito(o.Versionar(cn(), g.IdVarq(), "DOCS", false, "PDF", "primeira")));
    // Raised by hand so that the next number tells the two rules apart: highest plus one gives 4,
    // a count of the versions plus one would give 2.
    exec(QStringLiteral("UPDATE VarqVersao SET NumVersao = 3 WHERE IdVarq = %1").arg(g.IdVarq()));
    ASSERT_TRUE(kvtest::feito(o.Versionar(cn(), g.IdVarq(), "DOCS", true, "PDF", "segunda")));
    const db::Recordset v = cn().Query("SELECT IdVersao, NumVersao, ZipObjVersao, BD, ObsVersao FROM VarqVersao ORDER BY IdVersao");
    ASSERT_FALSE(v.Eof());
    // Moving needs a cursor that is not const, so a copy is advanced to the second row, the
    // version just added.
    db::Recordset x = v;
    x.MoveNext();
    ASSERT_FALSE(x.Eof());
    EXPECT_EQ(x.Text(1), "4");
    EXPECT_EQ(x.Text(2), "1");
    EXPECT_EQ(x.Text(3), "DOCS");
    const int idZip = x.Text(0).toInt();
    // The compressed flag is kept twice, with the version's record and with its body, and both
    // must agree.
    EXPECT_EQ(cn().Scalar("SELECT Zipado FROM ArqVersao WHERE IdVersao = ?", {idZip}).toInt(), 1);
    QByteArray b;
    // Kind 0 reads a version, so the id passed is the version's and not the document's.
    ASSERT_TRUE(kvtest::feito(o.GetDocumento(cn(), 0, "DOCS", idZip, b)));
    EXPECT_EQ(b, corpo_);
    EXPECT_TRUE(QFileInfo::exists(QDir(tmp_.path()).filePath(QStringLiteral("TMP_VER_%1.txt").arg(idZip))));
    // The caller's flag decides when asked: as stored.
    ASSERT_TRUE(kvtest::feito(o.GetDocumento(cn(), 0, "DOCS", idZip, b, true, false)));
    // PK opens a ZIP archive: with the flag passed as false the stored bytes come back unexpanded.
    EXPECT_TRUE(b.startsWith("PK"));
    // No body: nothing written.
    const int antes = cn().Scalar("SELECT COUNT(*) FROM VarqVersao").toInt();
    const platform::Resultado semDocumento = o.Versionar(cn(), 999, "DOCS", false, "PDF", "x");
    EXPECT_EQ(semDocumento.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semDocumento.texto(), "Documento/Anexo não encontrado");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM VarqVersao").toInt(), antes);
    // A failure at any statement of the version leaves nothing.
    kvtest::CadaFalha f(cn());
    f.tabelas = {"VarqVersao", "ArqVersao"};
    // Besides the identities, NumVersao is left out because it is derived from the highest version
    // already stored.
    f.ignoradas = {"IdVersao", "idversao", "NumVersao", "numversao"};
    // Uncompressed: a ZIP names the version id, which differs from run to run.
    f.escrita = [&] { return o.Versionar(cn(), g.IdVarq(), "DOCS", false, "PDF", "terceira").ok(); };
    EXPECT_GT(f.corre(), 2);
}

// Supplies the parameter for the TEST_P bodies above, which gtest does not run without an
// instantiation.
KV_ON_BOTH_ENGINES(ArquivoTest);

TEST(ArquivoFicheiros, ReadFicheiroZipAndWriteDocumento)
{
    QTemporaryDir tmp;
    ClsVarqEditSys o;
    o.DirTmp = tmp.path();
    const QString origem = QDir(tmp.path()).filePath("nota.txt");
    // The explicit length keeps the bytes after the zero, where a plain C string would end.
    const QByteArray corpo("linha 1\r\nlinha \x00 2\r\n", 19);
    ASSERT_TRUE(kvtest::feito(o.WriteDocumento(origem, corpo)));
    // Writing a document does not schedule it for deletion; the temporary files made for
    // compression, below, are scheduled.
    EXPECT_TRUE(o.ParaApagar().isEmpty());
    QByteArray b;
    ASSERT_TRUE(kvtest::feito(o.ReadFicheiroZip(false, 5, 1, origem, b)));
    EXPECT_EQ(b, corpo);
    // Compressed: the text beside the archive, both to delete, the archive's bytes returned.
    ASSERT_TRUE(kvtest::feito(o.ReadFicheiroZip(true, 5, 7, origem, b)));
    // These four bytes begin the first entry of a ZIP, so the archive is not an empty one.
    EXPECT_TRUE(b.startsWith("PK\x03\x04"));
    // The name is made from the id, 5, and the kind: 7 gives TMP_DOC here, while 0 gives TMP_VER
    // further down.
    const QString txt = QDir(tmp.path()).filePath("TMP_DOC_5.txt"), zip = QDir(tmp.path()).filePath("TMP_DOC_5.zip");
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), corpo);
    EXPECT_TRUE(o.ParaApagar().contains(txt));
    EXPECT_TRUE(o.ParaApagar().contains(zip));
    // The temporary files hold the document's content, so group and others get no access. The mask
    // drops Qt's separate bits for the current user.
    for (const QString& f : {txt, zip}) EXPECT_EQ(QFileInfo(f).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << f.toStdString();
    QByteArray mesmo = corpo;
    ASSERT_TRUE(kvtest::feito(o.GeraFicheiroZip(5, 7, mesmo)));
    EXPECT_EQ(mesmo.size() > 0, true);

    const platform::Resultado semFicheiro = o.ReadFicheiroZip(true, 6, 0, QDir(tmp.path()).filePath("nada.txt"), b);
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semFicheiro.texto().startsWith("FALHA AO LER FICHEIRO:")) << semFicheiro.paraRegisto().toStdString();
    // The text beside the archive that cannot be written is told as the read it is part of.
    ASSERT_TRUE(QDir(tmp.path()).mkdir("TMP_VER_8.txt"));
    const platform::Resultado semTexto = o.ReadFicheiroZip(true, 8, 0, origem, b);
    EXPECT_TRUE(semTexto.texto().startsWith("FALHA AO LER FICHEIRO:")) << semTexto.paraRegisto().toStdString();
    // A read-only file is replaced; a folder in the way is not.
    QFile::setPermissions(origem, QFile::ReadOwner);
    ASSERT_TRUE(kvtest::feito(o.WriteDocumento(origem, "novo")));
    ASSERT_TRUE(QDir(tmp.path()).mkdir("pasta"));
    // A file in the way can be removed and written anew, but a folder must stay and be reported as
    // a failure.
    const platform::Resultado pasta = o.WriteDocumento(QDir(tmp.path()).filePath("pasta"), "x");
    EXPECT_EQ(pasta.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(pasta.texto().startsWith("FALHA AO ESCREVER DOCUMENTO:")) << pasta.paraRegisto().toStdString();
}
