/*
 * Formats numbers, money, dates and text by masks, and reads numbers and dates back from text. The
 * Format overloads first resolve the mask through a per-thread cache, then send the value to the
 * yes/no texts, the date formatter or the number formatter; text goes to its own formatter or is
 * first read as a number or a date. Numbers are handled as strings of decimal digits, so rounding
 * and placing digits happen in decimal. Separators, names and named masks come from one shared
 * settings object, and replacing it through setRegional makes the cached masks be read again.
 */
#include "platform/Format.h"
#include "platform/Val.h"

#include <QHash>
#include <QRegularExpression>
#include <atomic>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

// The order of the lists matters: formatDateMask picks a month by month - 1 and a day by a number
// in which Sunday is 0.
RegionalSettings RegionalSettings::portuguese()
{
    RegionalSettings r;
    r.monthNames = {u"janeiro"_qs, u"fevereiro"_qs, u"março"_qs, u"abril"_qs, u"maio"_qs, u"junho"_qs,
                    u"julho"_qs, u"agosto"_qs, u"setembro"_qs, u"outubro"_qs, u"novembro"_qs, u"dezembro"_qs};
    r.monthAbbrev = {u"jan"_qs, u"fev"_qs, u"mar"_qs, u"abr"_qs, u"mai"_qs, u"jun"_qs,
                     u"jul"_qs, u"ago"_qs, u"set"_qs, u"out"_qs, u"nov"_qs, u"dez"_qs};
    r.dayNames = {u"domingo"_qs, u"segunda-feira"_qs, u"terça-feira"_qs, u"quarta-feira"_qs,
                  u"quinta-feira"_qs, u"sexta-feira"_qs, u"sábado"_qs};
    r.dayAbbrev = {u"dom"_qs, u"seg"_qs, u"ter"_qs, u"qua"_qs, u"qui"_qs, u"sex"_qs, u"sáb"_qs};
    return r;
}

namespace {

// Built at the first call, so it can be used while other statics are being initialised. The
// reference is to the live object: after setRegional the same reference shows the new settings.
RegionalSettings& current()
{
    static RegionalSettings r = RegionalSettings::portuguese();
    return r;
}

// Bumped whenever the regional settings change: what was read of a mask under the old ones
// (a named format's mask) is read again.
std::atomic<unsigned> g_geracaoRegional{0};

// ---------------------------------------------------------------------------------------------
// Decimal magnitudes: value = 0.d1d2d3... x 10^e, digits without leading or trailing zeros.

struct Dec {
    // 12.5 is "125" with e 2, 1000 is "1" with e 4 and 0.05 is "5" with e -1. Zero is the empty
    // string with e 0. The sign is kept apart, by the callers.
    std::string d;
    int e = 0;
    bool zero() const { return d.empty(); }
};

// A leading zero removed lowers e by one, since the point stands before the first digit: "0125"
// with e 3 becomes "125" with e 2. Trailing zeros carry no value and leave e alone.
void normalize(Dec& x)
{
    size_t lead = 0;
    while (lead < x.d.size() && x.d[lead] == '0') ++lead;
    x.d.erase(0, lead);
    x.e -= int(lead);
    while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
    if (x.d.empty()) x.e = 0;
}

// A double as the classic runtime sees it: 15 significant digits.
Dec decOf(double v)
{
    // Halves are judged on the decimal text, not on the binary value: 1.005 becomes "1005" with e
    // 1, so the mask "0.00" gives 1.01. The exponent gains one because %e puts its point after the
    // first digit and Dec before it. A non-finite value would come out as zero, so the callers
    // test for it first.
    Dec x;
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v)) return x;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v); // d.dddddddddddddde+XX
    x.d.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p >= '0' && *p <= '9') x.d.push_back(*p++);
    if (*p == 'e' || *p == 'E') x.e = std::atoi(p + 1) + 1;
    normalize(x);
    return x;
}

// The value is a / 10^scale, taken digit by digit without a double. A raw amount of 125000 with
// scale 4 has six digits, so e is 2, and normalize leaves "125": 12.5.
Dec decOfRaw(unsigned long long a, int scale)
{
    Dec x;
    x.d = std::to_string(a);
    x.e = int(x.d.size()) - scale;
    normalize(x);
    return x;
}

// Subtracting in unsigned arithmetic also gives the magnitude of the lowest long long, which has
// no positive counterpart.
unsigned long long magnitude(long long v) { return v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v; }

// Multiplies by 10^k by moving the point alone; no digit changes. The clamp keeps e within int
// however many percent signs or commas a mask holds, and zero is left with its e of 0.
void shift(Dec& x, long k)
{
    if (!x.zero()) x.e = int(std::clamp<long>(x.e + k, -100000, 100000));
}

// Rounds to n decimals, halves away from zero (the magnitude goes up).
void roundTo(Dec& x, int n)
{
    if (x.zero()) return;
    // keep is how many digits of d survive. 9.996 to two decimals keeps "999", sees the 6 and
    // carries through the nines: "1000" with e 2, that is 10. When keep is 0 the first digit still
    // decides, so 0.5 to no decimals gives 1; below 0 the value is under the half and becomes
    // zero.
    const long keep = long(x.e) + n;
    if (keep >= long(x.d.size())) return;
    if (keep < 0) { x = Dec{}; return; }
    const bool up = x.d[size_t(keep)] >= '5';
    x.d.resize(size_t(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && x.d[size_t(i)] == '9') x.d[size_t(i--)] = '0';
        if (i < 0) { x.d.insert(x.d.begin(), '1'); x.e += 1; }
        else ++x.d[size_t(i)];
    }
    normalize(x);
}

// Gives no digits for a value below one, not "0". That is how "#.00" prints 0.5 with nothing
// before the separator; render adds the zeros that "0" placeholders ask for.
QString intDigits(const Dec& x)
{
    if (x.zero() || x.e <= 0) return {};
    QString s;
    for (int i = 0; i < x.e; ++i) s.append(QChar(i < int(x.d.size()) ? x.d[size_t(i)] : '0'));
    return s;
}

