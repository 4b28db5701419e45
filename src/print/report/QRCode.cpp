/*
 * Encodes a string as a QR symbol and puts it on the page as one item that refers to the stored
 * modules. Liga takes the string from the bound field, Prepara stores the symbol in the report,
 * and Coloca uses the index Prepara left, so they run in that order.
 */
#include "print/report/QRCode.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "print/report/CodigoBarras.h"
#include "db/Recordset.h"

namespace report {

bool QRCode::setProperty(const QString& n, const QVariant& v)
{
    // The level is held within 0 to 3: 7 becomes 3, and text that is no number becomes 0.
    if (controlosIgual(n, "DataString") || controlosIgual(n, "Text")) DataString = v.toString();
    else if (controlosIgual(n, "ErrorCorrectionLevel")) ErrorCorrectionLevel = std::clamp(v.toInt(), 0, 3);
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant QRCode::property(const QString& n) const
{
    if (controlosIgual(n, "DataString") || controlosIgual(n, "Text")) return DataString;
    if (controlosIgual(n, "ErrorCorrectionLevel")) return ErrorCorrectionLevel;
    return leComum(n);
}

void QRCode::Liga(Relatorio& rel)
{
    if (!DataField.isEmpty()) DataString = db::Recordset::textOf(rel.Fields(DataField));
}

platform::Resultado QRCode::Prepara(Relatorio& rel)
{
    Recurso r;
    auto simbolo = CodigoBarras::QR(DataString, ErrorCorrectionLevel, std::min(Width, Height));
    // Returned before recurso_ changes; Relatorio::coloca then fails the run.
    if (!simbolo) return simbolo.resultado().comContexto(QStringLiteral("Código QR %1").arg(Name));
    r.barras = std::move(simbolo).valor();
    recurso_ = rel.recurso(std::move(r));
    return {};
}

void QRCode::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Barras, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
}

} // namespace report
