// The company file's journal and index tied as the file is, and its contents confirmed at
// every write unit: what another process does to them (a journal or index deleted, a copy
// written over the open file, the file deleted) is found before anything more is written, what
// the sale points acknowledged stays, and the operator is told in Portuguese.
#include "db/Connection.h"
#include "db/LacoFicheiro.h"
#include "db/SqliteFile.h"
#include "support/EmpresaFicheiro.h"
#include "support/LeitorExterno.h"

#include <QFile>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString csLaco(const QString& f) { return QStringLiteral("Provider=SQLite;Data Source=") + f; }

// Two connections on one file in journal mode, with no automatic checkpoint: outro made it
// (preparo, after the journal mode), um has read it.
struct DoisNoFicheiro {
    QTemporaryDir dir;
    QByteArray caminho = QFile::encodeName(dir.filePath(QStringLiteral("empresa.sqlite")));
    sqlite3* um = nullptr;
    sqlite3* outro = nullptr;
    explicit DoisNoFicheiro(const char* preparo)
    {
        const QByteArray sql = QByteArray("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; ") + preparo;
        if (sqlite3_open(caminho.constData(), &outro) != SQLITE_OK || sqlite3_exec(outro, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_open(caminho.constData(), &um) != SQLITE_OK
            || sqlite3_exec(um, "PRAGMA wal_autocheckpoint=0; SELECT count(*) FROM t", nullptr, nullptr, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "two connections on " << caminho.constData();
    }
    ~DoisNoFicheiro()
    {
        sqlite3_close_v2(um);
        sqlite3_close_v2(outro);
    }
};

bool vendeLaco(db::Connection& cn, const QString& ref)
{
    db::Transaccao venda(cn);
    return venda.ok() && cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES (?, 'venda')", {ref}) == 1 && venda.Commit();
}

QString externoLaco(const QString& f, const QString& sql)
{
    QString erro;
    const QString r = kvtest::sqliteExterno(f, sql, &erro);
    return r.isEmpty() ? erro : r;
}

// The company made at f, and each connection opened on it.
void criaEAbre(const QString& f, std::initializer_list<db::Connection*> ligacoes)
{
    kvtest::criaEmpresaSQLite(f);
    if (::testing::Test::HasFatalFailure()) return;
    for (db::Connection* cn : ligacoes) ASSERT_TRUE(cn->Open(csLaco(f))) << cn->lastError().toStdString();
}

// A copy of the company file alone (none of its journal), made by another process, in a
// folder of its own.
QString soOFicheiro(const QString& f)
{
    static QTemporaryDir so;
    static int n = 0;
    const QString copia = so.filePath(QStringLiteral("so-o-ficheiro-%1.db").arg(++n));
    return QProcess::execute("cp", {f, copia}) == 0 ? copia : QString();
}

QString vendasLaco(const QString& f) { return externoLaco(f, "SELECT group_concat(RefProduto) FROM (SELECT RefProduto FROM Produto ORDER BY 1)"); }

// Another sale point: a process of its own with its own connection on the file, selling when
// told. Made while this process holds no connection (a forked process shares the open files'
// descriptions, and with them their locks). Each order is a reference to sell ("" ends it); the answer is "ok" or the error.
class OutroPosto {
public:
    explicit OutroPosto(const QString& f)
    {
        int ida[2], volta[2];
        if (::pipe(ida) != 0 || ::pipe(volta) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ida[1]);
            ::close(volta[0]);
            corre(f, ida[0], volta[1]);
            ::_exit(0);
        }
        ::close(ida[0]);
        ::close(volta[1]);
        ordens_ = ida[1];
        respostas_ = volta[0];
    }
    ~OutroPosto()
    {
        if (pid_ <= 0) return;
        ::close(ordens_);
        ::close(respostas_);
        ::waitpid(pid_, nullptr, 0);
    }
    // The first answer: whether it opened the file.
    QString abriu() { return le(); }
    QString vende(const QString& ref)
    {
        const QByteArray o = ref.toUtf8() + '\n';
        if (::write(ordens_, o.constData(), size_t(o.size())) != o.size()) return QStringLiteral("sem posto");
        return le();
    }
    // A power cut: the process ends at once, nothing of it closed.
    void corta()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(ordens_);
        ::close(respostas_);
    }

private:
    static void corre(const QString& f, int ordens, int respostas)
    {
        db::Connection cn;
        const auto responde = [&](const QString& t) {
            const QByteArray r = t.toUtf8().replace('\n', ' ') + '\n';
            (void)!::write(respostas, r.constData(), size_t(r.size()));
        };
        responde(cn.Open(csLaco(f)) ? QStringLiteral("ok") : cn.lastError());
        QByteArray linha;
        char c = 0;
        while (::read(ordens, &c, 1) == 1) {
            if (c != '\n') {
                linha += c;
                continue;
            }
            if (linha.isEmpty()) break;
            responde(::vendeLaco(cn, QString::fromUtf8(linha)) ? QStringLiteral("ok") : cn.lastError());
            linha.clear();
        }
    }
    QString le()
    {
        QByteArray r;
        char c = 0;
        while (::read(respostas_, &c, 1) == 1 && c != '\n') r += c;
        return QString::fromUtf8(r);
    }
    pid_t pid_ = -1;
    int ordens_ = -1;
    int respostas_ = -1;
};

// Opened again once every sale point has closed: the file is whole, holds the sales `vendas`,
// and sells `ref`.
void inteiraEVende(const QString& f, const QString& vendas, const QString& ref)
{
    EXPECT_EQ(externoLaco(f, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(vendasLaco(f), vendas);
    db::Connection nova;
    ASSERT_TRUE(nova.Open(csLaco(f))) << nova.lastError().toStdString();
    EXPECT_TRUE(vendeLaco(nova, ref)) << nova.lastError().toStdString();
}

} // namespace

// Another sale point's checkpoint ending between a unit's read of the file's header and its
// look at the index: the header read before it is older than what the engine holds, and is
// not taken for it (it would stop the sale point as if the file had gone back).
TEST(LacoFicheiro, AHeaderReadBeforeAnotherSalePointsCheckpointIsNotTakenForTheEngines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray caminho = QFile::encodeName(dir.filePath(QStringLiteral("empresa.sqlite")));
    sqlite3* um = nullptr;
    sqlite3* outro = nullptr;
    const auto fecha = qScopeGuard([&] {
        sqlite3_close_v2(um);
        sqlite3_close_v2(outro);
    });
    ASSERT_EQ(sqlite3_open(caminho.constData(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(x); PRAGMA user_version=4",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(outro, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(caminho.constData(), &um), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(um, "PRAGMA wal_autocheckpoint=0; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);

    // The other's unit is in the journal only; the header read now still says 4.
    ASSERT_EQ(sqlite3_exec(outro, "PRAGMA user_version=5", nullptr, nullptr, nullptr), SQLITE_OK);
    const db::laco::Conteudo antes = db::laco::noDisco(um);
    ASSERT_TRUE(antes.lido);
    ASSERT_EQ(antes.geracao, 4u);
    EXPECT_EQ(db::laco::vistaDoMotor(um, antes).geracao, 5u);

    // Its checkpoint ends before the look at the index.
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(outro, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(db::laco::diarioTodoNoFicheiro(um));
    const db::laco::Conteudo vista = db::laco::vistaDoMotor(um, antes);
    EXPECT_TRUE(vista.lido);
    EXPECT_EQ(vista.geracao, 5u);
    // Read after the checkpoint, the header is the engine's.
    EXPECT_EQ(db::laco::vistaDoMotor(um, db::laco::noDisco(um)).geracao, 5u);
}

// Two sale points on one file, the index (-shm) deleted, then one of them started again: the
// one started refuses to open the file (it would make a new index and each would write by its
// own), the other refuses its next sale, and every acknowledged sale is there once.
TEST(LacoFicheiro, TheIndexDeletedUnderTwoSalePointsStopsBothBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    {
        OutroPosto a(f);
        ASSERT_EQ(a.abriu(), "ok");
        {
            OutroPosto b(f);
            ASSERT_EQ(b.abriu(), "ok");
            ASSERT_EQ(a.vende("A1"), "ok");
            ASSERT_EQ(b.vende("B1"), "ok");
            ASSERT_TRUE(QFile::remove(f + "-shm"));
        }
        {
            OutroPosto b(f);
            const QString r = b.abriu();
            EXPECT_TRUE(r.contains("foi apagado enquanto outro posto a usa")) << r.toStdString();
        }
        const QString r = a.vende("A2");
        EXPECT_TRUE(r.contains("O índice do diário da base de dados")) << r.toStdString();
        EXPECT_TRUE(r.contains("Feche o programa em todos os postos")) << r.toStdString();
        EXPECT_NE(a.vende("A3"), "ok") << "stopped for good";
    }
    // Started again on every sale point: it sells on.
    inteiraEVende(f, "A1,B1", "A4");
}

// The journal (-wal) deleted while a sale point sells, then a power cut: its next sale is
// refused, what the journal held was written into the file first, and after the cut every
// acknowledged sale is there.
TEST(LacoFicheiro, TheJournalDeletedWhileSellingKeepsEveryAcknowledgedSaleThroughAPowerCut)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    OutroPosto b(f);
    ASSERT_EQ(b.abriu(), "ok");
    for (const char* ref : {"B1", "B2", "B3"}) ASSERT_EQ(b.vende(ref), "ok");
    ASSERT_TRUE(QFile::remove(f + "-wal"));
    const QString r = b.vende("B4");
    EXPECT_TRUE(r.contains("O diário da base de dados") && r.contains("foi gravado no ficheiro da empresa")) << r.toStdString();
    b.corta();
    EXPECT_EQ(externoLaco(f, "PRAGMA quick_check"), "ok");
    EXPECT_EQ(vendasLaco(f), "B1,B2,B3");
}

// A unit's commit is synced in the journal when it returns, however the unit ends the
// connection's commits stay synced, and what was acknowledged goes into the file itself once
// the till is idle.
TEST(LacoFicheiro, EveryWayAUnitEndsLeavesTheConnectionsOwnCommitsSynced)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    db::Connection cn(csLaco(f));
    ASSERT_TRUE(cn.IsOpen()) << cn.lastError().toStdString();
    const auto sincronia = [&] { return cn.Scalar("PRAGMA synchronous").toInt(); };
    ASSERT_EQ(sincronia(), 2);
    const auto falhaCom = [&](const char* sql) {
        db::Transaccao t(cn);
        cn.Execute(sql);
        return t.Commit();
    };
    const struct {
        const char* caso;
        std::function<bool()> unidade;
        bool gravada;
    } casos[] = {
        {"confirmada", [&] { return vendeLaco(cn, "C1"); }, true},
        {"deixada sem confirmar", [&] {
             db::Transaccao t(cn);
             cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('C2', 'x')");
             return false; // left without its commit
         }, false},
        {"instrução falhada", [&] { return falhaCom("INSERT INTO TabelaQueNaoExiste VALUES (1)"); }, false},
        {"COMMIT falhado", [&] {
             db::FaultInjection::failMatching("^COMMIT", &cn);
             const bool ok = vendeLaco(cn, "C4");
             db::FaultInjection::clear();
             return ok;
         }, false},
        {"confirmada depois", [&] { return vendeLaco(cn, "C5"); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.unidade(), c.gravada) << cn.lastError().toStdString();
        EXPECT_EQ(sincronia(), 2);
    }
    EXPECT_EQ(cn.Scalar("SELECT group_concat(RefProduto) FROM (SELECT RefProduto FROM Produto WHERE RefProduto LIKE 'C%' ORDER BY 1)").toString(),
              "C1,C5");
    // The idle time's checkpoint: then the journal holds nothing the file lacks, the file read
    // alone has both sales.
    EXPECT_TRUE(cn.GravacaoPendente());
    QTemporaryDir so;
    const QString copia = so.filePath("so-o-ficheiro.db");
    const QString antes = so.filePath("antes.db");
    ASSERT_TRUE(QFile::copy(f, antes));
    EXPECT_EQ(vendasLaco(antes).split(',').filter(QRegularExpression("^C")).join(','), "");
    const int repouso = db::Connection::repousoMs();
    db::Connection::setRepousoMs(0);
    const auto volta = qScopeGuard([&] { db::Connection::setRepousoMs(repouso); });
    EXPECT_TRUE(vendeLaco(cn, "C6"));
    QElapsedTimer espera;
    espera.start();
    while (cn.GravacaoPendente() && espera.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(cn.GravacaoPendente());
    ASSERT_TRUE(QFile::copy(f, copia));
    EXPECT_EQ(vendasLaco(copia).split(',').filter(QRegularExpression("^C")).join(','), "C1,C5,C6");
    EXPECT_EQ(sincronia(), 2);
}

// After the idle checkpoint the journal is begun anew by a small unit of its own, so the next
// sale appends to it (its header written and synced in the idle time, not at that sale); the
// file alone holds every sale acknowledged before the checkpoint, and a journal deleted then
// loses none of them.
TEST(LacoFicheiro, TheIdleCheckpointBeginsTheJournalAnewBeforeTheNextSale)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    const auto cabeca = [&] {
        QFile w(f + "-wal");
        return w.open(QIODevice::ReadOnly) ? w.read(32) : QByteArray();
    };
    {
        db::Connection cn(csLaco(f));
        ASSERT_TRUE(cn.IsOpen()) << cn.lastError().toStdString();
        for (const char* ref : {"D1", "D2"}) ASSERT_TRUE(vendeLaco(cn, ref)) << cn.lastError().toStdString();
        const QByteArray antes = cabeca();
        ASSERT_TRUE(cn.GravaNoFicheiroAgora());
        EXPECT_FALSE(cn.GravacaoPendente());
        const QByteArray novo = cabeca();
        ASSERT_EQ(novo.size(), 32);
        EXPECT_NE(novo, antes) << "begun anew by the small unit";
        ASSERT_TRUE(vendeLaco(cn, "D3"));
        EXPECT_EQ(cabeca(), novo) << "the sale appended to it";
        // The journal deleted now (its sale D3 with it), the process gone at once.
        QTemporaryDir so;
        const QString copia = so.filePath("so-o-ficheiro.db");
        ASSERT_TRUE(QFile::copy(f, copia));
        EXPECT_EQ(externoLaco(copia, "PRAGMA quick_check"), "ok");
        EXPECT_EQ(vendasLaco(copia).split(',').filter(QRegularExpression("^D")).join(','), "D1,D2");
    }
    EXPECT_EQ(vendasLaco(f).split(',').filter(QRegularExpression("^D")).join(','), "D1,D2,D3");
}

// The journal deleted, replaced by another file or moved away, or the company file moved, under
// two connections that sell on it: the next sale of each is refused before it takes anything,
// with the message of each case, and the company file, read alone where the sale points left
// it, holds every acknowledged sale.
TEST(LacoFicheiro, AJournalOrFileChangedUnderTheSalePointIsFoundAtTheNextSaleAndLosesNone)
{
    const struct {
        const char* caso;
        std::function<void(const QString& f, const QString& longe)> faz;
        bool ficheiroMovido; // else the journal's case
    } casos[] = {
        {"-wal apagado", [](const QString& f, const QString&) { ASSERT_TRUE(QFile::remove(f + "-wal")); }, false},
        {"-wal substituído por outro ficheiro", [](const QString& f, const QString& longe) {
             QFile outro(longe);
             ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
             outro.write(QByteArray(4096, 'x'));
             outro.close();
             ASSERT_EQ(::rename(QFile::encodeName(longe).constData(), QFile::encodeName(f + "-wal").constData()), 0);
         }, false},
        {"-wal movido", [](const QString& f, const QString& longe) { ASSERT_TRUE(QFile::rename(f + "-wal", longe)); }, false},
        {"ficheiro movido", [](const QString& f, const QString& longe) { ASSERT_TRUE(QFile::rename(f, longe)); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString f = dir.filePath("kravelo.db"), longe = dir.filePath("longe.db");
        db::Connection venda, ecra;
        criaEAbre(f, {&venda, &ecra});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(vendeLaco(venda, "V1"));
        ASSERT_TRUE(vendeLaco(ecra, "E1"));
        // Reads between units look at the file alone; what they read is still the company's.
        ASSERT_EQ(venda.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto IN ('V1', 'E1')").toInt(), 2);
        ASSERT_TRUE(vendeLaco(venda, "V2"));
        c.faz(f, longe);
        if (HasFatalFailure()) return;
        // A statement of its own, outside a unit, writes nothing either.
        EXPECT_LT(ecra.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('E2', 'fora')"), 0);
        EXPECT_FALSE(vendeLaco(venda, "V3"));
        const QString erro = venda.lastError();
        if (c.ficheiroMovido) {
            EXPECT_TRUE(erro.contains("foi movido ou substituído por outro enquanto o programa o usava")) << erro.toStdString();
        } else {
            EXPECT_TRUE(erro.contains("O diário da base de dados") && erro.contains("foi gravado no ficheiro da empresa")) << erro.toStdString();
        }
        EXPECT_FALSE(vendeLaco(ecra, "E3"));
        EXPECT_FALSE(vendeLaco(venda, "V4")) << "stopped for good";
        venda.Close();
        ecra.Close();
        const QString onde = soOFicheiro(c.ficheiroMovido ? longe : f);
        EXPECT_EQ(externoLaco(onde, "PRAGMA quick_check"), "ok");
        EXPECT_EQ(vendasLaco(onde), "E1,V1,V2");
    }
}

// What the technician's shell or copy puts over the open file (the same inode): found at the
// start of the next unit, before anything is written; the file left as what was put there
// (the old journal laid over none of it), and a new start works on it.
TEST(LacoFicheiro, ACopyWrittenOverTheOpenFileIsFoundAtTheNextUnit)
{
    const struct {
        const char* caso;
        bool outraEmpresa; // else an older copy of this company's
        bool pelaShell;    // .restore through the engine; else cp onto the inode
        const char* texto;
        bool repouso = false; // the sale points' own idle checkpoints, in place of another process's
    } casos[] = {
        {".restore de uma cópia mais antiga", false, true, "o conteúdo voltou atrás"},
        {".restore de outra empresa", true, true, "tem agora outra empresa"},
        {"cp de uma cópia mais antiga", false, false, "o conteúdo voltou atrás"},
        {"cp de outra empresa", true, false, "tem agora outra empresa"},
        {"cp de uma cópia mais antiga, os postos em repouso", false, false, "o conteúdo voltou atrás", true},
    };
    QTemporaryDir modelo;
    const QString outraModelo = modelo.filePath("outra.db");
    kvtest::criaEmpresaSQLite(outraModelo);
    if (HasFatalFailure()) return;
    {
        db::Connection o(csLaco(outraModelo));
        ASSERT_TRUE(vendeLaco(o, "O1"));
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString f = dir.filePath("kravelo.db"), antiga = dir.filePath("antiga.db");
        db::Connection venda, ecra, leitura;
        criaEAbre(f, {&venda, &ecra, &leitura});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(vendeLaco(venda, "V1"));
        const QString copia = c.outraEmpresa ? outraModelo : antiga;
        if (!c.outraEmpresa) { ASSERT_EQ(externoLaco(f, QStringLiteral(".backup '%1'").arg(antiga)), "") << "the older copy made"; }
        ASSERT_TRUE(vendeLaco(venda, "V2"));
        ASSERT_TRUE(vendeLaco(ecra, "V3"));
        ASSERT_EQ(leitura.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto LIKE 'V%'").toInt(), 3);
        // Another process moves the file on from its journal, as the engine does by itself, or
        // the sale points do in their idle time.
        if (c.repouso) {
            ASSERT_TRUE(venda.GravaNoFicheiroAgora());
            ASSERT_TRUE(ecra.GravaNoFicheiroAgora());
        } else {
            externoLaco(f, "PRAGMA wal_checkpoint");
        }
        if (c.pelaShell) {
            ASSERT_EQ(externoLaco(f, QStringLiteral(".restore '%1'").arg(copia)), "");
        } else {
            ASSERT_EQ(QProcess::execute("cp", {copia, f}), 0);
            ASSERT_NE(kvtest::inode(f), 0u);
        }
        // A screen that only reads is stopped before it shows a row of what was put there
        // (an older copy under a journal that still holds every later page reads as the file
        // was, until a writer finds it and makes that journal void).
        if (c.pelaShell || c.outraEmpresa) {
            EXPECT_FALSE(leitura.Scalar("SELECT COUNT(*) FROM Produto").isValid());
            EXPECT_TRUE(leitura.lastError().contains(c.texto)) << leitura.lastError().toStdString();
        }
        EXPECT_FALSE(vendeLaco(venda, "V4"));
        EXPECT_TRUE(venda.lastError().contains(c.texto)) << venda.lastError().toStdString();
        EXPECT_TRUE(venda.lastError().contains("nada mais é gravado")) << venda.lastError().toStdString();
        EXPECT_FALSE(vendeLaco(venda, "V5")) << "stopped for good";
        EXPECT_FALSE(vendeLaco(ecra, "V6"));
        EXPECT_TRUE(ecra.lastError().contains(c.texto)) << ecra.lastError().toStdString();
        EXPECT_FALSE(leitura.Scalar("SELECT COUNT(*) FROM Produto").isValid());
        EXPECT_TRUE(leitura.lastError().contains(c.texto)) << leitura.lastError().toStdString();
        venda.Close();
        ecra.Close();
        leitura.Close();
        inteiraEVende(f, c.outraEmpresa ? "O1" : "V1", "N1");
        EXPECT_EQ(externoLaco(f, "PRAGMA quick_check"), "ok");
    }
}

// The bytes of a file as another process reads them (a descriptor of the live file closed in
// this process would drop the connection's locks).
std::string resumoExterno(const QString& f)
{
    QProcess p;
    p.start("sha256sum", {f});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? p.readAllStandardOutput().left(64).toStdString() : std::string("ilegível");
}

// Sales waiting for the idle checkpoint when an older copy is written over the file, another
// file is put under its name (the file itself moved away) or its index (-shm) is deleted: the
// idle time writes nothing, neither into the file the sale point holds nor into the journal
// beside the name, and the next sale is refused saying why; a copy put there is left as it
// was, and no acknowledged sale is lost from the sale point's own file.
TEST(LacoFicheiro, TheIdleCheckpointWritesNothingWhenTheFileOrItsIndexIsAnother)
{
    enum Caso { CopiaPorCima, OutroFicheiro, IndiceApagado };
    const struct {
        const char* caso;
        Caso qual;
        const char* texto;
    } casos[] = {
        {"cópia mais antiga escrita por cima", CopiaPorCima, "o conteúdo voltou atrás"},
        {"outro ficheiro com o nome do da empresa", OutroFicheiro, "foi movido ou substituído por outro enquanto o programa o usava"},
        {"índice do diário apagado", IndiceApagado, "O índice do diário da base de dados"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString f = dir.filePath("kravelo.db"), longe = dir.filePath("longe.db"), antiga = dir.filePath("antiga.db");
        db::Connection venda;
        criaEAbre(f, {&venda});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(vendeLaco(venda, "V1"));
        ASSERT_TRUE(venda.GravaNoFicheiroAgora());
        ASSERT_EQ(externoLaco(f, QStringLiteral(".backup '%1'").arg(antiga)), "");
        ASSERT_TRUE(vendeLaco(venda, "V2"));
        ASSERT_TRUE(venda.GravaNoFicheiroAgora());
        ASSERT_TRUE(vendeLaco(venda, "V3"));
        ASSERT_TRUE(venda.GravacaoPendente());
        switch (c.qual) {
        case CopiaPorCima: ASSERT_EQ(QProcess::execute("cp", {antiga, f}), 0); break;
        case OutroFicheiro:
            ASSERT_TRUE(QFile::rename(f, longe));
            ASSERT_TRUE(QFile::copy(antiga, f));
            break;
        case IndiceApagado: ASSERT_TRUE(QFile::remove(f + "-shm")); break;
        }
        // Where the sale point's own file is now.
        const QString proprio = c.qual == OutroFicheiro ? longe : f;
        const std::string ficheiro = resumoExterno(proprio), diario = resumoExterno(f + "-wal"), posto = resumoExterno(f);
        EXPECT_FALSE(venda.GravaNoFicheiroAgora());
        EXPECT_EQ(resumoExterno(proprio), ficheiro) << "the idle checkpoint wrote into the file";
        EXPECT_EQ(resumoExterno(f + "-wal"), diario) << "the idle checkpoint wrote into the journal";
        EXPECT_FALSE(vendeLaco(venda, "V4"));
        EXPECT_TRUE(venda.lastError().contains(c.texto)) << venda.lastError().toStdString();
        venda.Close();
        if (c.qual != IndiceApagado) {
            EXPECT_EQ(resumoExterno(f), posto) << "the copy put there was written";
            EXPECT_EQ(vendasLaco(soOFicheiro(f)).split(',').filter(QRegularExpression("^V")).join(','), "V1");
        }
        EXPECT_EQ(externoLaco(proprio, "PRAGMA quick_check"), "ok");
        EXPECT_EQ(vendasLaco(proprio).split(',').filter(QRegularExpression("^V")).join(','), c.qual == CopiaPorCima ? "V1" : "V1,V2,V3");
    }
}

// The company file deleted while the program sells: the next sale is refused, the message
// names a copy of everything the program held (it had the only one), and that copy put back
// under the file's name is the company with every acknowledged sale.
TEST(LacoFicheiro, ADeletedCompanyFileIsKeptUnderTheNameTheMessageGives)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    db::Connection venda, ecra;
    ASSERT_TRUE(venda.Open(csLaco(f)));
    ASSERT_TRUE(ecra.Open(csLaco(f)));
    ASSERT_TRUE(vendeLaco(venda, "V1"));
    ASSERT_TRUE(vendeLaco(ecra, "V2"));
    ASSERT_TRUE(QFile::remove(f));
    EXPECT_FALSE(vendeLaco(venda, "V3"));
    const QString erro = venda.lastError();
    EXPECT_TRUE(erro.contains("foi apagado enquanto o programa o usava")) << erro.toStdString();
    const QStringList guardados = QDir(dir.path()).entryList({"kravelo-guardado-*.db"});
    ASSERT_EQ(guardados.size(), 1) << erro.toStdString();
    const QString guardado = dir.filePath(guardados.first());
    EXPECT_TRUE(erro.contains(guardado)) << erro.toStdString();
    // The screen's connection says the same and makes no second copy.
    EXPECT_FALSE(ecra.Scalar("SELECT COUNT(*) FROM Produto").isValid());
    EXPECT_TRUE(ecra.lastError().contains(guardado)) << ecra.lastError().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({"kravelo-guardado-*"}).size(), 1);
    EXPECT_FALSE(QFile::exists(f)) << "nothing made under the deleted name";
    venda.Close();
    ecra.Close();
    // Put back by the technician, once the program has ended (the next start is another process).
    ASSERT_TRUE(QFile::rename(guardado, f));
    EXPECT_EQ(externoLaco(f, "PRAGMA quick_check"), "ok");
    EXPECT_EQ(vendasLaco(f), "V1,V2");
}

// The program's own restore puts an older copy in as the company's file moved on: the
// connections open on it, here and in another process, sell on.
TEST(LacoFicheiro, TheProgramsOwnRestoreIsNotTakenForACopyOverTheFile)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db"), antiga = dir.filePath("antiga.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    // The other process first: a process made by fork shares the locks of what was open then.
    OutroPosto b(f);
    ASSERT_EQ(b.abriu(), "ok");
    db::Connection venda;
    ASSERT_TRUE(venda.Open(csLaco(f)));
    ASSERT_TRUE(vendeLaco(venda, "V1"));
    ASSERT_TRUE(kvtest::feito(db::copiaSqlite(f, antiga)));
    ASSERT_TRUE(vendeLaco(venda, "V2"));
    externoLaco(f, "PRAGMA wal_checkpoint");
    ASSERT_TRUE(kvtest::feito(db::substituiSqlite(antiga, f, 5000)));
    EXPECT_TRUE(vendeLaco(venda, "V3")) << venda.lastError().toStdString();
    EXPECT_EQ(b.vende("B1"), "ok");
    EXPECT_EQ(vendasLaco(f), "B1,V1,V3");
}

// An older copy written over the open file while the journal still holds the last unit's pages
// (a reader held its checkpoint back): the engine reads those pages over the copy, so the count
// it shows has not gone back; the file's own header says what happened, to the sale point that
// sold nothing since and to the one whose unit the journal holds. Neither writes onto it, and
// the file opened again is the copy, whole.
TEST(LacoFicheiro, ACopyUnderTheJournalsNewerPagesIsFoundFromTheFileItself)
{
    const struct {
        const char* caso;
        bool peloPrograma; // the program's own copy (kept without a journal); else the shell's .backup
    } casos[] = {{"cópia do sqlite3 (.backup)", false}, {"cópia de segurança do programa", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString f = dir.filePath("kravelo.db"), antiga = dir.filePath("antiga.db");
        kvtest::criaEmpresaSQLite(f);
        if (HasFatalFailure()) return;
        OutroPosto b(f);
        ASSERT_EQ(b.abriu(), "ok");
        db::Connection venda;
        ASSERT_TRUE(venda.Open(csLaco(f)));
        ASSERT_TRUE(vendeLaco(venda, "V1"));
        if (c.peloPrograma) {
            ASSERT_TRUE(kvtest::feito(db::copiaSqlite(f, antiga)));
        } else {
            ASSERT_EQ(externoLaco(f, QStringLiteral(".backup '%1'").arg(antiga)), "");
        }
        ASSERT_EQ(b.vende("B1"), "ok");
        {
            // A screen's read holds the next checkpoint back.
            sqlite3* leitor = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(f).constData(), &leitor, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            const auto fecha = qScopeGuard([&] { sqlite3_close_v2(leitor); });
            ASSERT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(leitor);
            ASSERT_TRUE(vendeLaco(venda, "V2"));
            sqlite3_exec(leitor, "COMMIT", nullptr, nullptr, nullptr);
        }
        ASSERT_EQ(QProcess::execute("cp", {antiga, f}), 0);
        const QString depoisB = b.vende("B2");
        EXPECT_TRUE(depoisB.contains("o conteúdo voltou atrás")) << depoisB.toStdString();
        EXPECT_FALSE(vendeLaco(venda, "V3"));
        EXPECT_TRUE(venda.lastError().contains("o conteúdo voltou atrás")) << venda.lastError().toStdString();
        b.vende("");
        venda.Close();
        inteiraEVende(f, "V1", "N1");
    }
}

// What the engine itself writes into the file between two looks is never taken for a copy: a
// checkpoint of another connection's units (the header moves on), and an older copy put in
// through the engine and checkpointed (the shell's .restore: the count goes back, the file is
// still the journal's own).
TEST(LacoFicheiro, WhatACheckpointWritesIsTheFilesOwn)
{
    DoisNoFicheiro d("CREATE TABLE t(x); PRAGMA user_version=4");
    sqlite3* const um = d.um;
    sqlite3* const outro = d.outro;
    const QByteArray antiga = QFile::encodeName(d.dir.filePath("antiga.sqlite"));
    db::laco::Visto visto;
    ASSERT_EQ(db::laco::cabecaAlheia(um, visto), 0);
    ASSERT_TRUE(visto.conhecido);

    const struct {
        const char* caso;
        const char* sql;
    } passos[] = {
        {"units in the journal only", "INSERT INTO t VALUES (1); PRAGMA user_version=5; INSERT INTO t VALUES (2); PRAGMA user_version=6"},
        {"checkpointed", "PRAGMA wal_checkpoint(PASSIVE)"},
        {"more units, checkpointed", "PRAGMA user_version=7; PRAGMA wal_checkpoint(PASSIVE)"},
        {"the journal begun anew", "PRAGMA user_version=8; PRAGMA wal_checkpoint(PASSIVE); PRAGMA user_version=9"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.caso);
        ASSERT_EQ(sqlite3_exec(outro, p.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(outro);
        EXPECT_EQ(db::laco::cabecaAlheia(um, visto), 0);
    }
    // An older copy put in through the engine, then written into the file.
    sqlite3* copia = nullptr;
    ASSERT_EQ(sqlite3_open(antiga.constData(), &copia), SQLITE_OK);
    sqlite3_exec(copia, "CREATE TABLE t(x); PRAGMA user_version=2", nullptr, nullptr, nullptr);
    sqlite3_backup* r = sqlite3_backup_init(outro, "main", copia, "main");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(sqlite3_backup_step(r, -1), SQLITE_DONE);
    sqlite3_backup_finish(r);
    sqlite3_close_v2(copia);
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto), 0);
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(outro, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto), 0);
    EXPECT_EQ(db::laco::noDisco(um).geracao, 2u);
}

// A checkpoint under way holds the engine's checkpointer lock while it writes the first page: a
// header read meanwhile (torn, or newer than the index says) is judged only once the lock is
// free, and a foreign one is still found then.
TEST(LacoFicheiro, AHeaderReadUnderACheckpointIsJudgedOnlyOnceItEnds)
{
    DoisNoFicheiro d("CREATE TABLE t(x); PRAGMA user_version=4; PRAGMA wal_checkpoint(PASSIVE)");
    sqlite3* const um = d.um;
    db::laco::Visto visto;
    ASSERT_EQ(db::laco::cabecaAlheia(um, visto), 0);

    QFile ficheiro(QFile::decodeName(d.caminho));
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadWrite));
    const QByteArray cabeca = ficheiro.read(100);
    const auto escreve = [&](bool mexida) {
        QByteArray c = cabeca;
        if (mexida) c[27] = char(c[27] ^ 1); // the change counter: neither mark nor count
        ASSERT_TRUE(ficheiro.seek(0));
        ASSERT_EQ(ficheiro.write(c), 100);
        ASSERT_TRUE(ficheiro.flush());
    };
    sqlite3_file* dele = nullptr;
    ASSERT_EQ(sqlite3_file_control(d.outro, "main", SQLITE_FCNTL_FILE_POINTER, &dele), SQLITE_OK);
    ASSERT_EQ(dele->pMethods->xShmLock(dele, 1, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
    escreve(true);
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto), 1) << "the fixture no longer shows a page being written";
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto, true), -1);
    escreve(false);
    ASSERT_EQ(dele->pMethods->xShmLock(dele, 1, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto, true), 0);
    escreve(true);
    EXPECT_EQ(db::laco::cabecaAlheia(um, visto, true), 1);
}

// A journal longer than the index's first table of pages (4,062 frames): its newest first page,
// past that table, is still found and judged (the file's own after a checkpoint; a header
// written over it from outside, not).
TEST(LacoFicheiro, AFirstPageBeyondTheIndexsFirstTableIsStillJudged)
{
    DoisNoFicheiro d("CREATE TABLE t(x)");
    db::laco::Visto visto;
    ASSERT_EQ(db::laco::cabecaAlheia(d.um, visto), 0);
    ASSERT_EQ(sqlite3_exec(d.outro, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500) "
                                    "INSERT INTO t SELECT randomblob(3000) FROM n; PRAGMA user_version=7",
                           nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(d.outro);
    int noDiario = 0;
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(d.outro, "main", SQLITE_CHECKPOINT_PASSIVE, &noDiario, nullptr), SQLITE_OK);
    ASSERT_GT(noDiario, 4062) << "the fixture's journal fits the first table";
    EXPECT_EQ(db::laco::cabecaAlheia(d.um, visto), 0);
    EXPECT_EQ(db::laco::noDisco(d.um).geracao, 7u);
    QFile ficheiro(QFile::decodeName(d.caminho));
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadWrite));
    QByteArray cabeca = ficheiro.read(100);
    cabeca[27] = char(cabeca[27] ^ 1); // the change counter: neither mark nor count
    ASSERT_TRUE(ficheiro.seek(0));
    ASSERT_EQ(ficheiro.write(cabeca), 100);
    ASSERT_TRUE(ficheiro.flush());
    EXPECT_EQ(db::laco::cabecaAlheia(d.um, visto), 1);
}

// Two sale points started and ended again and again on one file: the last one to close deletes
// the journal and its index under an exclusive lock, and a first opener holds the file a moment
// before it makes them. Neither is a journal deleted under a running sale point: every open
// succeeds, every sale is stored.
TEST(LacoFicheiro, ASalePointOpeningWhileAnotherClosesOrOpensIsNotRefused)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    constexpr int kVoltas = 150;
    // Each side opens, sells one, closes; the answers go back one line each.
    const auto volta = [&](const QString& lado, int i) {
        db::Connection cn;
        if (!cn.Open(csLaco(f))) return QStringLiteral("%1%2 não abriu: %3").arg(lado).arg(i).arg(cn.lastError());
        if (!vendeLaco(cn, QStringLiteral("%1%2").arg(lado).arg(i))) return QStringLiteral("%1%2 não vendeu: %3").arg(lado).arg(i).arg(cn.lastError());
        return QString();
    };
    int volta_[2];
    ASSERT_EQ(::pipe(volta_), 0);
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(volta_[0]);
        for (int i = 0; i < kVoltas; ++i) {
            const QByteArray r = volta(QStringLiteral("B"), i).toUtf8().replace('\n', ' ');
            if (!r.isEmpty()) (void)!::write(volta_[1], (r + '\n').constData(), size_t(r.size() + 1));
        }
        ::_exit(0);
    }
    ::close(volta_[1]);
    QStringList falhas;
    for (int i = 0; i < kVoltas; ++i)
        if (const QString r = volta(QStringLiteral("A"), i); !r.isEmpty()) falhas << r;
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    QByteArray doFilho;
    char c = 0;
    while (::read(volta_[0], &c, 1) == 1) doFilho += c;
    ::close(volta_[0]);
    if (!doFilho.isEmpty()) falhas << QString::fromUtf8(doFilho).trimmed().split(u'\n');
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " refused, the first: " << falhas.value(0).toStdString();
    EXPECT_EQ(externoLaco(f, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(externoLaco(f, "SELECT count(*) FROM Produto WHERE DescProduto = 'venda'").toInt(), 2 * kVoltas - int(falhas.size()));
}
