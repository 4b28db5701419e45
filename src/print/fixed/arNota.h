#pragma once
#include "platform/Currency.h"
#include "print/report/Relatorio.h"

#include <memory>

namespace db { class Connection; }
namespace report { class RichText; }

// The current-account entry note: a letter per entry with the company block, the entity's
// address, subject, reference and date, the opening text NL_Ini.rtf (its [!DESCDOC],
// [!VALORDOC] and [!EXTENSO] filled per entry), one row per document the entry regularises
// with what was outstanding on it, and the closing text NL_Fim.rtf. It reads the kind-1
// pagination rows that the current-account print job writes, with the job's filter and sort
// as the job hands them over (Corrida). arNota0002 leaves out the company name and is always
// for suppliers. Lives for one run.
class arNota {
public:
    enum Membro { Nota0001, Nota0002 };
    // What the current-account print job hands the layout for a run.
    struct Corrida {
        db::Connection* cn = nullptr;
        QString Filtro;        // ready to follow "AND", qualified for the record source
        QString sSort;         // ready to follow "ORDER BY ControloVia.TipoDoc, "
        qint16 EntidadeTipo = 1;
        double LeftMargin = 800, TopMargin = 800, BottomMargin = 800;
        QString pasta;         // where NL_Ini.rtf and NL_Fim.rtf are (default: the program folder)
    };
    arNota(Membro m, const Corrida& c);
    ~arNota();
    report::Relatorio& relatorio() { return *rel_; }
    QString SQL() const;
    platform::Resultado Run();
    // The stored opening and closing texts, printed when the files are missing.
    static QByteArray TextoInicial();
    static QByteArray TextoFinal();

private:
    void entrada();
    void linha();
    QString texto(report::Seccao& s, const char* nome) const;
    Currency moeda(report::Seccao& s, const char* nome) const;

    const Membro m_;
    Corrida c_;
    std::unique_ptr<report::Relatorio> rel_;
    report::RichText *ini_ = nullptr, *fim_ = nullptr;
    QByteArray rtfIni_;
    bool primeiraPagina_ = true;
};

class arNota0001 : public arNota {
public:
    explicit arNota0001(const Corrida& c) : arNota(Nota0001, c) {}
};
class arNota0002 : public arNota {
public:
    explicit arNota0002(const Corrida& c) : arNota(Nota0002, c) {}
};
