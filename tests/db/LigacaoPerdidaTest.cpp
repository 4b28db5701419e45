#include "db/Recordset.h"
#include "support/DbTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sys/wait.h>
#include <unistd.h>

using kvtest::DbTest;

namespace {

// The server ends the backend of cn, as a restart of the server does to every connection;
// returns when the backend is gone.
void terminaBackend(db::Connection& cn, db::Connection& admin)
{
    const QVariant pid = cn.Scalar("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid.isValid()) << cn.lastError().toStdString();
    ASSERT_TRUE(admin.Scalar("SELECT pg_terminate_backend(?)", {pid.toInt()}).toBool()) << admin.lastError().toStdString();
    QElapsedTimer t;
    t.start();
    while (admin.Scalar("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid.toInt()}).isValid() && t.elapsed() < 10000)
        QThread::msleep(20);
    QThread::msleep(50);
}

class LigacaoPerdidaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("CREATE TABLE T (Id INTEGER, Nome " + db::columnType(engine(), 2, 20) + ")");
        exec("INSERT INTO T VALUES (1, 'a')");
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    int linhas() { return cn().Scalar("SELECT COUNT(*) FROM T").toInt(); }
    bool soPostgres() { return engine() == db::Engine::PostgreSQL; }
};

} // namespace

// The server restarted between two calls: the next call outside a transaction opens the
// connection again and runs, kept statements included (prepared again on the new one).
TEST_P(LigacaoPerdidaTest, LostConnectionReopensOnTheNextCallOutsideATransaction)
{
    if (!soPostgres()) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::Connection admin(connectionString());
    ASSERT_EQ(cn().OpenRecordset("SELECT Nome FROM T WHERE Id = ?", {1}).Text("Nome"), "a");
    terminaBackend(cn(), admin);
    const db::Recordset rs = cn().OpenRecordset("SELECT Nome FROM T WHERE Id = ?", {1});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.Text("Nome"), "a");
    // A transaction right after a loss too.
    terminaBackend(cn(), admin);
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(linhas(), 2);
}

// Lost in the middle of a unit: the unit fails, saying so in Portuguese, nothing of it is
// written and nothing after it runs outside it; the next call after the guard works again.
TEST_P(LigacaoPerdidaTest, LostInsideATransactionFailsTheUnitWholeAndSaysSo)
{
    if (!soPostgres()) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::Connection admin(connectionString());
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        terminaBackend(cn(), admin);
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {3, "c"}), -1);
        EXPECT_TRUE(cn().lastError().contains("perdeu-se")) << cn().lastError().toStdString();
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (4, 'd')"), -1); // no reopening inside the unit
        EXPECT_FALSE(t.Commit());
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
    }
    EXPECT_FALSE(cn().CommitDesconhecido());
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(admin.Scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

// The connection lost at COMMIT: the answer never came, so the outcome is unknown (not a
// failure), whether the server stored the unit or not; the next call opens it again.
TEST_P(LigacaoPerdidaTest, LostAtCommitIsAnUnknownOutcome)
{
    if (!soPostgres()) GTEST_SKIP() << "a SQLite file has no connection to lose";
    for (const bool correu : {false, true}) {
        SCOPED_TRACE(correu ? "lost after the commit ran" : "lost before the commit was sent");
        const int antes = linhas();
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {9, "x"}), 1);
        db::FaultInjection::loseMatching("^COMMIT", correu, &cn());
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido) << cn().lastError().toStdString();
        EXPECT_TRUE(db::FaultInjection::fired());
        EXPECT_TRUE(cn().CommitDesconhecido());
        EXPECT_TRUE(cn().lastError().contains("não se sabe se ficou gravada")) << cn().lastError().toStdString();
        EXPECT_EQ(linhas(), antes + (correu ? 1 : 0)); // looked up on the connection opened again
    }
    db::Transaccao t(cn());
    EXPECT_EQ(t.Confirma(), db::Transaccao::Gravado);
    EXPECT_FALSE(cn().CommitDesconhecido());
}

