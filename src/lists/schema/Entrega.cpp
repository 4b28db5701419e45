#include "db/Schema.h"

// Deliveries and assistance requests of the back office. The sale point only needs the
// tables to exist with their version marker columns; their own issues add the rest.
void kravelo_schema_lists_Entrega(db::SchemaSet& s)
{
    s.table(QStringLiteral("Entrega")).key(QStringLiteral("IdEntrega")).lng(QStringLiteral("IdDoc"));
    s.table(QStringLiteral("PedidoAssistencia")).key(QStringLiteral("IdPA")).small(QStringLiteral("OpAvariaPA"));
}
