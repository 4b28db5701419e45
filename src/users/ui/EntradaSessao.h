#pragma once
#include "users/EntradaUtilizador.h"

// The login step every screen that logs an operator in takes, and its reverse. It sits with
// the users' screens because the list of operators belongs to the till session (pos).
namespace users {

// The operator's entry in the till session's list (added when the list does not hold him
// yet and has room), made the active one, and the program's current user
// (cls2004UserFact) with his code, level and permission string.
void EntraEmSessao(const EntradaUtilizador::Dados& d);

// No active operator and no current user: empty code, every level flag off. The session
// list keeps its operators.
void SaiDeSessao();

} // namespace users
