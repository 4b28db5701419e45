#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_Entidade(db::SchemaSet& s)
{
    s.table(QStringLiteral("Entidade"))
        .key(QStringLiteral("IdEntidade"))
        .text(QStringLiteral("CodEntidade"), 20)
        .small(QStringLiteral("ActivaEntidade"))
        .lng(QStringLiteral("IdTipoCliente"), false, QStringLiteral("0"))
        .text(QStringLiteral("TeleEntidade"), 50)
        // Current-account totals of entities of no other kind.
        .money(QStringLiteral("CreditoActualEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcDebitoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcCreditoEntidade"), false, QStringLiteral("0"))
        .audit();
}
