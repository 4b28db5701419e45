// A detail in columns: down then across, or across then down, and what follows below them.
#include "print/report/Controlos.h"
#include "print/report/Relatorio.h"
#include "support/Feito.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Rows 1..n (field V) from FetchData; a detail 1000 twips high showing V, three columns.
void colDesenho(Relatorio& rel, int n, int direccao)
{
    auto i = std::make_shared<int>(0);
    rel.FetchData = [&rel, i, n](bool& eof) {
        if (*i >= n) {
            eof = true;
            return;
        }
        ++*i;
        rel.SetField(QStringLiteral("V"), *i);
        rel.SetField(QStringLiteral("G"), QStringLiteral("X"));
    };
    rel.LeftMargin = rel.TopMargin = rel.BottomMargin = 1000;
    rel.PrintWidth = 9300;
    Seccao& d = rel.Detail();
    d.Height = 1000;
    d.setProperty(QStringLiteral("ColumnCount"), 3);
    d.setProperty(QStringLiteral("ColumnSpacing"), 300);
    d.setProperty(QStringLiteral("ColumnDirection"), direccao);
    auto* f = static_cast<Field*>(d.AddControl(QStringLiteral("Field")));
    f->DataField = QStringLiteral("V");
    f->Width = 2000;
}

// Where each text lands: its page (from 1) and corner.
QHash<QString, std::tuple<int, double, double>> colPosicoes(const Relatorio& rel)
{
    QHash<QString, std::tuple<int, double, double>> r;
    for (int p = 0; p < rel.PageCount(); ++p)
        for (const ItemPagina& i : rel.page(p).itens)
            if (i.tipo == ItemPagina::Texto) r.insert(i.texto, {p + 1, i.r.left(), i.r.top()});
    return r;
}

} // namespace

TEST(RelatorioColunas, DownThenAcross)
{
    Relatorio rel;
    colDesenho(rel, 45, 0);
    auto& g = rel.AddGroup(QStringLiteral("GH1"), QStringLiteral("G"));
    (void)g;
    auto* fim = static_cast<Label*>(rel.GroupFooter(0).AddControl(QStringLiteral("Label")));
    fim->Caption = QStringLiteral("FIM");
    rel.GroupFooter(0).Height = 300;
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    const auto pos = colPosicoes(rel);
    // 14 rows fit a column (16838 - 1000 - 1000 twips of body): then the next column, 3200 on.
    EXPECT_EQ(pos.value(QStringLiteral("1")), std::make_tuple(1, 1000.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("14")), std::make_tuple(1, 1000.0, 14000.0));
    EXPECT_EQ(pos.value(QStringLiteral("15")), std::make_tuple(1, 4200.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("29")), std::make_tuple(1, 7400.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("43")), std::make_tuple(2, 1000.0, 1000.0));
    // The footer spans the width below the tallest column of its page.
    EXPECT_EQ(pos.value(QStringLiteral("FIM")), std::make_tuple(2, 1000.0, 4000.0));
    EXPECT_EQ(rel.PageCount(), 2);
}

TEST(RelatorioColunas, AcrossThenDown)
{
    Relatorio rel;
    colDesenho(rel, 50, 1);
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    const auto pos = colPosicoes(rel);
    EXPECT_EQ(pos.value(QStringLiteral("1")), std::make_tuple(1, 1000.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("2")), std::make_tuple(1, 4200.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("3")), std::make_tuple(1, 7400.0, 1000.0));
    EXPECT_EQ(pos.value(QStringLiteral("4")), std::make_tuple(1, 1000.0, 2000.0));
    // 14 rows of three a page: row 43 opens page 2.
    EXPECT_EQ(pos.value(QStringLiteral("42")), std::make_tuple(1, 7400.0, 14000.0));
    EXPECT_EQ(pos.value(QStringLiteral("43")), std::make_tuple(2, 1000.0, 1000.0));
}
