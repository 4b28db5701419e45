#pragma once
#include <QDate>
#include <QString>

// Other data of the document under checkout: the series, number and date of a manual or copied
// paper document the sale records, the references, loading and unloading places, the loading
// date and time and the dispatch text. Edited in memory on its dialog; the checkout reads it
// when Editou is set. The sale screen owns one for its whole life.
class ClsDocOutros {
public:
    ClsDocOutros() { Inicializa(); }

    bool Recupera = false;     // the document type records manual or copied documents
    QDate DataCarga;
    QString HoraCarga;         // "HH:MM"
    bool Editou = false;       // confirmed on the dialog (or filled by the checkout)
    qint16 TipoRecolha = 0;    // 0 new document, 1 manual, 2 copy; any other value is invalid
    QDate DataDisp;
    QString Descarga;
    QString Carga;
    QString Expedicao;
    QString RefExterna;
    QString RefInterna;
    qint32 Numero = 0;
    QString Serie;

    // Back to a new document; both dates are left as they are (callers set them right after).
    void Inicializa()
    {
        Recupera = Editou = false;
        HoraCarga = QStringLiteral("00:00");
        TipoRecolha = 0;
        Descarga.clear();
        Carga.clear();
        Expedicao.clear();
        RefExterna.clear();
        RefInterna.clear();
        Numero = 0;
        Serie.clear();
    }
};
