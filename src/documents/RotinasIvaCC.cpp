/*
 * Works out discounts, settled amounts and VAT of current-account entries with read-only queries
 * on the caller's connection. Amounts go from the query's text into Currency, and converte changes
 * the returned ones only when emEuros holds. The two VAT routines also round to the sales format
 * before any conversion. Exceptions are caught inside each routine, so a caller receives an amount
 * and no sign that a query failed.
 */
#include "documents/RotinasIvaCC.h"
#include "db/RotinasSQL.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/clsGrupoIvas.h"
#include "platform/Val.h"

namespace Brel2004Rotinas {

namespace {
using DV2004RotinasBase::ConverteMoeda;
using DV2004RotinasBase::TextoParaMoeda;

// Both conditions are needed: the caller asks with option 1 and the base currency is 1, escudos.
// Where the base is the euro, option 1 changes nothing.
bool emEuros(int opcaoMoeda) { return opcaoMoeda == 1 && config::empresa().MoedaBase == 1; }

// Escudos to euros at the euro sales format's decimals (ties to even), when the option applies.
Currency converte(Currency v, int opcaoMoeda)
{
    // Without the conversion the value comes back as it was, not even rounded.
    return emEuros(opcaoMoeda) ? ConverteMoeda(v, 2, config::configBase().VendasEuros) : v;
}

// Rounded to the decimals of the sales format, ties to even.
Currency arredondaVendas(Currency v) { return ConverteMoeda(v, 0, config::configBase().VendasFormato); }
} // namespace

Currency TotalDescontoRecibo(long idRecibo, db::Connection& cn, int opcaoMoeda, Currency& debito, Currency& credito)
{
    // Cleared first, so the caller's variables hold zero when the query fails or gives no row.
    debito = Currency();
    credito = Currency();
    Currency total;
    try {
        // ABS stands outside SUM, so differences of opposite sign offset each other: rows of 5 and
        // -3 give 2.
        db::Recordset rs = cn.OpenRecordset(QStringLiteral(
            "SELECT ABS(SUM(CreDescLiqCC - DebDescLiqCC)) as TotDE, SUM(DebDescLiqCC) AS DebDE, SUM(CreDescLiqCC) AS CreDE "
            "FROM LiquidaCC WHERE IdCCDesc = %1").arg(idRecibo));
        if (!rs.ok() || rs.Eof()) return total;
        total = TextoParaMoeda(rs.Text(QStringLiteral("TotDE")));
        debito = TextoParaMoeda(rs.Text(QStringLiteral("DebDE")));
        credito = TextoParaMoeda(rs.Text(QStringLiteral("CreDE")));
        total = converte(total, opcaoMoeda);
    } catch (const std::exception&) {
    }
    return total;
}

double TotalLiquidadoRecibo(long idCC, db::Connection& cn, int opcaoMoeda)
{
    Currency v;
    try {
        // An entry counts on either side of a settlement, and %1 is replaced in both places. ABS
        // stands inside SUM here, so discounts do not offset each other: differences of 5 and -3
        // add 8 to the settled values.
        db::Recordset rs = cn.OpenRecordset(QStringLiteral(
            "SELECT SUM(ValorLiqCC) + SUM(ABS(DebDescLiqCC - CreDescLiqCC)) AS VALOR FROM LiquidaCC "
            "WHERE ( IdCCLiquidado = %1 OR IdCCLiquidador = %1 ) AND TipoLiqCC = 1").arg(idCC));
        if (!rs.ok() || rs.Eof()) return 0;
        v = TextoParaMoeda(rs.Text(QStringLiteral("VALOR")));
        v = converte(v, opcaoMoeda);
    } catch (const std::exception&) {
    }
    return platform::moedaParaDuplo(v);
}

double TotalIvaDocumentoCC(long idCC, db::Connection& cn, int opcaoMoeda)
{
    // Money all the way; a Double only where the result leaves.
    Currency resultado;
    try {
        // An aggregate with no GROUP BY gives a row even for an entry with no lines, so NumLinhas
        // tells that case apart, not Eof. COUNT skips null type codes: lines that all lack one are
        // treated as no lines.
        db::Recordset rs = cn.OpenRecordset(QStringLiteral(
            "SELECT SUM(ValorIvaLinhaCC) as TotalIVA, COUNT(CodTipoLinhaCC) as NumLinhas FROM LinhaCCorrente WHERE IdCC = %1").arg(idCC));
        if (!rs.ok()) return 0;
        if (!rs.Eof()) {
            resultado = arredondaVendas(TextoParaMoeda(rs.Text(QStringLiteral("TotalIVA"))));
            if (platform::Val(rs.Text(QStringLiteral("NumLinhas"))) == 0) {
                // A document entered as one amount: its VAT comes from the entry's line class.
                db::Recordset e = cn.OpenRecordset(QStringLiteral(
                    "SELECT TipoLinhaCC.TxIVATipoCC as TxIVA, CCorrente.ValorDebCC as Debito, CCorrente.ValorCreCC AS Credito "
                    "FROM CCorrente LEFT JOIN TipoLinhaCC ON CCorrente.IdClasseCC = TipoLinhaCC.IdTipoCC WHERE IdCC = %1").arg(idCC));
                if (!e.ok()) return platform::moedaParaDuplo(resultado);
                if (!e.Eof()) {
                    Currency bruto = TextoParaMoeda(e.Text(QStringLiteral("Debito")));
                    const Currency credito = TextoParaMoeda(e.Text(QStringLiteral("Credito")));
                    if (!credito.isZero()) bruto = credito;
                    // The base is worked out in Double, as the original did.
                    const double taxa = platform::moedaParaDuplo(TextoParaMoeda(e.Text(QStringLiteral("TxIVA"))));
                    // The gross amount includes VAT: 123 at 23 per cent gives a base of 123 / 1.23
                    // = 100 and VAT of 23. Taking VAT as the difference from the rounded base
                    // keeps the two adding up to the gross amount.
                    const Currency base = arredondaVendas(platform::duploParaMoeda(platform::moedaParaDuplo(bruto) / (taxa / 100.0 + 1.0)));
                    resultado = bruto - base;
                }
            }
        }
        resultado = converte(resultado, opcaoMoeda);
    } catch (const std::exception&) {
    }
    return platform::moedaParaDuplo(resultado);
}

double ResumoIvaDocumentoCC(long idCC, db::Connection& cn, clsGrupoIvas& resumo, int opcaoMoeda)
{
    const bool euros = emEuros(opcaoMoeda);
    const QString formato = euros ? config::configBase().VendasEscudos : config::configBase().VendasFormato;
    resumo.Inicializar(false, false);
    Currency soma;
    try {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral(
            "SELECT ValorIvaLinhaCC as vIva, TxIvaLinhaCC as TxIva, TotalLinhaCC as Total FROM LinhaCCorrente WHERE IdCC = %1").arg(idCC));
        if (!rs.ok()) return 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            Currency iva = arredondaVendas(TextoParaMoeda(rs.Text(QStringLiteral("vIva"))));
            const Currency total = arredondaVendas(TextoParaMoeda(rs.Text(QStringLiteral("Total"))));
            const double taxa = platform::Val(rs.Text(QStringLiteral("TxIva")));
            // Taken from the two rounded amounts, so base and VAT add up to the rounded line
            // total; the conversion below then rounds each by itself.
            Currency base = total - iva;
            if (euros) {
                iva = converte(iva, opcaoMoeda);
                base = converte(base, opcaoMoeda);
            }
            // A printed summary: a fifth rate is left out of the groups, its VAT still in the sum.
            static_cast<void>(resumo.Acumular(taxa, platform::moedaParaDuplo(base), platform::moedaParaDuplo(iva), 0, false, true, Currency()));
            // Sums the VAT as rounded and converted line by line, which can differ slightly from
            // converting one total.
            soma += iva;
        }
    } catch (const std::exception&) {
        // Leaves before RecalcularIVA, with the groups holding just the lines read so far.
        return platform::moedaParaDuplo(soma);
    }
    resumo.RecalcularIVA(formato);
    return platform::moedaParaDuplo(soma);
}

} // namespace Brel2004Rotinas
