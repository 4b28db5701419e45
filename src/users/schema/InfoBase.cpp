#include "db/Schema.h"

// The audit trail written by clsControloLog, which also creates the table from this same
// declaration when a write finds it missing. No key or index besides the identity.
void kravelo_schema_users_InfoBase(db::SchemaSet& s)
{
    s.table(QStringLiteral("InfoBase"))
        .key(QStringLiteral("IdST"))
        .text(QStringLiteral("DataST"), 10)
        .text(QStringLiteral("UserST"), 10)
        .text(QStringLiteral("HoraST"), 10)
        .small(QStringLiteral("LocalST"))
        .lng(QStringLiteral("IdRefST"))
        .text(QStringLiteral("DescST"), 50)
        .small(QStringLiteral("EstadoST"))
        .money(QStringLiteral("ValorST"))
        .text(QStringLiteral("ObsST"), 250);
}
