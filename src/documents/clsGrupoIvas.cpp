/*
 * Keeps a document's VAT amounts in a table with one row per rate and works out each group's base
 * and VAT from its cells. Acumular adds lines to the accumulated cells, while hand edits, the
 * financial discount and the per-ton deduction write to cells of their own, switched on by a flag
 * cell. Incidencia and valor choose which of these layers to show, and Mercadoria and TotalIVA add
 * up what they return. RecalcularIVA and RecalcularOLD clear the edits and the discount and sort
 * the rows, so a group number holds only until the next sort.
 */
#include "documents/clsGrupoIvas.h"
#include "documents/CalculoValores.h"

#include <QLocale>
#include <utility>

using namespace CalculoValores;

namespace {
// Rates are matched on their four-decimal value.
Currency chave(double taxa) { return Currency::fromDouble(taxa); }

platform::Resultado falhaTonelagem(const Currency& taxa)
{
    return platform::Resultado::recusada(QStringLiteral("Falha ao processar Incidência na Taxa de IVA ")
                                         + QLocale().toString(taxa.toDouble(), 'f', 1) + QStringLiteral("%"));
}
} // namespace

clsGrupoIvas::clsGrupoIvas() { Inicializar(false, false); }

Currency clsGrupoIvas::halfUp(Currency v) const { return platform::arredonda(v, casas_, platform::Rounding::HalfUp); }

// Takes the rate as a percentage (23 for 23%), while inclVat takes it as a fraction (0.23).
Currency clsGrupoIvas::fwdVat(Currency a, Currency taxaPct) const
{
    return CalculaIva(0, a, taxaPct.mulDouble(0.01), casas_);
}

Currency clsGrupoIvas::inclVat(Currency a, double q) const { return CalculaIvaIncluido(0, a, q, casas_); }

// The per-ton prices survive a restart, but the decimals go back to 2 until a recalculation reads
// them from a format.
void clsGrupoIvas::Inicializar(bool bCalcFim, bool bPvpTon)
{
    ivaEditado_ = ivaAlterado_ = false;
    proxLivre_ = 1;
    casas_ = 2;
    estado_ = {};
    calculoIvaFinalDoc_ = bCalcFim;
    qtTonON_ = bPvpTon;
    for (int i = 1; i <= 5; ++i) {
        for (int k = 1; k <= 17; ++k) g_[i][k] = Currency();
        // -1 marks a free row, because 0 is a valid rate and emUso accepts anything from 0 up.
        g_[i][1] = Currency(-1);
    }
}

Currency clsGrupoIvas::taxa(int i) const
{
    if (i < 1 || i > 4) return Currency(-1);
    return G(i, 1);
}

// Cell 10 holds amounts with VAT included, and their VAT is taken out of the group's sum, not line
// by line. A sum of 123.00 at 23% adds 100.00 to the base here, and ValorAcumulado adds the other
// 23.00.
Currency clsGrupoIvas::IncidenciaAcumulada(int i) const
{
    const double q = G(i, 1).toDouble() * 0.01;
    return G(i, 2) + (G(i, 10) - inclVat(G(i, 10), q));
}

Currency clsGrupoIvas::ValorAcumulado(int i) const
{
    const double q = G(i, 1).toDouble() * 0.01;
    return G(i, 3) + inclVat(G(i, 10), q);
}

// Cell 13 tells that CalcularTonelagem has filled cells 14 and 15, which then replace the
// accumulated amounts. Edits and the financial discount are ignored here, so the discount can be
// measured against this figure.
Currency clsGrupoIvas::IncidenciaCalculada(int i) const
{
    return G(i, 13) == Currency(1) ? G(i, 14) : IncidenciaAcumulada(i);
}

Currency clsGrupoIvas::ValorCalculado(int i) const
{
    return G(i, 13) == Currency(1) ? G(i, 15) : ValorAcumulado(i);
}

// A hand edit (cell 4) wins over the financial discount (cell 7), which wins over the calculated
// amount. valor tests the flags in the same order, so base and VAT come from the same layer.
Currency clsGrupoIvas::Incidencia(int i) const
{
    if (i < 1 || i > 4) return Currency(-1);
    if (G(i, 4) == Currency(1)) return G(i, 5);
    if (G(i, 7) == Currency(1)) return G(i, 8);
    return IncidenciaCalculada(i);
}

