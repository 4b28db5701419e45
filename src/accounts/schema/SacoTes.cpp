#include "db/Schema.h"

// The treasury staging bag: copies of a document's payment movements while its
// current-account entry is away, found by document or by entry. Columns carry the names and
// widths of the movement columns they are copied from.
void kravelo_schema_accounts_SacoTes(db::SchemaSet& s)
{
    s.table(QStringLiteral("SacoTes"))
        .key(QStringLiteral("IdSacoTes"))
        .lng(QStringLiteral("IdMovConta"))
        .lng(QStringLiteral("IdContaDest"))
        .text(QStringLiteral("DtMovConta"), 10)
        .lng(QStringLiteral("IdTipoMovInterno"))
        .text(QStringLiteral("DescMovInterno"), 50)
        .text(QStringLiteral("NumDocInterno"), 20)
        .text(QStringLiteral("Banco"), 20)
        .text(QStringLiteral("Balcao"), 30)
        .money(QStringLiteral("TrocoMov"))
        .money(QStringLiteral("TotalMov"))
        .memo(QStringLiteral("ObsMovConta"))
        .lng(QStringLiteral("IdCCusto"))
        .lng(QStringLiteral("IdCategoria"))
        .small(QStringLiteral("SituacaoMov"))
        .small(QStringLiteral("PendenteMov"))
        .lng(QStringLiteral("IdSessao"))
        .lng(QStringLiteral("IdMovCC"))
        .lng(QStringLiteral("IdDocumento"))
        .index(QStringLiteral("IX_SacoTes_Documento"), {QStringLiteral("IdDocumento")})
        .index(QStringLiteral("IX_SacoTes_CC"), {QStringLiteral("IdMovCC")});
}
