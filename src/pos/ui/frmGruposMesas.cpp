/*
 * Points the shared group grid at the sale screen's EcrComboMesa through a member pointer.
 */
#include "pos/ui/frmGruposMesas.h"

#include "pos/ui/frmRecolha.h"

frmGruposMesas::frmGruposMesas(QWidget* parent)
    : GrelhaGrupos({CodigoEcra, &frmRecolha::EcrComboMesa, "", 60,
                    QStringLiteral("VER_GRMESAS")},
                   parent)
{
}
