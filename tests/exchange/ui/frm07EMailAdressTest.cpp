/*
 * Runs the address picker against a real database, with every test parameterised by engine. The
 * fixture stores contacts and three named queries; the picker runs the chosen query into its grid,
 * Envia copies addresses from the grid into one of three target lists, and Confirmar hands those
 * lists to the mail object. Until then the mail object stays as it was. Messages are read from a
 * shared dialog recorder, and windows that would wait for a user are answered through a hook.
 */
#include "exchange/mail/Cls07Email.h"
#include "exchange/ui/frm07EMailAdress.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Procurar.h"
#include "support/RecordingServices.h"
#include "support/Feito.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

class EMailAdressTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        // A skip raised in the base SetUp leaves that function only, so without this check the
        // lines below would run with no usable database.
        if (IsSkipped()) return;
        createTables({"ListaMail", "Layout"});
        exec("CREATE TABLE Contactos (Nome VARCHAR(40), Email VARCHAR(60), Notas VARCHAR(40))");
        // The rows carry the edge cases: an address with blanks and capitals, an empty address,
        // and a name with an apostrophe, doubled as SQL requires.
        exec("INSERT INTO Contactos VALUES ('Ana', 'ana@x.pt', ''), ('Rui', ' RUI@x.pt ', ''), ('Sem', '', ''), ('O''Neil', 'oneil@x.pt', '')");
        // The stored query quotes text with ´ in place of the apostrophe. It has to be turned into
        // a real quote before it runs, and the filter then leaves three of the four contacts.
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Clientes', 'SELECT Nome, Email FROM Contactos WHERE Nome <> ´Sem´ ORDER BY Nome')");
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Nomes', 'SELECT Nome FROM Contactos')");
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Todos', 'SELECT Nome, Email FROM Contactos ORDER BY Nome')");
        // The mail object is filled and connected first because Carrega copies its addresses into
        // the picker's lists.
        m.AddAdress(0, "um@y.pt");
        m.AddAdress(0, "dois@y.pt");
        m.AddFileAttach("/t/a.csv");
        f.EmailAdress = &m;
        f.AdoCn = &cn();
        f.Carrega();
    }
    // Selecting the entry does not load it; CarregaLista runs the query. A name that is not found
    // gives index -1, which leaves no list selected.
    void escolhe(const QString& desc)
    {
        f.Listas->setCurrentIndex(f.Listas->findText(desc));
        f.CarregaLista();
    }
    QStringList lista(int i)
    {
        QStringList r;
        for (int k = 0; k < f.ListaEnviar[i]->count(); ++k) r << f.ListaEnviar[i]->item(k)->text();
        return r;
    }
    // Declared before the picker, which keeps a pointer to it, so it is destroyed after the
    // picker.
    Cls07Email m;
    frm07EMailAdress f;
};

TEST_P(EMailAdressTest, PicksAddressesIntoTheThreeLists)
{
    EXPECT_EQ(lista(0), QStringList({"um@y.pt", "dois@y.pt"}));
    EXPECT_FALSE(f.btEnviar[0]->isEnabled());
    // With no list selected yet, loading tells the user so and does nothing more.
    f.CarregaLista();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Nenhuma lista de endereços está seleccionada.");
    EXPECT_TRUE(f.Command1->isEnabled());

    escolhe("Clientes");
    ASSERT_EQ(f.GridDados->model()->rowCount(), 3);
    f.ChkTodos->setChecked(true);
    f.Envia(1);
    EXPECT_EQ(lista(1), QStringList({"ana@x.pt", "oneil@x.pt", "RUI@x.pt"}));
    f.Envia(1); // again: no repeats, whatever the case
    EXPECT_EQ(lista(1).size(), 3);
    // With ChkTodos off, just the current row is sent.
    f.ChkTodos->setChecked(false);
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(0, 0));
    f.Envia(2);
    EXPECT_EQ(lista(2), QStringList({"ana@x.pt"}));
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        f.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "");
        kvtest::gravaEcra(&f, QStringLiteral("frm07EMailAdress-%1x%2").arg(s.width()).arg(s.height()));
    }

    // Delete removes the selected address of a target list.
    f.ListaEnviar[0]->setCurrentRow(0);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f.ListaEnviar[0], &del);
    EXPECT_EQ(lista(0), QStringList({"dois@y.pt"}));

    f.Confirmar();
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.AdressCount(0), 1);
    EXPECT_EQ(m.AdressCount(1), 3);
    // The list number counts from 0 but the position inside a list counts from 1: this is the
    // first address of the third list.
    EXPECT_EQ(m.GetAdress(2, 1), "ana@x.pt");
    EXPECT_EQ(m.GetFileAttach(1), "/t/a.csv");
}

