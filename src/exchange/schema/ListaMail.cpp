#include "db/Schema.h"

// Saved e-mail address lists: a description and the SELECT that gives the addresses (column
// Email), its apostrophes stored as "´". Read by the address picker, kept by the installer.
void kravelo_schema_exchange_ListaMail(db::SchemaSet& s)
{
    s.table(QStringLiteral("ListaMail"))
        .key(QStringLiteral("IdLista"))
        .text(QStringLiteral("DescLista"), 100)
        .memo(QStringLiteral("SQLLISTA"));
}
