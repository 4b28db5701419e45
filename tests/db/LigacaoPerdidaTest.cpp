#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "db/clsTesteOBDC.h"
#include "platform/MotivoFalha.h"
#include "support/DbTest.h"
#include "support/ServidorParado.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <map>
#include <sqlite3.h>
#include <functional>
#include <iostream>
#include <vector>
#include <sys/stat.h>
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
    // Inside the unit t: one row written, then the server ends the connection.
    void escrevePerde(db::Transaccao& t, db::Connection& admin)
    {
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        terminaBackend(cn(), admin);
    }
    bool soPostgres() { return engine() == db::Engine::PostgreSQL; }
    // How messages name this database: its file, or its server.
    QString nome() const
    {
        const db::ConnectionParams p = db::parseConnectionString(connectionString());
        return engine() == db::Engine::SQLite ? p.file : QStringLiteral("%1:%2").arg(p.host.trimmed()).arg(p.port);
    }
};

// The retry interval of a test, the program's own again when it ends.
// The retry interval is the test's: long while the test looks at what happens within it
// (however slowly the machine runs the calls, they all fall inside it), and over at once when
// the test says it has passed, instead of waiting it out.
struct Intervalo {
    const int antes = db::Connection::intervaloNovaTentativa();
    explicit Intervalo(int ms = 600000) { db::Connection::setIntervaloNovaTentativa(ms); }
    ~Intervalo() { db::Connection::setIntervaloNovaTentativa(antes); }
    static void passa() { db::Connection::setIntervaloNovaTentativa(0); }
};

// The most a call may take to count as failing at once: far below the connect limit it would
// have waited (2 s) had it tried the server, far above what it takes on a slow machine.
constexpr qint64 kDeImediato = 1500;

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
        ASSERT_NO_FATAL_FAILURE(escrevePerde(t, admin));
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

// What the client library said of the lost connection, in every form a screen takes it from
// (the connection's message, its failure's parts, the failure thrown), reads on a box as its
// cause in Portuguese: none of the library's English.
TEST_P(LigacaoPerdidaTest, ALostConnectionsFailureReadsOnABoxAsItsCause)
{
    if (!soPostgres()) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::Connection admin(connectionString());
    QStringList formas;
    {
        db::Transaccao t(cn());
        ASSERT_NO_FATAL_FAILURE(escrevePerde(t, admin));
        EXPECT_FALSE(cn().OpenRecordset("SELECT Nome FROM T WHERE Id = ?", {1}).ok());
        const platform::Resultado f = cn().ultimaFalha();
        formas << cn().lastError() << f.texto() << f.textoMotor() << f.paraRegisto();
        try {
            cn().throwLastError();
        } catch (const std::exception& e) {
            formas << QString::fromUtf8(e.what());
        }
    }
    ASSERT_TRUE(formas.join(u' ').contains(QLatin1String("terminating connection"))) << formas.join(u'|').toStdString();
    for (const QString& forma : std::as_const(formas)) {
        const QString ecra = platform::textoEcra(QStringLiteral("Não foi possível ler a conta da mesa 5: ") + forma);
        EXPECT_TRUE(ecra.contains(QStringLiteral("Ligação ao servidor de base de dados perdida")) || ecra.contains(QStringLiteral("O servidor de base de dados foi desligado")))
            << ecra.toStdString() << "\nfrom: " << forma.toStdString();
        for (const char* ingles : {"server", "This probably", "Unable to", "processing the request", "socket", "FATAL", "()"})
            EXPECT_FALSE(ecra.contains(QLatin1String(ingles))) << ecra.toStdString();
    }
}

