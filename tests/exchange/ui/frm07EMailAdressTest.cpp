#include "exchange/mail/Cls07Email.h"
#include "exchange/ui/frm07EMailAdress.h"
#include "widgets/BtnEnh.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTableView>

class EMailAdressTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({"ListaMail"});
        exec("CREATE TABLE Contactos (Nome VARCHAR(40), Email VARCHAR(60), Notas VARCHAR(40))");
        exec("INSERT INTO Contactos VALUES ('Ana', 'ana@x.pt', ''), ('Rui', ' RUI@x.pt ', ''), ('Sem', '', ''), ('O''Neil', 'oneil@x.pt', '')");
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Clientes', 'SELECT Nome, Email FROM Contactos WHERE Nome <> ´Sem´ ORDER BY Nome')");
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Nomes', 'SELECT Nome FROM Contactos')");
        exec("INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES ('Todos', 'SELECT Nome, Email FROM Contactos ORDER BY Nome')");
        m.AddAdress(0, "um@y.pt");
        m.AddAdress(0, "dois@y.pt");
        m.AddFileAttach("/t/a.csv");
        f.EmailAdress = &m;
        f.AdoCn = &cn();
        f.Carrega();
    }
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
    Cls07Email m;
    frm07EMailAdress f;
};

TEST_P(EMailAdressTest, PicksAddressesIntoTheThreeLists)
{
    EXPECT_EQ(lista(0), QStringList({"um@y.pt", "dois@y.pt"}));
    EXPECT_FALSE(f.btEnviar[0]->isEnabled());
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
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f.ListaEnviar[0], &del);
    EXPECT_EQ(lista(0), QStringList({"dois@y.pt"}));

    f.Confirmar();
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.AdressCount(0), 1);
    EXPECT_EQ(m.AdressCount(1), 3);
    EXPECT_EQ(m.GetAdress(2, 1), "ana@x.pt");
    EXPECT_EQ(m.GetFileAttach(1), "/t/a.csv");
}

TEST_P(EMailAdressTest, MissingOrEmptyAddressesAreSaidAndAbandonChangesNothing)
{
    escolhe("Nomes");
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(0, 0));
    f.Envia(0);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Lista de endereços sem a coluna [EMail] definida.");
    escolhe("Todos");
    int sem = -1;
    for (int r = 0; r < f.GridDados->model()->rowCount(); ++r)
        if (f.GridDados->model()->index(r, 0).data().toString() == "Sem") sem = r;
    f.GridDados->setCurrentIndex(f.GridDados->model()->index(sem, 0));
    f.Envia(0);
    EXPECT_EQ(kvtest::dialogs().calls.back().message, "Endereço de email está vazio.");
    f.Limpar();
    f.Abandonar();
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.AdressCount(0), 2);
}

KV_ON_BOTH_ENGINES(EMailAdressTest);
