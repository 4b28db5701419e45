// The text listing editor: the file it writes, what it reads back, fields and totals put into
// the bands, and its screen at 800x600 and larger.
#include "db/Connection.h"
#include "listings/text/FicheiroListagemTexto.h"
#include "listings/ui/frm2004EditorMapas.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Tests the text listing editor at two levels. FicheiroListagemTexto is first checked alone: the
// bytes Escrever gives and what Ler makes of them again. The database test then drives
// frm2004EditorMapas as an operator would: a query supplies the fields, keys put fields and totals
// into bands, a save is refused and then accepted, and a second editor opens the result. The steps
// build on one another, so the totals and bands of one step are the input of the next. leTudo
// gives empty bytes when a file cannot be opened, which makes the later content checks fail.
QByteArray leTudo(const QString& c)
{
    QFile f(c);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(EditorMapas, NewListingIsWrittenWithItsCommentLines)
{
    // An empty listing with a fixed moment, so the whole output can be compared; single digits in
    // the time are padded, 9:05:07 becoming 09:05:07.
    const QByteArray b = FicheiroListagemTexto().Escrever(QStringLiteral("1.2.3"), QDateTime(QDate(2026, 12, 19), QTime(9, 5, 7)));
    EXPECT_EQ(platform::TextFile::decode(b),
              QString::fromUtf8("# --------------------------------------------\r\n# FICHEIRO GRAVADO COM O EDITOR DE RELATÓRIOS\r\n"
                                "# Versão 1.2.3\r\n# em 19/12/2026 / 09:05:07\r\n# --------------------------------------------\r\n"
                                "# IGNORAR FILTRO DE ECRÃ (0 = NÃO, 1= SIM)\r\n#AI:0\r\n# INFORMAÇÕES GERAIS \r\n#PT:\r\n#PD:\r\n#PN:\r\n#PA:\r\n#PR:\r\n"
                                "# FICHEIRO COM AS CONFIGURAÇÕES DA IMPRESSORA (*.txt) \r\n#PI:\r\n# ===========  BEGIN SQL ===================== \r\n"
                                "#SL:\r\n# ===========  END SQL ===================== \r\n# =========== CABEÇALHO ==================== \r\n"
                                "# =========== END CABEÇALHO ==================== \r\n# === TOTALIZADORES GLOBAIS\r\n"
                                "# === TOTALIZADORES DO GRUPO 1\r\n# === TOTALIZADORES DO GRUPO 2\r\n# === TOTALIZADORES DO GRUPO 3\r\n"
                                "# =========== LINHAS DA LISTAGEM ==================== \r\n# =========== END LINHAS DA LISTAGEM =================== \r\n"
                                "# =========== RODAPÉ ==================== \r\n# =========== END RODAPÉ ==================== \r\n"));
}

// Bands, script, columns and totals survive a save and a reopen; unknown lines are dropped.
TEST(EditorMapas, SavedAndReadBackUnchanged)
{
    FicheiroListagemTexto f;
    f.Directa = true;
    f.Info = {QStringLiteral("Título"), QStringLiteral("hoje"), QStringLiteral("3"), QStringLiteral("eu"), QStringLiteral("notas")};
    f.Impressora = QStringLiteral("TALAO80");
    // Ends in a line break on purpose: reading must neither lose it nor add another.
    f.SQL = QStringLiteral("SELECT a,\r\n b FROM t\r\n");
    f.Cabecalho = {QStringLiteral("A"), QStringLiteral("G1\r\n"), QString(), QStringLiteral("x\r\n\r\ny")};
    // Column texts are trimmed on the way through the file, so " Artigo " returns as "Artigo" and
    // this member is not compared whole like the others.
    f.Coluna = {QString(), QStringLiteral(" Artigo "), QStringLiteral("   "), QString()};
    // Index 0 holds the global totals, 1 to 3 those of the groups.
    f.Totais = {QStringList{"Valor"}, QStringList{"Qt", "Valor"}, {}, {}};
    f.Linhas = {QStringLiteral("«C:a:E:5»\r\n"), QString(), QStringLiteral("tipo 2"), QString()};
    f.Rodape = {QStringLiteral("fim"), QStringLiteral("F1"), QString(), QString()};
    const QByteArray b = f.Escrever(QStringLiteral("1.0.0"), QDateTime::currentDateTime());
    // A band of one line without a line end is written as one line, with the next comment line
    // right after it.
    EXPECT_TRUE(b.contains("#C0:A\r\n# ===")) << b.toStdString();
    // A trailing line end becomes an extra empty #G1: line; without it the reader could not tell
    // "G1" from "G1\r\n".
    EXPECT_TRUE(b.contains("#G1:G1\r\n#G1:\r\n"));
    EXPECT_FALSE(b.contains("#H2:"));
    // The lines added at the end have keys or band numbers without a place in the listing, so the
    // comparisons below must still hold. The last one shows that keys are read in either case and
    // that í is a single byte.
    FicheiroListagemTexto r = FicheiroListagemTexto::Ler(b + "#PV:2\r\n#C1:nunca\r\n#L5:x\r\n#pt:T\xedtulo\r\n");
    EXPECT_TRUE(r.Directa);
    EXPECT_EQ(r.Info, f.Info);
    EXPECT_EQ(r.SQL, f.SQL);
    EXPECT_EQ(r.Cabecalho, f.Cabecalho);
    EXPECT_EQ(r.Linhas, f.Linhas);
    EXPECT_EQ(r.Rodape, f.Rodape);
    EXPECT_EQ(r.Coluna[1], QStringLiteral("Artigo"));
    EXPECT_EQ(r.Totais, f.Totais);
    // Saved again and read again: nothing grows.
    EXPECT_EQ(FicheiroListagemTexto::Ler(r.Escrever(QStringLiteral("1.0.0"), QDateTime())).SQL, f.SQL);
    // The filter flag is read as a number: a text that is not one counts as 0, and 2 counts as on
    // just like 1.
    EXPECT_TRUE(FicheiroListagemTexto::Ler("#AI:x\r\n").Directa == false);
    EXPECT_TRUE(FicheiroListagemTexto::Ler("#AI:2\r\n").Directa);
}

class EditorMapasDb : public kvtest::DbTest {};

TEST_P(EditorMapasDb, FieldsTotalsSaveAndScreen)
{
    createCompanyDatabase();
    exec("CREATE TABLE Vendas (Artigo VARCHAR(20), Valor INTEGER)");
    exec("INSERT INTO Vendas (Artigo, Valor) VALUES ('Pão', 3)");
    kvtest::dialogs().clear();
    QTemporaryDir dir;
    frm2004EditorMapas e;
    e.Pasta = dir.path();
    e.AdoCn = &cn();
    e.EcrSQL->setPlainText(QStringLiteral("SELECT Artigo, Valor FROM Vendas"));
    // Running the query is what fills the field list and the group boxes with its columns.
    e.TestarComandoSQL();
    ASSERT_EQ(e.ListCampo->count(), 2) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(e.EcrGrupo[1]->count(), 2);
    e.TestarComandoSQL();
    EXPECT_EQ(e.EcrGrupo[1]->count(), 2) << "each column once";
    // F10 puts the current field: a text column as C, a number as N.
    e.EditLinha[0]->setFocus();
    // sendEvent does not take ownership, so one event on the stack can serve several calls.
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QCoreApplication::sendEvent(e.EditLinha[0], &f10);
    e.ListCampo->setCurrentRow(1);
    QCoreApplication::sendEvent(e.EditLinha[0], &f10);
    // Compared in lower case, so the case in which an engine reports column names does not matter.
    EXPECT_EQ(e.EditLinha[0]->toPlainText().toLower(), QStringLiteral("«c:artigo:d:10»«n:valor:d:10»"));
    // Totals on the tab "Grupo 2": added, inserted with F11, deleted and renumbered.
    e.ssTabCab->setCurrentIndex(2);
    for (const char* c : {"Valor", "Artigo", "Qt"}) {
        e.EcrCampo->setText(QString::fromLatin1(c));
        e.AdicionaTotal();
    }
    // Totals are numbered by position: row 1 is the second one added, Artigo, so F11 inserts T02.
    e.EditTot[2]->setCurrentRow(1);
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QCoreApplication::sendEvent(e.EditRoda[2], &f11);
    EXPECT_EQ(e.EditRoda[2]->toPlainText(), QStringLiteral("«2:T02:D:10»"));
    e.ApagaTotal(2);
    ASSERT_EQ(e.EditTot[2]->count(), 2);
    // Qt was T03 and moves up to T02 once Artigo is gone; numbers leave no gap.
    EXPECT_EQ(e.EditTot[2]->item(1)->text(), QStringLiteral("T02-Qt"));
    // The company menu's field goes where the last band had the focus.
    e.InserirNaBanda(e.EditCab[0], false, QStringLiteral("«0:E01:E:25»"));
    e.EcrImp->setText(QStringLiteral("IMPX"));
    const QString caminho = QDir(dir.path()).filePath("LNOVA.txt");
    // Stands in for the file dialog: an accepted answer with this path, used by the refused save
    // and by the good one.
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) { return base::RespostaFicheiro{true, caminho, 1, false}; };
    // A field broken by an edit is named with its band and line, and nothing is written.
    const QString rodape = e.EditRoda[2]->toPlainText();
    // The closing » is missing on the second line of the band, which is the line the message must
    // name.
    e.EditRoda[2]->setPlainText(rodape + QStringLiteral("\nTotal «2:T02:D:10"));
    kvtest::dialogs().clear();
    EXPECT_FALSE(e.GravarListagem(false));
    EXPECT_FALSE(QFile::exists(caminho));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains(QStringLiteral("Roda-pé do Grupo 2, linha 2"))) << kvtest::dialogs().calls[0].message.toStdString();
    // A refused save must leave the listing marked as changed, or the edits could be lost on
    // closing without a question.
    EXPECT_TRUE(e.Alterada());
    e.EditRoda[2]->setPlainText(rodape);
    ASSERT_TRUE(e.GravarListagem(false));
    // The fake refers to the local path, so it is removed before this test ends.
    kvtest::servicos().ficheiro = {};
    EXPECT_FALSE(e.Alterada());
    // The literal is split after \xab because a following c would be read as another hex digit.
    // The file holds « and » as single bytes.
    EXPECT_TRUE(leTudo(caminho).toLower().contains("#l0:\xab" "c:artigo:d:10\xbb\xab" "n:valor:d:10\xbb\r\n"));
    // The folder had no settings file for the printer named in EcrImp; saving the listing made one
    // with starting values.
    EXPECT_TRUE(leTudo(QDir(dir.path()).filePath("IMPX.txt")).startsWith("RESET=027,064\r\n"));
    // A fresh editor has nothing in memory from the first, so what it shows came from the file.
    frm2004EditorMapas outro;
    outro.Pasta = dir.path();
    outro.AdoCn = &cn();
    ASSERT_TRUE(outro.LerFicheiroListagem(caminho));
    EXPECT_EQ(outro.Modelo().Linhas, e.Modelo().Linhas);
    EXPECT_EQ(outro.Modelo().Totais, e.Modelo().Totais);
    // Opening a listing fills the field list too, without a call to TestarComandoSQL.
    EXPECT_EQ(outro.ListCampo->count(), 2);
    for (const QSize t : {QSize(800, 600), QSize(1280, 1024)}) {
        e.resize(t);
        e.show();
        // Pending layout work must run before sizes and key positions are measured.
        QCoreApplication::processEvents();
        EXPECT_LE(e.width(), t.width());
        EXPECT_LE(e.height(), t.height());
        EXPECT_TRUE(kvtest::teclasFora(&e).isEmpty()) << kvtest::teclasFora(&e).join(u'\n').toStdString();
        kvtest::gravaEcra(&e, QStringLiteral("frm2004EditorMapas-%1-%2x%3").arg(kvtest::engineName(engine())).arg(t.width()).arg(t.height()));
    }
    // The save cleared the changed state, so a new edit is needed for closing to ask.
    e.EcrTxt[0]->setText(QStringLiteral("mudou"));
    EXPECT_FALSE(e.close()) << "unsaved changes and the answer No keep the editor open";
}

KV_ON_BOTH_ENGINES(EditorMapasDb);
