#pragma once
#include "print/report/Relatorio.h"

#include <memory>
#include <vector>

class ClsImprimir;
class cls2004ConfigMapa;

// The fixed invoice layouts over the print job's control rows: company block, customer block,
// references and transport, the lines of each page of each copy of each document, and on a
// copy's last page the VAT summary, the charges and the totals (white boxes cover them on the
// other pages). arFact4002 is the fullest; arFact5002 has a wider picture, no company name,
// one discount column and the type's closing text; FactBase no picture, a compact code block
// and no transport times. Everything is read when the layout is built: the job must have
// written its rows and its SqlWHERE/SQLOrder, and the map must be loaded. Lives for one run.
class arFactura {
public:
    enum Membro { Fact4002, Fact5002, Base };
    arFactura(Membro m, ClsImprimir& job, const cls2004ConfigMapa& mapa);
    virtual ~arFactura();
    report::Relatorio& relatorio() { return *rel_; }

    // Lays the pages out; false with erro (a query the server refuses...).
    bool Run(QString* erro);
    // Page n (from 1): the document its printing marks, or 0.
    const std::vector<qint32>& IdDocPagina() const { return idDocPagina_; }
    qint32 ContaPaginas() const { return qint32(idDocPagina_.size()); }
    // The record source (the job's WHERE and ORDER appended).
    QString SQL() const;
    // A page sent to a printer (the driver calls it for printers only, never for a preview or
    // a PDF): its document marked printed; a failure is ignored.
    void PrintProgress(int pagina);

    double TotalPortes = 0;

private:
    void constroi();
    void cabecalhoPagina(report::Seccao& s);
    void linha();
    void rodape(report::Seccao& s);
    QString texto(const QString& coluna) const;
    double numero(const QString& coluna) const;
    report::Controlo* c(report::Seccao& s, const char* nome) const;

    const Membro m_;
    ClsImprimir& job_;
    std::unique_ptr<report::Relatorio> rel_;
    std::vector<qint32> idDocPagina_;
    double pagina_ = 0, totalPaginas_ = 0;
    bool primeiraPagina_ = true;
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
