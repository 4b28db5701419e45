/*
 * Works out VAT, line figures and the sharing of a discount over a sale, rounding to a given
 * number of decimals. Amounts are Currency, whole counts of 1/10000, and the sharing code counts
 * in units of the last decimal so that no cent is lost to fractions. RepartirDesconto splits a
 * discount between lines, and its parts feed TotalIvaDoTotal and DescontoColocado.
 * RepartirIvaDoTotal instead adjusts VAT already computed per line until it matches the VAT of
 * each rate's sum. Both rate-sum functions rely on IvaDoTotal, so they round alike.
 */
#include "documents/CalculoValores.h"
#include "db/RotinasSQL.h"
#include "platform/VbError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace CalculoValores {


// The rate is a fraction here, 0.23 for 23%, whereas ValoresLinha and the functions after it take
// the percentage and convert it. 10.00 at 0.23 gives 2.30.
Currency CalculaIva(int isento, Currency valor, Currency taxa, int casas)
{
    if (isento != 0) return Currency();
    return platform::arredonda(valor * taxa, casas, platform::Rounding::HalfUp);
}

// Takes out the VAT a price already holds: 12.30 at 0.23 is 12.30 - 12.30 / 1.23 = 2.30. Only a
// rate of -1 makes the divisor zero, and that throws.
Currency CalculaIvaIncluido(int isento, Currency valor, double taxa, int casas)
{
    if (isento != 0) return Currency();
    const double divisor = 1.0 + taxa;
    if (divisor == 0.0) throw platform::VbError(11, QStringLiteral("Division by zero"));
    return platform::arredonda(valor - Currency::fromDouble(valor.toDouble() / divisor), casas, platform::Rounding::HalfUp);
}

// Multiplies in 128-bit integers, so the product is exact before its single rounding. With 2
// decimals, 1.25 x 0.5 is 62500000 units; adding d / 2 = 500000 and dividing by 1000000 gives 63,
// that is 0.63.
Currency ValorQuantidade(Currency preco, Currency quantidade, int casas)
{
    casas = std::clamp(casas, 0, 4);
    __int128 d = 1; // of the product's 1/10^8 units, one of the result's
    for (int i = casas; i < 8; ++i) d *= 10;
    const __int128 x = __int128(preco.raw()) * quantidade.raw() + d / 2;
    __int128 q = x / d;
    // Integer division cuts towards zero, so negatives with a remainder need one less. Exact
    // halves therefore go upwards for both signs: 0.625 becomes 0.63 and -0.625 becomes -0.62.
    if (x % d != 0 && x < 0) --q; // a floor
    int64_t escala = 1;
    for (int i = casas; i < 4; ++i) escala *= 10;
    const __int128 r = q * escala;
    // The result must fit the 64 bits of a Currency; beyond that it throws instead of wrapping
    // round.
    if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min())
        throw platform::VbError(6, QStringLiteral("Overflow"));
    return Currency::fromRaw(int64_t(r));
}

// In both branches iliquido - descontos equals liquido. With VAT included, 12.30 less 1.23 at 23%
// leaves 11.07: iva 2.07, liquido 9.00, iliquido 10.00, descontos 1.00.
FigurasLinha ValoresLinha(Currency bruto, Currency desconto, Currency taxa, bool ivaIncluido, bool isento, int casas)
{
    const int i = isento ? 1 : 0;
    FigurasLinha f;
    if (ivaIncluido) {
        const double q = taxa.toDouble() * 0.01;
        const Currency valor = bruto - desconto;
        f.iva = CalculaIvaIncluido(i, valor, q, casas);
        f.liquido = valor - f.iva;
        f.iliquido = bruto - CalculaIvaIncluido(i, bruto, q, casas);
        // Taken as a difference, not rounded by itself, so that the figures always add up.
        f.descontos = f.iliquido - f.liquido;
    } else {
        f.iliquido = bruto;
        f.descontos = desconto;
        f.liquido = bruto - desconto;
        f.iva = CalculaIva(i, f.liquido, taxa.mulDouble(0.01), casas);
    }
    return f;
}

