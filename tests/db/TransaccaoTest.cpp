#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

using kvtest::DbTest;

class TransaccaoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("CREATE TABLE T (Id INTEGER)");
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    int linhas() { return cn().Scalar("SELECT COUNT(*) FROM T").toInt(); }
    bool insere(int id) { return cn().Execute("INSERT INTO T VALUES (?)", {id}) == 1; }
    // Statements a piece of work sends, counted by the fault hook armed on a pattern that never matches.
    int enviados(const std::function<void()>& f)
    {
        db::FaultInjection::failMatching("^NEVER$", &cn());
        f();
        const int n = db::FaultInjection::counted();
        db::FaultInjection::clear();
        return n;
    }
};

TEST_P(TransaccaoTest, NestedGuardsJoinTheOuterUnit)
{
    {
        db::Transaccao fora(cn());
        ASSERT_TRUE(fora.ok());
        ASSERT_TRUE(insere(1));
        {
            db::Transaccao dentro(cn());
            ASSERT_TRUE(dentro.ok());
            EXPECT_EQ(cn().TransactionLevel(), 2);
            ASSERT_TRUE(insere(2));
            EXPECT_TRUE(dentro.Commit()); // closes the inner guard only
        }
        EXPECT_EQ(linhas(), 2);
        // Leaving without commit rolls back the whole unit, the inner guard's rows included.
    }
    EXPECT_EQ(cn().TransactionLevel(), 0);
    EXPECT_EQ(linhas(), 0);

    db::Transaccao fora(cn());
    ASSERT_TRUE(insere(1));
    {
        db::Transaccao dentro(cn());
        ASSERT_TRUE(insere(2));
    }
    // The inner guard was left without commit: the unit is gone and refuses more work.
    EXPECT_TRUE(cn().TransactionFailed());
    EXPECT_FALSE(insere(3));
    EXPECT_TRUE(cn().lastError().contains("Nada foi gravado")) << cn().lastError().toStdString();
    EXPECT_FALSE(db::Transaccao(cn()).ok());
    EXPECT_FALSE(fora.Commit());
    EXPECT_EQ(cn().TransactionLevel(), 0);
    EXPECT_FALSE(cn().TransactionFailed());
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(insere(4)); // usable again
    EXPECT_EQ(linhas(), 1);
}

TEST_P(TransaccaoTest, FailedStatementRollsBackTheWholeUnitOnBothEngines)
{
    db::Transaccao t(cn());
    ASSERT_TRUE(insere(1));
    EXPECT_EQ(cn().Execute("INSERT INTO Nada VALUES (1)"), -1);
    const QString erro = cn().lastError();
    // SQLite would go on by itself; PostgreSQL would not: both refuse, and nothing stays.
    EXPECT_FALSE(insere(2));
    EXPECT_TRUE(cn().lastError().contains(erro)) << cn().lastError().toStdString();
    EXPECT_FALSE(cn().OpenRecordset("SELECT * FROM T").ok());
    EXPECT_FALSE(t.Commit());
    EXPECT_EQ(linhas(), 0);
}

TEST_P(TransaccaoTest, ExceptionLeavesNothingAndFreesTheDatabase)
{
    try {
        db::Transaccao t(cn());
        insere(1);
        cn().Exec("INSERT INTO Nada VALUES (1)");
        t.Commit();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.sql(), "INSERT INTO Nada VALUES (1)");
    }
    EXPECT_EQ(cn().TransactionLevel(), 0);
    // Another connection writes at once: no lock was left behind.
    db::Connection outra;
    outra.CommandTimeout = 1;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    EXPECT_EQ(outra.Execute("INSERT INTO T VALUES (9)"), 1) << outra.lastError().toStdString();
    EXPECT_EQ(linhas(), 1);
}

