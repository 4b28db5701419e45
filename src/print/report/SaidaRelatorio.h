#pragma once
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
// appears under its name only when complete; false and erro otherwise (nothing left).
bool GravaPdf(const Relatorio& rel, const QString& ficheiro, QString* erro = nullptr, int de = 0, int ate = 0);
// Every page as one PDF in memory; false and erro (bytes empty) when it cannot be drawn.
bool PdfEmMemoria(const Relatorio& rel, QByteArray& bytes, QString* erro = nullptr);
// To a CUPS queue (empty: the default printer). A queue that does not exist is refused.
bool ImprimeFila(const Relatorio& rel, const QString& fila, QString* erro = nullptr, int copias = 1);
// On a QPrinter already set up (the print dialog's): its page range is honoured.
bool Imprime(const Relatorio& rel, QPrinter& impressora, QString* erro = nullptr);

} // namespace SaidaRelatorio
} // namespace report
