#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_TipoCliente(db::SchemaSet& s)
{
    s.table(QStringLiteral("TipoCliente"))
        .key(QStringLiteral("IdTipoCliente"))
        .audit();
}
