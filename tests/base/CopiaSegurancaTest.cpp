#include "base/CopiaSeguranca.h"
#include "base/TrabalhoCopia.h"
#include "base/ValoresPrograma.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "db/Recordset.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/DiscoCheio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

using namespace CopiaSeguranca;

namespace {

// A backup put into another database than the one it was made of (its seal is that one's):
// on the owner's word that it comes from outside.
const Reposicao& deOutraBase()
{
    static const Reposicao r = [] {
        Reposicao d;
        d.deFora = true;
        return d;
    }();
    return r;
}

class BackupTest : public kvtest::DbTest {
protected:
    // Its cases restore what they back up: the owner's work on PostgreSQL.
    BackupTest() { ligaComoDono = true; }
    static QStringList tabelas(db::Connection& cn)
    {
        const QString sql = cn.engine() == db::Engine::SQLite
                                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
                                : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                                 "AND table_type = 'BASE TABLE' ORDER BY table_name");
        QStringList out;
        for (db::Recordset rs = cn.OpenRecordset(sql); !rs.Eof(); rs.MoveNext()) out << rs.Text(0).toLower();
        out.sort();
        // The structure's own record (its signature and when this program made it) is the
        // restoring program's, never the backup's: a restore brings rows of the data only.
        out.removeAll(QStringLiteral("estruturabd"));
        // The restore adds itself to the company's history of restores (checked apart).
        out.removeAll(QStringLiteral("historicorestauros"));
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
    ASSERT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), bak)));
    ASSERT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), bak))) << "a second run replaces the file";
    QStringList reportados;
    ASSERT_TRUE(kvtest::feito(CompactaFicheiros(zip, {bak}, [&](const QString& f, qint64, qint64, double, double total, bool completo) {
        if (completo) reportados << QFileInfo(f).fileName() + QString::number(total);
    })));
    EXPECT_EQ(reportados, QStringList{"empresa.bak100"});
    EXPECT_EQ(ConteudoZIP(zip), QStringList{"empresa.bak"});
    const QString extraido = dir.filePath("extraido.bak");
    if (const platform::Resultado r = ExtraiZIP(zip, "empresa.bak", extraido); !r) FAIL() << r.paraRegisto().toStdString();

    QString motivo;
    auto alvo = kvtest::TempDatabase::create(engine(), &motivo);
    ASSERT_TRUE(alvo) << motivo.toStdString();
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(extraido, alvo->connectionStringDono(), &deOutraBase())));
    db::Connection copia;
    ASSERT_TRUE(copia.Open(alvo->connectionStringDono())) << copia.lastError().toStdString();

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
    EXPECT_EQ(copia.Scalar("SELECT COUNT(*) FROM HistoricoRestauros WHERE NumRestauro = 1 AND IdTipoDoc = 0").toInt(), 1);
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
    const platform::Resultado r = CopiaBaseDados(cs, dir.filePath("x.bak"));
    erro = r.paraRegisto();
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.texto().isEmpty());
    EXPECT_FALSE(erro.contains(db::parseConnectionString(connectionString()).password.isEmpty()
                                   ? QStringLiteral("\x01")
                                   : db::parseConnectionString(connectionString()).password));
}
// A backup the program refuses or the operator cancels says which, and the earlier backup stays
// as it was.
TEST_P(BackupTest, RefusedOrCancelledBackupSaysWhichAndKeepsTheEarlierOne)
{
    createCompanyDatabase();
    QTemporaryDir dir;
    const QString bak = dir.filePath("empresa.bak");
    ASSERT_TRUE(platform::writeFile(bak, "anterior"));
    const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
    db::ConnectionParams semFicheiro = p;
    semFicheiro.file = dir.filePath("nao-existe.db");
    struct Caso {
        const char* nome;
        db::ConnectionParams origem;
        QString destino;
        std::function<bool()> cancelar;
        platform::Falha tipo;
    };
    std::vector<Caso> casos{{"a folder as destination", p, dir.path(), {}, platform::Falha::Recusada}};
    // SQLite's page copy asks nothing while it runs; pg_dump is asked.
    if (engine() == db::Engine::SQLite) casos.push_back({"no such file", semFicheiro, bak, {}, platform::Falha::Recusada});
    else casos.push_back({"cancelled", p, bak, [] { return true; }, platform::Falha::Cancelada});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const platform::Resultado r = CopiaBaseDados(c.origem, c.destino, c.cancelar);
        EXPECT_EQ(r.tipo(), c.tipo) << r.paraRegisto().toStdString();
        EXPECT_FALSE(r.texto().isEmpty());
        QFile antiga(bak);
        ASSERT_TRUE(antiga.open(QIODevice::ReadOnly));
        EXPECT_EQ(antiga.readAll(), "anterior");
    }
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
        csOutra = outra->connectionStringDono();
    }
    {
        db::Connection c2;
        c2.CriaFicheiro = true;
        ASSERT_TRUE(c2.Open(csOutra)) << c2.lastError().toStdString();
        ASSERT_GE(c2.Execute("CREATE TABLE Segunda (Nome VARCHAR(20))"), 0) << c2.lastError().toStdString();
        ASSERT_GE(c2.Execute("INSERT INTO Segunda (Nome) VALUES ('SEGUNDA')"), 0);
    }
    const QString principal = db::databaseName(cn().params());
    const QString segunda = db::databaseName(db::parseConnectionString(csOutra));
    ASSERT_NE(principal, segunda);

    QTemporaryDir dir;
    const auto corre = [&](const QStringList& bases, QStringList& registados, QString& erro) {
        QStringList linhas{"T=Cópia", "L=" + dir.filePath("bk_")};
        for (const QString& b : bases) linhas << "B=" + b;
        EXPECT_TRUE(platform::TextFile::writeLines(dir.filePath("copy.txt"), linhas));
        TrabalhoCopia job;
        job.AposBackup = [&](const QString& base, const QString& ficheiro) { registados << base + ">" + QFileInfo(ficheiro).fileName(); };
        EXPECT_TRUE(kvtest::feito(job.LoadAllCfg(dir.filePath("InstDV.txt"), dir.filePath("copy.txt"), true)));
        return kvtest::guardaFalha(job.ExecutarBackups(), erro);
    };
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    QStringList registados;
    QString erro;
    EXPECT_TRUE(corre({principal, segunda}, registados, erro)) << erro.toStdString();
    EXPECT_EQ(registados, (QStringList{principal + ">bk_" + principal + ".BAK", segunda + ">bk_" + segunda + ".BAK"}));

    // Each backup holds its own database.
    // (SQLite: read where it lies, as a file of its own; a restore takes only company databases.)
    const auto restaura = [&](const QString& nome, const QString& sql) {
        QString erro, razao;
        const QString bak = dir.filePath("bk_" + nome + ".BAK");
        db::Connection c;
        c.ReadOnly = engine() == db::Engine::SQLite;
        if (c.ReadOnly) return c.Open("Provider=SQLite;Data Source=" + bak) ? c.Scalar(sql).toString() : c.lastError();
        auto alvo = kvtest::TempDatabase::create(engine(), &razao);
        if (!alvo) return QString("no database: ") + razao;
        if (!kvtest::guardaFalha(RestauraBaseDados(bak, alvo->connectionStringDono(), &deOutraBase()), erro)) return erro;
        if (!c.Open(alvo->connectionStringDono())) return c.lastError();
        return c.Scalar(sql).toString();
    };
    if (engine() == db::Engine::SQLite) {
        EXPECT_EQ(restaura(segunda, "SELECT Nome FROM Segunda"), "SEGUNDA");
    } else {
        // A database of no company is no backup a restore takes (its table is not the
        // program's, and is named); its archive lists that table's rows.
        QProcess lista;
        lista.start(FerramentaPostgres("pg_restore"), {"--list", dir.filePath("bk_" + segunda + ".BAK")});
        ASSERT_TRUE(lista.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(lista.readAllStandardOutput()).contains(QRegularExpression("TABLE DATA \\S+ segunda ")));
        const QString recusa = restaura(segunda, "SELECT Nome FROM Segunda");
        EXPECT_TRUE(recusa.contains("não traz só linhas das tabelas do programa") && recusa.contains(".segunda")) << recusa.toStdString();
    }
    EXPECT_EQ(restaura(principal, "SELECT RefProduto FROM Produto"), "PRINCIPAL");

    // A pattern takes every database it matches.
    registados.clear();
    EXPECT_TRUE(corre({segunda.left(segunda.size() - 3) + "*"}, registados, erro)) << erro.toStdString();
    EXPECT_EQ(registados, QStringList{segunda + ">bk_" + segunda + ".BAK"});

    // A database that is not there stops the job with its name; the ones before it are done.
    registados.clear();
    EXPECT_FALSE(corre({segunda, "kv_nao_existe", principal}, registados, erro));
    EXPECT_EQ(registados, QStringList{segunda + ">bk_" + segunda + ".BAK"});
    EXPECT_TRUE(erro.contains("kv_nao_existe")) << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bk_kv_nao_existe.BAK")));
    // Names that would leave the server's databases are refused.
    for (const QString& mau : {QString("../fora"), QString("-Fp"), QString("host=outro")}) {
        EXPECT_FALSE(corre({mau}, registados, erro)) << mau.toStdString();
        EXPECT_TRUE(erro.contains(mau)) << erro.toStdString();
    }
    DV2004RotinasBase::Valores().Reset();
}

