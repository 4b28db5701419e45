#pragma once
// What a listing script made, read by a test on the program's own connection: the program's
// connections never search the work schema, so its work tables are named there.
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/SQLUtilizador.h"

namespace kvtest {

// sql with each work table it names without a schema named where cn's login makes them.
inline QString comTrabalho(db::Connection& cn, const QString& sql)
{
    if (cn.engine() != db::Engine::PostgreSQL || cn.CriaNoEsquema()) return sql;
    QString texto;
    return db::recusaComandoPg(sql, &texto).isEmpty() ? texto : sql;
}

} // namespace kvtest
