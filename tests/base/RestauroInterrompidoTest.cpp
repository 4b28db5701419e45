// A SQLite restore killed half-way leaves its copy (as large as the database) beside the live
// file: the next start removes it, and never the copy of a restore another process still runs.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/SqliteFile.h"
#include "support/EmpresaFicheiro.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void envelhece(const QString& f)
{
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::ReadWrite));
    ASSERT_TRUE(x.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
}
} // namespace

TEST(RestauroInterrompido, TheNextStartRemovesTheLeftCopyOnly)
{
    QTemporaryDir dir;
    const QString vivo = dir.filePath("kravelo.db"), copia = dir.filePath(".kravelo.db.restauro");
    const QString cs = "Provider=SQLite;Data Source=" + vivo;
    kvtest::criaEmpresaSQLite(vivo);
    if (HasFatalFailure()) return;
    QString erro;
    const auto arranca = [&] { return base::VerificaBaseDadosArranque(cs, dir.path(), QDate::currentDate(), true, &erro); };
    struct Caso {
        const char* nome;
        bool velha, presa, fica;
    } casos[] = {
        {"left by a killed restore", true, false, false},
        {"written a moment ago", false, false, true},
        {"held by a restore still going", true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(db::copiaSqlite(vivo, copia, &erro)) << erro.toStdString();
        QFile j(copia + "-journal");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.close();
        if (c.velha) envelhece(copia);
        QProcess dono;
        if (c.presa) {
            // Another process with a lock on the copy, as the engine takes them.
            dono.start("python3", {"-c", "import fcntl,sys,time\nf=open(sys.argv[1],'rb')\nfcntl.lockf(f,fcntl.LOCK_SH,1,1073741826)\n"
                                         "print('preso',flush=True)\ntime.sleep(60)", copia});
            ASSERT_TRUE(dono.waitForReadyRead(10000));
        }
        ASSERT_TRUE(arranca()) << erro.toStdString();
        EXPECT_EQ(QFile::exists(copia), c.fica);
        EXPECT_EQ(QFile::exists(copia + "-journal"), c.fica);
        if (c.presa) dono.kill(), dono.waitForFinished();
        QFile::remove(copia);
        QFile::remove(copia + "-journal");
    }
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
    EXPECT_TRUE(cn.TableExists("Produto"));
}