// The server ended the connection between the unit's last statement and its COMMIT: the
// COMMIT never runs on a connection opened again (a new session has no transaction and would
// answer that it was stored); the unit is not reported stored and nothing of it is written.
TEST_P(LigacaoPerdidaTest, LostRightBeforeCommitIsNeverReportedStored)
{
    if (!soPostgres()) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::Connection admin(connectionString());
    {
        db::Transaccao t(cn());
        ASSERT_NO_FATAL_FAILURE(escrevePerde(t, admin));
        EXPECT_NE(t.Confirma(), db::Transaccao::Gravado) << cn().lastError().toStdString();
    }
    EXPECT_EQ(admin.Scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    EXPECT_EQ(cn().OpenRecordset("SELECT Nome FROM T WHERE Id = ?", {1}).Text("Nome"), "a"); // opened again after the unit
}

// The connection lost at COMMIT (the socket, or SQLite's handle, gone): the answer never
// came, so the outcome is unknown (not a failure), whether the unit was stored or not; the
// next call opens it again.
TEST_P(LigacaoPerdidaTest, LostAtCommitIsAnUnknownOutcome)
{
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

// What waits for a unit's end never runs as stored on a commit whose answer never came: it
// is held until the outcome is looked up and runs with what was found; never looked up, it
// runs as not stored once the next unit begins. A commit answered runs it at once.
TEST_P(LigacaoPerdidaTest, LostAtCommitHoldsTheUnitsEndUntilItsOutcomeIsKnown)
{
    std::vector<bool> fins;
    const auto unidade = [&](int id, const std::function<db::Transaccao::Desfecho(db::Transaccao&)>& fim) {
        db::Transaccao t(cn());
        EXPECT_TRUE(t.ok());
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {id, "x"}), 1);
        cn().aoFimUnidade([&fins](bool gravado) { fins.push_back(gravado); });
        return fim(t);
    };
    const auto confirma = [](db::Transaccao& t) { return t.Confirma(); };
    for (const auto& [correu, sabido] : {std::pair{true, true}, std::pair{false, false}}) {
        SCOPED_TRACE(correu ? "stored" : "not stored");
        fins.clear();
        db::FaultInjection::loseMatching("^COMMIT", correu, &cn());
        EXPECT_EQ(unidade(correu ? 10 : 11, confirma), db::Transaccao::CommitDesconhecido);
        db::FaultInjection::clear();
        EXPECT_TRUE(fins.empty()) << "run before the outcome was known";
        cn().desfechoSabido(sabido);
        EXPECT_EQ(fins, std::vector<bool>{sabido});
        cn().desfechoSabido(true); // told once: nothing left to run
        EXPECT_EQ(fins.size(), 1u);
    }
    // Never looked up: the next unit runs it as not stored, then its own as it ends.
    fins.clear();
    db::FaultInjection::loseMatching("^COMMIT", true, &cn());
    EXPECT_EQ(unidade(12, confirma), db::Transaccao::CommitDesconhecido);
    db::FaultInjection::clear();
    EXPECT_EQ(unidade(13, confirma), db::Transaccao::Gravado);
    EXPECT_EQ(fins, (std::vector<bool>{false, true}));
    fins.clear();
    EXPECT_TRUE(unidade(14, [](db::Transaccao& t) { return t.Rollback() ? db::Transaccao::Falhou : db::Transaccao::Gravado; }) == db::Transaccao::Falhou);
    EXPECT_EQ(fins, std::vector<bool>{false});
}

