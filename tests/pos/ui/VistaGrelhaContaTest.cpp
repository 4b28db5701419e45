/*
 * Drives the account grid of the sale screen through a right-click column set-up, stores the
 * result as a named view and checks that a newly built screen starts with it. The right click
 * opens windows, and the janela callback plays the supervisor's part inside each of them. The
 * Layout row in the database is what links the two halves, since the first screen is destroyed
 * before the second is made.
 */
#include "widgets/cls2004ViewGrelha.h"
#include "RecolhaTeste.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"

#include <QHeaderView>
#include <QTest>

namespace {

class VistaGrelhaConta : public kvtest::EntradaPedidos {
protected:
    // Looks the column up by the field name in the header's UserRole data, because a view can
    // change the visible heading. Gives -1 when no header carries the name.
    int coluna(const QString& campo)
    {
        for (int c = 0; c < f->GridPag->columnCount(); ++c)
            if (f->GridPag->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == campo) return c;
        return -1;
    }
};

} // namespace

TEST_P(VistaGrelhaConta, SupervisorsFixedViewOfTheAccountGridIsSavedAndTheNextScreenOpensWithIt)
{
    users::userFact().Supervisor = true;
    const int produto = coluna("RefArtLinPM"), qt = coluna("QtArtLinPM");
    ASSERT_GE(produto, 0);
    ASSERT_TRUE(f->GridPag->isColumnHidden(produto)); // the default set-up hides the product code
    QString nomeVista;
    // Has to be in place before the click, as the windows are answered while the click is still
    // being handled. The value returned is the window's result, and a window of another type is
    // rejected.
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* c = qobject_cast<widgets::frm2004VerColunas*>(&j)) {
            for (int r = 0; r < c->Linhas()->rowCount(); ++r) {
                const QString d = c->Linhas()->item(r, 0)->text();
                if (d == "Código do Produto") c->Linhas()->item(r, 1)->setCheckState(Qt::Checked);
                if (d == "Quantidade do Produto") c->Linhas()->item(r, 2)->setText("Qtd.");
            }
            kvtest::gravaEcra(c, "frm2004VerColunas_conta");
            EXPECT_TRUE(c->Botao(4)->isVisibleTo(c));
            return c->Aplicar(true) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        if (auto* l = qobject_cast<widgets::frm2004Layout*>(&j)) {
            nomeVista = l->txtVista()->text();
            EXPECT_TRUE(l->txtVista()->isReadOnly());
            l->Nova();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(f->GridPag->viewport(), Qt::RightButton, {}, f->GridPag->viewport()->rect().center());
    // The callback holds references to locals of this test, so it is removed once the click has
    // been handled.
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(nomeVista, "VER_TALAO");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Layout WHERE IdForm = 290000 AND CodUsr = 'CFG' AND DescLayout = 'VER_TALAO'").toInt(), 1);
    EXPECT_FALSE(f->GridPag->isColumnHidden(produto));
    EXPECT_EQ(f->GridPag->horizontalHeaderItem(qt)->text(), "Qtd.");
    // The right is withdrawn before the second screen is built, so the stored view must also reach
    // a user who is not a supervisor.
    users::userFact().Supervisor = false;

    // A new sale screen opens on the stored view.
    f.reset();
    f = std::make_unique<frmRecolha>();
    f->resize(1024, 768);
    f->show();
    f->setActiva(true);
    f->Abertura();
    f->Timer1.stop();
    f->ConfiguraPosto();
    EXPECT_TRUE(f->ObjViewGrelha && f->ObjViewGrelha->Activa);
    // Both indexes were looked up on the first screen, so these checks also rely on the new grid
    // having the same column order.
    EXPECT_FALSE(f->GridPag->isColumnHidden(produto));
    EXPECT_EQ(f->GridPag->horizontalHeaderItem(qt)->text(), "Qtd.");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('|').toStdString();
    kvtest::gravaEcra(f.get(), "frmRecolha_vista_conta");
}

KV_ON_BOTH_ENGINES(VistaGrelhaConta);
