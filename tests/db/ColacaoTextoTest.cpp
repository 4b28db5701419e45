// The program's text collation has a name of its own (KVPT): the sqlite3 shell without the
// program's extension refuses to rebuild or change the text indexes instead of rebuilding them
// by its built-in NOCASE; with the extension it keeps them in the program's order. A file from
// before (text columns COLLATE NOCASE) is converted by the first read-write open.
// SQLite only: PostgreSQL's text columns carry their collation (kv_pt) by name.
#include "db/Connection.h"
#include "db/ConversaoColacao.h"
#include "db/Recordset.h"
#include "db/SqliteFuncoes.h"
#include "support/EstragaSQLite.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "support/ProdutosAcentuados.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString colCs(const QString& f) { return "Provider=SQLite;Data Source=" + f; }

int colEsquema(db::Connection& cn, const char* nome)
{
    return cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%COLLATE %1%'").arg(QLatin1String(nome))).toInt();
}

// The file's bytes, and whether its journal holds anything (a journal left empty or removed
// by the last connection to close is no change).
std::string colResumo(const QString& f)
{
    QFile x(f);
    const bool lido = x.open(QIODevice::ReadOnly);
    return (lido ? QCryptographicHash::hash(x.readAll(), QCryptographicHash::Sha256).toHex().toStdString() : "?")
           + (QFile(f + "-wal").size() > 0 ? " + journal" : "");
}

// The file as an earlier version of the program left it: text columns COLLATE NOCASE, their
// indexes in the order of the comparison that version registered under that name, or (shell)
// rebuilt afterwards by a plain sqlite3 shell's built-in NOCASE.
void colEnvelhece(const QString& f, bool pelaShell)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(f).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_TRUE(kvtest::feito(db::sqlite::preparaLigacao(h, 5000, !pelaShell)));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr);
    sqlite3_step(st);
    const int versao = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray sql = "BEGIN IMMEDIATE; PRAGMA writable_schema = ON;"
                           "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE KVPT', 'COLLATE NOCASE') WHERE sql LIKE '%COLLATE KVPT%';"
                           "PRAGMA schema_version = " + QByteArray::number(versao + 1) + "; PRAGMA writable_schema = RESET;"
                           "REINDEX NOCASE; COMMIT;";
    char* msg = nullptr;
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, &msg);
    const std::string texto = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close_v2(h);
    ASSERT_EQ(rc, SQLITE_OK) << texto;
}

int colCru(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

class ColacaoTexto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ficheiro_ = dir_.filePath("kravelo.db");
        kvtest::criaEmpresaComAcentuados(ficheiro_);
        if (HasFatalFailure()) return;
        db::Connection cn;
        ASSERT_TRUE(cn.Open(colCs(ficheiro_))) << cn.lastError().toStdString();
        kvpt_ = colEsquema(cn, "KVPT");
        ASSERT_GT(kvpt_, 100);
        ASSERT_EQ(colEsquema(cn, "NOCASE"), 0);
    }

    QTemporaryDir dir_;
    QString ficheiro_;
    int kvpt_ = 0;
};

} // namespace

TEST_F(ColacaoTexto, ThePlainShellRefusesToRebuildAndTheShellWithTheExtensionRebuildsByTheProgramsRules)
{
    const char* casos[] = {"REINDEX IX_Produto_Desc;", "REINDEX Produto;", "REINDEX;", "VACUUM;",
                           "UPDATE Produto SET DescProduto = DescProduto;"};
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        const std::string antes = colResumo(ficheiro_);
        QString erro;
        kvtest::sqliteExterno(ficheiro_, sql, &erro, false);
        EXPECT_TRUE(erro.contains("no such collation sequence: KVPT")) << erro.toStdString();
        EXPECT_EQ(colResumo(ficheiro_), antes);
        erro.clear();
        EXPECT_EQ(kvtest::sqliteExterno(ficheiro_, QString::fromLatin1(sql) + " PRAGMA integrity_check;", &erro), "ok") << erro.toStdString();
        db::Connection cn;
        ASSERT_TRUE(cn.Open(colCs(ficheiro_))) << cn.lastError().toStdString();
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), kvtest::kProdutosAcentuados.size());
        EXPECT_EQ(kvtest::integridadeSQLite(cn), "ok");
    }
    // The shell with the extension compares and matches as the program does.
    EXPECT_EQ(kvtest::sqliteExterno(ficheiro_, "SELECT COUNT(*) FROM Produto WHERE DescProduto = 'ÁGUA DAS PEDRAS' OR DescProduto LIKE 'éclair%'"), "2");
}

