// Restoring a backup into the company database the program is working on: a file that is no
// backup of this program's company database is refused with a message and the live database
// stays as it was (its rows, and on SQLite its files' bytes); a good backup is put in while
// the program's connections stay open, and they go on working on the restored contents.
#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"
#include "db/SqliteFile.h"
#include "db/Recordset.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/DiscoCheio.h"
#include "support/EmpresaFicheiro.h"
#include "support/EstragaSQLite.h"
#include "support/Filho.h"
#include "support/LeitorExterno.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <iostream>
#include <unistd.h>

using namespace CopiaSeguranca;

namespace {

class RestauroTest : public kvtest::DbTest {
protected:
    // A PostgreSQL restore makes the tables anew: the owner's work.
    RestauroTest() { ligaComoDono = true; }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createCompanyDatabase();
        exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ANTES', 'na cópia')");
        QString erro;
        ASSERT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), copiaBoa())));
        exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'só na base')");
        // The program's second connection (the login's), open through everything.
        ASSERT_TRUE(outra_.Open(connectionString())) << outra_.lastError().toStdString();
    }
    QString copiaBoa() const { return dir_.filePath("boa.bak"); }
    QString escreve(const QString& nome, const QByteArray& bytes)
    {
        QFile f(dir_.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The live database's files as another process reads them: a descriptor of ours on the
    // file would drop the locks the connections hold.
    QString bytesVivos()
    {
        if (engine() != db::Engine::SQLite) return {};
        const QString f = cn().params().file;
        QProcess p;
        p.start("sha256sum", {f, f + "-wal"});
        p.waitForFinished();
        return QString::fromLatin1(p.readAllStandardOutput()) + QDir(QFileInfo(f).absolutePath()).entryList(QDir::Files | QDir::Hidden).join(u' ');
    }
    QString produtos(db::Connection& c)
    {
        QStringList r;
        for (db::Recordset rs = c.OpenRecordset("SELECT RefProduto FROM Produto WHERE RefProduto IN ('ANTES', 'VIVO', 'DEPOIS') ORDER BY RefProduto");
             !rs.Eof(); rs.MoveNext())
            r << rs.Text(0);
        return r.join(u' ');
    }

    QTemporaryDir dir_;
    db::Connection outra_;
};

TEST_P(RestauroTest, EveryKindOfBadBackupIsRefusedAndTheLiveDatabaseStaysAsItWas)
{
    const QByteArray boa = le(copiaBoa());
    ASSERT_GT(boa.size(), 4096);
    QByteArray aleatorio(65536, '\0');
    QRandomGenerator(73).fillRange(reinterpret_cast<quint32*>(aleatorio.data()), aleatorio.size() / 4);
    QString erro;
    const QString zip = dir_.filePath("copia.zip");
    ASSERT_TRUE(kvtest::feito(CompactaFicheiros(zip, {copiaBoa()}, {})));
    const QString alheia = dir_.filePath("alheia.db");
    ASSERT_TRUE(kvtest::criaSQLiteAlheia(alheia, {"CREATE TABLE Produto (RefProduto TEXT)", "INSERT INTO Produto VALUES ('ALHEIA')"}));
    QString danificada = escreve("danificada.bak", boa);
    if (engine() == db::Engine::SQLite) {
        kvtest::estragaPaginaSQLite(danificada, "Produto");
    } else {
        QByteArray b = boa;
        b.replace(b.size() / 2, 4096, QByteArray(4096, char(0x5A)));
        danificada = escreve("danificada.bak", b);
    }
    const QString pasta = dir_.filePath("pasta.bak");
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QStringList casos{escreve("vazio.bak", {}),
                            escreve("aleatorio.bak", aleatorio),
                            escreve("cortada.bak", boa.left(boa.size() / 2)),
                            zip,
                            escreve("texto.sql", "CREATE TABLE Produto (RefProduto VARCHAR(20));\nINSERT INTO Produto VALUES ('SQL');\n"),
                            alheia,
                            danificada,
                            pasta};
    const QString antes = bytesVivos();
    for (const QString& c : casos) {
        SCOPED_TRACE(c.toStdString());
        erro.clear();
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(c, connectionString()), erro));
        EXPECT_TRUE(erro.startsWith("Não foi possível restaurar a cópia " + c + ": ")) << erro.toStdString();
        EXPECT_EQ(produtos(cn()), "ANTES VIVO");
        EXPECT_EQ(produtos(outra_), "ANTES VIVO");
        EXPECT_EQ(bytesVivos(), antes);
        // On the owner's word too, a file that is no backup of the program is told as no backup,
        // not as a company database.
        if (c.endsWith("vazio.bak") || c.endsWith("aleatorio.bak") || c == zip || c.endsWith("texto.sql") || c == alheia) {
            Reposicao deFora;
            deFora.deFora = true;
            EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(c, connectionString(), &deFora), erro));
            // (What the operator reads: the engine's or the tool's words in brackets are the log's.)
            const QString dito = erro.section(QStringLiteral(" ["), 0, 0);
            EXPECT_TRUE(dito.contains("cópia de segurança") && !dito.contains("base de dados de empresa") && !dito.contains("base de dados SQLite"))
                << erro.toStdString();
            EXPECT_EQ(produtos(outra_), "ANTES VIVO");
        }
    }

    // A good backup is put in under the open connections, which go on working on it (on
    // SQLite from a file of another page size, which the live file in WAL mode cannot take).
    if (engine() == db::Engine::SQLite) {
        ASSERT_EQ(kvtest::sqliteExterno(copiaBoa(), "PRAGMA journal_mode=DELETE; PRAGMA page_size=8192; VACUUM; PRAGMA page_size", &erro), "delete\n8192")
            << erro.toStdString();
    }
    // (Its bytes changed by the VACUUM: taken on the owner's word.)
    Reposicao deFora;
    deFora.deFora = true;
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(copiaBoa(), connectionString(), &deFora)));
    EXPECT_EQ(produtos(cn()), "ANTES");
    EXPECT_EQ(produtos(outra_), "ANTES");
    ASSERT_GE(outra_.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('DEPOIS', 'x')"), 0) << outra_.lastError().toStdString();
    EXPECT_EQ(produtos(cn()), "ANTES DEPOIS");
    if (engine() == db::Engine::SQLite) {
        const QString f = cn().params().file;
        EXPECT_EQ(kvtest::sqliteExterno(f, "SELECT COUNT(*) FROM Produto WHERE RefProduto IN ('ANTES', 'DEPOIS')"), "2");
        // (and the company's secret that seals its backups, beside it since the first one).
        EXPECT_EQ(QDir(QFileInfo(f).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"company.db", "company.db-shm", "company.db-wal", "company.db.segredo"}));
    }
}

