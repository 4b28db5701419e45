#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

// The quantity of a line sold by linear units given as elements times one to three measures
// (TipoUnidLinear 1, 2 or 3): each product rounded to currency before the next measure.
struct MedidasLineares {
    int TipoUnidLinear = 1;
    double Elementos = 0;
    double DimensaoX = 0, DimensaoY = 0, DimensaoZ = 0;

    struct Quantidade {
        Currency QtTotal;
        Currency X, Y, Z;
    };
    // Refused when the product the kind uses is zero.
    platform::ResultadoDe<Quantidade> Calcula() const;
};
