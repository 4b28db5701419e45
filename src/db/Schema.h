#pragma once
#include "db/ConnectionString.h"
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Connection;

// Column type codes of the table declarations (the classic script codes, extended).
enum class ColType : int { Key = 0, Money = 1, Text = 2, Long = 3, Small = 4, Date = 5, DateTime = 6,
                           Double = 7, Bit = 8, Memo = 9, Binary = 10 };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int length = 0;       // text: 0 counts as 250
    bool notNull = false;
    QString defaultSql;   // a portable SQL literal, e.g. "0" or "''"
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    QString where;        // a partial index's condition (portable SQL), empty for a full one
};

// One table as an area declares it in src/<area>/schema/. Column names are exactly the
// names the program's SQL uses.
struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;   // besides a Key column, which is its own primary key
    std::vector<IndexDef> indexes;

    TableDef& col(const QString& n, ColType t, int length = 0, bool notNull = false, const QString& def = {});
    TableDef& key(const QString& n) { return col(n, ColType::Key); }
    TableDef& text(const QString& n, int length, bool notNull = false, const QString& def = {}) { return col(n, ColType::Text, length, notNull, def); }
    TableDef& money(const QString& n, bool notNull = false, const QString& def = {}) { return col(n, ColType::Money, 0, notNull, def); }
    TableDef& lng(const QString& n, bool notNull = false, const QString& def = {}) { return col(n, ColType::Long, 0, notNull, def); }
    TableDef& small(const QString& n, bool notNull = false, const QString& def = {}) { return col(n, ColType::Small, 0, notNull, def); }
    TableDef& dbl(const QString& n, bool notNull = false, const QString& def = {}) { return col(n, ColType::Double, 0, notNull, def); }
    TableDef& bit(const QString& n, bool notNull = false, const QString& def = {}) { return col(n, ColType::Bit, 0, notNull, def); }
    TableDef& date(const QString& n, bool notNull = false) { return col(n, ColType::Date, 0, notNull); }
    TableDef& dateTime(const QString& n, bool notNull = false) { return col(n, ColType::DateTime, 0, notNull); }
    TableDef& memo(const QString& n) { return col(n, ColType::Memo); }
    TableDef& binary(const QString& n) { return col(n, ColType::Binary); }
    // Registo, ControloData, ControloUser: the audit columns most tables carry.
    TableDef& audit();
    TableDef& pk(const QStringList& cols) { primaryKey = cols; return *this; }
    TableDef& index(const QString& n, const QStringList& cols, bool unique = false, const QString& where = {});
    const ColumnDef* find(const QString& column) const;
};

// Every table of the company database. Areas add theirs through declareAllTables().
class SchemaSet {
public:
    // The table of that name, created empty on first use (names compared without case).
    TableDef& table(const QString& name);
    const TableDef* find(const QString& name) const;
    const std::vector<TableDef>& tables() const { return tables_; }

private:
    std::vector<TableDef> tables_;
};

// Generated from src/*/schema/*.cpp.
void declareAllTables(SchemaSet& s);

// CREATE TABLE and CREATE INDEX statements of one table for an engine.
QStringList renderTable(const TableDef& t, Engine e);
// One column as CREATE TABLE and ALTER TABLE ... ADD COLUMN write it.
QString renderColumn(const ColumnDef& c, Engine e);
QString renderIndex(const TableDef& t, const IndexDef& ix);
// A digest of every statement the set renders for the engine: two databases made from sets
// with the same signature have the same declared structure.
QString schemaSignature(const SchemaSet& s, Engine e);

// What the engine needs before any table is made: PostgreSQL's citext extension, the
// Portuguese ICU collation kv_pt and the text domains kv_text<n> (case-insensitive text of at
// most n characters under kv_pt). Idempotent. A failure is the connection's, as it classed it.
platform::Resultado prepareEngine(Connection& cn);
// Makes the domain for one text length on PostgreSQL when it does not exist yet.
platform::Resultado ensureTextType(Connection& cn, int length);

// Creates the tables of the set that do not exist yet, in one transaction. A failure keeps the
// connection's kind, the table it was making before its text ("Tabela: ...").
platform::Resultado createTables(Connection& cn, const SchemaSet& s);

// Brings a database made by an earlier version up to the set: the tables that are missing,
// the columns missing from tables that exist (added with their declared default, so the rows
// already stored get it) and the missing indexes. Reads the engine's catalogue itself (no
// cached probe), so it sees what another sale point committed a moment ago. Runs its
// statements on cn as they come: the caller holds the transaction. changes (when given)
// receives one line per table, column or index added. A column that cannot be added (a
// missing key column) is refused; a failing statement is the connection's failure, the
// statement after its text ("... [ALTER TABLE ...]").
platform::Resultado completeTables(Connection& cn, const SchemaSet& s, QStringList* changes = nullptr);

} // namespace db
