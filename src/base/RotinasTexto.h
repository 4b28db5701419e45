#pragma once
#include <QString>

// Text helpers of prints: spaced values for pre-printed boxes, fixed-width columns,
// brace lists, line cutting.
namespace DV2004RotinasBase {
// Every character of the formatted value followed by n blanks, the decimal separator taken out.
// Zero or non-numeric values give "".
QString EspacaValor(const QString& valor, const QString& mascara, int n);
QString EspacaTexto(const QString& texto, int n);
// Dates of 5 characters or fewer give ""; every "-" (and the blank after it when n > 1) goes.
QString EspacaData(const QString& data, const QString& mascara, int n);
QString AlinhaEsquerda(const QString& texto, int largura);
QString AlinhaDireita(const QString& texto, int largura);
QString AlinhaCentro(const QString& texto, int largura);
// Element of a "{a,b,c}" list: negative index the first, 0 the second...; "#DEF#" without
// braces, "#N/D#" when absent, "#ERRO#" on an empty list.
QString ElementoLista(int indice, const QString& lista);
// Pieces of at most n characters joined by CR LF; widths below 1 count as 1.
QString QuebraLinhas(const QString& texto, int n);
QString RetiraMudancaLinha(const QString& texto);
QString TabelaNaBase(const QString& baseDados, const QString& tabela);
}