Currency clsGrupoIvas::valor(int i) const
{
    if (i < 1 || i > 4) return Currency(-1);
    if (G(i, 4) == Currency(1)) return G(i, 6);
    if (G(i, 7) == Currency(1)) return G(i, 9);
    return ValorCalculado(i);
}

int clsGrupoIvas::UltimaLinhaIva() const
{
    for (int i = 4; i >= 1; --i)
        if (emUso(i)) return i;
    return 0;
}

// The flag in cell 4 covers base and VAT together, so from here on valor reads cell 6 as well. To
// edit both amounts, call setValor_Editado first, since it puts the calculated base back in cell
// 5.
void clsGrupoIvas::setIncidencia_Editada(int i, Currency x)
{
    if (i < 1 || i > NumeroLinhasIva()) return;
    G(i, 4) = Currency(1);
    G(i, 5) = x;
    ivaEditado_ = true;
    notify(OnEdicaoIva);
}

void clsGrupoIvas::setValor_Editado(int i, Currency x)
{
    if (i < 1 || i > NumeroLinhasIva()) return;
    G(i, 4) = Currency(1);
    G(i, 6) = x;
    G(i, 5) = IncidenciaCalculada(i);
    ivaEditado_ = true;
    notify(OnEdicaoIva);
}

// Bubble sort, lowest rate first. Whole rows are swapped, so edits, discounts and weights travel
// with their rate.
void clsGrupoIvas::Processar()
{
    const int n = NumeroLinhasIva();
    for (int a = 1; a < n; ++a)
        for (int b = 1; b <= n - a; ++b)
            if (G(b, 1) > G(b + 1, 1)) std::swap(g_[b], g_[b + 1]);
}

void clsGrupoIvas::DocResumoIVA() { Processar(); }

