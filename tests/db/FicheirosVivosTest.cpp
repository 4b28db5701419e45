// The SQLite files the process holds: no descriptor of them opened and closed anywhere in the
// process drops a lock, other programs (the sqlite3 client) still see and respect the locks, a
// file moved or replaced under a connection is never written nor reopened, no routine of the
// program reads or replaces them as plain files, and only the connection that makes a new file
// may create one.
#include "base/ExecutaEEspera.h"
#include "db/BloqueiosProprios.h"
#include "db/Connection.h"
#include "db/SqliteFuncoes.h"
#include "platform/SafeFile.h"
#include "support/EmpresaFicheiro.h"
#include "support/LeitorExterno.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString cs(const QString& f) { return QStringLiteral("Provider=SQLite;Data Source=") + f; }
QString bloqueios(const QString& f) { return (kvtest::bloqueiosNoFicheiro(f) + kvtest::bloqueiosNoFicheiro(f + "-shm")).join(", "); }
const char* const kInsere = "INSERT INTO Produto (RefProduto, DescProduto) VALUES (hex(randomblob(6)), 'Café')";
QByteArray nome(const QString& f) { return QFile::encodeName(f); }

// One sale as the program writes it: a unit, acknowledged or not.
bool vende(db::Connection& cn, const QString& ref)
{
    db::Transaccao venda(cn);
    return venda.ok() && cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES (?, 'venda')", {ref}) == 1 && venda.Commit();
}

QString externo(const QString& f, const QString& sql)
{
    QString erro;
    const QString r = kvtest::sqliteExterno(f, sql, &erro);
    return r.isEmpty() ? erro : r;
}

// A company file of the test's own, and the connection open on it.
void abreEmpresa(db::Connection& cn, const QString& f)
{
    kvtest::criaEmpresaSQLite(f);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(cn.Open(cs(f))) << cn.lastError().toStdString();
}

// PRAGMA integrity_check under the program's own text order (its indexes are built by it; the
// sqlite3 client's NOCASE orders accents otherwise), and the client's quick_check beside it.
QString integro(const QString& f)
{
    sqlite3* h = nullptr;
    QString r = QStringLiteral("não abre");
    if (sqlite3_open_v2(nome(f).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && db::sqlite::preparaLigacao(h, 5000)) {
        sqlite3_stmt* st = nullptr;
        r.clear();
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) r += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(h);
    const QString fora = externo(f, "PRAGMA quick_check");
    return r == u"ok" && fora == u"ok" ? r : r + QStringLiteral(" / ") + fora;
}

} // namespace

