#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_Fornecedor(db::SchemaSet& s)
{
    s.table(QStringLiteral("Fornecedor"))
        .key(QStringLiteral("IdEntidade"))
        .text(QStringLiteral("CodEntidade"), 20)
        .money(QStringLiteral("LimiteCreditoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("CreditoActualEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("NMaxDiasCreEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("SaldoRespEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("IncRespLimEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("ActivaEntidade"))
        // Running total of responsibility, and the mark that sends the entity to head office again.
        .money(QStringLiteral("AcumRespEntidade"), true, QStringLiteral("0"))
        .small(QStringLiteral("ExportEntidade"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdTipoCliente"), false, QStringLiteral("0"))
        .text(QStringLiteral("TeleEntidade"), 50)
        // Current-account running totals and the average days to pay.
        .money(QStringLiteral("AcDebitoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcCreditoEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NumDocLiqEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("DiasMedLiqEntidade"), false, QStringLiteral("0"))
        // The card an imported stock document records of its supplier.
        .text(QStringLiteral("NomeEntidade"), 100)
        .text(QStringLiteral("MoraEntidade"), 50)
        .text(QStringLiteral("LocaEntidade"), 50)
        .text(QStringLiteral("CPostalEntidade"), 50)
        .text(QStringLiteral("NCtrEntidade"), 20)
        .lng(QStringLiteral("IdPais"), false, QStringLiteral("0"))
        .small(QStringLiteral("IvaIsentoEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("MercCEEEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdModPag"), false, QStringLiteral("0"))
        .audit();
}