TEST_P(EMailAdressTest, MissingOrEmptyAddressesAreSaidAndAbandonChangesNothing)
{
    // This query returns no email column, so the message is about the list and not about a single
    // address.
    escolhe("Nomes");
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(0, 0));
    f.Envia(0);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Lista de endereços sem a coluna [EMail] definida.");
    escolhe("Todos");
    // The row is searched for by name, so the test does not depend on where the engine sorts it.
    int sem = -1;
    for (int r = 0; r < f.GridDados->model()->rowCount(); ++r)
        if (f.GridDados->model()->index(r, 0).data().toString() == "Sem") sem = r;
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(sem, 0));
    f.Envia(0);
    EXPECT_EQ(kvtest::dialogs().calls.back().message, "Endereço de email está vazio.");
    f.Limpar();
    f.Abandonar();
    EXPECT_FALSE(m.ok);
    // Limpar emptied the picker only; the mail object still has its two addresses because
    // Confirmar never ran.
    EXPECT_EQ(m.AdressCount(0), 2);
}

// Address lists from another shop: a query that writes, copies the company file, reads the
// operators' hashes or never ends shows no rows, is told, and changes nothing.
TEST_P(EMailAdressTest, AListThatWritesCopiesReadsHashesOrNeverEndsIsRefused)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    createTables({"Users"});
    // The operators' table as every start leaves it: its hashes not the sale point's to read.
    QString erro;
    if (pg) { ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono()))); }
    QTemporaryDir fora;
    const QString copia = fora.filePath(QStringLiteral("copia.db"));
    const long long limite = db::Connection::limiteTrabalhoUtilizador();
    db::Connection::setLimiteTrabalhoUtilizador(20000);
    const int ronda = db::Connection::defaultRoundTripLimit();
    db::Connection::setDefaultRoundTripLimit(2);
    // The limits are static and would outlive this test. The guard holds copies of the old values
    // and restores them even when an ASSERT returns early.
    const auto repoe = qScopeGuard([=] {
        db::Connection::setLimiteTrabalhoUtilizador(limite);
        db::Connection::setDefaultRoundTripLimit(ronda);
    });
    // The texts in dito are matched as parts of the message. The copy case stops at the common
    // prefix because its command differs by engine, COPY or VACUUM.
    const struct {
        const char* desc;
        QString sql;
        QString dito;
    } casos[] = {
        {"Escreve", QStringLiteral("UPDATE Contactos SET Email = ´x´"), QStringLiteral("Comando recusado: UPDATE")},
        {"Escreve num WITH", QStringLiteral("WITH x AS (SELECT 1) DELETE FROM Contactos"), QStringLiteral("Comando recusado: DELETE")},
        {"Copia", pg ? QStringLiteral("COPY Contactos TO ´%1´").arg(copia) : QStringLiteral("VACUUM INTO ´%1´").arg(copia), QStringLiteral("Comando recusado: ")},
        {"Senhas", QStringLiteral("SELECT CodUsr AS Nome, PasswordUsr AS Email FROM Users"), QStringLiteral("Comando recusado: ")},
        {"Sem fim", QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) AS Email FROM c"),
         QStringLiteral("Comando interrompido: ")},
    };
    for (const auto& c : casos)
        ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES (?, ?)"), {QString::fromLatin1(c.desc), c.sql}), 1)
            << cnDono().lastError().toStdString();
    // Loads the picker again, so that the lists just inserted can be chosen.
    f.Carrega();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.desc);
        // Cleared for each case, so the last message belongs to the list just loaded.
        kvtest::dialogs().clear();
        escolhe(QString::fromLatin1(c.desc));
        EXPECT_EQ(f.GridDados->LinhasCount(), 0);
        ASSERT_FALSE(kvtest::dialogs().calls.empty());
        EXPECT_TRUE(kvtest::dialogs().calls.back().message.contains(c.dito)) << kvtest::dialogs().calls.back().message.toStdString();
    }
    // Reads the table itself: no address became x, and the next line shows that no row was
    // deleted.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Contactos WHERE Email = 'x'")).toInt(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Contactos")).toInt(), 4);
    EXPECT_FALSE(QFile::exists(copia));
}

