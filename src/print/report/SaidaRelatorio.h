#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>

class QPainter;
class QPrinter;

namespace report {

class Relatorio;

// Drawing the laid-out pages and sending them out. Every page is drawn from its record
// when it is needed; nothing else of the report is kept as pictures.
namespace SaidaRelatorio {

// Page `indice` (from 0) on p, whose coordinates must be twips from the paper's corner.
void DesenhaPagina(const Relatorio& rel, int indice, QPainter& p);
// The text a page-number item shows on page `indice` (0-based).
QString TextoNumero(const Relatorio& rel, int indice, bool total, const QString& formato);
// Pages from..to (1-based, inclusive; 0 = all) into a PDF file, text kept as text. The file
// appears under its name only when complete; nothing is left otherwise. A report without pages
// is refused; the disk's or the drawing's failure is the engine's, the system's words apart.
platform::Resultado GravaPdf(const Relatorio& rel, const QString& ficheiro, int de = 0, int ate = 0);
// Every page as one PDF in memory, or why it cannot be drawn.
platform::ResultadoDe<QByteArray> PdfEmMemoria(const Relatorio& rel);
// To a CUPS queue (empty: the default printer). A queue that does not exist is refused.
platform::Resultado ImprimeFila(const Relatorio& rel, const QString& fila, int copias = 1);
// On a QPrinter already set up (the print dialog's): its page range is honoured.
platform::Resultado Imprime(const Relatorio& rel, QPrinter& impressora);

} // namespace SaidaRelatorio
} // namespace report
