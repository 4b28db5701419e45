#include "db/Schema.h"

// Bills of exchange: the treasury account that holds each one, its state and what was paid.
void kravelo_schema_accounts_Letra(db::SchemaSet& s)
{
    s.table(QStringLiteral("Letra"))
        .key(QStringLiteral("IdLetra"))
        .small(QStringLiteral("EstadoLetra"), true, QStringLiteral("0"))
        .money(QStringLiteral("PagoLetra"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdContaLetra"), true, QStringLiteral("0"))
        .audit();
}
