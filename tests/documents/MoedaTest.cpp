/*
 * Checks clsMoeda's currency conversions against fixed expected values. The plain tests need no
 * database: they fill a converter's fields by hand, or take them from the company's configuration,
 * then compare what it returns. The database tests put rows in a Moeda table and let CarregaInfo
 * fill the same fields, and these run on both engines. Configuration is shared between tests, so
 * each test that depends on formats or a base currency sets them before it builds a converter.
 */
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/clsMoeda.h"
#include "support/DbTest.h"

#include <cmath>

namespace {

// The company's number formats the converter takes its decimals from: sales 2 (escudos 0),
// sale prices 3, cost prices 4, other currencies 2.
void moedaFormatos()
{
    // This is a reference to the shared configuration, so the formats stay in force after the
    // function returns.
    config::ConfigBase& c = config::configBase();
    c.VendasFormato = c.VendasEuros = c.VendasOutras = QStringLiteral("#,##0.00");
    c.VendasEscudos = QStringLiteral("#,##0");
    c.PvpFormato = c.PVPEuros = c.PVPOutras = QStringLiteral("0.000");
    c.PVPEscudos = QStringLiteral("0");
    c.PrFinFormato = c.PRFinEuros = c.PrFinOutras = QStringLiteral("0.0000");
    // Cost prices in escudos keep one decimal, while sales and sale prices in escudos keep none.
    c.PrFinEscudos = QStringLiteral("0.0");
}

// Chooses the method a row exercises: ConversorMoeda, ConversorBase or ConversorDupMoeda.
enum class Op { Moeda, Base, Dupla };

// The rows fill this struct by position, so a field added or moved here means changing every row
// and the column header above them.
struct CasoMoeda {
    const char* nome;
    Op op;
    // Currency kinds: 1 is the escudo, 2 the euro, 3 another currency and 0 none; 5 stands for a
    // kind the converter does not know.
    int base, anterior, actual;
    // A previous currency's rate multiplies (10 at 160.4 escudos gives 1604) and a current one's
    // divides (1000 escudos at 160 gives 6.25). ConversorBase goes the other way and multiplies by
    // the current rate: 111.11 at 0.9 is 99.999, rounded to 100.
    double taxaAntEsc, taxaAntEuro, taxaEsc, taxaEuro, taxaOutraEuro;
    int casasBase, casasEsc, casasEuro, casasOutra;
    // Kinds 1 and 2 override the row's decimals: 1 gives three in ConversorMoeda, while 2 gives
    // four in ConversorBase but two in ConversorMoeda, even where the row sets 4.
    int tipo;
    double valor, esperado;
};

// Every conversion in one table: escudo and euro at the fixed 200.482, another currency by
// its rates, the decimals of each currency and kind of amount, and halves going to the even
// neighbour.
TEST(MoedaTest, ConversionCases)
{
    moedaFormatos();
    // The methods differ at the edges. With a rate of 0, ConversorMoeda and ConversorDupMoeda
    // return the amount rounded but unscaled, while ConversorBase returns 0. Between equal kinds
    // ConversorMoeda still rounds, 1.23456 to 1.23, and ConversorBase returns the amount
    // untouched. Ties are judged after the rate is applied: 4.69 at 0.5 is 2.345 and gives 2.34.
    const std::vector<CasoMoeda> casos{
        // name                                 op         b  a  c  antEsc antEuro esc    euro  outra  dB dE dU dO tipo valor       esperado
        {"10000 escudos into euros",            Op::Moeda, 2, 1, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 10000,      49.88},
        {"100 euros into escudos",              Op::Moeda, 2, 2, 1, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 100,        20048},
        {"100 euros into a currency at 0.9",    Op::Moeda, 2, 2, 3, 0,     0,      1,     0.9,  0,     2, 0, 2, 2, 0, 100,        111.11},
        {"escudo base: euros into escudos",     Op::Moeda, 1, 2, 1, 0,     0,      1,     1,    0,     0, 0, 2, 2, 0, 100,        20048},
        {"escudo base: escudos into euros",     Op::Moeda, 1, 1, 2, 0,     0,      1,     1,    0,     0, 0, 2, 2, 0, 20048,      100},
        {"escudo base: other at 160.4 esc",     Op::Moeda, 1, 3, 1, 160.4, 0,      1,     1,    0,     0, 0, 2, 2, 0, 10,         1604},
        {"euro base: other at 0.8 euros",       Op::Moeda, 2, 3, 2, 0,     0.8,    1,     1,    0,     2, 0, 2, 2, 0, 10,         8},
        {"escudo base: into other at 160 esc",  Op::Moeda, 1, 1, 3, 0,     0,      160,   1,    0,     0, 0, 2, 2, 0, 1000,       6.25},
        {"unknown previous kind gives 0",       Op::Moeda, 2, 5, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 10,         0},
        {"no current kind: rounded amount",     Op::Moeda, 2, 2, 0, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 1.236,      1.24},
        {"same currency: its decimals",         Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 1.23456,    1.23},
        {"other at rate 0: unscaled",           Op::Moeda, 2, 2, 3, 0,     0,      1,     0,    0,     2, 0, 2, 2, 0, 1.234,      1.23},
        {"tie 2.345 to even",                   Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 2.345,      2.34},
        {"tie 0.125 to even",                   Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 0.125,      0.12},
        {"tie 2.355 to even",                   Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 2.355,      2.36},
        {"tie -2.345 to even",                  Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, -2.345,     -2.34},
        {"sale prices: three decimals",         Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 1, 1.23456,    1.235},
        {"sales amounts of another kind",       Op::Moeda, 2, 2, 2, 0,     0,      1,     1,    0,     4, 0, 4, 4, 2, 1.23456,    1.23},
        {"into base: other at 0.9",             Op::Base,  2, 0, 3, 0,     0,      1,     0.9,  0,     2, 0, 2, 2, 0, 111.11,     100},
        {"into base: escudos",                  Op::Base,  2, 0, 1, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 20048,      100},
        {"into base: escudo base, euros",       Op::Base,  1, 0, 2, 0,     0,      1,     1,    0,     0, 0, 2, 2, 0, 100,        20048},
        {"into base: escudo base, other",       Op::Base,  1, 0, 3, 0,     0,      160.4, 1,    0,     0, 0, 2, 2, 0, 10,         1604},
        {"into base: same kind, unrounded",     Op::Base,  2, 0, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 1.23456,    1.23456},
        {"into base: no current kind",          Op::Base,  2, 0, 0, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 50,         0},
        {"into base: rate 0",                   Op::Base,  2, 0, 3, 0,     0,      1,     0,    0,     2, 0, 2, 2, 0, 50,         0},
        {"into base: tie after the rate",       Op::Base,  2, 0, 3, 0,     0,      1,     0.5,  0,     2, 0, 2, 2, 0, 4.69,       2.34},
        {"into base: other tie after the rate", Op::Base,  2, 0, 3, 0,     0,      1,     0.5,  0,     2, 0, 2, 2, 0, 4.71,       2.36},
        {"into base: cost prices",              Op::Base,  2, 0, 3, 0,     0,      1,     1,    0,     2, 0, 2, 2, 2, 1.23456,    1.2346},
        {"second currency at 0.9",              Op::Dupla, 2, 0, 2, 0,     0,      1,     1,    0.9,   2, 0, 2, 2, 0, 100,        111.11},
        {"second currency at rate 0",           Op::Dupla, 2, 0, 2, 0,     0,      1,     1,    0,     2, 0, 2, 2, 0, 1.239,      1.24},
        {"second currency, escudo base",        Op::Dupla, 1, 0, 2, 0,     0,      1,     1,    0.9,   2, 0, 2, 2, 0, 100,        0},
    };
    for (const CasoMoeda& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new converter for each row keeps one case's rates and decimals out of the next; the
        // assignments below replace what the constructor took from the configuration.
        clsMoeda m;
        m.MoedaBase = int16_t(c.base);
        m.OldMoeda = int16_t(c.anterior);
        m.MoedaActual = int16_t(c.actual);
        m.OldTaxaConvEsc = c.taxaAntEsc;
        m.OldTaxaConvEuro = c.taxaAntEuro;
        m.TaxaConvActualEsc = c.taxaEsc;
        m.TaxaConvActualEuro = c.taxaEuro;
        m.TaxaConvOutraEuro = c.taxaOutraEuro;
        m.nDecBase = int16_t(c.casasBase);
        m.nDecEsc = int16_t(c.casasEsc);
        m.nDecEuro = int16_t(c.casasEuro);
        m.nDecOutra = int16_t(c.casasOutra);
        const double r = c.op == Op::Moeda ? m.ConversorMoeda(c.valor, int16_t(c.tipo))
                       : c.op == Op::Base  ? m.ConversorBase(c.valor, int16_t(c.tipo))
                                           : m.ConversorDupMoeda(c.valor, int16_t(c.tipo));
        EXPECT_DOUBLE_EQ(r, c.esperado);
        // The decimals a kind of amount chose are put back.
        EXPECT_EQ(m.nDecBase, c.casasBase);
        // In the row that starts at 4 decimals and rounds to two, a 2 left behind in either field
        // would fail here.
        EXPECT_EQ(m.nDecOutra, c.casasOutra);
    }
}

TEST(MoedaTest, NewConverterTakesTheCompanysBaseAndSalesDecimals)
{
    moedaFormatos();
    // Set before the converter is built, because the base and previous kinds of 2 are expected
    // with nothing loaded.
    config::empresa().MoedaBase = 2;
    clsMoeda m;
    EXPECT_EQ(m.MoedaBase, 2);
    EXPECT_EQ(m.OldMoeda, 2);
    EXPECT_EQ(m.MoedaActual, 0);
    EXPECT_EQ(m.nDecBase, 2);
    EXPECT_EQ(m.nDecEsc, 0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1);
    // With no current currency there is nothing to convert from, so the result is 0, while
    // ConversorMoeda below still rounds the amount.
    EXPECT_EQ(m.ConversorBase(12.5, 0), 0);
    EXPECT_DOUBLE_EQ(m.ConversorMoeda(12.345, 0), 12.34);
    // Escudos and euros are made current without the table.
    m.CarregaInfo(1, 0);
    // Loading moves the current kind, still 0, into the previous one, replacing the 2 set at
    // construction.
    EXPECT_EQ(m.OldMoeda, 0);
    EXPECT_EQ(m.MoedaActual, 1);
    // 20048 / 200.482 is about 99.999, which two decimals round to 100.
    EXPECT_DOUBLE_EQ(m.ConversorBase(20048, 0), 100);
    // Beyond the four-decimal range: an overflow, with the decimals put back.
    EXPECT_THROW(m.ConversorBase(1e20, 1), platform::VbError);
    EXPECT_EQ(m.nDecBase, 2);
}

TEST(MoedaTest, RoundingOfTheDecimalValue)
{
    struct Caso {
        double x;
        int n;
        double r;
    };
    // Ties are decided on the decimal value, not the stored binary one. The double for 2.345 lies
    // slightly above the tie and the one for 2.335 slightly below, so rounding the binary value
    // would give 2.35 and 2.33 instead of 2.34 for both.
    for (const Caso c : {Caso{2.345, 2, 2.34}, Caso{2.335, 2, 2.34}, Caso{0.5, 0, 0}, Caso{1.5, 0, 2}, Caso{99.999, 2, 100},
                         Caso{0.004, 2, 0}, Caso{0.005, 2, 0}, Caso{0.0051, 2, 0.01}, Caso{123456.785, 2, 123456.78},
                         Caso{20048.2, 0, 20048}, Caso{49.8798, 2, 49.88}}) {
        EXPECT_DOUBLE_EQ(clsMoeda::Rnd(c.x, c.n), c.r) << c.x << " to " << c.n;
    }
    // F rounds to four decimals by the same rule, so the tie 0.12345 goes down to the even 0.1234.
    EXPECT_DOUBLE_EQ(clsMoeda::F(0.123456), 0.1235);
    EXPECT_DOUBLE_EQ(clsMoeda::F(0.12345), 0.1234);
}

class MoedaDbTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        createTables({QStringLiteral("Moeda")});
        // The blanks around the code are deliberate: the loaded SiglaMoeda is expected without
        // them.
        exec(QStringLiteral("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (7, ' USD ', 160.4, 0.8)"));
        exec(QStringLiteral("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (8, 'XAU', 0, NULL)"));
        exec(QStringLiteral("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (9, 'GBP', 230, 0.123456)"));
        moedaFormatos();
        config::empresa().MoedaBase = 2;
    }
};

