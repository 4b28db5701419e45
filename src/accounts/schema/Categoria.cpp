/*
 * Adds the Categoria table, keyed by IdCategoria with a code of 20 characters.
 */
#include "db/Schema.h"

// Treasury categories.
void kravelo_schema_accounts_Categoria(db::SchemaSet& s)
{
    s.table(QStringLiteral("Categoria"))
        .key(QStringLiteral("IdCategoria"))
        .text(QStringLiteral("CodCategoria"), 20)
        .audit();
}
