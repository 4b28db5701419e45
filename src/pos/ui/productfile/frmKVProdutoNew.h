#pragma once
#include "pos/ui/productfile/EcraFichaProduto.h"

// The product file with the list and the card side by side, the group filter and the search.
class frmKVProdutoNew : public EcraFichaProduto {
    Q_OBJECT
public:
    explicit frmKVProdutoNew(QWidget* parent = nullptr) : EcraFichaProduto(false, parent) {}
};