// Kept statements whose result changes shape under them (another sale point's upgrade adds
// a column) still run inside a transaction, and give the new shape.
TEST_P(LigacaoPerdidaTest, KeptStatementsSurviveAChangeOfTheirTableInsideATransaction)
{
    const QString sql = QStringLiteral("SELECT * FROM T WHERE Id = ?");
    ASSERT_EQ(cn().OpenRecordset(sql, {1}).FieldCount(), 2);
    ASSERT_EQ(cn().OpenRecordset("SELECT Id, Nome FROM T WHERE Id = ?", {1}).FieldCount(), 2);
    db::Connection outra(connectionString());
    {
        db::Transaccao t(outra);
        ASSERT_GE(outra.Execute("ALTER TABLE T ADD COLUMN Extra INTEGER"), 0) << outra.lastError().toStdString();
        if (soPostgres()) // a named column of another type
            ASSERT_GE(outra.Execute("ALTER TABLE T ALTER COLUMN Id TYPE BIGINT"), 0) << outra.lastError().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    db::Transaccao t(cn());
    ASSERT_TRUE(t.ok());
    const db::Recordset rs = cn().OpenRecordset(sql, {1});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.FieldCount(), 3);
    const db::Recordset nomeadas = cn().OpenRecordset("SELECT Id, Nome FROM T WHERE Id = ?", {1});
    ASSERT_TRUE(nomeadas.ok()) << nomeadas.error().toStdString();
    EXPECT_EQ(nomeadas.Long("Id"), 1);
    EXPECT_EQ(cn().Execute("INSERT INTO T (Id, Nome) VALUES (?, ?)", {2, "b"}), 1);
    EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(linhas(), 2);
}

KV_ON_BOTH_ENGINES(LigacaoPerdidaTest);

// A SQLite file the program may not write (or whose folder, where the engine keeps its
// journal, it may not write) is refused when the connection opens, saying so, instead of being
// opened for reading and failing at every write. (Checked as an ordinary user in a child
// process: the tests run as root, whom no permission stops.)
TEST(SqliteSoLeitura, FileThatCannotBeWrittenIsRefusedAtOpen)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup;
    const auto r = QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup;
    const auto x = QFile::ExeOwner | QFile::ExeOther | QFile::ExeGroup;
    const struct {
        const char* nome;
        QFile::Permissions pasta, ficheiro;
    } casos[] = {{"read-only file", rw | x, r}, {"read-only folder", r | x, rw}, {"both", r | x, r}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString pasta = QDir::tempPath() + QStringLiteral("/kv-so-leitura-%1").arg(getpid());
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString ficheiro = pasta + QStringLiteral("/empresa.db");
        {
            db::Connection cn;
            ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + ficheiro)) << cn.lastError().toStdString();
            ASSERT_GE(cn.Execute("CREATE TABLE T (Id INTEGER)"), 0);
        }
        for (const QString& f : QDir(pasta).entryList(QDir::Files))
            QFile::setPermissions(pasta + u'/' + f, caso.ficheiro);
        QFile::setPermissions(pasta, caso.pasta);
        const pid_t filho = fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            db::Connection cn;
            if (cn.Open("Provider=SQLite;Data Source=" + ficheiro)) _exit(1);
            _exit(cn.lastError().contains(QStringLiteral("não se pode escrever")) && cn.lastError().contains(ficheiro) ? 0 : 2);
        }
        int estado = 0;
        ASSERT_EQ(waitpid(filho, &estado, 0), filho);
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(pasta).removeRecursively();
        ASSERT_TRUE(WIFEXITED(estado));
        // 1: opened; 2: refused with another message; 3: could not become another user.
        EXPECT_EQ(WEXITSTATUS(estado), 0);
    }
}
