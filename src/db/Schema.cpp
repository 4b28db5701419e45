#include "db/Schema.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <set>

namespace db {

TableDef& TableDef::col(const QString& n, ColType t, int length, bool notNull, const QString& def)
{
    columns.push_back(ColumnDef{n, t, length, notNull, def});
    return *this;
}

TableDef& TableDef::audit()
{
    text(QStringLiteral("Registo"), 10);
    text(QStringLiteral("ControloData"), 10);
    text(QStringLiteral("ControloUser"), 10);
    return *this;
}

TableDef& TableDef::index(const QString& n, const QStringList& cols, bool unique, const QString& where)
{
    indexes.push_back(IndexDef{n, cols, unique, where});
    return *this;
}

const ColumnDef* TableDef::find(const QString& column) const
{
    for (const auto& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

TableDef& SchemaSet::table(const QString& name)
{
    for (auto& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    tables_.push_back(TableDef{name, {}, {}, {}});
    return tables_.back();
}

const TableDef* SchemaSet::find(const QString& name) const
{
    for (const auto& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList renderTable(const TableDef& t, Engine e)
{
    QStringList defs;
    bool hasKey = false;
    for (const auto& c : t.columns) {
        QString d = c.name + u' ' + columnType(e, int(c.type), c.length);
        if (c.type == ColType::Key) {
            hasKey = true;
        } else {
            if (!c.defaultSql.isEmpty()) d += QStringLiteral(" DEFAULT ") + c.defaultSql;
            d += c.notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
            if (c.type == ColType::Text && e == Engine::SQLite)
                d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(c.name).arg(c.length <= 0 ? 250 : c.length);
        }
        defs << d;
    }
    if (!t.primaryKey.isEmpty() && !hasKey)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")));
    for (const auto& ix : t.indexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name, ix.columns.join(QStringLiteral(", ")),
                        ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where);
    return out;
}

bool ensureTextType(Connection& cn, int length, QString* error)
{
    if (cn.engine() != Engine::PostgreSQL) return true;
    const int n = length <= 0 ? 250 : length;
    const QString name = QStringLiteral("kv_text%1").arg(n);
    const QVariant have = cn.Scalar(QStringLiteral("SELECT 1 FROM pg_type WHERE typname = ?"), {name});
    if (have.isValid()) return true;
    // Another sale point may create it at the same moment: a duplicate is fine.
    const QString sql = QStringLiteral(
        "DO $$ BEGIN CREATE DOMAIN %1 AS citext COLLATE kv_pt CHECK (char_length(VALUE) <= %2); "
        "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$").arg(name).arg(n);
    if (cn.Execute(sql) < 0) {
        if (error) *error = cn.lastError();
        return false;
    }
    return true;
}

bool prepareEngine(Connection& cn, QString* error)
{
    if (cn.engine() != Engine::PostgreSQL) return true;
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")).isValid()) {
        if (cn.Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")) < 0) {
            if (error) *error = cn.lastError();
            return false;
        }
    }
    // Text compares under Portuguese rules whatever the server's own locale, as SQLite's NOCASE
    // does here (db/SqliteFuncoes.h): case folded (accented capitals too), accents kept.
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'kv_pt'")).isValid()) {
        const QString sql = QStringLiteral(
            "DO $$ BEGIN CREATE COLLATION kv_pt (provider = icu, locale = 'pt-PT'); "
            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
        if (cn.Execute(sql) < 0) {
            if (error) *error = cn.lastError();
            return false;
        }
    }
    // The common lengths in one statement; others are made on demand by ensureTextType.
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_type WHERE typname = 'kv_text255'")).isValid()) {
        const QString sql = QStringLiteral(
            "DO $$ DECLARE n int; BEGIN FOR n IN 1..255 LOOP "
            "BEGIN EXECUTE format('CREATE DOMAIN kv_text%s AS citext COLLATE kv_pt CHECK (char_length(VALUE) <= %s)', n, n); "
            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END; END LOOP; END $$");
        if (cn.Execute(sql) < 0) {
            if (error) *error = cn.lastError();
            return false;
        }
    }
    return true;
}

bool createTables(Connection& cn, const SchemaSet& s, QString* error)
{
    if (!prepareEngine(cn, error)) return false;
    std::set<int> lengths;
    for (const auto& t : s.tables())
        for (const auto& c : t.columns)
            if (c.type == ColType::Text && c.length > 255) lengths.insert(c.length);
    for (int n : lengths)
        if (!ensureTextType(cn, n, error)) return false;
    std::vector<std::pair<QString, QStringList>> grupos;
    for (const auto& t : s.tables())
        if (!cn.TableExists(t.name)) grupos.push_back({t.name, renderTable(t, cn.engine())});
    return ExecutaEmTransaccao(cn, grupos, error);
}

} // namespace db
