#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// Small rules of the sale screen's shell, apart from any screen so they are tested alone.
namespace RegrasRecolha {

// half(d): d rounded to the nearest whole number (halves to the even one), then halved with
// the remainder dropped.
long long Metade(double d);
// X \ n: X rounded to a whole number (halves to even), divided by n with the remainder dropped.
long long Divide(double x, long long n);

// The user code found in a ";"-separated list (both in upper case, entries trimmed). An
// empty list holds one empty entry.
bool UtilizadorNaLista(const QString& codigo, const QString& lista);

// Leaving offers the backup today: bit (weekday - 1) of the station's BAK, Monday = bit 0.
bool DiaDeBackup(int backup, const QDate& dia);

// The monthly sales file exporter: 4, 5, 274 or 302 (TolvFiscal<n>).
int ExportadorSAFT(bool ligar1192, bool ligar160, bool ligar274, bool forca274, const QDate& hoje);

// The five default parameters of a listing run from the sale screen: session date, session
// number, till code, first and last day of the month of today.
QVariantList ParametrosListagem(const QDate& sessao, int numeroSessao, const QString& caixa, const QDate& hoje);
// The six parameters of a station report: session date, number, till code, first and last
// day of the session's month, session id.
QVariantList ParametrosRelatorio(const QDate& sessao, int numeroSessao, const QString& caixa, int idSessao);

// The command of a menu row: 0 a user listing ("[0]" + number), 1 a station report ("["
// and another character), 2 a plain command. numero gets the number from the fourth character.
int TipoComando(const QString& tag, long* numero = nullptr);

} // namespace RegrasRecolha
