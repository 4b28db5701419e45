// A plain sqlite3 shell's VACUUM or REINDEX rebuilds the text indexes of a company file by its
// own NOCASE (A-Z only): the program's look-ups then miss accented rows and its integrity check
// finds rows missing from the indexes. The start finds that with one read and rebuilds them.
// SQLite only: PostgreSQL's text indexes carry their collation by name.
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/EmpresaFicheiro.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kAcentuados{"Água das Pedras", "Éclair de café", "Óleo de girassol", "Ácido cítrico",
                              "Íman de frigorífico", "Último pão", "Âncora decorativa", "Ênfase"};
const QStringList kSimples{"Arroz", "Batata", "Cerveja", "Detergente", "Massa", "Queijo", "Sal", "Vinho"};

// Accented products looked up through the description index by the program's comparison, in
// lower case ("água das pedras" finds "Água das Pedras").
int achadosPeloIndice(db::Connection& cn)
{
    int n = 0;
    for (const QString& d : kAcentuados)
        n += cn.Scalar("SELECT COUNT(*) FROM Produto INDEXED BY IX_Produto_Desc WHERE DescProduto = ?", {d.toLower()}).toInt();
    return n;
}

QString integridade(db::Connection& cn)
{
    db::Recordset rs = cn.OpenRecordset("PRAGMA integrity_check");
    return rs.ok() && !rs.Eof() ? rs.Text(0) : cn.lastError();
}

class IndicesTexto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ficheiro_ = dir_.filePath("kravelo.db");
        kvtest::criaEmpresaSQLite(ficheiro_);
        if (HasFatalFailure()) return;
        db::Connection cn;
        ASSERT_TRUE(cn.Open(cs())) << cn.lastError().toStdString();
        for (const QString& d : kAcentuados + kSimples)
            ASSERT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES (?, ?)", {d.left(3), d}), 0) << cn.lastError().toStdString();
    }
    QString cs() const { return "Provider=SQLite;Data Source=" + ficheiro_; }
    void shell(const QString& sql)
    {
        QString erro;
        kvtest::sqliteExterno(ficheiro_, sql + "\nSELECT 'feito';", &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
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
        bool reconstruidos = true;
        QString erro;
        ASSERT_TRUE(base::ReconstroiIndicesTexto(cn, &erro, &reconstruidos)) << erro.toStdString();
        EXPECT_FALSE(reconstruidos);
        EXPECT_EQ(achadosPeloIndice(cn), kAcentuados.size());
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
        EXPECT_EQ(achadosPeloIndice(cn), 0);
        EXPECT_NE(integridade(cn), "ok");
        bool reconstruidos = false;
        QString erro;
        ASSERT_TRUE(base::ReconstroiIndicesTexto(cn, &erro, &reconstruidos)) << erro.toStdString();
        EXPECT_TRUE(reconstruidos);
        EXPECT_EQ(achadosPeloIndice(cn), kAcentuados.size());
        EXPECT_EQ(integridade(cn), "ok");
        EXPECT_EQ(cn.Scalar("SELECT COUNT(*) FROM KvOrdemTexto").toInt(), 6);
        // The next start reads once and finds them right.
        ASSERT_TRUE(base::ReconstroiIndicesTexto(cn, &erro, &reconstruidos)) << erro.toStdString();
        EXPECT_FALSE(reconstruidos);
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
    f.escrita = [&] { return base::ReconstroiIndicesTexto(cn); };
    f.repor = [&] {
        shell(estrago);
        EXPECT_EQ(achadosPeloIndice(cn), 0);
    };
    EXPECT_GT(f.corre(), 0);
}
