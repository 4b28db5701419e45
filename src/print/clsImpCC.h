#pragma once
#include <QString>

class Cls2004Numeracao;

// The report-layout printer of current-account documents (receipts and entry notes through
// their layouts). The run's values are here; the layouts are not built yet, so a run says
// plainly that it is not available and prints nothing. One program-wide instance, impCC().
class clsImpCC {
public:
    qint32 TipoDocumento = 0;
    qint16 Controlo = 0;
    qint16 PaginaInicial = -1, PaginaFinal = -1;
    bool email = false;
    QString AdressMail, Ficheiro;

    void ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                             const QString& modelo, const QString& impressora, qint32 docId);
};

clsImpCC& impCC();
