#include "db/RotinasEstrutura.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QRegularExpression>

namespace DV2004RotinasBase {

namespace {
// A query that only has to run; inside a PostgreSQL transaction it runs under a savepoint.
bool corre(const QString& sql, db::Connection& cn)
{
    return cn.IsOpen() && cn.ExecuteTolerant(sql) >= 0;
}

// A plain name (or one in brackets) is asked of the catalogue; anything else is probed by
// running a query on it, as the classic routines did.
bool nomeSimples(const QString& name, QString* plain)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*$"));
    const auto m = re.match(name);
    if (!m.hasMatch()) return false;
    *plain = m.captured(1);
    return true;
}

QString top1(const QString& what, const QString& table, db::Connection& cn)
{
    const db::cls2004MotorSQL& m = cn.motor();
    return QStringLiteral("SELECT ") + m.Top(1) + what + QStringLiteral(" FROM ") + table + m.Limit(1);
}
} // namespace

bool ExisteCampo(const QString& column, const QString& table, db::Connection& cn)
{
    QString t, c;
    if (nomeSimples(table, &t) && nomeSimples(column, &c)) return cn.ColumnExists(t, c);
    return corre(top1(table + u'.' + column, table, cn), cn);
}

bool ExisteTabela(const QString& table, db::Connection& cn)
{
    QString t;
    if (nomeSimples(table, &t)) return cn.TableExists(t);
    return corre(top1(QStringLiteral("*"), table, cn), cn);
}

short TamanhoCampo(const QString& column, const QString& table, db::Connection& cn)
{
    return cn.TextLength(table, column);
}

bool EliminaTabela(const QString& table, db::Connection& cn)
{
    return corre(QStringLiteral("DROP TABLE ") + table, cn);
}

bool EliminaVista(const QString& view, db::Connection& cn)
{
    return corre(QStringLiteral("DROP VIEW ") + view, cn);
}

bool BaseDadosSistema(const QString& databaseName)
{
    return db::Connection::IsSystemDatabase(databaseName);
}

QString TabelaUserLista(const QString& databaseName)
{
    if (databaseName.trimmed().isEmpty()) return QStringLiteral("UserLista");
    return u'[' + databaseName + QStringLiteral("]..UserLista");
}

QString FiltroRegistoListagens()
{
    // Compared on the column itself so that its case-insensitive collation applies (SQLite
    // drops it through COALESCE).
    return QStringLiteral("AND (Registo IS NULL OR (Registo <> 'M' AND Registo <> 'L')) ");
}

} // namespace DV2004RotinasBase

namespace DV2004CommonDlg {

QString TabelaListagens(const QString& databaseName)
{
    if (databaseName.trimmed().isEmpty()) return QStringLiteral("Listagens");
    return u'[' + databaseName + QStringLiteral("]..") + QStringLiteral("Listagens");
}

short TipoListagensApp() { return 1; }

} // namespace DV2004CommonDlg