// The whole job of a copy.txt on the demo company: its backup, a ZIP holding it, the ZIP
// copied to a second folder; the backup taken out of that copy and restored into an empty
// database holds every table as the company had it.
TEST_P(BackupTest, DemoJobRunsEndToEndAndItsBackupRestoresEqual)
{
    createCompanyDatabase(true);
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ÁGUA', 'Água das Pedras — 0,25 l ✓')");
    QTemporaryDir dir;
    const QString principal = db::databaseName(cn().params());
    ASSERT_TRUE(platform::TextFile::writeLines(dir.filePath("copy.txt"),
                                               {"T=Cópia da noite", "B=" + principal, "L=" + dir.filePath("bk_"),
                                                "D=" + dir.filePath("copia_![D].zip"), "F=" + dir.filePath("bk_" + principal + ".BAK"),
                                                "A=" + dir.filePath("fora"), "C=" + dir.filePath("copia_*.zip"), "N=30", "E=1"}));
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    TrabalhoCopia job;
    int passos = 0, total = -1;
    job.OnBegin = [&](int n) { total = n; };
    job.OnExecute = [&] { ++passos; };
    const QDateTime agora(QDate(2026, 3, 4), QTime(22, 0));
    ASSERT_TRUE(kvtest::feito(job.LoadAllCfg(dir.filePath("InstDV.txt"), dir.filePath("copy.txt"), true, agora)));
    EXPECT_EQ(job.Titulo(), "Cópia da noite");
    ASSERT_TRUE(kvtest::feito(job.ExecutarBackups()));
    EXPECT_EQ(total, 1);
    EXPECT_EQ(passos, 1);
    ASSERT_TRUE(kvtest::feito(job.CriarFicheiroZIP()));
    ASSERT_TRUE(kvtest::feito(job.CopiarFicheirosIndicados()));
    const QString zipCopiado = dir.filePath("fora/copia_20260304.zip");
    ASSERT_TRUE(QFileInfo::exists(zipCopiado));
    EXPECT_EQ(QDir(dir.path()).entryList({".*parcial*"}, QDir::Files | QDir::Hidden), QStringList{}) << "no temporary file left";

    QString erro, razao;
    const QString bak = dir.filePath("restaurar.bak");
    if (const platform::Resultado r = ExtraiZIP(zipCopiado, "bk_" + principal + ".BAK", bak); !r) FAIL() << r.paraRegisto().toStdString();
    auto alvo = kvtest::TempDatabase::create(engine(), &razao);
    ASSERT_TRUE(alvo) << razao.toStdString();
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, alvo->connectionStringDono(), &deOutraBase())));
    db::Connection copia;
    ASSERT_TRUE(copia.Open(alvo->connectionStringDono()));
    const QStringList nomes = tabelas(cn());
    ASSERT_EQ(tabelas(copia), nomes);
    for (const QString& t : nomes) EXPECT_EQ(resumo(copia, t), resumo(cn(), t)) << t.toStdString();
    DV2004RotinasBase::Valores().Reset();
}

