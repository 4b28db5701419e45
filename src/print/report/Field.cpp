/*
 * Turns a data field's value or an accumulated summary into formatted text and places it on the
 * page. Liga fetches the current row's value, Prepara works out a summary from acumulado and
 * measures the text, and Coloca emits the item with that height, so Coloca relies on Prepara
 * having run.
 */
#include "print/report/Field.h"
#include "print/report/ControlosComum.h"
#include "print/report/Relatorio.h"
#include "platform/Format.h"

namespace report {

void Acumulador::junta(double v)
{
    // The first value seeds both bounds, since they start at 0: with 5 and then 8 the minimum is
    // 5, where comparing against the initial 0 would give 0.
    if (n == 0) minimo = maximo = v;
    minimo = std::min(minimo, v);
    maximo = std::max(maximo, v);
    soma += v;
    ++n;
}

double Acumulador::valor(FuncaoSumario f) const
{
    switch (f) {
    case FuncaoSumario::Soma: return soma;
    case FuncaoSumario::Media: return n ? soma / double(n) : 0;
    case FuncaoSumario::Conta: return double(n);
    case FuncaoSumario::Minimo: return minimo;
    case FuncaoSumario::Maximo: return maximo;
    case FuncaoSumario::ContaDistinta: return double(distintos.size());
    }
    return 0;
}

// SummaryFunc 11 is tested before the clamp to 0..4, which would otherwise turn it into Maximo.
bool Field::setProperty(const QString& n, const QVariant& v)
{
    if (controlosIgual(n, "DataField")) DataField = v.toString();
    else if (controlosIgual(n, "Text")) Text = v.toString();
    else if (controlosIgual(n, "OutputFormat")) OutputFormat = v.toString();
    else if (controlosIgual(n, "Value") || controlosIgual(n, "DataValue")) {
        DataValue = v;
        // Formatted with the OutputFormat held at this moment; setting OutputFormat afterwards
        // does not redo Text here.
        Text = platform::FormatVariant(v, OutputFormat);
    } else if (controlosIgual(n, "SummaryType")) SummaryType = TipoSumario(std::clamp(v.toInt(), 0, 4));
    else if (controlosIgual(n, "SummaryFunc")) SummaryFunc = v.toInt() == 11 ? FuncaoSumario::ContaDistinta : FuncaoSumario(std::clamp(v.toInt(), 0, 4));
    else if (controlosIgual(n, "SummaryRunning")) SummaryRunning = SumarioCorrido(std::clamp(v.toInt(), 0, 2));
    else if (controlosIgual(n, "SummaryGroup")) SummaryGroup = v.toString();
    else return propriedadeComum(n, v);
    return true;
}

QVariant Field::property(const QString& n) const
{
    if (controlosIgual(n, "DataField")) return DataField;
    if (controlosIgual(n, "Text")) return Text;
    if (controlosIgual(n, "OutputFormat")) return OutputFormat;
    if (controlosIgual(n, "Value") || controlosIgual(n, "DataValue")) return DataValue;
    return leComum(n);
}

void Field::Liga(Relatorio& rel)
{
    // A summary takes its value from acumulado in Prepara, not from the current row.
    if (eSumario()) return;
    if (!DataField.isEmpty()) {
        DataValue = rel.Fields(DataField);
        // A decimal the engine hands over as text ("1.9900") is still a number to a mask.
        if (!OutputFormat.isEmpty() && DataValue.metaType().id() == QMetaType::QString) {
            bool ok = false;
            const double d = DataValue.toString().trimmed().toDouble(&ok);
            // Text that does not parse as a number stays text.
            if (ok) DataValue = d;
        }
        Text = platform::FormatVariant(DataValue, OutputFormat);
    }
}

platform::Resultado Field::Prepara(Relatorio&)
{
    if (eSumario() && !ePagina()) {
        DataValue = acumulado.valor(SummaryFunc);
        Text = platform::Format(DataValue.toDouble(), OutputFormat);
    }
    altura_ = controlosAlturaTexto(estilo, Width, Height, Text, CanGrow);
    return {};
}

void Field::Coloca(Disposicao& d) const
{
    ItemPagina::Tipo t = ItemPagina::Texto;
    if (ePagina()) t = SummaryRunning == SumarioCorrido::Todos ? ItemPagina::NumeroPagina : ItemPagina::TotalPaginas;
    ItemPagina i = item(d, t, QRectF(Left, Top, Width, altura_));
    // A page item carries the mask instead of a text, as its number is not worked out here.
    i.texto = ePagina() ? OutputFormat : Text;
    d.itens.push_back(std::move(i));
    colocaBordas(d, QRectF(Left, Top, Width, altura_));
}

} // namespace report
