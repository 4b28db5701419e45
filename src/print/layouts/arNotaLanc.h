#pragma once
#include "print/report/Relatorio.h"

#include <QByteArray>
#include <memory>
#include <vector>

class clsImpCC;
class cls2004ConfigMapa;
namespace report { class RichText; }

// Entry notes of current-account entries: one letter-style page per entry and copy, the
// company lines at the top and the text of the model's RTF template (<MODEL>.RTF in the
// program's folder, or a built-in one) with its "[!NAME]" placeholders filled from the entry.
// comNome false (models NLSC...) leaves the company-name line out. A page of a copy-1 note
// sent to its output marks its entry printed. Lives for one run.
class arNotaLanc {
public:
    arNotaLanc(clsImpCC& job, const cls2004ConfigMapa& mapa, bool comNome);
    report::Relatorio& relatorio() { return *rel_; }
    // Builds the report and lays its pages out; the failure when the query fails.
    platform::Resultado Run();
    // The entry each note marks (0: none), in the order of the notes.
    const std::vector<qint32>& IdCCNotas() const { return ids_; }
    // The built-in template's text.
    static QByteArray ModeloInterno();

private:
    void nota();
    QString texto(const char* campo) const;
    clsImpCC& job_;
    const cls2004ConfigMapa& mapa_;
    bool comNome_;
    std::unique_ptr<report::Relatorio> rel_;
    report::RichText* rtf_ = nullptr;
    QByteArray modelo_;
    std::vector<qint32> ids_;
};
