#include "base/CopiaSeguranca.h"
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
