/*
 * Keeps one pointer to the user in force and falls back on a built-in one, so utilizador() gives a
 * valid reference before a user is installed and after nullptr.
 */
#include "config/UtilizadorConfig.h"

#include <array>

namespace config {

namespace {
class SemUtilizador : public UtilizadorConfig {
public:
    QString CODIGO() const override { return {}; }
    float margem(Margem m) const override { return margens_[m]; }
    void setMargem(Margem m, float v) override { margens_[m] = v; }

private:
    // Indexed by Margem, whose values run from 0 to 3. Margins set here are not passed on to a
    // user installed later.
    std::array<float, 4> margens_{560, 560, 560, 560};
};

SemUtilizador& semUtilizador()
{
    static SemUtilizador u;
    return u;
}

UtilizadorConfig* instalado = nullptr;
} // namespace

// Only the pointer is kept: install another user or nullptr before destroying this one, or
// utilizador() will refer to a dead object.
void instalarUtilizador(UtilizadorConfig* u) { instalado = u; }

UtilizadorConfig& utilizador() { return instalado ? *instalado : semUtilizador(); }

} // namespace config
