#pragma once
#include <QString>

// Fixed-width fields of the layout grid's texts, shared by the object and section views.
namespace listamodelo {

// The number a field holds: blanks anywhere ignored, read up to the first character that is
// not part of a number; blanks only, or no number, read 0.
double NumeroCampo(const QString& campo);
// Characters p+1..p+w of the text padded with blanks (p from 0).
QString Corta(const QString& texto, int p, int w);
// The text padded with blanks and cut to n characters.
QString Ajusta(const QString& texto, int n);
// The dimension text read as its four fields (top, left, width, height).
void LeDimensoes(const QString& texto, float& topo, float& esquerda, float& largura, float& altura);
// Field f (1 to 4) of the dimension text replaced by v, rounded half away from zero and
// right-aligned in 20 characters (0 as 20 blanks); the result is exactly 80 characters.
QString EscreveDimensao(const QString& texto, int f, double v);

} // namespace listamodelo
