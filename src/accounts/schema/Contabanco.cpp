#include "db/Schema.h"

// Treasury accounts: banks and the tills of the sale points.
void kravelo_schema_accounts_Contabanco(db::SchemaSet& s)
{
    s.table(QStringLiteral("Contabanco"))
        .key(QStringLiteral("IdContaB"))
        .text(QStringLiteral("CodContaB"), 20)
        .audit();
}
