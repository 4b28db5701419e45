#include "db/Schema.h"

// The company's own memory of the backups put back into it: one row per series each restore
// closed or moved on (and one, IdTipoDoc 0, for a restore that touched none). Every restore
// carries the rows of the database it replaces into the restored one, so what a restore closed
// stays closed whatever is restored after; a sale point that read the database before the
// latest restore (NumRestauro) is told before its next sale.
void kravelo_schema_config_HistoricoRestauros(db::SchemaSet& s)
{
    s.table(QStringLiteral("HistoricoRestauros"))
        .key(QStringLiteral("IdHistRestauro"))
        .lng(QStringLiteral("NumRestauro"), true, QStringLiteral("0"))
        .text(QStringLiteral("DataRestauro"), 19, true)
        .text(QStringLiteral("CopiaRestauro"), 250)
        .text(QStringLiteral("UserRestauro"), 30)
        .lng(QStringLiteral("IdTipoDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("CodTipoDoc"), 10)
        .text(QStringLiteral("SerieTipoDoc"), 20)
        .lng(QStringLiteral("NumUltDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("FechaSerie"), true, QStringLiteral("0"))
        .index(QStringLiteral("IX_HistoricoRestauros_Num"), {QStringLiteral("NumRestauro")});
}
