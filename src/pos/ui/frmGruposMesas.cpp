#include "pos/ui/frmGruposMesas.h"

#include "pos/ui/frmRecolha.h"

frmGruposMesas::frmGruposMesas(QWidget* parent)
    : GrelhaGrupos({CodigoEcra, &frmRecolha::EcrComboMesa, "", 60,
                    QStringLiteral("A configuração da grelha de grupos de mesas não está disponível nesta versão.")},
                   parent)
{
}
