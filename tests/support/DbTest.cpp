#include "support/DbTest.h"
#include "support/Feito.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Direitos.h"
#include "db/DocumentosAssinados.h"
#include "db/Schema.h"
#include "db/UpgradeSteps.h"
#include "db/cls2004MotorSQL.h"
#include "db/SqliteFuncoes.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <sqlite3.h>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace kvtest {

namespace {
QAtomicInt g_seq;

QString baseFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX"));
    return dir.path();
}

// Databases are made and dropped by the owner.
QString pgAdmin()
{
    const QString dono = qEnvironmentVariable("KRAVELO_TEST_PG_DONO");
    return dono.isEmpty() ? qEnvironmentVariable("KRAVELO_TEST_PG") : dono;
}
QString pgVenda() { return qEnvironmentVariable("KRAVELO_TEST_PG"); }
// The sale point's login every test runs as (none when the tests run as the owner).
QString loginVenda()
{
    const QString u = db::parseConnectionString(pgVenda()).user;
    return u == db::parseConnectionString(pgAdmin()).user ? QString() : u;
}

// The owner's connection to the server's "postgres" database, one per process and kept open:
// each test makes and drops its databases through it, and a new connection each time was
// two in five of the run's logins. Held with its lock for as long as it is used.
class Admin {
public:
    Admin() : trinco_(mutex()) {}
    // Open and answering, opened again when the server dropped it.
    bool abre()
    {
        db::Connection& c = ligacao();
        if (c.IsOpen() && c.Scalar(QStringLiteral("SELECT 1")).isValid()) return true;
        c.Close();
        // Making and dropping a database waits on the server's checkpoint: on a busy machine that
        // outlasts a statement's usual limit, and a drop cut short leaves the database invalid.
        c.CommandTimeout = 300;
        return c.Open(pgAdmin());
    }
    db::Connection& operator*() { return ligacao(); }

private:
    static std::recursive_mutex& mutex()
    {
        static std::recursive_mutex m;
        return m;
    }
    // Never destroyed: the process's end closes it, after every test's database is dropped.
    static db::Connection& ligacao()
    {
        static db::Connection* const c = new db::Connection;
        return *c;
    }
    std::lock_guard<std::recursive_mutex> trinco_;
};

// A connection string of the server pointed at another of its databases.
QString naBase(const QString& cs, const QString& name)
{
    return db::connectionValue(cs, QStringLiteral("DATABASE")).isEmpty()
               ? cs + QStringLiteral(";DATABASE=") + name
               : QString(cs).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + name, Qt::CaseInsensitive);
}
QString pgDatabase(const QString& name) { return naBase(pgAdmin(), name); }

// The rights as the owner gives them, and the same for every table or schema made later in a
// copy (a test's own fixture tables included), to the groups of the database base.
bool direitosDoFixture(db::Connection& t, const QString& base)
{
    const db::PapeisEmpresa g = db::papeisEmpresa(base);
    return t.Execute(QStringLiteral("ALTER DEFAULT PRIVILEGES GRANT USAGE ON SCHEMAS TO %1, %2").arg(g.venda, g.leitura)) >= 0
           && t.Execute(QStringLiteral("ALTER DEFAULT PRIVILEGES GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1").arg(g.venda)) >= 0
           && t.Execute(QStringLiteral("ALTER DEFAULT PRIVILEGES GRANT USAGE, SELECT ON SEQUENCES TO %1").arg(g.venda)) >= 0;
}

