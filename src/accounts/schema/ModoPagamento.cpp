#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_ModoPagamento(db::SchemaSet& s)
{
    s.table(QStringLiteral("ModoPagamento"))
        .key(QStringLiteral("IdModPag"))
        .text(QStringLiteral("CodModPag"), 10)
        .text(QStringLiteral("DescModPag"), 50)
        .small(QStringLiteral("NDiasModPag"), false, QStringLiteral("0"))
        .audit();
}