// Every way other code of the process may open and close the database or its journal: the
// engine's locks stay where they were, another process's read leaves the journal in place, and
// no connection is opened again.
TEST(FicheirosVivos, EveryOtherDescriptorOfTheFileClosedInTheProcessLeavesTheLocks)
{
    ASSERT_TRUE(db::bloqueiosProprios());
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    db::Connection cn;
    abreEmpresa(cn, f);
    if (HasFatalFailure()) return;
    ASSERT_GE(cn.Execute(kInsere), 0);
    const QString antes = bloqueios(f);
    ASSERT_EQ(antes.count(','), 1) << antes.toStdString(); // the database's shared range, the -shm's in-use byte
    ASSERT_EQ(::link(nome(f).constData(), nome(dir.filePath("ligacao.db")).constData()), 0);
    ASSERT_EQ(::link(nome(f + "-shm").constData(), nome(dir.filePath("ligacao.shm")).constData()), 0);
    ASSERT_TRUE(QFile::link(f + "-shm", dir.filePath("atalho.shm")));
    ASSERT_TRUE(QFile::link(f, dir.filePath("atalho.png")));
    const auto leQFile = [](const QString& alvo) {
        QFile x(alvo);
        if (x.open(QIODevice::ReadOnly)) x.read(16);
    };
    const struct {
        const char* como;
        std::function<void()> faz;
    } casos[] = {
        {"QFile da base", [&] { leQFile(f); }},
        {"QFile do -shm", [&] { leQFile(f + "-shm"); }},
        {"QFile do -wal", [&] { leQFile(f + "-wal"); }},
        {"fopen da base", [&] {
             if (FILE* x = std::fopen(nome(f).constData(), "rb")) std::fclose(x);
         }},
        {"open de escrita do -shm", [&] {
             const int fd = ::open(nome(f + "-shm").constData(), O_RDWR);
             if (fd >= 0) ::close(fd);
         }},
        {"QImage de uma ligação simbólica", [&] { (void)QImage(dir.filePath("atalho.png")).isNull(); }},
        {"QPixmap da base", [&] { QPixmap().load(f); }},
        {"ligação física da base", [&] { leQFile(dir.filePath("ligacao.db")); }},
        {"ligação física do -shm", [&] { leQFile(dir.filePath("ligacao.shm")); }},
        {"ligação simbólica do -shm", [&] { leQFile(dir.filePath("atalho.shm")); }},
        {"outra ligação do programa aberta e fechada", [&] {
             db::Connection outra(cs(f));
             outra.Scalar("SELECT COUNT(*) FROM Produto");
         }},
    };
    const int aberturas = db::Connection::Aberturas();
    int vendas = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        const int outras = std::string(c.como).starts_with("outra ligação") ? 1 : 0;
        c.faz();
        EXPECT_EQ(bloqueios(f), antes);
        // Another process reads and ends: it finds the file in use and leaves the journal.
        const quint64 wal = kvtest::inode(f + "-wal");
        ASSERT_NE(wal, 0u);
        EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), QString::number(vendas));
        EXPECT_EQ(kvtest::inode(f + "-wal"), wal);
        EXPECT_TRUE(vende(cn, QStringLiteral("V%1").arg(++vendas))) << cn.lastError().toStdString();
        EXPECT_EQ(db::Connection::Aberturas(), aberturas + outras) << "opened again";
    }
    EXPECT_EQ(integro(f), "ok");
    // The engine's last descriptor of the file closed: every lock goes with it.
    struct stat st {};
    ASSERT_EQ(::stat(nome(f).constData(), &st), 0);
    EXPECT_TRUE(db::temBloqueioProprio(st.st_dev, st.st_ino));
    cn.Close();
    EXPECT_FALSE(db::temBloqueioProprio(st.st_dev, st.st_ino));
    EXPECT_EQ(bloqueios(f), "");
    EXPECT_EQ(externo(f, "PRAGMA journal_mode=DELETE"), "delete") << "another process gets the file for itself";
}

// A program the process starts while it holds locks on the company file (a tool, a printer's
// command) inherits no descriptor of the file, its journal or its shared memory: one left
// open there would keep the locks' description alive after the program let them go, and
// hand the tool the company's data.
TEST(FicheirosVivos, AProgramTheProcessStartsInheritsNoDescriptorOfTheFile)
{
    ASSERT_TRUE(db::bloqueiosProprios());
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    db::Connection cn;
    abreEmpresa(cn, f);
    if (HasFatalFailure()) return;
    db::Transaccao unidade(cn);
    ASSERT_TRUE(unidade.ok());
    ASSERT_EQ(cn.Execute(kInsere), 1) << cn.lastError().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(nome(f).constData(), &st), 0);
    ASSERT_TRUE(db::temBloqueioProprio(st.st_dev, st.st_ino));
    // Through the program's one runner of outside tools: the shell lists what it was handed.
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = QStringLiteral("/bin/sh");
    pedido.argumentos = {QStringLiteral("-c"), QStringLiteral("for d in /proc/$$/fd/*; do echo \"$d $(readlink \"$d\")\"; done")};
    pedido.limiteSegundos = 60;
    pedido.guardaSaida = true;
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    ASSERT_TRUE(r.ok()) << r.descricao.toStdString();
    const QString herdados = QString::fromLocal8Bit(r.saida);
    ASSERT_TRUE(herdados.contains(QStringLiteral("/proc/"))) << herdados.toStdString();
    EXPECT_FALSE(herdados.contains(QStringLiteral("kravelo.db"))) << herdados.toStdString();
    EXPECT_TRUE(unidade.Commit()) << cn.lastError().toStdString();
}

