/*
 * Takes a rectangle's or ellipse's settings by property name and places it as one page item.
 */
#include "print/report/Shape.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"

namespace report {

bool Shape::setProperty(const QString& n, const QVariant& v)
{
    // A line weight given by name is multiplied by 15: 2 is stored as 30.
    if (controlosIgual(n, "Shape") || controlosIgual(n, "Style")) Style = v.toInt();
    else if (controlosIgual(n, "LineWeight") || controlosIgual(n, "BorderWidth")) LineWeight = v.toDouble() * 15;
    else return propriedadeComum(n, v);
    return true;
}

void Shape::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, Style == 1 ? ItemPagina::Elipse : ItemPagina::Rectangulo, QRectF(Left, Top, Width, Height));
    i.espessura = float(LineWeight);
    d.itens.push_back(std::move(i));
}

} // namespace report
