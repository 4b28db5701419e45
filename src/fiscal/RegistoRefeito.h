#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db {
class Connection;
}

// A company register of issued numbers made again from the database (SQLite: the sale point's
// file `refazer-registo-numeros`) holds only the numbers the database still has: a number a
// sale point printed after the database's last one, while that sale point has not started or
// sold since, is known to nobody else, and another sale point would print it again. So every
// series of the company is held from that start until a supervisor confirms the register,
// after each sale point of the company has started (each compares what it printed). The hold
// is a file beside the register's, so every sale point of the shared folder sees it.
// (PostgreSQL: the register made again is found by each sale point's record of its identity,
// which closes every series that signed; nothing is held there.)
namespace RegistoRefeito {

// The hold's file for cn's company of mark `marca` (SQLite); empty on PostgreSQL.
QString ficheiro(const db::Connection& cn, const QString& marca);
// The register of cn's company is being made again from the database at this start: the hold
// written (synced) before it is, saying when and where. The failure when it was not written
// (the register is then not made).
platform::Resultado retem(const db::Connection& cn, const QString& marca);
// Done when series `serie` ("FS A") of cn's company may number; Recusada, saying why and the
// way on, while the register made again is not confirmed.
platform::Resultado confere(const db::Connection& cn, const QString& marca, const QString& serie);
// What the register made again cannot know, and what is held until when, for the start's
// notice; empty when nothing is held.
QString aviso(db::Connection& cn);
// Whether cn's company has its series held.
bool retida(db::Connection& cn);
// The supervisor in session (supervisor, his code) confirms the register made again: the hold
// gone, the series number again. Refused for one who is not the supervisor in session, or
// when nothing is held; the failure when the hold could not be removed.
platform::Resultado confirma(db::Connection& cn, const QString& supervisor);

} // namespace RegistoRefeito
