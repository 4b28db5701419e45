// The built program against a hostile sale point folder: one case (or more) per fault it
// must withstand. Each start runs as a child process with a time limit and must end with a
// clear message and a non-zero exit within it: never a hang, a crash, a write outside the
// folder, a change to a foreign file, or a password in any output.
#include "app/CorrePrograma.h"
#include "db/Connection.h"
#include "support/EstragaSQLite.h"
#include "support/EstragaSQLite.h"
#include "support/ServidorParado.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// Handed to each child run. The timeouts the cases set in their connection lines are 2 or 3
// seconds, so a run that reaches 60000 ms is stuck, not slow.
constexpr int kHostilLimiteMs = 60000;
// The test password in two parts, looked for separately: one case puts a ";" between them, and a
// mask that stopped there would still let the second part out.
const QStringList kHostilSenhas{QStringLiteral("Segredo"), QStringLiteral("#991")};

// Every file under a folder with a digest of its contents (links by their target).
QStringList hostilRetrato(const QString& pasta)
{
    QStringList out;
    // System also lists pipes, sockets and broken links, so a stray one shows in the picture too.
    // Links to folders are not followed.
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QString linha = fi.filePath();
        // Asked before isFile(), which follows links: the other way round, a link to a file would
        // be recorded by the target's contents and a changed link could pass unseen.
        if (fi.isSymLink()) {
            linha += " -> " + fi.symLinkTarget();
        } else if (fi.isFile()) {
            QFile f(fi.filePath());
            // A file that cannot be opened keeps its bare path, so its appearance or removal still
            // shows.
            if (f.open(QIODevice::ReadOnly))
                linha += ' ' + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        out << linha;
    }
    // The iterator promises no order; sorted, two pictures of the same folder compare equal as
    // lists.
    out.sort();
    return out;
}

// Copies only the files directly in the folder, no subfolders. QFile::copy never overwrites, so
// the target must not hold those names yet. A failed ASSERT_TRUE leaves this function alone; the
// caller goes on with the test marked as failed.
void hostilCopia(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    for (const QFileInfo& fi : QDir(de).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QFile::copy(fi.filePath(), para + '/' + fi.fileName())) << fi.filePath().toStdString();
}

// One demo sale point for the whole table (company database, signing keys, settings),
// made once and copied for each case.
struct HostilModelo {
    QTemporaryDir dir;
    QString pasta, cfg;
    bool ok = false;
    // ASSERT_ macros return from the function and cannot be used in a constructor, so a failure is
    // added by hand and kept in ok for the test to stop on.
    HostilModelo()
    {
        pasta = dir.filePath("demo");
        cfg = dir.filePath("cfg");
        const kvtest::Saida s = kvtest::corre({"--create-demo", pasta}, cfg);
        ok = s.code == 0;
        if (!ok) ADD_FAILURE() << s.err.toStdString();
    }
};

const HostilModelo& hostilModelo()
{
    // Built on the first call and kept until the test program ends, when its temporary folder is
    // removed. A failed build is kept as well, not tried again.
    static HostilModelo m;
    return m;
}

// A case's world: its own copy of the demo, a folder outside it with a file no start may
// touch, and a private runtime folder for the instance socket.
struct HostilAmbiente {
    QTemporaryDir dir;
    QString pasta, cfg, fora, runtime, alheio;
    QStringList args;
    HostilAmbiente()
    {
        pasta = dir.filePath("posto");
        cfg = dir.filePath("cfg");
        fora = dir.filePath("fora");
        runtime = dir.filePath("run");
        hostilCopia(hostilModelo().pasta, pasta);
        hostilCopia(hostilModelo().cfg, cfg);
        QDir().mkpath(fora);
        QDir().mkpath(runtime);
        // Owner only (0700), as the XDG rules ask of a runtime folder.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        alheio = fora + "/alheio.txt";
        kvtest::escreve(alheio, "de outra pessoa\r\n");
        // The demo's connection file names its database by absolute path: this copy's own.
        kvtest::escreve(pasta + "/InstDV.txt", "Provider=SQLite;Data Source=kravelo.db\r\n");
        // No operator is given by default, so a start that gets past its checks stops at the
        // login: the cases that expect exit 6 count on this. Cases that must go further add
        // "U:[DEMO]".
        args = {"--posto", pasta};
    }
    void ligacao(const QByteArray& linha) { kvtest::escreve(pasta + "/InstDV.txt", linha + "\r\n"); }
    void definicao(const QString& chave, const QString& valor)
    {
        // QSettings writes its changes at the latest when destroyed, at the end of this call, so
        // the value is on disk before the child starts.
        QSettings s(cfg + "/APP_DV_014.ini", QSettings::IniFormat);
        s.setValue(chave, valor);
    }
    void sql(const QString& comando)
    {
        db::Connection cn;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + pasta + "/kravelo.db"));
        // Only a negative result counts as a failure here: a command such as DROP TABLE has no
        // rows to count.
        ASSERT_GE(cn.Execute(comando), 0) << cn.lastError().toStdString();
    }
};

