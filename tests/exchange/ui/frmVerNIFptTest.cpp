/*
 * Fills frmVerNIFpt from each of its two sources and checks the fields shown. By default the data
 * comes from the ClsNIFpt in MyDados; with myTipo at 1 it comes from the clsNifVies in MyVies. The
 * source must be set before Carrega, and bGravar afterwards tells whether the operator chose to
 * copy.
 */
#include "exchange/nif/ClsNIFpt.h"
#include "exchange/ui/frmVerNIFpt.h"
#include "pos/clsNifVies.h"
#include "widgets/BtnEnh.h"
#include "support/EcraTeste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

void verifica(frmVerNIFpt& f, const QString& nome)
{
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        // Centres the window: one 400 wide on an 800 screen goes to x = 200.
        f.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "") << nome.toStdString();
        EXPECT_EQ(kvtest::legendasCortadas(&f).join('\n').toStdString(), "") << nome.toStdString();
        kvtest::gravaEcra(&f, QStringLiteral("%1-%2x%3").arg(nome).arg(s.width()).arg(s.height()));
    }
}

} // namespace

TEST(frmVerNIFpt, ShowsTheLookupAndCopyAnswersTrue)
{
    ClsNIFpt d;
    d.EmpNIF = "500000000";
    d.EmpNome = "Padaria Central, Lda";
    d.EmpMorada = "Rua Direita 12";
    d.EmpCpostal = "1000-001 Lisboa";
    d.EmpTelefone = "210000000";
    d.EmpEmail = "geral@padaria.pt";
    d.EmpWebSite = "padaria.pt";
    // Set to false so that the unticked box is seen to follow the data.
    d.Activa = false;
    frmVerNIFpt f;
    f.MyDados = &d;
    f.Carrega();
    EXPECT_EQ(f.windowTitle(), "Obter dados da entidade");
    EXPECT_EQ(f.EcrPais->text(), "PT");
    EXPECT_EQ(f.EcrNIF->text(), "500000000");
    EXPECT_EQ(f.EcrCpostal->text(), "1000-001 Lisboa");
    EXPECT_EQ(f.EcrFax->text(), "");
    EXPECT_FALSE(f.chkActiva->isChecked());
    verifica(f, "frmVerNIFpt-nif");
    QTest::mouseClick(f.OKButton, Qt::LeftButton);
    EXPECT_TRUE(f.bGravar);
    EXPECT_FALSE(f.isVisible());

    // A second dialog, so the true left in f.bGravar cannot hide what Cancel does.
    frmVerNIFpt g;
    g.MyDados = &d;
    g.Carrega();
    g.show();
    QTest::mouseClick(g.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(g.bGravar);
}

TEST(frmVerNIFpt, ViesModeShowsCountryAndNoContacts)
{
    clsNifVies v;
    v.Country = "ES";
    v.NIF = "B12345678";
    v.CompanyName = "Panadería Sol SL";
    v.Address = "Calle Mayor 1";
    v.PostalCode = "28013";
    v.City = "Madrid";
    frmVerNIFpt f;
    f.myTipo = 1;
    f.MyVies = &v;
    f.Carrega();
    EXPECT_EQ(f.EcrPais->text(), "ES");
    // Postal code and city share one field, joined by a blank.
    EXPECT_EQ(f.EcrCpostal->text(), "28013 Madrid");
    EXPECT_TRUE(f.chkActiva->isChecked());
    // The joined text is empty only if both fields are.
    EXPECT_EQ(f.EcrTel->text() + f.EcrEmail->text(), "");
    verifica(f, "frmVerNIFpt-vies");
}
