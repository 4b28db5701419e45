#pragma once
#include <QString>
#include <QVariant>

namespace widgets {

// What the find-in-grid dialog uses of a list grid. Columns are numbered from 1 by index and
// by display position. Find moves the grid's current row to the next row in direction dir
// (+1 or -1) from startRow whose column matches the condition (0 equal, 1 not equal,
// 2 greater, 3 less, 4 greater or equal, 5 less or equal, 6 between, 7 not between,
// 8 contains, 9 does not contain) and leaves it where it is when none does.
class GrelhaProcura {
public:
    virtual ~GrelhaProcura() = default;
    virtual int ColunasCount() const = 0;
    virtual int ColunaNaPosicao(int posicao) const = 0; // index of the column shown at a position
    virtual bool ColunaVisivel(int indice) const = 0;
    virtual QString ColunaCaption(int indice) const = 0;
    virtual int ValorListaCount(int indice) const = 0;    // 0: the column has no value list
    virtual QString ValorListaTexto(int indice, int item) const = 0;
    virtual QVariant ValorListaValor(int indice, int item) const = 0;
    virtual int Col() const = 0;                          // current column number
    virtual int Row() const = 0;                          // current row number
    virtual void Find(int coluna, int condicao, const QVariant& valor1, const QVariant& valor2, int linhaInicio,
                      int direccao) = 0;
};

} // namespace widgets
