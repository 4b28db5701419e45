#include "db/Schema.h"

// Charts of the back office, which holds their other columns. The sale point only needs the
// table to exist with its version marker column.
void kravelo_schema_listings_Graficos(db::SchemaSet& s)
{
    s.table(QStringLiteral("Graficos")).key(QStringLiteral("IdGraf")).lng(QStringLiteral("NumGraf"));
}
