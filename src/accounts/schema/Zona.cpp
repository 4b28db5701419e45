#include "db/Schema.h"

// The customers' zones (the customer card's "Zona").
void kravelo_schema_accounts_Zona(db::SchemaSet& s)
{
    s.table(QStringLiteral("Zona"))
        .key(QStringLiteral("IdZona"))
        .text(QStringLiteral("CodZona"), 10)
        .text(QStringLiteral("DescZona"), 50)
        .audit();
}
