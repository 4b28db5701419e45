#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_TipoCliente(db::SchemaSet& s)
{
    s.table(QStringLiteral("TipoCliente"))
        .key(QStringLiteral("IdTipoCliente"))
        .text(QStringLiteral("CodTipoCliente"), 20)
        .text(QStringLiteral("DescTipoCliente"), 50)
        .small(QStringLiteral("ClasseTipoCliente"), false, QStringLiteral("0"))
        .money(QStringLiteral("DescontoTipoCliente"), true, QStringLiteral("0"))
        .money(QStringLiteral("D2TipoCliente"), true, QStringLiteral("0"))
        .audit();
}
