#pragma once
#include "config/FTEletronica.h"

#include <QString>

// The company settings the listing macros name (state and price labels, decimals) and the
// month and year at program start. The company configuration's load fills the labels and
// decimals; the month and year are those of the record's creation. One program-wide
// instance, listaCfg(); user-interface thread only.
class cls2004ListaCfg : public config::ListaCfgBase {
public:
    cls2004ListaCfg();
    QString MesActual; // "1".."12"
    QString AnoActual; // four digits

    // Indexes 0 to 5; any other throws std::out_of_range and changes nothing. ProdutoSt(5)
    // is never filled and reads empty.
    QString produtoSt(int indice) const;
    void setProdutoSt(int indice, const QString& valor);
    QString clienteSt(int indice) const;
    void setClienteSt(int indice, const QString& valor);

private:
    QString produto5_;
};

cls2004ListaCfg& listaCfg();
