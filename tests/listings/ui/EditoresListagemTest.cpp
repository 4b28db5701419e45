// The listing SQL editor and the text viewer: password gate, insertions, the test query that
// is always undone, the export as text-listing SQL lines, and texts that come back exactly.
#include "db/Connection.h"
#include "listings/cls2004ListaProp.h"
#include "listings/ui/frm2004ListaEscSQL.h"
#include "listings/ui/frm2004ListaTxt.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray le(const QString& c)
{
    QFile f(c);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreve(const QString& c, const QByteArray& b)
{
    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Shown at a screen size: no key may leave the window; a picture for a person to look at.
void mostraEm(QWidget* w, const QSize& tamanho, const QString& nome)
{
    w->resize(tamanho);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_LE(w->width(), tamanho.width());
    EXPECT_TRUE(kvtest::teclasFora(w).isEmpty()) << kvtest::teclasFora(w).join(u'\n').toStdString();
    kvtest::gravaEcra(w, QStringLiteral("%1-%2x%3").arg(nome).arg(tamanho.width()).arg(tamanho.height()));
}

} // namespace

// A script left untouched comes back exactly (CR line ends of a text listing included); an
// edited one keeps the line ends it was given.
TEST(EditorSQL, ScriptComesBackExactly)
{
    kvtest::dialogs().clear();
    for (const QString& script : {QStringLiteral("\rSELECT 1\r\rFROM x  \r"), QStringLiteral("SELECT 'a´b'\r\nFROM y\r\n"),
                                  QStringLiteral("SELECT 1\nFROM «z»")}) {
        cls2004ListaProp l;
        l.cmdSQL = script;
        frm2004ListaEscSQL f(&l);
        EXPECT_TRUE(f.EmEdicao());
        EXPECT_FALSE(f.OKButton->isDefault());
        f.Aceitar();
        EXPECT_TRUE(f.bOk);
        EXPECT_EQ(l.cmdSQL, script);
    }
    cls2004ListaProp l;
    l.cmdSQL = QStringLiteral("\rSELECT 1\rFROM x");
    frm2004ListaEscSQL f(&l);
    QTextCursor c = f.TxtCmd->textCursor();
    c.movePosition(QTextCursor::End);
    f.TxtCmd->setTextCursor(c);
    f.InsereTexto(QStringLiteral("\nWHERE 1 = 1"));
    f.Aceitar();
    EXPECT_EQ(l.cmdSQL, QStringLiteral("\rSELECT 1\rFROM x\rWHERE 1 = 1"));
}

TEST(EditorSQL, PasswordGate)
{
    kvtest::dialogs().clear();
    cls2004ListaProp l;
    l.Senha = QStringLiteral("Abc 1");
    {
        frm2004ListaEscSQL f(&l);
        EXPECT_FALSE(f.EmEdicao());
        f.txtSenha->setText(QStringLiteral("abc 1"));
        f.Confirmar();
        EXPECT_FALSE(f.EmEdicao());
        f.txtSenha->setText(QStringLiteral("Abc 1"));
        f.Confirmar();
        EXPECT_TRUE(f.EmEdicao());
    }
    kvtest::dialogs().clear();
    {
        frm2004ListaEscSQL f(&l);
        for (int i = 0; i < 3; ++i) f.Confirmar();
        EXPECT_EQ(kvtest::dialogs().messages().count(QStringLiteral("Senha de Acesso à listagem é Incorrecta")), 3);
        f.txtSenha->setText(QStringLiteral("Abc 1"));
        f.Confirmar(); // the fourth press closes, right or wrong
        EXPECT_FALSE(f.bOk);
        EXPECT_FALSE(f.EmEdicao());
    }
    // A new password: the two boxes must agree; both empty stores the empty password.
    {
        frm2004ListaEscSQL f(&l);
        f.txtSenha->setText(QStringLiteral("Abc 1"));
        f.Confirmar();
        f.NovaSenha();
        f.txtSenha->setText(QStringLiteral("x"));
        f.txtConf->setText(QStringLiteral("y"));
        f.Confirmar();
        EXPECT_EQ(l.Senha, QStringLiteral("Abc 1"));
        EXPECT_TRUE(f.EmEdicao());
        f.NovaSenha();
        f.Confirmar();
        EXPECT_EQ(l.Senha, QString());
        EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("SENHA ALTERADA COM SUCESSO.")));
    }
    // Not editable and no password: no way in.
    cls2004ListaProp fechada;
    fechada.EditaSQL = false;
    frm2004ListaEscSQL f(&fechada);
    f.Confirmar();
    EXPECT_FALSE(f.EmEdicao());
    f.Abandonar();
    EXPECT_FALSE(f.bOk);
}

