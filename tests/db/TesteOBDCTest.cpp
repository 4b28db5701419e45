/*
 * Checks what the connection test answers: a failed Connect gives a fixed heading, the connection
 * text with its password masked, and the driver's reason in parentheses, while a good string
 * opens. The plain cases need no server; the parameterised ones take their connection string from
 * the DbTest fixture and run per engine, with the password cases skipped on SQLite. One case
 * enciphers a password, deciphers it and connects with the result. Exclusive opening is tried
 * first while the fixture still holds the file, then after it lets go.
 */
#include "crypto/Cls2001Criptar.h"
#include "base/RotinasLigacao.h"
#include "db/ConnectionString.h"
#include "db/clsTesteOBDC.h"
#include "support/DbTest.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using db::clsTesteOBDC;
using kvtest::DbTest;

namespace {
const QString kFalha = QStringLiteral("LIGAÇÃO N/ESTABELECIDA:");
const QString kSucesso = QStringLiteral("LIGAÇÃO ESTABELECIDA C/ SUCESSO");
} // namespace

TEST(clsTesteOBDC, EmptyStringFails)
{
    clsTesteOBDC t;
    const platform::Resultado r = t.Connect(QString());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().startsWith(kFalha + "\r\n(")) << r.texto().toStdString();
    EXPECT_TRUE(r.texto().endsWith(u')'));
    // The line break and the two parentheses make four characters, so with no connection text to
    // show, anything beyond heading plus 4 is the reason itself.
    EXPECT_GT(r.texto().size(), kFalha.size() + 4); // the driver's reason is there
    EXPECT_FALSE(r.textoMotor().isEmpty());
}

TEST(clsTesteOBDC, FailureMasksThePassword)
{
    clsTesteOBDC t;
    const QString cs = "Provider=Oracle;SERVER=h;UID=u;PWD=segredo99;Y=1";
    const platform::Resultado r = t.Connect(cs);
    EXPECT_FALSE(r);
    // "Y=1" is no key of a connection string: it may be the tail of a password holding ";".
    EXPECT_TRUE(r.texto().startsWith(kFalha + "Provider=Oracle;SERVER=h;UID=u;PWD=********\r\n(")) << r.texto().toStdString();
    // paraRegisto() is a second rendering of the same result, so masking texto() alone would not
    // be enough.
    EXPECT_FALSE(r.paraRegisto().contains("segredo99"));
}

// The password is hidden where the connection text holds it, never by searching the reason
// for its letters: a one-letter password that the reason also holds leaves the reason whole.
TEST(clsTesteOBDC, OneLetterPasswordLeavesTheReasonWhole)
{
    // Each letter must occur in the reason its case produces, which the ASSERT on razao confirms;
    // otherwise the case would prove nothing. The second case also spells the key Password=
    // instead of PWD=.
    const struct {
        const char* cs;
        const char* letra;
    } casos[] = {
        {"Provider=Oracle;SERVER=h;UID=u;PWD=o", "o"},
        {"Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;Password=e;Connect Timeout=2", "e"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cs);
        const QString cs = QString::fromLatin1(c.cs);
        // A separate connection fetches the bare reason first, so the expected text is built
        // without going through Connect.
        db::Connection cn;
        cn.ReadOnly = true;
        ASSERT_FALSE(cn.Open(cs));
        const QString razao = cn.lastError();
        ASSERT_TRUE(razao.contains(QLatin1String(c.letra))) << razao.toStdString();
        clsTesteOBDC t;
        const platform::Resultado r = t.Connect(cs);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.texto().toStdString(), (kFalha + db::maskPassword(cs) + "\r\n(" + razao + ")").toStdString());
        // maskPassword() also built the expected text above, so equality alone would hold even if
        // it masked nothing.
        EXPECT_TRUE(r.texto().contains("=********")) << r.texto().toStdString();
    }
}

