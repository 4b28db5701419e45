#include "db/Schema.h"

// Credit links: one row per product line of a credit note, naming the document (TipoDoc 0
// commercial, 1 current account) and, within the credit note's own kind, the line it
// credits. The credit limits sum these rows per credited line and document.
void kravelo_schema_documents_DocCredito(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocCredito"))
        .key(QStringLiteral("IdDocCredito"))
        .small(QStringLiteral("TipoDoc"), false, QStringLiteral("0"))
        .lng(QStringLiteral("FaturaID"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoNC"), false, QStringLiteral("0"))
        .lng(QStringLiteral("CreditoID"), false, QStringLiteral("0"))
        .lng(QStringLiteral("FTLinID"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NCLinID"), false, QStringLiteral("0"))
        .money(QStringLiteral("QtFC"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorFC"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_DocCredito_Credito"), {QStringLiteral("CreditoID"), QStringLiteral("TipoNC")})
        .index(QStringLiteral("IX_DocCredito_Linha"), {QStringLiteral("FTLinID"), QStringLiteral("TipoDoc")})
        .index(QStringLiteral("IX_DocCredito_Fatura"), {QStringLiteral("FaturaID"), QStringLiteral("TipoDoc")});
}