// On SQLite the last step waits for a writer like any statement does, and a writer that holds
// the database throughout leaves it as it was, its own transaction included.
TEST_P(RestauroTest, AWriterHoldingTheDatabaseLeavesItAsItWas)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "PostgreSQL's restore takes the server's locks";
    QString erro;
    {
        db::Transaccao t(outra_);
        ASSERT_GE(outra_.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('DEPOIS', 'x')"), 0);
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(copiaBoa(), connectionString() + ";Command Timeout=1"), erro));
        EXPECT_TRUE(erro.contains("ocupada") && erro.contains("ficou como estava")) << erro.toStdString();
        ASSERT_TRUE(t.Commit()) << outra_.lastError().toStdString();
    }
    EXPECT_EQ(produtos(cn()), "ANTES DEPOIS VIVO");
}

// On PostgreSQL a restore behind another sale point's open transaction gives up at the command
// limit (it never holds the screen for as long as the other holds its lock), says why in
// Portuguese first, and leaves the database as it was.
TEST_P(RestauroTest, AnotherSalePointsTransactionStopsThePostgresRestoreAtItsLimit)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite's wait is the engine's busy limit (above)";
    QString erro;
    db::Transaccao t(outra_);
    ASSERT_EQ(produtos(outra_), "ANTES VIVO");
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(copiaBoa(), connectionString() + ";Command Timeout=1"), erro));
    const qint64 ms = relogio.elapsed();
    std::cout << "[ wall time ] restore behind an open transaction " << ms << " ms\n";
    EXPECT_LT(ms, 15000);
    EXPECT_TRUE(erro.contains("Base de dados ocupada: outro posto tem-na em uso há mais de 1 segundo") && erro.contains("ficou como estava"))
        << erro.toStdString();
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(produtos(cn()), "ANTES VIVO");
}