TEST(clsTesteOBDC, SQLiteFileMissingOrNotADatabase)
{
    QTemporaryDir dir;
    clsTesteOBDC t;
    const QString missing = dir.filePath("nada.db");
    EXPECT_FALSE(t.Connect("Provider=SQLite;Data Source=" + missing));
    EXPECT_FALSE(QFileInfo::exists(missing)); // no empty database made on the way
    QFile f(dir.filePath("lixo.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite reads a file's header only when it first needs the contents, not on opening. These
    // 4096 bytes are no such header, so Connect must go far enough to read them and report the
    // engine's refusal.
    f.write(QByteArray(4096, 'x'));
    f.close();
    const platform::Resultado r = t.Connect("Provider=SQLite;Data Source=" + f.fileName());
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith(kFalha));
}

TEST(clsTesteOBDC, UnreachableServerFails)
{
    clsTesteOBDC t;
    // Nothing is expected to listen on port 1 of the local machine, so the attempt is refused at
    // once; the two-second timeout bounds the wait otherwise.
    const platform::Resultado r = t.Connect("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;PWD=pw12345;Connect Timeout=2");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains("PWD=********"));
    EXPECT_FALSE(r.paraRegisto().contains("pw12345"));
}

TEST(clsTesteOBDC, NetworkFileSystemsFromMounts)
{
    // /proc/mounts writes a space in a mount point as the octal escape 040, so the third line must
    // be decoded before it can match "/mnt/loja dados".
    const QString mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "server:/export /mnt/nfs nfs4 rw 0 0\n"
        "//nas/dados /mnt/loja\\040dados cifs rw 0 0\n"
        "tmpfs /mnt/nfs/local tmpfs rw 0 0\n"
        "u@h:/x /home/u/remoto fuse.sshfs rw 0 0\n";
    // The deepest mount point wins, compared by whole path components. /mnt/nfs/local/loja.db lies
    // under /, /mnt/nfs and /mnt/nfs/local and gives tmpfs; /mnt/nfsx/loja.db only shares letters
    // with /mnt/nfs, so it falls back to / and ext4.
    const struct { const char* path; const char* type; bool rede; } casos[] = {
        {"/var/lib/kravelo/loja.db", "ext4", false},
        {"/mnt/nfs/loja.db", "nfs4", true},
        {"/mnt/nfsx/loja.db", "ext4", false},
        {"/mnt/loja dados/loja.db", "cifs", true},
        {"/mnt/nfs/local/loja.db", "tmpfs", false},
        {"/home/u/remoto/a.db", "fuse.sshfs", true},
    };
    for (const auto& c : casos) {
        const QString type = clsTesteOBDC::tipoSistemaFicheiros(QString::fromUtf8(c.path), mounts);
        EXPECT_EQ(type, QString::fromLatin1(c.type)) << c.path;
        EXPECT_EQ(clsTesteOBDC::sistemaFicheirosRede(type), c.rede) << c.path;
    }
    EXPECT_TRUE(clsTesteOBDC::sistemaFicheirosRede("smb3"));
    EXPECT_EQ(clsTesteOBDC::tipoSistemaFicheiros("/x", ""), "");
}

class TesteOBDCTest : public DbTest {};

TEST_P(TesteOBDCTest, ConnectOpensTheDatabase)
{
    clsTesteOBDC t;
    const platform::Resultado r = t.Connect(connectionString());
    EXPECT_TRUE(r) << r.paraRegisto().toStdString();
    EXPECT_EQ(clsTesteOBDC::TextoLigada(), kSucesso);
    EXPECT_TRUE(DV2004RotinasBase::TestaLigacao(connectionString()));
}

// The test server trusts every local login, so the refusal comes from an unknown role.
TEST_P(TesteOBDCTest, RefusedLoginMasksThePassword)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite files have no password";
    QString cs = connectionString();
    const db::ConnectionParams params = db::parseConnectionString(cs);
    cs.replace("PWD=" + params.password, "PWD=ErradaXY77", Qt::CaseInsensitive);
    // A pair that is not found leaves the text unchanged; with the real user still in place the
    // login would succeed and the test would fail, not pass unnoticed.
    cs.replace("UID=" + params.user, "UID=ninguem_kv", Qt::CaseInsensitive);
    clsTesteOBDC t;
    const platform::Resultado r = t.Connect(cs);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains("PWD=********"));
    EXPECT_FALSE(r.paraRegisto().contains("ErradaXY77"));
    EXPECT_FALSE(DV2004RotinasBase::TestaLigacao(cs));
}

