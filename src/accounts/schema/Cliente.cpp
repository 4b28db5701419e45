#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_Cliente(db::SchemaSet& s)
{
    s.table(QStringLiteral("Cliente"))
        .key(QStringLiteral("IdEntidade"))
        .audit();
}
