#include "db/PassoActualizacao.h"
#include "db/Connection.h"
#include "db/cls2004MotorSQL.h"

#include <set>

namespace db {

namespace {
PassoActualizacao::Op make(PassoActualizacao::Op::Kind k, int phase, const QString& table, const QString& column = {})
{
    PassoActualizacao::Op op;
    op.kind = k;
    op.phase = phase;
    op.table = table;
    op.column = column;
    return op;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

PassoActualizacao& PassoActualizacao::dropDefault(const QString& table, const QString& column)
{
    ops.push_back(make(Op::DropDefault, 0, table, column));
    return *this;
}

PassoActualizacao& PassoActualizacao::dropColumn(const QString& table, const QString& column)
{
    ops.push_back(make(Op::DropColumn, 0, table, column));
    return *this;
}

PassoActualizacao& PassoActualizacao::dropTable(const QString& table)
{
    ops.push_back(make(Op::DropTable, 0, table));
    return *this;
}

PassoActualizacao& PassoActualizacao::addColumn(const QString& table, const QString& column, ColType type, int length)
{
    Op op = make(Op::AddColumn, 1, table, column);
    op.type = type;
    op.length = length;
    ops.push_back(op);
    return *this;
}

PassoActualizacao& PassoActualizacao::createTable(const TableDef& def)
{
    Op op = make(Op::CreateTable, 1, def.name);
    op.def = def;
    ops.push_back(op);
    return *this;
}

PassoActualizacao& PassoActualizacao::setDefault(const QString& table, const QString& column, const QString& value)
{
    Op op = make(Op::SetDefault, 2, table, column);
    op.value = value;
    ops.push_back(op);
    return *this;
}

PassoActualizacao& PassoActualizacao::createIndex(const QString& name, const QString& table, const QStringList& columns, bool unique)
{
    Op op = make(Op::CreateIndex, 2, table, name);
    op.columns = columns;
    op.unique = unique;
    ops.push_back(op);
    return *this;
}

PassoActualizacao& PassoActualizacao::update(const QString& sql)
{
    Op op = make(Op::Update, 3, {});
    op.sql = sql;
    ops.push_back(op);
    return *this;
}

PassoActualizacao& PassoActualizacao::tick()
{
    if (!ops.empty()) ops.back().tick = true;
    return *this;
}

QStringList PassoActualizacao::render(const Op& op, Engine e) const
{
    const bool lite = e == Engine::SQLite;
    // The default this step gives a column, when it gives one.
    auto defaultOf = [this](const QString& table, const QString& column) -> QString {
        for (const Op& o : ops)
            if (o.kind == Op::SetDefault && same(o.table, table) && same(o.column, column)) return o.value;
        return {};
    };
    switch (op.kind) {
    case Op::DropDefault:
        if (lite) return {};
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(op.table, op.column)};
    case Op::DropColumn:
        return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(op.table, op.column)};
    case Op::DropTable:
        return {QStringLiteral("DROP TABLE %1").arg(op.table)};
    case Op::AddColumn: {
        QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(op.table, op.column, columnType(e, int(op.type), op.length));
        QStringList out;
        const QString def = lite ? defaultOf(op.table, op.column) : QString();
        if (!def.isEmpty()) sql += QStringLiteral(" DEFAULT ") + def;
        sql += QStringLiteral(" NULL");
        if (lite && op.type == ColType::Text)
            sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(op.column).arg(op.length <= 0 ? 250 : op.length);
        out << sql;
        // The rows already stored keep NULL, as under a default added afterwards.
        if (!def.isEmpty()) out << QStringLiteral("UPDATE %1 SET %2 = NULL").arg(op.table, op.column);
        return out;
    }
    case Op::CreateTable: {
        TableDef t = op.def;
        if (lite)
            for (auto& c : t.columns) {
                const QString def = defaultOf(t.name, c.name);
                if (!def.isEmpty()) c.defaultSql = def;
            }
        return renderTable(t, e);
    }
    case Op::SetDefault:
        if (lite) return {};
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(op.table, op.column, op.value)};
    case Op::CreateIndex:
        return {QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(op.unique ? QStringLiteral("UNIQUE ") : QString(), op.column, op.table, op.columns.join(QStringLiteral(", ")))};
    case Op::Update:
        return {op.sql};
    }
    return {};
}

ResultadoPasso executarPasso(Connection& cn, const PassoActualizacao& passo, const std::function<void()>& onTick)
{
    ResultadoPasso r;
    auto tick = [&] { if (onTick) onTick(); };
    if (!cn.IsOpen()) {
        r.fase = -1;
        r.falha = cn.lastError().isEmpty() ? platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A ligação não está aberta."))
                                           : cn.ultimaFalha();
        r.erroNumero = cn.lastErrorNumber();
        return r;
    }
    const Engine e = cn.engine();

    // PostgreSQL keeps text lengths above the common ones in domains made on demand.
    std::set<int> lengths;
    for (const auto& op : passo.ops) {
        if (op.kind == PassoActualizacao::Op::AddColumn && op.type == ColType::Text && op.length > 255) lengths.insert(op.length);
        if (op.kind == PassoActualizacao::Op::CreateTable)
            for (const auto& c : op.def.columns)
                if (c.type == ColType::Text && c.length > 255) lengths.insert(c.length);
    }
    auto fail = [&](int phase, const QString& sql) {
        r.fase = phase;
        r.falha = cn.ultimaFalha();
        r.erroNumero = cn.lastErrorNumber();
        r.sql = sql;
        return r; // the guard below rolls back when the step returns
    };
    // A domain that could not be made stops the step before it begins, rather than at the
    // first column that needs it with the engine's "type does not exist".
    for (int n : lengths)
        if (!ensureTextType(cn, n)) return fail(1, cn.lastSql());

    // Phase 0: what the step is about to create goes first; a drop that fails is the normal
    // case on a database that needs the step. The classic steps dropped outside the
    // transaction, so a step that failed later had already thrown away the columns (ATCUD
    // codes, fuel notes, signature records) it was going to add again. Both engines here
    // undo DDL on rollback: the drops run inside the transaction and a failed step leaves
    // the database as it found it.
    Transaccao t(cn);
    if (!t.ok()) return fail(1, QStringLiteral("BEGIN"));
    r.fase = 0;
    for (const auto& op : passo.ops) {
        if (op.phase != 0) continue;
        for (const QString& sql : passo.render(op, e)) cn.ExecuteTolerant(sql);
        if (op.tick) tick();
    }
    if (passo.tickAfterDrops) tick();
    for (int phase = 1; phase <= 3; ++phase) {
        r.fase = phase;
        for (const auto& op : passo.ops) {
            if (op.phase != phase) continue;
            for (const QString& sql : passo.render(op, e))
                if (cn.Execute(sql) < 0) return fail(phase, sql);
            if (op.tick) tick();
        }
    }
    if (!t.Commit()) return fail(3, QStringLiteral("COMMIT"));
    r.fase = 4;
    return r;
}

} // namespace db