TEST_P(TesteOBDCTest, EncipheredPasswordOpensTheServer)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite files have no password";
    QTemporaryDir settings;
    qputenv("KRAVELO_SETTINGS_DIR", settings.path().toLocal8Bit());
    const QString cs = connectionString();
    const QString pwd = db::parseConnectionString(cs).password;
    const qsizetype p = cs.indexOf("PWD=", 0, Qt::CaseInsensitive);
    const qsizetype q = cs.indexOf(u';', p);
    // Cuts the password pair out and leaves a text ready for a new one: "SERVER=h;PWD=x;UID=u" has
    // p = 9 and q = 14 and becomes "SERVER=h;UID=u;". When the pair comes last, q is -1 and
    // nothing follows the left part.
    const QString semSenha = cs.left(p) + (q < 0 ? QString() : cs.mid(q + 1) + u';');

    // The writer's steps: two digits (31: shift 4 under the modulus 9), the password lowered
    // by the shift, two filler characters, enciphered under the built-in key.
    QString plano = "31";
    // 31 leaves 4 when divided by 9, so a password "kv" becomes "gr" and the whole plain text
    // "31grab".
    for (const QChar c : pwd) plano += QChar(c.unicode() - 4);
    plano += "ab";
    const auto c = crypto::Cls2001Criptar::Encripta(plano, "kv");
    ASSERT_TRUE(c);
    const QString cifrada = semSenha + "PWD=[DV]" + c->texto;
    // An empty password fails here too, since "PWD=" is always found, so the round trip below
    // cannot pass on nothing.
    ASSERT_FALSE(cifrada.contains("PWD=" + pwd));

    const QString aberta = DV2004RotinasBase::DescodificaSenhaLigacao(cifrada);
    // The server lets a known role in whatever its password, so Connect alone would not reveal a
    // wrong decipherment.
    EXPECT_EQ(db::parseConnectionString(aberta).password, pwd);
    clsTesteOBDC t;
    EXPECT_TRUE(t.Connect(aberta));

    // No [DV] mark is put in front here: the output of CifraSenhaLigacao must be recognised as it
    // stands.
    const QString terceira = semSenha + "PWD=" + DV2004RotinasBase::CifraSenhaLigacao(pwd, 12, true);
    EXPECT_TRUE(t.Connect(DV2004RotinasBase::DescodificaSenhaLigacao(terceira)));
    // A failure never shows the enciphered value either.
    const platform::Resultado r = t.Connect(QString(cifrada).replace("DATABASE=", "DATABASE=nada_", Qt::CaseInsensitive));
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.paraRegisto().contains(c->texto));
}

TEST_P(TesteOBDCTest, OpenExclusivo)
{
    clsTesteOBDC t;
    if (engine() != db::Engine::SQLite) {
        const platform::Resultado r = t.OpenExclusivo(connectionString());
        // The text is the same as for a file in use, so only the kind tells this lasting refusal
        // from a Conflito worth retrying.
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), "LIGAÇAO EM USO POR OUTRO UTILIZADOR.");
        return;
    }
    exec("CREATE TABLE T (Id INTEGER)");
    exec("INSERT INTO T VALUES (1)");
    // The fixture's own connection holds the file: another's, so trying again later may do.
    const platform::Resultado emUso = t.OpenExclusivo(connectionString());
    EXPECT_EQ(emUso.tipo(), platform::Falha::Conflito);
    EXPECT_EQ(emUso.texto(), "LIGAÇAO EM USO POR OUTRO UTILIZADOR.");
    cn().Close();
    // The expected answer depends on where the test folder lies. canonicalFilePath() resolves
    // symbolic links, so the mount of the real file is looked up; it gives an empty path for a
    // missing file, so the table must have been created first.
    const bool local = !clsTesteOBDC::sistemaFicheirosRede(
        clsTesteOBDC::tipoSistemaFicheiros(QFileInfo(db::parseConnectionString(connectionString()).file).canonicalFilePath(),
                                           [] { QFile m("/proc/mounts"); m.open(QIODevice::ReadOnly); return QString::fromLocal8Bit(m.readAll()); }()));
    const platform::Resultado r = t.OpenExclusivo(connectionString());
    EXPECT_EQ(r.ok(), local);
    EXPECT_EQ(r.texto(), local ? QString() : QStringLiteral("DADOS INSTALADOS EM REDE."));
    // The test leaves the file usable by others.
    ASSERT_TRUE(cn().Open(connectionString()));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    EXPECT_FALSE(t.OpenExclusivo("Provider=SQLite;Data Source=" + folder() + "/nada.db"));
}

KV_ON_BOTH_ENGINES(TesteOBDCTest);