// Statements the open connections prepared before the restore, with text parameters (whose
// types the restore makes anew on PostgreSQL), run again after it, in a transaction and out
// of one, on the restored rows.
TEST_P(RestauroTest, StatementsPreparedBeforeTheRestoreRunOnTheRestoredDatabase)
{
    const QString sql = "SELECT COUNT(*) FROM Produto WHERE RefProduto = ? AND DescProduto <> ?";
    const auto conta = [&](db::Connection& c, const char* ref) {
        db::Transaccao t(c);
        const QVariant n = c.Scalar(sql, {QString::fromLatin1(ref), QStringLiteral("-")});
        EXPECT_TRUE(t.Commit()) << c.lastError().toStdString();
        return n.isValid() ? n.toInt() : -1;
    };
    for (db::Connection* c : {&cn(), &outra_}) {
        EXPECT_EQ(conta(*c, "VIVO"), 1);
        EXPECT_EQ(c->Scalar(sql, {QStringLiteral("VIVO"), QStringLiteral("-")}).toInt(), 1);
    }
    QString erro;
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(copiaBoa(), connectionString())));
    for (db::Connection* c : {&cn(), &outra_}) {
        EXPECT_EQ(conta(*c, "VIVO"), 0) << c->lastError().toStdString();
        EXPECT_EQ(conta(*c, "ANTES"), 1) << c->lastError().toStdString();
        EXPECT_EQ(c->Scalar(sql, {QStringLiteral("ANTES"), QStringLiteral("-")}).toInt(), 1) << c->lastError().toStdString();
    }
}

// The restore run by another program (another sale point) while this one is connected,
// statements prepared on the tables the restore would make anew: refused, naming this one, and
// the database and this program's statements go on as they were.
TEST_P(RestauroTest, AnotherProgramsRestoreIsRefusedWhileThisOneIsConnected)
{
    const QString insere = "INSERT INTO Produto (RefProduto, DescProduto) VALUES (?, ?)",
                  muda = "UPDATE Produto SET DescProduto = ? WHERE RefProduto = ?";
    for (db::Connection* c : {&cn(), &outra_}) {
        ASSERT_EQ(c->Execute(insere, {c == &cn() ? "A1" : "B1", "antes"}), 1) << c->lastError().toStdString();
        ASSERT_EQ(c->Execute(muda, {"antes", "VIVO"}), 1) << c->lastError().toStdString();
    }
    QProcess outroPosto;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KRAVELO_RESTAURO", copiaBoa() + u'|' + connectionString());
    kvtest::iniciaFilho(outroPosto, "OutroPostoRestaura", env);
    ASSERT_TRUE(outroPosto.waitForFinished(120000)) << "the other program's restore hung";
    ASSERT_EQ(outroPosto.exitCode(), 0) << outroPosto.readAll().toStdString();
    EXPECT_EQ(produtos(cn()), "ANTES VIVO");
    {
        db::Transaccao venda(cn());
        ASSERT_EQ(cn().Execute(muda, {"venda", "ANTES"}), 1) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Execute(insere, {"DEPOIS", "venda"}), 1) << cn().lastError().toStdString();
        ASSERT_TRUE(venda.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(outra_.Execute(muda, {"depois", "DEPOIS"}), 1) << outra_.lastError().toStdString();
    EXPECT_EQ(produtos(outra_), "ANTES DEPOIS VIVO");
}

// Whose backup it is: a live database holding documents takes only a backup of itself (its
// mark; a backup older than marks by the company's name and NIF) and refuses any other with
// both companies named, as it was; the restored database keeps the live one's mark.
TEST_P(RestauroTest, AnotherCompanysBackupIsRefusedNamingBothCompanies)
{
    exec("DELETE FROM Config WHERE Id = 2");
    exec("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa) VALUES (2, 'Loja do Porto, Lda.', '501234560')");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc) VALUES (7, 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc) VALUES (8, 1)");
    const QString marca = cn().Scalar("SELECT Marca FROM MarcaBaseDados").toString();
    ASSERT_EQ(marca.size(), 36);
    QString erro;
    // Backups of this company made before marks: one as it was, one after its NIF changed.
    const auto semMarca = [&](const QString& nome, const QString& nif) {
        const QString bak = dir_.filePath(nome);
        exec("DELETE FROM MarcaBaseDados");
        exec("UPDATE Config SET NumCtrEmpresa = '" + nif + "' WHERE Id = 2");
        EXPECT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), bak)));
        exec("UPDATE Config SET NumCtrEmpresa = '501234560' WHERE Id = 2");
        exec("INSERT INTO MarcaBaseDados (Marca) VALUES ('" + marca + "')");
        return bak;
    };
    const QString antiga = semMarca("antiga.bak", "501234560"), antigaOutroNif = semMarca("outro-nif.bak", "999999990");
    // An unrelated demo company made apart, with a mark of its own; then the same under this
    // company's name and NIF.
    QString motivo;
    auto outra = kvtest::TempDatabase::create(engine(), &motivo);
    ASSERT_TRUE(outra) << motivo.toStdString();
    const QString demo = dir_.filePath("demo.bak"), homonima = dir_.filePath("homonima.bak");
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(outra->connectionStringDono())) << c.lastError().toStdString();
        ASSERT_TRUE(kvtest::feito(base::CriarBaseDadosEmpresa(c, true)));
        ASSERT_TRUE(kvtest::feito(CopiaBaseDados(outra->connectionStringDono(), demo)));
        ASSERT_GE(c.Execute("UPDATE Config SET NomeEmpresa = 'Loja do Porto, Lda.', NumCtrEmpresa = '501234560' WHERE Id = 2"), 1);
        ASSERT_TRUE(kvtest::feito(CopiaBaseDados(outra->connectionStringDono(), homonima)));
    }
    const QString esta = "Loja do Porto, Lda. (NIF 501234560)";
    const struct {
        const char* caso;
        QString copia;
        QStringList dito; // what the refusal names
    } recusadas[] = {
        {"an unrelated demo company", demo, {"Café Exemplo Demonstração, Lda. (NIF 508123453)", esta}},
        {"another database under this company's name", homonima, {"outra base de dados da empresa " + esta}},
        {"a backup older than marks with another NIF", antigaOutroNif, {"Loja do Porto, Lda. (NIF 999999990)", esta}},
    };
    const QString antes = bytesVivos();
    for (const auto& c : recusadas) {
        SCOPED_TRACE(c.caso);
        erro.clear();
        // Sealed by another company's secret: refused for that, and for whose it is even on the
        // owner's word that it came from outside.
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(c.copia, connectionString()), erro));
        if (c.copia != antigaOutroNif) { EXPECT_TRUE(erro.contains("o selo da cópia não confere")) << erro.toStdString(); }
        Reposicao deFora;
        deFora.deFora = true;
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(c.copia, connectionString(), &deFora), erro));
        EXPECT_TRUE(erro.startsWith("Não foi possível restaurar a cópia " + c.copia + ": ")) << erro.toStdString();
        for (const QString& d : c.dito) EXPECT_TRUE(erro.contains(d)) << erro.toStdString();
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento").toInt(), 2);
        EXPECT_EQ(produtos(outra_), "ANTES VIVO");
        EXPECT_EQ(bytesVivos(), antes);
    }
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(antiga, connectionString())));
    EXPECT_EQ(outra_.Scalar("SELECT Marca FROM MarcaBaseDados").toString(), marca);
    EXPECT_EQ(outra_.Scalar("SELECT COUNT(*) FROM MarcaBaseDados").toInt(), 1);
}

