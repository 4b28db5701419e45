#pragma once
#include "platform/Currency.h"

#include <QString>

// The quantity of a line sold by linear units given as elements times one to three measures
// (TipoUnidLinear 1, 2 or 3): each product rounded to currency before the next measure.
struct MedidasLineares {
    int TipoUnidLinear = 1;
    double Elementos = 0;
    double DimensaoX = 0, DimensaoY = 0, DimensaoZ = 0;

    // Outputs of Calcula when it answers true.
    Currency QtTotal;
    Currency X, Y, Z;
    QString Mensagem; // why it answered false

    bool Calcula();
};
