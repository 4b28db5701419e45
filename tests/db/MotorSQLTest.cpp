/*
 * Checks the SQL dialect object from two sides: the text it returns, and whether an engine accepts
 * that text. The first two tests build their own object and need no database, so Iniciar sets the
 * kind before a spelling is read. The parameterised tests take the dialect from the connection,
 * paste its pieces into statements, run them through cn() and check what is read back, so a
 * spelling that parses but gives another value also fails.
 */
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"

#include <QRegularExpression>

using db::cls2004MotorSQL;
using kvtest::DbTest;

TEST(cls2004MotorSQL, KindOfThisProgramsEngines)
{
    EXPECT_EQ(cls2004MotorSQL::kindOf(db::Engine::SQLite), 10);
    EXPECT_EQ(cls2004MotorSQL::kindOf(db::Engine::PostgreSQL), 11);
    EXPECT_EQ(cls2004MotorSQL::kindOf(db::Engine::None), 2);
    cls2004MotorSQL m;
    m.Iniciar(10);
    EXPECT_EQ(m.Juntar, " || ");
    EXPECT_TRUE(m.TypeInteger.endsWith(u' '));
    // For kind 10 the row cap goes at the end of the query, so Top is empty. A caller can put Top
    // after SELECT and Limit last without asking which engine it has.
    EXPECT_EQ(m.Top(3), "");
    EXPECT_EQ(m.Limit(3), " LIMIT 3");
}

// Calls nested in calls are translated at every level up to the depth limit; a script of
// endless brackets is passed on as written below it, neither overflowing the stack nor
// taking a pass per bracket.
TEST(cls2004MotorSQL, NestedCallsUpToTheDepthLimit)
{
    for (int kind : {10, 11}) {
        cls2004MotorSQL m;
        m.Iniciar(kind);
        const QString len = m.Len(QStringLiteral("x"));
        // If this engine also spelled the call LEN(x), the checks below could not tell translated
        // text from untouched text, so the test stops here.
        ASSERT_NE(len, "LEN(x)");
        EXPECT_EQ(m.TraduzScript(QStringLiteral("SELECT LEN(LEN(x))")), QStringLiteral("SELECT ") + m.Len(len));
        const int n = 20000;
        // The run of x is replaced before the single x is added: 20000 times "LEN(", one x as the
        // innermost argument, then 20000 closing brackets.
        const QString fundo = QStringLiteral("SELECT ") + QString(n, u'x').replace(u'x', QStringLiteral("LEN(")) + u'x' + QString(n, u')');
        const QString r = m.TraduzScript(fundo);
        EXPECT_FALSE(r.contains(QStringLiteral("SELECT LEN("))) << "the outer calls are translated";
        EXPECT_TRUE(r.contains(QStringLiteral("LEN(LEN(x)"))) << "the innermost ones stay as written";
    }
}

// The spellings run on the engine the dialect was set for.
class MotorSQLTest : public DbTest {};

TEST_P(MotorSQLTest, SpellingsRunOnTheEngine)
{
    const cls2004MotorSQL& m = cn().motor();
    exec("CREATE TABLE Tipos (Id " + m.PrimaryKey + ", Valor " + m.TypeDouble + ", Nome " + m.TipoTexto(20) + ", N "
         + m.TypeLong + ", P " + m.TypeInteger + ", D " + m.TipoColuna(5) + ", DT " + m.TipoColuna(6) + ", X "
         + m.TipoColuna(7) + ", B " + m.TipoColuna(8) + ", Memo " + m.TipoColuna(9) + ", Bin " + m.TipoColuna(10) + ")");
    exec("INSERT INTO Tipos (Valor, Nome, N, P) VALUES (1234.5678, 'Abc', 7, 3)");
    // The NULL name gives IsNull something to replace, and a second row lets the cap of one row
    // show.
    exec("INSERT INTO Tipos (Valor, Nome, N, P) VALUES (2, NULL, 8, 4)");
    db::Recordset rs = cn().OpenRecordset(
        "SELECT " + m.Top(1) + "Nome" + m.Juntar + "'-'" + m.Juntar + m.CastTexto("N") + " AS J, "
        + m.Substr("Nome", "2", "2") + " AS S, " + m.Len("Nome") + " AS L, " + m.IsNull("Nome", "'?'") + " AS I, Valor, "
        + m.DataServidorTexto() + " AS Dia, " + m.HoraServidorTexto() + " AS Hora, " + m.Agora() + " AS Agora"
        + " FROM Tipos ORDER BY Id" + m.Limit(1));
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("J"), "Abc-7");
    EXPECT_EQ(rs.Text("S"), "bc");
    EXPECT_EQ(rs.Long("L"), 3);
    EXPECT_EQ(rs.Text("I"), "Abc");
    EXPECT_EQ(rs.Cur("Valor"), Currency::fromRaw(12345678));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(rs.Text("Dia")).hasMatch()) << rs.Text("Dia").toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}$").match(rs.Text("Hora")).hasMatch());
    EXPECT_TRUE(rs.Date("Agora").isValid());
    EXPECT_EQ(cn().Scalar("SELECT " + m.IsNull("Nome", "'?'") + " FROM Tipos WHERE N = 8").toString(), "?");
}

// The engine differences the domain code asks the dialect about: each spelling runs, and the
// one statement of several writes is offered only where the engine takes it.
TEST_P(MotorSQLTest, EngineDifferencesRunOnTheEngine)
{
    const cls2004MotorSQL& m = cn().motor();
    exec("CREATE TABLE A (Id INTEGER PRIMARY KEY, N INTEGER, T VARCHAR(10))");
    exec("CREATE INDEX IxAN ON A (N)");
    exec("INSERT INTO A VALUES (1, 5, '2024-05-02')");
    // The flag is false for the number column and true for the text one. Either way the wrapped
    // column must compare as before: 5 = 5 and '2024-05-02' < '2024-05-03' find row 1.
    EXPECT_EQ(cn().Scalar("SELECT Id FROM A" + m.IndiceForcado("IxAN") + " WHERE " + m.SemIndice("N", false) + " = 5 AND "
                          + m.SemIndice("T", true) + " < '2024-05-03'")
                  .toInt(),
              1);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")
                    .match(cn().Scalar("SELECT " + m.DataHoraServidorTexto()).toString())
                    .hasMatch());
    EXPECT_EQ(m.EscritasNumaInstrucao(), engine() == db::Engine::PostgreSQL);
    EXPECT_EQ(m.UmaLinhaPorInstrucao() || m.BasesAnexadas(), engine() == db::Engine::SQLite);
    if (m.EscritasNumaInstrucao()) {
        // The update changes one row and so returns one, COUNT(*) is 1, and the inserted row 2
        // gets N = 1.
        const db::Recordset rs = cn().Query("WITH u AS (UPDATE A SET N = N + 1 RETURNING 1) INSERT INTO A (Id, N) "
                                            "SELECT 2, COUNT(*) FROM u RETURNING N");
        EXPECT_EQ(rs.Long("N"), 1);
    }
}

KV_ON_BOTH_ENGINES(MotorSQLTest);
