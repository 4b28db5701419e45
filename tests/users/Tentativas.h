#pragma once
#include "users/EntradaUtilizador.h"

// What an attempt at the login came to, read the way the screens read it: a failure never
// lets in.
namespace kvtest {

inline bool entrou(const platform::ResultadoDe<EntradaUtilizador::Tentativa>& t) { return t && t->entra; }
// The wait a refused attempt imposed; -1 when it was let in or could not be counted.
inline int esperaDe(const platform::ResultadoDe<EntradaUtilizador::Tentativa>& t) { return t && !t->entra ? t->espera : -1; }
// The wait a counted failure imposed; -1 when it could not be counted.
inline int esperaDe(const platform::ResultadoDe<int>& r) { return r ? *r : -1; }

} // namespace kvtest
