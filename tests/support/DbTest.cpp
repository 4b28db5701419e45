#include "support/DbTest.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Schema.h"
#include "db/UpgradeSteps.h"
#include "db/cls2004MotorSQL.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <stdexcept>

namespace kvtest {

namespace {
QAtomicInt g_seq;

QString baseFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX"));
    return dir.path();
}

QString pgAdmin() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }

bool ensureTemplate(db::Connection& admin, QString* reason)
{
    // One process makes the template; the others wait on the lock.
    admin.Execute(QStringLiteral("SELECT pg_advisory_lock(764231)"));
    bool ok = true;
    if (!admin.Scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'kravelo_tpl'")).isValid()) {
        if (admin.Execute(QStringLiteral("CREATE DATABASE kravelo_tpl")) < 0) {
            ok = false;
            *reason = admin.lastError();
        } else {
            const QString cs = db::connectionValue(pgAdmin(), QStringLiteral("DATABASE")).isEmpty()
                                   ? pgAdmin() + QStringLiteral(";DATABASE=kravelo_tpl")
                                   : QString(pgAdmin()).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=kravelo_tpl"), Qt::CaseInsensitive);
            {
                db::Connection t;
                if (!t.Open(cs) || !db::prepareEngine(t, reason)) {
                    ok = false;
                    if (reason->isEmpty()) *reason = t.lastError();
                }
            }
            if (ok) admin.Execute(QStringLiteral("ALTER DATABASE kravelo_tpl WITH IS_TEMPLATE true"));
            else admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS kravelo_tpl"));
        }
    }
    admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(764231)"));
    return ok;
}
} // namespace

bool postgresSkipped()
{
    const QString v = qEnvironmentVariable("KRAVELO_SKIP_PG");
    return !v.isEmpty() && v != QStringLiteral("0");
}

QString postgresAdmin()
{
    if (postgresSkipped()) return {};
    const QString cs = qEnvironmentVariable("KRAVELO_TEST_PG");
    if (cs.isEmpty())
        throw std::runtime_error("no PostgreSQL server for this run: KRAVELO_TEST_PG is not set "
                                 "(scripts/test.sh starts one; KRAVELO_SKIP_PG=1 leaves PostgreSQL out)");
    // Checked once per process; each test then opens its own connections.
    static const QString unreachable = [&cs] {
        db::Connection probe;
        return probe.Open(cs) ? QString() : probe.lastError();
    }();
    if (!unreachable.isEmpty()) {
        const db::ConnectionParams p = db::parseConnectionString(cs);
        throw std::runtime_error(QStringLiteral("PostgreSQL server at %1:%2 (KRAVELO_TEST_PG) not reachable: %3")
                                     .arg(p.host).arg(p.port).arg(unreachable).toStdString());
    }
    return cs;
}

QString engineName(db::Engine e)
{
    switch (e) {
    case db::Engine::SQLite: return QStringLiteral("SQLite");
    case db::Engine::PostgreSQL: return QStringLiteral("PostgreSQL");
    default: return QStringLiteral("None");
    }
}

std::unique_ptr<TempDatabase> TempDatabase::create(db::Engine engine, QString* reason)
{
    std::unique_ptr<TempDatabase> t(new TempDatabase);
    t->engine_ = engine;
    const int seq = g_seq.fetchAndAddOrdered(1);
    t->folder_ = QStringLiteral("%1/db%2").arg(baseFolder()).arg(seq);
    QDir().mkpath(t->folder_);
    if (engine == db::Engine::SQLite) {
        t->cs_ = QStringLiteral("Provider=SQLite;Data Source=%1/company.db").arg(t->folder_);
        return t;
    }
    try {
        if (postgresAdmin().isEmpty()) {
            *reason = QStringLiteral("PostgreSQL left out of this run (KRAVELO_SKIP_PG)");
            return nullptr;
        }
    } catch (const std::runtime_error& e) {
        *reason = QString::fromStdString(e.what());
        return nullptr;
    }
    db::Connection admin;
    if (!admin.Open(pgAdmin())) {
        *reason = QStringLiteral("PostgreSQL server not reachable: ") + admin.lastError();
        return nullptr;
    }
    if (!ensureTemplate(admin, reason)) return nullptr;
    t->name_ = QStringLiteral("kt_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(seq)
                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE kravelo_tpl").arg(t->name_)) < 0) {
        *reason = admin.lastError();
        return nullptr;
    }
    t->cs_ = QString(pgAdmin()).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + t->name_, Qt::CaseInsensitive);
    return t;
}

TempDatabase::~TempDatabase()
{
    if (engine_ == db::Engine::PostgreSQL && !name_.isEmpty()) {
        db::Connection admin;
        if (admin.Open(pgAdmin()))
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

void DbTest::SetUp()
{
    QString reason;
    db_ = TempDatabase::create(GetParam(), &reason);
    if (!db_) {
        if (GetParam() == db::Engine::PostgreSQL && postgresSkipped())
            GTEST_SKIP() << reason.toStdString();
        // Thrown rather than FAIL(): the fixtures built on this one carry on after SetUp()
        // returns, and an exception stops them too.
        throw std::runtime_error(reason.toStdString());
    }
    cn_ = std::make_unique<db::Connection>();
    ASSERT_TRUE(cn_->Open(db_->connectionString())) << cn_->lastError().toStdString();
}

void DbTest::TearDown()
{
    cn_.reset();
    db_.reset();
}

void DbTest::createTables(const QStringList& names)
{
    db::SchemaSet all;
    db::declareAllTables(all);
    db::SchemaSet chosen;
    for (const auto& t : all.tables()) {
        if (!names.isEmpty() && !names.contains(t.name, Qt::CaseInsensitive)) continue;
        chosen.table(t.name) = t;
    }
    for (const QString& n : names)
        ASSERT_NE(all.find(n), nullptr) << "no declaration for table " << n.toStdString();
    QString err;
    ASSERT_TRUE(db::createTables(cn(), chosen, &err)) << err.toStdString();
}

void DbTest::createCompanyDatabase(bool demo)
{
    QString err;
    ASSERT_TRUE(base::CriarBaseDadosEmpresa(cn(), demo, &err)) << err.toStdString();
}

void DbTest::exec(const QString& sql)
{
    ASSERT_GE(cn().Execute(sql), 0) << sql.toStdString() << "\n" << cn().lastError().toStdString();
}

} // namespace kvtest
