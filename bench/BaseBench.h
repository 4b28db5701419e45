#pragma once
// A company database of a benchmark's own on one engine: a SQLite file in a folder, or a new
// database on the PostgreSQL server KRAVELO_TEST_PG names (its "postgres" database), dropped
// again at the end. cs stays empty when it cannot be made.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"

#include <QCoreApplication>
#include <QString>

namespace bench {

inline QString adminPg() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }

// The test command runs every benchmark once at a small size (KRAVELO_BENCH_PEQUENO=1, by
// bench/prova.sh) to show that it runs and gives its figures; those figures mean nothing.
inline bool Pequeno()
{
    static const bool p = qEnvironmentVariableIntValue("KRAVELO_BENCH_PEQUENO") > 0;
    return p;
}
// n, or p at the small size.
inline int Tamanho(int n, int p) { return Pequeno() ? p : n; }

// Opens a benchmark's own new database (a SQLite file is made); false with the reason in *erro.
inline bool AbreNova(db::Connection& cn, const QString& cs, QString* erro)
{
    cn.CriaFicheiro = true;
    if (!cs.isEmpty() && cn.Open(cs)) return true;
    *erro = cs.isEmpty() ? QStringLiteral("no database") : cs.section(u';', 0, 0) + QStringLiteral(": ") + cn.lastError();
    return false;
}

// The company's structure (and the demo company's data when demo is set) on an open, empty
// connection; false with the reason in *erro.
inline bool CriaEstrutura(db::Connection& cn, bool demo, QString* erro)
{
    const platform::Resultado r = base::CriarBaseDadosEmpresa(cn, demo);
    if (!r) *erro = r.paraRegisto();
    return r.ok();
}

// A new company database on cs (with the demo company's data when demo is set).
inline bool CriaEmpresa(db::Connection& cn, const QString& cs, bool demo, QString* erro)
{
    return AbreNova(cn, cs, erro) && CriaEstrutura(cn, demo, erro);
}

// `produtos` products "B1".. added in one statement, on both engines (a million single inserts
// take too long); false when not all were written.
inline bool JuntaProdutos(db::Connection& cn, int produtos)
{
    return produtos <= 0
        || cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto) SELECT 'B' || i, 'Produto ' || i, 23 FROM n")
                          .arg(produtos))
               == produtos;
}

// PostgreSQL: the connection string a till of the company opens, as a shop is set up: the
// company made by its owner (dono, cs), who gives its rights again with the sale login
// KRAVELO_BENCH_PG_VENDA made a member of its sale group (bench/pg_temporario.sh makes both
// logins); the till then meets the guards a till meets. cs itself where no sale login is named
// or on SQLite; empty with the reason in *erro when the rights could not be given.
inline QString LigacaoVenda(db::Connection& dono, const QString& cs, QString* erro)
{
    const QString login = qEnvironmentVariable("KRAVELO_BENCH_PG_VENDA");
    if (login.isEmpty() || dono.engine() != db::Engine::PostgreSQL) return cs;
    if (const platform::Resultado r = db::aplicaDireitos(dono, login); !r) {
        *erro = r.paraRegisto();
        return {};
    }
    const db::ConnectionParams p = db::parseConnectionString(cs);
    return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=x").arg(p.host).arg(p.port).arg(p.database, login);
}

struct BaseBench {
    QString cs, nomePg;
    BaseBench(bool pg, const QString& pasta, const QString& nome)
    {
        if (!pg) {
            cs = QStringLiteral("Provider=SQLite;Data Source=%1/%2.db").arg(pasta, nome);
            return;
        }
        nomePg = QStringLiteral("kv_bench_%1_%2").arg(nome).arg(QCoreApplication::applicationPid());
        db::Connection adm;
        if (adm.Open(adminPg()) && adm.Execute(QStringLiteral("CREATE DATABASE ") + nomePg) >= 0)
            cs = QString(adminPg()).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + nomePg, Qt::CaseInsensitive);
    }
    ~BaseBench()
    {
        if (nomePg.isEmpty()) return;
        db::Connection adm;
        if (adm.Open(adminPg())) adm.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomePg));
    }
    BaseBench(const BaseBench&) = delete;
    BaseBench& operator=(const BaseBench&) = delete;
};

} // namespace bench
