#pragma once
#include "platform/Resultado.h"

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// The sale point's clock against the company's time, before it dates a till session or a
// document. On PostgreSQL the company's time is the server's own clock; on SQLite, which has
// no clock but the machine's, it is what the company last wrote: its latest documents' saving
// time and the clock's date at its latest session's opening or closing (a clock before them
// is behind), and, while another till's session is open, its last document (a clock a day or
// more past it, while that till still works, is ahead: a hint only, which the operator may
// answer). A clock found a day or more away dates nothing: the way on is to set it and start
// the program again.
namespace RelogioPosto {

// What was compared: the company's time, and this sale point's clock then. Invalid company
// time where there is nothing to compare with (a new company on SQLite).
struct Leitura {
    QDateTime empresa;
    QDateTime posto;
    bool atras = false;  // this clock is behind the company's time
    bool frente = false; // ahead of it
    bool servidor = false; // the company's time is the database server's clock
    QString outroCaixa;  // SQLite: the till whose open session shows the company at work
    bool desviado() const { return atras || frente; }
    // Ahead by what the company's records hint (SQLite), not by a clock of its own.
    bool inferido() const { return frente && !servidor; }
};

// Read on cn. A failed read is the engine's failure, not a clock found right.
platform::ResultadoDe<Leitura> le(db::Connection& cn);
// The operator's words for a clock found away (empty when it is not): what this clock says,
// the company's time, and the way on.
QString mensagem(const Leitura& l);
// Empty when the clock may date sessions and documents; else why not, in the operator's
// words (a failed read says it could not be confirmed).
QString confere(db::Connection& cn);
// At the start: a clock found away is said in the touch message box, and the start ends
// (false). Where only the company's records hint it is ahead (SQLite), the operator is asked
// whether it is right: Yes goes on, and the hint is not taken up again until the next start.
bool confereArranque(db::Connection& cn);

} // namespace RelogioPosto
