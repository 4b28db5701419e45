// A SQLite company file shared with other processes (a technician's sqlite3 shell, a second
// sale point, a backup tool): opening one more connection of the program never drops the
// locks its other connections hold, so the other process never takes itself for the file's
// last user and never checkpoints and removes the journal the program still writes into.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/SqliteFile.h"
#include "support/Feito.h"
#include "support/EmpresaFicheiro.h"
#include "support/LeitorExterno.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FicheiroPartilhado, AnotherProcessReadingTheCompanyFileLeavesTheProgramsJournal)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(file);
    if (HasFatalFailure()) return;
    kvtest::confirmaLeitorExterno(file, "INSERT INTO Produto (RefProduto, DescProduto) VALUES (hex(randomblob(6)), 'Café')",
                                  "SELECT COUNT(*) FROM Produto");
}

// The checks run on a file the program already holds (the file's header, the start's
// structure check) read it through the engine: the program's connections keep their locks.
TEST(FicheiroPartilhado, ChecksOfAHeldFileKeepTheConnectionsLocks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kravelo.db");
    const QString cs = "Provider=SQLite;Data Source=" + file;
    kvtest::criaEmpresaSQLite(file);
    if (HasFatalFailure()) return;
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
    QString erro;
    ASSERT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('A', 'a')"), 0);
    const quint64 wal = kvtest::inode(file + "-wal");
    ASSERT_NE(wal, 0u);
    EXPECT_TRUE(kvtest::feito(db::checkSqliteFile(file, false)));
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa(cs)));
    EXPECT_EQ(kvtest::sqliteExterno(file, "SELECT COUNT(*) FROM Produto", &erro), "1") << erro.toStdString();
    ASSERT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('B', 'b')"), 0);
    EXPECT_EQ(kvtest::sqliteExterno(file, "SELECT COUNT(*) FROM Produto", &erro), "2") << erro.toStdString();
    EXPECT_EQ(kvtest::inode(file + "-wal"), wal);
}
