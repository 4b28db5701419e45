/*
 * Checks three pieces of the point of sale with exact decimal amounts: a list of payments, the
 * rounding of total, discount and net, and the reading of an account's open order lines. The first
 * two run in memory. The third writes order lines through ContaMesa in a fresh company database,
 * reads them back with ContaTroco into a TabelaTroco grid plus a sum, and runs on both database
 * engines.
 */
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "pos/ClsMultiPag.h"
#include "pos/ContaMesa.h"
#include "pos/ContaTroco.h"
#include "pos/TabelaTroco.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace {

Currency c(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

TEST(ClsMultiPag, LinesAndTotals)
{
    ClsMultiPag m;
    EXPECT_EQ(m.CountPag(), 0);
    EXPECT_EQ(m.TotalPag(), Currency());
    // Payment lines count from 1. Reading a line that does not exist yields an empty value instead
    // of failing, here and for indexes 0, -1 and one past the end below.
    EXPECT_EQ(m.PagDesign(1), QString());
    EXPECT_EQ(m.PagValor(1), Currency());
    // The return value is the position of the new line, not the ID passed first: further down, ID
    // 3 goes into an emptied list and gets 1.
    EXPECT_EQ(m.AddPag(1, "NUM", "Numerário", c("10"), c("0"), 1, 0, "", "", "", ""), 1);
    EXPECT_EQ(m.AddPag(2, "MB", "Multibanco", c("5.50"), c("1.20")), 2);
    EXPECT_EQ(m.PagValor(2), c("5.5"));
    EXPECT_EQ(m.PagNumerario(1), 1);
    EXPECT_EQ(m.TotalPag(), c("15.50"));
    EXPECT_EQ(m.TotalTroco(), c("1.20"));
    // Removal takes the last line: the NUM line stays at position 1 and position 2 reads as empty
    // again.
    m.DelPag();
    EXPECT_EQ(m.CountPag(), 1);
    EXPECT_EQ(m.PagValor(2), Currency());
    EXPECT_EQ(m.PagCodigo(1), "NUM");
    EXPECT_EQ(m.PagID(0), 0);
    EXPECT_EQ(m.PagCodigo(-1), QString());
    m.LimparTudo();
    m.DelPag(); // nothing to remove
    EXPECT_EQ(m.CountPag(), 0);
    EXPECT_EQ(m.AddPag(3, "CC", "Cartão", c("1")), 1);
}

// Total, discount and net to the cent: the discount is what makes the rounded total and the
// rounded net agree, and a second run on the same amounts changes nothing.
TEST(ContaTroco, TotalsAndDiscountToTheCent)
{
    struct Caso {
        const char *soma, *perc;
        int casas;
        const char *total, *desconto, *liquido;
    };
    // The percentage applies to the total after rounding. For 1.005 at 10%, the total becomes
    // 1.01, the net 1.01 - 0.101 = 0.909 gives 0.91, and the discount is the difference, 0.10.
    // Working from the raw sum would give 0.9045, so 0.90. With no decimal places, 12.4 becomes
    // 12, the net 10.5 rounds up to 11 and the discount is 1.
    const Caso casos[] = {
        {"7.50", "15", 2, "7.50", "1.12", "6.38"},  // 1.125 off: 6.375 rounds up
        {"7.5", "0", 2, "7.5", "0", "7.5"},
        {"3.69", "100", 2, "3.69", "3.69", "0"},
        {"10.005", "0", 2, "10.01", "0", "10.01"},  // half up, not the binary 10.00499...
        {"1.005", "10", 2, "1.01", "0.10", "0.91"},
        {"19.99", "33.3333", 2, "19.99", "6.66", "13.33"},
        {"12.4", "12.5", 0, "12", "1", "11"},
        {"0", "50", 2, "0", "0", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.soma) + " " + k.perc);
        const ContaTroco::Totais t = ContaTroco::CalculaTotais(c(k.soma), c(k.perc), k.casas);
        EXPECT_EQ(t.total, c(k.total));
        EXPECT_EQ(t.desconto, c(k.desconto));
        EXPECT_EQ(t.liquido, c(k.liquido));
        EXPECT_EQ(t.total - t.desconto, t.liquido);
        const ContaTroco::Totais outra = ContaTroco::CalculaTotais(c(k.soma), c(k.perc), k.casas);
        EXPECT_EQ(outra.desconto, t.desconto);
    }
    EXPECT_EQ(ContaTroco::Percentagem(c("7.5"), c("15")), c("1.125"));
    EXPECT_EQ(ContaTroco::Percentagem(c("0.0001"), c("50")), c("0")); // 0.00005, ties to even
    // The product 0.00015 is a tie at the fourth decimal and goes to the even neighbour, 0.0002.
    EXPECT_EQ(ContaTroco::Percentagem(c("0.0003"), c("50")), c("0.0002"));
    EXPECT_EQ(platform::arredonda(c("6.375"), 2, platform::Rounding::HalfEven), c("6.38"));
    // The tie stays at 6.36 because 6 is even, while 6.375 above moves from the odd 7 to 8.
    EXPECT_EQ(platform::arredonda(c("6.365"), 2, platform::Rounding::HalfEven), c("6.36"));
    EXPECT_EQ(platform::arredonda(c("-6.375"), 2, platform::Rounding::HalfEven), c("-6.38"));
}

