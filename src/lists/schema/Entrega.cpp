#include "db/Schema.h"

// Deliveries of documents by courier (kind 0, written by the sale point's delivery screen) and
// assistance requests of the back office. A document has at most one delivery of kind 0 by a
// courier: two sale points registering it at once cannot both write one.
void kravelo_schema_lists_Entrega(db::SchemaSet& s)
{
    s.table(QStringLiteral("Entrega"))
        .key(QStringLiteral("IdEntrega"))
        .small(QStringLiteral("TipoEntrega"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDoc"))
        .lng(QStringLiteral("IdEstafeta"), true, QStringLiteral("0"))
        .text(QStringLiteral("Controlouser"), 20)
        .text(QStringLiteral("Registo"), 10)
        .text(QStringLiteral("Controlodata"), 10)
        .index(QStringLiteral("UX_Entrega_Documento"), {QStringLiteral("IdDoc")}, true,
               QStringLiteral("TipoEntrega = 0 AND IdEstafeta >= 1"));
    // Couriers: read only by the program.
    s.table(QStringLiteral("Estafeta"))
        .key(QStringLiteral("IdEstafeta"))
        .text(QStringLiteral("CodEstafeta"), 10)
        .text(QStringLiteral("DescEstafeta"), 50)
        .small(QStringLiteral("ActivoEstafeta"), true, QStringLiteral("1"));
    s.table(QStringLiteral("PedidoAssistencia")).key(QStringLiteral("IdPA")).small(QStringLiteral("OpAvariaPA"));
}
