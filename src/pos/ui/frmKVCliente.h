#pragma once
#include "pos/ui/frmKVClienteNew.h"

// The older touch customer file: list and card in turn behind the button bar ("Ficha" /
// "Lista"), no search panel; the same card, rules and save as the newer screen.
class frmKVCliente : public frmKVClienteNew {
    Q_OBJECT
public:
    explicit frmKVCliente(const QString& ligacao = {}, QWidget* parent = nullptr) : frmKVClienteNew(ligacao, true, parent) {}
};
