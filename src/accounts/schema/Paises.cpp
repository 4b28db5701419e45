/*
 * Adds the country table, with code, name and a three-character ISO text, to the schema.
 */
#include "db/Schema.h"

void kravelo_schema_accounts_Paises(db::SchemaSet& s)
{
    s.table(QStringLiteral("Paises"))
        .key(QStringLiteral("IdPais"))
        .text(QStringLiteral("CodPais"), 10, true)
        .text(QStringLiteral("NomePais"), 50)
        .text(QStringLiteral("IsoPais"), 3)
        .audit();
}