TEST_P(TransaccaoTest, PartialGuardGivesUpItsOwnWorkOnly)
{
    db::Transaccao t(cn());
    ASSERT_TRUE(insere(1));
    {
        db::Transaccao sp(cn(), db::Transaccao::Partial);
        ASSERT_TRUE(sp.ok());
        ASSERT_TRUE(insere(2));
        EXPECT_EQ(cn().Execute("INSERT INTO Nada VALUES (1)"), -1);
        EXPECT_FALSE(insere(3)); // inside the failed savepoint
        EXPECT_FALSE(sp.Commit());
    }
    {
        db::Transaccao sp(cn(), db::Transaccao::Partial);
        ASSERT_TRUE(insere(4));
        // Left without commit: back to the savepoint.
    }
    {
        db::Transaccao sp(cn(), db::Transaccao::Partial);
        ASSERT_TRUE(insere(5));
        EXPECT_TRUE(sp.Commit());
    }
    ASSERT_TRUE(insere(6));
    EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(cn().OpenRecordset("SELECT Id FROM T ORDER BY Id").RecordCount(), 3);
    EXPECT_EQ(cn().Scalar("SELECT SUM(Id) FROM T").toInt(), 1 + 5 + 6);
}

TEST_P(TransaccaoTest, FailedCommitIsAFailureAndRollsBack)
{
    db::Transaccao t(cn());
    ASSERT_TRUE(insere(1));
    db::FaultInjection::failMatching("^COMMIT", &cn());
    EXPECT_FALSE(t.Commit());
    EXPECT_TRUE(db::FaultInjection::fired());
    EXPECT_EQ(cn().lastErrorNumber(), db::FaultInjection::ErrorNumber);
    EXPECT_EQ(cn().TransactionLevel(), 0);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(insere(2)); // nothing left open
}

TEST_P(TransaccaoTest, FailedServerCommitOnPostgreSQL)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "deferred constraints are checked at commit on PostgreSQL";
    exec("CREATE TABLE U (Id INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)");
    db::Transaccao t(cn());
    ASSERT_EQ(cn().Execute("INSERT INTO U VALUES (1)"), 1);
    ASSERT_EQ(cn().Execute("INSERT INTO U VALUES (1)"), 1);
    EXPECT_FALSE(t.Commit());
    EXPECT_FALSE(cn().lastError().isEmpty());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM U").toInt(), 0);
}

TEST_P(TransaccaoTest, TolerantExecuteKeepsTheUnitAndUsesASavepointOnlyOnPostgreSQL)
{
    int enviadosTolerante = 0;
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(insere(1));
        enviadosTolerante = enviados([&] { EXPECT_EQ(cn().ExecuteTolerant("DROP TABLE Nada"), -1); });
        EXPECT_FALSE(cn().TransactionFailed());
        EXPECT_FALSE(cn().lastError().isEmpty());
        ASSERT_TRUE(insere(2)) << cn().lastError().toStdString();
        EXPECT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(linhas(), 2);
    // SAVEPOINT + the statement on PostgreSQL (ROLLBACK TO and RELEASE are not counted);
    // the statement alone on SQLite, which keeps its transaction after an error.
    EXPECT_EQ(enviadosTolerante, engine() == db::Engine::PostgreSQL ? 2 : 1);
    // Ordinary statements never pay for a savepoint.
    const int n = enviados([&] {
        db::Transaccao t(cn());
        insere(3);
        insere(4);
        t.Commit();
    });
    EXPECT_EQ(n, 4); // BEGIN, two inserts, COMMIT
    // Outside a transaction there is nothing to protect.
    EXPECT_EQ(enviados([&] { cn().ExecuteTolerant("DROP TABLE Nada"); }), 1);
}