// A backup that cannot be written whole (a read-only folder, a full disk, a folder that is a
// file) is reported with the database's name; nothing stays under the final name or the
// temporary one, and an earlier backup under the final name is left as it was.
TEST_P(BackupTest, UnwritableFolderAndFullDiskAreReportedWithoutPartialBackup)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    createCompanyDatabase(true);
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    const QString principal = db::databaseName(cn().params());
    QTemporaryDir dir;
    kvtest::DiscoCheio soLeitura(1024, kvtest::DiscoCheio::SoLeitura), cheio(24);
    ASSERT_TRUE(soLeitura.ok() && cheio.ok()) << soLeitura.porque() << cheio.porque();
    // An earlier backup on the full disk, which must survive the failed one.
    {
        QFile antiga(cheio.caminho("bk_" + principal + ".BAK"));
        ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
        antiga.write("anterior");
    }
    QFile ficheiro(dir.filePath("ficheiro"));
    ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
    ficheiro.close();
    struct Caso {
        QString pasta;
        QString motivo; // a word the error must hold
        QStringList restam;
    };
    const Caso casos[] = {
        {soLeitura.pasta(), "Disco só de leitura: ", {}},
        {cheio.pasta(), "Disco cheio: ", {"bk_" + principal + ".BAK"}},
        {dir.filePath("ficheiro/sub"), "ficheiro", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta.toStdString());
        ASSERT_TRUE(platform::TextFile::writeLines(dir.filePath("copy.txt"), {"B=" + principal, "L=" + c.pasta + "/bk_"}));
        TrabalhoCopia job;
        ASSERT_TRUE(kvtest::feito(job.LoadAllCfg(dir.filePath("InstDV.txt"), dir.filePath("copy.txt"), true)));
        QString erro;
        EXPECT_FALSE(kvtest::guardaFalha(job.ExecutarBackups(), erro));
        EXPECT_TRUE(erro.contains(principal)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.motivo)) << erro.toStdString();
        if (QFileInfo(c.pasta).isDir()) {
            EXPECT_EQ(QDir(c.pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), c.restam);
        }
    }
    QFile antiga(cheio.caminho("bk_" + principal + ".BAK"));
    ASSERT_TRUE(antiga.open(QIODevice::ReadOnly));
    EXPECT_EQ(antiga.readAll(), "anterior");
    DV2004RotinasBase::Valores().Reset();
}

