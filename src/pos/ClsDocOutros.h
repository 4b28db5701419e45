#pragma once
#include <QDate>
#include <QString>

// Other data of the document under checkout (references, loading and unloading, dispatch,
// the series and number of a manual or copied document), filled on its dialog; emptied at
// the start of each checkout and after each save.
class ClsDocOutros {
public:
    bool Editou = false;
    QString RefInterna, RefExterna;
    QString Carga, Descarga, Expedicao;
    QDate DataCarga;
    QString HoraCarga = QStringLiteral("00:00"); // "HH:MM"
    QDate DataDisp;
    QString Serie;
    qint32 Numero = 0;
    bool Recupera = false;  // the data are those of a document entered by hand from another book
    qint16 TipoRecolha = 0; // the type's SAF-T use setting

    void Inicializa() { *this = ClsDocOutros(); }
};
