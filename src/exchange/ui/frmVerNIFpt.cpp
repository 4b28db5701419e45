/*
 * Shows the result of a taxpayer lookup in read-only fields and takes the operator's yes or no.
 * The constructor builds the form once; Mostra then has Carrega copy the object chosen by myTipo
 * into the fields before the window runs modal. The two buttons end the dialog, and bGravar tells
 * the caller which answer was given.
 */
#include "exchange/ui/frmVerNIFpt.h"

#include "base/Servicos.h"
#include "exchange/nif/ClsNIFpt.h"
#include "pos/clsNifVies.h"
#include "widgets/BtnEnh.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmVerNIFpt::frmVerNIFpt(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Obter dados da entidade"));
    resize(600, 430);
    auto* frame1 = new QGroupBox(this);
    auto* g = new QGridLayout(frame1);
    // Places only the legend, in column 0; the caller places the returned field, because the first
    // row shares its cell between country and number.
    auto campo = [&](int linha, const QString& legenda) {
        g->addWidget(new QLabel(legenda, frame1), linha, 0);
        auto* e = new QLineEdit(frame1);
        e->setReadOnly(true);
        e->setMinimumHeight(30);
        return e;
    };
    EcrPais = campo(0, QStringLiteral(" País/NIF"));
    EcrPais->setMaximumWidth(60);
    EcrNIF = new QLineEdit(frame1);
    EcrNIF->setReadOnly(true);
    EcrNIF->setMinimumHeight(30);
    auto* pn = new QHBoxLayout;
    pn->addWidget(EcrPais);
    pn->addWidget(new QLabel(QStringLiteral("/"), frame1));
    pn->addWidget(EcrNIF, 1);
    g->addLayout(pn, 0, 1);
    int l = 1;
    // Goes through pointers to the members, so each pass sets the member itself. The first element
    // fixes the pair type that the other braces take. Rows 1 to 7 are filled and l ends at 8, the
    // row of the check box.
    for (auto [e, t] : {std::pair{&EcrNome, " Nome"}, {&EcrMora, " Morada"}, {&EcrCpostal, " C.Postal"}, {&EcrTel, " Telefone"},
                        {&EcrFax, " Fax"}, {&EcrEmail, " E-mail"}, {&EcrWeb, " Website"}}) {
        *e = campo(l, QString::fromUtf8(t));
        g->addWidget(*e, l++, 1);
    }
    auto* frame2 = new QGroupBox(frame1);
    auto* f2 = new QHBoxLayout(frame2);
    chkActiva = new QCheckBox(QStringLiteral("Empresa activa"), frame2);
    chkActiva->setEnabled(false);
    f2->addWidget(chkActiva);
    g->addWidget(frame2, l, 1);

    OKButton = new widgets::BtnEnh(this);
    OKButton->setCaption(QStringLiteral("Copiar"));
    CancelButton = new widgets::BtnEnh(this);
    CancelButton->setCaption(QStringLiteral("Cancel"));
    for (auto* b : {OKButton, CancelButton}) b->setMinimumSize(140, 50);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(OKButton);
    botoes->addWidget(CancelButton);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame1);
    v->addLayout(botoes);
    connect(OKButton, &widgets::BtnEnh::clicked, this, [this] {
        // Set before hide(), so the answer is already there when the modal run ends.
        bGravar = true;
        hide();
        done(QDialog::Accepted);
    });
    connect(CancelButton, &widgets::BtnEnh::clicked, this, [this] {
        hide();
        done(QDialog::Rejected);
    });
}

// myTipo and its matching pointer must be set first. Where that pointer is null the fields keep
// their text, but bGravar is still reset.
void frmVerNIFpt::Carrega()
{
    if (myTipo == 0 && MyDados) {
        const ClsNIFpt& d = *MyDados;
        EcrPais->setText(QStringLiteral("PT"));
        chkActiva->setChecked(d.Activa);
        EcrNIF->setText(d.EmpNIF);
        EcrNome->setText(d.EmpNome);
        EcrMora->setText(d.EmpMorada);
        EcrCpostal->setText(d.EmpCpostal);
        EcrTel->setText(d.EmpTelefone);
        EcrFax->setText(d.EmpFax);
        EcrEmail->setText(d.EmpEmail);
        EcrWeb->setText(d.EmpWebSite);
    } else if (myTipo != 0 && MyVies) {
        const clsNifVies& v = *MyVies;
        EcrPais->setText(v.Country);
        // This branch takes no activity state from the lookup object: the box is simply ticked.
        chkActiva->setChecked(true);
        EcrNIF->setText(v.NIF);
        EcrNome->setText(v.CompanyName);
        EcrMora->setText(v.Address);
        EcrCpostal->setText(v.PostalCode + u' ' + v.City);
        // Not filled from this object, so emptied: otherwise the values of an earlier lookup would
        // stay beside the new name.
        for (QLineEdit* e : {EcrTel, EcrFax, EcrEmail, EcrWeb}) e->clear();
    }
    // setText leaves the cursor at the end, which would scroll a long name or address to its tail;
    // position 0 shows its beginning.
    for (QLineEdit* e : {EcrPais, EcrNIF, EcrNome, EcrMora, EcrCpostal, EcrTel, EcrFax, EcrEmail, EcrWeb}) e->setCursorPosition(0);
    // Clears the answer of an earlier showing, so a Copiar given then does not count for these
    // data.
    bGravar = false;
}

void frmVerNIFpt::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}
