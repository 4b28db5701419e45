#include "pos/clsMesas.h"

void clsMesas::Limpar()
{
    mesas_.clear();
    MesaActual.clear();
    produtosMesaActual_ = 0;
}

int clsMesas::RegistaMesa(const Mesa& m)
{
    mesas_.push_back(m);
    return TotalMesas();
}