// Kept statements whose result changes shape under them (another sale point's upgrade adds
// a column) still run inside a transaction, and give the new shape.
TEST_P(LigacaoPerdidaTest, KeptStatementsSurviveAChangeOfTheirTableInsideATransaction)
{
    const QString sql = QStringLiteral("SELECT * FROM T WHERE Id = ?");
    ASSERT_EQ(cn().OpenRecordset(sql, {1}).FieldCount(), 2);
    ASSERT_EQ(cn().OpenRecordset("SELECT Id, Nome FROM T WHERE Id = ?", {1}).FieldCount(), 2);
    db::Connection outra(connectionStringDono());
    {
        db::Transaccao t(outra);
        ASSERT_GE(outra.Execute("ALTER TABLE T ADD COLUMN Extra INTEGER"), 0) << outra.lastError().toStdString();
        if (soPostgres()) { // a named column of another type
            ASSERT_GE(outra.Execute("ALTER TABLE T ALTER COLUMN Id TYPE BIGINT"), 0) << outra.lastError().toStdString();
        }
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

// The connection's handle (SQLite) or socket (PostgreSQL) goes under it: the call fails
// saying so in Portuguese, naming the database; the next call outside a transaction opens it
// again and works. Inside a transaction the unit fails whole and nothing reopens until its
// guard is left. A connection the program closed stays closed and says so in Portuguese.
TEST_P(LigacaoPerdidaTest, LostHandleReopensOnTheNextCallOutsideATransaction)
{
    Intervalo intervalo(60000); // a loss is no failed contact: the reopen never waits for it
    const QString sql = QStringLiteral("SELECT Nome FROM T WHERE Id = ?");
    ASSERT_EQ(cn().OpenRecordset(sql, {1}).Text("Nome"), "a");
    db::FaultInjection::loseMatching("^SELECT Nome", false, &cn());
    const db::Recordset falhou = cn().OpenRecordset(sql, {1});
    EXPECT_FALSE(falhou.ok());
    EXPECT_TRUE(db::FaultInjection::fired());
    EXPECT_TRUE(cn().lastError().contains("perdeu-se") && cn().lastError().contains(nome())) << cn().lastError().toStdString();
    EXPECT_TRUE(cn().Perdida());
    const int aberturas = db::Connection::Aberturas();
    const db::Recordset rs = cn().OpenRecordset(sql, {1});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.Text("Nome"), "a");
    EXPECT_EQ(db::Connection::Aberturas(), aberturas + 1);
    EXPECT_FALSE(cn().Perdida());

    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok()) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {2, "b"}), 1);
        db::FaultInjection::loseMatching("^INSERT", false, &cn());
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {3, "c"}), -1);
        EXPECT_TRUE(cn().lastError().contains("perdeu-se")) << cn().lastError().toStdString();
        EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (4, 'd')"), -1); // no reopening inside the unit
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
    }
    EXPECT_EQ(linhas(), 1);

    // Lost as the commit ran: the outcome is looked up on the connection opened again.
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, ?)", {5, "e"}), 1);
        db::FaultInjection::loseMatching("^COMMIT", true, &cn());
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido) << cn().lastError().toStdString();
    }
    EXPECT_EQ(linhas(), 2);

    cn().Close();
    EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (6, 'f')"), -1);
    EXPECT_TRUE(cn().lastError().startsWith("A ligação à base de dados não está aberta"))
        << cn().lastError().toStdString();
    EXPECT_TRUE(cn().lastError().contains("Operation is not allowed when the object is closed.")); // for the technician
    EXPECT_FALSE(cn().IsOpen());
}

// An open that failed is tried again by the next call once the retry interval has passed;
// within it every call fails at once with the same Portuguese message naming the database,
// without trying the server or the file. On SQLite a reopen never makes a new empty file in
// place of the one that was there.
TEST_P(LigacaoPerdidaTest, FailedOpenIsTriedAgainAfterTheRetryInterval)
{
    Intervalo intervalo;
    const bool sqlite = engine() == db::Engine::SQLite;
    const db::ConnectionParams p = db::parseConnectionString(connectionString());
    QString cs = connectionString();
    std::unique_ptr<kvtest::ServidorParado> proxy;
    const QString fora = p.file + ".fora";
    if (sqlite) { // the file away for a moment, something else in its place
        cn().Close();
        ASSERT_TRUE(QFile::rename(p.file, fora));
        QFile estranho(p.file);
        ASSERT_TRUE(estranho.open(QIODevice::WriteOnly));
        estranho.write("nada de base de dados\n");
    } else { // the server silent for a moment
        proxy = kvtest::ServidorParado::proxyDe(connectionString(), &cs);
        ASSERT_TRUE(proxy);
        cs += QStringLiteral(";Connect Timeout=2");
        proxy->silenciar();
    }
    const auto tentativas = [&] { return proxy ? proxy->ligacoes() : 0; };
    db::Connection outra;
    EXPECT_FALSE(outra.Open(cs));
    EXPECT_FALSE(outra.IsOpen());
    const int antes = tentativas(), aberturas = db::Connection::Aberturas();
    QStringList mensagens;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_FALSE(outra.Scalar("SELECT COUNT(*) FROM T").isValid());
        EXPECT_LT(relogio.elapsed(), kDeImediato) << "call " << i << " waited";
        mensagens << outra.lastError();
    }
    EXPECT_EQ(tentativas(), antes);
    EXPECT_EQ(db::Connection::Aberturas(), aberturas) << "opened again within the interval";
    for (const QString& m : mensagens) {
        EXPECT_EQ(m, mensagens.first());
        EXPECT_TRUE(m.startsWith("Não foi possível abrir a ligação") && m.contains(sqlite ? p.file : QStringLiteral("127.0.0.1")))
            << m.toStdString();
    }
    if (sqlite) {
        // Past the interval, the file still away: it is missed, not made anew.
        ASSERT_TRUE(QFile::remove(p.file));
        Intervalo::passa();
        EXPECT_FALSE(outra.Scalar("SELECT COUNT(*) FROM T").isValid());
        EXPECT_TRUE(outra.lastError().contains("Base de dados não encontrada")) << outra.lastError().toStdString();
        EXPECT_FALSE(QFile::exists(p.file));
        ASSERT_TRUE(QFile::rename(fora, p.file));
    } else {
        proxy->retomar();
    }
    Intervalo::passa();
    EXPECT_EQ(outra.Scalar("SELECT COUNT(*) FROM T").toInt(), 1) << outra.lastError().toStdString();
    EXPECT_TRUE(outra.IsOpen());
    EXPECT_EQ(outra.Execute("INSERT INTO T VALUES (2, 'b')"), 1) << outra.lastError().toStdString();
}

