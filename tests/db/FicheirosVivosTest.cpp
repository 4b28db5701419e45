// The SQLite files the process holds: no routine of the program reads or replaces them as
// plain files, a lock dropped by some other code is noticed and taken again before the next
// write, and only the connection that makes a new file may create one.
#include "db/Connection.h"
#include "platform/SafeFile.h"
#include "support/EmpresaFicheiro.h"
#include "support/LeitorExterno.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString cs(const QString& f) { return QStringLiteral("Provider=SQLite;Data Source=") + f; }
QString bloqueios(const QString& f)
{
    return (kvtest::bloqueiosDoProcesso(f) + kvtest::bloqueiosDoProcesso(f + "-shm")).join(", ");
}
const char* const kInsere = "INSERT INTO Produto (RefProduto, DescProduto) VALUES (hex(randomblob(6)), 'Café')";

// What any code of the process may do to a file it was handed: open it and close it.
void abreEFecha(const QString& f)
{
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    x.read(16);
}

} // namespace

TEST(FicheirosVivos, ALockDroppedByOtherCodeIsTakenAgainBeforeTheNextWrite)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("kravelo.db");
    kvtest::criaEmpresaSQLite(f);
    if (HasFatalFailure()) return;
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs(f))) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute(kInsere), 0);
    const QString antes = bloqueios(f);
    ASSERT_EQ(antes.count(','), 1) << antes.toStdString();
    const int perdidos = db::Connection::BloqueiosPerdidos(), aberturas = db::Connection::Aberturas();

    // A plain open and close of the database, then of its -shm: the kernel drops the locks.
    for (const QString& alvo : {f, f + "-shm"}) {
        SCOPED_TRACE(alvo.toStdString());
        abreEFecha(alvo);
        ASSERT_NE(bloqueios(f), antes);
        QThread::msleep(250); // the sale comes a moment later
        {
            db::Transaccao venda(cn);
            ASSERT_TRUE(venda.ok()) << cn.lastError().toStdString();
            ASSERT_EQ(cn.Execute(kInsere), 1) << cn.lastError().toStdString();
            ASSERT_TRUE(venda.Commit()) << cn.lastError().toStdString();
        }
        EXPECT_EQ(bloqueios(f), antes);
        // Another process's read and close now leaves the journal in place.
        const quint64 wal = kvtest::inode(f + "-wal");
        ASSERT_NE(wal, 0u);
        QString erro;
        EXPECT_EQ(kvtest::sqliteExterno(f, "SELECT COUNT(*) FROM Produto", &erro), cn.Scalar("SELECT COUNT(*) FROM Produto").toString())
            << erro.toStdString();
        EXPECT_EQ(kvtest::inode(f + "-wal"), wal);
    }
    EXPECT_EQ(db::Connection::BloqueiosPerdidos(), perdidos + 2);
    EXPECT_EQ(db::Connection::Aberturas(), aberturas + 2); // each time opened anew

    // A read a moment later notices too, without a write.
    abreEFecha(f);
    QThread::msleep(600);
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Produto").toInt(), 3);
    EXPECT_EQ(db::Connection::BloqueiosPerdidos(), perdidos + 3);
    EXPECT_EQ(bloqueios(f), antes);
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
