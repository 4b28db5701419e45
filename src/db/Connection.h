#pragma once
#include "db/ConnectionString.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace db {

class Recordset;

// A database failure passed on to the caller's failure handler (see Connection::Exec).
class DbError : public std::runtime_error {
public:
    DbError(long number, const QString& description, const QString& sql = {})
        : std::runtime_error(description.toStdString()), number_(number), description_(description), sql_(sql) {}
    long number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& sql() const { return sql_; }

private:
    long number_;
    QString description_;
    QString sql_;
};

// One database connection (the classic AdoCn), over QSqlDatabase.
// Engine chosen by the connection string's Provider: SQLite (WAL, busy timeout, write
// transactions BEGIN IMMEDIATE) or PostgreSQL (READ COMMITTED).
// Not copyable; used from the thread that opened it. Closing happens on destruction.
class Connection {
public:
    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the string as given (its password must already be plain). False with
    // lastError() on failure; the error text never holds the password.
    bool Open(const QString& connectionString);
    void Close();
    bool IsOpen() const;
    Engine engine() const { return params_.engine; }
    const ConnectionParams& params() const { return params_; }
    const QString& ConnectionString() const { return connectionString_; }

    // Runs one statement; returns the affected-row count, or -1 on failure (lastError()).
    long long Execute(const QString& sql);
    long long Execute(const QString& sql, const QVariantList& params); // "?" placeholders
    // As Execute, but a failure throws DbError.
    long long Exec(const QString& sql);
    long long Exec(const QString& sql, const QVariantList& params);
    // As Execute, but a failure inside a transaction does not spoil the transaction
    // (PostgreSQL aborts a transaction on any error; this wraps the statement in a savepoint).
    long long ExecuteTolerant(const QString& sql);

    // Reads the whole result of a query. On failure the recordset is empty and !ok().
    Recordset OpenRecordset(const QString& sql);
    Recordset OpenRecordset(const QString& sql, const QVariantList& params);
    // First column of the first row, or an invalid QVariant when none / on failure.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});

    // Inserts one row from column/value pairs with bound values.
    long long Insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& values);
    // Value of the identity column given to the last row inserted into table on this connection.
    long long LastIdentity(const QString& table, const QString& column);

    // Transactions nest by count: the outermost commit commits; any rollback rolls back
    // everything and makes the outer commit fail.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    int TransactionLevel() const { return transLevel_; }

    QString lastError() const { return lastError_; }
    long lastErrorNumber() const { return lastErrorNumber_; }

    int CommandTimeout = 0;     // seconds, 0 = no limit
    int ConnectionTimeout = 0;  // seconds, 0 = driver default

    QSqlDatabase& qdb() { return db_; }
    // The driver's name for this connection (unique per Connection object).
    const QString& name() const { return name_; }

private:
    bool prepare(class QSqlQuery& q, const QString& sql, const QVariantList& params);
    void setError(const class QSqlError& e, const QString& sql);
    static QVariant bindable(const QVariant& v, Engine engine);
    friend class Recordset;

    QString name_;
    QSqlDatabase db_;
    QString connectionString_;
    ConnectionParams params_;
    QString lastError_;
    long lastErrorNumber_ = 0;
    int transLevel_ = 0;
    bool rollbackOnly_ = false;
    int savepointSeq_ = 0;
};

// A transaction for the lifetime of a scope: begun on construction, rolled back on
// destruction unless Commit() succeeded. ok() tells whether the begin worked.
class Transaccao {
public:
    explicit Transaccao(Connection& cn) : cn_(cn), aberta_(cn.BeginTrans()) {}
    ~Transaccao() { if (aberta_) cn_.RollbackTrans(); }
    Transaccao(const Transaccao&) = delete;
    Transaccao& operator=(const Transaccao&) = delete;
    bool ok() const { return aberta_; }
    bool Commit() { const bool r = aberta_ && cn_.CommitTrans(); aberta_ = false; return r; }

private:
    Connection& cn_;
    bool aberta_;
};

// Runs statements in order inside one transaction; false with "<label>: <error>" at the
// first failure (everything rolled back). label names the group in the message.
bool ExecutaEmTransaccao(Connection& cn, const std::vector<std::pair<QString, QStringList>>& grupos, QString* error);

} // namespace db
