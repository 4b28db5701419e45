#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// The sale point's clock against the company's time, before it dates a till session or a
// document. On PostgreSQL the company's time is the server's own clock, which dates the
// sessions and the documents whatever this clock says: a clock some minutes or hours away is
// told (at the start and before a session opens) and the till sells on; one half a day or
// more away dates nothing (the way on is to set it and start the program again). On SQLite,
// which has no clock but the machine's, it is what this till last wrote: its latest
// documents' saving time and the clock's date at its latest session's opening or closing (a
// clock before them is behind: set back, or put right after it ran ahead, which only the
// operator knows), and, while another till's session is open, the company's last document (a
// clock a day or more past it, while that till still works, is ahead). Both are hints the
// operator answers; what another till's clock wrote never refuses this one.
namespace RelogioPosto {

// What was compared: the company's time, and this sale point's clock then. Invalid company
// time where there is nothing to compare with (a new company on SQLite).
struct Leitura {
    QDateTime empresa;
    QDateTime posto;
    bool atras = false;  // this clock is behind the company's time
    bool frente = false; // ahead of it
    bool servidor = false; // the company's time is the database server's clock
    // PostgreSQL: minutes or hours away from the server's clock, not enough to refuse: told,
    // the server's clock dates.
    bool aviso = false;
    // PostgreSQL: the seconds this clock is ahead of the server's (behind: less than 0), by
    // both clocks' absolute time, whatever zone either shows its wall time in.
    qint64 desvio = 0;
    QString outroCaixa;  // SQLite: the till whose open session shows the company at work
    bool documentos = false; // SQLite, behind: the company's documents (else this till's session)
    QDateTime sessao;        // SQLite, behind: this till's latest session, when it is behind it too
    bool sessaoAberta = false; // and that session still open
    bool outrosCaixas = false; // and another till of the company has had a session
    bool desviado() const { return atras || frente; }
    // Away by what the company's records hint (SQLite), not by a clock of its own: asked.
    bool inferido() const { return desviado() && !servidor; }
};

// Read on cn. A failed read is the engine's failure, not a clock found right.
platform::ResultadoDe<Leitura> le(db::Connection& cn);
// The operator's words for a clock found away (empty when it is not): what this clock says,
// the company's time, and the way on.
QString mensagem(const Leitura& l);
// The words for a clock some minutes or hours off the server's (empty when it is not).
QString mensagemAviso(const Leitura& l);
// Empty when the clock may date sessions and documents; else why not, in the operator's
// words (a failed read says it could not be confirmed). *aviso: the words of a clock off the
// server's that still may (PostgreSQL), to be told.
QString confere(db::Connection& cn, QString* aviso = nullptr);
// The company's date now: the server's (its time zone setting) on PostgreSQL, this clock's
// on SQLite. A failed read is the engine's failure.
platform::ResultadoDe<QDate> hoje(db::Connection& cn);
// At the start: a clock found away is said in the touch message box, and the start ends
// (false); one off the server's by minutes or hours is said and the start goes on. Where
// only the company's records hint it (SQLite), the operator is asked whether it is right,
// told what Yes does: Yes goes on, and the hint is not taken up again until the next start.
bool confereArranque(db::Connection& cn);

} // namespace RelogioPosto
