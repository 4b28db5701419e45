#pragma once
#include "pos/ui/productfile/EcraFichaProduto.h"

// The older product file: the list or the card, one at a time; a new product's code comes
// from the station's setting (automatic or typed).
class frmKVProduto : public EcraFichaProduto {
    Q_OBJECT
public:
    explicit frmKVProduto(QWidget* parent = nullptr) : EcraFichaProduto(true, parent) {}
};
