#include "db/Schema.h"

// Open-account lines. The columns the schema upgrade steps add are theirs, not declared here.
void kravelo_schema_pos_MesaPedidoLinha(db::SchemaSet& s)
{
    s.table(QStringLiteral("MesaPedidoLinha"))
        .key(QStringLiteral("IdLinPM"))
        .text(QStringLiteral("CodMesa"), 10)
        .text(QStringLiteral("RefArtLinPM"), 50)
        .money(QStringLiteral("QtArtLinPM"))
        .money(QStringLiteral("QtArtPagoLinPM"))
        .money(QStringLiteral("PvpArtLinPM"))
        .small(QStringLiteral("StatusLinPM"))
        .lng(QStringLiteral("IdDocPM"))
        .audit()
        // Every reader of an account selects its rows by account code.
        .index(QStringLiteral("IX_MesaPedidoLinha_Mesa"), {QStringLiteral("CodMesa")});
}