TEST_P(MoedaDbTest, AnotherCurrencyIsLoadedFromItsRow)
{
    clsMoeda m;
    m.mAdoCn = &cn();
    // The euro is loaded first so that the next load has a known currency, with rates of 1, to
    // move into the previous fields.
    m.CarregaInfo(2, 0);
    m.CarregaInfo(3, 7);
    EXPECT_EQ(m.OldMoeda, 2);
    EXPECT_EQ(m.OldTaxaConvEsc, 1);
    EXPECT_EQ(m.OldTaxaConvEuro, 1);
    EXPECT_EQ(m.IdOldMoeda, 0);
    EXPECT_EQ(m.MoedaActual, 3);
    EXPECT_EQ(m.IdMoedaActual, 7);
    EXPECT_DOUBLE_EQ(m.TaxaConvActualEsc, 160.4);
    EXPECT_DOUBLE_EQ(m.TaxaConvActualEuro, 0.8);
    EXPECT_EQ(m.SiglaMoeda, QStringLiteral("USD"));
    // 100 euros / 0.8 = 125.
    EXPECT_DOUBLE_EQ(m.ConversorMoeda(100, 0), 125);

    m.CarregaInfo(3, 8); // stored rates of 0 and null read as 1
    EXPECT_EQ(m.IdOldMoeda, 7);
    EXPECT_EQ(m.TaxaConvActualEsc, 1);
    EXPECT_EQ(m.TaxaConvActualEuro, 1);
    m.CarregaInfo(3, 9);
    // The stored 0.123456 is held rounded to four decimals.
    EXPECT_DOUBLE_EQ(m.TaxaConvActualEuro, 0.1235);

    m.CarregaInfo(3, 99); // no such row: rates 1, no code, no id
    EXPECT_EQ(m.MoedaActual, 3);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1);
    EXPECT_TRUE(m.SiglaMoeda.isEmpty());
    // The loads above left another currency as the previous one, with row 9's rate; setting the
    // euro by hand leaves only the missing row's rate of 1 to act, so 100 stays 100.
    m.OldMoeda = 2;
    EXPECT_DOUBLE_EQ(m.ConversorMoeda(100, 0), 100);
}

