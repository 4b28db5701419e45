#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Quoting for SQL and conversions of texts, numbers, dates and money. Free routines without state.
// Failures pass to the caller as platform::VbError (overflow 6, invalid argument 5), except
// TextoParaMoedaLocal, which gives 0. Arguments documented as 16-bit (decimals, widths, and the
// character positions the routines search) overflow outside -32768..32767.
namespace DV2004RotinasBase {

// A text as the database keeps it: every "'" becomes "´" (U+00B4). The one writer of that rule,
// for the literals below and for every bound text kept the same way.
QString TextoGuardado(const QString& texto);
// TextoGuardado(texto) between two "'". This is the only escaping done: the result is a safe
// literal for an engine with standard string literals (backslash is an ordinary character on
// SQLite and PostgreSQL). The argument is never changed. Overflow when a "'" lies beyond
// position 32,767.
QString SQLTexto(const QString& texto);
// SQLTexto without the quotes (for a bound value): the same checks, no copy when there is no "'".
QString TextoGuardadoSQL(const QString& texto);
QString SQLTextoLiteral(const QString& texto); // the same as SQLTexto
// The first n characters, then "'" -> "´", between "'" (at most n + 2 characters). The argument
// is not changed. n < 0 is an invalid argument.
QString SQLTextoMax(const QString& texto, int n);
// Every "´" becomes "'" in the caller's variable; returns it without quotes.
QString RepoeApostrofos(QString& texto);
QString RepoeApostrofos(const QString& texto);
// The first "," becomes "."; nothing else changes, no quotes. Does not validate: the text is
// meant to be a number the program wrote itself (use NumeroSQLValido for any other text).
QString SQLNumero(const QString& texto);
// True when SQLNumero(texto) is a plain SQL number: optional sign, digits, optional "." and digits.
bool NumeroSQLValido(const QString& texto);
// Two decimals, halves away from zero, no grouping, "." as decimal point: "1234.50", "-2.00".
QString SQLValor(Currency valor);
// 'yyyy-MM-dd' and 'yyyy-MM-dd HH:mm:ss', with the quotes. An invalid date is day zero (1899-12-30).
QString SQLData(const QDateTime& data);
QString SQLData(const QDate& data);
QString DataSQL(const QDate& data); // SQLData without the quotes
QString SQLDataHora(const QDateTime& data);
// The time of day as "HH:mm" (24-hour clock).
QString FormataHora(const QDateTime& data);
// "yyyy-MM-dd" (fifth character "-") or day/month/year with any separators; each part read as a
// number, rolled over (month 13 is January of the next year, day 0 the last day of the month
// before); two-digit years 0-29 are 2000s, 30-99 1900s; midnight. Empty or blank: today.
// A year outside 100..9999 is an invalid argument.
QDateTime TextoParaData(const QString& texto);
// First "," -> ".", then read by the number reading rule, held as Currency (ties to even).
// Overflow beyond the Currency range.
Currency TextoParaMoeda(const QString& texto);
// Grouping separators of the regional settings skipped, their decimal separator read as the
// point; 0 on any failure.
Currency TextoParaMoedaLocal(const QString& texto);
// To n decimals toward minus infinity (-1.239 -> -1.24).
Currency TruncaCasas(Currency valor, int casas);
// To n decimals, halves toward plus infinity (2.345 -> 2.35, -2.345 -> -2.34); the scaled value is
// held as Currency first, so 1.005 -> 1.01.
Currency ArredondaCasas(Currency valor, int casas);
// The same rounding on a double, without the four-decimal step (1.005 -> 1.00).
double ArredondaDuplo(double valor, int casas);
// Escudo change-over at 200.482: mode 1 euros to escudos, mode 2 escudos to euros, other modes
// no conversion; rounded to the decimals of the number format, ties to even.
Currency ConverteMoeda(Currency valor, int modo, const QString& formato);
// Characters after the first "." (0 without one): "#,##0.00" -> 2, "0.00 €" -> 4.
int NumeroCasasDecimais(const QString& formato);
// The text padded with blanks or cut to exactly n characters. n < 0 is an invalid argument.
QString AjustaLargura(const QString& texto, int n);
// Every blank (character 32) removed; tabs stay. Overflow beyond 32,767 characters.
QString RetiraEspacos(const QString& texto);

// The escudos in one euro.
inline constexpr double TaxaEscudo = 200.482;

} // namespace DV2004RotinasBase
