#pragma once
#include "db/Recordset.h"

#include <QString>

namespace db { class Connection; }

namespace widgets {

// The writes of table Layout (the saved grid views), each one statement whose affected-row
// count is the answer; values reach SQL as bound parameters. Database failures throw
// db::DbError. The view manager is their only caller.
namespace VistasLayout {

inline const QString UtilizadorSistema = QStringLiteral("ACDV");

// The screen's views for the user and the shared ones, by id.
db::Recordset Lista(db::Connection& cn, int idForm, int uso, const QString& codUsr);

// A new view (idLayout takes its id) or the update of view idLayout. Without sistema an
// update reaches only a view stored under codUsr; with it, any view of that id, which becomes
// a shared view. Returns the rows written (0: refused, or the view is gone).
long long Grava(db::Connection& cn, int& idLayout, bool nova, int idForm, int uso, const QString& codUsr,
                const QString& nome, const QString& texto, bool principal, bool sistema);

// Deletes view idLayout when it is codUsr's own; the rows deleted.
long long Elimina(db::Connection& cn, int idLayout, const QString& codUsr);

// Whether view idLayout is a main view stored under codUsr.
bool PrincipalDe(db::Connection& cn, int idLayout, const QString& codUsr);

} // namespace VistasLayout
} // namespace widgets
