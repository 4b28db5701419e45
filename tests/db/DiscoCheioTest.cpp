#include "db/Connection.h"
#include "support/DiscoCheio.h"

#include <gtest/gtest.h>

// A company file on a disk that fills: the write fails with what the operator can do about
// it in Portuguese, and SQLite's own text after it for the technician.
TEST(SqliteDiscoCheio, WriteOnAFullDiskSaysDiscoCheioInPortuguese)
{
    kvtest::DiscoCheio disco(256);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    db::Connection cn;
    cn.CriaFicheiro = true;
    ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + disco.caminho("empresa.db"))) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute("CREATE TABLE T (Id INTEGER, Texto TEXT)"), 0) << cn.lastError().toStdString();
    const QString texto(16 * 1024, u'x');
    bool falhou = false;
    for (int i = 0; i < 100 && !falhou; ++i) falhou = cn.Execute("INSERT INTO T VALUES (?, ?)", {i, texto}) < 0;
    ASSERT_TRUE(falhou) << "the disk never filled";
    EXPECT_TRUE(cn.lastError().startsWith(QStringLiteral("Disco cheio: liberte espaço no disco e repita. ["))) << cn.lastError().toStdString();
    EXPECT_TRUE(cn.lastError().contains(QStringLiteral("database or disk is full"))) << cn.lastError().toStdString();
    EXPECT_EQ(cn.lastErrorNumber(), 13);
    // As a result: the engine's failure, the operator's text without SQLite's words.
    const platform::Resultado r = cn.ultimaFalha();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), QStringLiteral("Disco cheio: liberte espaço no disco e repita."));
    EXPECT_TRUE(r.textoMotor().contains(QStringLiteral("database or disk is full"))) << r.textoMotor().toStdString();
}