// Exactly n digits, padded with zeros on both sides: for 0.05 (e -1) the first position falls
// before d and gives "0", the next gives "5". The value must already be rounded to n, since
// further digits are simply not read.
QString fracDigits(const Dec& x, int n)
{
    QString s;
    for (int i = 0; i < n; ++i) {
        const long p = long(x.e) + i;
        s.append(QChar(!x.zero() && p >= 0 && p < long(x.d.size()) ? x.d[size_t(p)] : '0'));
    }
    return s;
}

// The separator goes in wherever the digits left are a multiple of three: in "1234567" before the
// 2 and before the 5.
QString grouped(const QString& digits, QChar sep)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.append(sep);
        out.append(digits[i]);
    }
    return out;
}

// Plain text of a number: regional decimal separator, no grouping.
QString generalText(const Dec& v, bool neg, bool allowScientific)
{
    if (v.zero()) return QStringLiteral("0");
    const QChar dec = current().decimalSeparator;
    QString out;
    // 10^15 has e 16 and prints as 1E+15; 0.0001 has e -3 and stays plain, while 0.00001 has e -4
    // and prints as 1E-05. Money passes false and so keeps its plain digits at any size.
    if (allowScientific && (v.e > 15 || v.e < -3)) {
        out.append(QChar(v.d[0]));
        if (v.d.size() > 1) {
            out.append(dec);
            out.append(QString::fromLatin1(v.d.c_str() + 1));
        }
        const int ex = v.e - 1;
        out += (ex < 0 ? u"E-"_qs : u"E+"_qs) + QString::number(std::abs(ex)).rightJustified(2, u'0');
    } else {
        QString i = intDigits(v);
        out = i.isEmpty() ? u"0"_qs : i;
        QString f;
        if (v.e < 0) f = QString(-v.e, u'0') + QString::fromLatin1(v.d.c_str());
        else if (v.e < int(v.d.size())) f = QString::fromLatin1(v.d.c_str() + v.e);
        if (!f.isEmpty()) out += dec + f;
    }
    return neg ? u'-' + out : out;
}

// ---------------------------------------------------------------------------------------------
// Masks

