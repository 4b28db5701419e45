#pragma once
#include "platform/Currency.h"

#include <QString>
#include <vector>

// The payments taken for one checkout: one line per amount paid with one payment kind of the
// sale point, with the change given on it. Lines count from 1 in the order they were added;
// only the last can be removed. An index outside 1..count reads 0 or empty text. Created anew
// (empty) for each checkout; a plain list on the UI thread.
class ClsMultiPag {
public:
    struct Pagamento {
        qint32 id = 0;
        QString codigo, design;
        Currency valor, troco;
        qint16 pendente = 0;
        QString dataPendente;
        qint16 numerario = 0;
        QString banco, tesNumero, tesDesign;
    };

    // Appends a line and returns its index (the new count). Note the argument order: the cash
    // flag comes before the pending flag.
    qint16 AddPag(qint32 IdPag, const QString& CodPag, const QString& DesignPag, Currency ValorPag, Currency ValorTroco = {},
                  qint16 iNumerario = 0, qint16 iPendente = 0, const QString& sDataPend = {}, const QString& sBanco = {},
                  const QString& sNumero = {}, const QString& sTesDesc = {});
    void LimparTudo() { pag_.clear(); }
    // Removes the last line; nothing on an empty list.
    void DelPag()
    {
        if (!pag_.empty()) pag_.pop_back();
    }
    qint16 CountPag() const { return qint16(pag_.size()); }
    // The amount of line n (nothing outside 1..count).
    void setPagValor(int n, Currency v)
    {
        if (dentro(n)) pag_[size_t(n - 1)].valor = v;
    }

    qint32 PagID(int n) const { return dentro(n) ? linha(n).id : 0; }
    QString PagCodigo(int n) const { return dentro(n) ? linha(n).codigo : QString(); }
    QString PagDesign(int n) const { return dentro(n) ? linha(n).design : QString(); }
    Currency PagValor(int n) const { return dentro(n) ? linha(n).valor : Currency(); }
    Currency PagTroco(int n) const { return dentro(n) ? linha(n).troco : Currency(); }
    qint16 PagNumerario(int n) const { return dentro(n) ? linha(n).numerario : qint16(0); }
    qint16 PagPendente(int n) const { return dentro(n) ? linha(n).pendente : qint16(0); }
    QString PagPendenteData(int n) const { return dentro(n) ? linha(n).dataPendente : QString(); }
    QString PagBanco(int n) const { return dentro(n) ? linha(n).banco : QString(); }
    QString PagTesNumero(int n) const { return dentro(n) ? linha(n).tesNumero : QString(); }
    QString PagTesDesign(int n) const { return dentro(n) ? linha(n).tesDesign : QString(); }

    // Exact sums of the amounts and of the change of every line (overflow throws).
    Currency TotalPag() const;
    Currency TotalTroco() const;

private:
    bool dentro(int n) const { return n >= 1 && n <= int(pag_.size()); }
    const Pagamento& linha(int n) const { return pag_[size_t(n - 1)]; }
    std::vector<Pagamento> pag_;
};
