// A SQLite restore killed half-way leaves its copy (as large as the database) beside the live
// file, and the copy it was putting in: the next start removes them at once (nobody holds its
// owner file), and never the copy of a restore another process still runs. The same for the
// folder a restore read its backup into, on either engine.
#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"
#include "db/Connection.h"
#include "db/SqliteFile.h"
#include "support/Feito.h"
#include "support/EmpresaFicheiro.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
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
    const QString vivo = dir.filePath("kravelo.db"), copia = dir.filePath(".kravelo.db.restauro"), dono = copia + ".dono";
    // The copy the engine's backup was putting into the live file when it was killed.
    const QString posta = vivo + "-reposicao.db";
    const QString cs = "Provider=SQLite;Data Source=" + vivo;
    kvtest::criaEmpresaSQLite(vivo);
    if (HasFatalFailure()) return;
    QString erro;
    const auto arranca = [&] {
        const auto r = base::VerificaBaseDadosArranque(cs, dir.path(), QDate::currentDate(), true);
        erro = r.resultado().paraRegisto();
        return r.ok();
    };
    enum Dono { SemDono, DonoMorto, DonoVivo };
    struct Caso {
        const char* nome;
        bool velha, presa;
        Dono dono;
        bool fica;
    } casos[] = {
        {"its restore killed a moment ago", false, false, DonoMorto, false},
        {"its restore still going, between two steps", false, false, DonoVivo, true},
        {"its restore still going, for a long time", true, false, DonoVivo, true},
        {"an earlier version's, left long ago", true, false, SemDono, false},
        {"an earlier version's, written a moment ago", false, false, SemDono, true},
        {"an earlier version's, held by its restore", true, true, SemDono, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(kvtest::feito(db::copiaSqlite(vivo, copia)));
        QFile j(copia + "-journal");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.close();
        if (c.velha) envelhece(copia);
        if (c.dono != SemDono) {
            for (const QString& f : {posta, posta + "-journal"}) {
                QFile x(f);
                ASSERT_TRUE(x.open(QIODevice::WriteOnly));
            }
        }
        QProcess presa, restauro;
        if (c.presa) {
            // Another process with a lock on the copy, as the engine takes them.
            presa.start("python3", {"-c", "import fcntl,sys,time\nf=open(sys.argv[1],'rb')\nfcntl.lockf(f,fcntl.LOCK_SH,1,1073741826)\n"
                                          "print('preso',flush=True)\ntime.sleep(60)", copia});
            ASSERT_TRUE(presa.waitForReadyRead(10000));
        }
        if (c.dono != SemDono) {
            // The restoring process with its owner file held, as a restore holds it.
            restauro.start("python3", {"-c", "import fcntl,sys,time\nf=open(sys.argv[1],'a')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                             "print('dono',flush=True)\ntime.sleep(60)", dono});
            ASSERT_TRUE(restauro.waitForReadyRead(10000));
            if (c.dono == DonoMorto) restauro.kill(), restauro.waitForFinished();
        }
        ASSERT_TRUE(arranca()) << erro.toStdString();
        EXPECT_EQ(QFile::exists(copia), c.fica);
        EXPECT_EQ(QFile::exists(copia + "-journal"), c.fica);
        EXPECT_EQ(QFile::exists(dono), c.dono == DonoVivo);
        if (c.dono != SemDono) {
            EXPECT_EQ(QFile::exists(posta), c.fica);
            EXPECT_EQ(QFile::exists(posta + "-journal"), c.fica);
        }
        if (c.dono == DonoVivo) {
            // A second restore is refused while the first holds the copy, which stays as it was.
            CopiaSeguranca::Reposicao deFora;
            deFora.deFora = true;
            EXPECT_FALSE(kvtest::guardaFalha(CopiaSeguranca::RestauraBaseDados(vivo, cs, &deFora), erro));
            EXPECT_TRUE(erro.contains("outro restauro de " + vivo + " está em curso")) << erro.toStdString();
            EXPECT_TRUE(QFile::exists(copia) && QFile::exists(copia + "-journal"));
        }
        if (c.presa) presa.kill(), presa.waitForFinished();
        if (c.dono == DonoVivo) restauro.kill(), restauro.waitForFinished();
        QFile::remove(copia);
        QFile::remove(copia + "-journal");
        QFile::remove(dono);
        QFile::remove(posta);
        QFile::remove(posta + "-journal");
    }
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
    EXPECT_TRUE(cn.TableExists("Produto"));
}

// The folders restores read their backups into: one whose process was killed is removed at the
// next start, one a process still holds stays (beside the company file and in the sale point's
// folder alike).
TEST(RestauroInterrompido, TheNextStartRemovesTheReadBackupOfAKilledRestoreOnly)
{
    QTemporaryDir dir;
    const QString vivo = dir.filePath("kravelo.db"), cs = "Provider=SQLite;Data Source=" + vivo;
    kvtest::criaEmpresaSQLite(vivo);
    if (HasFatalFailure()) return;
    const QString morta = dir.filePath(".kravelo-leitura-Morta1"), viva = dir.filePath(".kravelo-leitura-Viva22");
    for (const QString& p : {morta, viva}) {
        ASSERT_TRUE(QDir().mkpath(p));
        QFile f(p + "/copia");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    QProcess restauro;
    restauro.start("python3", {"-c", "import fcntl,os,sys,time\nf=os.open(sys.argv[1],os.O_RDONLY)\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                     "print('dono',flush=True)\ntime.sleep(60)", viva});
    ASSERT_TRUE(restauro.waitForReadyRead(10000));
    const auto r = base::VerificaBaseDadosArranque(cs, dir.path(), QDate::currentDate(), true);
    EXPECT_TRUE(r.ok()) << r.resultado().paraRegisto().toStdString();
    EXPECT_FALSE(QFileInfo::exists(morta));
    EXPECT_TRUE(QFileInfo::exists(viva + "/copia"));
    restauro.kill();
    restauro.waitForFinished();
}

TEST(RestauroInterrompido, ARestoreLeavesNeitherItsCopyNorItsOwnerFile)
{
    QTemporaryDir dir;
    const QString vivo = dir.filePath("kravelo.db"), copia = dir.filePath("copia.db");
    kvtest::criaEmpresaSQLite(vivo);
    if (HasFatalFailure()) return;
    const QString cs = "Provider=SQLite;Data Source=" + vivo;
    ASSERT_TRUE(kvtest::feito(db::copiaSqlite(vivo, copia)));
    // A sale made after the copy: the restore takes the company back to the copy, without it.
    const auto vendas = [&] {
        db::Connection cn;
        return cn.Open(cs) ? cn.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'DEPOIS'").toInt() : -1;
    };
    {
        db::Connection cn;
        ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
        ASSERT_EQ(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('DEPOIS', 'depois da cópia')"), 1) << cn.lastError().toStdString();
    }
    ASSERT_EQ(vendas(), 1);
    // A copy made with the engine alone, without the company's seal: the owner's word taken.
    CopiaSeguranca::Reposicao deFora;
    deFora.deFora = true;
    ASSERT_TRUE(kvtest::feito(CopiaSeguranca::RestauraBaseDados(copia, cs, &deFora)));
    EXPECT_EQ(vendas(), 0) << "the company is the copy's again";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".restauro"), QStringList());
    // Nor the backup it read, nor a journal beside the backup.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("leitura"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(copia + "-shm"));
}