KV_ON_BOTH_ENGINES(LigacaoPerdidaTest);

namespace {

// The machine's own VFS with one change, armed by the test: every file's sync fails as a disk
// that took the write but could not make it durable (an I/O error), as the engine meets it at
// a unit's COMMIT. The files keep the engine's own layout; only their methods' table is a copy.
struct VfsAvaria {
    static inline std::atomic<bool> armada{false};
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline std::map<const sqlite3_io_methods*, std::pair<sqlite3_io_methods, const sqlite3_io_methods*>> copias;
    static inline std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> originais;

    static int sync(sqlite3_file* f, int flags)
    {
        if (armada) return SQLITE_IOERR_FSYNC;
        return originais.at(f->pMethods)->xSync(f, flags);
    }
    static int abre(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* f, int flags, int* saida)
    {
        const int rc = base->xOpen(base, nome, f, flags, saida);
        if (rc != SQLITE_OK || !f->pMethods) return rc;
        auto [c, nova] = copias.try_emplace(f->pMethods, *f->pMethods, f->pMethods);
        if (nova) {
            c->second.first.xSync = &sync;
            originais[&c->second.first] = f->pMethods;
        }
        f->pMethods = &c->second.first;
        return rc;
    }
    // Made the default (every connection opened after it uses it) until the object goes.
    VfsAvaria()
    {
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "kv_avaria";
        vfs.xOpen = &abre;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~VfsAvaria()
    {
        armada = false;
        sqlite3_vfs_register(base, 1);
        sqlite3_vfs_unregister(&vfs);
    }
};

} // namespace

// A SQLite file whose handle breaks at its COMMIT (the sync of the unit's journal failing with
// an I/O error): whether the unit reached the file is not known, so it is told as an unknown
// outcome, never as not stored; the next call opens the file again.
TEST(SqliteAvariaNoCommit, AHandleBrokenAtItsCommitIsAnUnknownOutcome)
{
    const QString pasta = QDir::tempPath() + QStringLiteral("/kv-avaria-commit-%1").arg(getpid());
    ASSERT_TRUE(QDir().mkpath(pasta));
    {
        VfsAvaria avaria;
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + pasta + QStringLiteral("/empresa.db"))) << cn.lastError().toStdString();
        ASSERT_GE(cn.Execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Nome TEXT)"), 0) << cn.lastError().toStdString();
        {
            db::Transaccao t(cn);
            ASSERT_TRUE(t.ok());
            ASSERT_EQ(cn.Execute("INSERT INTO T VALUES (?, ?)", {1, "x"}), 1);
            VfsAvaria::armada = true;
            EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido) << cn.lastError().toStdString();
            VfsAvaria::armada = false;
            EXPECT_TRUE(cn.lastError().contains("não se sabe se ficou gravada")) << cn.lastError().toStdString();
        }
        // The next call opens the file again; the row is there or not, as the commit's outcome was not known.
        const QVariant n = cn.Scalar("SELECT count(*) FROM T");
        ASSERT_TRUE(n.isValid()) << cn.lastError().toStdString();
        EXPECT_LE(n.toInt(), 1);
        cn.Close();
    }
    QDir(pasta).removeRecursively();
}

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
            cn.CriaFicheiro = true;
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