TEST(EditorSQL, InsertionsAndFont)
{
    cls2004ListaProp l;
    l.cmdSQL = QStringLiteral("SELECT x");
    frm2004ListaEscSQL f(&l);
    f.TxtCmd->selectAll();
    f.Letra(3);
    EXPECT_EQ(f.TxtCmd->toPlainText(), QStringLiteral("\n#[ /* ... */\n\n]#\n"));
    f.ListaCmds[0]->setCurrentRow(6);
    f.InsereComando();
    EXPECT_TRUE(f.TxtCmd->toPlainText().endsWith(QStringLiteral("]#\n#[ /* ... */ \nDROP TABLE <Tab>\n]#\n")));
    const QString antes = f.TxtCmd->toPlainText();
    f.ListaCmds[1]->setCurrentRow(-1);
    f.ListaCmds[1]->clearSelection();
    f.InsereExpressao();
    EXPECT_EQ(f.TxtCmd->toPlainText(), antes);
    EXPECT_EQ(f.ListaCmds[1]->count(), 48);
    for (int i = 0; i < 4; ++i) f.Letra(0);
    EXPECT_DOUBLE_EQ(f.TxtCmd->font().pointSizeF(), 15.75);
    for (int i = 0; i < 5; ++i) f.Letra(1);
    EXPECT_DOUBLE_EQ(f.TxtCmd->font().pointSizeF(), 9.75);
    // Cancel after changes: the question's "Não" keeps the editor open.
    f.Cancelar();
    EXPECT_TRUE(f.bOk);
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("IGNORA AS ALTERAÇÕES EFECTUADAS")));
}

// Export: one "#SL:" line per line of the script, and the viewer shows them; the viewer's import
// keeps only a listing file's SQL lines.
TEST(EditorSQL, ExportAndViewerImport)
{
    EXPECT_EQ(frm2004ListaEscSQL::LinhasExportacao(QString()), QByteArray("#SL:\r\n"));
    EXPECT_EQ(frm2004ListaEscSQL::LinhasExportacao(QStringLiteral("a\rb\r\nc\nd\r\n")), QByteArray("#SL:ab\r\n#SL:cd\r\n#SL:\r\n"));
    EXPECT_EQ(frm2004ListaTxt::LinhasSQL("#PT:x\r\n#sl:SELECT \xab" "1\r\n#SL:\r\n#SLX\r\n#C0:y\r#SL:FROM t"),
              QString::fromUtf8("SELECT «1\r\n\r\nFROM t\r\n"));

    QTemporaryDir dir;
    cls2004ListaProp l;
    l.cmdSQL = QStringLiteral("\rSELECT 'é'\rFROM x");
    frm2004ListaEscSQL f(&l);
    f.Pasta = dir.path();
    QString visto;
    kvtest::quandoModal([&](QWidget* w) {
        auto* v = qobject_cast<frm2004ListaTxt*>(w);
        if (!v) return;
        visto = v->Editor->toPlainText();
        mostraEm(v, QSize(800, 600), QStringLiteral("frm2004ListaTxt"));
        v->CancelButton->click();
    });
    f.Exportar();
    const QByteArray ficheiro = le(dir.filePath("Tmp_File.txt"));
    EXPECT_EQ(ficheiro, QByteArray("#SL:\r\n#SL:SELECT '\xe9'\r\n#SL:FROM x\r\n"));
    EXPECT_EQ(visto, QString::fromUtf8("#SL:\n#SL:SELECT 'é'\n#SL:FROM x\n"));
    EXPECT_EQ(le(dir.filePath("Tmp_File.txt")), ficheiro) << "the viewer writes nothing";

    // The viewer's import: a cancelled choice changes nothing; a file without SQL lines empties the box.
    frm2004ListaTxt v;
    v.NomeFile = dir.filePath("Tmp_File.txt");
    v.Carrega();
    const QString mostrado = v.Editor->toPlainText();
    kvtest::servicos().ficheiro = [](const base::PedidoFicheiro&) { return base::RespostaFicheiro{}; };
    v.ImportarSQL();
    EXPECT_EQ(v.Editor->toPlainText(), mostrado);
    escreve(dir.filePath("sem.txt"), "#PT:nada\r\n");
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro& p) {
        EXPECT_EQ(p.filtros, (QStringList{"Ficheiro Texto(*.txt) (*.txt)"}));
        return base::RespostaFicheiro{true, dir.filePath("sem.txt"), 1, false};
    };
    v.ImportarSQL();
    EXPECT_EQ(v.Editor->toPlainText(), QString());
    kvtest::servicos().ficheiro = {};
    kvtest::dialogs().clear();
    frm2004ListaTxt falta;
    falta.NomeFile = dir.filePath("naoha.txt");
    falta.Carrega();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("Falha a editar texto.")));
}