// A copy keeps the template's rights; its own sale group (made when the owner gives its rights
// again, as a start as the owner does) counts the tests' login in from the start.
bool contaLoginVenda(db::Connection& admin, const QString& base, QString* reason)
{
    if (loginVenda().isEmpty()) return true;
    const QString grupo = db::papeisEmpresa(base).venda;
    if (admin.Execute(QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                     "CREATE ROLE %1 NOLOGIN; END IF; END $kv$").arg(grupo)) >= 0
        && admin.Execute(QStringLiteral("GRANT %1 TO %2").arg(grupo, loginVenda())) >= 0)
        return true;
    *reason = admin.lastError();
    return false;
}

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
            {
                db::Connection t;
                // The rights as the owner gives them, and the same for every table made later
                // in a copy (a test's own fixture tables included).
                if (!t.Open(pgDatabase(QStringLiteral("kravelo_tpl"))) || !db::prepareEngine(t)) {
                    ok = false;
                    *reason = t.lastError();
                } else if (const platform::Resultado r = db::aplicaDireitos(t, loginVenda()); !r) {
                    ok = false;
                    *reason = r.paraRegisto();
                } else if (!direitosDoFixture(t, QStringLiteral("kravelo_tpl"))) {
                    ok = false;
                    *reason = t.lastError();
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

QString postgresDono()
{
    if (postgresAdmin().isEmpty()) return {};
    return pgAdmin();
}

long long linhasEscritas(db::Connection& cn)
{
    if (cn.engine() == db::Engine::SQLite) return sqlite3_total_changes(cn.sqliteHandle());
    return cn.Scalar(QStringLiteral("SELECT COALESCE(SUM(n_tup_ins + n_tup_upd + n_tup_del), 0) FROM pg_stat_xact_user_tables"))
        .toLongLong();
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
    std::unique_ptr<TempDatabase> t = reserve(engine, reason);
    if (t && !t->feita_ && !t->fazDe(QStringLiteral("kravelo_tpl"), reason)) return nullptr;
    return t;
}

std::unique_ptr<TempDatabase> TempDatabase::reserve(db::Engine engine, QString* reason)
{
    std::unique_ptr<TempDatabase> t(new TempDatabase);
    t->engine_ = engine;
    const int seq = g_seq.fetchAndAddOrdered(1);
    t->folder_ = QStringLiteral("%1/db%2").arg(baseFolder()).arg(seq);
    QDir().mkpath(t->folder_);
    if (engine == db::Engine::SQLite) {
        t->cs_ = t->csDono_ = QStringLiteral("Provider=SQLite;Data Source=%1/company.db").arg(t->folder_);
        // Made here, as a new company's file is: the program's other connections never create one.
        db::Connection c;
        c.CriaFicheiro = true;
        if (!c.Open(t->cs_)) {
            *reason = c.lastError();
            return nullptr;
        }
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
    t->name_ = QStringLiteral("kt_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(seq)
                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    t->csDono_ = pgDatabase(t->name_);
    t->cs_ = pgVenda().isEmpty() ? t->csDono_ : naBase(pgVenda(), t->name_);
    t->feita_ = false;
    return t;
}

bool TempDatabase::fazDe(const QString& from, QString* reason)
{
    Admin guarda;
    db::Connection& admin = *guarda;
    if (!guarda.abre()) {
        *reason = QStringLiteral("PostgreSQL server not reachable: ") + admin.lastError();
        return false;
    }
    if (from == QStringLiteral("kravelo_tpl") && !ensureTemplate(admin, reason)) return false;
    // Copied file by file (here and below): the server's default since 15 logs every page of
    // the template through its buffers, a large part of the server's processor in a run.
    if (admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, from)) < 0) {
        *reason = admin.lastError();
        return false;
    }
    feita_ = true;
    return contaLoginVenda(admin, name_, reason);
}

void TempDatabase::garante()
{
    QString reason;
    if (!feita_ && !fazDe(QStringLiteral("kravelo_tpl"), &reason))
        throw std::runtime_error("test database: " + reason.toStdString());
}

bool TempDatabase::recreateFrom(const QString& from, QString* reason)
{
    Admin guarda;
    db::Connection& admin = *guarda;
    if (!guarda.abre()) {
        *reason = admin.lastError();
        return false;
    }
    // Without FORCE: a connection still open on it keeps the database as it is.
    if (admin.Execute(QStringLiteral("DROP DATABASE %1").arg(name_)) < 0) {
        *reason = admin.lastError();
        // A drop cut short on a loaded machine leaves the database invalid (its connection limit
        // -2), which only a drop mends; any other refusal (a connection still on it) stands.
        const QVariant limite = admin.Scalar(QStringLiteral("SELECT datconnlimit FROM pg_database WHERE datname = ?"), {name_});
        if (limite.isValid() && limite.toInt() != -2) return false;
        if (admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)) < 0) return false;
    }
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        if (admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, from)) >= 0) return true;
        *reason = admin.lastError();
        // A create cut short leaves nothing usable behind; one more try on a clean name.
        const QVariant limite = admin.Scalar(QStringLiteral("SELECT datconnlimit FROM pg_database WHERE datname = ?"), {name_});
        if (limite.isValid() && limite.toInt() != -2) return false;
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    return false;
}