// The sale point's folder made read-only under it (run as an ordinary user in a child
// process: no permission stops root): the till's connection opened again meanwhile fails,
// saying in Portuguese what and where; once the folder is writable again, the next product
// key (a read, then a write) works without closing the till.
TEST(SqlitePastaSoLeitura, TillConnectionComesBackOnceTheFolderIsWritableAgain)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    const QString pasta = QDir::tempPath() + QStringLiteral("/kv-pasta-volta-%1").arg(getpid());
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString ficheiro = pasta + QStringLiteral("/empresa.db");
    const QString cs = "Provider=SQLite;Data Source=" + ficheiro;
    {
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
        ASSERT_GE(cn.Execute("CREATE TABLE T (Id INTEGER)"), 0);
        ASSERT_EQ(cn.Execute("INSERT INTO T VALUES (1)"), 1);
    }
    const QByteArray caminho = QFile::encodeName(pasta);
    ASSERT_EQ(::chown(caminho.constData(), 65534, 65534), 0);
    for (const QString& f : QDir(pasta).entryList(QDir::Files))
        ASSERT_EQ(::chown(QFile::encodeName(pasta + u'/' + f).constData(), 65534, 65534), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        db::Connection::setIntervaloNovaTentativa(600000);
        db::Connection cn;
        if (!cn.Open(cs) || cn.Scalar("SELECT COUNT(*) FROM T").toInt() != 1) _exit(11);
        if (::chmod(caminho.constData(), 0555) != 0) _exit(12);
        cn.Close(); // the till's configuration opens its connection again
        if (cn.Open(cs)) _exit(13);
        for (int i = 0; i < 3; ++i) {
            if (cn.Scalar("SELECT COUNT(*) FROM T").isValid()) _exit(14);
            const QString m = cn.lastError();
            if (!m.startsWith(QStringLiteral("Não foi possível abrir a ligação")) || !m.contains(ficheiro)
                || !m.contains(QStringLiteral("não se pode escrever")))
                _exit(15);
        }
        if (::chmod(caminho.constData(), 0755) != 0) _exit(16);
        db::Connection::setIntervaloNovaTentativa(0); // the interval over
        if (cn.Scalar("SELECT COUNT(*) FROM T").toInt() != 1) _exit(17);
        if (cn.Execute("INSERT INTO T VALUES (2)") != 1) _exit(18);
        _exit(0);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    ::chmod(caminho.constData(), 0755);
    int linhas = -1;
    {
        db::Connection cn;
        if (cn.Open(cs)) linhas = cn.Scalar("SELECT COUNT(*) FROM T").toInt();
    }
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(WIFEXITED(estado));
    // 10: could not become another user; 11-18: the step that failed (see above).
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(linhas, 2);
}

namespace {
// A PostgreSQL test database with a table of sales, and a connection to it through a proxy
// that can go silent (round-trip limit 2 s, connect limit 2 s).
class ServidorParadoAccao : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kvtest::postgresSkipped()) GTEST_SKIP() << "PostgreSQL left out of this run";
        QString reason;
        base_ = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &reason);
        ASSERT_TRUE(base_) << reason.toStdString();
        {
            db::Connection d(base_->connectionStringDono()); // the owner's table, as every company table
            ASSERT_GE(d.Execute("CREATE TABLE Venda (Id INTEGER PRIMARY KEY, Total NUMERIC(19,4))"), 0) << d.lastError().toStdString();
        }
        proxy_ = kvtest::ServidorParado::proxyDe(base_->connectionString(), &cs_);
        ASSERT_TRUE(proxy_);
        cs_ += QStringLiteral(";Connect Timeout=2");
        cn_.CommandTimeout = 2;
        ASSERT_TRUE(cn_.Open(cs_)) << cn_.lastError().toStdString();
    }
    std::unique_ptr<kvtest::TempDatabase> base_;
    std::unique_ptr<kvtest::ServidorParado> proxy_;
    QString cs_;
    db::Connection cn_;
};
} // namespace

