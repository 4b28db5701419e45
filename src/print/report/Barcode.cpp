/*
 * Turns a text into barcode bars fitted to the control's box. Liga may replace the text with the
 * current row's field, Prepara computes the bars and hands them to the report as a resource, and
 * Coloca puts one item on the page that points to that resource. Prepara must have succeeded
 * before Coloca, since recurso_ stays -1 until then.
 */
#include "print/report/Barcode.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "print/report/CodigoBarras.h"
#include "db/Recordset.h"

#include <algorithm>

namespace report {

// Tries the barcode's own names first and passes the rest to propriedadeComum, whose false marks
// an unknown name. Rotation is brought into 0 to 3 even from below zero: -1 gives ((-1 % 4) + 4) %
// 4 = 3.
bool Barcode::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) Data = v.toString();
    else if (controlosIgual(n, "Style") || controlosIgual(n, "Type") || controlosIgual(n, "Symbology")) Style = v.toString();
    else if (controlosIgual(n, "ShowText") || controlosIgual(n, "Description") || controlosIgual(n, "ShowDesc")) ShowText = v.toBool();
    else if (controlosIgual(n, "Rotation")) Rotation = ((v.toInt() % 4) + 4) % 4;
    else if (controlosIgual(n, "BarHeight")) BarHeight = std::max(0.0, v.toDouble());
    else if (controlosIgual(n, "DataField")) DataField = v.toString();
    else if (controlosIgual(n, "DimX")) DimX = std::max(0.0, v.toDouble());
    else if (controlosIgual(n, "HoriAlign")) HoriAlign = std::clamp(v.toInt(), 0, 2);
    else if (controlosIgual(n, "VertAlign")) VertAlign = std::clamp(v.toInt(), 0, 2);
    else if (controlosIgual(n, "CheckDigit")) CheckDigit = v.toBool();
    else if (controlosIgual(n, "C39Ascii")) C39Ascii = v.toBool();
    else if (controlosIgual(n, "C128User")) C128User = v.toBool();
    else if (controlosIgual(n, "MatchFrame")) MatchFrame = v.toBool();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Barcode::property(const QString& n) const
{
    if (controlosIgual(n, "DATA") || controlosIgual(n, "Text") || controlosIgual(n, "Caption")) return Data;
    if (controlosIgual(n, "Style")) return Style;
    if (controlosIgual(n, "DimX")) return DimX;
    if (controlosIgual(n, "HoriAlign")) return HoriAlign;
    if (controlosIgual(n, "VertAlign")) return VertAlign;
    if (controlosIgual(n, "CheckDigit")) return CheckDigit;
    if (controlosIgual(n, "C39Ascii")) return C39Ascii;
    if (controlosIgual(n, "C128User")) return C128User;
    if (controlosIgual(n, "MatchFrame")) return MatchFrame;
    return leComum(n);
}

void Barcode::Liga(Relatorio& rel)
{
    // A bound field replaces whatever text was set; with no field name the set text stands.
    if (!DataField.isEmpty()) Data = db::Recordset::textOf(rel.Fields(DataField));
}

platform::Resultado Barcode::Prepara(Relatorio& rel)
{
    Recurso r;
    // A quarter turn lays the symbol along the control's height.
    const bool deLado = Rotation % 2 != 0;
    const double largura = deLado ? Height : Width, altura = deLado ? Width : Height;
    const bool comTexto = ShowText && Rotation == 0;
    // Room for one line of text in twips, 20 to the point plus 30% for spacing: 10 points take
    // 260.
    const double texto = comTexto ? estilo.pontos * 20 * 1.3 : 0;
    const double barras = BarHeight > 0 ? std::min(BarHeight, altura - texto) : altura - texto;
    // Bars shorter than the room sit at the top, the middle or the bottom of it.
    const double livre = std::max(0.0, altura - texto - barras);
    // With a Height of 1000, 260 of text and a BarHeight of 400, 340 is left free, so y0 is 0, 170
    // or 340 for VertAlign 0, 1 or 2.
    const double y0 = VertAlign == 1 ? livre / 2 : VertAlign == 2 ? livre : 0;
    CodigoBarras::OpcoesLinear o;
    // Millimetres to twips: 0.254 mm becomes 14.4.
    o.modulo = DimX * 1440.0 / 25.4;
    o.alinhamento = HoriAlign;
    o.digitoControlo = CheckDigit;
    o.asciiCompleto = C39Ascii;
    auto simbolo = CodigoBarras::Linear(CodigoBarras::simbologia(Style), Data, largura, std::max(1.0, barras), o);
    if (!simbolo) return simbolo.resultado().comContexto(QStringLiteral("Código de barras %1").arg(Name));
    r.barras = std::move(simbolo).valor();
    for (QRectF& b : r.barras) {
        // The shift comes before the turn because y0 runs along the symbol's own height. A
        // clockwise quarter takes (x, y) to (Width - y, x): in a box 1000 wide, a bar at x 100, 20
        // wide and 1000 high, lands at (0, 100), 1000 wide and 20 high.
        b.translate(0, y0);
        switch (Rotation) {
        case 1: b = QRectF(Width - b.bottom(), b.left(), b.height(), b.width()); break;
        case 2: b = QRectF(Width - b.right(), Height - b.bottom(), b.width(), b.height()); break;
        case 3: b = QRectF(b.top(), Height - b.right(), b.height(), b.width()); break;
        default: break;
        }
    }
    if (comTexto) r.legenda.emplace_back(QPointF(0, y0 + barras), Data);
    recurso_ = rel.recurso(std::move(r));
    return {};
}

void Barcode::Coloca(Disposicao& d) const
{
    ItemPagina i = item(d, ItemPagina::Barras, QRectF(Left, Top, Width, Height));
    i.recurso = recurso_;
    d.itens.push_back(std::move(i));
    colocaBordas(d, QRectF(Left, Top, Width, Height));
}

} // namespace report
