// The supervisor's list of listings: every kind the user may run, each opened through the
// launcher.
#include "db/Connection.h"
#include "listings/runtime/ui/frm07ExeCmd.h"
#include "listings/runtime/ui/frmListagens.h"
#include "listings/ui/frm06VerListagem.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ListagensEcraTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        listagens::RegistaEcrasRuntime();
        kvtest::dialogs().clear();
        users::userFact().CODIGO = QStringLiteral("SUPER");
    }
    static QStringList coluna(const QTableWidget& t, int c)
    {
        QStringList r;
        for (int i = 0; i < t.rowCount(); ++i) r << t.item(i, c)->text();
        return r;
    }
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
    users::userFact().CODIGO = QStringLiteral("ANA");
    ASSERT_TRUE(f.Carregar());
    EXPECT_TRUE(coluna(*f.Lista, 0).contains("5999"));

    // "Abrir" on the grid listing: its viewer, modal over the list, with the day's parameter.
    users::userFact().CODIGO = QStringLiteral("SUPER");
    ASSERT_TRUE(f.Carregar());
    selecciona(f, "5110");
    QString titulo;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 200 && titulo.isEmpty(); ++i) {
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

KV_ON_BOTH_ENGINES(ListagensEcraTest);
