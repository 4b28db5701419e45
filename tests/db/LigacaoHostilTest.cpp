// Connections against hostile input: password forms in messages, the usual key spellings,
// files that are no SQLite database, and servers that stop answering.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "db/clsTesteOBDC.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/EstragaSQLite.h"
#include "support/ServidorParado.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using kvtest::DbTest;

namespace {
QByteArray hostilHash(const QString& path)
{
    if (!QFileInfo(path).isFile()) return QFileInfo(path).isSymLink() ? "link" : "other"; // a pipe would block a plain read
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}
} // namespace

TEST(SenhaLigacao, EveryPasswordFormIsMasked)
{
    const struct {
        const char* text;
        const char* masked;
    } casos[] = {
        {"SERVER=h;PWD=abc;UID=u", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD=ab;cd;UID=u", "SERVER=h;PWD=********;UID=u"},         // ";" inside the password
        {"SERVER=h;PWD=ab;cd", "SERVER=h;PWD=********"},
        {"SERVER=h;PWD=ab;x=y;UID=u", "SERVER=h;PWD=********;UID=u"},         // an unknown "key" is the password's
        {"SERVER=h;Password=abc;UID=u", "SERVER=h;Password=********;UID=u"},
        {"SERVER=h; PWD =abc ;DATABASE=d", "SERVER=h; PWD =********;DATABASE=d"},
        {"SERVER=h;password = abc", "SERVER=h;password =********"},
        {"SERVER=h;PWD=\"a;b\";UID=u", "SERVER=h;PWD=********;UID=u"},       // quoted forms
        {"SERVER=h;PWD={a;}}b};UID=u", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD=[DV]x;y=z", "SERVER=h;PWD=********"},                  // enciphered: to the end
        {"a PWD=x;Connect Timeout=3 b Password=y", "a PWD=********;Connect Timeout=3 b Password=********"},
        {"host=db password=segredo1 user=x\nnext", "host=db password=********\nnext"},
        {"SERVER=h;UID=u", "SERVER=h;UID=u"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(db::maskPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

TEST(SenhaLigacao, UsualKeySpellingsAndSslModeAreRead)
{
    const db::ConnectionParams p = db::parseConnectionString(
        "Provider=PostgreSQL; Host = h1 ;Port=6000;Initial Catalog=loja;User ID=caixa;Password =s1;SSL Mode=VerifyFull;"
        "Timeout=7;Command Timeout=9");
    EXPECT_EQ(p.host.trimmed(), "h1");
    EXPECT_EQ(p.port, 6000);
    EXPECT_EQ(p.database, "loja");
    EXPECT_EQ(p.user, "caixa");
    EXPECT_EQ(p.password, "s1");
    EXPECT_EQ(p.sslMode, "verify-full");
    EXPECT_TRUE(p.sslModeValid);
    EXPECT_EQ(p.connectTimeout, 7);
    EXPECT_EQ(p.commandTimeout, 9);
    EXPECT_EQ(db::parseConnectionString("Provider=PostgreSQL;sslmode=require").sslMode, "require");
    EXPECT_FALSE(db::parseConnectionString("Provider=PostgreSQL;sslmode=sometimes").sslModeValid);
    // The classic spellings still win where both stand.
    EXPECT_EQ(db::parseConnectionString("UID=a;User ID=b;PWD=x").user, "a");
    db::Connection cn;
    EXPECT_FALSE(cn.Open("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;sslmode=sometimes"));
    EXPECT_TRUE(cn.lastError().contains("SSL Mode")) << cn.lastError().toStdString();
}

// A file that is not a database of this program is never changed: not an empty file, not
// a text file, not another program's SQLite database (no switch to WAL, no files beside it).
TEST(FicheiroSQLite, ForeignFilesAreRecognisedWithoutChange)
{
    QTemporaryDir dir;
    const QString vazio = dir.filePath("vazio.db"), texto = dir.filePath("texto.db"), alheia = dir.filePath("alheia.sqlite"),
                  canal = dir.filePath("canal.db");
    QFile(vazio).open(QIODevice::WriteOnly);
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Provider=nada\r\n");
    }
    ASSERT_TRUE(kvtest::criaSQLiteAlheia(alheia, {"CREATE TABLE notas (t TEXT)", "INSERT INTO notas VALUES ('minha')"}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(canal).constData(), 0600), 0);

    for (const QString& f : {vazio, texto, alheia, canal}) {
        const QByteArray antes = hostilHash(f);
        const QString cs = "Provider=SQLite;Data Source=" + f;
        QElapsedTimer t;
        t.start();
        db::clsTesteOBDC teste;
        const bool ligou = teste.Connect(cs).ok();
        const platform::Resultado r = base::VerificaBaseDadosEmpresa(cs);
        const QString erro = r.texto();
        EXPECT_FALSE(r) << f.toStdString();
        EXPECT_TRUE(erro.contains(f)) << r.paraRegisto().toStdString();
        if (f != alheia) {
            EXPECT_FALSE(ligou) << f.toStdString();
            db::Connection cn; // not even a read-write open touches it
            EXPECT_FALSE(cn.Open(cs));
            EXPECT_TRUE(cn.lastError().contains(f)) << cn.lastError().toStdString();
        } else {
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
            EXPECT_TRUE(erro.contains("não é uma base de dados de empresa")) << erro.toStdString();
        }
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(hostilHash(f), antes) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(f + "-wal")) << f.toStdString();
    }
    EXPECT_EQ(QFileInfo(vazio).size(), 0);
}

class BaseDadosEmpresaTest : public DbTest {};

// The check at start names what is wrong: a core table missing, or a damaged file.
TEST_P(BaseDadosEmpresaTest, MissingCoreTableIsNamed)
{
    createCompanyDatabase();
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa(connectionString())));
    exec("DROP TABLE Users");
    const platform::Resultado r = base::VerificaBaseDadosEmpresa(connectionString());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains("Users")) << r.paraRegisto().toStdString();
}

KV_ON_BOTH_ENGINES(BaseDadosEmpresaTest);

TEST(BaseDadosEmpresa, DamagedSQLiteFileFailsTheIntegrityCheck)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("empresa.db");
    {
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + file));
        ASSERT_TRUE(kvtest::feito(base::CriarBaseDadosEmpresa(cn, true)));
    }
    ASSERT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa("Provider=SQLite;Data Source=" + file)));
    kvtest::estragaPaginaSQLite(file, "Config");
    const platform::Resultado r = base::VerificaBaseDadosEmpresa("Provider=SQLite;Data Source=" + file);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains("danificada") && r.texto().contains(file)) << r.paraRegisto().toStdString();
}

