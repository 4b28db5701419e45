// The copy job's file steps (copy to a folder, ZIP, clean-up of old files) on a folder that
// holds a SQLite database the program has open: the database goes in whole (its rows still in
// the journal included), its journal never alone, nothing of it is removed, and the program's
// connections keep their locks (another process's read removes nothing under them).
#include "base/ClsCopyFiles.h"
#include "base/CopiaSeguranca.h"
#include "base/TrabalhoCopia.h"
#include "db/Connection.h"
#include "support/Feito.h"
#include "support/EmpresaFicheiro.h"
#include "support/LeitorExterno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

TEST(CopiaBaseViva, CopyZipAndCleanUpOfAFolderWithADatabaseInUse)
{
    QTemporaryDir dir;
    const QString dados = dir.filePath("dados"), file = dados + "/kravelo.db", destino = dir.filePath("copias");
    ASSERT_TRUE(QDir().mkpath(dados));
    const QString cs = "Provider=SQLite;Data Source=" + file;
    db::Connection a, b;
    a.CriaFicheiro = true;
    ASSERT_TRUE(a.Open(cs));
    ASSERT_GE(a.Execute("CREATE TABLE Venda (n INTEGER)"), 0);
    ASSERT_GE(a.Execute("INSERT INTO Venda VALUES (1)"), 0);
    ASSERT_TRUE(b.Open(cs));
    ASSERT_GE(b.Execute("INSERT INTO Venda VALUES (2)"), 0);
    const quint64 wal = kvtest::inode(file + "-wal");
    ASSERT_NE(wal, 0u);
    const auto linhas = [](const QString& f) {
        db::Connection c;
        c.ReadOnly = true;
        return c.Open("Provider=SQLite;Data Source=" + f) ? c.Scalar("SELECT COUNT(*) FROM Venda").toInt() : -1;
    };

    ClsCopyFiles copia;
    ASSERT_TRUE(kvtest::feito(copia.FazerACopy(dados + "/*", destino)));
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{"kravelo.db"});
    EXPECT_EQ(linhas(destino + "/kravelo.db"), 2);
    EXPECT_TRUE(kvtest::recusa(copia.FazerACopy(file + "-wal", destino)).contains("base de dados"));
    EXPECT_TRUE(ClsCopyFiles::FicheiroUnico(file));
    // A copy that cannot take its name leaves nothing of itself beside what stands there.
    const QString ocupada = dir.filePath("ocupada");
    ASSERT_TRUE(QDir().mkpath(ocupada + "/kravelo.db/dentro"));
    const platform::Resultado r = copia.FazerACopy(file, ocupada);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_TRUE(r.texto().startsWith("Erro a Copiar Nº ")) << r.paraRegisto().toStdString();
    EXPECT_EQ(QDir(ocupada).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"kravelo.db"});

    QString erro;
    const QString zip = dir.filePath("copia.zip");
    ASSERT_TRUE(kvtest::feito(CopiaSeguranca::CompactaFicheiros(zip, {file, file + "-wal", file + "-shm"}, {})));
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip), QStringList{"kravelo.db"});
    if (const platform::Resultado r = CopiaSeguranca::ExtraiZIP(zip, "kravelo.db", dir.filePath("extraida.db")); !r) FAIL() << r.paraRegisto().toStdString();
    EXPECT_EQ(linhas(dir.filePath("extraida.db")), 2);
    EXPECT_EQ(QDir(dir.path()).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList{}) << "no copy left beside the archive";

    TrabalhoCopia job;
    ASSERT_TRUE(kvtest::feito(job.DeleteOldFiles(0, dados, QDate::currentDate().addDays(1))));
    EXPECT_EQ(QDir(dados).entryList(QDir::Files | QDir::Hidden), (QStringList{"kravelo.db", "kravelo.db-shm", "kravelo.db-wal"}));

    // The connections still hold the file: another process's read and end remove nothing.
    EXPECT_EQ(kvtest::sqliteExterno(file, "SELECT COUNT(*) FROM Venda", &erro), "2") << erro.toStdString();
    ASSERT_GE(a.Execute("INSERT INTO Venda VALUES (3)"), 0);
    EXPECT_EQ(kvtest::sqliteExterno(file, "SELECT COUNT(*) FROM Venda", &erro), "3") << erro.toStdString();
    EXPECT_EQ(kvtest::inode(file + "-wal"), wal);
}

