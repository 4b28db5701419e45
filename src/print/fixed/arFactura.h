#pragma once
#include "print/report/Relatorio.h"

#include <memory>
#include <vector>

class BlocoFiscal;
class ClsImprimir;
class cls2004ConfigMapa;

// The fixed invoice layouts over the print job's control rows: company block, customer block,
// references and transport, the lines of each page of each copy of each document, and on a
// copy's last page the VAT summary, the charges and the totals (white boxes cover them on the
// other pages). arFact4002 is the fullest; arFact5002 has a wider picture, no company name,
// one discount column and the type's closing text; FactBase no picture, a compact code block
// and no transport times; arDocc0001 is the plain layout (no unit, discount or transport
// columns); arDocCI03 has the header of FactBase and every line's net amount in escudos and
// in euros at the fixed 200.482, the total in the other currency and the type's closing text
// on every page of a copy but its last. Everything is read when the layout is built: the job must have
// written its rows and its SqlWHERE/SQLOrder, and the map must be loaded. Lives for one run.
class arFactura {
public:
    enum Membro { Fact4002, Fact5002, Base, Docc0001, DocCI03 };
    arFactura(Membro m, ClsImprimir& job, const cls2004ConfigMapa& mapa);
    virtual ~arFactura();
    report::Relatorio& relatorio() { return *rel_; }

    // Lays the pages out; the failure when it cannot (a query the server refuses...).
    platform::Resultado Run();
    // Page n (from 1): the document its printing marks, or 0.
    const std::vector<qint32>& IdDocPagina() const { return idDocPagina_; }
    qint32 ContaPaginas() const { return qint32(idDocPagina_.size()); }
    // The record source (the job's WHERE and ORDER appended).
    QString SQL() const;
    // The same for any layout of the family over the job's rows.
    static QString SqlDocumentos(const ClsImprimir& job);
    // A page sent to a printer (the driver calls it for printers only, never for a preview or
    // a PDF): its document marked printed; a failure is ignored.
    void PrintProgress(int pagina);

    double TotalPortes = 0;

private:
    void constroi();
    void ligaHandlers();
    void formatosCI03();
    QString nomeTotal() const;
    void cabecalhoPagina(report::Seccao& s);
    void linha();
    void rodape(report::Seccao& s);
    void precoEDescontos();
    QString texto(const QString& coluna) const;
    double numero(const QString& coluna) const;
    report::Controlo* c(report::Seccao& s, const char* nome) const;

    const Membro m_;
    ClsImprimir& job_;
    std::unique_ptr<report::Relatorio> rel_;
    std::vector<qint32> idDocPagina_;
    double pagina_ = 0, totalPaginas_ = 0;
    qint32 docPagina_ = 0;
    std::unique_ptr<BlocoFiscal> fiscal_;
    bool primeiraPagina_ = true;
    QHash<QString, QVariant> rodapeValores_;
};

class arFact4002 : public arFactura {
public:
    arFact4002(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFactura(Fact4002, job, mapa) {}
};
class arFact5002 : public arFactura {
public:
    arFact5002(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFactura(Fact5002, job, mapa) {}
};
class FactBase : public arFactura {
public:
    FactBase(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFactura(Base, job, mapa) {}
};
class arDocc0001 : public arFactura {
public:
    arDocc0001(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFactura(Docc0001, job, mapa) {}
};
class arDocCI03 : public arFactura {
public:
    arDocCI03(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arFactura(DocCI03, job, mapa) {}
};