namespace {

// Test databases whose drop the server refused, dropped again later: once the connections
// still on them (a fixture's members outlive its TearDown) have closed.
QStringList& porApagar()
{
    static QStringList l;
    return l;
}

// Connections still on a database, by the server's list.
int ligacoesEm(db::Connection& admin, const QString& name)
{
    return admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"), {name}).toInt();
}

// One try of the drop: FORCE where the login may end the connections still on the database,
// else the plain drop once none is left (with one left it would only wait its seconds in vain).
bool largaBase(db::Connection& admin, const QString& name, QString* reason)
{
    if (admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)) >= 0) return true;
    *reason = admin.lastError();
    if (ligacoesEm(admin, name) > 0) return false;
    if (admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name)) >= 0) return true;
    *reason = admin.lastError();
    return false;
}

// The refused drops tried again, those whose connections have gone; the others stay listed.
void tentaPorApagar(db::Connection& admin)
{
    QStringList ficam;
    QString reason;
    for (const QString& n : std::as_const(porApagar()))
        if (ligacoesEm(admin, n) > 0 || !largaBase(admin, n, &reason)) ficam << n;
    porApagar() = ficam;
}

} // namespace

int largaBasesDeixadas()
{
    if (porApagar().isEmpty()) return 0;
    Admin guarda;
    db::Connection& admin = *guarda;
    QString reason = QStringLiteral("servidor inalcançável");
    // The process's own connections are closed by now; another's may take a moment to go.
    for (int vez = 0; vez < 100 && !porApagar().isEmpty() && guarda.abre(); ++vez) {
        tentaPorApagar(admin);
        if (!porApagar().isEmpty()) admin.Execute(QStringLiteral("SELECT pg_sleep(0.05)"));
    }
    for (const QString& n : std::as_const(porApagar())) {
        QString motivo = reason;
        if (admin.IsOpen()) largaBase(admin, n, &motivo);
        std::fprintf(stderr, "Base de dados de teste %s deixada no servidor, que recusa apagá-la: %s\n", qPrintable(n), qPrintable(motivo));
    }
    return int(porApagar().size());
}

bool TempDatabase::apaga()
{
    if (engine_ != db::Engine::PostgreSQL || name_.isEmpty() || !feita_) return true;
    feita_ = false;
    Admin guarda;
    db::Connection& admin = *guarda;
    QString reason;
    if (!guarda.abre()) {
        porApagar() << name_;
        return false;
    }
    tentaPorApagar(admin);
    if (largaBase(admin, name_, &reason)) return true;
    porApagar() << name_;
    return false;
}

