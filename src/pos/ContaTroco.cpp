/*
 * Turns an account's order lines into a payment list and works out the total, discount and amount
 * due from it. LerLinhasConta reads the rows once and fills numbered columns; PartesVenda later
 * takes value, rate and kind of price back out of columns 8, 10 and 11, so those positions are a
 * contract between the two. The totals then pass through CalculaTotais, and through TotaisVenda
 * when the discount must also be placed line by line. No state is kept between calls: the list,
 * the row count and the open sum travel through the caller, who must pass them on together.
 */
#include "pos/ContaTroco.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "pos/ContaMesa.h"
#include "pos/TabelaTroco.h"

#include <cmath>

namespace ContaTroco {

int LerLinhasConta(db::Connection& cn, const QString& conta, int casas, TabelaTroco& linhas, Currency& soma, bool isento)
{
    const db::cls2004MotorSQL& m = cn.motor();
    // TotalLinha values the whole quantity and TotalPagarlLinha only what is unpaid: the first
    // fills column 8, the second feeds soma. A null MsgLinPM counts as 0, so such a row is listed
    // as an ordinary line.
    const QString sql =
        QStringLiteral("SELECT MPL.IdLinPM, MPL.IdDocPM, MPL.RefArtLinPM, P.DescProduto, MPL.QtArtLinPM, MPL.QtArtPagoLinPM, "
                       "MPL.StatusLinPM, MPL.PvpArtLinPM, %1 AS TotalLinha, %2 AS TotalPagarlLinha, "
                       "MPL.UseLiqLinPM, MPL.TxIvaLinPM, MPL.IdLote, MPL.DescLinPM "
                       "FROM Mesa AS M INNER JOIN MesaPedidoLinha AS MPL ON M.CodMesa = MPL.CodMesa "
                       "INNER JOIN Produto AS P ON MPL.RefArtLinPM = P.RefProduto "
                       "WHERE M.CodMesa = ? AND %3 = 0 ORDER BY MPL.IdLinPM")
            .arg(ContaMesa::ExpressaoValorLinha(m, casas, false), ContaMesa::ExpressaoValorLinha(m, casas, true),
                 m.IsNull(QStringLiteral("MPL.MsgLinPM"), QStringLiteral("0")));
    db::Recordset rs = cn.Query(sql, {conta});
    soma = Currency();
    const int n = rs.RecordCount();
    if (n == 0) {
        // The list still has one row here although the count is 0, so callers must go by the
        // returned count and not by the size of the list.
        linhas.Redimensiona(15, 1);
        return 0;
    }
    // Rows and sum are built in locals and handed over only after the loop, so an exception midway
    // leaves the caller's list untouched.
    TabelaTroco t(15, n);
    Currency s;
    using DV2004RotinasBase::TextoParaMoeda;
    int r = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ++r;
        auto texto = [&](const char* campo) { return rs.Text(QLatin1String(campo)).trimmed(); };
        auto numero = [&](const char* campo) {
            return QVariant(qlonglong(std::llround(TextoParaMoeda(texto(campo)).toDouble())));
        };
        auto moeda = [&](const char* campo) { return QVariant::fromValue(TextoParaMoeda(texto(campo))); };
        t.setValor(1, r, numero("IdLinPM"));
        t.setValor(2, r, numero("IdDocPM"));
        t.setValor(3, r, texto("RefArtLinPM"));
        t.setValor(4, r, texto("DescProduto"));
        t.setValor(5, r, moeda("QtArtLinPM"));
        t.setValor(6, r, QVariant::fromValue(Currency()));
        t.setValor(7, r, moeda("QtArtLinPM"));
        t.setValor(8, r, moeda("TotalLinha"));
        t.setValor(9, r, moeda("PvpArtLinPM"));
        t.setValor(10, r, moeda("TxIvaLinPM"));
        t.setValor(11, r, numero("UseLiqLinPM"));
        t.setValor(12, r, numero("IdLote"));
        t.setValor(13, r, texto("DescLinPM"));
        t.setValor(15, r, r);
        const Currency taxa = TextoParaMoeda(texto("TxIvaLinPM"));
        if (isento && taxa > Currency()) {
            // Exempt: the price as it stands (with VAT or not), no VAT on it, at 0 %: worth
            // quantity x price.
            const Currency preco = TextoParaMoeda(texto("PvpArtLinPM"));
            const Currency qt = TextoParaMoeda(texto("QtArtLinPM")), pago = TextoParaMoeda(texto("QtArtPagoLinPM"));
            // Column 8 takes the full quantity while soma below takes only the unpaid part; the
            // two agree when nothing was paid, which is what TotaisLidas tests.
            t.setValor(8, r, QVariant::fromValue(CalculoValores::ValorQuantidade(preco, qt, casas)));
            t.setValor(10, r, QVariant::fromValue(Currency()));
            t.setValor(11, r, qlonglong(1));
            s += CalculoValores::ValorQuantidade(preco, qt - pago, casas);
            continue;
        }
        s += TextoParaMoeda(texto("TotalPagarlLinha"));
    }
    linhas = t;
    soma = s;
    return n;
}