QStringList splitSections(const QString& mask)
{
    // Quotes and backslashes stay in the pieces, because each section is read again by
    // readLiteral. A ";" inside quotes or after a backslash does not split. An empty mask gives
    // one empty section, and "0;;" gives three, the last two empty.
    QStringList list;
    QString cur;
    bool inQuote = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (inQuote) {
            cur += c;
            if (c == u'"') inQuote = false;
        } else if (c == u'"') {
            inQuote = true;
            cur += c;
        } else if (c == u'\\') {
            cur += c;
            if (i + 1 < mask.size()) cur += mask[++i];
        } else if (c == u';') {
            list << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    list << cur;
    return list;
}

// Reads a quoted run or an escaped character at i; appends the literal text and advances i.
bool readLiteral(const QString& m, qsizetype& i, QString& lit)
{
    // i must be inside m. When this returns true i is already past the literal, so callers go on
    // without stepping; when false, neither i nor lit has changed. An unclosed quote or a final
    // backslash leaves i one past the end, which is why the loops test i < size and not equality.
    if (m[i] == u'"') {
        qsizetype j = i + 1;
        while (j < m.size() && m[j] != u'"') lit += m[j++];
        i = j + 1; // past the closing quote (or the end of an unclosed one)
        return true;
    }
    if (m[i] == u'\\') {
        if (i + 1 < m.size()) lit += m[i + 1];
        i += 2;
        return true;
    }
    return false;
}

struct NTok {
    enum Kind { Lit, Digit, Point, Comma, Percent, Exp } kind;
    QString text;
    char ch = 0;  // Digit: '0' or '#'; Exp: '+' or '-'
    int part = 0; // 0 integer, 1 decimals, 2 exponent
    enum Role { Plain, Group, Scale } role = Plain;
    bool upper = true;
};

struct NumSection {
    // Filled by parseNumber and read by prepare and render. minInt is the least number of integer
    // digits printed, expZeros the same for the exponent. scale counts commas that divide by 1000,
    // percents the signs that multiply by 100. Without digits or a point a section is bare text,
    // and formatDec puts no minus before it.
    std::vector<NTok> toks;
    int intCount = 0, fracCount = 0, minInt = 0, expZeros = 0;
    bool point = false, grouping = false, exp = false;
    int scale = 0, percents = 0;
    bool showsValue() const { return intCount + fracCount > 0 || point; }
};

// Works in two passes, because what a comma means depends on the placeholders after it: the first
// makes tokens and counts, the second gives the commas their roles. Nothing regional is consulted,
// so the result depends on the mask text alone and can be cached without a generation.
NumSection parseNumber(const QString& m)
{
    NumSection s;
    int part = 0;
    bool anyDigit = false;
    auto lit = [&](const QString& t) {
        if (!s.toks.empty() && s.toks.back().kind == NTok::Lit) s.toks.back().text += t;
        else s.toks.push_back({NTok::Lit, t, 0, part});
    };
    for (qsizetype i = 0; i < m.size();) {
        QString text;
        if (readLiteral(m, i, text)) { lit(text); continue; }
        const QChar c = m[i];
        if (c == u'0' || c == u'#') {
            s.toks.push_back({NTok::Digit, {}, char(c.unicode()), part});
            anyDigit = true;
            if (part == 0) ++s.intCount;
            else if (part == 1) ++s.fracCount;
            else if (c == u'0') ++s.expZeros;
        } else if (c == u'.' && part == 0) {
            s.toks.push_back({NTok::Point, {}, 0, part});
            s.point = true;
            part = 1;
        } else if (c == u',' && part < 2) {
            s.toks.push_back({NTok::Comma, {}, 0, part});
        } else if (c == u'%') {
            s.toks.push_back({NTok::Percent, {}, 0, part});
            ++s.percents;
        } else if ((c == u'E' || c == u'e') && part < 2 && anyDigit && i + 1 < m.size()
                   && (m[i + 1] == u'+' || m[i + 1] == u'-')) {
            // An exponent needs a placeholder before it and a sign after it; otherwise the letter
            // prints as text. The sign is consumed together with the letter, by the extra step of
            // i below.
            NTok t{NTok::Exp, {}, char(m[i + 1].unicode()), 2};
            t.upper = c == u'E';
            s.toks.push_back(t);
            s.exp = true;
            part = 2;
            ++i;
        } else {
            lit(QString(c));
        }
        ++i;
    }
    // Thousands separators sit between integer placeholders; commas right after the last
    // placeholder of the number divide by 1000 each; others print as they are.
    int lastDigit = -1;
    for (int k = 0; k < int(s.toks.size()); ++k)
        if (s.toks[size_t(k)].kind == NTok::Digit && s.toks[size_t(k)].part < 2) lastDigit = k;
    int seenInt = 0;
    for (int k = 0; k < int(s.toks.size()); ++k) {
        NTok& t = s.toks[size_t(k)];
        if (t.kind == NTok::Digit && t.part == 0) ++seenInt;
        if (t.kind != NTok::Comma) continue;
        // In "#,##0,.00" the first comma has 1 of the 4 integer placeholders before it and groups.
        // The second has all 4 and stands before the point, so it divides by 1000: 1234567 prints
        // as 1234.57, grouped. In "0,," both commas follow the last placeholder, and 1234567
        // prints as 1.
        bool onlyCommas = lastDigit >= 0 && k > lastDigit;
        for (int j = lastDigit + 1; onlyCommas && j < k; ++j)
            onlyCommas = s.toks[size_t(j)].kind == NTok::Comma;
        if (!onlyCommas && t.part == 0 && seenInt > 0 && seenInt == s.intCount) {
            // right before the decimal point: "#,##0,.00"
            int j = k + 1;
            while (j < int(s.toks.size()) && s.toks[size_t(j)].kind == NTok::Comma) ++j;
            onlyCommas = j < int(s.toks.size()) && s.toks[size_t(j)].kind == NTok::Point;
        }
        if (onlyCommas) { t.role = NTok::Scale; ++s.scale; }
        else if (t.part == 0 && seenInt > 0 && seenInt < s.intCount) { t.role = NTok::Group; s.grouping = true; }
    }
    // Integer digits always shown: from the first "0" placeholder to the end of the integer part.
    int idx = 0;
    for (const NTok& t : s.toks)
        if (t.kind == NTok::Digit && t.part == 0) {
            // For "#,##0" three "#" come first, so minInt is 4 - 3 = 1; for "0##" it is 3. With no
            // "0" it stays 0.
            if (t.ch == '0') { s.minInt = s.intCount - idx; break; }
            ++idx;
        }
    return s;
}

struct Prepared {
    Dec v;
    long expValue = 0;
};

Prepared prepare(const NumSection& s, Dec v)
{
    // Scaling has to come before rounding: 0.125 under "0%" becomes 12.5 and then 13, whereas
    // rounding first would leave 0.
    shift(v, 2L * s.percents);
    shift(v, -3L * s.scale);
    Prepared p;
    if (s.exp) {
        if (!v.zero()) {
            // Leaves one integer digit when the mask has integer placeholders, else none. 12345
            // under "0.00E+00" gives exponent 4 and a mantissa of 1.23. Rounding may add a digit
            // (9.996 becomes 10.00), and the test after it moves that digit into the exponent:
            // 1.00 with exponent 1.
            const int k = s.intCount > 0 ? 1 : 0;
            p.expValue = v.e - k;
            v.e = k;
            roundTo(v, s.fracCount);
            if (!v.zero() && v.e > k) { p.expValue += v.e - k; v.e = k; }
        }
    } else {
        roundTo(v, s.fracCount);
    }
    p.v = v;
    return p;
}

QString render(const NumSection& s, const Prepared& p)
{
    const RegionalSettings& r = current();
    QString I = intDigits(p.v);
    // The zeros go in before the grouping, so that they are grouped too: 5 under "0,000" becomes
    // "0005" and then 0, separator, 005.
    if (I.size() < s.minInt) I = QString(s.minInt - I.size(), u'0') + I;
    if (s.grouping) I = grouped(I, r.thousandsSeparator);
    const QString F = fracDigits(p.v, s.fracCount);
    // sig is the length of the decimals without their final zeros. Past it a "0" placeholder still
    // prints a zero and a "#" prints nothing: 1.5 under "0.0##" has F "500" and sig 1, so one
    // decimal is shown.
    int sig = int(F.size());
    while (sig > 0 && F[sig - 1] == u'0') --sig;
    QString expText = QString::number(std::labs(p.expValue));
    if (p.expValue == 0 && s.expZeros == 0) expText.clear();
    else if (expText.size() < s.expZeros) expText = QString(s.expZeros - expText.size(), u'0') + expText;

    QString out;
    int intIdx = 0, fracIdx = 0;
    bool intDone = false, expDone = false;
    const int L = int(I.size());
    for (const NTok& t : s.toks) {
        switch (t.kind) {
        case NTok::Lit: out += t.text; break;
        case NTok::Digit:
            if (t.part == 0) {
                // With grouping the whole integer part is printed at the first placeholder, and
                // the other integer placeholders add nothing.
                if (s.grouping) {
                    if (!intDone) out += I;
                    intDone = true;
                } else {
                    const int j = intIdx++;
                    // Without grouping the digits are spread over the placeholders, aligned on the
                    // right, and surplus digits go before the first one. 1234567 under "000-000"
                    // has at = 1 for the first placeholder, so "1" is put before "2" and the
                    // result is "1234-567".
                    const int at = L - s.intCount + j;
                    if (j == 0 && at > 0) out += I.left(at);
                    if (at >= 0) out += I[at];
                    intDone = true;
                }
            } else if (t.part == 1) {
                const int q = fracIdx++;
                if (q < sig) out += F[q];
                else if (t.ch == '0') out += u'0';
            } else if (!expDone) {
                out += expText;
                expDone = true;
            }
            break;
        case NTok::Point:
            // A mask such as ".00" has no integer placeholder, so the integer digits are printed
            // here; without this 12.5 would lose its 12.
            if (!intDone) { out += I; intDone = true; }
            out += r.decimalSeparator;
            break;
        case NTok::Comma:
            if (t.role == NTok::Plain) out += u',';
            break;
        case NTok::Percent: out += u'%'; break;
        case NTok::Exp:
            out += t.upper ? u'E' : u'e';
            if (p.expValue < 0) out += u'-';
            else if (t.ch == '+') out += u'+';
            break;
        }
    }
    return out;
}

enum class NamedKind { None, Number, Date, YesNo, TrueFalse, OnOff };

// Named masks: the mask to use in their place.
NamedKind namedLido(const QString& mask, QString& effective)
{
    // Names match whatever their case and outer spaces; a mask that is not a name is handed back
    // untouched. Some replacements are empty ("general number") and mean the plain text of the
    // value. Others, such as "c" or "ddddd", are expanded later by formatDateMask with the
    // regional masks.
    const QString m = mask.trimmed().toLower();
    const RegionalSettings& r = current();
    struct Entry { const char16_t* name; NamedKind kind; QString mask; };
    const Entry table[] = {
        {u"general number", NamedKind::Number, {}},
        {u"currency", NamedKind::Number, r.currencyFormat},
        {u"fixed", NamedKind::Number, u"0.00"_qs},
        {u"standard", NamedKind::Number, u"#,##0.00"_qs},
        {u"percent", NamedKind::Number, u"0.00%"_qs},
        {u"scientific", NamedKind::Number, u"0.00E+00"_qs},
        {u"yes/no", NamedKind::YesNo, {}},
        {u"true/false", NamedKind::TrueFalse, {}},
        {u"on/off", NamedKind::OnOff, {}},
        {u"general date", NamedKind::Date, u"c"_qs},
        {u"long date", NamedKind::Date, u"dddddd"_qs},
        {u"medium date", NamedKind::Date, r.mediumDate},
        {u"short date", NamedKind::Date, u"ddddd"_qs},
        {u"long time", NamedKind::Date, u"ttttt"_qs},
        {u"medium time", NamedKind::Date, r.mediumTime},
        {u"short time", NamedKind::Date, r.shortTime},
    };
    for (const Entry& e : table)
        if (m == QStringView(e.name)) {
            effective = e.mask;
            return e.kind;
        }
    effective = mask;
    return NamedKind::None;
}

QString yesNoText(NamedKind k, bool nonZero)
{
    switch (k) {
    case NamedKind::YesNo: return nonZero ? u"Sim"_qs : u"Não"_qs;
    case NamedKind::TrueFalse: return nonZero ? u"Verdadeiro"_qs : u"Falso"_qs;
    case NamedKind::OnOff: return nonZero ? u"Ligado"_qs : u"Desligado"_qs;
    default: return {};
    }
}

bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': case 'c': case 't':
        return true;
    default:
        return false;
    }
}

