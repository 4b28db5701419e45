#pragma once
#include "platform/Currency.h"
#include "print/fixed/arNota.h"
#include "print/report/Relatorio.h"

#include <QHash>
#include <memory>

// The fixed receipt layouts over the current-account print job's rows of kind 1: company and
// receipt blocks, the entity, one row per line slot (the settled document, what was open on it
// before this receipt, the discount, what was settled and paid), and in the footer the page's
// discount total, the receipt's total in figures and in words and, in an escudo installation,
// its euro equivalent. arRec1001/arRec1002 read the filled and the empty slots as two parts
// (empty ones print blank); arRec5002/ReciboBase one select. ArRecCI01 and ArRec1003 number
// the pages of a receipt, sum the discounts of the whole copy and print the totals only on
// its last page, a blank cover over the footer of the others. Lives for one run.
class arRecibo {
public:
    enum Membro { Rec1001, Rec1002, Rec5002, Base, RecCI01, Rec1003 };
    struct Corrida : arNota::Corrida {
        qint16 Natureza = 0; // the document type's current-account effect code
    };
    arRecibo(Membro m, const Corrida& c);
    ~arRecibo();
    report::Relatorio& relatorio() { return *rel_; }
    QString SQL() const;
    platform::Resultado Run();

    double DescontosPagina = 0; // of the page; ArRecCI01 and ArRec1003: of the copy so far
    QString SufixoMoeda;

private:
    bool duasPartes() const { return m_ == Rec1001 || m_ == Rec1002 || m_ == Rec1003; }
    // ArRecCI01 and ArRec1003 print the totals on a copy's last page only.
    bool ultimaPagina() const { return m_ == RecCI01 || m_ == Rec1003; }
    void linha();
    void rodape(report::Seccao& s);
    QString texto(report::Seccao& s, const char* nome) const;
    Currency moeda(report::Seccao& s, const char* nome) const;

    const Membro m_;
    Corrida c_;
    std::unique_ptr<report::Relatorio> rel_;
    bool primeiraPagina_ = true;
    QHash<QString, QVariant> rodapeValores_;
};

class arRec1001 : public arRecibo {
public:
    explicit arRec1001(const Corrida& c) : arRecibo(Rec1001, c) {}
};
class arRec1002 : public arRecibo {
public:
    explicit arRec1002(const Corrida& c) : arRecibo(Rec1002, c) {}
};
class arRec5002 : public arRecibo {
public:
    explicit arRec5002(const Corrida& c) : arRecibo(Rec5002, c) {}
};
class ReciboBase : public arRecibo {
public:
    explicit ReciboBase(const Corrida& c) : arRecibo(Base, c) {}
};
class ArRecCI01 : public arRecibo {
public:
    explicit ArRecCI01(const Corrida& c) : arRecibo(RecCI01, c) {}
};
class ArRec1003 : public arRecibo {
public:
    explicit ArRec1003(const Corrida& c) : arRecibo(Rec1003, c) {}
};
