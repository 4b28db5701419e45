#pragma once
#include "platform/Currency.h"

#include <QString>
#include <vector>

// The order lines chosen for a partial payment: each with its line number, order-line id,
// the quantity still available and the quantity this document pays.
class clsLinhasDoc {
public:
    struct Linha {
        qint32 idLinPM = 0;
        Currency quantidade; // processed: the quantity paid
        int numeroLinha = 0;
        Currency disponivel;
        QString origem;
        bool processado = false;
        qint32 idLote = 0;
        QString codLote;
        qint32 idCCusto = 0;
        QString codCCusto;
    };
    std::vector<Linha> linhas;

    int nLinhas() const { return int(linhas.size()); }
    void Adiciona(qint32 idLinPM, Currency q) { LoadValores(nLinhas() + 1, idLinPM, Currency(), q); }
    void LoadValores(int numeroLinha, qint32 idLinPM, Currency disponivel, Currency processada)
    {
        Linha l;
        l.idLinPM = idLinPM;
        l.quantidade = processada;
        l.numeroLinha = numeroLinha;
        l.disponivel = disponivel;
        linhas.push_back(l);
    }
    // Entry i (from 1); an entry outside 1..nLinhas leaves the outputs as they were.
    bool ReadValores(int i, Linha& l) const
    {
        if (i < 1 || i > nLinhas()) return false;
        l = linhas[size_t(i - 1)];
        return true;
    }
    void Inicializa() { linhas.clear(); }
};