platform::Resultado clsGrupoIvas::Acumular(double nTaxa, double nIncidencia, double nValorIva, double nValorDesc, bool bIvaInc,
                                           bool bReCalcula, const Currency& Peso)
{
    const Currency k = chave(nTaxa);
    // Only rows below proxLivre_ are compared. Without a match, i stops at the first free row, or
    // at 5 when four rates are taken, and that refusal returns before a cell is written.
    int i = 1;
    while (i < proxLivre_ && G(i, 1) != k) ++i;
    if (i > 4) {
        estado_ = platform::Resultado::recusada(QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA"));
        notify(OnExcessoTaxas);
        return estado_;
    }
    if (G(i, 1) != k) ++proxLivre_;
    G(i, 1) = k;
    G(i, 11) = G(i, 11) + Currency::fromDouble(nValorDesc);
    // Such a line goes into cell 10 as one gross amount, and its split into base and VAT is left
    // to the reading methods.
    if (bIvaInc && calculoIvaFinalDoc_) {
        G(i, 10) = (G(i, 10) + Currency::fromDouble(nIncidencia)) + Currency::fromDouble(nValorIva);
    } else {
        G(i, 2) = G(i, 2) + Currency::fromDouble(nIncidencia);
        G(i, 3) = G(i, 3) + Currency::fromDouble(nValorIva);
        // This replaces the sum just made in cell 3, so in this mode the VAT follows from the
        // accumulated base and nValorIva has no effect.
        if (bReCalcula && calculoIvaFinalDoc_)
            G(i, 3) = fwdVat(G(i, 2), k); // the one rounding the signer checks (CalculoValores::IvaDoTotal)
    }
    G(i, 12) = G(i, 12) + Peso;
    // CalcularTonelagem starts again from the accumulated cells and the group's whole weight, so
    // running it for each line does not deduct twice. Success here leaves an earlier refusal in
    // estado_.
    if (!qtTonON_ || CalcularTonelagem(i)) return {};
    estado_ = falhaTonelagem(k);
    if (OnErroDescontoFrete) OnErroDescontoFrete(k);
    return estado_;
}

// Cells 4 to 9 hold the financial discount as well as the edits, so both are dropped.
void clsGrupoIvas::AnularEdicao()
{
    ivaEditado_ = ivaAlterado_ = false;
    for (int i = 1; i <= 5; ++i)
        for (int k = 4; k <= 9; ++k) G(i, k) = Currency();
    notify(OnEdicaoCancelada);
}

Currency clsGrupoIvas::RecalcularIVA(const QString& sFormato)
{
    estado_ = {};
    casas_ = NumeroCasasDecimais(sFormato);
    ivaEditado_ = ivaAlterado_ = false;
    Processar();
    Currency total;
    for (int i = 1; i <= 4; ++i) {
        for (int k = 4; k <= 9; ++k) G(i, k) = Currency();
        for (int k = 13; k <= 17; ++k) G(i, k) = Currency();
        // Read before the deduction is worked out, so the returned total is the VAT without it,
        // while a later TotalIVA includes it.
        const Currency v = valor(i);
        if (emUso(i)) {
            if (qtTonON_ && !CalcularTonelagem(i)) estado_ = falhaTonelagem(G(i, 1));
            total += v;
        }
    }
    return total;
}

Currency clsGrupoIvas::RecalcularOLD(const QString& sFormato)
{
    casas_ = NumeroCasasDecimais(sFormato);
    ivaEditado_ = ivaAlterado_ = false;
    Processar();
    Currency total;
    for (int i = 1; i <= 4; ++i) {
        for (int k = 4; k <= 9; ++k) G(i, k) = Currency();
        if (!emUso(i)) continue;
        if (calculoIvaFinalDoc_) {
            const Currency v = platform::arredonda(Incidencia(i), casas_, platform::Rounding::HalfEven);
            const Currency b = valor(i);
            // Compares the VAT computed on the rounded base with the stored one and absorbs the
            // difference. At 23%, 100.00 with VAT 22.99 becomes 99.99 and 23.00, still 122.99
            // together. With VAT 23.01 the computed 23.00 is raised back to 23.01 and the base
            // stays 100.00.
            Currency e = fwdVat(v, G(i, 1));
            if (e != b) {
                const Currency m = e > b ? e - b : b - e;
                if (e > b) {
                    G(i, 2) = v - m;
                } else {
                    e = e + m;
                    G(i, 2) = v;
                }
            }
            G(i, 3) = e;
            total += e;
        } else {
            total += valor(i);
        }
    }
    return total;
}

platform::ResultadoDe<bool> clsGrupoIvas::RecalcularAcertar(const QString& sFormato, Currency IvaIndicado, Currency MercIndicado)
{
    // Must run before Mercadoria is read, because it may change the bases. It also sorts, so the
    // last group, which takes the difference, is the one with the highest rate.
    const Currency t = RecalcularOLD(sFormato);
    const Currency m = Mercadoria();
    if (t == IvaIndicado && m == MercIndicado) return false;
    const int n = UltimaLinhaIva();
    if (n < 1) return platform::Resultado::recusada(QStringLiteral("Não há taxa de IVA onde acertar a diferença no resumo do IVA"));
    G(n, 3) = G(n, 3) + (IvaIndicado - t);
    G(n, 2) = G(n, 2) + (MercIndicado - m);
    return true;
}

// Holds each group's gross amount fixed and splits it again: 100.00 plus 22.00 at 23% gives
// 122.00, of which 22.81 is VAT and 99.19 base. Unlike the other recalculations, it neither sorts
// nor clears edits.
Currency clsGrupoIvas::RecalcularResumoIVA(const QString& sFormato)
{
    casas_ = NumeroCasasDecimais(sFormato);
    Currency total;
    for (int i = 1; i <= 4; ++i) {
        if (!emUso(i)) continue;
        const Currency c = valor(i) + Incidencia(i);
        const Currency d = inclVat(c, G(i, 1).toDouble() / 100.0);
        if (d != valor(i)) {
            G(i, 2) = c - d;
            G(i, 3) = d;
        }
        total += d;
    }
    return total;
}

Currency clsGrupoIvas::Mercadoria() const
{
    Currency t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i)) t += Incidencia(i);
    return t;
}

Currency clsGrupoIvas::TotalIVA() const
{
    Currency t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i)) t += valor(i);
    return t;
}

