/*
 * Checks the text functions a listing uses to rework its SQL and titles, with plain strings and no
 * database connection. ConstroiAlias turns a select list into alias and expression pairs, and
 * QualificaCampo and OrdemPor take that table to write sort terms. ExtraiCondicao and
 * RetiraQuebras work on the statement text alone. SubstituiConstantes also depends on the shared
 * user object, so its test sets the code there first.
 */
#include "listings/report/ConsultaMapaGrelha.h"
#include "documents/Cls2004AnoFact.h"
#include "users/cls2004UserFact.h"

#include <gtest/gtest.h>

using namespace ConsultaMapaGrelha;

// Aliases of the select list: computed items, parenthesised ones, a CAST inside the expression, no FROM.
TEST(ConsultaMapaGrelha, AliasTable)
{
    struct Caso {
        const char* sql;
        // Pairs of alias and expression, both in upper case, in select-list order.
        std::vector<Alias> esperado;
    };
    // An expression gains outer parentheses unless it already has them: Qt*Preco gives (QT*PRECO),
    // but (x) stays (X).
    const Caso casos[] = {
        {"select a.Nome, Qt*Preco as Total, (x) AS Y from T a",
         {{QStringLiteral("TOTAL"), QStringLiteral("(QT*PRECO)")}, {QStringLiteral("Y"), QStringLiteral("(X)")}}},
        {"SELECT CAST(x AS INT) AS y FROM T", {{QStringLiteral("Y"), QStringLiteral("(CAST(X AS INT))")}}},
        {"SELECT COALESCE(a, b) AS c, d FROM T", {{QStringLiteral("C"), QStringLiteral("(COALESCE(A, B))")}}},
        {"SELECT 1 AS Um", {}},
        {"SELECT a, b FROM T", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(ConstroiAlias(QString::fromLatin1(c.sql)), c.esperado) << c.sql;
}

// Terms: alias lookup ignores letter case, expression qualifiers stand alone; groups first
// (only four), then keys on columns that are not groups.
TEST(ConsultaMapaGrelha, OrderByFromGroupsAndKeys)
{
    const auto alias = ConstroiAlias(QStringLiteral("SELECT a.Nome, Qt*Preco as Total, (x) AS Y FROM T a"));
    EXPECT_EQ(QualificaCampo(alias, {}, QStringLiteral(" total ")), QStringLiteral("(QT*PRECO)"));
    EXPECT_EQ(QualificaCampo(alias, {}, QStringLiteral("Nome")), QStringLiteral("Nome"));
    // A qualifier that is a parenthesised expression replaces the field; a plain one is trimmed
    // and joined to it with a dot.
    EXPECT_EQ(QualificaCampo(alias, QStringLiteral(" (Qt-1) "), QStringLiteral("Nome")), QStringLiteral("(Qt-1)"));
    EXPECT_EQ(QualificaCampo(alias, QStringLiteral("a "), QStringLiteral("Nome")), QStringLiteral("a.Nome"));

    // Direction -1 writes "DESC " with its own trailing space, hence the space before the comma.
    EXPECT_EQ(OrdemPor(alias, {{QStringLiteral("C"), QStringLiteral("Zona"), -1}, {{}, QStringLiteral("Total")}},
                       {{QStringLiteral("a"), QStringLiteral("Nome")}}),
              QStringLiteral(" ORDER BY C.Zona DESC , (QT*PRECO), a.Nome"));
    EXPECT_EQ(OrdemPor(alias, {}, {{{}, QStringLiteral("Zona"), 1, true}, {QStringLiteral("a"), QStringLiteral("Nome"), -1}}),
              QStringLiteral(" ORDER BY a.Nome DESC "));
    EXPECT_EQ(OrdemPor(alias, {}, {}), QString());
    std::vector<TermoOrdem> cinco;
    for (const char* c : {"A", "B", "C", "D", "E"}) cinco.push_back({{}, QString::fromLatin1(c)});
    // The fifth group, E, is dropped, yet the key K still follows the four kept.
    EXPECT_EQ(OrdemPor(alias, cinco, {{{}, QStringLiteral("K")}}), QStringLiteral(" ORDER BY A, B, C, D, K"));
}

TEST(ConsultaMapaGrelha, ConditionText)
{
    EXPECT_EQ(ExtraiCondicao(QStringLiteral(" SELECT * FROM T where Qt > 0 ORDER BY a ")), QStringLiteral("Qt > 0"));
    EXPECT_EQ(ExtraiCondicao(QStringLiteral("SELECT * FROM T WHERE x = 1 GROUP BY y HAVING COUNT(*) > 1")), QStringLiteral("x = 1 GROUP BY y"));
    // WHERE is found in either case, but a lower-case "order by" does not end the condition.
    EXPECT_EQ(ExtraiCondicao(QStringLiteral("SELECT * FROM T WHERE x = 1 order by y")), QStringLiteral("x = 1 order by y"));
    EXPECT_EQ(ExtraiCondicao(QStringLiteral("SELECT * FROM T")), QString());
    // Each CR and LF becomes one space, so "\r\n" leaves two.
    QString q = QStringLiteral("SELECT *\r\nFROM T\nWHERE x=1");
    RetiraQuebras(q);
    EXPECT_EQ(q, QStringLiteral("SELECT *  FROM T WHERE x=1"));
}

// The first of each constant only, letter case ignored.
TEST(ConsultaMapaGrelha, TitleConstants)
{
    users::userFact().CODIGO = QStringLiteral("007");
    const QDate dia(2026, 3, 5);
    EXPECT_EQ(SubstituiConstantes(QStringLiteral("Dia ![d] e ![D], ![U], ![m]"), dia), QStringLiteral("Dia 05-03-2026 e ![D], 007, Escudos"));
    EXPECT_EQ(SubstituiConstantes(QStringLiteral("Ano [![A]]"), dia), QStringLiteral("Ano []"));
    // ![S] takes the system's current date, not the date passed in.
    EXPECT_EQ(SubstituiConstantes(QStringLiteral("![S]"), dia), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
}