namespace {

// A line with a price net of VAT, in units of the last decimal: its value with VAT from a net.
struct LinhaLiquida {
    Currency taxa;
    bool isento;
    int casas;
    // Raw Currency units in one unit of the last decimal: 100 with 2 decimals, 1 with 4.
    int64_t unidade;
    Currency comIva(int64_t liquido) const
    {
        const Currency n = Currency::fromRaw(liquido * unidade);
        return n + CalculaIva(isento ? 1 : 0, n, taxa.mulDouble(0.01), casas);
    }
    // The net whose value with VAT is v (the nearest below where none is).
    int64_t liquidoDe(int64_t v) const
    {
        const double f = isento ? 1.0 : 1.0 + taxa.toDouble() * 0.01;
        // The division only gives a starting point; rounding of the VAT decides which values can
        // occur. At 23% a net of 0.02 is worth 0.02 and one of 0.03 is worth 0.04, so no net gives
        // 0.03 and the answer is 0.02.
        const int64_t n0 = std::llround(double(v) / f);
        int64_t melhor = n0;
        for (int64_t n = n0 - 3; n <= n0 + 3; ++n) {
            const int64_t c = comIva(n).raw() / unidade;
            if (c == v) return n;
            if (c < v) melhor = n;
        }
        return melhor;
    }
};

} // namespace

