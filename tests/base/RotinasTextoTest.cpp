#include "base/RotinasTexto.h"

#include <gtest/gtest.h>

using namespace DV2004RotinasBase;

TEST(SpacedFields, ValuesTextsAndDates)
{
    EXPECT_EQ(EspacaValor("1234,56", "0.00", 1), "1 2 3 4  5 6");
    EXPECT_EQ(EspacaValor("1234,56", "0.00", 2), "1  2  3  4   5  6");
    EXPECT_EQ(EspacaValor("0", "0.00", 1), "");
    EXPECT_EQ(EspacaValor("abc", "0.00", 1), "");
    EXPECT_TRUE(EspacaValor("-12,5", "0.00", 1).startsWith("- 1 2"));
    EXPECT_EQ(EspacaTexto(" AB C ", 1), "A B   C");
    EXPECT_EQ(EspacaData("2024-01-05", "dd-mm-yyyy", 1), "0 5  0 1  2 0 2 4");
    EXPECT_EQ(EspacaData("05-01", "dd-mm-yyyy", 1), "");
}

TEST(FixedColumns, AlignAndCut)
{
    EXPECT_EQ(AlinhaEsquerda("ABCDEF", 4), "ABCD");
    EXPECT_EQ(AlinhaDireita("ABCDEF", 4), "CDEF");
    EXPECT_EQ(AlinhaDireita("12", 5), "   12");
    EXPECT_EQ(AlinhaCentro("AB", 7), "  AB   ");
    EXPECT_EQ(AlinhaCentro("ABCDEF", 4), "ABCD");
    EXPECT_EQ(AlinhaEsquerda("  x ", 3), "x  ");
    for (int w : {0, -3}) {
        EXPECT_EQ(AlinhaEsquerda("AB", w), "");
        EXPECT_EQ(AlinhaDireita("AB", w), "");
        EXPECT_EQ(AlinhaCentro("AB", w), "");
    }
}

TEST(BraceList, Elements)
{
    struct Case { int k; const char* list; const char* out; } cases[] = {
        {-1, "{Sim,Não}", "Sim"}, {0, "{Sim,Não}", "Não"}, {1, "{Sim,Não}", "#N/D#"},
        {-5, "{A,B,C}", "A"}, {0, "{A,B,C}", "B"}, {1, "{A,B,C}", "C"}, {2, "{A,B,C}", "#N/D#"},
        {0, "{A,,C}", ""}, {-1, " {X} ", "X"}, {0, "A,B", "#DEF#"}, {0, "", "#ERRO#"},
        {0, "{Sim, Não}", " Não"}, {1, "{A,B,}", "#N/D#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementoLista(c.k, QString::fromUtf8(c.list)), QString::fromUtf8(c.out)) << c.list << " " << c.k;
}

TEST(TextLines, CutJoinAndQualify)
{
    const QString t(170, u'x');
    EXPECT_EQ(QuebraLinhas(t, 80), QString(80, u'x') + "\r\n" + QString(80, u'x') + "\r\n" + QString(10, u'x'));
    EXPECT_EQ(QuebraLinhas(QString(80, u'y'), 80), QString(80, u'y'));
    EXPECT_EQ(QuebraLinhas("", 80), "");
    EXPECT_EQ(RetiraMudancaLinha("A\r\nB\nC"), "ABC");
    EXPECT_EQ(TabelaNaBase(" Empresa2 ", " Produto "), "[Empresa2]..Produto");
}
