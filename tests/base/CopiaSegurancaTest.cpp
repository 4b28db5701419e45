#include "base/CopiaSeguranca.h"
#include "base/TrabalhoCopia.h"
#include "base/ValoresPrograma.h"
#include "platform/TextFile.h"
#include "db/Recordset.h"
#include "support/DbTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace CopiaSeguranca;

namespace {

class BackupTest : public kvtest::DbTest {
protected:
    static QStringList tabelas(db::Connection& cn)
    {
        const QString sql = cn.engine() == db::Engine::SQLite
                                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
                                : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                                 "AND table_type = 'BASE TABLE' ORDER BY table_name");
        QStringList out;
        for (db::Recordset rs = cn.OpenRecordset(sql); !rs.Eof(); rs.MoveNext()) out << rs.Text(0).toLower();
        out.sort();
        return out;
    }
    // Row count and a digest of the rows (in a fixed order) of one table.
    static QPair<int, QByteArray> resumo(db::Connection& cn, const QString& tabela)
    {
        QStringList linhas;
        for (db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM ") + tabela); !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Text(i);
            linhas << campos.join(u'\x1f');
        }
        linhas.sort();
        return {int(linhas.size()), QCryptographicHash::hash(linhas.join(u'\n').toUtf8(), QCryptographicHash::Sha256)};
    }
};

} // namespace

TEST_P(BackupTest, DemoCompanyBackupZipsAndRestoresToAnIdenticalCopy)
{
    createCompanyDatabase(true);
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('BK1', 'Café d''avó ✓')");

    QTemporaryDir dir;
    const QString bak = dir.filePath("empresa.bak"), zip = dir.filePath("copia.zip");
    QString erro;
    ASSERT_TRUE(CopiaBaseDados(connectionString(), bak, &erro)) << erro.toStdString();
    ASSERT_TRUE(CopiaBaseDados(connectionString(), bak, &erro)) << "a second run replaces the file: " << erro.toStdString();
    QStringList reportados;
    ASSERT_EQ(CompactaFicheiros(zip, {bak}, [&](const QString& f, qint64, qint64, double, double total, bool completo) {
                  if (completo) reportados << QFileInfo(f).fileName() + QString::number(total);
              }, &erro), 0) << erro.toStdString();
    EXPECT_EQ(reportados, QStringList{"empresa.bak100"});
    EXPECT_EQ(ConteudoZIP(zip), QStringList{"empresa.bak"});
    const QString extraido = dir.filePath("extraido.bak");
    ASSERT_TRUE(ExtraiZIP(zip, "empresa.bak", extraido, &erro)) << erro.toStdString();

    QString motivo;
    auto alvo = kvtest::TempDatabase::create(engine(), &motivo);
    ASSERT_TRUE(alvo) << motivo.toStdString();
    ASSERT_TRUE(RestauraBaseDados(extraido, alvo->connectionString(), &erro)) << erro.toStdString();
    db::Connection copia;
    ASSERT_TRUE(copia.Open(alvo->connectionString())) << copia.lastError().toStdString();

    const QStringList origem = tabelas(cn());
    ASSERT_GT(origem.size(), 20);
    EXPECT_EQ(tabelas(copia), origem);
    int comLinhas = 0;
    for (const QString& t : origem) {
        const auto a = resumo(cn(), t), b = resumo(copia, t);
        EXPECT_EQ(a.first, b.first) << t.toStdString();
        EXPECT_EQ(a.second, b.second) << t.toStdString();
        if (a.first > 0) ++comLinhas;
    }
    EXPECT_GT(comLinhas, 5);
    // The restored copy works as a database: text equality still ignores case.
    EXPECT_EQ(copia.Scalar("SELECT COUNT(*) FROM Produto WHERE DescProduto = 'CAFé D''AVó ✓'").toInt(), 1);
    EXPECT_EQ(copia.Scalar("SELECT COUNT(*) FROM Produto WHERE DescProduto = 'CAFé D''AVó ✓'").toInt(),
              cn().Scalar("SELECT COUNT(*) FROM Produto WHERE DescProduto = 'CAFé D''AVó ✓'").toInt());
}