// At the program's start the whole file is read only when that protects: a page damaged
// outside the tables the start reads passes a start after a clean end with a recent check,
// and fails one after an unclean end (the run's mark left behind), on request, and once the
// last check is a week old. A check that passed is recorded and its request removed.
TEST(BaseDadosEmpresa, StartChecksTheWholeFileAfterAnUncleanEndOnRequestAndWeekly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("empresa.db"), pasta = dir.filePath("posto");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString cs = "Provider=SQLite;Data Source=" + file;
    {
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open(cs));
        ASSERT_TRUE(kvtest::feito(base::CriarBaseDadosEmpresa(cn, true)));
    }
    const QDate hoje(2024, 5, 2);
    QString erro;
    // The first start of the folder checks (no check recorded), then marks the run.
    auto motivo = base::VerificaBaseDadosArranque(cs, pasta, hoje, true);
    ASSERT_TRUE(kvtest::feito(motivo));
    EXPECT_EQ(*motivo, QStringLiteral("periódica"));
    {
        base::UsoBaseDados uso(pasta);
        EXPECT_TRUE(QFile::exists(base::UsoBaseDados::Ficheiro(pasta)));
    }
    EXPECT_FALSE(QFile::exists(base::UsoBaseDados::Ficheiro(pasta))); // a clean end
    kvtest::estragaPaginaSQLite(file, "Produto");
    motivo = base::VerificaBaseDadosArranque(cs, pasta, hoje.addDays(6), true);
    ASSERT_TRUE(kvtest::feito(motivo));
    EXPECT_TRUE(motivo->isEmpty()) << motivo->toStdString();

    const auto falha = [&](const QDate& dia, bool primeira) {
        const auto r = base::VerificaBaseDadosArranque(cs, pasta, dia, primeira);
        erro = r.resultado().paraRegisto();
        return !r && r.resultado().texto().contains("danificada");
    };
    {
        QFile marca(base::UsoBaseDados::Ficheiro(pasta)); // what a killed run leaves
        ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(falha(hoje, true)) << erro.toStdString();
    // Another run of the folder still going: its mark says nothing.
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosArranque(cs, pasta, hoje, false)));
    QFile::remove(base::UsoBaseDados::Ficheiro(pasta));
    {
        QFile pedido(QDir(pasta).filePath("verificar-base-dados"));
        ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(falha(hoje, true)) << erro.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("verificar-base-dados"))); // still asked: it did not pass
    QFile::remove(QDir(pasta).filePath("verificar-base-dados"));
    EXPECT_TRUE(falha(hoje.addDays(7), true)) << erro.toStdString();
}

