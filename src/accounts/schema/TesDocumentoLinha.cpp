#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_TesDocumentoLinha(db::SchemaSet& s)
{
    s.table(QStringLiteral("TesDocumentoLinha"))
        .key(QStringLiteral("IdTesLinha"))
        .audit();
}
