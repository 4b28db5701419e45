/*
 * Checks Format, which writes numbers, amounts, dates and text by a mask, together with CStr,
 * CDbl, CDate and FormatVariant. The expected texts follow Portuguese settings, with a decimal
 * comma and points between thousands, unless a RegionalScope replaces them inside a block. Most
 * tests are tables of value, mask and expected text run by one loop. The tests on malformed and
 * pseudo-random masks mostly ask that no exception comes out, whatever text is printed.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>
#include <cmath>

using platform::Format;

namespace {

// Both texts are UTF-8, as the euro sign needs, so the loops decode them with fromUtf8 before
// comparing.
struct NumCase {
    double value;
    const char* mask;
    const char* expected;
};

} // namespace

TEST(Format, NumberMasksUnderPortugueseSettings)
{
    // A 0 prints a digit even when there is none, while # prints nothing, so zero under "#" is
    // empty. Digits beyond the placeholders are kept: 1234 under "000" stays whole. A percent sign
    // multiplies by 100 first, so 0.456 becomes 45.6 and prints 46%. Each comma at the end of the
    // whole part divides by 1000: 1234567 under "0.00,," is 1.234567 and prints 1,23. Literals may
    // stand between placeholders, and the digits are shared out around them from the right.
    const NumCase cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {1234567.891, "#,##0.000", "1.234.567,891"},
        {0, "#,##0.00", "0,00"},
        {12.5, "0.00 \xE2\x82\xAC", "12,50 \xE2\x82\xAC"},
        {12.5, "#,##0.00\" \xE2\x82\xAC\"", "12,50 \xE2\x82\xAC"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {5, "#", "5"},
        {0, "#", ""},
        {0.5, "#.##", ",5"},
        {1.5, "0.0#", "1,5"},
        {1.25, "0.0#", "1,25"},
        {5, "0.", "5,"},
        {1, "#.0", "1,0"},
        {0.125, "##0.00", "0,13"},          // halves away from zero
        {-0.125, "##0.00", "-0,13"},
        {2.675, "0.00", "2,68"},            // 15 significant digits first, not the binary value
        {1.005, "0.00", "1,01"},
        {0.456, "#0%", "46%"},
        {0.5, "0.0%", "50,0%"},
        {1234567, "#,##0,", "1.235"},       // trailing comma divides by 1000
        {1234567, "0.00,,", "1,23"},
        {1234567, "#,##0,.0", "1.234,6"},
        {123456, "000-000", "123-456"},
        {5, "000-000", "000-005"},
        {1234.5, "0.00E+00", "1,23E+03"},
        {0.00012, "0.0E-00", "1,2E-04"},
        {-5, "\"(\"0\")\"", "-(5)"},
        {5, "\\[0\\]", "[5]"},
        {999.999, "#,##0.00", "1.000,00"},  // carry into a new group
        {1e15, "#,##0", "1.000.000.000.000.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.mask;
}

TEST(Format, SectionsPositiveNegativeZero)
{
    // Semicolons separate the sections for positive, negative and zero values. The choice depends
    // on the rounded value: -0.001 at two decimals is zero, so it takes the third section and not
    // the second. A negative section brings its own sign, so -12.5 under "(0.00)" prints no minus.
    // A section holding a single blank prints that blank, whereas an empty one falls back to the
    // first.
    const NumCase cases[] = {
        // one section per kind, as the value-format codes build them
        {12.5, "#,##0.00; ; ", "12,50"},
        {-12.5, "#,##0.00; ; ", " "},
        {0, "#,##0.00; ; ", " "},
        {-12.5, "#,##0.00;-#,##0.00; ", "-12,50"},
        {0, "#,##0.00;-#,##0.00; ", " "},
        {0, "#,##0.00; ;#,##0.00", "0,00"},
        {-12.5, "#,##0.00; ;#,##0.00", " "},
        {-12.5, "0.00;(0.00)", "(12,50)"},
        {0, "0.00;(0.00)", "0,00"},
        {0, "#,##0.00;-#,##0.00;\"\"", ""},
        {-3, "0;;\"zero\"", "-3"},          // empty negative section: the first, with a sign
        {0, "0;-0;", "0"},                  // empty zero section: the first
        {-0.001, "0.00", "0,00"},           // rounds to zero: no "-0,00"
        {-0.001, "0.00;-0.00;\"nada\"", "nada"},
        {0.004, "0.00;-0.00;\"nada\"", "nada"},
        {-5, " ", " "},                     // no placeholder: no sign either
        {5, "0;-0;0;\"nulo\"", "5"},        // a fourth section is ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.mask;
}

TEST(Format, CurrencyIsExactAndIntegersToo)
{
    // These amounts are exact halves in decimal, and they go away from zero as the doubles do.
    EXPECT_EQ(Format(Currency::fromText("0.125"), "##0.00"), "0,13");
    EXPECT_EQ(Format(Currency::fromText("-2.005"), "0.00"), "-2,01");
    // All 19 digits must survive, which a path through a double with its 15 significant digits
    // could not deliver.
    EXPECT_EQ(Format(Currency::fromText("922337203685477.5807"), "#,##0.0000"),
              "922.337.203.685.477,5807");
    // The smallest amount ends in .5808, so its whole part rounds away from zero to ...478.
    EXPECT_EQ(Format(Currency::fromRaw(INT64_MIN), "0"), "-922337203685478");
    EXPECT_EQ(Format(Currency::fromText("1234.5"), "#,##0.00\" \xE2\x82\xAC\"; ; "), QString::fromUtf8("1.234,50 €"));
    EXPECT_EQ(Format(42, "000000"), "000042");
    EXPECT_EQ(Format(-7LL, "#,##0"), "-7");
    EXPECT_EQ(Format(int64_t(-1234567), "#,##0"), "-1.234.567");
    EXPECT_EQ(Format(uint64_t(18446744073709551615ULL), "0"), "18446744073709600000"); // 15 digits, as a double
    EXPECT_EQ(Format(short(3), "00"), "03");
}

TEST(Format, AMaskWithOtherDecimals)
{
    // The middle column is the number of decimals, kept as text so that a row can be a plain array
    // of strings. Zero decimals also removes the point, optional # decimals become fixed zeros,
    // and whatever follows the digits stays as it was.
    const char* const casos[][3] = {{"#,##0.00", "3", "#,##0.000"}, {"#0", "1", "#0.0"}, {"#,##0.00", "0", "#,##0"},
                                    {"0.0#", "2", "0.00"},          {"#0 %", "2", "#0.00 %"}, {"#,##0.00\" €\"", "1", "#,##0.0\" €\""}};
    for (const auto& c : casos)
        EXPECT_EQ(platform::MascaraComCasas(QString::fromUtf8(c[0]), QByteArray(c[1]).toInt()), QString::fromUtf8(c[2])) << c[0];
}

TEST(Format, PlainTextWithoutMask)
{
    EXPECT_EQ(Format(1234.5), "1234,5");
    EXPECT_EQ(Format(-0.25), "-0,25");
    // At most 15 significant digits are written. 1e15 would need 16 and switches to exponent form,
    // while 123456789012345 has exactly 15 and is printed in full. On the small side the switch
    // comes between 0.0001 and 0.00001.
    EXPECT_EQ(platform::CStr(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(platform::CStr(1e15), "1E+15");
    EXPECT_EQ(platform::CStr(123456789012345.0), "123456789012345");
    EXPECT_EQ(platform::CStr(0.0001), "0,0001");
    EXPECT_EQ(platform::CStr(0.00001), "1E-05");
    EXPECT_EQ(platform::CStr(Currency::fromText("12.5")), "12,5");
    // A double near 9e14 has steps of 0.125 and would lose the final 0.0001, so an amount must be
    // written from its exact value, and without an exponent.
    EXPECT_EQ(platform::CStr(Currency::fromText("-900000000000000.0001")), "-900000000000000,0001");
}

TEST(Format, MalformedMasksPrintSomethingAndNeverThrow)
{
    const char* masks[] = {"\"unclosed", "\\", ";;;;", "0.0.0", ",,,", "E+", "0E+", "%%%", "#,", ".",
                           "0;", ";", "\"\"\"", "@@", "dd/mm/yyyy;0", "0000000000000000000000000000000.00000000000000"};
    // Each mask meets an ordinary number, a huge negative one, the smallest amount and a null
    // date, so that number and date handling both see it.
    for (const char* m : masks) {
        EXPECT_NO_THROW(Format(1234.5, QString::fromUtf8(m))) << m;
        EXPECT_NO_THROW(Format(-1e300, QString::fromUtf8(m))) << m;
        EXPECT_NO_THROW(Format(Currency::fromRaw(INT64_MIN), QString::fromUtf8(m))) << m;
        EXPECT_NO_THROW(Format(QDateTime(), QString::fromUtf8(m))) << m;
    }
    EXPECT_EQ(Format(5, "\"kg"), "kg");       // unclosed quote runs to the end
    EXPECT_EQ(Format(5, "0\"kg"), "5kg");
    EXPECT_EQ(Format(1234.5, ";"), "1234,5");  // empty first section: plain text
    EXPECT_EQ(Format(5, "0.0.0"), "5,0.0");    // a second point is literal
    EXPECT_EQ(Format(5, ""), "5");
}

TEST(Format, RandomMasksNeverThrow)
{
    // A fixed pseudo-random walk over the characters that mean something in a mask.
    const QString alphabet = QString::fromUtf8("0#.,;%E+-e\"\\dmyhnswqctAP/: @&<>!x€");
    // The fixed seed repeats the same masks in each run, so a failure can be reproduced. Unsigned
    // arithmetic wraps by definition, and next() returns 0 to 32767 from the upper bits.
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    const double values[] = {0, -0.0004, 1234.5678, -98765.4321, 1e20, -1e-20, 45296.75};
    for (int i = 0; i < 3000; ++i) {
        QString mask;
        // Lengths run from 0 to 11, so the empty mask is tried as well.
        const int len = int(next() % 12);
        for (int k = 0; k < len; ++k) mask += alphabet[int(next() % alphabet.size())];
        for (double v : values) {
            EXPECT_NO_THROW(Format(v, mask)) << mask.toStdString();
            // The remainder brings 1e20 back within the range of Currency. Without it fromDouble
            // would throw by itself and the failure would look like one of Format.
            EXPECT_NO_THROW(Format(Currency::fromDouble(std::fmod(v, 1e14)), mask)) << mask.toStdString();
        }
        EXPECT_NO_THROW(Format(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), mask));
        EXPECT_NO_THROW(Format(QString("12,5"), mask));
    }
}

TEST(Format, DateMasks)
{
    // Month 1, minute 7 and second 9 differ, so a mix-up shows. The letters mm mean minutes after
    // an hour or before seconds, and the month elsewhere. Hours run to 24 unless the mask has
    // AM/PM, which turns 14 into 2. This day is a Friday, and w gives 6 because the count starts
    // with Sunday as 1. The letters q, y and ww give the quarter, the day of the year and the
    // week.
    const QDateTime dt(QDate(2024, 1, 5), QTime(14, 7, 9));
    struct Case { const char* mask; const char* expected; } cases[] = {
        {"dd-mm-yyyy", "05-01-2024"},
        {"dd-MM-yyyy", "05-01-2024"},
        {"yyyy-MM-dd HH:mm:ss", "2024-01-05 14:07:09"},
        {"hh:mm", "14:07"},
        {"hh:nn", "14:07"},
        {"HHmm", "1407"},
        {"yyyyMM", "202401"},
        {"mm:ss", "07:09"},             // before seconds: minutes
        {"d MMM yyyy", "5 jan 2024"},
        {"dd MMM", "05 jan"},
        {"dddd, d \"de\" mmmm", "sexta-feira, 5 de janeiro"},
        {"ddd", "sex"},
        {"dd-MM-yy", "05-01-24"},
        {"dd/mm/yyyy", "05/01/2024"},   // "/" is the regional date separator
        {"h:nn AM/PM", "2:07 PM"},
        {"h:nn am/pm", "2:07 pm"},
        {"q", "1"},
        {"y", "5"},
        {"w", "6"},
        {"ww", "1"},
        {"ddddd", "05/01/2024"},
        {"ttttt", "14:07:09"},
        {"c", "05/01/2024 14:07:09"},
        {"Short Date", "05/01/2024"},
        {"Long Date", "sexta-feira, 5 de janeiro de 2024"},
        {"Short Time", "14:07"},
        {"\"Data:\" dd\\d", "Data: 05d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(dt, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected)) << c.mask;
    EXPECT_EQ(Format(dt), "05/01/2024 14:07:09");
    EXPECT_EQ(Format(QDate(2024, 1, 5)), "05/01/2024");
    // A null date prints as day zero of the date serials, 30 December 1899, and not as empty text.
    EXPECT_EQ(Format(QDateTime(), "yyyy-mm-dd"), "1899-12-30");
}

TEST(Format, TextValuesAreReadUnderRegionalSettings)
{
    // Text is first read as a number or a date under the regional settings, and only then put
    // through the mask. Text that is neither, such as "abc", comes back unchanged from a number
    // mask.
    EXPECT_EQ(Format(QString("1234,56"), "0.00"), "1234,56");
    EXPECT_EQ(Format(QString("1.234,5"), "#,##0.00"), "1.234,50");
    EXPECT_EQ(Format(QString("-12,5"), "0.00;(0.00)"), "(12,50)");
    EXPECT_EQ(Format(QString("05-01-2024"), "dd-mm-yyyy"), "05-01-2024");
    EXPECT_EQ(Format(QString("2024-01-05"), "dd-mm-yyyy"), "05-01-2024");
    EXPECT_EQ(Format(QString("05.01.2024"), "dd-mm-yyyy"), "05-01-2024");
    EXPECT_EQ(Format(QString("22/07/2022 10:30"), "yyyy-mm-dd hh:nn"), "2022-07-22 10:30");
    EXPECT_EQ(Format(QString("abc"), "0.00"), "abc");
    EXPECT_EQ(Format(QString("abc"), ">"), "ABC");
    // Each @ is one character position. Short text is pushed to the right and filled with blanks
    // on the left; a leading ! reverses that.
    EXPECT_EQ(Format(QString("12"), "@@@@"), "  12");
    EXPECT_EQ(Format(QString("12"), "!@@@@"), "12  ");
    EXPECT_EQ(platform::FormatVariant(QVariant(12.5), "0.00"), "12,50");
    // An empty variant gives empty text, not the "0,00" of a zero.
    EXPECT_EQ(platform::FormatVariant(QVariant(), "0.00"), "");
    EXPECT_EQ(platform::FormatVariant(QVariant(QDate(2024, 1, 5)), "dd-mm-yyyy"), "05-01-2024");
}

TEST(Format, RegionalSettingsCanBeReplaced)
{
    platform::RegionalSettings en = platform::RegionalSettings::portuguese();
    en.decimalSeparator = u'.';
    en.thousandsSeparator = u',';
    en.dateSeparator = u'-';
    {
        // The replaced settings hold until this block ends; the check after the closing brace
        // relies on the Portuguese ones being back.
        platform::RegionalScope scope(en);
        EXPECT_EQ(Format(1234.5, "#,##0.00"), "1,234.50");
        EXPECT_EQ(Format(1, "#.0"), "1.0");
        EXPECT_EQ(Format(QDate(2024, 1, 5), "dd/mm/yyyy"), "05-01-2024");
        bool ok = false;
        // Reading follows the same settings as writing, so the comma is now a thousands separator.
        EXPECT_DOUBLE_EQ(platform::CDbl("1,234.5", &ok), 1234.5);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(Format(1234.5, "#,##0.00"), "1.234,50");
}

// A mask is read once and kept: a named format follows the regional settings in force when
// it is used, not those of its first use, and a mask's sections stay its own.
TEST(Format, KeptMasksFollowTheRegionalSettings)
{
    EXPECT_EQ(Format(2.5, "Currency"), "2,50 \u20AC");
    platform::RegionalSettings dolar = platform::RegionalSettings::portuguese();
    dolar.currencyFormat = QStringLiteral("\"$\"#,##0.00");
    {
        // Only the currency format differs, hence the decimal comma in "$2,50". If the expansion
        // of "Currency" were kept under its name alone, the euro text of the first call would
        // appear here.
        platform::RegionalScope scope(dolar);
        EXPECT_EQ(Format(2.5, "Currency"), "$2,50");
    }
    EXPECT_EQ(Format(2.5, "Currency"), "2,50 \u20AC");
    struct Caso { double v; const char* mask; const char* texto; } casos[] = {
        {-3, "0.0;(0.0);zero", "(3,0)"}, {0, "0.0;(0.0);zero", "zero"}, {0.004, "0.00;(0.00);zero", "zero"},
        {-0.004, "0.00", "0,00"}, {1234.567, "#,##0.00", "1.234,57"}, {-1234.567, "#,##0.00", "-1.234,57"},
    };
    for (int vez = 0; vez < 2; ++vez) // the second time from the kept masks
        for (const Caso& c : casos) EXPECT_EQ(Format(c.v, c.mask), QString::fromUtf8(c.texto)) << c.mask << " " << c.v;
}

TEST(Format, RegionalReadingOfNumbersAndDates)
{
    // A number is accepted whole or not at all: "12a" is refused, where Val would stop at 12.
    // Thousands groups need three digits, so "1.234.567" passes and "1.2345" does not. Parentheses
    // mean a negative number, and 1e999 is refused because it does not fit a double. A refusal
    // gives 0 with ok set to false.
    struct Case { const char* text; bool ok; double value; } nums[] = {
        {"1.234,56", true, 1234.56}, {" -12,5 ", true, -12.5}, {"(3)", true, -3}, {"12,5 \xE2\x82\xAC", true, 12.5},
        {"1E3", true, 1000}, {"&H10", true, 16}, {"", false, 0}, {"12a", false, 0}, {"1,2,3", false, 0},
        {",5", true, 0.5}, {"1e999", false, 0}, {"1.2.3", false, 0}, {"05.01.2024", false, 0},
        {"1.234.567", true, 1234567}, {"1.2345", false, 0},
    };
    for (const auto& c : nums) {
        // Starting from the opposite of the expected answer catches a call that leaves ok
        // untouched.
        bool ok = !c.ok;
        const double v = platform::CDbl(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    bool ok = false;
    EXPECT_EQ(platform::CDate("05/01/24", &ok), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(platform::CDate("5.1.1975 1:02:03 PM", &ok), QDateTime(QDate(1975, 1, 5), QTime(13, 2, 3)));
    // A time without a date falls on day zero.
    EXPECT_EQ(platform::CDate("10:30", &ok), QDateTime(platform::dayZero(), QTime(10, 30)));
    // A day that the month does not have is refused, not carried over into March.
    platform::CDate("31/02/2024", &ok);
    EXPECT_FALSE(ok);
    platform::CDate("12,5", &ok);
    EXPECT_FALSE(ok);
    // A serial counts days from 30 December 1899, with the time as the fraction: 1 January 1900 is
    // 2, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(platform::toDateSerial(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // For a negative serial only the whole part counts backwards. -1.25 is one day back, 29
    // December, and the 0.25 still means 6:00 in the morning of that day; plain subtraction would
    // give 18:00 on the 28th.
    EXPECT_EQ(platform::fromDateSerial(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(Format(45296.5, "dd-mm-yyyy hh:nn"), "05-01-2024 12:00"); // a number with a date mask
}