class EditorSQLDb : public kvtest::DbTest {};

// The table browser lists the company's tables and a table's columns; the test query shows its
// rows and changes nothing, whatever it holds.
TEST_P(EditorSQLDb, BrowserAndTestQueryUndone)
{
    createCompanyDatabase();
    exec("CREATE TABLE Teste (Id INTEGER, Nome VARCHAR(20))");
    exec("INSERT INTO Teste (Id, Nome) VALUES (1, 'um')");
    kvtest::dialogs().clear();
    cls2004ListaProp l;
    frm2004ListaEscSQL f(&l, &cn());
    f.CarregaTabelas();
    const int i = f.ListaTabelas->findText(QStringLiteral("Teste"), Qt::MatchFixedString);
    ASSERT_GE(i, 0);
    f.ListaTabelas->setCurrentIndex(i);
    f.CarregaCampos();
    ASSERT_EQ(f.ListaCampos->count(), 2);
    EXPECT_EQ(f.ListaCampos->item(1)->text().toLower(), QStringLiteral("nome"));
    f.TxtSQL->setPlainText(QStringLiteral("SELECT Id, Nome FROM Teste"));
    f.TestaSQL();
    EXPECT_EQ(f.GridEX1->rowCount(), 1);
    EXPECT_EQ(f.GridEX1->item(0, 1)->text(), QStringLiteral("um"));
    // Tried as a listing's query runs: a write is refused before it is sent.
    f.TxtSQL->setPlainText(QStringLiteral("DELETE FROM Teste"));
    f.TestaSQL();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_TRUE(kvtest::dialogs().calls.back().description.contains(QStringLiteral("Comando recusado: DELETE"))) << kvtest::dialogs().calls.back().description.toStdString();
    f.TxtSQL->setPlainText(QStringLiteral("INSERT INTO Teste (Id, Nome) VALUES (2, 'dois')"));
    f.TestaSQL();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Teste").toInt(), 1);
    EXPECT_EQ(cn().TransactionLevel(), 0);
    f.TxtSQL->setPlainText(QStringLiteral("SELECT FROM"));
    f.TestaSQL();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("FALHA AO EXECUTAR O COMANDO")));
    EXPECT_EQ(cn().TransactionLevel(), 0);
    for (const QSize s : {QSize(800, 600), QSize(1280, 1024)}) mostraEm(&f, s, QStringLiteral("frm2004ListaEscSQL-") + kvtest::engineName(engine()));
    f.tab->setCurrentIndex(1);
    mostraEm(&f, QSize(800, 600), QStringLiteral("frm2004ListaEscSQL-tabelas-") + kvtest::engineName(engine()));
}

KV_ON_BOTH_ENGINES(EditorSQLDb);