KV_ON_BOTH_ENGINES(RestauroTest);

// The other program of the test above: its restore is refused.
KV_FILHO(OutroPostoRestaura, RestauraACopia)
{
    const QStringList a = qEnvironmentVariable("KRAVELO_RESTAURO").split(u'|');
    ASSERT_EQ(a.size(), 2);
    QString erro;
    EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(a[0], a[1]), erro));
    const bool sqlite = db::parseConnectionString(a[1]).engine == db::Engine::SQLite;
    EXPECT_TRUE(erro.contains(sqlite ? QStringLiteral("está em uso: outro programa tem o ficheiro") : QStringLiteral("está em uso: o posto de venda no computador"))
                && erro.contains("ficou como estava"))
        << erro.toStdString();
}

// A disk with no room for the restored file beside the live one: refused as a full disk, the
// live database (open through it all) as it was.
TEST(Restauro, FullDiskLeavesTheLiveDatabase)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    QTemporaryDir dir;
    const QString origem = dir.filePath("origem.db");
    kvtest::criaEmpresaSQLite(origem);
    if (HasFatalFailure()) return;
    const QString bak = dir.filePath("boa.bak");
    QString erro;
    ASSERT_TRUE(kvtest::feito(CopiaBaseDados("Provider=SQLite;Data Source=" + origem, bak)));
    const qint64 tamanho = QFileInfo(bak).size();
    kvtest::DiscoCheio disco(int((tamanho * 3 / 2 + 256 * 1024) / 1024));
    ASSERT_TRUE(disco.ok()) << disco.porque();
    const QString vivo = disco.caminho("kravelo.db");
    ASSERT_TRUE(kvtest::feito(db::copiaSqlite(origem, vivo)));
    db::Connection cn;
    ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + vivo)) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'x')"), 0);
    // Another file than the one it was made of: taken on the owner's word.
    Reposicao deFora;
    deFora.deFora = true;
    EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, "Provider=SQLite;Data Source=" + vivo, &deFora), erro));
    EXPECT_TRUE(erro.contains("Disco cheio: ") && erro.contains("ficou como estava")) << erro.toStdString();
    EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'VIVO'").toInt(), 1);
    EXPECT_EQ(kvtest::sqliteExterno(vivo, "SELECT COUNT(*) FROM Produto WHERE RefProduto = 'VIVO'"), "1");
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden), (QStringList{"kravelo.db", "kravelo.db-shm", "kravelo.db-wal"}));
}

} // namespace
