#include "db/Schema.h"

// Each line's quantity on each load of an order split into loads, and the production process
// of an order (its lines, their jobs), as far as the operations on stored orders probe and
// correct them. The board rows themselves are declared with production.
void kravelo_schema_stock_BoardEnc(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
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
        .lng(QStringLiteral("IdProcesso"), true, zero)
        .text(QStringLiteral("ObsLinhaDoc"), 250)
        .small(QStringLiteral("IncluirLinha"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdProcessoLinha_Doc"), {QStringLiteral("IdDocumento")});
    // A line's chain of jobs (EstadoTrab -1 not yet available, 0 available, 1 started, 2 done).
    s.table(QStringLiteral("ProdLinhaTrab"))
        .key(QStringLiteral("IdLinhaTrab"))
        .lng(QStringLiteral("IdProcLinha"), true, zero)
        .small(QStringLiteral("OrdemTrab"), true, zero)
        .lng(QStringLiteral("IdTipoTrab"), true, zero)
        .lng(QStringLiteral("IdUser"), true, zero)
        .text(QStringLiteral("DtIniTrab"), 10)
        .text(QStringLiteral("DtFimTrab"), 10)
        .small(QStringLiteral("EstadoTrab"), true, QStringLiteral("-1"))
        .money(QStringLiteral("TempoTrab"), true, zero)
        .text(QStringLiteral("DtHrIniTrab"), 16)
        .text(QStringLiteral("DtHrFimTrab"), 16)
        .money(QStringLiteral("DuracaoTrab"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdLinhaTrab_Linha"), {QStringLiteral("IdProcLinha")});
    s.table(QStringLiteral("ProdTrabUsr"))
        .key(QStringLiteral("IdTrabUsr"))
        .lng(QStringLiteral("IdLinhaTrab"), true, zero)
        .lng(QStringLiteral("IdUsr"), true, zero)
        .audit()
        .index(QStringLiteral("IX_ProdTrabUsr_Trab"), {QStringLiteral("IdLinhaTrab")});
    s.table(QStringLiteral("ProdTipoTrab")).key(QStringLiteral("IdTipoTrab")).text(QStringLiteral("DescTipoTrab"), 50).audit();
}
