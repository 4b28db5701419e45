#pragma once
// User SQL as the program runs it, for tests: a listing script's commands and the document
// types' rules, and what a script made, read on the program's own connection (the program's
// connections never search the work schema, so its work tables are named there).
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/SQLUtilizador.h"
#include "db/LigacaoUtilizador.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "posting/cls06Regra.h"

#include <gtest/gtest.h>

namespace kvtest {

// sql with each work table it names without a schema named where cn's login makes them.
inline QString comTrabalho(db::Connection& cn, const QString& sql)
{
    if (cn.engine() != db::Engine::PostgreSQL || cn.CriaNoEsquema()) return sql;
    QString texto;
    return db::recusaComandoPg(sql, &texto).isEmpty() ? texto : sql;
}

// A listing script's commands through the processor on cn itself, its work tables dropped
// after; told, the first column of its final query's rows. True when no command failed.
inline bool processaListagem(db::Connection& cn, const QString& comandos, QStringList* resultado = nullptr)
{
    cls2004ListaFazSQL p;
    p.Uso = 1;
    Cls2004ListaParSql vazio;
    p.ListaParametros = &vazio;
    EXPECT_TRUE(p.InicializaSequencia());
    QString script = comandos;
    p.ProcessarComandos(script, cn);
    if (resultado) {
        const QString final = p.SelectFinal(script, cn);
        for (db::Recordset rs = cn.Query(comTrabalho(cn, final)); !rs.Eof(); rs.MoveNext()) *resultado << rs.Text(0);
    }
    p.DropTables(cn);
    return !p.Erros();
}

// A listing script's commands as the listing screen runs them: on a run of their own from the
// till given, its work tables dropped after; true when no command failed.
inline bool corridaListagem(db::Connection& till, const QString& comandos)
{
    db::LigacaoUtilizador corrida(till);
    EXPECT_TRUE(corrida.ok()) << corrida.abertura().paraRegisto().toStdString();
    if (!corrida.ok()) return false;
    return processaListagem(corrida.cn(), comandos);
}

// The document types' rules of the save (place 3), one for each statement in order ("regra 1",
// "regra 2"...), in place of any before (written on cn).
inline void poeRegras(db::Connection& cn, const QStringList& sqls)
{
    ASSERT_GE(cn.Execute(QStringLiteral("DELETE FROM Regra")), 0) << cn.lastError().toStdString();
    int ordem = 0;
    for (const QString& s : sqls) {
        ++ordem;
        EXPECT_EQ(cn.Insert(QStringLiteral("Regra"), {{QStringLiteral("LocalRegra"), 3}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), ordem},
                                                     {QStringLiteral("DescRegra"), QStringLiteral("regra %1").arg(ordem)},
                                                     {QStringLiteral("UsoRegra"), 1}, {QStringLiteral("TSQLRegra"), s}, {QStringLiteral("ResultRegra"), 0},
                                                     {QStringLiteral("TipoResRegra"), 6}, {QStringLiteral("OkRegra"), 1}}),
                  1)
            << cn.lastError().toStdString();
    }
}

// The save's rules run on the till given for document id, inside a unit of the sale's: true
// when they passed; told, what the operator reads of the failure running them. A refused rule
// leaves the unit usable (it is committed), or undoes it with desfazRecusa (the sale is undone).
inline bool correRegras(db::Connection& till, qint32 documento, QString& mensagem, bool desfazRecusa = false)
{
    cls06Regra regras;
    regras.setAdoCn(&till);
    const platform::ResultadoDe<bool> carregadas = regras.LoadRegrasLivres(3);
    EXPECT_TRUE(carregadas.ok() && *carregadas) << carregadas.resultado().paraRegisto().toStdString();
    db::Transaccao t(till);
    regras.PrepararValidacao();
    const platform::ResultadoDe<bool> v = regras.ValidarRegras(1, documento, QString(), QStringLiteral("ANA"));
    const bool ok = v && *v;
    mensagem = v ? QString() : v.resultado().texto();
    if (!ok && desfazRecusa) t.Rollback();
    else EXPECT_TRUE(t.Commit()) << till.lastError().toStdString();
    return ok;
}

} // namespace kvtest