// Links to the live database handed to the ZIP (a hard link, a symbolic one, from another
// folder): each goes in as the database's whole copy made by the engine, never as the bare
// file without what its journal holds.
TEST(CopiaBaseViva, ALinkToTheLiveDatabaseIsZippedAsTheDatabase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kravelo.db"), outra = dir.filePath("outra");
    ASSERT_TRUE(QDir().mkpath(outra));
    db::Connection a;
    a.CriaFicheiro = true;
    ASSERT_TRUE(a.Open("Provider=SQLite;Data Source=" + file));
    ASSERT_GE(a.Execute("CREATE TABLE Venda (n INTEGER)"), 0);
    ASSERT_GE(a.Execute("INSERT INTO Venda VALUES (1), (2)"), 0);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(outra + "/fisica.db").constData()), 0);
    ASSERT_TRUE(QFile::link(file, outra + "/simbolica.db"));
    const quint64 wal = kvtest::inode(file + "-wal");
    QString erro;
    const QString zip = dir.filePath("copia.zip");
    ASSERT_TRUE(kvtest::feito(CopiaSeguranca::CompactaFicheiros(zip, {outra + "/fisica.db", outra + "/simbolica.db"}, {})));
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip), (QStringList{"fisica.db", "simbolica.db"}));
    for (const char* n : {"fisica.db", "simbolica.db"}) {
        SCOPED_TRACE(n);
        const QString extraida = dir.filePath(QStringLiteral("extraida-") + n);
        if (const platform::Resultado r = CopiaSeguranca::ExtraiZIP(zip, n, extraida); !r) FAIL() << r.paraRegisto().toStdString();
        EXPECT_EQ(kvtest::sqliteExterno(extraida, "SELECT COUNT(*) FROM Venda; PRAGMA integrity_check", &erro), "2\nok") << erro.toStdString();
    }
    EXPECT_EQ(kvtest::sqliteExterno(file, "SELECT COUNT(*) FROM Venda", &erro), "2") << erro.toStdString();
    ASSERT_GE(a.Execute("INSERT INTO Venda VALUES (3)"), 0);
    EXPECT_EQ(kvtest::inode(file + "-wal"), wal);
}

// The company's backup while another sale point reads (its older view holds the journal's
// newest sale back from the file): the backup is taken through the engine, so it holds that
// sale too, checks whole, and stands alone (no journal beside it; the file read by itself has
// every row). The company file is left as it was.
TEST(CopiaBaseViva, TheBackupOfACompanyInUseHoldsWhatOnlyItsJournalHolds)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db"), destino = dir.filePath("copias/empresa.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + f;
    db::Connection cn(cs);
    ASSERT_TRUE(cn.IsOpen()) << cn.lastError().toStdString();
    // The other sale point's read: a read transaction of its own, left open.
    sqlite3* leitor = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(f).constData(), &leitor, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        db::Transaccao venda(cn);
        ASSERT_EQ(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('V1', 'venda')"), 1);
        ASSERT_TRUE(venda.Commit()) << cn.lastError().toStdString();
    }
    const QString soEmpresa = dir.filePath("so-a-empresa.db");
    ASSERT_TRUE(QFile::copy(f, soEmpresa));
    ASSERT_EQ(kvtest::sqliteExterno(soEmpresa, "SELECT count(*) FROM Produto WHERE RefProduto = 'V1'"), "0") << "only in the journal";
    const platform::Resultado feita = CopiaSeguranca::CopiaBaseDados(cs, destino);
    sqlite3_exec(leitor, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(leitor);
    ASSERT_TRUE(kvtest::feito(feita));
    for (const char* s : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFile::exists(destino + s)) << s;
    EXPECT_EQ(kvtest::sqliteExterno(destino, "PRAGMA quick_check"), "ok");
    const QString so = dir.filePath("so-o-ficheiro.db");
    ASSERT_TRUE(QFile::copy(destino, so));
    EXPECT_EQ(kvtest::sqliteExterno(so, "SELECT DescProduto FROM Produto WHERE RefProduto = 'V1'"), "venda");
    EXPECT_EQ(cn.Scalar("SELECT DescProduto FROM Produto WHERE RefProduto = 'V1'").toString(), "venda");
}
