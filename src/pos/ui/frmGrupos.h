#pragma once
#include "pos/ui/GrelhaGrupos.h"

// The product-group picker of the sale screen: the groups of its product-group list
// (EcrComboProd), laid over its product panel. See GrelhaGrupos.
class frmGrupos : public GrelhaGrupos {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290060;

    explicit frmGrupos(QWidget* parent = nullptr);

    frmRecolha*& myOwner = Dono;
    QLabel* LblGrelha = nullptr; // inside FrGrelha; no behaviour
};
