/*
 * Adds the settlement table to the schema set it is given. Each row ties two current-account
 * entries together by id and carries the amounts, discounts and exchange differences of that
 * settlement. The function only describes the table and touches no data.
 */
#include "db/Schema.h"

// Settlements of current-account entries by other entries.
void kravelo_schema_accounts_LiquidaCC(db::SchemaSet& s)
{
    // Both entry ids have an index of their own, so settlements can be looked up from either side
    // of the pair. TipoLiqCC defaults to "1", unlike the other numeric columns, which default to
    // "0". ValorLiqCC, DebDescLiqCC and CreDescLiqCC each come in three forms (plain, Md and
    // MdDocLiq), so a change to one form usually concerns its two siblings.
    s.table(QStringLiteral("LiquidaCC"))
        .key(QStringLiteral("IdLiqCC"))
        .lng(QStringLiteral("IdCCLiquidado"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdCCLiquidador"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdCCDesc"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorLiqCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorLiqCCMd"), false, QStringLiteral("0"))
        .money(QStringLiteral("DebDescLiqCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("CreDescLiqCC"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoLiqCC"), false, QStringLiteral("1"))
        .text(QStringLiteral("DataLiqCC"), 10)
        .money(QStringLiteral("DescontoLiqCC"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoDescLiqCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("ObsLiqCC"), 50)
        .money(QStringLiteral("DifCambDeb"), false, QStringLiteral("0"))
        .money(QStringLiteral("DifCambCre"), false, QStringLiteral("0"))
        .money(QStringLiteral("DebDescLiqCCMd"), false, QStringLiteral("0"))
        .money(QStringLiteral("CreDescLiqCCMd"), false, QStringLiteral("0"))
        // The amounts in the first entry's own currency.
        .money(QStringLiteral("ValorLiqCCMdDocLiq"), false, QStringLiteral("0"))
        .money(QStringLiteral("DebDescLiqCCMdDocLiq"), false, QStringLiteral("0"))
        .money(QStringLiteral("CreDescLiqCCMdDocLiq"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdCambial"), false, QStringLiteral("0"))
        .text(QStringLiteral("ObsDifCamb"), 100)
        .lng(QStringLiteral("IdRefDocLiq"), false, QStringLiteral("0"))
        .small(QStringLiteral("MoedaLiq"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_LiquidaCC_Liquidado"), {QStringLiteral("IdCCLiquidado")})
        .index(QStringLiteral("IX_LiquidaCC_Liquidador"), {QStringLiteral("IdCCLiquidador")});
}
