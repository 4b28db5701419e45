#include "base/RotinasExtenso.h"
#include "db/RotinasSQL.h"

#include <cmath>
#include <optional>

namespace DV2004RotinasBase {

namespace {
const char* const kUnits[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
                              "onze", "doze", "treze", "quatorze", "quinze", "dezasseis", "dezassete", "dezoito", "dezanove"};
const char* const kTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kHundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                 "setecentos", "oitocentos", "novecentos"};

// The singular of a name: its first (trimmed length - 1) characters; none when that fails.
std::optional<QString> singular(const QString& name)
{
    const qsizetype n = name.trimmed().size() - 1;
    if (n < 0) return std::nullopt;
    return name.left(n);
}
} // namespace

QString CentenasPorExtenso(int n)
{
    if (n < 1 || n > 999) return {};
    if (n == 100) return QStringLiteral("cem");
    const int h = n / 100, r = n % 100, t = r / 10, u = r % 10;
    QString s;
    if (r >= 20) {
        s = QString::fromUtf8(kTens[t]);
        if (u) s += QStringLiteral(" e ") + QString::fromUtf8(kUnits[u]);
    } else {
        s = QString::fromUtf8(kUnits[r]);
    }
    if (h > 0) s = s.isEmpty() ? QString::fromUtf8(kHundreds[h]) : QString::fromUtf8(kHundreds[h]) + QStringLiteral(" e ") + s;
    return s;
}

QString ValorPorExtenso(Currency amount, const QString& currency, const QString& centsArg)
{
    QString name = currency, frame, cents = centsArg;
    const qsizetype p1 = currency.indexOf(u';');
    if (p1 >= 0) {
        name = currency.left(p1);
        frame = currency.mid(p1 + 1);
        const qsizetype p2 = frame.indexOf(u';');
        if (p2 >= 0) {
            cents = frame.left(p2);
            frame = frame.mid(p2 + 1);
            const qsizetype p3 = frame.indexOf(u';');
            if (p3 >= 0) {
                if (TextoParaMoeda(frame.mid(p3 + 1)) == amount) return {};
                frame = frame.left(p3);
            }
        }
    }
    if (currency.trimmed().toUpper() == u"EUROS") cents = QStringLiteral("cêntimos");

    QString prefix;
    if (amount < Currency()) {
        prefix = QStringLiteral("menos ");
        amount = -amount;
    }
    // Integer part toward minus infinity and cents to the nearest, ties to even.
    const int64_t raw = amount.raw();
    const int64_t units = raw >= 0 ? raw / Currency::Scale : -((-raw + Currency::Scale - 1) / Currency::Scale);
    if (units > INT32_MAX || units < INT32_MIN) return frame + frame;
    const long I = long(units);
    const double frac = double(raw - units * Currency::Scale) / 100.0; // hundredths, exact to 2 places
    const long C = long(std::nearbyint(frac));

    QString words;
    const long U = I % 1000, T = (I / 1000) % 1000, M = (I / 1000000) % 1000;
    if (M > 0) words = M == 1 ? QStringLiteral("um milhão") : CentenasPorExtenso(int(M)) + QStringLiteral(" milhões");
    if (T > 0) {
        const QString g = T == 1 ? QStringLiteral("mil") : CentenasPorExtenso(int(T)) + QStringLiteral(" mil");
        words = words.isEmpty() ? g : words + QStringLiteral(" e ") + g;
    }
    if (U > 0) {
        const QString g = CentenasPorExtenso(int(U));
        words = words.isEmpty() ? g : words + QStringLiteral(" e ") + g;
    }
    if (I == 1) {
        if (const auto s = singular(name)) words += u' ' + *s + u' ';
    } else if (I >= 2) {
        words += u' ' + name + u' ';
    } else {
        words.clear();
    }
    if (C > 0) {
        if (I > 0) words += QStringLiteral(" e ");
        if (C == 1) {
            if (const auto s = singular(cents)) words += CentenasPorExtenso(int(C)) + u' ' + *s;
        } else {
            words += CentenasPorExtenso(int(C)) + u' ' + cents;
        }
    }
    if (words.isEmpty()) prefix.clear();
    return frame + prefix + words + frame;
}

} // namespace DV2004RotinasBase
