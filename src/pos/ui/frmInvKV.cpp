/*
 * Builds a frameless window with one fixed-size panel, and leaves by OK alone because reject is
 * overridden to do nothing.
 */
#include "pos/ui/frmInvKV.h"

#include "platform/Twips.h"
#include "pos/ui/frmRecolha.h"

#include <QGroupBox>
#include <QPushButton>

using platform::twipsToPixels;

frmInvKV::frmInvKV(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(twipsToPixels(8745), twipsToPixels(3945));
    Frbase = new QGroupBox(QStringLiteral("Frame1"), this);
    Frbase->resize(twipsToPixels(8415), twipsToPixels(3675));
    OKButton = new QPushButton(QStringLiteral("OK"), Frbase);
    OKButton->setGeometry(twipsToPixels(5220), twipsToPixels(2820), twipsToPixels(1215), twipsToPixels(375));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), Frbase);
    CancelButton->setGeometry(twipsToPixels(6510), twipsToPixels(2790), twipsToPixels(1215), twipsToPixels(375));
    connect(OKButton, &QPushButton::clicked, this, [this] {
        hide();
        accept();
    });
}

void frmInvKV::showEvent(QShowEvent* e)
{
    // The sale screen may not be open; the window then shows as it was built.
    if (frmRecolha* r = frmRecolha::instancia()) r->MenuForm(this);
    QDialog::showEvent(e);
}

void frmInvKV::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Only the position follows the window, so a window narrower than the panel gives a negative
    // offset and cuts both sides equally.
    Frbase->move((width() - Frbase->width()) / 2, (height() - Frbase->height()) / 2);
}

void frmInvKV::reject() {}