Currency Percentagem(Currency valor, Currency percentagem)
{
    // raw(v) * raw(p) / 10^4 is p x v in 1/10^4 units; / 100 more for the percentage.
    const __int128 prod = __int128(valor.raw()) * __int128(percentagem.raw());
    const __int128 div = __int128(Currency::Scale) * 100;
    // Integer division cuts toward zero, so the correction moves away from zero by the sign of the
    // product. At 10 %, 0.0015 gives exactly 1.5 units and goes to 0.0002, while 0.0005 gives 0.5
    // and stays at 0.
    __int128 q = prod / div;
    const __int128 r = prod % div;
    const __int128 r2 = (r < 0 ? -r : r) * 2;
    if (r2 > div || (r2 == div && (q % 2) != 0)) q += prod < 0 ? -1 : 1;
    return Currency::fromRaw(int64_t(q));
}

// With 10.05 at 10 % and two decimals, the discount is first 1.0050, the net 9.045 becomes 9.05,
// and the discount reported is 1.00.
Totais CalculaTotais(Currency soma, Currency percentagem, int casas)
{
    Totais t;
    t.total = platform::arredonda(soma, casas, platform::Rounding::HalfUp);
    const Currency d = Percentagem(t.total, percentagem);
    t.liquido = platform::arredonda(t.total - d, casas, platform::Rounding::HalfUp);
    t.desconto = t.total - t.liquido;
    return t;
}

Totais TotaisVenda(const std::vector<CalculoValores::ParteVenda>& linhas, Currency percentagem, bool isento, int casas,
                   std::vector<CalculoValores::ParteDesconto>* partes)
{
    // VAT on the total: the lines net of VAT are worth their nets by rate with the rate's VAT.
    const bool ivaFinal = config::configBase().CalculoIvaFinal;
    Currency soma;
    for (const CalculoValores::ParteVenda& l : linhas) soma += l.valor;
    if (ivaFinal) soma = CalculoValores::TotalIvaDoTotal(linhas, {}, casas);
    Totais t = CalculaTotais(soma, percentagem, casas);
    // The discount from CalculaTotais is only the target; what the shares really hold replaces it,
    // and the net is worked out again from that.
    const std::vector<CalculoValores::ParteDesconto> p = CalculoValores::RepartirDesconto(t.desconto, linhas, isento, casas);
    t.desconto = CalculoValores::DescontoColocado(p);
    t.liquido = t.total - t.desconto;
    if (ivaFinal) {
        // Here the net comes from the discounted lines by rate, and the discount is the difference
        // of the two totals instead of the sum of the shares.
        t.liquido = CalculoValores::TotalIvaDoTotal(linhas, p, casas);
        t.desconto = t.total - t.liquido;
    }
    if (partes) *partes = p;
    return t;
}

// Rows run from 1 to numLinhas; with 0 the result is empty, which skips the blank row left for an
// empty account.
std::vector<CalculoValores::ParteVenda> PartesVenda(const TabelaTroco& linhas, int numLinhas)
{
    std::vector<CalculoValores::ParteVenda> r;
    for (int i = 1; i <= numLinhas; ++i)
        r.push_back({linhas.Valor(8, i).value<Currency>(), linhas.Valor(10, i).value<Currency>(), linhas.Valor(11, i).toLongLong() == 0});
    return r;
}

// One line of 2 x 5.00 with one unit paid has 10.00 in column 8 but 5.00 in soma, so the discount
// is taken on 5.00 without being placed on lines. The exact comparison is sound because Currency
// is fixed point.
Totais TotaisLidas(const TabelaTroco& linhas, int numLinhas, Currency soma, Currency percentagem, int casas)
{
    const std::vector<CalculoValores::ParteVenda> partes = PartesVenda(linhas, numLinhas);
    Currency s;
    for (const CalculoValores::ParteVenda& l : partes) s += l.valor;
    return s == soma ? TotaisVenda(partes, percentagem, false, casas) : CalculaTotais(soma, percentagem, casas);
}

// There is no open sum to compare with, so column 8 must already hold the value of the chosen
// quantity, not of the whole line.
Totais RecalculaTotais(const TabelaTroco& linhas, int numLinhas, Currency percentagem, int casas)
{
    std::vector<CalculoValores::ParteVenda> partes = PartesVenda(linhas, numLinhas);
    // The list keeps the net-price flag of the row that stood there before: what was chosen is
    // priced with VAT whatever it says.
    for (CalculoValores::ParteVenda& p : partes) p.ivaIncluido = true;
    return TotaisVenda(partes, percentagem, false, casas);
}

// Uses the same rounding call as the exempt lines of LerLinhasConta, so choosing the full quantity
// of one gives back its column 8 value.
Currency ValorParte(Currency preco, Currency quantidade, int casas) { return CalculoValores::ValorQuantidade(preco, quantidade, casas); }

} // namespace ContaTroco
