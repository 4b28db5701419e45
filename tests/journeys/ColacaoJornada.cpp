// A technician's sqlite3 shell on the company file: REINDEX of the product description index
// and of the whole product table. The plain shell refuses both (it does not know the program's
// text collation) and leaves the file as it was; with the program's extension loaded it
// rebuilds them by the program's rules. The sale point then finds the accented product by its
// name on the sale screen and sells it, and the file passes the integrity check.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

namespace colacao {
using jornada::Jornada;

class ReindexExternoJornada : public testing::TestWithParam<jornada::Motor> {};

QByteArray resumo(const QString& ficheiro)
{
    QFile f(ficheiro);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

TEST_P(ReindexExternoJornada, OShellSemAExtensaoRecusaEOProdutoAcentuadoVendeSe)
{
    Jornada j(GetParam());
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString ficheiro = j.pasta() + QStringLiteral("/kravelo.db");
    for (const char* sql : {"REINDEX IX_Produto_Desc;", "REINDEX Produto;"}) {
        SCOPED_TRACE(sql);
        const QByteArray antes = resumo(ficheiro);
        erro.clear();
        jornada::shellSqlite(ficheiro, QString::fromLatin1(sql), false, &erro);
        EXPECT_TRUE(erro.contains(QStringLiteral("no such collation sequence: KVPT"))) << erro.toStdString();
        EXPECT_EQ(resumo(ficheiro), antes) << "the plain shell changed the file";
        erro.clear();
        EXPECT_EQ(jornada::shellSqlite(ficheiro, QString::fromLatin1(sql) + QStringLiteral(" PRAGMA integrity_check;"), true, &erro),
                  QStringLiteral("ok"))
            << erro.toStdString();
    }

    bool vendido = false;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.esperaQue([&] { return j.ve(QStringLiteral("Fechar Menu")) || j.ve(QStringLiteral("Sala")); }, QStringLiteral("the sale screen"), 60000);
        if (j.ve(QStringLiteral("Fechar Menu"))) j.abreCaixa(QStringLiteral("20"));
        j.toca(QStringLiteral("3"));
        j.espera(QStringLiteral("Cafetaria"));
        j.toca(QStringLiteral("Galão"));
        j.espera(QStringLiteral("1,40 €"));
        vendido = jornada::contemLinha(j.tabela(), QStringLiteral("Galão"));
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("Sala"), 60000);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(vendido) << "no line of the accented product on the account";
    // Stored under its name, and found through the rebuilt index by the program's comparison.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE DesProduto = 'GALÃO'")).toInt(), 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT RefProduto FROM Produto INDEXED BY IX_Produto_Desc WHERE DescProduto = 'galão'")).toString(),
              QStringLiteral("CAF003"));
    EXPECT_EQ(j.valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// The file is SQLite's alone.
INSTANTIATE_TEST_SUITE_P(, ReindexExternoJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace colacao
