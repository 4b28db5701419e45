#include "db/Schema.h"

// Settlements of current-account entries by other entries.
void kravelo_schema_accounts_LiquidaCC(db::SchemaSet& s)
{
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
        .audit()
        .index(QStringLiteral("IX_LiquidaCC_Liquidado"), {QStringLiteral("IdCCLiquidado")})
        .index(QStringLiteral("IX_LiquidaCC_Liquidador"), {QStringLiteral("IdCCLiquidador")});
}