TEST_F(ColacaoTexto, AnOlderFileIsConvertedByTheFirstReadWriteOpen)
{
    for (const bool pelaShell : {false, true}) {
        SCOPED_TRACE(pelaShell ? "indexes rebuilt by a plain shell's NOCASE" : "indexes as the older program left them");
        colEnvelhece(ficheiro_, pelaShell);
        if (HasFatalFailure()) return;
        int versao = 0;
        {
            // Read-only, the older file is read by the program's rules and left as it is.
            db::Connection leitura;
            leitura.ReadOnly = true;
            ASSERT_TRUE(leitura.Open(colCs(ficheiro_))) << leitura.lastError().toStdString();
            EXPECT_EQ(colEsquema(leitura, "NOCASE"), kvpt_);
            if (!pelaShell) { EXPECT_EQ(kvtest::acentuadosPeloIndice(leitura), kvtest::kProdutosAcentuados.size()); }
            versao = leitura.Scalar("PRAGMA schema_version").toInt();
        }
        db::Connection cn;
        ASSERT_TRUE(cn.Open(colCs(ficheiro_))) << cn.lastError().toStdString();
        EXPECT_EQ(colEsquema(cn, "NOCASE"), 0);
        EXPECT_EQ(colEsquema(cn, "KVPT"), kvpt_);
        EXPECT_EQ(cn.Scalar("PRAGMA schema_version").toInt(), versao + 1);
        EXPECT_EQ(cn.Scalar("PRAGMA writable_schema").toInt(), 0);
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), kvtest::kProdutosAcentuados.size());
        EXPECT_EQ(kvtest::integridadeSQLite(cn), "ok");
        // The connection works on under the new schema, and the next open writes nothing.
        EXPECT_EQ(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('NOV', 'Ónix')"), 1) << cn.lastError().toStdString();
        EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM Produto INDEXED BY IX_Produto_Desc WHERE DescProduto = 'ónix'").toInt(), 1);
        ASSERT_GE(cn.Execute("DELETE FROM Produto WHERE RefProduto = 'NOV'"), 0);
        db::Connection outra;
        ASSERT_TRUE(outra.Open(colCs(ficheiro_))) << outra.lastError().toStdString();
        EXPECT_EQ(sqlite3_total_changes(outra.sqliteHandle()), 0);
        QString erro;
        kvtest::sqliteExterno(ficheiro_, "REINDEX Produto;", &erro, false);
        EXPECT_TRUE(erro.contains("no such collation sequence: KVPT")) << erro.toStdString();
    }
}

TEST_F(ColacaoTexto, AnyFileTheProgramWritesIsConvertedNotOnlyTheCompanys)
{
    // An export file of an earlier version: its own table, declared by the dialect of then.
    const QString f = dir_.filePath("exportacao.db");
    ASSERT_TRUE(kvtest::criaSQLiteAlheia(f, {"CREATE TABLE Artigo (Codigo VARCHAR(20) COLLATE NOCASE, Nome TEXT COLLATE \"NOCASE\")",
                                             "CREATE INDEX IX_Artigo_Nome ON Artigo (Nome)",
                                             "INSERT INTO Artigo VALUES ('A1', 'Água'), ('B1', 'Bola')"}));
    db::Connection cn;
    ASSERT_TRUE(cn.Open(colCs(f))) << cn.lastError().toStdString();
    EXPECT_EQ(cn.Scalar("SELECT sql FROM sqlite_master WHERE name = 'Artigo'").toString().toStdString(),
              "CREATE TABLE Artigo (Codigo VARCHAR(20) COLLATE KVPT, Nome TEXT COLLATE KVPT)");
    EXPECT_EQ(cn.Scalar("SELECT Codigo FROM Artigo INDEXED BY IX_Artigo_Nome WHERE Nome = 'ÁGUA'").toString().toStdString(), "A1");
}

TEST_F(ColacaoTexto, AFailedConversionLeavesTheFileAsItWasAndTheConnectionOnItsSchema)
{
    colEnvelhece(ficheiro_, false);
    if (HasFatalFailure()) return;
    db::Connection cn;
    db::FaultInjection::failMatching("^PRAGMA schema_version$", &cn);
    ASSERT_FALSE(cn.Open(colCs(ficheiro_)));
    db::FaultInjection::clear();
    EXPECT_TRUE(cn.lastError().startsWith("Não foi possível converter a base de dados")) << cn.lastError().toStdString();
    ASSERT_TRUE(cn.Open(colCs(ficheiro_))) << cn.lastError().toStdString();
    EXPECT_EQ(colEsquema(cn, "NOCASE"), 0);
    // Every statement of the unit failed in turn: the schema and the rows as before, schema
    // writes off and the connection reading the schema as it is on disk.
    colEnvelhece(ficheiro_, false);
    if (HasFatalFailure()) return;
    kvtest::CadaFalha f(cn);
    f.tabelas = {"Produto", "KvOrdemTexto"};
    f.so = &cn;
    f.escrita = [&] {
        const bool ok = db::converteColacao(cn).ok();
        // Asked of the connection's own handle, so that no fault is aimed at the questions.
        sqlite3* h = cn.sqliteHandle();
        EXPECT_EQ(colCru(h, "PRAGMA writable_schema"), 0);
        EXPECT_EQ(colCru(h, ok ? "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%COLLATE NOCASE%'"
                               : "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%COLLATE KVPT%'"),
                  0);
        // Under the old schema the connection compares by the built-in NOCASE and misses them.
        EXPECT_EQ(colCru(h, "SELECT COUNT(*) FROM Produto INDEXED BY IX_Produto_Desc WHERE DescProduto = 'água das pedras'"), ok ? 1 : 0);
        return ok;
    };
    f.repor = [&] { colEnvelhece(ficheiro_, false); };
    EXPECT_GT(f.corre(), 5);
}

TEST_F(ColacaoTexto, ADamagedOlderFileIsNotConverted)
{
    colEnvelhece(ficheiro_, false);
    if (HasFatalFailure()) return;
    kvtest::estragaPaginaSQLite(ficheiro_, "Produto");
    const std::string antes = colResumo(ficheiro_);
    db::Connection cn;
    EXPECT_FALSE(cn.Open(colCs(ficheiro_)));
    EXPECT_TRUE(cn.lastError().startsWith("Não foi possível converter a base de dados " + ficheiro_)) << cn.lastError().toStdString();
    cn.Close();
    EXPECT_EQ(colResumo(ficheiro_), antes);
}