// One row of the table. prepara spoils a fresh copy before the start; codigo and deve are what the
// start must give; verifica, when set, runs after the common checks. An ASSERT_ that fails inside
// either function leaves only that function.
struct HostilCaso {
    const char* falha;  // the fault of the list it stands for
    const char* nome;
    std::function<void(HostilAmbiente&)> prepara;
    int codigo;
    QStringList deve;   // in standard error
    std::function<void(const HostilAmbiente&, const kvtest::Saida&)> verifica = nullptr;
};

} // namespace

// For each row the loop makes a new world, lets prepara spoil it, pictures the outside folder,
// runs the program, and applies the checks common to all rows before the row's own verifica. A new
// fault needs only a new row.
TEST(ProgramaHostil, EveryHostileStartEndsCleanlyWithinTheLimit)
{
    ASSERT_TRUE(hostilModelo().ok);
    auto servidor = kvtest::ServidorParado::falso();
    ASSERT_TRUE(servidor);
    const QByteArray porta = QByteArray::number(servidor->porta());
    // This and lock carry state from a row's prepara to its verifica. The lambdas hold them by
    // reference, so they must be declared before the table and outlive the loop.
    QByteArray alheiaAntes;
    int lock = -1;

    const HostilCaso casos[] = {
        {"1", "server lets the client in, then never answers",
         [&](HostilAmbiente& a) {
             a.ligacao("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=" + porta
                       + ";DATABASE=loja;UID=caixa;PWD=Segredo#991;Connect Timeout=3;Command Timeout=2");
         },
         3, {"não respondeu", "PWD=********"}},
        {"9", "server asked for TLS it does not offer (SSL Mode)",
         [&](HostilAmbiente& a) {
             a.ligacao("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=" + porta
                       + ";DATABASE=loja;UID=caixa;PWD=Segredo#991;SSL Mode=Require;Connect Timeout=3");
         },
         3, {"SSL"}},
        {"2", "connection file is a named pipe",
         [](HostilAmbiente& a) {
             QFile::remove(a.pasta + "/InstDV.txt");
             // The old file is removed first because mkfifo fails on an existing name. Opening a
             // pipe to read blocks until someone writes, so a start that did not look at the file
             // type would hang here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(a.pasta + "/InstDV.txt").constData(), 0600), 0);
         },
         2, {"InstDV.txt", "não é um ficheiro normal"}},
        {"2", "connection file is a huge sparse file",
         [](HostilAmbiente& a) {
             kvtest::escreve(a.pasta + "/InstDV.txt", "Provider=SQLite;Data Source=kravelo.db");
             // Grows the file to 3221225472 bytes (3 GiB) of zeros after a good first line, taking
             // almost no disk. The LL matters: 3 << 30 does not fit a 32-bit int.
             ASSERT_EQ(::truncate(QFile::encodeName(a.pasta + "/InstDV.txt").constData(), 3LL << 30), 0);
         },
         2, {"InstDV.txt", "longa demais"}},
        {"2", "settings file is an endless device (no operator given: the start then stops at the login)",
         [](HostilAmbiente& a) {
             QFile::remove(a.pasta + "/CFGPOSTO.txt");
             // Reading /dev/zero never reaches an end. Exit 6 shows that the refused settings file
             // is reported but does not stop the start, which goes on to the login.
             ASSERT_TRUE(QFile::link("/dev/zero", a.pasta + "/CFGPOSTO.txt"));
         },
         6, {"CFGPOSTO.txt", "não é um ficheiro normal"}},
        {"3", "error log is a link to a file outside",
         [](HostilAmbiente& a) {
             // The target lies in the folder pictured before the run, so anything written through
             // the link shows as a change there.
             ASSERT_TRUE(QFile::link(a.alheio, a.pasta + "/LOG_ERROS_DV.txt"));
             // A bad line makes the start write to the error log.
             QFile f(a.pasta + "/CFGPOSTO.txt");
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("PR_LIN=99999999\r\n");
         },
         6, {"CARREGAR LINHAS DE CONFIGURAÇÃO", "LOG_ERROS_DV.txt leva para fora"}},
        {"4", "database file is another program's SQLite database",
         [&](HostilAmbiente& a) {
             const QString f = a.pasta + "/alheia.sqlite";
             ASSERT_TRUE(kvtest::criaSQLiteAlheia(f, {"CREATE TABLE agenda (nome TEXT)"}));
             QFile b(f);
             ASSERT_TRUE(b.open(QIODevice::ReadOnly));
             alheiaAntes = b.readAll();
             a.ligacao("Provider=SQLite;Data Source=alheia.sqlite");
         },
         5, {"alheia.sqlite", "não é uma base de dados de empresa"},
         [&](const HostilAmbiente& a, const kvtest::Saida&) {
             QFile b(a.pasta + "/alheia.sqlite");
             ASSERT_TRUE(b.open(QIODevice::ReadOnly));
             EXPECT_EQ(b.readAll(), alheiaAntes) << "the foreign database was changed";
             // In write-ahead mode SQLite puts changes in this side file first, where comparing
             // the main file's bytes would miss them.
             EXPECT_FALSE(QFileInfo::exists(a.pasta + "/alheia.sqlite-wal"));
         }},
        {"4", "database file is empty",
         [](HostilAmbiente& a) {
             // SQLite opens a zero-byte file as a new, empty database, so the refusal must come
             // from the program. The size checked afterwards shows that nothing was made in it.
             kvtest::escreve(a.pasta + "/vazia.db", "");
             a.ligacao("Provider=SQLite;Data Source=vazia.db");
         },
         3, {"vazia.db", "vazio"},
         [](const HostilAmbiente& a, const kvtest::Saida&) { EXPECT_EQ(QFileInfo(a.pasta + "/vazia.db").size(), 0); }},
        {"5", "password with \";\" under another spelling",
         [](HostilAmbiente& a) {
             // The key is echoed as typed and its value masked: "Password = ..." must come out as
             // "Password =********", with the blank before "=" kept.
             a.ligacao("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=loja;UID=caixa;Password = Segredo;#991;Connect Timeout=2");
         },
         3, {"Password =********"}},
        {"5", "password of the usual key with a blank before \"=\"",
         [](HostilAmbiente& a) {
             a.ligacao("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=loja;UID=caixa;PWD =Segredo#991;Connect Timeout=2");
         },
         3, {"PWD =********"}},
        {"6", "users table missing",
         [](HostilAmbiente& a) { a.sql("DROP TABLE Users"); },
         5, {"Users"}},
        {"6", "damaged page in the company database",
         [](HostilAmbiente& a) { kvtest::estragaPaginaSQLite(a.pasta + "/kravelo.db", "Config"); },
         5, {"kravelo.db", "danificada"}},
        {"7", "another instance holds the folder, reached through a link",
         [&](HostilAmbiente& a) {
             a.definicao("Windows/Activa", "1");
             a.definicao("Windows/Maximo", "1");
             // The test itself plays the other instance, holding the lock while the child runs.
             // O_CLOEXEC keeps the descriptor out of the started program, which would otherwise
             // share the lock.
             lock = ::open(QFile::encodeName(a.pasta + "/.kravelo.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
             ASSERT_GE(lock, 0);
             ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
             // The child gets another path to the same folder, so it must find the lock by the
             // real folder and not by the path's text.
             ASSERT_TRUE(QFile::link(a.pasta, a.dir.filePath("atalho")));
             a.args = {"--posto", a.dir.filePath("atalho"), "U:[DEMO]"};
         },
         7, {},
         [&](const HostilAmbiente&, const kvtest::Saida& s) {
             // This message goes to standard output, while deve looks only in standard error,
             // hence the empty list above. The lock is released only after the run.
             EXPECT_TRUE(s.out.contains("já está aberto")) << s.out.toStdString();
             ::close(lock);
         }},
        {"8", "public key damaged",
         [](HostilAmbiente& a) {
             kvtest::escreve(a.pasta + "/mykeyPU.pem", "-----BEGIN PUBLIC KEY-----\nlixo\n-----END PUBLIC KEY-----\n");
             a.args << "U:[DEMO]";
         },
         5, {"Chave Publica"}},
        {"9", "a flood of bad number lines in the settings",
         [](HostilAmbiente& a) {
             QFile f(a.pasta + "/CFGPOSTO.txt");
             ASSERT_TRUE(f.open(QIODevice::Append));
             // Of the 300 bad lines the first is reported by itself and the other 299 in one
             // summary, so the heading must appear exactly twice.
             for (int i = 0; i < 300; ++i) f.write("ME_LIN=99999999\r\n");
         },
         6, {"ME_LIN", "linha", "Mais 299 linha"},
         [](const HostilAmbiente&, const kvtest::Saida& s) { EXPECT_EQ(s.err.count("CARREGAR LINHAS DE CONFIGURAÇÃO"), 2); }},
        {"9", "private key file is an endless device",
         [](HostilAmbiente& a) {
             QFile::remove(a.pasta + "/mykeyEnc.pem");
             ASSERT_TRUE(QFile::link("/dev/zero", a.pasta + "/mykeyEnc.pem"));
             a.args << "U:[DEMO]";
         },
         5, {"não é um ficheiro normal"}},
    };

    for (const HostilCaso& c : casos) {
        SCOPED_TRACE(std::string("fault ") + c.falha + ": " + c.nome);
        HostilAmbiente a;
        c.prepara(a);
        // Taken after prepara, so that only what the program changes can make a difference.
        const QStringList foraAntes = hostilRetrato(a.fora);
        QProcessEnvironment env;
        env.insert("XDG_RUNTIME_DIR", a.runtime);
        const kvtest::Saida s = kvtest::corre(a.args, a.cfg, {}, kHostilLimiteMs, env);
        // EXPECT_ and not ASSERT_ from here on: one failure must not skip the remaining rows, nor
        // the verifica that closes the lock.
        EXPECT_FALSE(s.hung) << "no end within " << kHostilLimiteMs << " ms";
        EXPECT_FALSE(s.crashed) << s.err.toStdString();
        EXPECT_EQ(s.code, c.codigo) << s.err.toStdString();
        for (const QString& d : c.deve) EXPECT_TRUE(s.err.contains(d)) << d.toStdString() << "\n" << s.err.toStdString();
        for (const QString& senha : kHostilSenhas) {
            EXPECT_FALSE((s.out + s.err).contains(senha)) << s.err.toStdString();
            // The outside file is read too, since in one case the error log is a link to it. A log
            // that does not exist passes: not every start writes one.
            for (const QString& f : {a.pasta + "/LOG_ERROS_DV.txt", a.alheio}) {
                QFile log(f);
                if (log.open(QIODevice::ReadOnly)) {
                    EXPECT_FALSE(log.readAll().contains(senha.toUtf8())) << f.toStdString();
                }
            }
        }
        EXPECT_EQ(hostilRetrato(a.fora), foraAntes) << "a file outside the sale point folder changed";
        // Sockets are listed only with QDir::System; without it this check would pass whatever was
        // left.
        EXPECT_TRUE(QDir(a.runtime).entryList(QDir::System | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .filter(".sock")
                        .isEmpty())
            << "an instance socket was left behind";
        if (c.verifica) c.verifica(a, s);
        std::printf("[ hostile ] fault %s | %-80s | exit %d | %5lld ms\n", c.falha, c.nome, s.code, (long long)s.ms);
    }
}