TEST_P(BackupTest, FailuresComeBackAsTexts)
{
    QString erro;
    QString cs = connectionString();
    if (engine() == db::Engine::SQLite) cs = "Provider=SQLite;Data Source=/nonexistent/dir/x.db";
    else cs.replace(QRegularExpression("DATABASE=[^;]*", QRegularExpression::CaseInsensitiveOption), "DATABASE=kv_nao_existe");
    QTemporaryDir dir;
    EXPECT_FALSE(CopiaBaseDados(cs, dir.filePath("x.bak"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.contains(db::parseConnectionString(connectionString()).password.isEmpty()
                                   ? QStringLiteral("\x01")
                                   : db::parseConnectionString(connectionString()).password));
}
// A job that lists two databases backs each one up from itself, under its own name; a name
// that is no database there fails the job with a message naming it.
TEST_P(BackupTest, JobBacksUpEachDatabaseItNames)
{
    createCompanyDatabase();
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('PRINCIPAL', 'x')");
    // The second database on the same server (SQLite: a file beside the company's).
    QString motivo;
    std::unique_ptr<kvtest::TempDatabase> outra;
    QString csOutra;
    if (engine() == db::Engine::SQLite) {
        csOutra = "Provider=SQLite;Data Source=" + QFileInfo(cn().params().file).absolutePath() + "/segunda.db";
    } else {
        outra = kvtest::TempDatabase::create(engine(), &motivo);
        ASSERT_TRUE(outra) << motivo.toStdString();
        csOutra = outra->connectionString();
    }
    {
        db::Connection c2;
        ASSERT_TRUE(c2.Open(csOutra)) << c2.lastError().toStdString();
        ASSERT_GE(c2.Execute("CREATE TABLE Segunda (Nome VARCHAR(20))"), 0) << c2.lastError().toStdString();
        ASSERT_GE(c2.Execute("INSERT INTO Segunda (Nome) VALUES ('SEGUNDA')"), 0);
    }
    const QString principal = db::databaseName(cn().params());
    const QString segunda = db::databaseName(db::parseConnectionString(csOutra));
    ASSERT_NE(principal, segunda);

    QTemporaryDir dir;
    const auto corre = [&](const QStringList& bases, QStringList& registados, QStringList& erros) {
        QStringList linhas{"T=Cópia", "L=" + dir.filePath("bk_")};
        for (const QString& b : bases) linhas << "B=" + b;
        EXPECT_TRUE(platform::TextFile::writeLines(dir.filePath("copy.txt"), linhas));
        TrabalhoCopia job;
        job.AposBackup = [&](const QString& base, const QString& ficheiro) { registados << base + ">" + QFileInfo(ficheiro).fileName(); };
        job.OnErrorBackup = [&](const QString& t) { erros << t; };
        EXPECT_TRUE(job.LoadAllCfg(dir.filePath("InstDV.txt"), dir.filePath("copy.txt"), true)) << job.Mensagem.toStdString();
        return job.ExecutarBackups();
    };
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    QStringList registados, erros;
    EXPECT_TRUE(corre({principal, segunda}, registados, erros)) << erros.join("\n").toStdString();
    EXPECT_EQ(registados, (QStringList{principal + ">bk_" + principal + ".BAK", segunda + ">bk_" + segunda + ".BAK"}));

    // Each backup holds its own database.
    const auto restaura = [&](const QString& nome, const QString& sql) {
        QString erro, razao;
        auto alvo = kvtest::TempDatabase::create(engine(), &razao);
        if (!alvo) return QString("no database: ") + razao;
        if (!RestauraBaseDados(dir.filePath("bk_" + nome + ".BAK"), alvo->connectionString(), &erro)) return erro;
        db::Connection c;
        if (!c.Open(alvo->connectionString())) return c.lastError();
        return c.Scalar(sql).toString();
    };
    EXPECT_EQ(restaura(segunda, "SELECT Nome FROM Segunda"), "SEGUNDA");
    EXPECT_EQ(restaura(principal, "SELECT RefProduto FROM Produto"), "PRINCIPAL");

    // A pattern takes every database it matches.
    registados.clear();
    EXPECT_TRUE(corre({segunda.left(segunda.size() - 3) + "*"}, registados, erros)) << erros.join("\n").toStdString();
    EXPECT_EQ(registados, QStringList{segunda + ">bk_" + segunda + ".BAK"});

    // A database that is not there stops the job with its name; the ones before it are done.
    registados.clear();
    EXPECT_FALSE(corre({segunda, "kv_nao_existe", principal}, registados, erros));
    EXPECT_EQ(registados, QStringList{segunda + ">bk_" + segunda + ".BAK"});
    ASSERT_EQ(erros.size(), 2);
    EXPECT_EQ(erros[0], " Erro!");
    EXPECT_TRUE(erros[1].contains("kv_nao_existe")) << erros[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bk_kv_nao_existe.BAK")));
    // Names that would leave the server's databases are refused.
    for (const QString& mau : {QString("../fora"), QString("-Fp"), QString("host=outro")}) {
        erros.clear();
        EXPECT_FALSE(corre({mau}, registados, erros)) << mau.toStdString();
        ASSERT_EQ(erros.size(), 2);
        EXPECT_TRUE(erros[1].contains(mau)) << erros[1].toStdString();
    }
    DV2004RotinasBase::Valores().Reset();
}

KV_ON_BOTH_ENGINES(BackupTest);

TEST(ZipFile, ErrorCodesAndTexts)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    QString d;
    EXPECT_EQ(CompactaFicheiros(dir.filePath("z.zip"), {}, {}, &d), 212);
    EXPECT_EQ(CompactaFicheiros(dir.filePath("z.zip"), {dir.filePath("nao.txt")}, {}, &d), 212);
    EXPECT_EQ(CompactaFicheiros(dir.filePath("semPasta/z.zip"), {f.fileName()}, {}, &d), 221);
    EXPECT_EQ(CompactaFicheiros(dir.path(), {f.fileName()}, {}, &d), 221);
    EXPECT_EQ(CompactaFicheiros(dir.filePath("z.zip"), {f.fileName()}, {}, &d), 0);
    EXPECT_EQ(TextoErroZIP(234, "x"), "Disco de Disco sem espaço para o ficheiro ZIP");
    EXPECT_EQ(TextoErroZIP(212, ""), "Sem ficheiros para compactar.");
    EXPECT_EQ(TextoErroZIP(214, ""), "Não foi possível escrever no ficheiro de destino");
    EXPECT_EQ(TextoErroZIP(221, ""), "Ficheiro de destino é inválido ou não está activo.");
    EXPECT_EQ(TextoErroZIP(5, "Falhou"), "Falha ao criar ficheiro ZIP.\r\n[5]-[Falhou]");
}
