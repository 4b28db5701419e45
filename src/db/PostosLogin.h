#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The company's record of which login of the server is which sale point (PostgreSQL; SQLite
// has no logins and keeps none): a login and its till (the treasury account its sessions are
// opened on), with the name the boxes show. Written by the owner (cn as the owner's login) where
// a sale point's login is made or given its rights. The server then lets a till's own rows
// (its sessions, the owed notes of its sales, the printed marks of its documents) be written by
// the logins recorded for it and the owner's functions, whatever sale point a caller names.
// caixa: the till's code (CodContaB). Empty, or the installer's warning where the login is
// another till's too or the till another login's (older set-ups shared one login): each then
// writes the other's rows.
[[nodiscard]] platform::ResultadoDe<QString> registaPostoLogin(Connection& cn, const QString& login, const QString& caixa, const QString& nome);

// A till's own start (cn as its sale login): its login recorded as till caixa's where neither
// has a record yet (a company upgraded before the owner's step), so its rows are its own from
// then on. Empty when recorded, already so, or nothing to record (SQLite, the owner, a
// structure before the record's rule); else what stands in the way (the till is another
// login's, or this login another till's) with the way on.
[[nodiscard]] platform::ResultadoDe<QString> registaPostoDoArranque(Connection& cn, const QString& caixa, const QString& nome);

// The record as the series box shows it: one line a till, which login took it, under what name
// and since when. Empty where there is none (SQLite, a structure before the record).
[[nodiscard]] platform::ResultadoDe<QStringList> postosRegistados(Connection& cn);

} // namespace db
