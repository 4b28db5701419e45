#pragma once
#include <QString>

namespace platform {

// The number reading rule: blanks, tabs and line feeds are skipped wherever they stand;
// an optional sign, digits, at most one "." and an optional exponent (E or D) are taken;
// "&H" / "&O" read hexadecimal / octal integers; reading stops at the first other
// character; a text with no leading number reads 0. Never depends on regional settings.
double Val(const QString& text);

// The shortest decimal text that reads back as v, in plain notation, written into buf; its
// length (0 on failure), its decimals and its significant digits (integer zeros counted).
int TextoCurto(double v, char (&buf)[64], int& decimais, int& significativos);

} // namespace platform
