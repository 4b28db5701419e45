/*
 * Copies column settings between a plain table and a grid, matching columns by index in both
 * directions. GrelhaDeTabela rebuilds the grid's columns from the table; after the view tools have
 * changed them, TabelaDeGrelha writes them back, which relies on the grid's list still being in
 * the table's order.
 */
#include "widgets/VistaTabela.h"

#include "platform/Twips.h"
#include "widgets/GrelhaDV.h"

#include <QHeaderView>
#include <QTableWidget>

namespace widgets {

void GrelhaDeTabela(const QTableWidget& t, GrelhaDV& g)
{
    g.LimpaColunas();
    const QHeaderView* h = t.horizontalHeader();
    for (int c = 0; c < t.columnCount(); ++c) {
        const QTableWidgetItem* it = t.horizontalHeaderItem(c);
        const QString chave = it ? it->data(Qt::UserRole).toString() : QString();
        // A column without a key gets one from its place, "Coluna3" for the third.
        ColunaGrelha& col = g.AdicionaColuna(chave.isEmpty() ? QStringLiteral("Coluna%1").arg(c + 1) : chave);
        col.Titulo = it ? it->text() : QString();
        col.Descricao = it ? it->toolTip() : QString();
        col.Visivel = !t.isColumnHidden(c);
        // Qt reports width 0 for a hidden column, so a titled one gets 1500 twips to be usable
        // once shown.
        col.Largura = t.isColumnHidden(c) ? (col.Titulo.isEmpty() ? 0 : 1500) : int(platform::pixelsToTwips(t.columnWidth(c)));
        col.Posicao = h->visualIndex(c) + 1;
    }
    g.Aplica();
}

void TabelaDeGrelha(const GrelhaDV& g, QTableWidget& t)
{
    QHeaderView* h = t.horizontalHeader();
    const auto& cols = g.Colunas();
    for (int c = 0; c < t.columnCount() && c < int(cols.size()); ++c) {
        const ColunaGrelha& col = cols[size_t(c)];
        if (QTableWidgetItem* it = t.horizontalHeaderItem(c)) it->setText(col.Titulo);
        t.setColumnHidden(c, !col.Visivel);
        if (col.Visivel && col.Largura > 0 && h->sectionResizeMode(c) != QHeaderView::Stretch)
            t.setColumnWidth(c, std::max(1, platform::twipsToPixels(col.Largura)));
    }
    // Display order by position; columns without one keep their place after them.
    std::vector<int> ordem(cols.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = int(i);
    // Positions 2, 0, 1 give the order third, first, second: 0 sorts as 1 << 20, and stability
    // keeps unplaced columns in list order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const int pa = cols[size_t(a)].Posicao, pb = cols[size_t(b)].Posicao;
        return (pa > 0 ? pa : 1 << 20) < (pb > 0 ? pb : 1 << 20);
    });
    // Filled from the left, so each move leaves the places already settled untouched.
    for (int v = 0; v < int(ordem.size()) && v < t.columnCount(); ++v)
        if (h->visualIndex(ordem[size_t(v)]) != v) h->moveSection(h->visualIndex(ordem[size_t(v)]), v);
}

} // namespace widgets
