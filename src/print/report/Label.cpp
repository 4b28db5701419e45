/*
 * Prints a fixed caption. Prepara measures the caption into altura_, and Coloca uses that height
 * for both the text item and its borders, so it must run after Prepara.
 */
#include "print/report/Label.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"

namespace report {

bool Label::setProperty(const QString& n, const QVariant& v)
{
    // Caption and Text are two names for one value, as in property.
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) Caption = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Label::property(const QString& n) const
{
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) return Caption;
    return leComum(n);
}

platform::Resultado Label::Prepara(Relatorio&)
{
    altura_ = controlosAlturaTexto(estilo, Width, Height, Caption, CanGrow);
    return {};
}

void Label::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Texto, QRectF(Left, Top, Width, altura_));
    i.texto = Caption;
    d.itens.push_back(std::move(i));
    colocaBordas(d, QRectF(Left, Top, Width, altura_));
}

} // namespace report
