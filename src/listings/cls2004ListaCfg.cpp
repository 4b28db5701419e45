#include "listings/cls2004ListaCfg.h"

#include <QDate>
#include <stdexcept>

namespace {
void confere(int indice)
{
    if (indice < 0 || indice > 5) throw std::out_of_range("Índice fora dos limites (0 a 5).");
}
} // namespace

cls2004ListaCfg::cls2004ListaCfg()
{
    const QDate hoje = QDate::currentDate();
    MesActual = QString::number(hoje.month());
    AnoActual = QString::number(hoje.year());
}

QString cls2004ListaCfg::produtoSt(int indice) const
{
    confere(indice);
    return indice == 5 ? produto5_ : ProdutoSt[indice];
}

void cls2004ListaCfg::setProdutoSt(int indice, const QString& valor)
{
    confere(indice);
    (indice == 5 ? produto5_ : ProdutoSt[indice]) = valor;
}

QString cls2004ListaCfg::clienteSt(int indice) const
{
    confere(indice);
    return ClienteSt[indice];
}

void cls2004ListaCfg::setClienteSt(int indice, const QString& valor)
{
    confere(indice);
    ClienteSt[indice] = valor;
}

cls2004ListaCfg& listaCfg()
{
    static cls2004ListaCfg c;
    return c;
}
