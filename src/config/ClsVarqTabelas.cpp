#include "config/ClsVarqTabelas.h"
#include "db/cls2004MotorSQL.h"

namespace config {

QString ClsVarqTabelas::PrefixoBD() const
{
    // SQLite and PostgreSQL cannot name a table of another database; there the archive's
    // tables are reached on a connection of the archive database itself, by their bare names.
    const int kind = motor_;
    if (kind == db::cls2004MotorSQL::SQLite || kind == db::cls2004MotorSQL::PostgreSQL) return {};
    const QString bd = bd_.trimmed();
    return bd.isEmpty() ? QString() : QStringLiteral("[") + bd + QStringLiteral("]..");
}

ClsVarqTabelas& varqTabelas()
{
    static ClsVarqTabelas instance;
    return instance;
}

} // namespace config