// Takes the freight and ton prices for the group's weight off its base and computes the VAT on
// what remains. Without weight or without a positive base, the accumulated amounts are copied
// unchanged. The flag is set in every case, refusal included, so cells 14 and 15 must always be
// filled.
bool clsGrupoIvas::CalcularTonelagem(int i)
{
    const Currency w = G(i, 12);
    Currency a = IncidenciaAcumulada(i);
    Currency u = ValorAcumulado(i);
    Currency d1, d2;
    bool ok = true;
    if (w > Currency() && a > Currency()) {
        const double frete = (pvpFrete_ * w).toDouble() / 1000.0;
        const double ton = (pvpTon_ * w).toDouble() / 1000.0;
        // The sum is rounded down once and the freight part separately, and d1 takes the remainder
        // so that both parts add up to the deduction. With 1.006 for each part and two decimals, e
        // is 2.01, d2 1.00 and d1 1.01.
        Currency e = platform::arredonda(Currency::fromDouble(frete + ton), casas_, platform::Rounding::Floor);
        if (e < a) {
            d2 = platform::arredonda(Currency::fromDouble(frete), casas_, platform::Rounding::Floor);
            d1 = e - d2;
        } else {
            e = Currency();
            ok = false;
        }
        a = a - e;
        u = fwdVat(a, G(i, 1));
    }
    G(i, 13) = Currency(1);
    G(i, 15) = u;
    G(i, 14) = a;
    G(i, 16) = d1;
    G(i, 17) = d2;
    return ok;
}

// Spreads the discount from the last group backwards, emptying one group before touching the next.
// With Tipo 0 it comes off the base: 80 on groups of 100 at 6% and 50 at 23% leaves 0 in the
// second and 70 with VAT 4.20 in the first.
bool clsGrupoIvas::CalcularDescFinanceiro(Currency valorDesc, int Tipo)
{
    // Clears an earlier discount first, so the limits below use undiscounted totals and a new
    // discount replaces the old one. This has already happened when the amount is refused.
    AnularEdicao();
    const Currency merc = Mercadoria();
    const Currency tot = merc + TotalIVA();
    Currency v = valorDesc;
    if ((Tipo == 0 && v > merc) || (Tipo == 1 && v > tot)) return false;
    int n = NumeroLinhasIva();
    while (v > Currency() && n >= 1) {
        if (Tipo == 0) {
            const Currency c = IncidenciaCalculada(n);
            Currency e;
            if (v >= c) { v = v - c; }
            else { e = c - v; v = Currency(); }
            G(n, 7) = Currency(1);
            G(n, 8) = e;
            G(n, 9) = halfUp(Currency::fromDouble((e * G(n, 1)).toDouble() / 100.0));
        } else {
            const Currency c = ValorCalculado(n) + IncidenciaCalculada(n);
            Currency s;
            if (v >= c) { v = v - c; }
            else { s = c - v; v = Currency(); }
            G(n, 7) = Currency(1);
            // Here the discount comes off the gross amount, so the remainder s is split again:
            // 30.75 at 23% gives 25.00 and 5.75. Taking the base as s less the rounded VAT keeps
            // their sum exactly s.
            const Currency semIva = Currency::fromDouble(s.toDouble() / (G(n, 1).toDouble() / 100.0 + 1.0));
            const Currency l = halfUp(s - semIva);
            G(n, 8) = s - l;
            G(n, 9) = l;
        }
        ivaAlterado_ = true;
        --n;
    }
    notify(OnAlteracaoIva);
    return true;
}

Currency clsGrupoIvas::DescontoFinanceiro() const
{
    Currency t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i) && G(i, 7) == Currency(1)) t += IncidenciaCalculada(i) - G(i, 8);
    return t;
}

Currency clsGrupoIvas::DescontoFinanceiroIVA() const
{
    Currency t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i) && G(i, 7) == Currency(1)) t += ValorCalculado(i) - G(i, 9);
    return t;
}

// Looks at the line discounts that Acumular gathers in cell 11, not at the financial discount.
bool clsGrupoIvas::HouveDescontos() const
{
    Currency t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i)) t += G(i, 11);
    return !t.isZero();
}

// Sum of one per-ton column over the groups in use; 0 without the per-ton deduction.
Currency clsGrupoIvas::somaPorTonelada(int coluna) const
{
    Currency t;
    if (!qtTonON_) return t;
    for (int i = 1; i <= 4; ++i)
        if (emUso(i)) t += G(i, coluna);
    return t;
}

Currency clsGrupoIvas::TotalD1() const { return somaPorTonelada(16); }

Currency clsGrupoIvas::TotalD2() const { return somaPorTonelada(17); }

Currency clsGrupoIvas::TotalKilos() const { return somaPorTonelada(12); }
