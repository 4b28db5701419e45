#pragma once

class QTableWidget;

namespace widgets {

class GrelhaDV;

// A plain table whose header items carry their column's key (the query field) in Qt::UserRole
// and its description in the tooltip, seen through a grid: the grid's columns are set up
// from the table's (key, title, description, shown, width, display position) so that the
// view tools and saved views work on them, and written back (titles, shown, widths, order;
// stretched columns keep their stretch). The grid takes no rows.
void GrelhaDeTabela(const QTableWidget& t, GrelhaDV& g);
void TabelaDeGrelha(const GrelhaDV& g, QTableWidget& t);

} // namespace widgets
