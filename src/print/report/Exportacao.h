#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace report {

class Relatorio;

// Exports of the laid-out pages. Each file appears under its name only when complete;
// otherwise the failure (naming the file), with nothing left behind: a report without pages
// refused, the disk's or the writer's failure as the engine's.
namespace Exportacao {

// The texts of a page as lines (top to bottom), each a list of texts left to right with
// their left edge in twips: what every export builds on.
struct Celula {
    double x = 0;
    QString texto;
};
struct LinhaTexto {
    double y = 0;
    std::vector<Celula> celulas;
};
std::vector<LinhaTexto> Linhas(const Relatorio& rel, int pagina);

// Every export takes pages de..ate (1-based, inclusive; 0 = from the first / to the last),
// brought inside the report as the PDF output does.

// Plain text, Windows-1252 with CR LF; a form feed between pages; a column every 120 twips.
platform::Resultado Texto(const Relatorio& rel, const QString& ficheiro, int de = 0, int ate = 0);
// Text with the fields of a line joined by separador (";" for the delimited form), one line
// per printed line, Windows-1252 with CR LF; a form feed between pages.
platform::Resultado TextoDelimitado(const Relatorio& rel, const QString& ficheiro, const QString& separador, int de = 0,
                                    int ate = 0);
// XHTML: one block per page, each text placed where it prints.
platform::Resultado Html(const Relatorio& rel, const QString& ficheiro, int de = 0, int ate = 0);
// RTF through the RTF writer: the lines, a page break between pages.
platform::Resultado Rtf(const Relatorio& rel, const QString& ficheiro, int de = 0, int ate = 0);
// An Excel workbook (libxlsxwriter): one row per line, a column per distinct left edge;
// numbers (as the regional settings write them) as numbers.
platform::Resultado Excel(const Relatorio& rel, const QString& ficheiro, int de = 0, int ate = 0);

} // namespace Exportacao
} // namespace report
