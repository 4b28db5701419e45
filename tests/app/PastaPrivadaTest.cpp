// A fresh demo and its user's settings are their owner's alone; an older folder left
// readable by everyone is mended at the next start, said once.
#include "app/CorrePrograma.h"
#include "app/PastaPrivada.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "support/Feito.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every entry under the folder (the folder too) whose mode lets group or others in.
QStringList abertos(const QString& pasta)
{
    QStringList r;
    QStringList todos{pasta};
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) todos << it.next();
    for (const QString& c : todos) {
        struct stat st {};
        if (::lstat(QFile::encodeName(c).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 0077))
            r << QStringLiteral("%1 %2").arg(st.st_mode & 0777, 0, 8).arg(c);
    }
    return r;
}

} // namespace

TEST(PastaPrivada, AFreshDemoAndItsSettingsAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("cfg");
    const QString demo = dir.filePath("demo");
    const kvtest::Saida s = kvtest::corre({"--create-demo", demo}, settings);
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // A start reads and writes the database (its -wal and -shm made) and the settings.
    const kvtest::Saida u = kvtest::corre({"--posto", demo, "U:[DEMO]"}, settings, {}, 120000);
    EXPECT_FALSE(u.crashed) << u.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(demo + "/kravelo.db"));
    EXPECT_TRUE(QFileInfo::exists(settings + "/segredo-maquina.key"));
    EXPECT_FALSE(QDir(settings).entryList({"*.ini"}).isEmpty());
    EXPECT_EQ(abertos(demo), QStringList());
    EXPECT_EQ(abertos(settings), QStringList());
    EXPECT_FALSE(u.out.contains("passaram a ser só do seu dono")) << u.out.toStdString();
}

TEST(PastaPrivada, AnOlderFolderIsMendedAtStartSaidOnce)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("cfg");
    const QString demo = dir.filePath("demo");
    ASSERT_EQ(kvtest::corre({"--create-demo", demo}, settings).code, 0);
    // As an older version left it: everything readable by everyone.
    QStringList todos{demo, settings};
    for (const QString& p : {demo, settings}) {
        QDirIterator it(p, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) todos << it.next();
    }
    for (const QString& c : todos) ::chmod(QFile::encodeName(c).constData(), QFileInfo(c).isDir() ? 0755 : 0644);
    ASSERT_FALSE(abertos(demo).isEmpty());

    const kvtest::Saida primeira = kvtest::corre({"--posto", demo, "U:[DEMO]"}, settings);
    EXPECT_TRUE(primeira.out.contains("Pasta " + QFileInfo(demo).canonicalFilePath() + ":")) << primeira.out.toStdString();
    EXPECT_TRUE(primeira.out.contains("Definições " + settings + ":")) << primeira.out.toStdString();
    EXPECT_EQ(abertos(demo), QStringList());
    EXPECT_EQ(abertos(settings), QStringList());
    const kvtest::Saida segunda = kvtest::corre({"--posto", demo, "U:[DEMO]"}, settings);
    EXPECT_FALSE(segunda.out.contains("passaram a ser só do seu dono")) << segunda.out.toStdString();
}

#include "app/PastaPrivada.h"
#include "db/Connection.h"

// Under the program's creation mask the SQLite files, the -wal and -shm included, are made
// for their owner alone, with no change to how the database layer opens them.
TEST(PastaPrivada, TheDatabaseAndItsWalAndShmAreMadeOwnerOnly)
{
    const mode_t antes = ::umask(022);
    PastaPrivada::RestringeCriacao();
    QTemporaryDir dir;
    const QString base = dir.filePath("empresa.db");
    {
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + base)) << cn.lastError().toStdString();
        ASSERT_GE(cn.Execute("CREATE TABLE t (a INTEGER)"), 0);
        ASSERT_GE(cn.Execute("INSERT INTO t VALUES (1)"), 0);
        for (const char* s : {"", "-wal", "-shm"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(base + s).constData(), &st), 0) << s;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << s;
        }
    }
    ::umask(antes);
}

// A crash leaves no core file with the process's memory unless a technician turned them on:
// the limit the start sets, and a child that crashes under it.
TEST(PastaPrivada, ACrashLeavesNoCoreFileUnlessATechnicianAsks)
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("KRAVELO_SETTINGS_DIR");
    qputenv("KRAVELO_SETTINGS_DIR", dir.path().toLocal8Bit());
    struct rlimit inicial {};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &inicial), 0);
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "TECNICO", "FicheirosCore", "1")));
    EXPECT_TRUE(PastaPrivada::LimitaFicheirosCore());
    struct rlimit r {};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &r), 0);
    EXPECT_EQ(r.rlim_cur, inicial.rlim_cur);
    EXPECT_EQ(r.rlim_max, inicial.rlim_max);

    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "TECNICO", "FicheirosCore", "0")));
    EXPECT_FALSE(PastaPrivada::LimitaFicheirosCore());
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &r), 0);
    EXPECT_EQ(r.rlim_cur, 0u);
    EXPECT_EQ(r.rlim_max, 0u);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::chdir(QFile::encodeName(dir.path()).constData());
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFSIGNALED(estado));
    EXPECT_FALSE(WCOREDUMP(estado));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("core")));
    if (antes.isNull()) qunsetenv("KRAVELO_SETTINGS_DIR");
    else qputenv("KRAVELO_SETTINGS_DIR", antes);
}

// The start's words for the entries it mended: one is one, not "1 ficheiros e pastas".
TEST(PastaPrivada, AvisoDosReparadosNoSingularENoPlural)
{
    struct Caso { const char* rotulo; int n; const char* texto; };
    const Caso casos[] = {
        {"Pasta", 1, "Pasta /p: 1 ficheiro ou pasta passou a ser só do seu dono."},
        {"Pasta", 2, "Pasta /p: 2 ficheiros e pastas passaram a ser só do seu dono."},
        {"Definições", 15, "Definições /p: 15 ficheiros e pastas passaram a ser só do seu dono."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PastaPrivada::AvisoReparados(QString::fromUtf8(c.rotulo), QStringLiteral("/p"), c.n), QString::fromUtf8(c.texto)) << c.n;
}
