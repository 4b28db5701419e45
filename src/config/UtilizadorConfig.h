#pragma once
#include <QString>

namespace config {

// What the company configuration needs of the logged-in user (cls2004UserFact, in the
// users area above this one): the user's code and page margins. The users area installs
// its user at start; until then the code is empty and the margins are kept here (560).
class UtilizadorConfig {
public:
    enum Margem { Topo = 0, Fundo = 1, Esquerda = 2, Direita = 3 };
    virtual ~UtilizadorConfig() = default;
    virtual QString CODIGO() const = 0;
    virtual float margem(Margem m) const = 0;
    virtual void setMargem(Margem m, float valor) = 0;
};

// Installs the logged-in user (not owned); nullptr restores the stand-in.
void instalarUtilizador(UtilizadorConfig* u);
UtilizadorConfig& utilizador();

} // namespace config
