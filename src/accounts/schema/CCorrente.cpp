#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_CCorrente(db::SchemaSet& s)
{
    s.table(QStringLiteral("CCorrente"))
        .key(QStringLiteral("IdCC"))
        .audit();
}
