#include "db/Schema.h"

// Current-account batches and their entries; kept outside the program, read when the
// treasury movements of a batch change account.
void kravelo_schema_accounts_LoteCC(db::SchemaSet& s)
{
    s.table(QStringLiteral("LoteCC")).key(QStringLiteral("IdLoteCC")).audit();
    s.table(QStringLiteral("LoteCCDetail"))
        .key(QStringLiteral("IdLoteCCDetail"))
        .lng(QStringLiteral("IdLoteCC"), true)
        .lng(QStringLiteral("IdCC"), true)
        .index(QStringLiteral("IX_LoteCCDetail_Lote"), {QStringLiteral("IdLoteCC")});
}
