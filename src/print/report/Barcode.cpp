#include "print/report/Barcode.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "print/report/CodigoBarras.h"
#include "db/Recordset.h"

namespace report {

bool Barcode::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) Data = v.toString();
    else if (controlosIgual(n, "Style") || controlosIgual(n, "Type") || controlosIgual(n, "Symbology")) Style = v.toString();
    else if (controlosIgual(n, "ShowText") || controlosIgual(n, "Description")) ShowText = v.toBool();
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Barcode::property(const QString& n) const
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) return Data;
    if (controlosIgual(n, "Style")) return Style;
    return leComum(n);
}

void Barcode::Liga(Relatorio& rel)
{
    if (!DataField.isEmpty()) Data = db::Recordset::textOf(rel.Fields(DataField));
}

bool Barcode::Prepara(Relatorio& rel, QString* erro)
{
    Recurso r;
    const double texto = ShowText ? estilo.pontos * 20 * 1.3 : 0;
    QString e;
    if (!CodigoBarras::Linear(CodigoBarras::simbologia(Style), Data, Width, std::max(1.0, Height - texto), r.barras, &e)) {
        if (erro) *erro = QStringLiteral("Código de barras %1: %2").arg(Name, e);
        return false;
    }
    if (ShowText) r.legenda.emplace_back(QPointF(0, Height - texto), Data);
    recurso_ = rel.recurso(std::move(r));
    return true;
}

void Barcode::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Barras, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
    colocaBordas(d, QRectF(Left, Top, Width, Height));
}

} // namespace report
