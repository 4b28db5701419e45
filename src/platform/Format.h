#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <limits>
#include <type_traits>

namespace platform {

// Regional settings used by Format and by the regional conversions below (CStr, CDbl, CDate).
// Portuguese by default; a program (or a test) may replace them with setRegional().
// Date patterns here are written in Format's own codes (d, m, y, h, n, s; "/" and ":"
// stand for the date and time separators).
struct RegionalSettings {
    QChar decimalSeparator = u',';
    QChar thousandsSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDate = QStringLiteral("dd/mm/yyyy");
    QString mediumDate = QStringLiteral("dd-mmm-yy");
    QString longDate = QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy");
    QString longTime = QStringLiteral("hh:nn:ss");
    QString mediumTime = QStringLiteral("hh:nn AMPM");
    QString shortTime = QStringLiteral("hh:nn");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");
    QString currencyFormat = QStringLiteral("#,##0.00 \"\u20AC\";-#,##0.00 \"\u20AC\"");
    bool dayBeforeMonth = true; // order of day and month when reading "a/b/c"
    QStringList monthNames;     // 12 entries, January first
    QStringList monthAbbrev;
    QStringList dayNames;       // 7 entries, Sunday first
    QStringList dayAbbrev;

    static RegionalSettings portuguese();
};

// The settings in force. Not thread-safe to change: set once at start-up (tests use RegionalScope).
const RegionalSettings& regional();
void setRegional(const RegionalSettings& r);

// Replaces the regional settings for its lifetime.
class RegionalScope {
public:
    explicit RegionalScope(const RegionalSettings& r) : saved_(regional()) { setRegional(r); }
    ~RegionalScope() { setRegional(saved_); }
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;

private:
    RegionalSettings saved_;
};

// The classic Format function.
// Number masks: up to three sections "positive;negative;zero" (a fourth is ignored); an empty
// section falls back to the first. A value given to the negative section prints without a sign
// of its own; with one section a negative value gets a leading "-". A value that rounds to zero
// prints as zero (third section when there is one, never "-0"). Placeholders "0" and "#", "."
// (regional decimal separator), "," between digit placeholders (regional thousands separator),
// "," after the last digit placeholder (divides by 1000), "%" (times 100), "E+00"/"E-00";
// text in double quotes and the character after "\" print literally, as do characters
// that mean nothing in a mask. Rounding: halves away from zero on the decimal value (a double is
// first taken to 15 significant digits, as the classic runtime does). A mask with a decimal point
// always prints the separator ("0." gives "5,").
// Date masks: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (m after an hour or before
// seconds is the minute), q, y yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM,
// "/" and ":" the regional separators; letters are not case-sensitive ("yyyy-MM-dd HH:mm").
// Named masks: General Number, Currency, Fixed, Standard, Percent, Scientific, Yes/No,
// True/False, On/Off, General Date, Long/Medium/Short Date, Long/Medium/Short Time.
// A number given a date mask is read as a day count from 30 December 1899; a date given a number
// mask as that day count. An empty mask gives the plain text (CStr). Never throws; a malformed mask
// prints what it can (an unclosed quote runs to the end of the mask).
QString Format(double value, const QString& mask = {});
QString Format(Currency value, const QString& mask = {});
QString FormatInteger(long long value, const QString& mask = {});
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
QString Format(T value, const QString& mask = {})
{
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long))
        if (value > T(std::numeric_limits<long long>::max())) return Format(double(value), mask);
    return FormatInteger((long long)value, mask);
}
QString Format(const QDateTime& value, const QString& mask = {}); // invalid = day zero
QString Format(const QDate& value, const QString& mask = {});
QString Format(const QTime& value, const QString& mask = {});
// A number mask with `casas` decimals in place of its own, its whole part and what follows its
// decimals kept: "#,##0.00" with 3 is "#,##0.000", "#0" with 1 "#0.0", "#,##0.00" with 0 "#,##0".
QString MascaraComCasas(const QString& mask, int casas);
// A text is formatted as the number it holds under the regional settings (CDbl), else as the date
// it holds (CDate), else returned unchanged. Masks with "@", "&", "<", ">" or "!" are text masks.
QString Format(const QString& value, const QString& mask = {});
// A QVariant by its type: numbers, dates, texts as above; null gives "" (the mask is not applied).
QString FormatVariant(const QVariant& value, const QString& mask = {});

// Number to text without a format: regional decimal separator, no grouping; a double keeps at most
// 15 significant digits and switches to "1E+15" / "1E-05" forms outside 0.0001 .. 1E15.
QString CStr(double value);
QString CStr(Currency value);

// Text to number under the regional settings: blanks around, a sign, thousands separators
// each followed by exactly three digits, one decimal separator, an exponent, a trailing or leading "€".
// False in *ok (and 0) when the text is not such a number.
double CDbl(const QString& text, bool* ok = nullptr);
// Text to date and time under the regional settings: "yyyy-mm-dd", day/month/year with "/", "-"
// or "." (two-digit years: 00-29 -> 2000s, 30-99 -> 1900s), an optional time "hh:mm[:ss]"
// with an optional AM/PM, or a time alone (on day zero). Invalid and false in *ok otherwise.
QDateTime CDate(const QString& text, bool* ok = nullptr);

// Day zero of the classic date type (30 December 1899) and the day-count conversions.
QDate dayZero();
double toDateSerial(const QDateTime& dt);
QDateTime fromDateSerial(double serial);

} // namespace platform
