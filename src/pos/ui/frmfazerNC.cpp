/*
 * Shows a document's number, client, tax number and total, and asks for the reason of a credit
 * note. The constructor builds and colours the controls once, while the values are copied in at
 * each show, so the fields holding them must be filled beforehand. Nothing is issued here: the
 * outcome is left in Resposta and MotivoNC for whoever opened the dialog.
 */
#include "pos/ui/frmfazerNC.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "pos/ui/frmRecolha.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/TouchPlatform.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using platform::twipsToPixels;

frmfazerNC::frmfazerNC(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(twipsToPixels(9660), twipsToPixels(3525));
    auto* frBase = EcraTouch::coloca(new QFrame(this), 0, 0, 9660, 2100);
    // The object names given here are the keys by which prepararEcran finds what to colour; a
    // renamed control would lose its colours.
    frBase->setObjectName(QStringLiteral("frBase"));
    lblTitulo = EcraTouch::coloca(new QLabel(QStringLiteral(" Gerar Nota de Crédito"), frBase), 0, 0, 9660, 420);
    QFont ft = lblTitulo->font();
    ft.setPointSize(14);
    ft.setBold(true);
    lblTitulo->setFont(ft);
    EcrDoc = EcraTouch::coloca(new QLineEdit(frBase), 120, 500, 9420, 420);
    EcraTouch::coloca(new QLabel(QStringLiteral("Cliente :"), frBase), 120, 1000, 1000, 420)->setObjectName(QStringLiteral("LblCampo"));
    EcrCliente = EcraTouch::coloca(new QLineEdit(frBase), 1140, 1000, 8400, 420);
    EcraTouch::coloca(new QLabel(QStringLiteral("NIF:"), frBase), 120, 1530, 1000, 420)->setObjectName(QStringLiteral("LblCampo"));
    EcrNIF = EcraTouch::coloca(new QLineEdit(frBase), 1140, 1530, 2800, 420);
    EcraTouch::coloca(new QLabel(QStringLiteral("Total :"), frBase), 4800, 1530, 1000, 420)->setObjectName(QStringLiteral("LblCampo"));
    EcrValor = EcraTouch::coloca(new widgets::DVViewValor(frBase), 5900, 1480, 3640, 520);
    // Disabling the frame disables its children too. The reason list and the buttons hang from the
    // dialog itself, so they stay usable.
    frBase->setEnabled(false); // the four values are shown, not typed
    EcraTouch::coloca(new QLabel(QStringLiteral(" Motivo da emissão N. Crédito"), this), 120, 2250, 5000, 360)
        ->setObjectName(QStringLiteral("lblValores"));
    ListNC = EcraTouch::coloca(new QComboBox(this), 120, 2650, 5000, 480);
    QFont fl = ListNC->font();
    fl.setPointSize(12);
    ListNC->setFont(fl);
    OkButton = EcraTouch::coloca(new widgets::BtnEnh(this), 5900, 2300, 1750, 900);
    OkButton->setText(QStringLiteral("Confirmar"));
    CancelButton = EcraTouch::coloca(new widgets::BtnEnh(this), 7790, 2300, 1750, 900);
    CancelButton->setText(QStringLiteral("Cancelar"));
    connect(OkButton, &QAbstractButton::clicked, this, &frmfazerNC::Confirmar);
    connect(CancelButton, &QAbstractButton::clicked, this, &frmfazerNC::Cancelar);
    // Runs last because it looks up the child widgets and uses the list and both buttons, which
    // must exist by then.
    prepararEcran();
}

void frmfazerNC::showEvent(QShowEvent* e)
{
    EcrValor->setValorFormat(config::configBase().VendasFormato);
    EcrValor->setValor(ValorFT.toDouble());
    EcrCliente->setText(ClienteNome);
    EcrNIF->setText(ClienteNIF);
    EcrDoc->setText(DocumentoFT);
    // Without a frmRecolha instance the dialog keeps the position it already has.
    if (frmRecolha* r = frmRecolha::instancia()) r->CentrarForm(this);
    QDialog::showEvent(e);
}

void frmfazerNC::prepararEcran()
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    for (QWidget* w : findChildren<QFrame*>(QStringLiteral("frBase"))) EcraTouch::cores(w, fundo, texto);
    EcraTouch::cores(lblTitulo, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    // Only labels with these two names take the general colours; the title keeps the pair it was
    // given just above.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->objectName() == QStringLiteral("LblCampo") || l->objectName() == QStringLiteral("lblValores")) EcraTouch::cores(l, fundo, texto);
    }
    for (widgets::BtnEnh* b : {OkButton, CancelButton}) {
        b->setMainColor(fundo);
        b->setForeColor(texto);
        b->setBorderVisible(p.BT_BorderVisible(4));
        b->setSurroundColor(quint32(p.CorTouch(66)));
    }
    // Emptied first so that a repeated call doesn't list the reasons twice.
    ListNC->clear();
    // The order matters, since Confirmar stores the position as the reason: 1 is Correção de
    // Preço, 2 Devolução, 3 Erro de Facturação.
    ListNC->addItems({QStringLiteral("N/Definido"), QStringLiteral("Correção de Preço"), QStringLiteral("Devolução"),
                      QStringLiteral("Erro de Facturação")});
    ListNC->setCurrentIndex(0);
}

void frmfazerNC::Confirmar()
{
    // Refuses both the initial N/Definido entry (0) and an empty selection (-1). The dialog stays
    // open and the result fields are untouched.
    if (ListNC->currentIndex() <= 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Tem de indicar o motivo da Nota de Crédito..."), 0, QString());
        return;
    }
    // The result fields are set before accept(), which ends a modal run, so the opener finds them
    // ready.
    MotivoNC = short(ListNC->currentIndex());
    Resposta = true;
    hide();
    accept();
}

void frmfazerNC::Cancelar()
{
    // MotivoNC is not cleared on cancelling, so it means something only when Resposta is true.
    Resposta = false;
    hide();
    reject();
}
