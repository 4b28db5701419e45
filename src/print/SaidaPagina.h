#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>

class clsCtrImp;
class QPagedPaintDevice;
class QPainter;

// A text print job laid out on pages, for the full-page layouts on a page printer: the
// job's bytes are read with the printer definition's own control strings (page feed, normal,
// condensed, wide, bold; every other string of the definition is left out) and drawn in a
// fixed-pitch font on A4 pages, 80 normal columns to the line, 6 lines to the inch; a page
// feed, or a page that is full, starts a new page. Outputs:
//   "pdf:<file>"     a PDF file (QPdfWriter; a relative path is taken in the given folder);
//   "pagina:<queue>" a CUPS queue through QPrinter.
// Needs a QGuiApplication. A queue that does not exist is refused; a file or a job that cannot be
// made is the engine's failure, the system's words apart.
namespace SaidaPagina {

bool EPagina(const QString& destino);
platform::Resultado Imprime(const QByteArray& bytes, const clsCtrImp& definicao, const QString& destino, const QString& pasta);
// Draws the job on any paged device (the PDF and printer outputs use it); number of pages.
int Desenha(const QByteArray& bytes, const clsCtrImp& definicao, QPagedPaintDevice& pagina, QPainter& p);

} // namespace SaidaPagina