// The server stops answering at a sale's BEGIN: the sale fails after the round-trip limit,
// and the screen's refresh that follows (a series of reads, as the sale screen makes) fails
// at once with the same message, naming the server, instead of waiting for a reopen at each.
TEST_F(ServidorParadoAccao, AStalledServerHoldsTheWholeActionForOneLimit)
{
    Intervalo intervalo;
    db::Connection& cn = cn_;
    ASSERT_EQ(cn.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0);
    proxy_->silenciar();
    QElapsedTimer relogio;
    relogio.start();
    {
        db::Transaccao t(cn);
        if (t.ok()) {
            cn.Execute("INSERT INTO Venda VALUES (1, 10)");
            EXPECT_FALSE(t.Commit());
        }
    }
    const qint64 venda = relogio.elapsed();
    constexpr int kLeituras = 8;
    QStringList mensagens;
    const int ligacoes = proxy_->ligacoes();
    for (int i = 0; i < kLeituras; ++i) {
        QElapsedTimer leitura;
        leitura.start();
        EXPECT_FALSE(cn.Scalar("SELECT COUNT(*) FROM Venda").isValid());
        // No reopen waits its connect limit again.
        EXPECT_LT(leitura.elapsed(), kDeImediato) << "read " << i << " waited";
        mensagens << cn.lastError();
    }
    const qint64 total = relogio.elapsed();
    std::cout << "[ wall time ] sale " << venda << " ms, sale and " << kLeituras << " refresh reads " << total << " ms\n";
    EXPECT_EQ(proxy_->ligacoes(), ligacoes) << "the server was tried again";
    EXPECT_EQ(mensagens.size(), kLeituras);
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(proxy_->porta());
    for (const QString& m : mensagens) {
        EXPECT_EQ(m, mensagens.first());
        EXPECT_TRUE(m.contains(servidor)) << m.toStdString();
    }
    // The server back: the first call after the interval opens the connection again.
    proxy_->retomar();
    Intervalo::passa();
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0) << cn.lastError().toStdString();
    EXPECT_FALSE(cn.Perdida());
}

// A silent server is remembered by its address, not by the connection that found it: a screen
// that opens a connection of its own, and the station's connection opened again, are told at
// once with the true message instead of each waiting its own limit; once the retry interval
// has passed and the server answers again, every one of them opens.
TEST_F(ServidorParadoAccao, ASilentServerIsWaitedForOncePerProcess)
{
    Intervalo intervalo;
    ASSERT_EQ(cn_.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0);
    proxy_->silenciar();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(cn_.Scalar("SELECT COUNT(*) FROM Venda").isValid());
    const qint64 primeira = relogio.elapsed();
    const QString mensagem = cn_.lastError();
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(proxy_->porta());
    EXPECT_TRUE(mensagem.contains(servidor) && mensagem.contains("não respondeu em 2 segundos")) << mensagem.toStdString();
    db::Connection ecra, posto;
    ecra.CommandTimeout = posto.CommandTimeout = 2;
    const int ligacoes = proxy_->ligacoes();
    const auto deImediato = [](const char* oque, const std::function<bool()>& faz) {
        QElapsedTimer r;
        r.start();
        EXPECT_FALSE(faz()) << oque;
        EXPECT_LT(r.elapsed(), kDeImediato) << oque << " waited";
        return r.elapsed();
    };
    qint64 depois = deImediato("the screen's own connection", [&] { return ecra.Open(cs_); });
    EXPECT_EQ(ecra.lastError(), mensagem);
    depois += deImediato("its next read", [&] { return ecra.Scalar("SELECT COUNT(*) FROM Venda").isValid(); });
    EXPECT_EQ(ecra.lastError(), mensagem);
    depois += deImediato("the station's reopen", [&] { return posto.Open(cs_); });
    EXPECT_EQ(posto.lastError(), mensagem);
    EXPECT_EQ(proxy_->ligacoes(), ligacoes) << "the server was tried again";
    std::cout << "[ wall time ] first wait " << primeira << " ms; a screen's own connection, its next read and the station's "
              << "reopen after it " << depois << " ms\n";
    proxy_->retomar();
    Intervalo::passa();
    for (db::Connection* c : {&cn_, &ecra}) EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0) << c->lastError().toStdString();
    EXPECT_TRUE(posto.Open(cs_)) << posto.lastError().toStdString();
}

// The server stops answering while a batch waits for its answers: the batch fails as one
// statement would (after one limit, naming the server), its unit with it, and once the server
// answers again the next unit runs on a connection opened again.
TEST_F(ServidorParadoAccao, ABatchLeftUnansweredFailsItsUnitAfterOneLimit)
{
    Intervalo intervalo;
    db::Connection& cn = cn_;
    {
        db::Transaccao t(cn);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn.Execute("INSERT INTO Venda VALUES (?, ?)", {1, 10}), 1);
        proxy_->silenciar();
        try {
            cn.ExecLote({{"INSERT INTO Venda VALUES (?, ?)", {2, 20}}, {"UPDATE Venda SET Total = Total + ? WHERE Id = ?", {1, 1}}});
            ADD_FAILURE() << "the batch was answered";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1:%1").arg(proxy_->porta())) && e.description().contains("não respondeu"))
                << e.description().toStdString();
        }
        EXPECT_FALSE(t.Commit());
    }
    proxy_->retomar();
    Intervalo::passa();
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0) << cn.lastError().toStdString();
    db::Transaccao t(cn);
    ASSERT_TRUE(t.ok()) << cn.lastError().toStdString();
    EXPECT_EQ(cn.ExecLote({{"INSERT INTO Venda VALUES (?, ?)", {3, 30}}, {"UPDATE Venda SET Total = Total + ? WHERE Id = ?", {1, 3}}}),
              (std::vector<long long>{1, 1}));
    EXPECT_TRUE(t.Commit()) << cn.lastError().toStdString();
}

