#include "db/ConversaoColacao.h"
#include "db/TipoFalha.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/SqliteFuncoes.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

namespace {

const QRegularExpression& colacaoAntiga()
{
    static const QRegularExpression r(QStringLiteral(R"(\bCOLLATE(\s+)(["'`\[]?)NOCASE\b(["'`\]]?))"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}

struct Entrada {
    QString tipo, nome, sql;
};

// The schema rows that name the old collation; false when the read failed.
bool entradasAntigas(Connection& cn, std::vector<Entrada>& out)
{
    out.clear();
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql LIKE '%nocase%'"));
    if (!rs.ok()) return false;
    for (; !rs.Eof(); rs.MoveNext())
        if (colacaoAntiga().match(rs.Text(2)).hasMatch()) out.push_back({rs.Text(0), rs.Text(1), rs.Text(2)});
    return true;
}

bool converteNaUnidade(Connection& cn, const std::vector<Entrada>& antigas, QString& erro)
{
    const QVariant versao = cn.Scalar(QStringLiteral("PRAGMA schema_version"));
    if (!versao.isValid()) return false;
    if (cn.Execute(QStringLiteral("PRAGMA writable_schema = ON")) < 0) return false;
    const QString nova = QStringLiteral("COLLATE\\1") + QLatin1String(sqlite::kColacao);
    for (const Entrada& e : antigas) {
        QString sql = e.sql;
        sql.replace(colacaoAntiga(), nova);
        if (cn.Execute(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = ? AND name = ?"), {sql, e.tipo, e.nome}) != 1)
            return false;
    }
    if (cn.Execute(QStringLiteral("PRAGMA schema_version = %1").arg(versao.toLongLong() + 1)) < 0) return false;
    // Off again, and this connection's schema read anew inside the unit: the rebuild below
    // must see the columns under their new collation.
    if (cn.Execute(QStringLiteral("PRAGMA writable_schema = RESET")) < 0) return false;
    if (cn.Execute(QStringLiteral("REINDEX ") + QLatin1String(sqlite::kColacao)) < 0) return false;
    Recordset rs = cn.OpenRecordset(QStringLiteral("PRAGMA integrity_check(20)"));
    if (!rs.ok()) return false;
    if (rs.Eof() || rs.Text(0) != u"ok") {
        QStringList achados;
        for (; !rs.Eof(); rs.MoveNext()) achados << rs.Text(0);
        erro = QStringLiteral("a verificação de integridade encontrou erros: ") + achados.join(QStringLiteral("; ")).left(400);
        return false;
    }
    return true;
}

} // namespace

bool temColacaoAntiga(Connection& cn)
{
    std::vector<Entrada> antigas;
    return cn.engine() == Engine::SQLite && entradasAntigas(cn, antigas) && !antigas.empty();
}

platform::Resultado converteColacao(Connection& cn)
{
    if (cn.engine() != Engine::SQLite) return {};
    const QString antes = QStringLiteral("Não foi possível converter a base de dados %1 para a comparação de texto do programa: ").arg(cn.params().file);
    std::vector<Entrada> antigas;
    if (!entradasAntigas(cn, antigas)) return falhaDe(cn.ultimaFalha(), antes);
    if (antigas.empty()) return {};
    QString erro;
    platform::Resultado r;
    {
        Transaccao t(cn);
        if (!t.ok()) return falhaDe(cn.ultimaFalha(), antes);
        // Another sale point may have converted it while this one waited for the write lock.
        bool ok = entradasAntigas(cn, antigas) && (antigas.empty() || converteNaUnidade(cn, antigas, erro));
        if (ok) ok = t.Commit();
        // The integrity check's findings are the program's own words; anything else the engine's.
        if (!ok) r = erro.isEmpty() ? falhaDe(cn.ultimaFalha(), antes) : platform::Resultado::falha(platform::Falha::Motor, antes + erro);
    }
    // Whatever happened inside, schema writes are off again and the connection reads the
    // schema as it now is on disk (a unit rolled back leaves the old one).
    if (sqlite3* h = cn.sqliteHandle()) sqlite3_exec(h, "PRAGMA writable_schema = RESET", nullptr, nullptr, nullptr);
    return r;
}

} // namespace db
