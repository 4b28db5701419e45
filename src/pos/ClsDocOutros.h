#pragma once
#include "documents/Cls2004Numeracao.h"

#include <QDate>
#include <QString>

// What a document type gives the other data of a new document: its default texts (internal and
// external reference, loading, unloading, dispatch), the dates and the loading time, and its
// kind of recording (0 new, 1 manual, 2 copy).
struct DefeitosOutros {
    QString RefInterna, RefExterna, Carga, Descarga, Expedicao;
    QDate Data;
    QString HoraCarga;
    qint16 TipoRecolha = 0;

    // The loaded type's, with the session's date and the loading time given.
    static DefeitosOutros DoTipo(const Cls2004Numeracao& tipo, const QDate& data, const QString& hora)
    {
        return {tipo.TextoDefault(0), tipo.TextoDefault(1), tipo.TextoDefault(3), tipo.TextoDefault(4), tipo.TextoDefault(5), data, hora, tipo.UsoSaftDoc()};
    }
};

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

    // The document's type chosen or changed: its kind of recording always; its defaults only
    // where the operator has confirmed nothing of his own (Editou), which then stays as typed.
    void AplicaTipo(const DefeitosOutros& d)
    {
        Recupera = d.TipoRecolha == 1 || d.TipoRecolha == 2;
        TipoRecolha = d.TipoRecolha;
        if (Editou) return;
        RefInterna = d.RefInterna;
        RefExterna = d.RefExterna;
        Carga = d.Carga;
        Descarga = d.Descarga;
        Expedicao = d.Expedicao;
        DataDisp = DataCarga = d.Data;
        HoraCarga = d.HoraCarga;
        Serie.clear();
        Numero = 0;
    }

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