// The sqlite3 client, another process with the engine's usual locks: it cannot write while
// the program holds a write unit, reads beside it, and the program cannot write while the
// client holds one.
TEST(FicheirosVivos, TheSqlite3ClientSeesAndRespectsTheLocks)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    db::Connection cn;
    cn.CommandTimeout = 1; // a write of the client's waited for a second at most
    abreEmpresa(cn, f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vende(cn, "V1"));
    {
        db::Transaccao venda(cn);
        ASSERT_TRUE(venda.ok());
        ASSERT_EQ(cn.Execute(kInsere), 1);
        QString erro;
        EXPECT_TRUE(kvtest::sqliteExterno(f, "INSERT INTO Produto (RefProduto, DescProduto) VALUES ('X', 'fora')", &erro).isEmpty());
        EXPECT_TRUE(erro.contains("locked")) << erro.toStdString();
        EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "1") << "a reader beside the unit sees what was committed";
        ASSERT_TRUE(venda.Commit()) << cn.lastError().toStdString();
    }
    EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "2");

    // The client holds a write transaction: the program's unit waits its limit and fails.
    QProcess cliente;
    cliente.start("sqlite3", {"-batch", "-cmd", ".load " + kvtest::extensaoTexto(), f});
    ASSERT_TRUE(cliente.waitForStarted());
    cliente.write("BEGIN IMMEDIATE;\nINSERT INTO Produto (RefProduto, DescProduto) VALUES ('C1', 'cliente');\n.print pronto\n");
    QByteArray saida;
    while (!saida.contains("pronto") && cliente.waitForReadyRead(30000))
        saida += cliente.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("pronto")) << cliente.readAllStandardError().toStdString();
    EXPECT_FALSE(vende(cn, "V3"));
    EXPECT_TRUE(cn.lastError().contains("locked", Qt::CaseInsensitive)) << cn.lastError().toStdString();
    cliente.write("COMMIT;\n.quit\n");
    ASSERT_TRUE(cliente.waitForFinished(30000));
    EXPECT_TRUE(vende(cn, "V3")) << cn.lastError().toStdString();
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto IN ('C1', 'V3')").toInt(), 2);
    EXPECT_EQ(integro(f), "ok");
}

// Other processes taking and letting go of locks all the while, on other files and on bytes of
// this one the engine never locks: no look of the connection at its file ever finds it lost,
// moved or in need of opening again, and its locks are where they were.
TEST(FicheirosVivos, NoLossIsSeenWhileEightOtherProcessesLockAndUnlock)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    db::Connection cn;
    abreEmpresa(cn, f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vende(cn, "V0"));
    const QString antes = bloqueios(f);
    int fim[2];
    ASSERT_EQ(::pipe(fim), 0);
    std::vector<pid_t> filhos;
    for (int i = 0; i < 8; ++i) {
        const QByteArray proprio = nome(dir.filePath(QStringLiteral("outro%1").arg(i)));
        const QByteArray base = nome(f);
        const pid_t p = ::fork();
        ASSERT_GE(p, 0);
        if (p == 0) {
            // Plain system calls only until the end.
            ::close(fim[1]);
            const int a = ::open(proprio.constData(), O_RDWR | O_CREAT, 0600), b = ::open(base.constData(), O_RDONLY);
            pollfd pf{fim[0], POLLIN, 0};
            for (long n = 0;; ++n) {
                struct flock fl {};
                fl.l_whence = SEEK_SET;
                fl.l_start = n % 64;
                fl.l_len = 1 + n % 7;
                fl.l_type = n % 2 ? F_WRLCK : F_RDLCK;
                ::fcntl(a, F_SETLK, &fl);
                fl.l_type = F_RDLCK;
                ::fcntl(b, F_SETLK, &fl);
                fl.l_type = F_UNLCK;
                ::fcntl(a, F_SETLK, &fl);
                ::fcntl(b, F_SETLK, &fl);
                // A millisecond's rest every 64 rounds: the locks still come and go through
                // every look, and eight processes leave the cores to the connection they test
                // (spinning, they took most of a two-core machine for as long as it looked).
                if (n % 64 == 0 && ::poll(&pf, 1, 1) != 0) ::_exit(0);
            }
        }
        filhos.push_back(p);
    }
    ::close(fim[0]);
    const int aberturas = db::Connection::Aberturas();
    int falhas = 0;
    for (int olhar = 1; olhar <= 100000; ++olhar) {
        if (olhar % 1000 == 0) {
            if (!vende(cn, QStringLiteral("V%1").arg(olhar))) ++falhas;
        } else if (cn.Scalar("SELECT 1").toInt() != 1) {
            ++falhas;
        }
    }
    ::close(fim[1]);
    for (const pid_t p : filhos) ::waitpid(p, nullptr, 0);
    EXPECT_EQ(falhas, 0) << cn.lastError().toStdString();
    EXPECT_FALSE(cn.Substituido());
    EXPECT_EQ(db::Connection::Aberturas(), aberturas);
    EXPECT_EQ(bloqueios(f), antes);
    EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "101");
}

