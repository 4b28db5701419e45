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

QString top1(const QString& what, const QString& table, db::Connection& cn)
{
    // The probe speaks the connection's own engine, whatever the program-wide dialect says.
    db::cls2004MotorSQL m;
    m.Iniciar(db::cls2004MotorSQL::kindOf(cn.engine()));
    return QStringLiteral("SELECT ") + m.Top(1) + what + QStringLiteral(" FROM ") + table + m.Limit(1);
}
} // namespace

bool ExisteCampo(const QString& column, const QString& table, db::Connection& cn)
{
    return corre(top1(table + u'.' + column, table, cn), cn);
}

bool ExisteTabela(const QString& table, db::Connection& cn)
{
    return corre(top1(QStringLiteral("*"), table, cn), cn);
}

short TamanhoCampo(const QString& column, const QString& table, db::Connection& cn)
{
    if (!cn.IsOpen()) return -1;
    static const QRegularExpression comprimento(QStringLiteral("^\\s*(?:N?VARCHAR|kv_text)\\s*\\(?\\s*(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString tipo;
    if (cn.engine() == db::Engine::SQLite) {
        db::Recordset rs = cn.OpenRecordset(
            QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column});
        if (!rs.ok()) return -1;
        if (rs.Eof()) return 0;
        tipo = rs.Text("type").trimmed();
        if (tipo.compare(QStringLiteral("TEXT"), Qt::CaseInsensitive) == 0) return -1;
    } else if (cn.engine() == db::Engine::PostgreSQL) {
        const QString sql = QStringLiteral(
            "SELECT COALESCE(domain_name, '') AS dominio, data_type, COALESCE(character_maximum_length, 0) AS maximo, udt_name"
            " FROM information_schema.columns WHERE table_schema = current_schema()"
            " AND table_name = lower(?) AND column_name = lower(?)");
        db::Recordset rs = cn.OpenRecordset(sql, {table, column});
        if (!rs.ok()) return -1;
        if (rs.Eof()) return 0;
        tipo = rs.Text("dominio");
        if (tipo.isEmpty()) {
            const QString dt = rs.Text("data_type");
            if (dt == u"character varying" && rs.Long("maximo") > 0) return short(rs.Long("maximo"));
            if (dt == u"character varying" || rs.Text("udt_name") == u"citext" || dt == u"text") return -1;
            return 0;
        }
    } else {
        return -1;
    }
    const auto m = comprimento.match(tipo);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n <= 32767 ? short(n) : short(-1);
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
    static const char* const sistema[] = {"MODEL", "MASTER", "TEMPDB", "MSDB", "POSTGRES", "TEMPLATE0", "TEMPLATE1"};
    const QString n = databaseName.toUpper();
    for (const char* s : sistema)
        if (n == QLatin1String(s)) return true;
    return false;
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
