/*
 * Turns a declared set of tables into SQL for SQLite or PostgreSQL and brings a database up to it.
 * The builder methods fill the set, the render functions turn it into statements, and createTables
 * and completeTables both run those same statements, so a new database and an upgraded one get the
 * same column text. Both prepare the engine first, because PostgreSQL columns rest on a collation
 * and text domains that must exist before a table names them. Existing tables are only added to,
 * and a difference in a column already there is not looked for.
 */
#include "db/Schema.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <set>

namespace db {

// Returns the table itself so that declarations chain. The order of the calls is the column order
// in CREATE TABLE.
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

// The pointer goes into the columns vector, so adding a column afterwards may leave it dangling.
// Null when no column has the name.
const ColumnDef* TableDef::find(const QString& column) const
{
    for (const auto& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// The reference holds only until another new name is asked for, since growing the vector may move
// every table. Finish one table's chain before starting the next.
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

QString renderColumn(const ColumnDef& c, Engine e)
{
    QString d = c.name + u' ' + columnType(e, int(c.type), c.length);
    // A key column ends here: its declared default and notNull are ignored, and columnType's text
    // has to say everything.
    if (c.type == ColType::Key) return d;
    if (!c.defaultSql.isEmpty()) d += QStringLiteral(" DEFAULT ") + c.defaultSql;
    d += c.notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    // SQLite does not enforce a declared text length, so the limit is a CHECK: length 10 gives
    // length(Registo) <= 10. A length of 0 counts as 250, the same rule ensureTextType follows for
    // its domains.
    if (c.type == ColType::Text && e == Engine::SQLite)
        d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(c.name).arg(c.length <= 0 ? 250 : c.length);
    return d;
}

QString renderIndex(const TableDef& t, const IndexDef& ix)
{
    // All five values go into a single arg call, so a % inside the partial index's condition is
    // not taken for a placeholder.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name, ix.columns.join(QStringLiteral(", ")),
             ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where);
}

QStringList renderTable(const TableDef& t, Engine e)
{
    QStringList defs;
    bool hasKey = false;
    for (const auto& c : t.columns) {
        if (c.type == ColType::Key) hasKey = true;
        defs << renderColumn(c, e);
    }
    // A table with a Key column already has its primary key in that column's own text; a second
    // PRIMARY KEY clause would be refused, so the primaryKey list is then ignored.
    if (!t.primaryKey.isEmpty() && !hasKey)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")));
    for (const auto& ix : t.indexes) out << renderIndex(t, ix);
    return out;
}

QString schemaSignature(const SchemaSet& s, Engine e)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The digest follows declaration order, so moving a table or column changes the signature even
    // when the structure is equivalent. The line break keeps neighbouring statements apart.
    for (const auto& t : s.tables())
        for (const QString& sql : renderTable(t, e)) {
            h.addData(sql.toUtf8());
            h.addData(QByteArrayView("\n"));
        }
    return QString::fromLatin1(h.result().toHex());
}

using platform::Resultado;

Resultado ensureTextType(Connection& cn, int length)
{
    if (cn.engine() != Engine::PostgreSQL) return {};
    const int n = length <= 0 ? 250 : length;
    const QString name = QStringLiteral("kv_text%1").arg(n);
    const QVariant have = cn.Scalar(QStringLiteral("SELECT 1 FROM pg_type WHERE typname = ?"), {name});
    if (have.isValid()) return {};
    // Another sale point may create it at the same moment: a duplicate is fine.
    const QString sql = QStringLiteral(
        "DO $$ BEGIN CREATE DOMAIN %1 AS citext COLLATE kv_pt CHECK (char_length(VALUE) <= %2); "
        "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$").arg(name).arg(n);
    if (cn.Execute(sql) < 0) return cn.ultimaFalha();
    return {};
}

Resultado prepareEngine(Connection& cn)
{
    if (cn.engine() != Engine::PostgreSQL) return {};
    // The order matters: the domains further down are built on citext and kv_pt, so both must
    // exist by then.
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")).isValid()
        && cn.Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")) < 0)
        return cn.ultimaFalha();
    // Text compares under Portuguese rules whatever the server's own locale, as SQLite's NOCASE
    // does here (db/SqliteFuncoes.h): case folded (accented capitals too), accents kept.
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'kv_pt'")).isValid()) {
        const QString sql = QStringLiteral(
            "DO $$ BEGIN CREATE COLLATION kv_pt (provider = icu, locale = 'pt-PT'); "
            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
        if (cn.Execute(sql) < 0) return cn.ultimaFalha();
    }
    // The common lengths in one statement; others are made on demand by ensureTextType.
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_type WHERE typname = 'kv_text255'")).isValid()) {
        // The loop makes kv_text255 last and the block is one statement, so finding that name
        // means the loop got to its end. The inner BEGIN catches a duplicate for one length and
        // lets the others go on.
        const QString sql = QStringLiteral(
            "DO $$ DECLARE n int; BEGIN FOR n IN 1..255 LOOP "
            "BEGIN EXECUTE format('CREATE DOMAIN kv_text%s AS citext COLLATE kv_pt CHECK (char_length(VALUE) <= %s)', n, n); "
            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END; END LOOP; END $$");
        if (cn.Execute(sql) < 0) return cn.ultimaFalha();
    }
    return {};
}

namespace {
// The engine ready for the set's columns: its extension, collation and text domains, the
// longer lengths among them.
Resultado preparaPara(Connection& cn, const SchemaSet& s)
{
    if (Resultado r = prepareEngine(cn); !r) return r;
    std::set<int> lengths;
    // Lengths up to 255 are already covered by prepareEngine, including 0, which stands for 250.
    // The set asks for each longer length once.
    for (const auto& t : s.tables())
        for (const auto& c : t.columns)
            if (c.type == ColType::Text && c.length > 255) lengths.insert(c.length);
    for (int n : lengths)
        if (Resultado r = ensureTextType(cn, n); !r) return r;
    return {};
}
} // namespace

Resultado createTables(Connection& cn, const SchemaSet& s)
{
    if (Resultado r = preparaPara(cn, s); !r) return r;
    std::vector<std::pair<QString, QStringList>> grupos;
    // Which tables are missing is settled before the transaction opens; a table that exists is
    // skipped whole, its indexes too.
    for (const auto& t : s.tables())
        if (!cn.TableExists(t.name)) grupos.push_back({t.name, renderTable(t, cn.engine())});
    Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    for (const auto& [tabela, sqls] : grupos)
        for (const QString& sql : sqls)
            if (cn.Execute(sql) < 0) return falhaDe(cn.ultimaFalha(), tabela + QStringLiteral(": "));
    if (!t.Commit()) return cn.ultimaFalha();
    return {};
}

namespace {

// The engine's catalogue, names folded to lower case (PostgreSQL folds unquoted names).
struct Catalogo {
    QHash<QString, QSet<QString>> colunas; // table -> its columns
    QSet<QString> indices;
    // Stays false until both catalogue reads succeed, so that a failed read is not taken for an
    // empty database, where every table would seem missing.
    bool ok = false;
    Resultado falha;
};

Catalogo leCatalogo(Connection& cn)
{
    Catalogo c;
    const bool lite = cn.engine() == Engine::SQLite;
    // Views count as existing, so a declared name held by a view gets no CREATE TABLE. On
    // PostgreSQL, attnum > 0 leaves out the system columns and attisdropped those already dropped.
    Recordset rs = cn.OpenRecordset(
        lite ? QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                              "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'")
             : QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                              "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'v', 'p') "
                              "AND a.attnum > 0 AND NOT a.attisdropped"));
    if (!rs.ok()) {
        c.falha = cn.ultimaFalha();
        return c;
    }
    for (; !rs.Eof(); rs.MoveNext()) c.colunas[rs.Text(0).toLower()].insert(rs.Text(1).toLower());
    Recordset ix = cn.OpenRecordset(
        lite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
             : QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                              "AND c.relkind = 'i'"));
    if (!ix.ok()) {
        c.falha = cn.ultimaFalha();
        return c;
    }
    for (; !ix.Eof(); ix.MoveNext()) c.indices.insert(ix.Text(0).toLower());
    c.ok = true;
    return c;
}