TempDatabase::~TempDatabase()
{
    apaga();
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

void DbTest::SetUp()
{
    QString reason;
    // On PostgreSQL the database is made when first used: a test that wants a company gets a
    // copy of the company template straight away, not an empty database first.
    db_ = TempDatabase::reserve(GetParam(), &reason);
    if (!db_) {
        if (GetParam() == db::Engine::PostgreSQL && postgresSkipped())
            GTEST_SKIP() << reason.toStdString();
        // Thrown rather than FAIL(): the fixtures built on this one carry on after SetUp()
        // returns, and an exception stops them too.
        throw std::runtime_error(reason.toStdString());
    }
}

db::Connection& DbTest::cn()
{
    if (!cn_) {
        cn_ = std::make_unique<db::Connection>();
        if (!cn_->Open(connectionString())) throw std::runtime_error("test's connection: " + cn_->lastError().toStdString());
    }
    return *cn_;
}

QString comoDono(const QString& cs)
{
    const db::ConnectionParams p = db::parseConnectionString(cs);
    if (p.engine != db::Engine::PostgreSQL || qEnvironmentVariable("KRAVELO_TEST_PG_DONO").isEmpty()) return cs;
    const db::ConnectionParams dono = db::parseConnectionString(pgAdmin());
    return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
        .arg(p.host).arg(p.port).arg(p.database, dono.user, db::quoteConnectionValue(dono.password));
}

void DbTest::TearDown()
{
    cnDono_.reset();
    cn_.reset();
    db_.reset();
}

db::Connection& DbTest::cnDono()
{
    // SQLite has no roles: the test's own connection.
    if (engine() != db::Engine::PostgreSQL) return cn();
    if (!cnDono_) {
        cnDono_ = std::make_unique<db::Connection>();
        if (!cnDono_->Open(db_->connectionStringDono()))
            throw std::runtime_error("owner's connection: " + cnDono_->lastError().toStdString());
    }
    return *cnDono_;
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
    const platform::Resultado r = db::createTables(cnDono(), chosen);
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    db::Connection::esqueceEstrutura();
}

namespace {

// This run's folder of company database templates; empty when the run keeps none.
QString templatesFolder() { return qEnvironmentVariable("KRAVELO_TEST_TEMPLATES"); }

// A copy of one SQLite database into another through SQLite's own backup, which takes the
// locks it needs: a connection open on either stays valid and sees the copy.
bool sqliteCopy(const QString& from, const QString& to, QString* reason)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        // The template is read by every test process at once; the last reader to close it
        // checkpoints it and holds it for a moment, so the source waits as well.
        sqlite3_busy_timeout(src, 10000);
        sqlite3_busy_timeout(dst, 10000);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (b) sqlite3_backup_finish(b);
    }
    if (!ok) *reason = QStringLiteral("copy of %1 into %2: %3").arg(from, to, QString::fromUtf8(sqlite3_errmsg(dst ? dst : src)));
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

// The SQLite company template of this run, made by the first test that needs it.
// The company's structure on c (demo rows when asked); false with the reason.
bool criaEstrutura(db::Connection& c, bool demo, QString* reason)
{
    const platform::Resultado r = base::CriarBaseDadosEmpresa(c, demo);
    if (!r) *reason = r.paraRegisto();
    return r.ok();
}

QString sqliteCompanyTemplate(bool demo, QString* reason)
{
    const QString file = templatesFolder() + (demo ? QStringLiteral("/empresa-demo.db") : QStringLiteral("/empresa.db"));
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *reason = QStringLiteral("cannot lock ") + file;
        return {};
    }
    if (QFileInfo::exists(file)) return file;
    const QString tmp = file + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        db::Connection c;
        c.CriaFicheiro = true;
        if (!c.Open(QStringLiteral("Provider=SQLite;Data Source=") + tmp)) {
            *reason = c.lastError();
            return {};
        }
        if (!criaEstrutura(c, demo, reason)) return {};
    }
    if (!QFile::rename(tmp, file)) {
        *reason = QStringLiteral("cannot rename %1 to %2").arg(tmp, file);
        return {};
    }
    return file;
}

// The PostgreSQL company template of this run (a template database of the server).
QString pgCompanyTemplate(bool demo, QString* reason)
{
    const QString run = QFileInfo(templatesFolder()).fileName().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    const QString name = QStringLiteral("kravelo_co_%1%2").arg(run, demo ? QStringLiteral("_demo") : QString());
    Admin guarda;
    db::Connection& admin = *guarda;
    if (!guarda.abre()) {
        *reason = admin.lastError();
        return {};
    }
    if (!ensureTemplate(admin, reason)) return {};
    admin.Execute(QStringLiteral("SELECT pg_advisory_lock(764232)"));
    bool ok = true;
    if (!admin.Scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid()) {
        ok = admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE kravelo_tpl STRATEGY FILE_COPY").arg(name)) >= 0;
        if (!ok) *reason = admin.lastError();
        if (ok) {
            db::Connection c;
            ok = contaLoginVenda(admin, name, reason) && c.Open(pgDatabase(name)) && criaEstrutura(c, demo, reason)
                 && direitosDoFixture(c, name);
            if (!ok && reason->isEmpty()) *reason = c.lastError();
        }
        if (ok) ok = admin.Execute(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true").arg(name)) >= 0;
        if (!ok) {
            if (reason->isEmpty()) *reason = admin.lastError();
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        }
    }
    admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(764232)"));
    return ok ? name : QString();
}

} // namespace

