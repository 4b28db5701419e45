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
        // The card a document takes of an entity of no other kind (a production terminal's
        // customer, the bill split's exit entity), as in Cliente.
        .text(QStringLiteral("NomeEntidade"), 100)
        .text(QStringLiteral("MoraEntidade"), 50)
        .text(QStringLiteral("LocaEntidade"), 50)
        .text(QStringLiteral("CPostalEntidade"), 50)
        .text(QStringLiteral("NCtrEntidade"), 20)
        .text(QStringLiteral("EmailEntidade"), 50)
        .text(QStringLiteral("Obs1Entidade"), 50)
        .lng(QStringLiteral("IdPais"), false, QStringLiteral("0"))
        .small(QStringLiteral("ParticularEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("IvaIsentoEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdVendedor"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIvaEntidade"), 10)
        // Current-account totals of entities of no other kind.
        .money(QStringLiteral("CreditoActualEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcDebitoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcCreditoEntidade"), false, QStringLiteral("0"))
        // The market of an exempt entity and its payment mode, which imported documents take.
        .small(QStringLiteral("MercCEEEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdModPag"), false, QStringLiteral("0"))
        .audit();
}
