#include "db/Connection.h"
#include "db/Recordset.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {
QAtomicInt g_seq;

QString driverFor(Engine e)
{
    switch (e) {
    case Engine::SQLite: return QStringLiteral("QSQLITE");
    case Engine::PostgreSQL: return QStringLiteral("QPSQL");
    default: return {};
    }
}
} // namespace

Connection::Connection() : name_(QStringLiteral("kv_cn_%1").arg(g_seq.fetchAndAddOrdered(1))) {}

Connection::Connection(const QString& connectionString) : Connection() { Open(connectionString); }

Connection::~Connection()
{
    Close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

bool Connection::Open(const QString& connectionString)
{
    Close();
    lastError_.clear();
    lastErrorNumber_ = 0;
    connectionString_ = connectionString;
    params_ = parseConnectionString(connectionString);
    if (params_.engine == Engine::None) {
        lastErrorNumber_ = 3706;
        lastError_ = params_.provider.isEmpty()
                         ? QStringLiteral("Provider cannot be found. It may not be properly installed.")
                         : QStringLiteral("Provider cannot be found: %1").arg(params_.provider);
        return false;
    }
    const QString driver = driverFor(params_.engine);
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        lastErrorNumber_ = 3706;
        lastError_ = QStringLiteral("Database driver %1 is not installed.").arg(driver);
        return false;
    }
    if (QSqlDatabase::contains(name_)) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    db_ = QSqlDatabase::addDatabase(driver, name_);
    const int timeout = params_.connectTimeout > 0 ? params_.connectTimeout : ConnectionTimeout;
    if (params_.engine == Engine::SQLite) {
        if (params_.file.trimmed().isEmpty()) {
            lastErrorNumber_ = 3706;
            lastError_ = QStringLiteral("No database file given (Data Source).");
            return false;
        }
        db_.setDatabaseName(params_.file);
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db_.setHostName(params_.host.trimmed());
        db_.setPort(params_.port);
        db_.setDatabaseName(params_.database.trimmed());
        db_.setUserName(params_.user.trimmed());
        db_.setPassword(params_.password);
        db_.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(timeout > 0 ? timeout : 15));
    }
    db_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db_.open()) {
        const QSqlError e = db_.lastError();
        lastErrorNumber_ = e.nativeErrorCode().toLong();
        if (!lastErrorNumber_) lastErrorNumber_ = -1;
        // Driver texts may echo connection details; never the password, which we do not pass in text.
        lastError_ = e.text().trimmed();
        db_.close();
        return false;
    }
    if (params_.engine == Engine::SQLite) {
        // A file that is not a database opens fine and fails at the first read: check now.
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            lastErrorNumber_ = 26;
            lastError_ = q.lastError().text().trimmed();
            q.finish();
            db_.close();
            return false;
        }
        q.finish();
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        q.exec(QStringLiteral("PRAGMA case_sensitive_like=OFF"));
    } else {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
        if (CommandTimeout > 0)
            q.exec(QStringLiteral("SET statement_timeout = %1").arg(CommandTimeout * 1000));
    }
    return true;
}