// A mask that shows no digit placeholder but names date or time parts.
bool isDateMaskLida(const QString& mask)
{
    // A single "0" or "#" outside literals makes it a number mask, whatever letters it holds:
    // "Total 0" starts with a date letter but is not a date mask. The first section alone decides.
    const QString sec = splitSections(mask).value(0);
    bool date = false;
    for (qsizetype i = 0; i < sec.size();) {
        QString ignored;
        if (readLiteral(sec, i, ignored)) continue;
        const QChar c = sec[i];
        if (c == u'0' || c == u'#') return false;
        if (isDateLetter(c) || sec.mid(i, 5).compare(u"AM/PM"_qs, Qt::CaseInsensitive) == 0
            || sec.mid(i, 3).compare(u"A/P"_qs, Qt::CaseInsensitive) == 0)
            date = true;
        ++i;
    }
    return date;
}

bool isTextMask(const QString& mask)
{
    const QString sec = splitSections(mask).value(0);
    for (qsizetype i = 0; i < sec.size();) {
        QString ignored;
        if (readLiteral(sec, i, ignored)) continue;
        const QChar c = sec[i];
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') return true;
        ++i;
    }
    return false;
}

// The number formatting proper: magnitude v with its sign.
// What a mask names (a named format and its mask, a date mask), read once per mask under
// the regional settings in force.
struct MascaraLida {
    NamedKind kind = NamedKind::None;
    QString efectiva;
    bool data = false; // the effective mask is one of dates
    unsigned geracao = 0;
};

const MascaraLida& mascaraLida(const QString& mask)
{
    // One cache per thread needs no lock. The reference returned lasts until the next call on the
    // same thread, which may insert or clear entries, so callers copy what they keep. An entry of
    // another generation is read again and replaced; at 256 entries the cache is emptied, which
    // bounds its size when masks are built at run time.
    thread_local QHash<QString, MascaraLida> lidas;
    const unsigned g = g_geracaoRegional.load(std::memory_order_relaxed);
    auto it = lidas.find(mask);
    if (it != lidas.end() && it->geracao == g) return *it;
    if (lidas.size() >= 256) lidas.clear();
    MascaraLida m;
    m.kind = namedLido(mask, m.efectiva);
    m.data = isDateMaskLida(m.efectiva);
    m.geracao = g;
    return *lidas.insert(mask, std::move(m));
}

NamedKind named(const QString& mask, QString& effective)
{
    const MascaraLida& m = mascaraLida(mask);
    effective = m.efectiva;
    return m.kind;
}

bool isDateMask(const QString& mask)
{
    // Only ever asked of an effective mask: read as its own entry of the cache.
    const MascaraLida& m = mascaraLida(mask);
    // If the mask spells a named format, m.data describes the mask that replaces it, so the text
    // itself is examined instead.
    return m.kind == NamedKind::None ? m.data : isDateMaskLida(mask);
}

// A number mask read once: its sections and their placeholders. Reports and grids format
// every value of a column with one mask; reading it again for each value cost more than the
// formatting.
struct MascaraNumero {
    QString s1, s2, s3;
    NumSection n1, n2, nZero; // nZero: the zero section (the third, or the first)
};

