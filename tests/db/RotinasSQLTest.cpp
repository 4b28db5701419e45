/*
 * Checks the routines that turn texts, numbers, dates and money into SQL literals or bound values,
 * and those that read typed text back into dates and money or round it. Most tests are tables of
 * input and expected output that need no database, with failures compared by error number through
 * numeroErro. The database test at the end runs the quoted texts on each engine, reads them back
 * and uses a second table as a witness that none of them ran as SQL.
 */
#include "db/RotinasSQL.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Format.h"
#include "platform/VbError.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

using namespace DV2004RotinasBase;
using platform::VbError;

namespace {
Currency cur(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }
QDateTime dia(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
// Gives the number of the VbError thrown by f, or 0 when f returns normally, so a missing error
// fails the comparison. Other exception types pass through to the test.
long numeroErro(const std::function<void()>& f)
{
    try { f(); } catch (const VbError& e) { return e.number(); }
    return 0;
}
} // namespace

// The literal routine never changes its caller's text (a member passed to it kept the "´").
TEST(RotinasSQL, ApostrophesStoredAsAcuteWithoutChangingTheCallersText)
{
    QString t = QString::fromUtf8("O'Neil's");
    EXPECT_EQ(SQLTexto(t), QString::fromUtf8("'O´Neil´s'"));
    EXPECT_EQ(t, QString::fromUtf8("O'Neil's"));
    EXPECT_EQ(TextoGuardado(t), QString::fromUtf8("O´Neil´s"));
    // A null text gives an empty literal, not the word NULL.
    QString vazio;
    EXPECT_EQ(SQLTexto(vazio), "''");
    const QString constante = "a'b";
    EXPECT_EQ(SQLTexto(constante), QString::fromUtf8("'a´b'"));
    EXPECT_EQ(SQLTexto(QString("x'") + "y"), QString::fromUtf8("'x´y'"));
    EXPECT_EQ(RepoeApostrofos(QString::fromUtf8("a´b")), "a'b");
    QString contrabarra = "a\\'b";
    EXPECT_EQ(SQLTexto(contrabarra), QString::fromUtf8("'a\\´b'"));

    // The text is cut first and then translated: three characters of ab'cd are ab', stored as ab´.
    // One character replaces one, so the limit still holds afterwards.
    const QString original = "ab'cd";
    EXPECT_EQ(SQLTextoMax(original, 3), QString::fromUtf8("'ab´'"));
    EXPECT_EQ(SQLTextoMax(original, 0), "''");
    EXPECT_EQ(SQLTextoMax(original, 99), QString::fromUtf8("'ab´cd'"));
    EXPECT_EQ(original, "ab'cd");

    // Unlike SQLTexto, this routine changes a variable passed to it as well as returning the text.
    // It turns every ´ back, including one that was typed as such, so the round trip is not exact
    // for those.
    QString lido = QString::fromUtf8("O´Neil e ´´");
    EXPECT_EQ(RepoeApostrofos(lido), "O'Neil e ''");
    EXPECT_EQ(lido, "O'Neil e ''");
}

// The bound forms are the literals without their quotes: an empty or null text binds as an
// empty text (never NULL), and the same checks fail the same way.
TEST(RotinasSQL, BoundValuesAreTheLiteralsWithoutQuotes)
{
    const QString semAspas[] = {QString(), QStringLiteral(""), QStringLiteral("abc"), QString::fromUtf8("O'Neil's ´")};
    for (const QString& t : semAspas) {
        // Dropping the first and last character of the literal leaves the text between the quotes,
        // which the bound form must equal.
        EXPECT_EQ(db::valorTexto(t), SQLTexto(t).mid(1, SQLTexto(t).size() - 2)) << qPrintable(t);
        EXPECT_FALSE(db::valorTexto(t).isNull());
        for (int n : {0, 2, 99}) EXPECT_EQ(db::valorTextoMax(t, n), SQLTextoMax(t, n).mid(1, SQLTextoMax(t, n).size() - 2));
        EXPECT_FALSE(db::valorTextoMax(t, 0).isNull());
    }
    EXPECT_EQ(numeroErro([] { db::valorTextoMax("abc", -1); }), VbError::InvalidArgument);
    EXPECT_EQ(numeroErro([] { db::valorTexto(QString(32767, u'x') + u'\''); }), VbError::Overflow);
    for (const QDate& d : {QDate(2024, 3, 7), QDate(987, 1, 2), QDate(9999, 12, 31), QDate(-5, 6, 1), QDate(12000, 1, 1), QDate()})
        EXPECT_EQ(db::valorData(d), SQLData(d).mid(1, SQLData(d).size() - 2)) << qPrintable(SQLData(d));
    // The width of four includes the minus sign, so year -5 is written -005.
    EXPECT_EQ(db::valorData(QDate(-5, 6, 1)), QString::asprintf("%04d-%02d-%02d", -5, 6, 1));
    EXPECT_EQ(db::valorData(QDate()), "1899-12-30");

    db::Insercao i;
    // par leaves a "?" to be bound, while lit writes its text into the statement as it stands. The
    // optional count repeats the whole group of values, once per row.
    i.par("A", 1);
    i.lit("B", QStringLiteral("0"));
    EXPECT_EQ(i.sql(QStringLiteral("T")), "INSERT INTO T (A,B) VALUES (?,0)");
    EXPECT_EQ(i.sql(QStringLiteral("T"), 3), "INSERT INTO T (A,B) VALUES (?,0),(?,0),(?,0)");
}

TEST(RotinasSQL, PositionsBeyond16BitsOverflow)
{
    QString longo = QString(32766, u'x') + u'\'';   // position 32,767: still fine
    EXPECT_NO_THROW(SQLTexto(longo));
    QString demais = QString(32767, u'x') + u'\'';  // position 32,768
    const QString antes = demais;
    EXPECT_EQ(numeroErro([&] { SQLTexto(demais); }), VbError::Overflow);
    EXPECT_EQ(demais, antes);                        // left as it was
    // Length alone does not overflow here: only the position of an apostrophe that is found
    // counts, and there is none. RetiraEspacos below differs, as 32768 letters without a blank
    // already fail.
    QString semApostrofo(40000, u'x');
    EXPECT_NO_THROW(SQLTexto(semApostrofo));
    EXPECT_EQ(numeroErro([] { SQLNumero(QString(40000, u'1') + u','); }), VbError::Overflow);
    EXPECT_EQ(numeroErro([] { RetiraEspacos(QString(32768, u'a')); }), VbError::Overflow);
    EXPECT_EQ(numeroErro([] { AjustaLargura("abc", -1); }), VbError::InvalidArgument);
    EXPECT_EQ(numeroErro([] { SQLTextoMax("abc", -1); }), VbError::InvalidArgument);
    EXPECT_EQ(numeroErro([] { ArredondaCasas(Currency(1), 40000); }), VbError::Overflow);
}

TEST(RotinasSQL, NumbersAndDatesAsSQL)
{
    EXPECT_EQ(SQLNumero("1,5"), "1.5");
    // Only the first comma becomes a point and nothing is checked, so "abc" also passes unchanged.
    // NumeroSQLValido is the one that tells a number from other text.
    EXPECT_EQ(SQLNumero("1,234,5"), "1.234,5");
    EXPECT_EQ(SQLNumero("abc"), "abc");
    for (const char* ok : {"1,5", "-2", "3.", ".5", "1E3", "+7"})
        EXPECT_TRUE(NumeroSQLValido(ok)) << ok;
    for (const char* no : {"", "abc", "1,234,5", "1; DROP TABLE T", "--5", "1 2", "1e"})
        EXPECT_FALSE(NumeroSQLValido(no)) << no;

    // Halves round away from zero on both sides, 0.125 to 0.13 and -0.125 to -0.13. Two decimals
    // are written even for whole amounts, and thousands are not separated.
    struct { const char* in; const char* out; } valores[] = {
        {"1234.5", "1234.50"}, {"0.125", "0.13"}, {"-2", "-2.00"}, {"-0.125", "-0.13"},
        {"0.004", "0.00"}, {"1234567.891", "1234567.89"},
    };
    for (const auto& v : valores) EXPECT_EQ(SQLValor(cur(v.in)), v.out) << v.in;
    {
        // With point and comma swapped in the regional settings the SQL text must stay the same,
        // as the engines read only a point. The inner block keeps the change to this one check.
        platform::RegionalSettings ponto = platform::regional();
        ponto.decimalSeparator = u'.';
        ponto.thousandsSeparator = u',';
        platform::RegionalScope scope(ponto);
        EXPECT_EQ(SQLValor(cur("1234.5")), "1234.50");
    }

    const QDateTime dt(QDate(2024, 3, 7), QTime(21, 5, 9));
    EXPECT_EQ(SQLData(dt), "'2024-03-07'");
    EXPECT_EQ(SQLData(QDate(987, 1, 2)), "'0987-01-02'");
    EXPECT_EQ(SQLDataHora(dt), "'2024-03-07 21:05:09'");
    EXPECT_EQ(FormataHora(dt), "21:05");
    EXPECT_EQ(FormataHora(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), "00:00");
    // A null date is written as day zero of the old date serials, not as NULL or an empty literal.
    EXPECT_EQ(SQLData(QDateTime()), "'1899-12-30'");
}

TEST(RotinasSQL, TextToDate)
{
    // Parts out of range are carried over instead of refused: February 2023 has 28 days, so day 31
    // is three days further, 3 March.
    struct { const char* in; QDateTime out; } casos[] = {
        {"2022-07-22", dia(2022, 7, 22)},
        {"22/07/2022", dia(2022, 7, 22)},
        {"22-07-2022", dia(2022, 7, 22)},
        {"22.07.2022", dia(2022, 7, 22)},
        {"2022-13-01", dia(2023, 1, 1)},   // month 13 rolls over
        {"00/03/2024", dia(2024, 2, 29)},  // day 0 is the last of the month before
        {"31/02/2023", dia(2023, 3, 3)},
        {"01/01/0022", dia(2022, 1, 1)},   // two-digit year
        {"01/01/0075", dia(1975, 1, 1)},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoParaData(c.in), c.out) << c.in;
    EXPECT_EQ(TextoParaData(""), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(TextoParaData("   "), QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The year part is read as a number, exponent included, and 9E99 is far too large for a year.
    EXPECT_EQ(numeroErro([] { TextoParaData("01/01/9E99"); }), VbError::Overflow);
}

TEST(RotinasSQL, TextToMoney)
{
    // A comma is the decimal mark and blanks are skipped, but after a point the reading stops at
    // the comma, so "1.234,56" gives 1.234. Ties at the fourth decimal go to the even digit:
    // 0,00005 becomes 0 and 0,00015 becomes 0.0002.
    struct { const char* in; const char* out; } casos[] = {
        {"12,5", "12.5"}, {"", "0"}, {" 7 kg", "7"}, {"1.234,56", "1.234"}, {"1 234,5", "1234.5"},
        {"-0,00005", "0"}, {"0,00015", "0.0002"}, {"abc", "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoParaMoeda(c.in), cur(c.out)) << c.in;
    EXPECT_EQ(numeroErro([] { TextoParaMoeda("1000000000000000"); }), VbError::Overflow);

    // This variant follows the regional settings, so the point is dropped as a thousands mark
    // here. With the marks swapped further down, the comma is the one dropped and "12,5" reads as
    // 125.
    EXPECT_EQ(TextoParaMoedaLocal("1.234,56"), cur("1234.56"));
    EXPECT_EQ(TextoParaMoedaLocal("12,5"), cur("12.5"));
    EXPECT_EQ(TextoParaMoedaLocal("1000000000000000"), Currency());  // any failure: 0
    platform::RegionalSettings ponto = platform::regional();
    ponto.decimalSeparator = u'.';
    ponto.thousandsSeparator = u',';
    platform::RegionalScope scope(ponto);
    EXPECT_EQ(TextoParaMoedaLocal("1,234.56"), cur("1234.56"));
    EXPECT_EQ(TextoParaMoedaLocal("12,5"), cur("125"));
}

TEST(RotinasSQL, DecimalsOfMoney)
{
    // Truncating goes down, not towards zero, so -2.991 becomes -3. Rounding sends halves upwards:
    // 2.345 gives 2.35 but -2.345 gives -2.34. A negative count of places works on tens and
    // hundreds, and beyond four places nothing changes, since Currency holds four.
    struct { const char* v; int n; const char* trunca; const char* arredonda; } casos[] = {
        {"2.999", 2, "2.99", "3"},
        {"-2.991", 2, "-3", "-2.99"},
        {"-1.239", 2, "-1.24", "-1.24"},
        {"2.345", 2, "2.34", "2.35"},
        {"-2.345", 2, "-2.35", "-2.34"},
        {"1.005", 2, "1", "1.01"},         // the Currency step removes the binary noise
        {"-1.235", 2, "-1.24", "-1.23"},
        {"-1.236", 2, "-1.24", "-1.24"},
        {"0.5", 0, "0", "1"},
        {"-0.5", 0, "-1", "0"},
        {"1250", -2, "1200", "1300"},      // tens and hundreds
        {"1.23456", 6, "1.2346", "1.2346"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TruncaCasas(cur(c.v), c.n), cur(c.trunca)) << c.v << " " << c.n;
        EXPECT_EQ(ArredondaCasas(cur(c.v), c.n), cur(c.arredonda)) << c.v << " " << c.n;
    }
    // The amount itself fits in Currency, but multiplied by 100 for two places it does not.
    EXPECT_EQ(numeroErro([] { ArredondaCasas(cur("900000000000000"), 2); }), VbError::Overflow);

    EXPECT_DOUBLE_EQ(ArredondaDuplo(1.005, 2), 1.00);  // just below the half in binary
    EXPECT_DOUBLE_EQ(ArredondaDuplo(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(ArredondaDuplo(-2.5, 0), -2);
    EXPECT_DOUBLE_EQ(ArredondaDuplo(1234.5678, -2), 1200);
}

TEST(RotinasSQL, EscudoChangeOver)
{
    // Mode 2 divides by 200.482 escudos to the euro and mode 1 multiplies by it; the format only
    // sets how many decimals are kept. Here 1000 / 200.482 = 4.98798, rounded to 4.99.
    EXPECT_EQ(ConverteMoeda(Currency(1000), 2, "#,##0.00"), cur("4.99"));
    EXPECT_EQ(ConverteMoeda(Currency(1), 1, "#,##0"), Currency(200));
    EXPECT_EQ(ConverteMoeda(Currency(1), 1, "#,##0.00"), cur("200.48"));
    EXPECT_EQ(ConverteMoeda(cur("4.99"), 1, "#,##0"), Currency(1000)); // 1000.40518
    EXPECT_EQ(ConverteMoeda(Currency(100000), 2, "#,##0.00"), cur("498.80"));
    // other modes only round, ties to even
    EXPECT_EQ(ConverteMoeda(cur("2.345"), 0, "0.00"), cur("2.34"));
    // The even neighbour of 2.355 is 2.36, while 2.345 above goes down to 2.34. ArredondaCasas
    // would give 2.35 for that one, so the two are not interchangeable.
    EXPECT_EQ(ConverteMoeda(cur("2.355"), 0, "0.00"), cur("2.36"));
    EXPECT_EQ(ConverteMoeda(cur("-2.345"), 3, "0.00"), cur("-2.34"));
    EXPECT_EQ(ConverteMoeda(cur("2.5"), 0, "0"), cur("2"));
    EXPECT_EQ(ConverteMoeda(cur("2.3456"), 0, "0.000000"), cur("2.3456"));
    EXPECT_EQ(numeroErro([] { ConverteMoeda(cur("900000000000000"), 1, "0"); }), VbError::Overflow);
}

TEST(RotinasSQL, WidthsAndBlanks)
{
    EXPECT_EQ(NumeroCasasDecimais("#,##0.00"), 2);
    EXPECT_EQ(NumeroCasasDecimais("0"), 0);
    // Every character after the first point is counted, digit or not: "00 €" makes 4, and "2.3" in
    // the next case makes 3.
    EXPECT_EQ(NumeroCasasDecimais(QString::fromUtf8("0.00 €")), 4);
    EXPECT_EQ(NumeroCasasDecimais("1.2.3"), 3);
    EXPECT_EQ(AjustaLargura("abc", 5), "abc  ");
    EXPECT_EQ(AjustaLargura("abcdef", 4), "abcd");
    EXPECT_EQ(AjustaLargura(" ab ", 6), " ab   ");
    EXPECT_EQ(AjustaLargura("abc", 0), "");
    EXPECT_EQ(RetiraEspacos(" a b c "), "abc");
    // Only the blank itself is removed; tabs and line ends stay.
    EXPECT_EQ(RetiraEspacos("a\tb \nc"), "a\tb\nc");
}

// Hostile texts quoted by SQLTexto into one INSERT each must come back as stored text, never as SQL.
class RotinasSQLDbTest : public kvtest::DbTest {};

TEST_P(RotinasSQLDbTest, QuotedTextsCannotBreakOutOfTheirLiteral)
{
    exec("CREATE TABLE T (Id INTEGER, Texto " + db::columnType(engine(), 2, 250) + ")");
    exec("CREATE TABLE Vitima (Id INTEGER)");
    // One row that must still be there at the end: a text that escaped its quotes would drop the
    // table or empty it.
    exec("INSERT INTO Vitima VALUES (1)");
    const QStringList hostis = {
        "'", "''", "'''", "O'Neil", "\\'", "\\", "a\\", "\\\\'", "x'; DROP TABLE Vitima; --",
        "'); DROP TABLE Vitima; --", "' OR '1'='1", "--", "/* x */", ";", "%", "_", "\"", "`",
        QString::fromUtf8("´"), QString::fromUtf8("´'´"), QString::fromUtf8("\u02BC\u2019\uFF07"),
        QString::fromUtf8("çãé€ 中文 \U0001F600"), "a\r\nb\tc", "$$", "$tag$ x $tag$", "E'\\x27'",
        "x\\'); DELETE FROM Vitima; --",
    };
    for (int i = 0; i < hostis.size(); ++i) {
        QString t = hostis[i];
        // The list index is stored as Id, so each row read back finds its own source text.
        const QString sql = QStringLiteral("INSERT INTO T (Id, Texto) VALUES (%1, ").arg(i) + SQLTexto(t) + ")";
        EXPECT_EQ(cn().Execute(sql), 1) << hostis[i].toStdString() << " " << cn().lastError().toStdString();
    }
    db::Recordset rs = cn().OpenRecordset("SELECT Id, Texto FROM T ORDER BY Id");
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        const int id = int(rs.Long("Id"));
        // These stop the test before a wrong Id is used as an index into the list.
        ASSERT_GE(id, 0);
        ASSERT_LT(id, hostis.size());
        QString esperado = hostis[id];
        esperado.replace(u'\'', QChar(0x00B4));
        EXPECT_EQ(rs.Text("Texto"), esperado) << hostis[id].toStdString();
        QString lido = rs.Text("Texto");
        QString original = hostis[id];
        // An acute typed in the source also comes back as an apostrophe, so ´'´ is expected as
        // three apostrophes.
        original.replace(QChar(0x00B4), u'\'');
        EXPECT_EQ(RepoeApostrofos(lido), original);
    }
    EXPECT_EQ(n, hostis.size());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Vitima").toInt(), 1);

    // Found again by a condition built the same way.
    QString procura = "'); DROP TABLE Vitima; --";
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T WHERE Texto = " + SQLTexto(procura)).toInt(), 1);
    // A NUL inside a text either fails the statement or is kept: never a cut statement that runs.
    QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("'); DELETE FROM Vitima; --");
    // Either outcome is accepted, but a row reported as written must hold the whole text, NUL and
    // tail included.
    const long long r = cn().Execute("INSERT INTO T (Id, Texto) VALUES (500, " + SQLTexto(nul) + ")");
    if (r == 1) {
        EXPECT_EQ(cn().Scalar("SELECT Texto FROM T WHERE Id = 500").toString(), nul);
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Vitima").toInt(), 1);
    QString maximo = "x'; DROP TABLE Vitima; --";
    // Cutting before quoting keeps the closing quote: x' is what remains of the text, stored as
    // x´.
    EXPECT_EQ(cn().Execute("INSERT INTO T (Id, Texto) VALUES (999, " + SQLTextoMax(maximo, 2) + ")"), 1);
    EXPECT_EQ(cn().Scalar("SELECT Texto FROM T WHERE Id = 999").toString(), QString::fromUtf8("x´"));
}

// Runs the parameterised test once for each engine, as the treatment of backslashes and dollar
// quotes can differ between them.
KV_ON_BOTH_ENGINES(RotinasSQLDbTest);