// A declared name as the catalogue holds it: quotes off (a name like "User"), case folded.
QString nomeCatalogo(const QString& n)
{
    QString t = n.trimmed();
    // The size check keeps a lone quote, which is both first and last character, from being cut.
    // "User" with its quotes becomes user, matching the folded names leCatalogo stores.
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"') t = t.mid(1, t.size() - 2);
    return t.toLower();
}

} // namespace

Resultado completeTables(Connection& cn, const SchemaSet& s, QStringList* changes)
{
    if (Resultado r = preparaPara(cn, s); !r) return r;
    const Catalogo cat = leCatalogo(cn);
    if (!cat.ok) return cat.falha;

    // Statements are gathered first and run only after the whole set has been compared, so a
    // refused key column leaves the tables untouched.
    QStringList sqls, linhas;
    for (const auto& t : s.tables()) {
        const auto existe = cat.colunas.constFind(nomeCatalogo(t.name));
        if (existe == cat.colunas.cend()) {
            sqls << renderTable(t, cn.engine());
            linhas << QStringLiteral("tabela ") + t.name;
            // renderTable has already added the new table's indexes, so going on to the index loop
            // would make them twice.
            continue;
        }
        for (const auto& c : t.columns) {
            // Only the name is compared: a column whose declared type, length or default has
            // changed is left as it is.
            if (existe->contains(nomeCatalogo(c.name))) continue;
            if (c.type == ColType::Key)
                return Resultado::recusada(QStringLiteral("A tabela %1 não tem a coluna de chave %2, que não se pode acrescentar a uma tabela existente.")
                                               .arg(t.name, c.name));
            sqls << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, renderColumn(c, cn.engine()));
            linhas << QStringLiteral("coluna %1.%2").arg(t.name, c.name);
        }
        // Indexes follow their table's new columns, since an index may cover a column added just
        // above. They too are matched by name alone.
        for (const auto& ix : t.indexes) {
            if (cat.indices.contains(nomeCatalogo(ix.name))) continue;
            sqls << renderIndex(t, ix);
            linhas << QStringLiteral("índice %1 de %2").arg(ix.name, t.name);
        }
    }
    for (const QString& sql : sqls)
        if (cn.Execute(sql) < 0) return falhaDe(cn.ultimaFalha(), {}, QStringLiteral(" [") + sql + u']');
    // Reported only once every statement has run; on failure the caller's list is unchanged. The
    // lines do not pair with the statements: a new table with two indexes is three statements but
    // one line.
    if (changes) *changes << linhas;
    return {};
}

} // namespace db
