#pragma once
// What a listing script made, read by a test on the program's own connection: the program's
// connections never search the work schema, so its work tables are named there.
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/SQLUtilizador.h"
#include "db/LigacaoUtilizador.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"

#include <gtest/gtest.h>

namespace kvtest {

// sql with each work table it names without a schema named where cn's login makes them.
inline QString comTrabalho(db::Connection& cn, const QString& sql)
{
    if (cn.engine() != db::Engine::PostgreSQL || cn.CriaNoEsquema()) return sql;
    QString texto;
    return db::recusaComandoPg(sql, &texto).isEmpty() ? texto : sql;
}

// A listing script's commands as the listing screen runs them: on a run of their own from the
// till given, its work tables dropped after; true when no command failed.
inline bool corridaListagem(db::Connection& till, const QString& comandos)
{
    db::LigacaoUtilizador corrida(till);
    EXPECT_TRUE(corrida.ok()) << corrida.erro().toStdString();
    if (!corrida.ok()) return false;
    cls2004ListaFazSQL p;
    p.Uso = 1;
    Cls2004ListaParSql vazio;
    p.ListaParametros = &vazio;
    p.InicializaSequencia();
    QString script = comandos;
    p.ProcessarComandos(script, corrida.cn());
    const bool ok = !p.Erros();
    p.DropTables(corrida.cn());
    return ok;
}

} // namespace kvtest
