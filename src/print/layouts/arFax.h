#pragma once
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/Relatorio.h"

#include <QSet>
#include <memory>
#include <vector>

class ClsImprimir;
namespace report {
class RichText;
}

// The fixed FAX layouts: fixed bands and columns over the run's print-control rows, with a
// first-page header, a continuation header and a closing block read from the map's three
// RTF segment files in the program folder (<code>-CAB.RTF, -SEG.RTF, -FIM.RTF), whose
// "[!NAME]" fields are refilled for every copy and page. arFaxBase shows the company at the
// top of each copy; arFaxLimpo prints only the header segment there and also reads the
// document-currency totals. Lives for one run.
class arFaxBase {
public:
    arFaxBase(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFaxBase(job, mapa, false) {}
    virtual ~arFaxBase();
    report::Relatorio& relatorio() { return *rel_; }

    // Builds the bands and reads the segments; the failure when a segment cannot be read.
    platform::Resultado Prepara();
    platform::Resultado Run();

    const QSet<qint32>& Formatados() const { return formatados_; }
    // Closed documents of which a page of copy 1 was laid out (marked once the pages reach a printer;
    // a preview or a PDF marks nothing).
    const QSet<qint32>& PorMarcar() const { return porMarcar_; }
    // Page n (from 1): the document its printing marks, or 0.
    const std::vector<qint32>& DocumentoPagina() const { return documentoPagina_; }

    // Right-aligned in 16 characters; a longer text loses its first characters.
    static QString Texto16(double valor, const QString& formato);

protected:
    arFaxBase(ClsImprimir& job, const cls2004ConfigMapa& mapa, bool limpo);

private:
    QString texto(const QString& campo) const;
    void cabecalhoCopia();
    void cabecalhoPagina(report::Seccao& s);
    void linha();
    void fecho();
    void rodape(report::Seccao& s);

    ClsImprimir& job_;
    const cls2004ConfigMapa& mapa_;
    const bool limpo_;
    std::unique_ptr<report::Relatorio> rel_;
    report::RichText *cab_ = nullptr, *seg_ = nullptr, *fim_ = nullptr;
    QByteArray rtfCab_, rtfSeg_, rtfFim_;
    std::vector<qint32> documentoPagina_;
    qint64 pagina_ = 0, totalPaginas_ = 0;
    QSet<qint32> formatados_, porMarcar_;
};

class arFaxLimpo : public arFaxBase {
public:
    arFaxLimpo(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFaxBase(job, mapa, true) {}
};
