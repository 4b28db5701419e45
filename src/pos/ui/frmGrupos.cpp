/*
 * Sets up the shared group grid with EcrComboProd as its source and adds a hidden label.
 */
#include "pos/ui/frmGrupos.h"

#include "pos/ui/frmRecolha.h"

#include <QLabel>

frmGrupos::frmGrupos(QWidget* parent)
    : GrelhaGrupos({CodigoEcra, &frmRecolha::EcrComboProd, "OK", 30,
                    QStringLiteral("VER_GRUPOS")},
                   parent)
{
    LblGrelha = new QLabel(FrGrelha);
    LblGrelha->hide();
}
