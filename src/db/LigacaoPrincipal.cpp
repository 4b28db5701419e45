/*
 * Shares one string, process-wide, between a getter and a setter.
 */
#include "db/LigacaoPrincipal.h"

namespace db {

namespace {
QString& value()
{
    // Built on first call, so static initialisation order does not matter.
    static QString cs;
    return cs;
}
} // namespace

const QString& ligacaoPrincipal() { return value(); }

void setLigacaoPrincipal(const QString& connectionString) { value() = connectionString; }

} // namespace db
