/*
 * Pins the per-line document list of clsProcessa and the currency, state and save/restore rules of
 * Cls2004AnoFact, each test being one sequence whose later checks depend on earlier calls.
 */
#include "documents/Cls2004AnoFact.h"
#include "documents/clsProcessa.h"

#include <gtest/gtest.h>

namespace {

TEST(Processa, LinksOfALineStayTogetherInOrder)
{
    clsProcessa p;
    p.InserirProcessamento(1, 100, 1001, 1.23456);
    p.InserirProcessamento(2, 200, 2001, 2.5);
    p.InserirProcessamento(1, 300, 3001, 3);
    EXPECT_EQ(p.NumeroDocProcessados(1), 2);
    // No call stores -7, so an output still holding it was not written.
    qint32 doc = -7, lin = -7;
    double qt = -7;
    ASSERT_TRUE(p.DocumentoProcessado(1, 2, doc, lin, qt));
    EXPECT_EQ(doc, 300);
    EXPECT_EQ(lin, 3001);
    ASSERT_TRUE(p.DocumentoProcessado(1, 1, doc, lin, qt));
    // Quantities come back rounded to four decimals: 1.23456 gives 1.2346.
    EXPECT_DOUBLE_EQ(qt, 1.2346);
    ASSERT_TRUE(p.DocumentoProcessado(2, 1, doc, lin, qt));
    EXPECT_DOUBLE_EQ(qt, 2.5);

    EXPECT_TRUE(p.EliminarLinha(1));
    EXPECT_FALSE(p.EliminarLinha(1));
    EXPECT_EQ(p.NumeroDocProcessados(1), 0);
    doc = lin = -7;
    // A failed lookup must leave the outputs as they were.
    EXPECT_FALSE(p.DocumentoProcessado(1, 1, doc, lin, qt));
    EXPECT_EQ(doc, -7);
    ASSERT_TRUE(p.DocumentoProcessado(2, 1, doc, lin, qt));
    EXPECT_EQ(doc, 200);
    p.Limpar();
    EXPECT_EQ(p.NumeroDocProcessados(2), 0);
}

TEST(AnoFact, UntouchedInstanceAndFormats)
{
    // Holds only while nothing else in the process has changed the shared instance.
    const Cls2004AnoFact& shared = anoFact();
    EXPECT_TRUE(shared.Ano().isEmpty());
    EXPECT_EQ(shared.NomeMoeda(), QStringLiteral("Escudos"));
    EXPECT_EQ(shared.UnidadeMoeda(), QStringLiteral("PTE"));
    EXPECT_FALSE(shared.Movimenta());

    Cls2004AnoFact a;
    a.setMoeda(1);
    a.setFormatoMoeda(QString());
    EXPECT_EQ(a.FormatoMoeda(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(a.CasasDecimais(), 2);
    a.setFormatoMoeda(QStringLiteral("#,##0.000"));
    EXPECT_EQ(a.CasasDecimais(), 3);
    // A blank values format falls back to the currency format, hence three decimals.
    a.setFormatoValores(QStringLiteral("  "));
    EXPECT_EQ(a.FormatoValores(), QStringLiteral("#,##0.000"));
    EXPECT_EQ(a.ValoresDecimais(), 3);
    // 2 is not kept: it reads back as 0.
    a.setMoeda(2);
    EXPECT_EQ(a.Moeda(), 0);
    EXPECT_TRUE(a.Euros());
    EXPECT_TRUE(a.ESCUDOS());
    a.setFormatoMoeda(QString());
    EXPECT_EQ(a.FormatoMoeda(), QStringLiteral("#,##0.0"));
    EXPECT_EQ(a.CasasDecimais(), 0);
}

TEST(AnoFact, StateAndUserAndSaveRestore)
{
    Cls2004AnoFact a;
    a.setEstado(1);
    a.AjustaUser(true);
    EXPECT_TRUE(a.Movimenta());
    a.AjustaUser(false);
    EXPECT_FALSE(a.Movimenta());
    EXPECT_TRUE(a.PodeEntrar());
    // State 3 bars entry, while state 2 below only stops movements.
    a.setEstado(3);
    a.AjustaUser(false);
    EXPECT_FALSE(a.PodeEntrar());
    a.setEstado(2);
    a.AjustaUser(false);
    EXPECT_FALSE(a.Movimenta());
    EXPECT_TRUE(a.PodeEntrar());

    a.setAno(QStringLiteral("2024"));
    a.setEstado(0);
    a.setCasasDecimais(5);
    a.GuardaValores();
    a.setEstado(1);
    a.setMovimenta(false);
    a.setCasasDecimais(1);
    a.ReporValores();
    EXPECT_EQ(a.Estado(), 0);
    // True again although state 2 left it false, with no AjustaUser call since.
    EXPECT_TRUE(a.Movimenta());
    EXPECT_EQ(a.CasasDecimais(), 5);
    EXPECT_EQ(a.Ano(), QStringLiteral("2024"));
}

} // namespace