void Connection::Close()
{
    if (db_.isValid() && db_.isOpen()) {
        if (transLevel_ > 0) {
            QSqlQuery q(db_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        db_.close();
    }
    transLevel_ = 0;
    rollbackOnly_ = false;
}

bool Connection::IsOpen() const { return db_.isValid() && db_.isOpen(); }

void Connection::setError(const QSqlError& e, const QString& sql)
{
    lastErrorNumber_ = e.nativeErrorCode().toLong();
    if (!lastErrorNumber_) lastErrorNumber_ = -2147217900; // the classic "syntax error or access violation"
    lastError_ = e.text().trimmed();
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("Database error");
    Q_UNUSED(sql);
}

QVariant Connection::bindable(const QVariant& v, Engine engine)
{
    if (!v.isValid() || v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return engine == Engine::PostgreSQL ? QVariant(v.value<Currency>().toString())
                                            : QVariant(v.value<Currency>().toDouble());
    return v;
}

bool Connection::prepare(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    if (!IsOpen()) {
        lastErrorNumber_ = 3704;
        lastError_ = QStringLiteral("Operation is not allowed when the object is closed.");
        return false;
    }
    q.setForwardOnly(true);
    if (params.isEmpty()) return true;
    if (!q.prepare(sql)) {
        setError(q.lastError(), sql);
        return false;
    }
    for (const QVariant& p : params)
        q.addBindValue(bindable(p, params_.engine));
    return true;
}

long long Connection::Execute(const QString& sql) { return Execute(sql, {}); }

long long Connection::Execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db_);
    if (!prepare(q, sql, params)) return -1;
    const bool ok = params.isEmpty() ? q.exec(sql) : q.exec();
    if (!ok) {
        setError(q.lastError(), sql);
        return -1;
    }
    const long long n = q.numRowsAffected();
    return n < 0 ? 0 : n;
}

long long Connection::Exec(const QString& sql) { return Exec(sql, {}); }

long long Connection::Exec(const QString& sql, const QVariantList& params)
{
    const long long n = Execute(sql, params);
    if (n < 0) throw DbError(lastErrorNumber_, lastError_, sql);
    return n;
}

long long Connection::ExecuteTolerant(const QString& sql)
{
    if (params_.engine != Engine::PostgreSQL || transLevel_ == 0) return Execute(sql);
    const QString sp = QStringLiteral("kv_sp_%1").arg(++savepointSeq_);
    if (Execute(QStringLiteral("SAVEPOINT ") + sp) < 0) return -1;
    const long long n = Execute(sql);
    const QString err = lastError_;
    const long errNo = lastErrorNumber_;
    if (n < 0) Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
    Execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    if (n < 0) { lastError_ = err; lastErrorNumber_ = errNo; }
    return n;
}

Recordset Connection::OpenRecordset(const QString& sql) { return OpenRecordset(sql, {}); }

Recordset Connection::OpenRecordset(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    QSqlQuery q(db_);
    if (!prepare(q, sql, params)) {
        rs.error_ = lastError_;
        return rs;
    }
    const bool ok = params.isEmpty() ? q.exec(sql) : q.exec();
    if (!ok) {
        setError(q.lastError(), sql);
        rs.error_ = lastError_;
        return rs;
    }
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        rs.names_ << rec.fieldName(i);
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(q.value(i));
        rs.rows_.push_back(std::move(row));
    }
    rs.ok_ = true;
    return rs;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    Recordset rs = OpenRecordset(sql, params);
    if (!rs.ok() || rs.Eof() || rs.FieldCount() == 0) return {};
    return rs.Value(0);
}

long long Connection::Insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& values)
{
    QStringList cols, marks;
    QVariantList params;
    for (const auto& [c, v] : values) {
        cols << c;
        marks << QStringLiteral("?");
        params << v;
    }
    return Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), params);
}

long long Connection::LastIdentity(const QString& table, const QString& column)
{
    QVariant v;
    if (params_.engine == Engine::SQLite)
        v = Scalar(QStringLiteral("SELECT last_insert_rowid()"));
    else
        v = Scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence(?, ?))"),
                   {table.toLower(), column.toLower()});
    return v.toLongLong();
}

bool Connection::BeginTrans()
{
    if (transLevel_ > 0) {
        ++transLevel_;
        return true;
    }
    const QString sql = params_.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (Execute(sql) < 0) return false;
    transLevel_ = 1;
    rollbackOnly_ = false;
    return true;
}

bool Connection::CommitTrans()
{
    if (transLevel_ <= 0) {
        lastErrorNumber_ = 3251;
        lastError_ = QStringLiteral("No transaction is active.");
        return false;
    }
    if (--transLevel_ > 0) return true;
    if (rollbackOnly_) {
        Execute(QStringLiteral("ROLLBACK"));
        rollbackOnly_ = false;
        lastErrorNumber_ = 3251;
        lastError_ = QStringLiteral("The transaction was rolled back by an inner operation.");
        return false;
    }
    if (Execute(QStringLiteral("COMMIT")) < 0) {
        const QString err = lastError_;
        Execute(QStringLiteral("ROLLBACK"));
        lastError_ = err;
        return false;
    }
    return true;
}

bool Connection::RollbackTrans()
{
    if (transLevel_ <= 0) return false;
    if (--transLevel_ > 0) {
        rollbackOnly_ = true;
        return true;
    }
    rollbackOnly_ = false;
    return Execute(QStringLiteral("ROLLBACK")) >= 0;
}

bool ExecutaEmTransaccao(Connection& cn, const std::vector<std::pair<QString, QStringList>>& grupos, QString* error)
{
    Transaccao t(cn);
    if (!t.ok()) {
        if (error) *error = cn.lastError();
        return false;
    }
    for (const auto& [label, sqls] : grupos)
        for (const QString& sql : sqls)
            if (cn.Execute(sql) < 0) {
                if (error) *error = QStringLiteral("%1: %2").arg(label, cn.lastError());
                return false;
            }
    if (!t.Commit()) {
        if (error) *error = cn.lastError();
        return false;
    }
    return true;
}

} // namespace db
