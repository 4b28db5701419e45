#pragma once
#include <QtGlobal>
#include <vector>

// The processing links of a document being posted: for each line, the origin documents and
// lines it came from and the quantity taken from each. In memory only; the links of a line
// stand together, in insertion order. At most 32,767 links: one more throws
// platform::VbError (overflow).
class clsProcessa {
public:
    clsProcessa() { Limpar(); }

    bool InserirProcessamento(qint16 iLinha, qint32 iDocOrigem, qint32 iLinOrigem, double iQtProc);
    bool EliminarLinha(qint16 iLinha);
    // The link of that order; out arguments untouched when there is none. The quantity
    // comes back taken to four decimals.
    bool DocumentoProcessado(qint16 iLinha, qint16 iOrdem, qint32& iDocOrigem, qint32& iLinOrigem, double& iQtProc) const;
    qint16 NumeroDocProcessados(qint16 iLinha) const;
    void Limpar() { links_.clear(); }

private:
    struct Ligacao {
        qint16 linha;
        qint16 ordem;
        qint32 docOrigem;
        qint32 linOrigem;
        double quantidade;
    };
    std::vector<Ligacao> links_;
};
