#pragma once
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <vector>

// Extra values per line of the document being written, handed from the payment screen (or
// the production-document screen) to the document writer: which source line each document
// line comes from (an open-account line, or an origin document line), the quantity still on
// it and the quantity this document takes. Batch records (LoadLotes) share the list: the
// product in the source-line field, the quantity taken, the batch id and code.
// Records are numbered from 1 in the order they were appended. One owner, one thread.
class clsLinhasDoc {
public:
    struct Linha {
        qint32 idLinPM = 0;  // source line (IdLin); the product of a batch record
        Currency quantidade; // quantity taken (qtProc)
        int numeroLinha = 0; // nLin
        Currency disponivel; // quantity still on the source line (QtDisp)
        QString origem;      // RefDoc
        int16_t procEnc = 0; // ProcEnc
        qint32 idLote = 0;
        QString codLote;
        qint32 idCCusto = 0;
        QString codCCusto;
    };
    std::vector<Linha> linhas;

    int nLinhas() const { return int(linhas.size()); }
    // Its one writer sets the count just before Limpar: a count above the records held is
    // not taken.
    void setnLinhas(int n)
    {
        if (n >= 0 && n < nLinhas()) linhas.resize(size_t(n));
    }
    void Limpar() { linhas.clear(); }
    void Inicializa() { Limpar(); }

    void Adiciona(qint32 idLinPM, Currency q) { LoadValores(nLinhas() + 1, idLinPM, Currency(), q); }
    void LoadValores(int numeroLinha, qint32 idLinPM, Currency disponivel, Currency processada)
    {
        LoadValores(numeroLinha, idLinPM, disponivel, processada, QString(), 0, 0, QString(), 0, QString());
    }
    void LoadValores(int nLin, qint32 IdLin, Currency QtDisp, Currency qtProc, const QString& RefDoc, int16_t ProcEnc, qint32 LoteID,
                     const QString& LoteCod, qint32 CCustoID, const QString& CCustoCod)
    {
        linhas.push_back({IdLin, qtProc, nLin, QtDisp, RefDoc, ProcEnc, LoteID, LoteCod, CCustoID, CCustoCod});
    }
    // Record i (from 1); a record outside 1..nLinhas leaves the outputs as they were.
    bool ReadValores(int i, Linha& l) const
    {
        if (i < 1 || i > nLinhas()) return false;
        l = linhas[size_t(i - 1)];
        return true;
    }
    bool ReadValores(int i, int& nLin, qint32& IdLin, Currency& QtDisp, Currency& qtProc, QString& RefDoc, int16_t& ProcEnc,
                     qint32& LoteID, QString& LoteCod, qint32& CCustoID, QString& CCustoCod) const
    {
        Linha l;
        if (!ReadValores(i, l)) return false;
        nLin = l.numeroLinha;
        IdLin = l.idLinPM;
        QtDisp = l.disponivel;
        qtProc = l.quantidade;
        RefDoc = l.origem;
        ProcEnc = l.procEnc;
        LoteID = l.idLote;
        LoteCod = l.codLote;
        CCustoID = l.idCCusto;
        CCustoCod = l.codCCusto;
        return true;
    }

    void LoadLotes(qint32 IdProduto, Currency qtProc, qint32 LoteID, const QString& LoteCodigo)
    {
        Linha l;
        l.idLinPM = IdProduto;
        l.quantidade = qtProc;
        l.idLote = LoteID;
        l.codLote = LoteCodigo;
        linhas.push_back(l);
    }
    bool ReadLotes(int i, qint32& IdProduto, Currency& qtProc, qint32& LoteID, QString& LoteCodigo) const
    {
        Linha l;
        if (!ReadValores(i, l)) return false;
        IdProduto = l.idLinPM;
        qtProc = l.quantidade;
        LoteID = l.idLote;
        LoteCodigo = l.codLote;
        return true;
    }
};
