#pragma once
#include "pos/ui/GrelhaGrupos.h"

// The table-group picker of the sale screen: the groups its table chooser (EcrComboMesa)
// holds. See GrelhaGrupos.
class frmGruposMesas : public GrelhaGrupos {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290070;

    explicit frmGruposMesas(QWidget* parent = nullptr);

    frmRecolha*& MeuDono = Dono;
};
