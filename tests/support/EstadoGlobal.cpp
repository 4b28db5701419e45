/*
 * Keeps the registered savers for the whole process, and beside them the restorers they return,
 * refilled by guardaEstados and run, then emptied, by repoeEstados.
 */
#include "support/EstadoGlobal.h"

#include <vector>

namespace kvtest {

namespace {
std::vector<std::function<std::function<void()>()>>& registados()
{
    // Built on first use, so a registration from another file's static initialiser finds it ready.
    static std::vector<std::function<std::function<void()>()>> r;
    return r;
}
std::vector<std::function<void()>>& pendentes()
{
    static std::vector<std::function<void()>> p;
    return p;
}
} // namespace

bool registaEstado(std::function<std::function<void()>()> guarda)
{
    registados().push_back(std::move(guarda));
    return true;
}

void guardaEstados()
{
    pendentes().clear();
    for (const auto& g : registados()) pendentes().push_back(g());
}

void repoeEstados()
{
    // Last saved, first put back.
    for (auto i = pendentes().rbegin(); i != pendentes().rend(); ++i) (*i)();
    pendentes().clear();
}

} // namespace kvtest
