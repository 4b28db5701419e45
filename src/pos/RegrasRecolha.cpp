/*
 * Pure calculations for rounding, list and weekday checks, export choice, query parameters and
 * command tags; they share no state, and the current date comes from the caller.
 */
#include "pos/RegrasRecolha.h"

#include "platform/Val.h"

#include <QStringList>
#include <cmath>

namespace RegrasRecolha {

long long Metade(double d) { return Divide(d, 2); }

// Rounds first, then truncates: Divide(3.5, 2) takes 3.5 to 4 and gives 2, while 2.5 goes to 2 and
// gives 1.
long long Divide(double x, long long n)
{
    const long long r = (long long)std::nearbyint(x); // the default rounding is to even
    return n == 0 ? 0 : r / n;
}

bool UtilizadorNaLista(const QString& codigo, const QString& lista)
{
    const QString c = codigo.toUpper();
    for (const QString& e : lista.toUpper().split(u';'))
        if (e.trimmed() == c) return true;
    return false;
}

bool DiaDeBackup(int backup, const QDate& dia)
{
    // Monday is bit 0, so Wednesday tests 4 and Sunday 64; dia must be valid.
    const int bit = 1 << (dia.dayOfWeek() - 1); // Qt counts Monday as 1
    return (backup & bit) != 0;
}

int ExportadorSAFT(bool ligar1192, bool ligar160, bool ligar274, bool forca274, const QDate& hoje)
{
    // The first match wins, so the flags outrank the date.
    if (ligar1192) return 4;
    if (ligar160) return 5;
    if (ligar274 || forca274) return 274;
    if (hoje <= QDate(2017, 7, 20)) return 274;
    return 302;
}

namespace {
QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QDate primeiro(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// Stepping back from the next month's first handles every month length, leap years included.
QDate ultimo(const QDate& d) { return primeiro(d).addMonths(1).addDays(-1); }
} // namespace

QVariantList ParametrosListagem(const QDate& sessao, int numeroSessao, const QString& caixa, const QDate& hoje)
{
    return {iso(sessao), numeroSessao, caixa, iso(primeiro(hoje)), iso(ultimo(hoje))};
}

QVariantList ParametrosRelatorio(const QDate& sessao, int numeroSessao, const QString& caixa, int idSessao)
{
    // The month comes from the session here, not from today as in ParametrosListagem.
    return {iso(sessao), numeroSessao, caixa, iso(primeiro(sessao)), iso(ultimo(sessao)), idSessao};
}

int TipoComando(const QString& tag, long* numero)
{
    if (!tag.startsWith(u'[')) return 2;
    // "[1]25" passes "25" to Val and returns 1; without the bracket numero stays untouched.
    if (numero) *numero = long(platform::Val(tag.mid(3)));
    return tag.mid(1, 1) == QLatin1String("0") ? 0 : 1;
}

} // namespace RegrasRecolha