// The company file moved away, alone or with another company's file put at its name (a sync
// tool, a technician's mv), between sales or while one is written, with a second connection
// (a screen's) open on it: nothing more is written to either file, each stays whole, every
// acknowledged sale is in its own company once, the operator is told, no connection opens
// the other file, and once the file is put back the sale point sells again.
TEST(FicheirosVivos, AMovedOrReplacedFileIsNeverWrittenNorOpenedAgain)
{
    const struct {
        const char* caso;
        bool outra;      // another company's file put at the name
        bool aMeioVenda; // while a sale is written
        bool comEcra;    // a second connection open on the file
    } casos[] = {
        {"outra empresa no lugar", true, false, true},
        {"movido sem outro no lugar", false, false, true},
        {"outra empresa no lugar a meio da venda", true, true, true},
        {"outra empresa no lugar a meio da venda, sem ecrã", true, true, false},
    };
    QTemporaryDir modelo;
    const QString outraModelo = modelo.filePath("outra.db");
    kvtest::criaEmpresaSQLite(outraModelo);
    if (HasFatalFailure()) return;
    {
        db::Connection b(cs(outraModelo));
        for (int i = 0; i < 50; ++i) ASSERT_EQ(b.Execute(kInsere), 1);
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString f = dir.filePath("kravelo.db"), longe = dir.filePath("longe.db"), outra = dir.filePath("outra.db");
        kvtest::criaEmpresaSQLite(f);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QFile::copy(outraModelo, outra));
        db::Connection venda, ecra;
        ASSERT_TRUE(venda.Open(cs(f))) << venda.lastError().toStdString();
        if (c.comEcra) { ASSERT_TRUE(ecra.Open(cs(f))); }
        ASSERT_TRUE(vende(venda, "V1"));
        if (c.comEcra) { ASSERT_EQ(ecra.Scalar("SELECT COUNT(*) FROM Produto").toInt(), 1); }
        const auto troca = [&] {
            ASSERT_TRUE(QFile::rename(f, longe));
            if (c.outra) { ASSERT_TRUE(QFile::rename(outra, f)); }
        };
        if (c.aMeioVenda) {
            db::Transaccao t(venda);
            ASSERT_TRUE(t.ok());
            ASSERT_EQ(venda.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V2', 'venda')"), 1);
            troca();
            EXPECT_FALSE(t.Commit());
        } else {
            troca();
            EXPECT_FALSE(vende(venda, "V2"));
        }
        EXPECT_TRUE(venda.lastError().contains("foi movido ou substituído")) << venda.lastError().toStdString();
        EXPECT_TRUE(venda.Substituido());
        // Every call after fails saying so: a write outside a unit, the screen's read.
        EXPECT_EQ(venda.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V3', 'venda')"), -1);
        EXPECT_TRUE(venda.lastError().contains("Feche o programa, reponha o ficheiro da empresa")) << venda.lastError().toStdString();
        if (c.comEcra) {
            EXPECT_FALSE(ecra.Scalar("SELECT COUNT(*) FROM Produto").isValid());
            EXPECT_TRUE(ecra.lastError().contains("foi movido ou substituído")) << ecra.lastError().toStdString();
        }
        if (c.outra) {
            db::Connection nova;
            EXPECT_FALSE(nova.Open(cs(f))) << "a new connection opened the other company's file";
            EXPECT_TRUE(nova.lastError().contains("foi movido ou substituído")) << nova.lastError().toStdString();
            EXPECT_EQ(integro(f), "ok");
            EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "50");
            EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto WHERE DescProduto = 'venda'"), "0");
        }
        EXPECT_EQ(integro(longe), "ok");
        EXPECT_EQ(externo(longe, "SELECT group_concat(RefProduto) FROM Produto"), "V1");

        // Put back: the same file again under its name, and the sale point sells on.
        if (c.outra) { ASSERT_TRUE(QFile::rename(f, outra)); }
        ASSERT_TRUE(QFile::rename(longe, f));
        EXPECT_TRUE(vende(venda, "V4")) << venda.lastError().toStdString();
        EXPECT_FALSE(venda.Substituido());
        if (c.comEcra) {
            EXPECT_EQ(ecra.Scalar("SELECT group_concat(RefProduto) FROM (SELECT RefProduto FROM Produto ORDER BY 1)").toString(), "V1,V4")
                << ecra.lastError().toStdString();
        }
        venda.Close();
        ecra.Close();
        EXPECT_EQ(integro(f), "ok");
        EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "2");
        EXPECT_EQ(integro(outra), "ok");
        EXPECT_EQ(externo(outra, "SELECT COUNT(*) FROM Produto"), "50");
    }
}