TEST_P(MoedaDbTest, SecondCurrencyIsHeldAsideWithTheEuroCurrent)
{
    clsMoeda m;
    m.mAdoCn = &cn();
    // With this set before the load, the id passed along with the euro goes to the second
    // currency's own fields, and the current currency keeps id 0, rate 1 and no code.
    m.MoedaDupla = true;
    m.CarregaInfo(2, 7);
    EXPECT_EQ(m.MoedaActual, 2);
    EXPECT_EQ(m.IdMoedaActual, 0);
    EXPECT_EQ(m.TaxaConvActualEuro, 1);
    EXPECT_EQ(m.IdMoedaDupla(), 7);
    EXPECT_DOUBLE_EQ(m.TaxaConvOutraEuro, 0.8);
    EXPECT_TRUE(m.SiglaMoeda.isEmpty());
    EXPECT_DOUBLE_EQ(m.ConversorDupMoeda(100, 0), 125);
    m.CarregaInfo(2, 99);
    EXPECT_EQ(m.IdMoedaDupla(), 0);
    EXPECT_EQ(m.TaxaConvOutraEuro, 1);
}

// Only a kind 3 load is tried without a connection here; the escudo loads without one in an
// earlier test.
TEST_P(MoedaDbTest, AnotherCurrencyNeedsTheConnection)
{
    clsMoeda m;
    EXPECT_THROW(m.CarregaInfo(3, 7), db::DbError);
}

// Supplies the engines the TEST_P cases above run on; the plain TEST cases run once, whatever the
// engine.
KV_ON_BOTH_ENGINES(MoedaDbTest);

} // namespace