// The server stops answering at a sale's COMMIT: the wait ends at its limit (not seconds
// after it), whether it is stored is unknown, and the lookup that follows opens the connection
// again at once to answer it, not after the retry interval (the operator is told nothing
// before that answer).
TEST_F(ServidorParadoAccao, ACommitLeftUnansweredIsLookedUpAtOnce)
{
    Intervalo intervalo(60000);
    db::Connection& cn = cn_;
    {
        db::Transaccao t(cn);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn.Execute("INSERT INTO Venda VALUES (1, 10)"), 1);
        proxy_->silenciar();
        QElapsedTimer espera;
        espera.start();
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido) << cn.lastError().toStdString();
        const qint64 ms = espera.elapsed();
        std::cout << "[ wall time ] unanswered COMMIT given up after " << ms << " ms (limit 2000 ms)\n";
        EXPECT_GE(ms, 2000);
        EXPECT_LT(ms, 3500);
        EXPECT_TRUE(cn.lastError().contains("não respondeu em 2 segundos")) << cn.lastError().toStdString();
    }
    proxy_->retomar();
    QElapsedTimer relogio;
    relogio.start();
    const QVariant n = cn.Scalar("SELECT COUNT(*) FROM Venda"); // the COMMIT never reached the server
    ASSERT_TRUE(n.isValid()) << cn.lastError().toStdString();
    EXPECT_EQ(n.toInt(), 0);
    EXPECT_LT(relogio.elapsed(), 3000);
    EXPECT_TRUE(cn.CommitDesconhecido());
}

// A statement longer than the limit on a server that answers is cancelled by the server
// itself inside the limit: the call fails by then, and the connection stays (the next read
// opens nothing).
TEST_F(ServidorParadoAccao, TheServerCancelsALongStatementBeforeTheLimitAndTheConnectionStays)
{
    Intervalo intervalo(60000);
    const int ligacoes = proxy_->ligacoes();
    QElapsedTimer espera;
    espera.start();
    EXPECT_LT(cn_.Execute("SELECT pg_sleep(10)"), 0);
    const qint64 ms = espera.elapsed();
    EXPECT_LT(ms, 3500);
    EXPECT_TRUE(cn_.lastError().contains("57014") && !cn_.lastError().contains("ligação foi fechada")) << cn_.lastError().toStdString();
    EXPECT_FALSE(cn_.Perdida());
    EXPECT_EQ(cn_.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0) << cn_.lastError().toStdString();
    EXPECT_EQ(proxy_->ligacoes(), ligacoes);
}

namespace {
// A notice that records what it is told and gives the wait up at its Nth call.
struct AvisoGravado final : db::AvisoEspera {
    int desisteA = -1;
    int chamadas = 0, fins = 0;
    QStringList servidores;
    QList<int> segundos;
    bool aguarda(const QString& servidor, int s, int) override
    {
        servidores << servidor;
        segundos << s;
        return ++chamadas != desisteA;
    }
    void fim() override { ++fins; }
    AvisoGravado() { db::Connection::setAvisoEspera(this); }
    ~AvisoGravado() override { db::Connection::setAvisoEspera(nullptr); }
};
} // namespace

