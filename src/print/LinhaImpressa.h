#pragma once
#include <QString>

// What a document line prints for its quantity and unit price, so that the paper adds up as
// printed: quantity x price, rounded half up to the cents, less the printed discount is the
// printed line.
namespace LinhaImpressa {

// Decimals that show quantity qt as sold (0,347 kg is never 0,35): those it has, no fewer
// than `minimo`, at most three.
int casasQuantidade(double qt, int minimo);
// Decimals of the unit price preco that make qtImpressa (the quantity as printed) times the
// price so printed, rounded half up to the cents, the line's amount before its discount
// (`bruto`): the fewest from `minimo` up to six; `minimo` when none does (a line whose
// amounts were never kept in step with its price).
int casasPreco(double qtImpressa, double preco, double bruto, int minimo);
// The number mask fixed to two decimals ("0.00", "#,##0.00", and each of its sections alike)
// given `casas` decimals; any other mask as it was.
QString comCasas(const QString& mascara, int casas);
// The decimals of a fixed mask ("0.00": 2, "0": 0); -1 for one that is not.
int casasDaMascara(const QString& mascara);
// The mask a line's quantity qt prints with, as sold: `mascara` with the decimals it needs.
QString mascaraQuantidade(const QString& mascara, double qt);
// The mask its unit price prints with, beside that quantity, for the line's amount `bruto`.
QString mascaraPreco(const QString& mascara, double qt, double preco, double bruto);

} // namespace LinhaImpressa