// A connection closed while its path names another file (the program ended right after the
// swap, before another call): what it wrote goes into its own file, and the journal beside the
// other file holds none of it (a plain close would leave it there, to be taken for the other
// file's by its next user).
TEST(FicheirosVivos, ClosingOnAReplacedFileTouchesNothingByName)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db"), longe = dir.filePath("longe.db"), outra = dir.filePath("outra.db");
    kvtest::criaEmpresaSQLite(f);
    kvtest::criaEmpresaSQLite(outra);
    if (HasFatalFailure()) return;
    {
        db::Connection venda;
        ASSERT_TRUE(venda.Open(cs(f)));
        ASSERT_TRUE(vende(venda, "V1"));
        ASSERT_TRUE(QFile::rename(f, longe));
        ASSERT_TRUE(QFile::rename(outra, f));
    }
    EXPECT_EQ(integro(f), "ok");
    EXPECT_EQ(externo(f, "SELECT COUNT(*) FROM Produto"), "0");
    EXPECT_EQ(externo(f, "INSERT INTO Produto (RefProduto, DescProduto) VALUES ('B1', 'outra'); SELECT group_concat(RefProduto) FROM Produto"), "B1");
    EXPECT_EQ(integro(longe), "ok");
    EXPECT_EQ(externo(longe, "SELECT group_concat(RefProduto) FROM Produto"), "V1");
}

TEST(FicheirosVivos, TheProgramsFileRoutinesRefuseALiveDatabase)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(platform::readFile(f, platform::limits::text).has_value()) << "not open yet: an ordinary file";
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs(f))) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute(kInsere), 0);
    const QString antes = bloqueios(f);
    // By device and inode: another name of the same file is the same file.
    ASSERT_EQ(::link(QFile::encodeName(f).constData(), QFile::encodeName(dir.filePath("copia.txt")).constData()), 0);
    ASSERT_TRUE(QFile::link(f, dir.filePath("atalho")));
    for (const QString& alvo : {f, f + "-wal", f + "-shm", dir.filePath("copia.txt"), dir.filePath("atalho")}) {
        SCOPED_TRACE(alvo.toStdString());
        QString erro;
        EXPECT_FALSE(platform::readFile(alvo, platform::limits::text, &erro).has_value());
        EXPECT_TRUE(erro.contains("é a base de dados aberta pelo programa")) << erro.toStdString();
        EXPECT_FALSE(platform::readFirstLine(alvo, 100).has_value());
        platform::SafeFile w;
        EXPECT_FALSE(w.open(alvo));
        EXPECT_TRUE(w.errorString().contains("é a base de dados aberta pelo programa")) << w.errorString().toStdString();
    }
    EXPECT_EQ(bloqueios(f), antes);
    cn.Close();
    EXPECT_TRUE(platform::readFile(f, platform::limits::text).has_value()) << "closed: an ordinary file again";
}

// The file renamed away for a moment (a share away, an operator's mistake): a new connection
// (a screen's own) makes no empty database in its place, says so, and opens once it is back.
TEST(FicheirosVivos, OnlyTheConnectionThatMakesTheFileMayCreateIt)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db"), longe = dir.filePath("longe.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    db::Connection vivo;
    ASSERT_TRUE(vivo.Open(cs(f))) << vivo.lastError().toStdString();
    ASSERT_GE(vivo.Execute(kInsere), 0);
    ASSERT_TRUE(QFile::rename(f, longe));
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(100);
    db::Connection ecra;
    EXPECT_FALSE(ecra.Open(cs(f)));
    EXPECT_EQ(ecra.lastError().toStdString(), "Base de dados não encontrada: " + f.toStdString());
    EXPECT_FALSE(QFile::exists(f)) << "an empty database was made in the file's place";
    EXPECT_FALSE(ecra.Scalar("SELECT COUNT(*) FROM Produto").isValid());
    EXPECT_FALSE(QFile::exists(f));
    ASSERT_TRUE(QFile::rename(longe, f));
    QThread::msleep(150);
    EXPECT_EQ(ecra.Scalar("SELECT COUNT(*) FROM Produto").toInt(), 1) << ecra.lastError().toStdString();
    db::Connection::setIntervaloNovaTentativa(intervalo);

    db::Connection nova;
    nova.CriaFicheiro = true;
    EXPECT_TRUE(nova.Open(cs(dir.filePath("nova.db")))) << nova.lastError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("nova.db")));
}