KV_ON_BOTH_ENGINES(EMailAdressTest);

// A view saved under the list's code (screen 30010, owner EMAIL) applies when the list loads;
// the find tool moves to the row; the row moves and the state switch reach the toolbar.
TEST_P(EMailAdressTest, SavedViewAppliesAndFindMovesToTheRow)
{
    // Finding needs rows in the grid, and none are loaded yet; deleting needs addresses, and the
    // fixture supplied two.
    EXPECT_FALSE(f.TBar.at("PROCURAR")->isEnabled());
    EXPECT_TRUE(f.TBar.at("ELIMINAR")->isEnabled());
    const QString codigo = cn().OpenRecordset(QStringLiteral("SELECT IdLista FROM ListaMail WHERE DescLista = 'Todos'")).Text(0).trimmed();
    escolhe("Todos");
    ASSERT_EQ(f.GridDados->LinhasCount(), 4);
    EXPECT_EQ(f.GridDados->TextoCelula(0, "Nome"), "Ana");
    EXPECT_TRUE(f.TBar.at("PROCURAR")->isEnabled());
    // The view: Nome descending, Notas left out.
    widgets::VistaGrelha vista = f.GridDados->Vista();
    // The pair is the column and the direction: 1 is Nome and -1 is descending.
    vista.ChavesOrdenacao = {{1, -1}};
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                          "VALUES (30010, 0, 'EMAIL', ?, ?, 0)"),
                           {codigo, vista.Texto()}),
              1);
    f.Listas->setCurrentIndex(f.Listas->findText("Clientes"));
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand. Changing the list turns the find tool off until the new one is
    // loaded.
    emit f.Listas->activated(f.Listas->currentIndex());
    EXPECT_FALSE(f.TBar.at("PROCURAR")->isEnabled());
    escolhe("Todos");
    EXPECT_TRUE(f.Vistas().Activa);
    EXPECT_EQ(f.cbViews->currentText(), codigo);
    EXPECT_EQ(f.GridDados->TextoCelula(0, "Nome"), "Sem") << "the view's order";
    EXPECT_EQ(f.GridDados->TextoCelula(3, "Nome"), "Ana");

    f.Ferramenta("MOVEBOTTOM");
    EXPECT_EQ(f.GridDados->currentIndex().row(), 3);
    f.Ferramenta("MOVETOP");
    EXPECT_EQ(f.GridDados->currentIndex().row(), 0);

    // Answers the find window in place of a user. Any other window is rejected, so an unexpected
    // one cannot hold up the test.
    kvtest::servicos().janela = [](QObject& j) {
        auto* p = qobject_cast<widgets::frm2004Procurar*>(&j);
        if (!p) return int(QDialog::Rejected);
        p->cbfield()->setCurrentIndex(p->cbfield()->findText("Email", Qt::MatchFixedString)); // PostgreSQL names it email
        p->ColunaEscolhida();
        p->txtValor()->setText("oneil");
        p->Procurar(1);
        return int(QDialog::Accepted);
    };
    f.Ferramenta("PROCURAR");
    kvtest::servicos().janela = nullptr;
    // The name is read at the current row, wherever the saved order has put it.
    EXPECT_EQ(f.GridDados->TextoCelula(f.GridDados->currentIndex().row(), "Nome"), "O'Neil");
    f.ChkTodos->setChecked(false);
    f.Envia(0);
    EXPECT_EQ(lista(0).last(), "oneil@x.pt");
    f.Ferramenta("ELIMINAR");
    // The tool empties the whole list: three addresses were in it, not just the one sent last.
    EXPECT_TRUE(lista(0).isEmpty());
}

// Given no connection, the picker opens its own on the program's connection string.
TEST_P(EMailAdressTest, OpensItsOwnConnection)
{
    const QString antes = DV2004RotinasBase::Valores().LigacaoPrincipal;
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    {
        // The inner block destroys this picker before the program's connection string is put back.
        Cls07Email m2;
        frm07EMailAdress p;
        p.EmailAdress = &m2;
        p.Carrega();
        EXPECT_EQ(p.Listas->count(), 3);
        p.Listas->setCurrentIndex(p.Listas->findText("Clientes"));
        p.CarregaLista();
        EXPECT_EQ(p.GridDados->LinhasCount(), 3);
    }
    DV2004RotinasBase::DefineLigacaoPrincipal(antes);
}
