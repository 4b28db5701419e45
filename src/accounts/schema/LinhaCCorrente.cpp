#include "db/Schema.h"

// Lines of current-account documents.
void kravelo_schema_accounts_LinhaCCorrente(db::SchemaSet& s)
{
    s.table(QStringLiteral("LinhaCCorrente"))
        .key(QStringLiteral("IdLinhaCC"))
        .lng(QStringLiteral("IdCC"), true)
        .money(QStringLiteral("TxIvaLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorIvaLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("TotalLinhaCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIvaLinhaCC"), 10)
        .text(QStringLiteral("CodTipoLinhaCC"), 10)
        .audit()
        .index(QStringLiteral("IX_LinhaCCorrente_CC"), {QStringLiteral("IdCC")});
}
