#pragma once
#include "print/report/Relatorio.h"

#include <QHash>
#include <memory>
#include <vector>

class BlocoFiscal;
class ClsImprimir;
class cls2004ConfigMapa;

// Two more fixed layouts of the invoice family, over the same control rows and the same parts of the job's SQL.
// ArDocCI01 prints values only onto pre-printed stationery: no company block and no headings;
// in an escudo installation a document kept in euros prints from its second-currency columns
// laid over the base ones; its VAT goes into five fixed rate rows (0, 5, 12, 17, 19 %) and
// its transport fields are blanked with the VAT and totals on every page but the last.
// ArDocCI02 prints an order without prices (unit, quantity, VAT rate, delivery date) and
// never marks a document printed. Lives for one run.
class arDocEstacionario {
public:
    enum Membro { CI01, CI02 };
    arDocEstacionario(Membro m, ClsImprimir& job, const cls2004ConfigMapa& mapa);
    ~arDocEstacionario();
    report::Relatorio& relatorio() { return *rel_; }
    // Lays the pages out: the report's failure when it cannot.
    platform::Resultado Run();
    QString SQL() const;
    const std::vector<qint32>& IdDocPagina() const { return idDocPagina_; }
    // A page sent to a printer (never called for a preview or a PDF); CI02 marks nothing.
    void PrintProgress(int pagina);
    double TotalPortes = 0;

private:
    void constroiCI01();
    void constroiCI02();
    void ligaGrupos(report::Seccao& g3);
    void estado(report::Seccao& s);
    void cabecalhoCI01(report::Seccao& s);
    void linhaCI01();
    void linhaCI02();
    void rodapeCI01(report::Seccao& s);
    void rodapeCI02(report::Seccao& s);
    void valoresRodape(report::Seccao& s);
    bool segundaMoeda(const QString& texto) const;
    QString texto(report::Seccao& s, const char* nome) const;
    double valor(report::Seccao& s, const char* nome) const;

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

class ArDocCI01 : public arDocEstacionario {
public:
    ArDocCI01(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arDocEstacionario(CI01, job, mapa) {}
};
class ArDocCI02 : public arDocEstacionario {
public:
    ArDocCI02(ClsImprimir& job, const cls2004ConfigMapa& mapa) : arDocEstacionario(CI02, job, mapa) {}
};
