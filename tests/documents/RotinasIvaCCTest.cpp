/*
 * Checks the discount, settled and VAT totals of current-account documents against rows inserted
 * straight into four tables. The fixture creates the tables for each test and puts fixed amount
 * formats and base currency 2 into the shared configuration, which TearDown gives back. The tests
 * insert their rows, call the totals and compare the answers with sums worked out by hand.
 */
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "documents/CalculoValores.h"
#include "documents/RotinasIvaCC.h"
#include "documents/clsGrupoIvas.h"
#include "support/DbTest.h"

using namespace Brel2004Rotinas;

class RotinasIvaCCTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createTables({"LiquidaCC", "LinhaCCorrente", "CCorrente", "TipoLinhaCC"});
        auto& cfg = config::configBase();
        saved_ = {cfg.VendasFormato, cfg.VendasEuros, cfg.VendasEscudos};
        cfg.VendasFormato = "#,##0.00";
        cfg.VendasEuros = "#,##0.00";
        cfg.VendasEscudos = "#,##0";
        savedMoeda_ = config::empresa().MoedaBase;
        config::empresa().MoedaBase = 2;
    }
    void TearDown() override
    {
        auto& cfg = config::configBase();
        // TearDown also runs after a skipped SetUp; saved_ is then empty and reading saved_[0]
        // would be out of range.
        if (saved_.size() == 3) std::tie(cfg.VendasFormato, cfg.VendasEuros, cfg.VendasEscudos) = std::tie(saved_[0], saved_[1], saved_[2]);
        config::empresa().MoedaBase = savedMoeda_;
        kvtest::DbTest::TearDown();
    }
    QStringList saved_;
    // Starts at 2 because TearDown writes it back even when SetUp stopped before saving.
    qint16 savedMoeda_ = 2;
};

TEST_P(RotinasIvaCCTest, ReceiptDiscountsAndSettledAmounts)
{
    // Both start at 9 so that the check on deb proves it is reset when no row matches.
    Currency deb(9), cre(9);
    EXPECT_EQ(TotalDescontoRecibo(5, cn(), 0, deb, cre), Currency());
    EXPECT_EQ(deb, Currency());
    exec("INSERT INTO LiquidaCC (IdCCDesc, IdCCLiquidado, IdCCLiquidador, ValorLiqCC, DebDescLiqCC, CreDescLiqCC, TipoLiqCC) VALUES (5, 1, 5, 100, 5, 2, 1)");
    exec("INSERT INTO LiquidaCC (IdCCDesc, IdCCLiquidado, IdCCLiquidador, ValorLiqCC, DebDescLiqCC, CreDescLiqCC, TipoLiqCC) VALUES (0, 2, 5, 100, 0, 0, 1)");
    exec("INSERT INTO LiquidaCC (IdCCDesc, IdCCLiquidado, IdCCLiquidador, ValorLiqCC, DebDescLiqCC, CreDescLiqCC, TipoLiqCC) VALUES (0, 3, 5, 50, 0, 0, 2)");
    EXPECT_EQ(TotalDescontoRecibo(5, cn(), 1, deb, cre), Currency(3));
    EXPECT_EQ(deb, Currency(5));
    EXPECT_EQ(cre, Currency(2));
    // 100 + 100 of the TipoLiqCC 1 rows plus the net discount 5 - 2 = 3; the 50 of the TipoLiqCC 2
    // row stays out.
    EXPECT_DOUBLE_EQ(TotalLiquidadoRecibo(5, cn(), 0), 203);

    config::empresa().MoedaBase = 1; // an escudo installation
    // 2004.82 / 200.482, the fixed escudo rate of the euro, is 10. Only the returned total is
    // converted; cre keeps the escudo amount.
    exec("UPDATE LiquidaCC SET DebDescLiqCC = 0, CreDescLiqCC = 2004.82 WHERE IdCCDesc = 5");
    EXPECT_EQ(TotalDescontoRecibo(5, cn(), 1, deb, cre), Currency(10));
    EXPECT_EQ(cre, Currency::fromText("2004.82"));
}

TEST_P(RotinasIvaCCTest, VatOfDocumentsWithAndWithoutLines)
{
    exec("INSERT INTO TipoLinhaCC (IdTipoCC, TxIVATipoCC) VALUES (1, 23)");
    exec("INSERT INTO CCorrente (IdCC, IdClasseCC, ValorDebCC, ValorCreCC) VALUES (1, 1, 123, 0)");
    exec("INSERT INTO CCorrente (IdCC, IdClasseCC, ValorDebCC, ValorCreCC) VALUES (2, 1, 0, 61.5)");
    exec("INSERT INTO CCorrente (IdCC, IdClasseCC, ValorDebCC, ValorCreCC) VALUES (3, 9, 100, 0)");
    // The amounts include VAT: 123 x 23 / 123 = 23 and 61.5 x 23 / 123 = 11.5. Class 9 has no
    // TipoLinhaCC row, so its VAT is 0.
    EXPECT_DOUBLE_EQ(TotalIvaDocumentoCC(1, cn(), 0), 23.0);
    EXPECT_DOUBLE_EQ(TotalIvaDocumentoCC(2, cn(), 0), 11.5);
    EXPECT_DOUBLE_EQ(TotalIvaDocumentoCC(3, cn(), 0), 0.0);

    exec("INSERT INTO CCorrente (IdCC, ValorDebCC) VALUES (4, 130.5)");
    for (auto [tx, iva, total] : {std::tuple{23, "23.004", "123.004"}, {23, "4.6", "24.6"}, {6, "0.18", "3.18"}})
        exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TxIvaLinhaCC, ValorIvaLinhaCC, TotalLinhaCC, CodTipoLinhaCC) VALUES (4, %1, %2, %3, 'X')")
                 .arg(tx).arg(iva, total));
    // With lines, the lines count: 23.004 + 4.6 + 0.18 = 27.784, rounded to 27.78. The summary has
    // two groups, as two lines share rate 23.
    EXPECT_DOUBLE_EQ(TotalIvaDocumentoCC(4, cn(), 0), 27.78);
    clsGrupoIvas resumo;
    EXPECT_DOUBLE_EQ(ResumoIvaDocumentoCC(4, cn(), resumo, 0), 27.78);
    EXPECT_EQ(resumo.NumeroLinhasIva(), 2);
}

KV_ON_BOTH_ENGINES(RotinasIvaCCTest);
