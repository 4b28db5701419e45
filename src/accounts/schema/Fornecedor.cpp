#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_Fornecedor(db::SchemaSet& s)
{
    s.table(QStringLiteral("Fornecedor"))
        .key(QStringLiteral("IdEntidade"))
        .text(QStringLiteral("CodEntidade"), 20)
        .audit();
}