TEST_P(TransaccaoTest, FaultHookFailsTheChosenStatementOnce)
{
    db::FaultInjection::failNth(2, &cn());
    EXPECT_TRUE(insere(1));
    EXPECT_FALSE(insere(2));
    EXPECT_TRUE(db::FaultInjection::fired());
    EXPECT_EQ(db::FaultInjection::firedSql(), "INSERT INTO T VALUES (?)");
    EXPECT_TRUE(cn().lastError().contains("Injected fault at statement 2")) << cn().lastError().toStdString();
    EXPECT_TRUE(insere(3)); // fired once, then disarmed
    EXPECT_EQ(linhas(), 2);

    // Armed for another connection: this one is not touched.
    db::Connection outra(connectionString());
    db::FaultInjection::failMatching("INSERT", &outra);
    EXPECT_TRUE(insere(4));
    EXPECT_EQ(outra.Execute("INSERT INTO T VALUES (5)"), -1);
    EXPECT_EQ(linhas(), 3);
}

TEST_P(TransaccaoTest, EveryFailureOfAUnitLeavesNothing)
{
    exec("CREATE TABLE L (Id INTEGER, Doc INTEGER)");
    const int doc = 1;
    kvtest::CadaFalha f(cn());
    f.tabelas = {"T", "L"};
    f.so = &cn();
    f.escrita = [&] {
        db::Transaccao t(cn());
        if (!t.ok() || !insere(doc)) return false;
        for (int i = 0; i < 3; ++i)
            if (cn().Execute("INSERT INTO L VALUES (?, ?)", {i, doc}) != 1) return false;
        if (cn().Scalar("SELECT COUNT(*) FROM L WHERE Doc = ?", {doc}).toInt() != 3) return false;
        return t.Commit();
    };
    EXPECT_EQ(f.corre(), 7); // BEGIN, header, three lines, the count, COMMIT
    EXPECT_EQ(linhas(), 1);
}

KV_ON_BOTH_ENGINES(TransaccaoTest);

// Two sale points on one SQLite file: the second writer waits for the first.
class SqliteEsperaTest : public DbTest {};

TEST_P(SqliteEsperaTest, SecondWriterWaitsThenGoesOnOrFailsClearlyAfterTheTimeout)
{
    exec("CREATE TABLE T (Id INTEGER)");
    db::Transaccao t(cn());
    ASSERT_TRUE(cn().Execute("INSERT INTO T VALUES (1)") == 1);

    // Gives up after its one-second busy timeout while the first holds the write lock.
    std::atomic<long long> resultado{0};
    QString erro;
    qint64 esperou = 0;
    std::thread impaciente([&] {
        db::Connection outro;
        outro.CommandTimeout = 1;
        if (!outro.Open(connectionString())) return;
        QElapsedTimer relogio;
        relogio.start();
        db::Transaccao u(outro);
        resultado = u.ok() ? 1 : -1;
        esperou = relogio.elapsed();
        erro = outro.lastError();
    });
    impaciente.join();
    EXPECT_EQ(resultado, -1);
    EXPECT_GE(esperou, 900);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Base de dados ocupada"))) << erro.toStdString();

    // Waits while the first is busy, then goes on once it commits: its unit begins only after
    // the first one's commit has begun, however late either thread gets the processor (the
    // pause only gives it the time to be waiting already; nothing is measured against it).
    std::atomic<bool> comecou{false}, commitDoPrimeiro{false}, seguiuDepois{false};
    std::thread paciente([&] {
        db::Connection outro;
        outro.CommandTimeout = 60;
        if (!outro.Open(connectionString())) return;
        comecou = true;
        db::Transaccao u(outro);
        seguiuDepois = commitDoPrimeiro.load();
        const bool ok = u.ok() && outro.Execute("INSERT INTO T VALUES (2)") == 1 && u.Commit();
        resultado = ok ? 2 : -2;
        erro = outro.lastError();
    });
    while (!comecou) QThread::msleep(5);
    QThread::msleep(400);
    commitDoPrimeiro = true;
    EXPECT_TRUE(t.Commit());
    paciente.join();
    EXPECT_EQ(resultado, 2) << erro.toStdString();
    EXPECT_TRUE(seguiuDepois) << "the second writer began its unit while the first held the file";
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(SQLite, SqliteEsperaTest, ::testing::Values(db::Engine::SQLite), ::kvtest::EngineParamName());
