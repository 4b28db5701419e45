/*
 * Small helpers for running SQL over a connection, where an open that fails becomes a db::DbError
 * and an exception becomes the text to show.
 */
#include "documents/EditarDocSQL.h"
#include "platform/VbError.h"

namespace EditarDocSQL {

db::Recordset abre(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError(), sql);
    return rs;
}

long long executa(db::Connection& cn, const QString& sql) { return cn.Exec(sql); }

const db::cls2004MotorSQL& motor(const db::Connection& cn)
{
    // Each dialect object is built once, on first use, and shared by callers; an engine other than
    // PostgreSQL gets the SQLite one.
    static const db::cls2004MotorSQL lite = [] { db::cls2004MotorSQL m; m.Iniciar(db::cls2004MotorSQL::SQLite); return m; }();
    static const db::cls2004MotorSQL pg = [] { db::cls2004MotorSQL m; m.Iniciar(db::cls2004MotorSQL::PostgreSQL); return m; }();
    return cn.engine() == db::Engine::PostgreSQL ? pg : lite;
}

QString dataServidor(const db::Connection& cn) { return motor(cn).DataServidorTexto(); }

// The cast is needed because PostgreSQL's ROUND with a number of places takes NUMERIC, not double
// precision.
QString quatroCasas(const QString& expr) { return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(expr); }

QString descricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    if (const auto* v = dynamic_cast<const platform::VbError*>(&e)) return v->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace EditarDocSQL
