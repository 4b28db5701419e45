#include "db/Schema.h"

// Line classes of current-account documents, with their VAT rate.
void kravelo_schema_accounts_TipoLinhaCC(db::SchemaSet& s)
{
    s.table(QStringLiteral("TipoLinhaCC"))
        .key(QStringLiteral("IdTipoCC"))
        .text(QStringLiteral("CodTipoCC"), 10)
        .text(QStringLiteral("DescTipoCC"), 50)
        .money(QStringLiteral("TxIVATipoCC"), false, QStringLiteral("0"))
        .audit();
}
