#include "db/Schema.h"

// The order board (an order split into loads, with each line's quantity on each load) and
// the production process of an order (its lines, their jobs, pieces sent to production),
// as far as the operations on stored orders probe and correct them.
void kravelo_schema_stock_BoardEnc(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    s.table(QStringLiteral("BoardEnc"))
        .key(QStringLiteral("IdBOE"))
        .lng(QStringLiteral("IdDocumento"), true, zero)
        .small(QStringLiteral("Partida"), true, zero)
        .audit()
        .index(QStringLiteral("IX_BoardEnc_Doc"), {QStringLiteral("IdDocumento")});
    s.table(QStringLiteral("BoardEnc2"))
        .key(QStringLiteral("IdBOE2"))
        .lng(QStringLiteral("IdDoc"), true, zero)
        .text(QStringLiteral("DtCarga2"), 10)
        .audit()
        .index(QStringLiteral("IX_BoardEnc2_Doc"), {QStringLiteral("IdDoc")});
    s.table(QStringLiteral("BoardEnc2DET"))
        .key(QStringLiteral("IdBOE2DET"))
        .lng(QStringLiteral("IdLinha"), true, zero)
        .lng(QStringLiteral("IdDoc"), true, zero)
        .dbl(QStringLiteral("Qt"), true, zero)
        .lng(QStringLiteral("IdBOE2"), true, zero)
        .audit()
        .index(QStringLiteral("IX_BoardEnc2DET_Carga"), {QStringLiteral("IdBOE2")});
    s.table(QStringLiteral("ProdProcessoLinha"))
        .key(QStringLiteral("IdProcLinha"))
        .lng(QStringLiteral("IdDocumento"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdProcessoLinha_Doc"), {QStringLiteral("IdDocumento")});
    s.table(QStringLiteral("ProdLinhaTrab"))
        .key(QStringLiteral("IdLinhaTrab"))
        .lng(QStringLiteral("IdProcLinha"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdLinhaTrab_Linha"), {QStringLiteral("IdProcLinha")});
    s.table(QStringLiteral("WorkPeca"))
        .key(QStringLiteral("IdPeca"))
        .lng(QStringLiteral("IdDoc"), true, zero)
        .small(QStringLiteral("Origem"), true, zero)
        .small(QStringLiteral("Directa"), true, zero)
        .audit()
        .index(QStringLiteral("IX_WorkPeca_Doc"), {QStringLiteral("IdDoc")});
}