const MascaraNumero& mascaraNumero(const QString& mask)
{
    // Entries stay valid when the regional settings change: separators are looked up in render,
    // not here. As in mascaraLida, the reference lasts until the next call that inserts or clears.
    thread_local QHash<QString, MascaraNumero> lidas;
    auto it = lidas.constFind(mask);
    if (it != lidas.constEnd()) return *it;
    if (lidas.size() >= 256) lidas.clear();
    MascaraNumero m;
    const QStringList secs = splitSections(mask);
    m.s1 = secs.value(0);
    m.s2 = secs.size() > 1 ? secs[1] : QString();
    m.s3 = secs.size() > 2 ? secs[2] : QString();
    if (!m.s1.isEmpty()) m.n1 = parseNumber(m.s1);
    if (!m.s2.isEmpty()) m.n2 = parseNumber(m.s2);
    const QString& zeroSec = m.s3.isEmpty() ? m.s1 : m.s3;
    if (!zeroSec.isEmpty()) m.nZero = parseNumber(zeroSec);
    return *lidas.insert(mask, std::move(m));
}

QString formatDec(const Dec& v, bool neg, const QString& mask)
{
    if (mask.isEmpty()) return generalText(v, neg && !v.zero(), true);
    const MascaraNumero& mm = mascaraNumero(mask);
    const QString& zeroSec = mm.s3.isEmpty() ? mm.s1 : mm.s3;

    const QString* sec = &mm.s1;
    const NumSection* parsed = &mm.n1;
    bool minus = false;
    if (v.zero()) {
        sec = &zeroSec;
        parsed = &mm.nZero;
    } else if (neg) {
        // A negative section prints as written, without an added minus: -3 under "0.00;(0.00)"
        // shows 3 in parentheses. When it is missing or empty the first section is used and a
        // minus put in front.
        if (!mm.s2.isEmpty()) {
            sec = &mm.s2;
            parsed = &mm.n2;
        } else {
            minus = true;
        }
    }
    if (sec->isEmpty()) return generalText(v, neg && !v.zero(), true);

    Prepared p = prepare(*parsed, v);
    // -0.001 under "0.00" rounds to zero and loses its minus. If the mask has a zero section of
    // its own, that section takes over, so a quoted word there is printed for -0.001 as it is for
    // 0. The pointers are compared to see whether the zero section is already in use; exponent
    // masks skip this, since their mantissa keeps its digits.
    if (!v.zero() && p.v.zero() && !parsed->exp) {
        // Rounded away to nothing: printed as zero, never "-0".
        minus = false;
        if (sec != &zeroSec) {
            if (zeroSec.isEmpty()) return generalText(Dec{}, false, true);
            parsed = &mm.nZero;
            p = prepare(*parsed, Dec{});
        }
    }
    QString out = render(*parsed, p);
    if (minus && parsed->showsValue()) out.prepend(u'-');
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates

constexpr qint64 kMsPerDay = 86400000;

QDateTime orZero(const QDateTime& dt) { return dt.isValid() ? dt : QDateTime(dayZero(), QTime(0, 0)); }

// For kind 'A' count is the length of the spelling (5 for AM/PM, 3 for A/P, 4 for AMPM), and
// formatDateMask chooses the style by it. For the letters it is the length of the run.
struct DTok {
    char kind; // 'L' literal, '/' ':' separators, d m n y h s w q c t A (am/pm)
    int count = 0;
    QString text; // literal text, or am/pm style
};

std::vector<DTok> tokenizeDate(const QString& m)
{
    std::vector<DTok> toks;
    auto lit = [&](const QString& t) {
        if (!toks.empty() && toks.back().kind == 'L') toks.back().text += t;
        else toks.push_back({'L', 0, t});
    };
    for (qsizetype i = 0; i < m.size();) {
        QString text;
        if (readLiteral(m, i, text)) { lit(text); continue; }
        const QChar c = m[i];
        // The am/pm spellings are tried before single letters: otherwise the "A" would become text
        // and the "M" a month.
        if (m.mid(i, 5).compare(u"AM/PM"_qs, Qt::CaseInsensitive) == 0) {
            toks.push_back({'A', 5, m.mid(i, 5)});
            i += 5;
        } else if (m.mid(i, 3).compare(u"A/P"_qs, Qt::CaseInsensitive) == 0) {
            toks.push_back({'A', 3, m.mid(i, 3)});
            i += 3;
        } else if (m.mid(i, 4).compare(u"AMPM"_qs, Qt::CaseInsensitive) == 0) {
            toks.push_back({'A', 4, {}});
            i += 4;
        } else if (c == u'/' || c == u':') {
            toks.push_back({char(c.unicode()), 1, {}});
            ++i;
        } else if (isDateLetter(c)) {
            const QChar lc = c.toLower();
            qsizetype j = i;
            while (j < m.size() && m[j].toLower() == lc) ++j;
            int n = int(j - i);
            if (lc == u't') {
                // Five "t" make one time token and a longer run is read on from there, so a sixth
                // "t" prints as text. Runs shorter than five are text.
                if (n >= 5) {
                    toks.push_back({'t', 5, {}});
                    i += 5;
                } else {
                    lit(m.mid(i, n));
                    i = j;
                }
                continue;
            }
            toks.push_back({char(lc.unicode()), n, {}});
            i = j;
        } else {
            lit(QString(c));
            ++i;
        }
    }
    // "m" or "mm" right after an hour, or right before seconds, is the minute.
    auto neighbour = [&](int k, int step) -> char {
        // Literals and separators are skipped in the search. In "dd/mm/yyyy hh:mm" the first "mm"
        // lies between day and year and stays a month, while the second follows the hour and
        // becomes minutes. Three or more "m" remain month names even beside an hour.
        for (int j = k + step; j >= 0 && j < int(toks.size()); j += step)
            if (toks[size_t(j)].kind != 'L' && toks[size_t(j)].kind != '/' && toks[size_t(j)].kind != ':')
                return toks[size_t(j)].kind;
        return 0;
    };
    for (int k = 0; k < int(toks.size()); ++k)
        if (toks[size_t(k)].kind == 'm' && toks[size_t(k)].count <= 2
            && (neighbour(k, -1) == 'h' || neighbour(k, 1) == 's'))
            toks[size_t(k)].kind = 'n';
    return toks;
}

// depth is 0 for the caller's mask and higher inside a regional mask expanded from it. There "c",
// "ttttt" and runs of five or more "d" print nothing, so a regional mask that holds one of them
// cannot call itself without end.
QString formatDateMask(const QDateTime& dt, const QString& mask, int depth = 0);

QString generalDate(const QDateTime& dt)
{
    const RegionalSettings& r = current();
    // Day zero stands for "no date" and midnight for "no time", so 30/12/1899 at 00:00 is shown as
    // a time, through the last return.
    const bool hasDate = dt.date() != dayZero();
    const bool hasTime = dt.time().msecsSinceStartOfDay() != 0;
    if (hasDate && hasTime) return formatDateMask(dt, r.shortDate, 1) + u' ' + formatDateMask(dt, r.longTime, 1);
    if (hasTime) return formatDateMask(dt, r.longTime, 1);
    if (hasDate) return formatDateMask(dt, r.shortDate, 1);
    return formatDateMask(dt, r.longTime, 1);
}

QString formatDateMask(const QDateTime& dt, const QString& mask, int depth)
{
    const RegionalSettings& r = current();
    const auto toks = tokenizeDate(splitSections(mask).value(0));
    // Found out before printing, because the am/pm mark usually comes after the hour it changes.
    bool twelve = false;
    for (const DTok& t : toks) twelve = twelve || t.kind == 'A';
    const QDate d = dt.date();
    const QTime tm = dt.time();
    const int dow = d.dayOfWeek() % 7; // Sunday 0
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    QString out;
    for (const DTok& t : toks) {
        switch (t.kind) {
        case 'L': out += t.text; break;
        case '/': out += r.dateSeparator; break;
        case ':': out += r.timeSeparator; break;
        case 'd':
            if (t.count == 1) out += QString::number(d.day());
            else if (t.count == 2) out += two(d.day());
            else if (t.count == 3) out += r.dayAbbrev.value(dow);
            else if (t.count == 4) out += r.dayNames.value(dow);
            else if (depth > 0) break;
            else out += formatDateMask(dt, t.count == 5 ? r.shortDate : r.longDate, depth + 1);
            break;
        case 'w':
            if (t.count == 1) out += QString::number(dow + 1);
            else {
                // Weeks start on Sunday and week 1 is the one holding 1 January. In 2024 that day
                // was a Monday (jan1 = 1): Saturday the 6th gives (5 + 1) / 7 + 1 = 1 and Sunday
                // the 7th gives 2.
                const int jan1 = QDate(d.year(), 1, 1).dayOfWeek() % 7;
                out += QString::number((d.dayOfYear() - 1 + jan1) / 7 + 1);
            }
            break;
        case 'm':
            if (t.count == 1) out += QString::number(d.month());
            else if (t.count == 2) out += two(d.month());
            else if (t.count == 3) out += r.monthAbbrev.value(d.month() - 1);
            else out += r.monthNames.value(d.month() - 1);
            break;
        case 'n': out += t.count == 1 ? QString::number(tm.minute()) : two(tm.minute()); break;
        case 's': out += t.count == 1 ? QString::number(tm.second()) : two(tm.second()); break;
        case 'h': {
            int h = tm.hour();
            // Hours 0 and 12 both show as 12, and 13 as 1.
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += t.count == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'y':
            if (t.count == 1) out += QString::number(d.dayOfYear());
            else if (t.count == 2) out += two(((d.year() % 100) + 100) % 100);
            else out += QString::number(d.year()).rightJustified(4, u'0');
            break;
        case 'q':
            for (int k = 0; k < t.count; ++k) out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case 'c':
            if (depth == 0) out += generalDate(dt);
            break;
        case 't':
            if (depth == 0) out += formatDateMask(dt, r.longTime, depth + 1);
            break;
        case 'A': {
            const bool pm = tm.hour() >= 12;
            if (t.count == 4) out += pm ? r.pmText : r.amText;
            else if (t.count == 5) {
                const QString s = pm ? u"PM"_qs : u"AM"_qs;
                out += t.text[0].isLower() ? s.toLower() : s;
            } else {
                const QString s = pm ? u"P"_qs : u"A"_qs;
                out += t.text[0].isLower() ? s.toLower() : s;
            }
            break;
        }
        default: break;
        }
    }
    return out;
}

QString formatText(const QString& value, const QString& mask)
{
    const QString sec = splitSections(mask).value(0);
    struct T { bool slot; QChar ch; QString lit; };
    std::vector<T> toks;
    int caseMode = 0; // 1 lower, 2 upper
    bool leftToRight = false;
    int nSlots = 0;
    for (qsizetype i = 0; i < sec.size();) {
        QString text;
        if (readLiteral(sec, i, text)) { toks.push_back({false, {}, text}); continue; }
        const QChar c = sec[i++];
        if (c == u'@' || c == u'&') { toks.push_back({true, c, {}}); ++nSlots; }
        else if (c == u'<') caseMode = 1;
        else if (c == u'>') caseMode = 2;
        else if (c == u'!') leftToRight = true;
        else toks.push_back({false, {}, QString(c)});
    }
    QString v = caseMode == 1 ? value.toLower() : caseMode == 2 ? value.toUpper() : value;
    // With no slots the whole value is printed, in the case asked for, and the literals follow it.
    if (nSlots == 0) {
        QString out = v;
        for (const T& t : toks) out += t.lit;
        return out;
    }
    const int n = int(v.size());
    const int extra = std::max(0, n - nSlots);
    QString out;
    int slot = 0;
    for (const T& t : toks) {
        if (!t.slot) { out += t.lit; continue; }
        // By default the value is aligned on the right and its surplus goes before the first slot:
        // "12345" under "@@-@@" gives "123-45". With "!" it fills from the left and the surplus
        // follows the last slot: "12-345". A slot without a character prints a space for "@" and
        // nothing for "&", so "abc" under "@@@@@" gets two spaces in front.
        const int j = slot++;
        int at;
        if (leftToRight) at = j;
        else at = n - nSlots + j;
        if (!leftToRight && j == 0 && extra > 0) out += v.left(extra);
        if (at >= 0 && at < n) out += v[at];
        else if (t.ch == u'@') out += u' ';
        if (leftToRight && j == nSlots - 1 && extra > 0) out += v.mid(nSlots);
    }
    return out;
}

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Three digits at i, and no fourth.
bool groupOfThree(const QString& s, qsizetype i)
{
    if (i + 3 > s.size()) return false;
    for (qsizetype k = i; k < i + 3; ++k)
        if (!isAsciiDigit(s[k])) return false;
    return i + 3 == s.size() || !isAsciiDigit(s[i + 3]);
}

} // namespace

const RegionalSettings& regional() { return current(); }
void setRegional(const RegionalSettings& r)
{
    // Settings changed in another way than through here would leave the count as it was, and named
    // masks such as "currency" would keep their old text in the caches.
    current() = r;
    ++g_geracaoRegional;
}

QDate dayZero() { return QDate(1899, 12, 30); }

double toDateSerial(const QDateTime& dt0)
{
    const QDateTime dt = orZero(dt0);
    const double days = double(dayZero().daysTo(dt.date()));
    const double frac = double(dt.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Below day zero the time is added to the magnitude, not to the value: 29/12/1899 at 06:00 is
    // -1.25, one day back and then a quarter of a day forward. fromDateSerial reads it the same
    // way, through fabs.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromDateSerial(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 2958465.99999) return {};
    double days = std::trunc(serial);
    qint64 ms = std::llround(std::fabs(serial - days) * double(kMsPerDay));
    // Rounding to milliseconds can fill the day: 1.999999999 gives 86400000 ms, which becomes
    // midnight of day 2. Without the carry QTime would be invalid.
    if (ms >= kMsPerDay) { ms -= kMsPerDay; days += serial < 0 ? -1 : 1; }
    return QDateTime(dayZero().addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---------------------------------------------------------------------------------------------

QString Format(double value, const QString& mask)
{
    QString m;
    const NamedKind k = named(mask, m);
    // Tested before the finite check, so these kinds answer for infinities and NaN too. Those
    // values then leave before the date and digit code, which cannot represent them.
    if (k == NamedKind::YesNo || k == NamedKind::TrueFalse || k == NamedKind::OnOff)
        return yesNoText(k, value != 0);
    if (!std::isfinite(value)) return QString::number(value);
    if (k == NamedKind::Date || (k == NamedKind::None && isDateMask(m))) {
        const QDateTime dt = fromDateSerial(value);
        if (dt.isValid()) return k == NamedKind::Date ? formatDateMask(dt, m) : formatDateMask(dt, m);
        return CStr(value);
    }
    return formatDec(decOf(value), value < 0, m);
}

QString Format(Currency value, const QString& mask)
{
    QString m;
    const NamedKind k = named(mask, m);
    if (k == NamedKind::YesNo || k == NamedKind::TrueFalse || k == NamedKind::OnOff)
        return yesNoText(k, !value.isZero());
    if (k == NamedKind::Date || (k == NamedKind::None && isDateMask(m)))
        return Format(value.toDouble(), mask);
    // Money without a mask goes through CStr, which keeps plain digits; formatDec would allow
    // scientific notation. The digits below come from the raw count, so all of them survive,
    // beyond the 15 a double is read with.
    if (m.isEmpty()) return CStr(value);
    return formatDec(decOfRaw(magnitude(value.raw()), 4), value.raw() < 0, m);
}

QString MascaraComCasas(const QString& mask, int casas)
{
    // Replaces the first point and the placeholders after it: "#,##0.00" with 3 gives "#,##0.000"
    // and with 0 gives "#,##0". Without a point the decimals go in after the last placeholder, so
    // "0 kg" with 2 gives "0.00 kg".
    qsizetype inicio = mask.indexOf(u'.');
    qsizetype fim = inicio;
    if (inicio < 0) {
        static const QRegularExpression digito(QStringLiteral("[0#]"));
        inicio = fim = mask.lastIndexOf(digito) + 1;
    } else {
        for (++fim; fim < mask.size() && (mask[fim] == u'0' || mask[fim] == u'#'); ++fim) {}
    }
    return mask.left(inicio) + (casas > 0 ? u'.' + QString(casas, u'0') : QString()) + mask.mid(fim);
}

QString FormatInteger(long long value, const QString& mask)
{
    QString m;
    const NamedKind k = named(mask, m);
    if (k == NamedKind::YesNo || k == NamedKind::TrueFalse || k == NamedKind::OnOff)
        return yesNoText(k, value != 0);
    if (k == NamedKind::Date || (k == NamedKind::None && isDateMask(m)))
        return Format(double(value), mask);
    if (m.isEmpty()) return QString::number(value);
    // Scale 0 keeps every digit of the integer, where the path through a double would stop at 15.
    return formatDec(decOfRaw(magnitude(value), 0), value < 0, m);
}


QString Format(const QDateTime& value, const QString& mask)
{
    const QDateTime dt = orZero(value);
    QString m;
    const NamedKind k = named(mask, m);
    if (k == NamedKind::Date) return formatDateMask(dt, m);
    if (k != NamedKind::None) return Format(toDateSerial(dt), mask);
    if (m.isEmpty()) return generalDate(dt);
    // A mask without "0" or "#" is treated as a date mask even if it is mere text; otherwise the
    // date is formatted as its serial number.
    if (isDateMask(m) || !m.contains(QRegularExpression(u"[0#]"_qs)))
        return formatDateMask(dt, m);
    return Format(toDateSerial(dt), m);
}

QString Format(const QDate& value, const QString& mask)
{
    return Format(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime(), mask);
}

QString Format(const QTime& value, const QString& mask)
{
    return Format(QDateTime(dayZero(), value.isValid() ? value : QTime(0, 0)), mask);
}

QString Format(const QString& value, const QString& mask)
{
    if (mask.isEmpty()) return value;
    if (isTextMask(mask)) return formatText(value, mask);
    bool ok = false;
    // A number is tried before a date, and what is neither comes back unchanged. "10:30" is
    // refused by CDbl at the colon and then read by CDate as a time.
    const double d = CDbl(value, &ok);
    if (ok) return Format(d, mask);
    const QDateTime dt = CDate(value, &ok);
    if (ok) return Format(dt, mask);
    return value;
}

QString FormatVariant(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Format(value.toDouble(), mask);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FormatInteger(value.toLongLong(), mask);
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // FormatInteger takes a signed value, which cannot hold the upper half of this range, so
        // these go through a double and its 15 digits.
        return Format(value.toDouble(), mask);
    case QMetaType::Bool:
        if (mask.isEmpty()) return value.toBool() ? u"Verdadeiro"_qs : u"Falso"_qs;
        // True counts as -1, so a number mask shows it as a negative value.
        return Format(value.toBool() ? -1 : 0, mask);
    case QMetaType::QDateTime: return Format(value.toDateTime(), mask);
    case QMetaType::QDate: return Format(value.toDate(), mask);
    case QMetaType::QTime: return Format(value.toTime(), mask);
    default:
        if (value.canConvert<Currency>()) return Format(value.value<Currency>(), mask);
        return Format(value.toString(), mask);
    }
}

QString CStr(double value)
{
    if (!std::isfinite(value)) return QString::number(value);
    // The 15 digits hide binary residue: 0.1 + 0.2 prints as 0.3, with the regional separator.
    return generalText(decOf(value), value < 0, true);
}

QString CStr(Currency value)
{
    return generalText(decOfRaw(magnitude(value.raw()), 4), value.raw() < 0, false);
}

double CDbl(const QString& text, bool* ok)
{
    // ok stays false unless the end is reached, and a refusal returns 0, so the returned value
    // alone cannot tell a failure from a real zero.
    if (ok) *ok = false;
    const RegionalSettings& r = current();
    QString s = text.trimmed();
    if (s.endsWith(u'\u20AC')) { s.chop(1); s = s.trimmed(); }
    if (s.startsWith(u'\u20AC')) s = s.mid(1).trimmed();
    bool neg = false;
    if (s.size() >= 2 && s.startsWith(u'(') && s.endsWith(u')')) { neg = true; s = s.mid(1, s.size() - 2).trimmed(); }
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        // Parentheses and a minus cancel each other: "(-5)" reads as 5.
        neg = neg != (s[0] == u'-');
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(u'&')) {
        static const QRegularExpression radix(u"^&[Hh][0-9A-Fa-f]+$|^&[Oo][0-7]+$"_qs);
        if (!radix.match(s).hasMatch()) return 0;
        if (ok) *ok = true;
        const double v = Val(s);
        return neg ? -v : v;
    }
    std::string num;
    int digits = 0;
    bool dec = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // num is the number rewritten with "." for strtod. With "." for thousands and "," for
        // decimals, "1.234" reads as 1234, while "1.23" is refused: no group of three follows, and
        // "." is not the decimal separator.
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            num.push_back(char(c.unicode()));
            ++digits;
        } else if (c == r.thousandsSeparator && !dec && digits > 0 && groupOfThree(s, i + 1)) {
            // grouping: skipped (only before exactly three digits, so "05.01.2024" is no number)
        } else if (c == r.decimalSeparator && !dec) {
            num.push_back('.');
            dec = true;
        } else if ((c == u'e' || c == u'E') && digits > 0) {
            num.push_back('e');
            qsizetype j = i + 1;
            if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) num.push_back(char(s[j++].unicode()));
            const qsizetype start = j;
            for (; j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9'; ++j)
                num.push_back(char(s[j].unicode()));
            // The exponent needs digits and must end the text, so "1e" and "1e5x" are refused.
            if (j == start || j != s.size()) return 0;
            break;
        } else {
            return 0;
        }
    }
    if (digits == 0) return 0;
    const double v = std::strtod(num.c_str(), nullptr);
    if (!std::isfinite(v)) return 0;
    if (ok) *ok = true;
    return neg ? -v : v;
}

