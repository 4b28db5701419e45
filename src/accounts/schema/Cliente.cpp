#include "db/Schema.h"

// Base table; the columns the upgrade steps add are theirs, not declared here.
void kravelo_schema_accounts_Cliente(db::SchemaSet& s)
{
    s.table(QStringLiteral("Cliente"))
        .key(QStringLiteral("IdEntidade"))
        .text(QStringLiteral("CodEntidade"), 20)
        .text(QStringLiteral("NomeEntidade"), 100)
        .small(QStringLiteral("IvaIsentoEntidade"))
        .small(QStringLiteral("OffEntidade"))
        .small(QStringLiteral("ActivaEntidade"))
        .money(QStringLiteral("LimiteCreditoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("CreditoActualEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("NMaxDiasCreEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("SaldoRespEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("IncRespLimEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("ContenciosoEntidade"), false, QStringLiteral("0"))
        // Discounts and commission terms that pricing reads for the customer.
        .money(QStringLiteral("DEExtraEntidade"), true, QStringLiteral("0"))
        .money(QStringLiteral("DEFinEntidade"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("ComiFixaEntidade"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("CorteComiEntidade"), true, QStringLiteral("0"))
        // Running total of responsibility, and the mark that sends the entity to head office again.
        .money(QStringLiteral("AcumRespEntidade"), true, QStringLiteral("0"))
        .small(QStringLiteral("ExportEntidade"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdTipoCliente"), false, QStringLiteral("0"))
        .text(QStringLiteral("TeleEntidade"), 50)
        .small(QStringLiteral("SeguroEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorSeguroEntidade"), false, QStringLiteral("0"))
        // The card a sale records (quick customer record).
        .text(QStringLiteral("MoraEntidade"), 50)
        .text(QStringLiteral("LocaEntidade"), 50)
        .text(QStringLiteral("CPostalEntidade"), 50)
        .text(QStringLiteral("NCTREntidade"), 20)
        .small(QStringLiteral("NacionalidadeEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdPais"), false, QStringLiteral("0"))
        .text(QStringLiteral("EmailEntidade"), 50)
        .text(QStringLiteral("Obs1Entidade"), 50)
        .small(QStringLiteral("ParticularEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("MoedaBase"), false, QStringLiteral("1"))
        .text(QStringLiteral("CodIIvaEntidade"), 10)
        .lng(QStringLiteral("IdVendedor"), false, QStringLiteral("0")) // the customer's seller
        // The four status marks a sale point may filter its customer lists by.
        .small(QStringLiteral("ST1Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("ST2Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("ST3Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("ST4Entidade"), false, QStringLiteral("0"))
        // The customer's own discounts, or (TemDescEntidade 1) those of its customer type.
        .small(QStringLiteral("TemDescEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoDescEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("DescBaseEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("D2BaseEntidade"), false, QStringLiteral("0"))
        // Current-account running totals and the average days to pay.
        .money(QStringLiteral("AcDebitoEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("AcCreditoEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NumDocLiqEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("DiasMedLiqEntidade"), false, QStringLiteral("0"))
        // The touch customer card's contacts, notes, classes and personal-data state.
        .text(QStringLiteral("TeleOutrosEntidade"), 20)
        .text(QStringLiteral("TelemovelEntidade"), 20)
        .text(QStringLiteral("FaxEntidade"), 20)
        .text(QStringLiteral("PaginaWebEntidade"), 30)
        .text(QStringLiteral("ObsEntidade"), 250)
        .lng(QStringLiteral("IdZonaEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdModPag"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoPvpEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("FichaActEntidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("RGPD1Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("RGPD2Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("RGPD3Entidade"), false, QStringLiteral("0"))
        .small(QStringLiteral("RGPD4Entidade"), false, QStringLiteral("0"))
        .text(QStringLiteral("DtOFFEntidade"), 10)
        // Raised by every save of the card: a save that read another value was overtaken.
        .lng(QStringLiteral("MarcaEntidade"), false, QStringLiteral("0"))
        // The market of an exempt customer, which imported orders take.
        .small(QStringLiteral("MercCEEEntidade"), false, QStringLiteral("0"))
        .audit();
}
