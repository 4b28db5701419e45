/*
 * Makes FTEletronica objects through a replaceable factory, falling back to the plain base class
 * when it yields none.
 */
#include "config/FTEletronica.h"

namespace config {

namespace {
FabricaFTE& fabrica()
{
    static FabricaFTE f;
    return f;
}
} // namespace

void instalarFabricaFTE(FabricaFTE f) { fabrica() = std::move(f); }

std::shared_ptr<FTEletronica> novaFTE()
{
    if (fabrica()) {
        if (auto p = fabrica()()) return p;
    }
    return std::make_shared<FTEletronica>();
}

} // namespace config