QDateTime CDate(const QString& text, bool* ok)
{
    if (ok) *ok = false;
    const RegionalSettings& r = current();
    const QString s = text.trimmed();
    static const QRegularExpression re(
        u"^(?:(\\d{1,4})([-/.])(\\d{1,2})\\2(\\d{1,4}))?"
        "(?:(?:^|[ T]+)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm]?)?)?$"_qs);
    const auto m = re.match(s);
    // Both halves of the pattern are optional, so empty text would match and is tested apart. The
    // back reference asks for the same separator twice: "5/1-2024" is no date.
    if (s.isEmpty() || !m.hasMatch()) return {};
    QDate date = dayZero();
    if (m.capturedLength(1)) {
        int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
        int y, mo, d;
        // A first number of three or four digits is the year, whatever the regional order.
        // Otherwise the year comes last, and with one or two digits 29 means 2029 and 30 means
        // 1930.
        if (m.capturedLength(1) >= 3) { y = a; mo = b; d = c; }
        else {
            if (r.dayBeforeMonth) { d = a; mo = b; }
            else { mo = a; d = b; }
            y = c;
            if (m.capturedLength(4) <= 2) y += y < 30 ? 2000 : 1900;
        }
        date = QDate(y, mo, d);
        if (!date.isValid()) return {};
    }
    QTime time(0, 0);
    if (m.capturedLength(5)) {
        int h = m.captured(5).toInt();
        const int mi = m.captured(6).toInt(), se = m.captured(7).toInt();
        const QString ap = m.captured(8).toUpper();
        if (!ap.isEmpty()) {
            // With an am/pm mark the hour must be 1 to 12: 12 AM becomes 0 and 12 PM stays 12.
            // Missing seconds read as 0.
            if (h < 1 || h > 12) return {};
            if (ap.startsWith(u'P') && h != 12) h += 12;
            if (ap.startsWith(u'A') && h == 12) h = 0;
        }
        time = QTime(h, mi, se);
        if (!time.isValid()) return {};
    }
    if (ok) *ok = true;
    return QDateTime(date, time);
}

} // namespace platform
