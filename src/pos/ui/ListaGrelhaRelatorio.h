#pragma once
#include <QString>

class QWidget;
namespace report { class Relatorio; }
namespace widgets { class GrelhaDV; }

// The list of a file screen's grid on A4 pages (the product and customer files' "Prever" and
// "Imprimir"): the grid's print header, its visible columns as it shows them (scaled to the
// page, landscape when wide), a line a data row, "Pag. n/m" below.
namespace ListaGrelhaRelatorio {

void Monta(report::Relatorio& rel, widgets::GrelhaDV& g, const QString& titulo);
// Lays the list out behind a progress window that can cancel it, then shows it in the preview
// (destino 0) or prints it through the print dialog (1). Nothing for an empty grid; failures
// in the error dialog.
void Imprime(widgets::GrelhaDV& g, const QString& titulo, int destino, QWidget* pai);

} // namespace ListaGrelhaRelatorio
