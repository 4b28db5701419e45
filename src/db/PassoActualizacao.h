#pragma once
#include "db/Schema.h"
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {

class Connection;

// One schema upgrade step, described once and spelled for the engine when it runs.
// The classic steps were SQL Server statements; here each statement is an operation:
//   phase 0  drops (errors ignored; inside the step's transaction, so a failed step undoes them)
//   phase 1  add columns (always NULL accepted) / create tables
//   phase 2  defaults and indexes
//   phase 3  updates of the rows already stored (portable SQL)
// Defaults: PostgreSQL sets them with ALTER COLUMN ... SET DEFAULT (it has no named default
// constraints). SQLite cannot alter a column after it exists, so the column gets its
// default in the ADD COLUMN and the rows already stored are set back to NULL, which is
// what a default added WITH NOCHECK leaves them; phase 2 then has nothing to send.
class PassoActualizacao {
public:
    struct Op {
        enum Kind { DropDefault, DropColumn, DropTable, AddColumn, CreateTable, SetDefault, CreateIndex, Update };
        Kind kind = Update;
        int phase = 0;
        QString table;
        QString column;      // columns; index name for CreateIndex
        ColType type = ColType::Long;
        int length = 0;
        QString value;       // SetDefault: the default literal
        QStringList columns; // CreateIndex
        bool unique = false;
        QString sql;         // Update: portable statement
        TableDef def;        // CreateTable
        bool tick = false;   // raise the progress event after this operation
    };

    QString caption;
    QString markerTable;
    QString markerColumn;
    int announced = 0;   // progress points the step announces before it starts
    bool tickAfterDrops = false;
    std::vector<Op> ops;

    // Phase 0
    PassoActualizacao& dropDefault(const QString& table, const QString& column);
    PassoActualizacao& dropColumn(const QString& table, const QString& column);
    PassoActualizacao& dropTable(const QString& table);
    // Phase 1
    PassoActualizacao& addColumn(const QString& table, const QString& column, ColType type, int length = 0);
    PassoActualizacao& createTable(const TableDef& def);
    // Phase 2
    PassoActualizacao& setDefault(const QString& table, const QString& column, const QString& value = QStringLiteral("0"));
    PassoActualizacao& createIndex(const QString& name, const QString& table, const QStringList& columns, bool unique = false);
    // Phase 3
    PassoActualizacao& update(const QString& sql);
    // The last operation raises a progress event.
    PassoActualizacao& tick();

    // The statements an operation sends on an engine (empty: nothing to do there).
    QStringList render(const Op& op, Engine e) const;
};

// Outcome of one run: done, or the failure as the connection classed it (its kind, the
// operator's text and the engine's words apart) with where it stopped. fase: -1 connect, 0..3
// the phase that stopped it, 4 done.
struct ResultadoPasso {
    platform::Resultado falha;
    int fase = -1;
    long erroNumero = 0; // the engine's number, for the error dialog
    QString sql;         // the statement that failed (phases 1 to 3)

    bool ok() const { return falha.ok() && fase == 4; }
};

// Runs the step on cn (open, outside any transaction) in one transaction: the drops one at
// a time ignoring errors, then phases 1 to 3; the first error of phases 1 to 3 (or of the
// commit, counted as 3) rolls everything back, the drops included.
// onTick is called after the drops when the step says so and after each ticked operation.
ResultadoPasso executarPasso(Connection& cn, const PassoActualizacao& passo, const std::function<void()>& onTick = {});

} // namespace db
