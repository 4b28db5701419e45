/*
 * Keeps a tick state and a caption, reads the state from the row's field when one is bound, and
 * places both on the page as a single box item.
 */
#include "print/report/CheckBox.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "db/Recordset.h"

namespace report {

bool CheckBox::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) Caption = v.toString();
    else if (controlosIgual(n, "Value") || controlosIgual(n, "Checked")) Value = v.toBool();
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant CheckBox::property(const QString& n) const
{
    if (controlosIgual(n, "Value") || controlosIgual(n, "Checked")) return Value;
    if (controlosIgual(n, "Caption") || controlosIgual(n, "Text")) return Caption;
    return leComum(n);
}

void CheckBox::Liga(Relatorio& rel)
{
    if (DataField.isEmpty()) return;
    const QVariant v = rel.Fields(DataField);
    const QString t = db::Recordset::textOf(v).trimmed().toUpper();
    // Blanks and case do not count. Empty text, "0", "N" and "FALSE" clear the box and any other
    // text ticks it: " n " gives false, "S", "1" and "-1" give true.
    Value = t == u"S" || t == u"TRUE" || (!t.isEmpty() && t != u"0" && t != u"N" && t != u"FALSE");
}

void CheckBox::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Caixa, QRectF(Left, Top, Width, Height));
    i.texto = Caption;
    i.marcado = Value;
    d.itens.push_back(std::move(i));
}

} // namespace report
