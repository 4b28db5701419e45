/*
 * Checks the arithmetic of one sales line: gross, five cascading discounts, net, VAT and extra
 * charge, compared to the last digit. A table of cases is fed through the setters of a new
 * clsCalculoLinha, Calculo is run, and the result getters are read. Smaller tests then cover the
 * gross-emptying flags, the decimals of each currency and the errors. The fixture fills the shared
 * sales formats before each of its tests, while the last test calls the rounding and VAT routines
 * directly.
 */
#include "support/Montantes.h"
#include "documents/CalculoValores.h"
#include "documents/clsCalculoLinha.h"
#include "config/ConfigBase.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

namespace {

using kvtest::C;

// Two-decimal sales format for euros, as the demo company has it.
class CalculoLinhaTest : public ::testing::Test {
protected:
    // The three formats differ in decimals (2, 0 and 3), so a result shows which one the currency
    // picked.
    void SetUp() override
    {
        config::configBase().VendasEuros = QStringLiteral("#,##0.00");
        config::configBase().VendasEscudos = QStringLiteral("#,##0");
        config::configBase().VendasOutras = QStringLiteral("#,##0.000");
        c.setMoeda(2);
    }
    clsCalculoLinha c;
};

// Rows fill the fields by position, so a new field in the middle shifts the values of every row.
// The expected amounts up to ivaTotal have no default, and a row that stopped before them would
// leave null pointers.
struct Caso {
    const char* nome;
    double quant;
    const char* pvp;
    const char* iva;
    const char* tx0;
    const char* tx1;
    // With 1 the price contains VAT and the gross is taken out of it: 12.3 at 23 % gives 12.3 /
    // 1.23 = 10.
    int ivaIncluido;
    // An exempt line has no VAT to take out, so 12.3 stays 12.3 even when ivaIncluido is 1, and
    // its VAT is 0.
    int isento = 0;
    // descontosOLD rounds a discount instead of cutting it: 7.5 % of 9.99 is 0.74925, giving 0.75
    // and not 0.74. usoKV rounds the discount per unit first: 0.125 becomes 0.13, times 3 is 0.39,
    // and without 23 % VAT 0.32. descontosIVA moves the first discount of a VAT-included line from
    // total 1 to total 0.
    bool usoKV = false, descontosOLD = false, descontosIVA = false, taxasIncluidas = false;
    // The charge is qtTaxa x pvpTaxa. When not included in the price it joins the gross but is not
    // discounted: 3 + 2 x 0.1 = 3.2, while 10 % still gives 0.3.
    double qtTaxa = 0;
    const char* pvpTaxa = "0";
    // An amount here takes the place of the first percentage, and the second works on what is
    // left: 10 - 1.5 = 8.5, of which 10 % is 0.85.
    const char* valD1 = "0";
    // Gross given directly, for lines with price 0; 12.345 comes out rounded as 12.35.
    const char* iliquidoDado = "0";
    // expected
    const char* iliquido;
    const char* d0;
    const char* d1;
    const char* liquido;
    const char* ivaTotal;
    // Rows without a charge leave this last column out. In taxa_incluida_limite the charge of 10 x
    // 0.1 = 1 is held down to the net of 0.5.
    const char* custos = "0";
};

// The worked examples of the line calculation, plus ties and cuts that tell the roundings apart.
const Caso kCasos[] = {
    {"cascata", 2, "10", "23", "10", "5", 0, 0, false, false, false, false, 0, "0", "0", "0", "20", "2", "0.9", "17.1", "3.93"},
    {"corte", 1, "9.99", "23", "7.5", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "9.99", "0.74", "0", "9.25", "2.13"},
    {"arredonda_old", 1, "9.99", "23", "7.5", "0", 0, 0, false, true, false, false, 0, "0", "0", "0", "9.99", "0.75", "0", "9.24", "2.13"},
    {"devolucao", -1, "9.99", "23", "7.5", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "-9.99", "-0.75", "0", "-9.24", "-2.13"},
    {"kv_iva_incluido", 3, "1.25", "23", "10", "0", 1, 0, true, false, false, false, 0, "0", "0", "0", "3.05", "0", "0.32", "2.73", "0.63"},
    {"sem_kv_iva_incluido", 3, "1.25", "23", "10", "0", 1, 0, false, false, false, false, 0, "0", "0", "0", "3.05", "0", "0.3", "2.75", "0.63"},
    {"valor_d1", 1, "10", "23", "0", "10", 0, 0, false, false, false, false, 0, "0", "1.5", "0", "10", "1.5", "0.85", "7.65", "1.76"},
    {"taxa_excluida", 2, "1.5", "23", "10", "0", 0, 0, false, false, false, false, 2, "0.1", "0", "0", "3.2", "0.3", "0", "2.9", "0.67", "0.2"},
    {"taxa_excluida_iva_inc", 2, "1.5", "23", "10", "0", 1, 0, false, false, false, false, 2, "0.1", "0", "0", "2.64", "0", "0.24", "2.4", "0.55", "0.2"},
    {"iliquido_dado", 1, "0", "23", "0", "0", 0, 0, false, false, false, false, 0, "0", "0", "12.345", "12.35", "0", "0", "12.35", "2.84"},
    {"isento_iva_inc", 1, "12.3", "23", "10", "0", 1, 1, false, false, false, false, 0, "0", "0", "0", "12.3", "0", "1.23", "11.07", "0"},
    {"desc_sem_iva", 1, "12.3", "23", "10", "0", 1, 0, false, false, true, false, 0, "0", "0", "0", "10", "1", "0", "9", "2.07"},
    {"desc_sem_iva_off", 1, "12.3", "23", "10", "0", 1, 0, false, false, false, false, 0, "0", "0", "0", "10", "0", "1", "9", "2.07"},
    {"taxa_incluida_limite", 1, "1", "23", "50", "0", 0, 0, false, false, false, true, 10, "0.1", "0", "0", "1", "0.5", "0", "0.5", "0.12", "0.5"},
    // The touch-sale discount of a weighed line, 0.30 a unit x 0.333, is 0.10: money in cents.
    {"kv_fraccao", 0.333, "2.99", "6", "10", "0", 1, 0, true, false, false, false, 0, "0", "0", "0", "0.94", "0", "0.09", "0.85", "0.05"},
    {"empate_negativo", -1, "0.125", "0", "0", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "-0.12", "0", "0", "-0.12", "0"},
    {"empate_positivo", 1, "0.125", "0", "0", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "0.13", "0", "0", "0.13", "0"},
    {"quantidade_zero_kv", 0, "5", "23", "10", "10", 0, 0, true, false, false, false, 0, "0", "0", "0", "0", "0", "0", "0", "0"},
    {"valor_d1_quantidade_zero", 0, "5", "23", "10", "0", 0, 0, false, false, false, false, 0, "0", "2", "0", "0", "2", "0", "-2", "-0.46"},
    {"taxa_maior_que_iliquido", 1, "0", "23", "0", "0", 0, 0, false, false, false, false, 10, "0.2", "0", "1", "2", "0", "0", "2", "0.46", "2"},
    // 0,101 x 9,95 is 1,00495: rounded once from the exact product, 1,00 (a four-decimal step first made 1,01).
    {"produto_exacto", 0.101, "9.95", "6", "0", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "1", "0", "0", "1", "0.06"},
    {"cem_por_cento", 2, "3.33", "23", "100", "0", 0, 0, false, false, false, false, 0, "0", "0", "0", "6.66", "6.66", "0", "0", "0"},
};

TEST_F(CalculoLinhaTest, WorkedExamplesToTheLastDigit)
{
    for (const Caso& k : kCasos) {
        SCOPED_TRACE(k.nome);
        // A new line per case keeps flags and amounts of one row from reaching the next; only the
        // formats come from the fixture.
        clsCalculoLinha l;
        l.setMoeda(2);
        l.setQuant(k.quant);
        l.setPvp(C(k.pvp));
        l.setIva(C(k.iva));
        l.setTxDE(0, C(k.tx0));
        l.setTxDE(1, C(k.tx1));
        l.setUsoKV(k.usoKV);
        l.setDescontosOLD(k.descontosOLD);
        l.setDescontosIVA(k.descontosIVA);
        l.setTaxasIncluidas(k.taxasIncluidas);
        l.setQtTaxa(k.qtTaxa);
        l.setPvpTaxa(C(k.pvpTaxa));
        l.setValD1(C(k.valD1));
        l.setIliquido(C(k.iliquidoDado));
        // The exemption goes first here, the reverse of the field order in Caso; both are int, so
        // a swap would compile.
        l.Calculo(k.isento, k.ivaIncluido);
        EXPECT_EQ(l.Iliquido(), C(k.iliquido)) << l.Iliquido().toString().toStdString();
        EXPECT_EQ(l.DescTotal(0), C(k.d0)) << l.DescTotal(0).toString().toStdString();
        EXPECT_EQ(l.DescTotal(1), C(k.d1)) << l.DescTotal(1).toString().toStdString();
        EXPECT_EQ(l.Liquido(), C(k.liquido)) << l.Liquido().toString().toStdString();
        EXPECT_EQ(l.IvaTotal(), C(k.ivaTotal)) << l.IvaTotal().toString().toStdString();
        EXPECT_EQ(l.CustosExtra(), C(k.custos)) << l.CustosExtra().toString().toStdString();
        EXPECT_EQ(l.Descontos(), l.DescTotal(0) + l.DescTotal(1) + l.DescTotal(2) + l.DescTotal(3) + l.DescTotal(4));
    }
}

TEST_F(CalculoLinhaTest, GivenGrossIsEmptiedOnlyWithBothFlags)
{
    c.setQuant(1);
    c.setIva(Currency(23));
    c.setColunaPVP(true);
    c.setAnulaIliquido(true);
    c.setIliquido(C("12.345"));
    c.Calculo(0, 0);
    EXPECT_EQ(c.Iliquido(), Currency());
    EXPECT_EQ(c.Liquido(), Currency());
    EXPECT_EQ(c.IvaTotal(), Currency());
    // In the discounts-without-VAT way AnulaIliquido alone empties it, and the given amount is not rounded.
    c.setColunaPVP(false);
    c.setAnulaIliquido(false);
    c.setDescontosIVA(true);
    // The first calculation left the gross at zero, so it has to be given again.
    c.setIliquido(C("12.345"));
    c.Calculo(0, 0);
    EXPECT_EQ(c.Iliquido(), C("12.345"));
    // Runs on the 12.345 the previous calculation left, so the zero below can only come from this
    // flag.
    c.setAnulaIliquido(true);
    c.Calculo(0, 0);
    EXPECT_EQ(c.Iliquido(), Currency());
}

TEST_F(CalculoLinhaTest, CascadeOfFiveCutDiscountsAndWrittenChargeCleared)
{
    c.setQuant(1);
    c.setPvp(C("100"));
    c.setIva(Currency(23));
    // The second step tells cutting from rounding: 3.33 % of 96.67 is 3.2191, cut to 3.21, where
    // rounding would give 3.22.
    for (int i = 0; i < 5; ++i) c.setTxDE(i, C("3.33"));
    // Calculo overwrites this with the computed charge, which is zero because no charge quantity
    // or price is set.
    c.setCustosExtra(C("9.99"));
    c.Calculo(0, 0);
    // 3.33 % of 100, 96.67, 93.46, 90.35 and 87.35, each cut to cents.
    EXPECT_EQ(c.DescTotal(0), C("3.33"));
    EXPECT_EQ(c.DescTotal(1), C("3.21"));
    EXPECT_EQ(c.DescTotal(2), C("3.11"));
    EXPECT_EQ(c.DescTotal(3), C("3.00"));
    EXPECT_EQ(c.DescTotal(4), C("2.90"));
    EXPECT_EQ(c.Liquido(), C("84.45"));
    EXPECT_EQ(c.CustosExtra(), Currency());
}

TEST_F(CalculoLinhaTest, CurrencyDecidesTheDecimalsAndOtherValuesKeepThem)
{
    EXPECT_EQ(c.CasasDecimais(), 2);
    c.setMoeda(3);
    EXPECT_EQ(c.CasasDecimais(), 3);
    // A currency without a format of its own keeps the decimals of the one set before it, here the
    // 3 of currency 3.
    c.setMoeda(7);
    EXPECT_EQ(c.Moeda(), 7);
    EXPECT_EQ(c.CasasDecimais(), 3);
    // No decimals in this currency, so the half in 200.5 rounds up to 201.
    c.setMoeda(1);
    c.setQuant(1);
    c.setPvp(C("200.5"));
    c.Calculo(0, 0);
    EXPECT_EQ(c.Iliquido(), C("201"));
}

TEST_F(CalculoLinhaTest, BadIndexAndRateOfMinusHundredAreErrors)
{
    // The discount slots run from 0 to 4.
    EXPECT_THROW(c.setTxDE(5, Currency(1)), platform::VbError);
    EXPECT_THROW(c.DescTotal(-1), platform::VbError);
    c.setQuant(1);
    c.setPvp(Currency(10));
    // Taking VAT out divides by 1 + rate / 100, which is zero at -100; hence the 1 for VAT
    // included in the call below.
    c.setIva(Currency(-100));
    EXPECT_THROW(c.Calculo(0, 1), platform::VbError);
}

TEST(CalculoValores, RoundingRoutines)
{
    using namespace CalculoValores;
    using platform::Rounding;
    EXPECT_EQ(platform::arredonda(C("0.125"), 2, Rounding::HalfUp), C("0.13"));
    // HalfUp sends a tie towards plus infinity, so the negative tie ends nearer zero. Floor goes
    // towards minus infinity, which makes a return's cut discount larger in size.
    EXPECT_EQ(platform::arredonda(C("-0.125"), 2, Rounding::HalfUp), C("-0.12"));
    EXPECT_EQ(platform::arredonda(C("-2.346"), 2, Rounding::HalfUp), C("-2.35"));
    EXPECT_EQ(platform::arredonda(C("0.749"), 2, Rounding::Floor), C("0.74"));
    EXPECT_EQ(platform::arredonda(C("-0.749"), 2, Rounding::Floor), C("-0.75"));
    // Rates are fractions here, not the percentages that setIva takes: 17.1 x 0.23 = 3.933.
    EXPECT_EQ(CalculaIva(0, C("17.1"), C("0.23"), 2), C("3.93"));
    EXPECT_EQ(CalculaIva(1, C("17.1"), C("0.23"), 2), Currency());
    EXPECT_EQ(CalculaIvaIncluido(0, C("3.69"), 0.23, 2), C("0.69"));
    // A VAT that falls on half a cent goes up, even where the cent below is even.
    struct Empate { const char* valor; const char* taxa; bool incluido; const char* iva; };
    // Half-to-even rounding would fail the first row: 1.50 x 0.23 = 0.345 must give 0.35, not
    // 0.34.
    for (const Empate& e : {Empate{"1.50", "0.23", false, "0.35"}, Empate{"0.50", "0.13", false, "0.07"}, Empate{"0.75", "0.06", false, "0.05"},
                            Empate{"1.31", "0.23", true, "0.25"}, Empate{"1.26", "0.13", true, "0.15"}, Empate{"3.52", "0.13", true, "0.41"}}) {
        SCOPED_TRACE(e.valor);
        // The included rows are ties only with the net held to four decimals: 1.31 / 1.23 becomes
        // 1.0650, leaving 0.2450 and so 0.25, while the unrounded VAT of 0.24496 would give 0.24.
        const Currency iva = e.incluido ? CalculaIvaIncluido(0, C(e.valor), C(e.taxa).toDouble(), 2) : CalculaIva(0, C(e.valor), C(e.taxa), 2);
        EXPECT_EQ(iva, C(e.iva));
    }
    EXPECT_EQ(NumeroCasasDecimais(QStringLiteral("#,##0.00")), 2);
    EXPECT_EQ(NumeroCasasDecimais(QStringLiteral("#,##0")), 0);
    // Leading blanks and a decimal comma are accepted, and the fifth decimal is rounded into the
    // fourth. Text that is no number gives zero instead of an error.
    EXPECT_EQ(TextoParaMoeda(QStringLiteral(" 12,34567")), C("12.3457"));
    EXPECT_EQ(TextoParaMoeda(QStringLiteral("abc")), Currency());
}

} // namespace
