#pragma once
#include "platform/Resultado.h"

#include <QString>

class QWidget;

namespace report {

class Relatorio;

// Prints a report that has run on a CUPS queue (empty: the default printer). With the
// dialog: a report whose route is set (Relatorio::ImprimeNoDestino) goes there whole; any
// other opens the program's print dialog on that queue first and its choices (printer,
// copies, pages) hold; cancelling it prints nothing and is no error. A queue that does not exist
// is refused; a queue that refuses the job, a route or ticket print that fails and a mark the
// report's Impresso does not make (pages printed through the dialog are told to it) are
// answered as they failed; a screen shows paraRegisto(), the text it showed before.
platform::Resultado ImprimeRelatorio(const Relatorio& rel, const QString& fila, bool comDialogo, QWidget* pai);

} // namespace report