class ContaTrocoDb : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before a database is created.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase(true);
    }
    void linha(const char* conta, const char* ref, const char* qt, const char* preco, bool ivaInc, const char* taxa,
               int16_t mensagem = 0)
    {
        ContaMesa::LinhaPedido l;
        l.conta = QString::fromLatin1(conta);
        l.referencia = QString::fromLatin1(ref);
        l.quantidade = c(qt);
        l.preco = c(preco);
        l.precoTabela = c(preco);
        l.ivaIncluido = ivaInc;
        l.taxaIva = c(taxa);
        l.mensagem = mensagem;
        // ASSERT_GT leaves only this helper when it fails; the calling test carries on.
        ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), l, false, "DEMO"), 0);
    }
};

TEST_P(ContaTrocoDb, OpenLinesOfTheAccount)
{
    linha("M01", "CAF001", "2", "0.80", true, "13");
    linha("M01", "CAF002", "3", "1.00", false, "23"); // 3.00 + VAT 0.69
    linha("M01", "CAF003", "1", "1.40", true, "13", 1); // a message line: left out
    linha("M02", "CAF001", "5", "0.80", true, "13");    // another account
    linha("M01", "CAF003", "4", "1.40", true, "13");
    // Two of the last four already paid.
    exec("UPDATE MesaPedidoLinha SET QtArtPagoLinPM = 2 WHERE CodMesa = 'M01' AND QtArtLinPM = 4");
    TabelaTroco t;
    Currency soma;
    // Of the five lines inserted, the message line and the one on M02 drop out, leaving three.
    ASSERT_EQ(ContaTroco::LerLinhasConta(cn(), "M01", 2, t, soma), 3);
    // The sum counts only what is still unpaid, VAT included: 2 x 0.80 = 1.60, 3.00 x 1.23 = 3.69
    // and (4 - 2) x 1.40 = 2.80, so 8.09 in all.
    EXPECT_EQ(soma, c("1.60") + c("3.69") + c("2.80"));
    EXPECT_EQ(t.Colunas(), 15);
    // Valor takes the column first and then the row, both counted from 1.
    EXPECT_EQ(t.Valor(3, 1).toString(), "CAF001");
    EXPECT_EQ(t.Valor(4, 1).toString(), "Café expresso");
    EXPECT_EQ(t.Valor(8, 2).value<Currency>(), c("3.69"));
    EXPECT_EQ(t.Valor(11, 2).toInt(), 1);
    EXPECT_EQ(t.Valor(10, 2).value<Currency>(), c("23"));
    // The grid keeps the full quantity and line total of the line paid in part.
    EXPECT_EQ(t.Valor(5, 3).value<Currency>(), c("4"));
    EXPECT_EQ(t.Valor(7, 3).value<Currency>(), c("4"));
    EXPECT_EQ(t.Valor(8, 3).value<Currency>(), c("5.60"));
    EXPECT_EQ(t.Valor(6, 3).value<Currency>(), Currency());
    EXPECT_EQ(t.Valor(15, 3).toInt(), 3);
    EXPECT_GT(t.Valor(1, 3).toLongLong(), t.Valor(1, 1).toLongLong());

    // No open line, a name with a quote, and the empty code of the preload: nothing.
    for (const char* conta : {"M03", "X'Y", ""}) {
        // The grid and the sum still hold the previous account's data, so this also shows that a
        // read finding nothing clears both.
        ASSERT_EQ(ContaTroco::LerLinhasConta(cn(), QString::fromLatin1(conta), 2, t, soma), 0);
        EXPECT_EQ(soma, Currency());
        // An empty grid still has one blank row, so the number of open lines must come from the
        // return value, not from Linhas().
        EXPECT_EQ(t.Linhas(), 1);
        EXPECT_FALSE(t.Valor(1, 1).isValid());
    }
}

KV_ON_BOTH_ENGINES(ContaTrocoDb);

} // namespace
