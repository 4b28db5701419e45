/*
 * Keeps a line's two end points in step with the Top and Left it shares with other controls, and
 * turns it into one page item. Names it doesn't handle itself go to the common property code.
 */
#include "print/report/Line.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"

namespace report {

bool Line::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "X1")) X1 = v.toDouble();
    else if (controlosIgual(n, "Y1")) Y1 = v.toDouble();
    else if (controlosIgual(n, "X2")) X2 = v.toDouble();
    else if (controlosIgual(n, "Y2")) Y2 = v.toDouble();
    else if (controlosIgual(n, "LineWeight") || controlosIgual(n, "BorderWidth")) LineWeight = v.toDouble() * 15;
    else if (controlosIgual(n, "Top")) { const double dy = v.toDouble() - Top; Top += dy; Y1 += dy; Y2 += dy; }
    else if (controlosIgual(n, "Left")) { const double dx = v.toDouble() - Left; Left += dx; X1 += dx; X2 += dx; }
    else return propriedadeComum(n, v);
    if (controlosIgual(n, "Y1") || controlosIgual(n, "Y2")) Top = std::min(Y1, Y2);
    if (controlosIgual(n, "X1") || controlosIgual(n, "X2")) Left = std::min(X1, X2);
    return true;
}

QVariant Line::property(const QString& n) const
{
    if (controlosIgual(n, "X1")) return X1;
    if (controlosIgual(n, "Y1")) return Y1;
    if (controlosIgual(n, "X2")) return X2;
    if (controlosIgual(n, "Y2")) return Y2;
    return leComum(n);
}

void Line::Coloca(Disposicao& d) const
{
    // Built from the two points unsorted, so width or height is negative when the second end lies
    // left of or above the first.
    ItemPagina i = item(d, ItemPagina::Linha, QRectF(QPointF(X1, Y1), QPointF(X2, Y2)));
    i.espessura = float(LineWeight);
    d.itens.push_back(std::move(i));
}

} // namespace report
