/*
 * Converts between the program's values and the texts SQL statements carry. The quoted literals go
 * through TextoGuardadoSQL, the date writers put day zero in place of an invalid date, and number
 * texts have their first comma made a point before they are read. Money and rounding are left to
 * platform::arredonda, with the number of decimals checked or derived here. Limits are tested
 * before a text is changed, so a throw leaves the caller's variable as it was.
 */
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QRegularExpression>

#include <cmath>

using platform::VbError;

namespace DV2004RotinasBase {

namespace {

constexpr qsizetype kMaxPos = 32767; // character positions are 16-bit in these routines

// Used both to narrow a value and, with its result dropped, as a mere range check.
int int16(long long v)
{
    if (v < -32768 || v > 32767) throw VbError::overflow();
    return int(v);
}

// Replaces every 'from' by 'to'; overflow (before any change) when one lies beyond position 32,767.
void troca(QString& t, QChar from, QChar to)
{
    if (t.lastIndexOf(from) >= kMaxPos) throw VbError::overflow();
    t.replace(from, to);
}

// Only the first comma changes: "1,5" gives "1.5", while "1,234,5" gives "1.234,5".
QString primeiraVirgula(const QString& texto)
{
    QString t = texto;
    const qsizetype p = t.indexOf(u',');
    if (p >= kMaxPos) throw VbError::overflow();
    if (p >= 0) t[p] = u'.';
    return t;
}

QDateTime ouDiaZero(const QDateTime& d) { return d.isValid() ? d : QDateTime(platform::dayZero(), QTime(0, 0)); }

// "yyyy-MM-dd" written by hand: a formatted print costs more than the rest of binding a value.
QString textoDia(const QDate& d)
{
    const int a = d.year(), m = d.month(), dia = d.day();
    if (a < 0 || a > 9999) return QString::asprintf("%04d-%02d-%02d", a, m, dia);
    // Each digit is cut out by division: for 2024, 2024 / 100 % 10 is 0 and 2024 / 10 % 10 is 2.
    // This holds for four-digit years only, so others take the branch above.
    const char t[10] = {char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10), '-',
                        char('0' + m / 10), char('0' + m % 10), '-', char('0' + dia / 10), char('0' + dia % 10)};
    // The array has no closing zero, so the length must be given.
    return QString::fromLatin1(t, 10);
}


// A part of a date text as the nearest whole number (16-bit, ties to even).
int parteData(const QString& s)
{
    const double v = std::nearbyint(platform::Val(s));
    // Written as a negated range so that NaN fails it too, and tested before the cast, which is
    // undefined for a double outside int's range.
    if (!(v >= -32768 && v <= 32767)) throw VbError::overflow();
    return int(v);
}

} // namespace

QString TextoGuardado(const QString& texto)
{
    QString t = texto;
    t.replace(u'\'', u'\u00B4');
    return t;
}

QString TextoGuardadoSQL(const QString& texto)
{
    // The last apostrophe decides for them all: when it lies within the limit, so do those before
    // it.
    const qsizetype p = texto.lastIndexOf(u'\'');
    if (p >= kMaxPos) throw VbError::overflow();
    if (texto.isNull()) return QStringLiteral(""); // bound as an empty text, never as NULL
    return p < 0 ? texto : TextoGuardado(texto);
}

QString SQLTexto(const QString& texto) { return u'\'' + TextoGuardadoSQL(texto) + u'\''; }

QString SQLTextoLiteral(const QString& texto) { return SQLTexto(texto); }

QString SQLTextoMax(const QString& texto, int n)
{
    if (n < 0) throw VbError::invalidArgument();
    // The cut comes first, so an apostrophe beyond n is never tested for its position. One
    // character replaces one, so the kept length does not grow.
    return SQLTexto(texto.left(n));
}

QString RepoeApostrofos(QString& texto)
{
    troca(texto, u'\u00B4', u'\'');
    return texto;
}

QString RepoeApostrofos(const QString& texto)
{
    // The copy is not const, so the call below picks the overload that changes its argument and
    // not this one again.
    QString t = texto;
    return RepoeApostrofos(t);
}

QString SQLNumero(const QString& texto) { return primeiraVirgula(texto); }

bool NumeroSQLValido(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const qsizetype p = texto.indexOf(u',');
    // Answers false where SQLNumero would throw, so a caller can test a text without catching
    // anything.
    if (p >= kMaxPos) return false;
    QString t = texto;
    if (p >= 0) t[p] = u'.';
    return re.match(t).hasMatch();
}

QString SQLValor(Currency valor)
{
    // The format has no grouping, so a comma in the result can only be the decimal separator of
    // the regional settings.
    return platform::Format(valor, QStringLiteral("##0.00")).replace(u',', u'.');
}

QString SQLData(const QDateTime& data)
{
    return u'\'' + textoDia(ouDiaZero(data).date()) + u'\'';
}

QString DataSQL(const QDate& data)
{
    // The date itself (a local date-time of it costs a time-zone look-up, and has the same date).
    return textoDia(data.isValid() ? data : platform::dayZero());
}

QString SQLData(const QDate& data) { return u'\'' + DataSQL(data) + u'\''; }

