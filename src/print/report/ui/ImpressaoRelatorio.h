#pragma once
#include <QString>

class QWidget;

namespace report {

class Relatorio;

// Prints a report that has run on a CUPS queue (empty: the default printer). With the
// dialog: a report whose route is set (Relatorio::ImprimeNoDestino) goes there whole; any
// other opens the program's print dialog on that queue first and its choices (printer,
// copies, pages) hold; cancelling it prints nothing and is no error. False and erro when the queue
// does not exist or refuses the job. Pages printed through the dialog are told to the report's
// Impresso.
bool ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai, QString* erro = nullptr);

} // namespace report