// While a call waits on a silent server the notice is told the server's name after a moment,
// and its cancel ends the wait at once, well inside the limit: the unit fails whole, saying
// the operator gave up, and the screen's next reads fail at once with that message. A commit
// so abandoned is an unknown outcome, looked up at once by the next call.
TEST_F(ServidorParadoAccao, TheNoticeNamesTheServerAndItsCancelEndsTheWait)
{
    Intervalo intervalo(60000);
    db::Connection cn;
    cn.CommandTimeout = 30;
    ASSERT_TRUE(cn.Open(cs_)) << cn.lastError().toStdString();
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(proxy_->porta());
    {
        AvisoGravado aviso;
        aviso.desisteA = 5;
        db::Transaccao t(cn);
        ASSERT_TRUE(t.ok());
        proxy_->silenciar();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(cn.Execute("INSERT INTO Venda VALUES (1, 10)"), -1);
        EXPECT_LT(relogio.elapsed(), 5000);
        EXPECT_TRUE(cn.lastError().contains("cancelada pelo operador") && cn.lastError().contains(servidor))
            << cn.lastError().toStdString();
        EXPECT_EQ(aviso.chamadas, 5);
        EXPECT_EQ(aviso.fins, 1);
        EXPECT_EQ(aviso.servidores.count(servidor), 5);
        EXPECT_GE(aviso.segundos.value(0), 1);
        EXPECT_EQ(t.Confirma(), db::Transaccao::Falhou);
        const QString mensagem = cn.lastError();
        relogio.restart();
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(cn.Scalar("SELECT COUNT(*) FROM Venda").isValid());
            EXPECT_TRUE(cn.lastError().contains("cancelada pelo operador")) << cn.lastError().toStdString();
        }
        EXPECT_LT(relogio.elapsed(), kDeImediato);
        EXPECT_EQ(aviso.chamadas, 5); // nothing waited
    }
    proxy_->retomar();
    ASSERT_TRUE(cn.Open(cs_)) << cn.lastError().toStdString();
    {
        AvisoGravado aviso;
        aviso.desisteA = 3;
        db::Transaccao t(cn);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn.Execute("INSERT INTO Venda VALUES (2, 20)"), 1);
        proxy_->silenciar();
        EXPECT_EQ(t.Confirma(), db::Transaccao::CommitDesconhecido) << cn.lastError().toStdString();
        EXPECT_EQ(aviso.chamadas, 3);
    }
    proxy_->retomar();
    const QVariant n = cn.Scalar("SELECT COUNT(*) FROM Venda WHERE Id = 2");
    ASSERT_TRUE(n.isValid()) << cn.lastError().toStdString();
    EXPECT_EQ(n.toInt(), 0); // the COMMIT never reached the server
}

// A server that refuses a connection's first statement (what the session's settings are is
// then not known): the connection is never handed out, on a first open, on the connection
// test's, and on the reopen after a loss, whose call then runs nothing.
TEST_F(ServidorParadoAccao, ARefusedFirstRoundTripIsNeverHandedOut)
{
    const auto recusada = [](const QString& erro) {
        return erro.contains(QStringLiteral("recusou as definições desta ligação")) && erro.contains(QStringLiteral("pg_db_role_setting"));
    };
    // The till's connection was open before the server began refusing.
    const QVariant pid = cn_.Scalar(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.isValid()) << cn_.lastError().toStdString();
    proxy_->recusarPrimeira();

    db::Connection nova;
    EXPECT_FALSE(nova.Open(cs_));
    EXPECT_TRUE(recusada(nova.lastError())) << nova.lastError().toStdString();
    EXPECT_FALSE(nova.IsOpen());
    db::clsTesteOBDC teste;
    const platform::Resultado r = teste.Connect(cs_);
    EXPECT_FALSE(r);
    EXPECT_TRUE(recusada(r.paraRegisto())) << r.paraRegisto().toStdString();
    EXPECT_EQ(proxy_->recusadas(), 2);

    // The till's session ended by the server (from another session of the same login): the
    // next calls find it lost and open it again, which the server refuses; nothing of theirs runs.
    db::Connection directa;
    ASSERT_TRUE(directa.Open(base_->connectionString())) << directa.lastError().toStdString();
    ASSERT_TRUE(directa.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool()) << directa.lastError().toStdString();
    // Gone from the server before the till's next call, not hoped for.
    for (int i = 0; i < 1000 && directa.Scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isValid(); ++i) QThread::msleep(10);
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_FALSE(cn_.Scalar(QStringLiteral("SELECT 42")).isValid()) << vez;
        EXPECT_FALSE(cn_.IsOpen() && !cn_.Perdida()) << vez;
    }
    EXPECT_EQ(proxy_->recusadas(), 3);
    EXPECT_TRUE(recusada(cn_.lastError())) << cn_.lastError().toStdString();
}