QString SQLDataHora(const QDateTime& data)
{
    const QDateTime dt = ouDiaZero(data);
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("'%04d-%02d-%02d %02d:%02d:%02d'", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QString FormataHora(const QDateTime& data)
{
    // Seconds are dropped, not rounded: 10:59:59 gives "10:59".
    const QTime t = ouDiaZero(data).time();
    return QString::asprintf("%02d:%02d", t.hour(), t.minute());
}

QDateTime TextoParaData(const QString& texto)
{
    QString t = texto;
    // Today is written year first, so it takes the first branch below.
    if (t.trimmed().isEmpty()) t = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    int ano, mes, dia;
    if (t.size() >= 5 && t[4] == u'-') {
        ano = parteData(t.left(4));
        mes = parteData(t.mid(5, 2));
        dia = parteData(t.right(2));
    } else {
        dia = parteData(t.left(2));
        mes = parteData(t.mid(3, 2));
        ano = parteData(t.right(4));
    }
    // Date built with roll-over, as the classic DateSerial does.
    if (ano >= 0 && ano <= 29) ano += 2000;
    else if (ano >= 30 && ano <= 99) ano += 1900;
    // Months are counted from year 0 and divided back rounding down, so a month outside 1..12
    // moves the year. "2024-00-15" gives 24287 months, which is year 2023 and month 24287 - 24276
    // + 1 = 12.
    const long long meses = (long long)ano * 12 + (mes - 1);
    const long long a = meses >= 0 ? meses / 12 : -((-meses + 11) / 12);
    const int m = int(meses - a * 12) + 1;
    if (a < 100 || a > 9999) throw VbError::invalidArgument();
    const QDate d = QDate(int(a), m, 1).addDays(dia - 1);
    // Tested again because the days added can carry a date over either end of the permitted years.
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) throw VbError::invalidArgument();
    return QDateTime(d, QTime(0, 0));
}

Currency TextoParaMoeda(const QString& texto) { return Currency::fromText(primeiraVirgula(texto)); }

Currency TextoParaMoedaLocal(const QString& texto)
{
    try {
        // Formatting 1 shows the decimal separator in use as its second character, "1.0" or "1,0";
        // the other sign is taken as the grouping one.
        const QString um = platform::Format(1, QStringLiteral("#.0"));
        const bool ponto = um.size() > 1 && um[1] == u'.';
        const QChar decimal = ponto ? u'.' : u',';
        const QChar grupo = ponto ? u',' : u'.';
        QString t = texto;
        // Grouping signs must go before the decimal one becomes a point, or that point would be
        // blanked as well. With a decimal comma, "1.234,56" becomes "1 234,56" and then "1
        // 234.56".
        t.replace(grupo, u' ');
        const qsizetype p = t.indexOf(decimal);
        if (p >= 0) t[p] = u'.';
        return Currency::fromText(t);
    } catch (...) {
        return Currency();
    }
}

Currency TruncaCasas(Currency valor, int casas)
{
    return platform::arredonda(valor, int16(casas), platform::Rounding::Floor);
}

Currency ArredondaCasas(Currency valor, int casas)
{
    return platform::arredonda(valor, int16(casas), platform::Rounding::HalfUp);
}

double ArredondaDuplo(double valor, int casas)
{
    return platform::arredonda(valor, int16(casas), platform::Rounding::HalfUp);
}

Currency ConverteMoeda(Currency valor, int modo, const QString& formato)
{
    const int c = NumeroCasasDecimais(formato);
    if (modo == 1 || modo == 2) {
        const double d = modo == 1 ? valor.toDouble() * TaxaEscudo : valor.toDouble() / TaxaEscudo;
        if (c > 15) return Currency::fromDouble(d); // beyond a double's digits: nothing to round
        // The product or quotient is a Double: rounded there, then held as Currency.
        return platform::duploParaMoeda(platform::arredonda(d, c, platform::Rounding::HalfEven));
    }
    // Currency keeps four decimals, so a format with four or more leaves nothing to round.
    if (c >= 4) return valor;
    return platform::arredonda(valor, c, platform::Rounding::HalfEven);
}

int NumeroCasasDecimais(const QString& formato)
{
    const qsizetype p = formato.indexOf(u'.');
    if (p < 0) return 0;
    // The count is of characters, not digits, so whatever follows the point in the format adds to
    // it.
    return int16(formato.size() - p - 1);
}

QString AjustaLargura(const QString& texto, int n)
{
    if (n < 0) throw VbError::invalidArgument();
    // Only the range check matters here. Negative widths were refused above with another error, so
    // this one catches widths over 32767.
    int16(n);
    // Adding n blanks is enough for even an empty text, and the cut then gives exactly n: "ab" at
    // 4 becomes six characters, then "ab" and two blanks.
    return (texto + QString(n, u' ')).left(n);
}

QString RetiraEspacos(const QString& texto)
{
    // The length is measured with the blanks still in, so a text too long is refused even if
    // removing them would shorten it enough.
    if (texto.size() > kMaxPos) throw VbError::overflow();
    QString t = texto;
    return t.remove(u' ');
}

} // namespace DV2004RotinasBase
