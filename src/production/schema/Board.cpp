#include "db/Schema.h"

// The order board: one row per customer order with its planning, production, station marks,
// the technical office's end and the sectors' completion dates (moments and dates as text,
// '' when not set), the order's division rows, and the work pieces of orders at the stations.
void kravelo_schema_production_Board(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& b = s.table(QStringLiteral("BoardEnc"))
                          .key(QStringLiteral("IdBOE"))
                          .lng(QStringLiteral("IdDocumento"), true, zero)
                          .small(QStringLiteral("Partida"), true, zero)
                          .small(QStringLiteral("Planeamento"), true, zero)
                          .small(QStringLiteral("Producao"), true, zero)
                          .small(QStringLiteral("Percurso"), true, zero)
                          .small(QStringLiteral("GtFim"), true, zero)
                          .small(QStringLiteral("Marcenaria"), true, zero)
                          .small(QStringLiteral("Embalagem"), true, zero)
                          .small(QStringLiteral("Expedicao"), true, zero)
                          .small(QStringLiteral("EvEmCom"), true, zero)
                          .small(QStringLiteral("Status"), true, zero)
                          .small(QStringLiteral("Excluida"), true, zero)
                          .small(QStringLiteral("Vista"), true, zero)
                          .small(QStringLiteral("VistaSU"), true, zero);
    for (const char* c : {"DtPlaneamento", "DtFPlaneamento", "DtProducao", "DtFProducao", "DtPercurso", "DtGTFim", "DtMarcenaria", "DtEmbalagem",
                          "DtExpedicao", "DtStatus", "DtVista", "DtVistaSU", "DtInfoBOE"})
        b.text(QString::fromLatin1(c), 19);
    for (const char* c : {"DtEndGT", "DtEndMarcenaria", "DtEndEmbalagem", "DtEndExpedicao", "DtEndProducao", "DtEndPlaneamento"})
        b.text(QString::fromLatin1(c), 10);
    b.text(QStringLiteral("NotasBOE"), 1000)
        .text(QStringLiteral("InfoBOE"), 1000)
        .text(QStringLiteral("NotasFTBOE"), 1000)
        .audit()
        .index(QStringLiteral("IX_BoardEnc_Doc"), {QStringLiteral("IdDocumento")}, true); // one row per order
    s.table(QStringLiteral("BoardEnc2"))
        .key(QStringLiteral("IdBOE2"))
        .lng(QStringLiteral("IdDoc"), true, zero)
        .text(QStringLiteral("DtCarga2"), 10)
        .small(QStringLiteral("Entrega"), true, zero)
        .text(QStringLiteral("DtEntrega"), 10)
        .small(QStringLiteral("Excluida"), true, zero)
        .text(QStringLiteral("DtMarcenaria2"), 10)
        .small(QStringLiteral("EvEmCom"), true, zero)
        .audit()
        .index(QStringLiteral("IX_BoardEnc2_Doc"), {QStringLiteral("IdDoc")});
    // A piece made at a station (IdWPT, the order line's cost centre); Estado 2 or more is done.
    s.table(QStringLiteral("WorkPeca"))
        .key(QStringLiteral("IdPeca"))
        .lng(QStringLiteral("IdDoc"), true, zero)
        .lng(QStringLiteral("IdLinha"), true, zero)
        .lng(QStringLiteral("IdWPT"), true, zero)
        .small(QStringLiteral("Origem"), true, zero)
        .small(QStringLiteral("Directa"), true, zero)
        .small(QStringLiteral("Estado"), true, zero)
        .small(QStringLiteral("Ctr"), true, zero)
        .audit()
        .index(QStringLiteral("IX_WorkPeca_Doc"), {QStringLiteral("IdDoc")});
    s.table(QStringLiteral("WorkPecaLinha"))
        .key(QStringLiteral("IdPecaLinha"))
        .lng(QStringLiteral("IdDoc"), true, zero)
        .lng(QStringLiteral("IdWPT"), true, zero)
        .small(QStringLiteral("Estado"), true, zero)
        .small(QStringLiteral("Ctr"), true, zero)
        .audit()
        .index(QStringLiteral("IX_WorkPecaLinha_Doc"), {QStringLiteral("IdDoc")});
    // The station an order line is made at as work pieces (its cost centre; 0 for none).
    s.table(QStringLiteral("LinhaDocumento")).lng(QStringLiteral("IdCCustoLinhaDoc"), false, zero);
}