// A cancel between databases stops the job before the next backup.
TEST_P(BackupTest, CancelStopsTheJob)
{
    createCompanyDatabase();
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    const QString principal = db::databaseName(cn().params());
    QTemporaryDir dir;
    ASSERT_TRUE(platform::TextFile::writeLines(dir.filePath("copy.txt"), {"B=" + principal, "L=" + dir.filePath("bk_")}));
    TrabalhoCopia job;
    job.Cancelar = [] { return true; };
    ASSERT_TRUE(kvtest::feito(job.LoadAllCfg(dir.filePath("InstDV.txt"), dir.filePath("copy.txt"), true)));
    const platform::Resultado r = job.ExecutarBackups();
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(r.texto(), principal + ": Cancelado pelo utilizador");
    EXPECT_TRUE(QDir(dir.path()).entryList({"bk_*"}, QDir::Files | QDir::Hidden).isEmpty());
    DV2004RotinasBase::Valores().Reset();
}

KV_ON_BOTH_ENGINES(BackupTest);

// An archive that does not fit keeps the earlier one whole, and leaves no part of its own.
TEST(ZipFile, AFailedArchiveKeepsTheEarlierOne)
{
    kvtest::DiscoCheio disco(256);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    QTemporaryDir origem;
    const auto escreve = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    escreve(origem.filePath("pequeno.txt"), "abc");
    const QString zip = disco.caminho("copia.zip");
    ASSERT_TRUE(kvtest::feito(CompactaFicheiros(zip, {origem.filePath("pequeno.txt")}, {})));
    QFile antes(zip);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray anterior = antes.readAll();
    antes.close();
    // Random bytes do not compress: 1 MB cannot fit in what is left.
    QByteArray grande(1 << 20, '\0');
    quint32 x = 12345;
    for (char& c : grande) c = char((x = x * 1103515245u + 12345u) >> 24);
    escreve(origem.filePath("grande.bin"), grande);
    const platform::Resultado r = CompactaFicheiros(zip, {origem.filePath("grande.bin")}, {});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    QFile depois(zip);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), anterior);
    EXPECT_EQ(disco.nomes(), QStringList{"copia.zip"});
}