// Each line's valor includes VAT, whatever its ivaIncluido says. The result has one part per line,
// in the same order: reducao is what that value loses, descontoLiquido the discount in the line's
// own kind of price. A zero discount, or no line of the discount's sign, gives all-zero parts.
std::vector<ParteDesconto> RepartirDesconto(Currency desconto, const std::vector<ParteVenda>& linhas, bool isento, int casas)
{
    std::vector<ParteDesconto> partes(linhas.size());
    casas = std::clamp(casas, 0, 4);
    int64_t unidade = 1;
    for (int i = casas; i < 4; ++i) unidade *= 10;
    const Currency d = platform::arredonda(desconto, casas, platform::Rounding::HalfUp);
    if (d.isZero()) return partes;
    // The work below is done on positive amounts; the sign returns when the parts are written.
    const int64_t sinal = d < Currency() ? -1 : 1;
    const int64_t total = sinal * d.raw() / unidade; // in units, positive
    // The lines of the discount's sign share it by their values.
    std::vector<int64_t> peso(linhas.size(), 0);
    __int128 soma = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const int64_t v = sinal * linhas[i].valor.raw();
        if (v > 0) peso[i] = v;
        soma += peso[i];
    }
    if (soma == 0) return partes;
    std::vector<int64_t> quota(linhas.size(), 0);
    std::vector<__int128> resto(linhas.size(), 0);
    int64_t dado = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const __int128 p = __int128(total) * peso[i];
        // Shares are rounded down, and the missing units go to the largest remainders. 1.00 over
        // three equal lines gives 33 each, and the stable sort hands the last unit to the first
        // line: 34, 33, 33.
        quota[i] = int64_t(p / soma);
        resto[i] = p % soma;
        dado += quota[i];
    }
    std::vector<size_t> ordem;
    for (size_t i = 0; i < linhas.size(); ++i)
        if (peso[i] > 0) ordem.push_back(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return resto[a] > resto[b]; });
    for (size_t k = 0; dado < total; k = (k + 1) % ordem.size(), ++dado) ++quota[ordem[k]];

    // Net-priced lines first: each takes the net discount nearest its share, the rest goes on.
    std::vector<size_t> seq;
    // Lines with VAT included can take any whole amount within their value, so they come last and
    // absorb what the net-priced ones could not hit.
    for (size_t i = 0; i < linhas.size(); ++i)
        if (peso[i] > 0 && !linhas[i].ivaIncluido) seq.push_back(i);
    for (size_t i = 0; i < linhas.size(); ++i)
        if (peso[i] > 0 && linhas[i].ivaIncluido) seq.push_back(i);
    std::vector<int64_t> liquidoDesc(linhas.size(), 0), reducao(linhas.size(), 0);
    std::vector<LinhaLiquida> liq;
    std::vector<int64_t> liquido(linhas.size(), 0);
    liq.reserve(linhas.size());
    for (size_t i = 0; i < linhas.size(); ++i) {
        liq.push_back(LinhaLiquida{linhas[i].taxa, isento, casas, unidade});
        if (!linhas[i].ivaIncluido) liquido[i] = liq[i].liquidoDe(linhas[i].valor.raw() / unidade);
    }
    // What the line's value with VAT loses with a net discount of n units (in the discount's sign).
    const auto perde = [&](size_t i, int64_t n) {
        const int64_t v = linhas[i].valor.raw() / unidade;
        return sinal * (v - liq[i].comIva(liquido[i] - sinal * n).raw() / unidade);
    };
    // A line takes no more than it is worth, nor less than nothing; the rest goes on.
    const auto valorDe = [&](size_t i) { return sinal * linhas[i].valor.raw() / unidade; };
    int64_t transporte = 0;
    for (size_t i : seq) {
        const int64_t alvo = quota[i] + transporte;
        if (linhas[i].ivaIncluido) {
            reducao[i] = liquidoDesc[i] = std::clamp<int64_t>(alvo, 0, valorDe(i));
            transporte = alvo - reducao[i];
            continue;
        }
        const double f = isento ? 1.0 : 1.0 + linhas[i].taxa.toDouble() * 0.01;
        // A net discount moves the value in uneven steps, so the neighbours are tried too. For a
        // net of 10.00 at 23%, discounts of 0.80 and 0.81 take 0.98 and 1.00 off the value. A
        // target of 0.99 is equally far from both, so 0.80 stays and 0.01 is carried on.
        const int64_t n0 = std::llround(double(std::max<int64_t>(alvo, 0)) / f);
        int64_t melhor = 0, perdaMelhor = 0;
        for (int64_t n = std::max<int64_t>(n0 - 2, 0); n <= n0 + 2; ++n) {
            const int64_t p = perde(i, n);
            // A larger n would only take more, so the search can stop here.
            if (p > valorDe(i)) break;
            const int64_t dm = std::llabs(perdaMelhor - alvo), dn = std::llabs(p - alvo);
            // Between two equally near, the one below: what is left goes to the next line.
            if (dn < dm) {
                melhor = n;
                perdaMelhor = p;
            }
        }
        liquidoDesc[i] = melhor;
        reducao[i] = perdaMelhor;
        transporte = alvo - perdaMelhor;
    }
    // Left over at the end: another line's discount a unit or two away that takes exactly what
    // is left, else the customer's cent.
    if (transporte != 0) {
        bool feito = false;
        for (size_t i : seq) {
            for (int64_t delta : {1, -1, 2, -2}) {
                const int64_t n = liquidoDesc[i] + delta;
                const int64_t p = linhas[i].ivaIncluido ? n : perde(i, n);
                // The change must equal the carry exactly, whether positive or negative, and keep
                // the line between nothing and its full value.
                if (n >= 0 && p <= valorDe(i) && p - reducao[i] == transporte) {
                    liquidoDesc[i] = n;
                    reducao[i] = p;
                    feito = true;
                    break;
                }
            }
            if (feito) break;
        }
        // Last resort, for a positive remainder only: from the last line backwards, the first one
        // that can take at least what is left does so. The total reduction may then exceed the
        // discount asked for.
        for (size_t k = seq.size(); !feito && transporte > 0 && k-- > 0;) {
            const size_t i = seq[k];
            for (int64_t n = liquidoDesc[i] + 1; n <= liquidoDesc[i] + 4; ++n) {
                const int64_t p = linhas[i].ivaIncluido ? n : perde(i, n);
                if (p > valorDe(i)) break;
                if (p - reducao[i] >= transporte) {
                    liquidoDesc[i] = n;
                    reducao[i] = p;
                    feito = true;
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < linhas.size(); ++i) {
        partes[i].reducao = Currency::fromRaw(sinal * reducao[i] * unidade);
        partes[i].descontoLiquido = Currency::fromRaw(sinal * liquidoDesc[i] * unidade);
    }
    return partes;
}

Currency IvaDoTotal(Currency taxa, bool ivaIncluido, Currency soma, int casas)
{
    return ivaIncluido ? CalculaIvaIncluido(0, soma, taxa.toDouble() * 0.01, casas) : CalculaIva(0, soma, taxa.mulDouble(0.01), casas);
}

// Makes the VAT of each group add up to the VAT of the group's sum. Three net lines of 0.10 at 23%
// have 0.02 each, 0.06 in all, but 0.30 carries 0.07, so one line is raised to 0.03.
void RepartirIvaDoTotal(std::vector<LinhaIva>& linhas, int casas)
{
    casas = std::clamp(casas, 0, 4);
    int64_t unidade = 1;
    for (int i = casas; i < 4; ++i) unidade *= 10;
    std::map<std::pair<int64_t, bool>, std::vector<size_t>> grupos;
    // Rates are grouped by raw value, and net and VAT-included prices stay apart because their VAT
    // is worked out differently.
    for (size_t i = 0; i < linhas.size(); ++i) grupos[{linhas[i].taxa.raw(), linhas[i].ivaIncluido}].push_back(i);
    for (const auto& [chave, membros] : grupos) {
        const auto [taxa, incluido] = chave;
        Currency soma, ivas;
        for (size_t i : membros) {
            soma += incluido ? linhas[i].liquido + linhas[i].iva : linhas[i].liquido;
            ivas += linhas[i].iva;
        }
        int64_t passos = (IvaDoTotal(Currency::fromRaw(taxa), incluido, soma, casas) - ivas).raw() / unidade;
        if (passos == 0) continue;
        // What each line's own rounding left behind, over one denominator for the rate: the
        // exact VAT (rate x net, or the VAT a value holds) less the VAT it has.
        std::vector<std::pair<__int128, size_t>> resto;
        for (size_t i : membros) {
            const LinhaIva& l = linhas[i];
            const __int128 base = incluido ? (l.liquido + l.iva).raw() : l.liquido.raw();
            // A raw rate of 230000 means 23%, so the fraction is taxa / 1000000, and the VAT
            // inside a value is taxa / (1000000 + taxa). Multiplying by the denominator keeps the
            // comparison in whole numbers.
            const __int128 denominador = incluido ? 1000000 + __int128(taxa) : 1000000;
            resto.push_back({base * taxa - __int128(l.iva.raw()) * denominador, i});
        }
        const int64_t sinal = passos > 0 ? 1 : -1;
        std::stable_sort(resto.begin(), resto.end(), [sinal](const auto& a, const auto& b) { return sinal > 0 ? a.first > b.first : a.first < b.first; });
        // Goes round again while units remain. The mudou flag ends it when a whole pass finds no
        // line able to take one, which would otherwise loop for ever.
        for (bool mudou = true; passos != 0 && mudou;) {
            mudou = false;
            for (const auto& [r, i] : resto) {
                if (passos == 0) break;
                LinhaIva& l = linhas[i];
                const Currency valor = incluido ? l.liquido + l.iva : l.liquido;
                const Currency novo = l.iva + Currency::fromRaw(sinal * unidade);
                // Skips lines worth nothing and steps that would give the VAT the opposite sign to
                // the line's value.
                if (valor.isZero() || (valor > Currency() && novo < Currency()) || (valor < Currency() && novo > Currency())) continue;
                // A VAT-included line keeps its value, so the net gives up what the VAT gains; a
                // net-priced line keeps its net.
                if (incluido) l.liquido -= Currency::fromRaw(sinal * unidade);
                l.iva = novo;
                passos -= sinal;
                mudou = true;
            }
        }
    }
}

// Returns the total with VAT, not the VAT alone. VAT is rounded once per rate: three lines worth
// 0.12, each 0.10 net at 23%, come to 0.30 + 0.07 = 0.37, though their values add up to 0.36.
Currency TotalIvaDoTotal(const std::vector<ParteVenda>& linhas, const std::vector<ParteDesconto>& partes, int casas)
{
    casas = std::clamp(casas, 0, 4);
    int64_t unidade = 1;
    for (int i = casas; i < 4; ++i) unidade *= 10;
    std::map<std::pair<int64_t, bool>, Currency> somas;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const ParteVenda& l = linhas[i];
        // A line beyond the end of partes counts as having no discount, so an empty list gives the
        // total before discount.
        const ParteDesconto p = i < partes.size() ? partes[i] : ParteDesconto{};
        if (l.ivaIncluido) {
            somas[{l.taxa.raw(), true}] += l.valor - p.reducao;
        } else {
            const LinhaLiquida x{l.taxa, false, casas, unidade};
            // The net is recovered from the value first, because the discount of a net-priced line
            // is a net amount.
            somas[{l.taxa.raw(), false}] += Currency::fromRaw(x.liquidoDe(l.valor.raw() / unidade) * unidade) - p.descontoLiquido;
        }
    }
    Currency total;
    for (const auto& [chave, soma] : somas)
        total += chave.second ? soma : soma + IvaDoTotal(Currency::fromRaw(chave.first), false, soma, casas);
    return total;
}

// What the lines really lose, which can differ from the discount given to RepartirDesconto when
// that could not be placed exactly.
Currency DescontoColocado(const std::vector<ParteDesconto>& partes)
{
    Currency s;
    for (const ParteDesconto& p : partes) s += p.reducao;
    return s;
}

int NumeroCasasDecimais(const QString& formato) { return DV2004RotinasBase::NumeroCasasDecimais(formato); }
Currency TextoParaMoeda(const QString& texto) { return DV2004RotinasBase::TextoParaMoeda(texto); }

} // namespace CalculoValores
