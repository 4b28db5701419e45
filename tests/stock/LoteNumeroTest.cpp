/*
 * Tests the rules that decide whether a batch is still the current edition, how weeks are numbered
 * and which code comes next. The first two tests call plain functions with dates and numbers; the
 * last works on a database, where each confirmation or closing changes what the following calls
 * return, so its steps depend on their order.
 */
#include "StockDb.h"
#include "stock/clsLoteNumero.h"

namespace {

using namespace clsLoteNumero;

// An edition stays current up to the day before the next one is due; the rows mostly come in pairs
// on either side of that day.
TEST(LoteNumero, CurrentEditionByPeriod)
{
    const QDate seg(2022, 3, 7); // a Monday
    // The reading of opcoes depends on tipo: 2 goes with Monday in the weekly rows, while in the
    // monthly rows 31 is a day of the month and 145 the last Friday.
    struct Caso {
        short tipo, freq, opcoes;
        QDate lote, movimento;
        bool emVigor;
    };
    const Caso casos[] = {
        {0, 1, 0, seg, seg, true},                                   // daily: the same day
        {0, 1, 0, seg, seg.addDays(1), false},                       // the next day proposes the next
        {1, 1, 2, seg, QDate(2022, 3, 13), true},                    // weekly on Mondays: up to Sunday
        {1, 1, 2, seg, QDate(2022, 3, 14), false},
        {1, 2, 2, seg, QDate(2022, 3, 13), true},                    // every two weeks: also due on the 14th
        {1, 2, 2, seg, QDate(2022, 3, 14), false},
        {1, 3, 2, seg, QDate(2022, 3, 20), true},                    // every three weeks: the 21st
        {1, 3, 2, seg, QDate(2022, 3, 21), false},
        {2, 1, 145, QDate(2022, 3, 25), QDate(2022, 4, 28), true},  // last Friday: 29 April
        {2, 1, 145, QDate(2022, 3, 25), QDate(2022, 4, 29), false},
        {2, 1, 31, QDate(2022, 3, 31), QDate(2022, 4, 29), true},   // day 31: 30 April
        {2, 1, 31, QDate(2022, 3, 31), QDate(2022, 4, 30), false},
        {2, 1, 31, QDate(2024, 1, 31), QDate(2024, 2, 29), false},  // February of a leap year: the 29th
        {2, 1, 31, QDate(2023, 1, 31), QDate(2023, 2, 27), true},
        {2, 1, 31, QDate(2023, 1, 31), QDate(2023, 2, 28), false},
        {7, 1, 0, seg, seg, false},                                  // an unknown period: never current
    };
    for (const Caso& c : casos) {
        Periodo p;
        p.tipo = c.tipo;
        p.freq = c.freq;
        p.opcoes = c.opcoes;
        EXPECT_EQ(LoteEmVigor(c.lote, c.movimento, p), c.emVigor)
            << c.tipo << "/" << c.freq << "/" << c.opcoes << " " << c.movimento.toString(Qt::ISODate).toStdString();
    }
}

TEST(LoteNumero, WeeksAndSequentialCodes)
{
    // Week 1 holds 1 January, so week 10 of 2022 gives 5 March. ISO numbering, as in
    // QDate::weekNumber, would give 52 and 9 for the two dates below.
    EXPECT_EQ(DataDaSemana(2022, 10), QDate(2022, 3, 5));
    EXPECT_EQ(SemanaDoAno(QDate(2022, 1, 1)), 1);
    EXPECT_EQ(SemanaDoAno(QDate(2022, 3, 5)), 10);
    EXPECT_EQ(SemanaDoAno(QDate()), 0);
    EXPECT_FALSE(DataDaSemana(2022, 0).isValid());
    EXPECT_EQ(CodigoSequencial(13, 4), QStringLiteral("0013"));
    // With width 0 there is no zero padding, but a leading space is part of the code; number 0
    // gives no code at all.
    EXPECT_EQ(CodigoSequencial(13, 0), QStringLiteral(" 13"));
    EXPECT_EQ(CodigoSequencial(0, 4), QString());
}

class LoteNumeroDb : public kvtest::StockDb {};

TEST_P(LoteNumeroDb, NextCodeAndConfirmation)
{
    const qint32 jornal = novoProduto(QStringLiteral("JOR"), {{QStringLiteral("PapelariaProduto"), 1}, {QStringLiteral("SeqPeriodProduto"), 1},
                                                              {QStringLiteral("TamPeriodProduto"), 4}});
    EXPECT_EQ(ProximoNumeroLote(cn(), jornal), QString());
    qint32 id = 0;
    // A code made only of spaces counts as empty.
    EXPECT_EQ(ConfirmaLote(cn(), jornal, QStringLiteral("  "), QDate(2024, 5, 10), {}, false, 0, QStringLiteral("TESTE"), id),
              Confirmacao::CodigoVazio);
    ASSERT_EQ(ConfirmaLote(cn(), jornal, QStringLiteral("0099"), QDate(2024, 5, 10), {}, false, 0, QStringLiteral("TESTE"), id),
              Confirmacao::Confirmado);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ProximoNumeroLote(cn(), jornal), QStringLiteral("0100"));
    qint32 outra = 0;
    ASSERT_EQ(ConfirmaLote(cn(), jornal, QStringLiteral("0099"), QDate(2024, 5, 10), {}, false, 0, QStringLiteral("TESTE"), outra),
              Confirmacao::Confirmado);
    EXPECT_EQ(outra, id); // the existing open batch
    exec(QStringLiteral("UPDATE ProdutoLote SET CloseLote = 1"));
    // Closing does not free the code: confirming 0099 again is refused instead of opening a second
    // batch under it.
    EXPECT_EQ(ConfirmaLote(cn(), jornal, QStringLiteral("0099"), QDate(2024, 5, 10), {}, false, 0, QStringLiteral("TESTE"), outra),
              Confirmacao::LoteFechado);
    EXPECT_TRUE(LotesAbertos(cn(), jornal).empty());
    // A code that is not a number restarts the sequence; an apostrophe in a code stays a literal.
    ASSERT_EQ(ConfirmaLote(cn(), jornal, QStringLiteral("X'9"), QDate(2024, 5, 11), QDate(2024, 6, 1), true, 9, QStringLiteral("TESTE"), id),
              Confirmacao::Confirmado);
    // Batch 0099 is still stored, though closed, yet the proposal does not go on to 0100: it
    // follows X'9, which has no number to add to.
    EXPECT_EQ(ProximoNumeroLote(cn(), jornal), QStringLiteral("0001"));
    const auto abertos = LotesAbertos(cn(), jornal);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].validade, QDate(2024, 6, 1));
}

KV_ON_BOTH_ENGINES(LoteNumeroDb);

} // namespace