// Extracting: a file that is no archive, or an entry it does not hold, is refused; a
// destination that cannot be written is the system's failure. The destination's old
// contents stay whole in every case.
TEST(ZipFile, ExtractionFailuresKeepTheirKindAndTheDestination)
{
    QTemporaryDir dir;
    QFile a(dir.filePath("a.txt")), nada(dir.filePath("nada.zip")), destino(dir.filePath("destino.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && a.write("abc") == 3);
    a.close();
    ASSERT_TRUE(nada.open(QIODevice::WriteOnly) && nada.write("isto não é um zip") > 0);
    nada.close();
    ASSERT_TRUE(destino.open(QIODevice::WriteOnly) && destino.write("antes") == 5);
    destino.close();
    const QString zip = dir.filePath("c.zip");
    ASSERT_TRUE(kvtest::feito(CompactaFicheiros(zip, {a.fileName()}, {})));
    struct Caso {
        QString zip, entrada, destino;
        platform::Falha tipo;
    };
    const Caso casos[] = {
        {nada.fileName(), "a.txt", destino.fileName(), platform::Falha::Recusada},
        {zip, "outro.txt", destino.fileName(), platform::Falha::Recusada},
        {zip, "a.txt", dir.filePath("sem/pasta/a.txt"), platform::Falha::Motor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.zip.toStdString() + " " + c.entrada.toStdString());
        const platform::Resultado r = ExtraiZIP(c.zip, c.entrada, c.destino);
        EXPECT_EQ(r.tipo(), c.tipo);
        EXPECT_FALSE(r.texto().isEmpty());
    }
    ASSERT_TRUE(destino.open(QIODevice::ReadOnly));
    EXPECT_EQ(destino.readAll(), "antes");
    destino.close();
    ASSERT_TRUE(ExtraiZIP(zip, "a.txt", destino.fileName()));
    ASSERT_TRUE(destino.open(QIODevice::ReadOnly));
    EXPECT_EQ(destino.readAll(), "abc");
}

TEST(ZipFile, ErrorCodesAndTexts)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    const QString semFicheiros = TextoErroZIP(212, {}), semDestino = TextoErroZIP(221, {});
    const struct {
        QString zip;
        QStringList ficheiros;
        QString texto;
    } casos[] = {
        {dir.filePath("z.zip"), {}, semFicheiros},
        {dir.filePath("z.zip"), {dir.filePath("nao.txt")}, semFicheiros},
        {dir.filePath("semPasta/z.zip"), {f.fileName()}, semDestino},
        {dir.path(), {f.fileName()}, semDestino},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.zip.toStdString());
        const platform::Resultado r = CompactaFicheiros(c.zip, c.ficheiros, {});
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), c.texto);
    }
    EXPECT_TRUE(kvtest::feito(CompactaFicheiros(dir.filePath("z.zip"), {f.fileName()}, {})));
    EXPECT_EQ(TextoErroZIP(234, "x"), "Disco de Disco sem espaço para o ficheiro ZIP");
    EXPECT_EQ(TextoErroZIP(212, ""), "Sem ficheiros para compactar.");
    EXPECT_EQ(TextoErroZIP(214, ""), "Não foi possível escrever no ficheiro de destino");
    EXPECT_EQ(TextoErroZIP(221, ""), "Ficheiro de destino é inválido ou não está activo.");
    EXPECT_EQ(TextoErroZIP(5, "Falhou"), "Falha ao criar ficheiro ZIP.\r\n[5]-[Falhou]");
}
