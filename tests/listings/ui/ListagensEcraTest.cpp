// The supervisor's list of listings: every kind the user may run, each opened through the
// launcher; a definition exported to a file, changed and imported back (a question first, the
// change stored), and a broken file refused with the row untouched.
#include "db/Connection.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frmListagens.h"
#include "listings/ui/frm06VerListagem.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the listings screen as a user would: a test loads the list, selects a row by its number
// and clicks a real button, then compares the table, the stored row and the recorded dialogs. The
// fixture builds a fresh company database and resets the state shared by the whole process, namely
// the current user, the dialog recorder and the file picker. The order matters throughout: the
// user code is set before the list loads, and picker and dialog replies are in place before the
// click that needs them.
class ListagensEcraTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so the rest must be
        // left out here or it would run without a database.
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        listagens::RegistaEcrasRuntime();
        kvtest::dialogs().clear();
        users::userFact().CODIGO = QStringLiteral("SUPER");
    }
    void TearDown() override
    {
        // The picker's lambda holds references to locals of the test that set it, so it must not
        // stay installed for the next test.
        kvtest::servicos().ficheiro = nullptr;
        DbTest::TearDown();
    }
    // Reads the text of one column from top to bottom. Every cell in it must hold an item, since
    // the pointer is used unchecked.
    static QStringList coluna(const QTableWidget& t, int c)
    {
        QStringList r;
        for (int i = 0; i < t.rowCount(); ++i) r << t.item(i, c)->text();
        return r;
    }
    // Finds the row by the number shown in column 0. When none matches, the selection stays as it
    // was and nothing is reported.
    static void selecciona(frmListagens& f, const QString& numero)
    {
        for (int i = 0; i < f.Lista->rowCount(); ++i)
            if (f.Lista->item(i, 0)->text() == numero) f.Lista->selectRow(i);
    }
};

} // namespace

TEST_P(ListagensEcraTest, EveryKindIsListedAndAGridListingOpensInItsViewer)
{
    exec("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem) VALUES (5999, 'Só da ANA', 0, 0)");
    exec("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('ANA', 5999)");
    frmListagens f(cn(), {QStringLiteral("2026-03-02"), 1, QStringLiteral("CX1")});
    ASSERT_TRUE(f.Carregar());
    const QStringList numeros = coluna(*f.Lista, 0);
    for (const char* n : {"5101", "5105", "5110", "5120", "5130"}) EXPECT_TRUE(numeros.contains(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(numeros.contains("5999")) << "given to another user only";
    const QStringList tipos = coluna(*f.Lista, 2);
    for (const char* t : {"Grelha", "Relatório", "Comando", "Texto"}) EXPECT_TRUE(tipos.contains(QString::fromUtf8(t))) << t;
    // The same form is loaded again, so this also shows that Carregar takes the user in force at
    // each call and not the one at construction.
    users::userFact().CODIGO = QStringLiteral("ANA");
    ASSERT_TRUE(f.Carregar());
    EXPECT_TRUE(coluna(*f.Lista, 0).contains("5999"));

    // "Abrir" on the grid listing: its viewer, modal over the list, with the day's parameter.
    users::userFact().CODIGO = QStringLiteral("SUPER");
    ASSERT_TRUE(f.Carregar());
    selecciona(f, "5110");
    QString titulo;
    // Queued before the click because the viewer is modal: the click does not return until the
    // viewer closes, so only something run by the event loop can read its title and close it.
    QTimer::singleShot(0, [&] {
        QElapsedTimer t;
        t.start();
        // Polls until a title is caught, for 30 seconds at most. The wait of 20 ms keeps events
        // running so that the viewer can appear.
        while (titulo.isEmpty() && t.elapsed() < 30000) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<frm06VerListagem*>(w); v && v->isVisible()) {
                    titulo = v->windowTitle();
                    v->close();
                }
            if (titulo.isEmpty()) QTest::qWait(20);
        }
    });
    QTest::mouseClick(f.btAbrir, Qt::LeftButton);
    EXPECT_EQ(titulo, QStringLiteral("Documentos do dia"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(" | ").toStdString();
}

TEST_P(ListagensEcraTest, ADefinitionGoesToAFileAndComesBackChanged)
{
    QTemporaryDir dir;
    const QString caminho = QDir(dir.path()).filePath("Listagem5110.txt");
    // One answer serves both buttons: the export writes to this path and the import later reads
    // the same file.
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) { return base::RespostaFicheiro{true, caminho}; };
    frmListagens f(cn(), {});
    ASSERT_TRUE(f.Carregar());
    selecciona(f, "5110");
    QTest::mouseClick(f.btExportar, Qt::LeftButton);
    QFile ficheiro(caminho);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(ficheiro.readAll());
    ficheiro.close();
    ASSERT_TRUE(texto.contains("Descricao=Documentos do dia\n"));

    // Broken: refused, nothing asked, nothing changed.
    const QString antes = cn().Scalar("SELECT ConfListagem FROM Listagens WHERE NumListagem = 5110").toString();
    QFile escrita(caminho);
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QString::replace changes the string in place, so a copy is spoilt here and the exported text
    // stays whole for the valid import below.
    escrita.write(QString(texto).replace("Tipo=0", "Tipo=9").toUtf8());
    escrita.close();
    kvtest::dialogs().clear();
    QTest::mouseClick(f.btImportar, Qt::LeftButton);
    // Exactly one message means the refusal came without the replacement question. The check is
    // fatal because first() needs an element.
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().first().startsWith("A definição não foi importada; nada foi alterado."));
    EXPECT_EQ(cn().Scalar("SELECT ConfListagem FROM Listagens WHERE NumListagem = 5110").toString(), antes);

    // A new name: asked, then stored and shown in the list.
    ASSERT_TRUE(escrita.open(QIODevice::WriteOnly | QIODevice::Truncate));
    escrita.write(texto.replace("Descricao=Documentos do dia\n", "Descricao=Documentos emitidos no dia\n").toUtf8());
    escrita.close();
    kvtest::dialogs().clear();
    // The reply has to be waiting before the click, as the question is put while the click is
    // being handled.
    kvtest::dialogs().answer(6);
    QTest::mouseClick(f.btImportar, Qt::LeftButton);
    const QStringList m = kvtest::dialogs().messages();
    ASSERT_EQ(m.size(), 2) << m.join(" | ").toStdString();
    // The name quoted is the one still stored, not the new one in the file.
    EXPECT_EQ(m[0], "Substituir a listagem 5110 (Documentos do dia) pela do ficheiro?");
    EXPECT_EQ(m[1], "Listagem 5110 gravada.");
    EXPECT_TRUE(coluna(*f.Lista, 1).contains("Documentos emitidos no dia"));
    // The list was refreshed with the new name, yet 5110 is still the selected row without being
    // selected again.
    EXPECT_EQ(f.NumeroSeleccionado(), 5110);
}

KV_ON_BOTH_ENGINES(ListagensEcraTest);