void DbTest::createCompanyDatabase(bool demo)
{
    QString err;
    // The owner's connection is no other user of the database to be copied over.
    cnDono_.reset();
    if (!templatesFolder().isEmpty() && engine() == db::Engine::PostgreSQL && db_->porFazer()) {
        const QString modelo = pgCompanyTemplate(demo, &err);
        ASSERT_FALSE(modelo.isEmpty()) << err.toStdString();
        ASSERT_TRUE(db_->fazDe(modelo, &err)) << err.toStdString();
        return;
    }
    if (!templatesFolder().isEmpty()) {
        // Only a database nothing has been put in yet is replaced by the copy.
        const QString vazia = engine() == db::Engine::SQLite
                                  ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
                                  : QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                   "WHERE n.nspname = 'public'");
        if (cn().Scalar(vazia).toInt() == 0) {
            if (engine() == db::Engine::SQLite) {
                const QString modelo = sqliteCompanyTemplate(demo, &err);
                ASSERT_FALSE(modelo.isEmpty()) << err.toStdString();
                ASSERT_TRUE(sqliteCopy(modelo, cn().params().file, &err)) << err.toStdString();
                return;
            }
            // Another connection on it (the test's own) keeps it: then it is made in place below.
            const QString outras = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()");
            if (cn().Scalar(outras).toInt() == 0) {
                const QString modelo = pgCompanyTemplate(demo, &err);
                ASSERT_FALSE(modelo.isEmpty()) << err.toStdString();
                cn().Close();
                const bool copiada = db_->recreateFrom(modelo, &err);
                ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
                ASSERT_TRUE(copiada) << err.toStdString();
                return;
            }
        }
    }
    const platform::Resultado feita = base::CriarBaseDadosEmpresa(cnDono(), demo);
    ASSERT_TRUE(feita.ok()) << feita.paraRegisto().toStdString();
    db::Connection::esqueceEstrutura();
}

namespace {
bool mudaEstrutura(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(CREATE|ALTER|DROP|TRUNCATE|COMMENT|GRANT|REVOKE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The operators' rows are written through the owner's functions only: a fixture's
    // operators are made as the installer makes them.
    static const QRegularExpression operadores(QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+\"?Users\"?[\\s(]"),
                                               QRegularExpression::CaseInsensitiveOption);
    // A fixture's VAT rates, series and company card are the installer's: a sale point adds
    // none as a fixture writes them, and changes or deletes no type of document; the settings'
    // row missing, renumbered or locked ahead is a state only the owner makes.
    static const QRegularExpression instalador(QStringLiteral("^\\s*(INSERT\\s+INTO\\s+\"?(TipoIva|TipoDocumento|Config)|(UPDATE|DELETE\\s+FROM)\\s+\"?(TipoDocumento|ConfigBase))\"?([\\s(]|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // A signed or numbered document, or a signed entry, a fixture writes as it stands is one no series
    // numbered: the server takes it from the owner alone (a company login's is judged at commit, its
    // number, its number text and signature); a numbered document is deleted by the owner alone.
    static const QRegularExpression assinado(QStringLiteral("^\\s*(INSERT\\s+INTO\\s+\"?Documento\"?\\s*\\([^)]*(SAFT_Assinatura|\\bNumDocumento\\b)|UPDATE\\s+\"?Documento\"?\\s+SET\\s.*SAFT_Assinatura|INSERT\\s+INTO\\s+\"?CCorrente\"?\\s*\\([^)]*SAFT_Assinatura|UPDATE\\s+\"?CCorrente\"?\\s+SET\\s.*SAFT_Assinatura|DELETE\\s+FROM\\s+\"?Documento\"?([\\s;]|$))"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(sql).hasMatch() || operadores.match(sql).hasMatch() || instalador.match(sql).hasMatch() || assinado.match(sql).hasMatch();
}
} // namespace

void DbTest::exec(const QString& sql)
{
    db::Connection& c = engine() == db::Engine::PostgreSQL && mudaEstrutura(sql) ? cnDono() : cn();
    ASSERT_GE(c.Execute(sql), 0) << sql.toStdString() << "\n" << c.lastError().toStdString();
    if (&c != &cn()) db::Connection::esqueceEstrutura();
}

db::Connection& DbTest::cnFixture(const QString& tabela)
{
    return tabela.compare(u"Documento", Qt::CaseInsensitive) == 0 ? cnDono() : cn();
}

void DbTest::execDono(const QString& sql)
{
    db::Connection& c = cnDono();
    ASSERT_GE(c.Execute(sql), 0) << sql.toStdString() << "\n" << c.lastError().toStdString();
}

void DbTest::execSemGuarda(const QString& sql)
{
    QString erro;
    db::Connection& c = engine() == db::Engine::PostgreSQL ? cnDono() : cn();
    ASSERT_TRUE(kvtest::feito(db::removeProteccaoAssinados(c)));
    ASSERT_GE(c.Execute(sql), 0) << sql.toStdString() << "\n" << c.lastError().toStdString();
    ASSERT_TRUE(kvtest::feito(db::instalaProteccaoAssinados(c)));
}

} // namespace kvtest
