// The owner's backup command tells how far it went as it goes: on a server each table as
// pg_dump takes it, of the company's tables, up to the last; on SQLite the engine's pages
// copied, of the file's, up to the whole file.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;

class CopiaDonoJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(CopiaDonoJornada, DizAsTabelasOuPaginasFeitasDeQuantasAteAoFim)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK"));
    QString dito;
    ASSERT_EQ(j.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();
    ASSERT_TRUE(dito.contains(QStringLiteral("Cópia de segurança criada"))) << dito.toStdString();

    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    const QRegularExpression linha(pg ? QStringLiteral("A copiar as linhas: (\\d+) de (\\d+) tabelas(?: \\((\\w+)\\))?")
                                      : QStringLiteral("A copiar as páginas: (\\d+) de (\\d+) \\((\\d+)%\\)"));
    QList<qint64> feitos;
    qint64 total = -1;
    QStringList tabelas;
    for (auto it = linha.globalMatch(dito); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        feitos << m.captured(1).toLongLong();
        if (total >= 0) {
            EXPECT_EQ(m.captured(2).toLongLong(), total) << dito.toStdString();
        }
        total = m.captured(2).toLongLong();
        if (pg && !m.captured(3).isEmpty()) tabelas << m.captured(3);
    }
    ASSERT_FALSE(feitos.isEmpty()) << dito.toStdString();
    EXPECT_TRUE(std::is_sorted(feitos.begin(), feitos.end())) << dito.toStdString();
    EXPECT_EQ(feitos.last(), total) << dito.toStdString();
    if (pg) {
        // Every table of the company, each named once, the seal's schema left out.
        const qint64 daEmpresa = j.valor(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname NOT IN "
                                                        "('pg_catalog', 'information_schema', 'kv_selo')"))
                                     .toLongLong();
        EXPECT_EQ(total, daEmpresa) << dito.toStdString();
        EXPECT_EQ(feitos.first(), 0) << dito.toStdString();
        EXPECT_EQ(tabelas.size(), total) << dito.toStdString();
        EXPECT_EQ(QSet<QString>(tabelas.begin(), tabelas.end()).size(), tabelas.size()) << dito.toStdString();
        EXPECT_TRUE(tabelas.contains(QStringLiteral("documento"))) << dito.toStdString();
    } else {
        // The pages told are the copy's own.
        const qint64 pagina = j.valor(QStringLiteral("PRAGMA page_size")).toLongLong();
        ASSERT_GT(pagina, 0);
        EXPECT_EQ(QFileInfo(bak).size(), total * pagina) << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("(100%)"))) << dito.toStdString();
    }
}

JORNADA_NOS_DOIS_MOTORES(CopiaDonoJornada);
} // namespace
