// An outside client that gives the program's collation name rules of its own (A-Z only) and
// rebuilds the text indexes of a company file (VACUUM, REINDEX): the program's look-ups then
// miss accented rows and its integrity check finds rows missing from the indexes. The start
// finds that with one read and rebuilds them. (The plain sqlite3 shell cannot: it refuses
// the collation it does not know, see tests/db/ColacaoTextoTest.cpp.)
// SQLite only: PostgreSQL's text indexes carry their collation by name.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/ProdutosAcentuados.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class IndicesTexto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ficheiro_ = dir_.filePath("kravelo.db");
        kvtest::criaEmpresaComAcentuados(ficheiro_);
    }
    QString cs() const { return "Provider=SQLite;Data Source=" + ficheiro_; }
    // The statements run by a client whose KVPT folds A-Z only, as SQLite's own NOCASE.
    void shell(const QString& sql)
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ficheiro_).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_create_collation(h, "KVPT", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
            const int n = std::min(na, nb);
            for (int i = 0; i < n; ++i) {
                const int x = std::tolower(static_cast<const unsigned char*>(a)[i]), y = std::tolower(static_cast<const unsigned char*>(b)[i]);
                if (x != y) return x < y ? -1 : 1;
            }
            return na == nb ? 0 : na < nb ? -1 : 1;
        });
        char* msg = nullptr;
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        const std::string texto = msg ? msg : "";
        sqlite3_free(msg);
        sqlite3_close_v2(h);
        ASSERT_EQ(rc, SQLITE_OK) << texto;
    }

    QTemporaryDir dir_;
    QString ficheiro_;
};

} // namespace

TEST_F(IndicesTexto, OutsideRebuildsAreFoundAtTheStartAndRebuiltByTheProgramsRules)
{
    {
        // A database the program made and kept: nothing to rebuild, nothing said.
        db::Connection cn;
        ASSERT_TRUE(cn.Open(cs())) << cn.lastError().toStdString();
        const platform::ResultadoDe<bool> reconstruidos = base::ReconstroiIndicesTexto(cn);
        ASSERT_TRUE(kvtest::feito(reconstruidos));
        EXPECT_FALSE(*reconstruidos);
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), kvtest::kProdutosAcentuados.size());
    }
    struct Caso {
        const char* nome;
        const char* sql;
    } casos[] = {
        {"REINDEX", "REINDEX;"},
        {"VACUUM", "VACUUM;"},
        {"the words changed too", "REINDEX; DELETE FROM KvOrdemTexto WHERE Texto <> 'zebra';"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        shell(c.sql);
        if (HasFatalFailure()) return;
        db::Connection cn;
        ASSERT_TRUE(cn.Open(cs())) << cn.lastError().toStdString();
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), 0);
        EXPECT_NE(kvtest::integridadeSQLite(cn), "ok");
        const platform::ResultadoDe<bool> reconstruidos = base::ReconstroiIndicesTexto(cn);
        ASSERT_TRUE(kvtest::feito(reconstruidos));
        EXPECT_TRUE(*reconstruidos);
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), kvtest::kProdutosAcentuados.size());
        EXPECT_EQ(kvtest::integridadeSQLite(cn), "ok");
        EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM KvOrdemTexto").toInt(), 6);
        // The next start reads once and finds them right.
        const platform::ResultadoDe<bool> outraVez = base::ReconstroiIndicesTexto(cn);
        ASSERT_TRUE(kvtest::feito(outraVez));
        EXPECT_FALSE(*outraVez);
    }
}

TEST_F(IndicesTexto, AFailedRebuildLeavesTheDatabaseAsItWas)
{
    const QString estrago = "REINDEX; DELETE FROM KvOrdemTexto WHERE Texto <> 'zebra';";
    shell(estrago);
    if (HasFatalFailure()) return;
    db::Connection cn;
    ASSERT_TRUE(cn.Open(cs())) << cn.lastError().toStdString();
    kvtest::CadaFalha f(cn);
    f.tabelas = {"KvOrdemTexto"};
    f.escrita = [&] { return base::ReconstroiIndicesTexto(cn).ok(); };
    f.repor = [&] {
        shell(estrago);
        EXPECT_EQ(kvtest::acentuadosPeloIndice(cn), 0);
    };
    EXPECT_GT(f.corre(), 0);
}