// A server that lets the client in and then never answers: the open gives up, with a
// message saying so, within the limit (command time-out + connect time-out + a few seconds).
TEST(ServidorParado, OpenGivesUpWithinTheLimit)
{
    auto servidor = kvtest::ServidorParado::falso();
    ASSERT_TRUE(servidor);
    const QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=%1;DATABASE=x;UID=u;PWD=Segredo#991;"
                                      "Connect Timeout=2;Command Timeout=1")
                           .arg(servidor->porta());
    QElapsedTimer t;
    t.start();
    db::Connection cn;
    EXPECT_FALSE(cn.Open(cs));
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(servidor->ligacoes(), 1);
    EXPECT_TRUE(cn.lastError().contains("não respondeu")) << cn.lastError().toStdString();
    EXPECT_FALSE(cn.IsOpen());
    // The connection test says it the same way, and the password stays hidden.
    db::clsTesteOBDC teste;
    const platform::Resultado r = teste.Connect(cs);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().contains("não respondeu")) << r.texto().toStdString();
    EXPECT_FALSE(r.paraRegisto().contains("Segredo"));
}

// The same stall in the middle of a write transaction: the statement gives up within the
// limit, the connection is given up, and nothing of the transaction is written.
TEST(ServidorParado, StallDuringAWriteLeavesNothingWritten)
{
    if (kvtest::postgresSkipped()) GTEST_SKIP() << "PostgreSQL left out of this run (KRAVELO_SKIP_PG)";
    QString reason;
    auto base = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &reason);
    ASSERT_TRUE(base) << reason.toStdString();
    db::Connection directa;
    // The table is the owner's, as every company table is; the sale login writes its rows.
    {
        db::Connection dono;
        ASSERT_TRUE(dono.Open(base->connectionStringDono())) << dono.lastError().toStdString();
        ASSERT_GE(dono.Execute("CREATE TABLE Venda (Id INTEGER PRIMARY KEY, Total NUMERIC(19,4))"), 0) << dono.lastError().toStdString();
    }
    ASSERT_TRUE(directa.Open(base->connectionString()));

    QString cs;
    auto proxy = kvtest::ServidorParado::proxyDe(base->connectionString(), &cs);
    ASSERT_TRUE(proxy);
    db::Connection cn;
    cn.CommandTimeout = 2;
    ASSERT_TRUE(cn.Open(cs)) << cn.lastError().toStdString();
    {
        db::Transaccao t(cn);
        ASSERT_TRUE(t.ok());
        ASSERT_EQ(cn.Execute("INSERT INTO Venda VALUES (1, 10)"), 1);
        proxy->silenciar();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(cn.Execute("INSERT INTO Venda VALUES (2, 20)"), -1);
        EXPECT_LT(relogio.elapsed(), 15000);
        EXPECT_TRUE(cn.lastError().contains("não respondeu")) << cn.lastError().toStdString();
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_TRUE(cn.Perdida()); // opened again by the next call
    EXPECT_EQ(directa.Scalar("SELECT COUNT(*) FROM Venda").toInt(), 0);
}
