/*
 * Adds the table of treasury movement types to the schema set it is given. One wide row per type
 * holds its texts, its small numeric settings, its numbering columns and its VAT columns. The
 * function only describes the table; it supplies no rows.
 */
#include "db/Schema.h"

// Treasury movement types: the payment kinds and the cash movements of the tills alike.
// The rows are kept outside the program; it reads them and advances NumUltMov.
void kravelo_schema_accounts_TipoPagamento(db::SchemaSet& s)
{
    // Every numeric column after the key defaults to "0", while the text columns are given no
    // default, so readers must allow for a text that was never filled in. ModoPagamento is a small
    // column here, not the table of the same name, whose key is IdModPag. The spelling mixes Mov
    // and mov, as in PendContasMov and TransfContasmov; copy each name exactly. No index is
    // declared besides the key.
    s.table(QStringLiteral("TipoPagamento"))
        .key(QStringLiteral("IdTipoPagamento"))
        .text(QStringLiteral("CodTipoPagamento"), 10)
        .text(QStringLiteral("DescTipoPagamento"), 50)
        .text(QStringLiteral("DesignIniTipoPagamento"), 20)
        .small(QStringLiteral("NumerarioMov"), false, QStringLiteral("0"))
        .text(QStringLiteral("NomeImgTipoPag"), 100)
        .small(QStringLiteral("ModoPagamento"), false, QStringLiteral("0"))
        .small(QStringLiteral("PendContasMov"), false, QStringLiteral("0"))
        .small(QStringLiteral("TransfContasmov"), false, QStringLiteral("0"))
        .small(QStringLiteral("DepositoMov"), false, QStringLiteral("0"))
        .small(QStringLiteral("LetraTipoPagamento"), false, QStringLiteral("0"))
        .lng(QStringLiteral("CatDefaultMov"), false, QStringLiteral("0"))
        .lng(QStringLiteral("CCustoDefaultMov"), false, QStringLiteral("0"))
        .small(QStringLiteral("NdiasVencmov"), false, QStringLiteral("0"))
        .small(QStringLiteral("NdiasValormov"), false, QStringLiteral("0"))
        .small(QStringLiteral("FazNumSeq"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NumUltMov"), false, QStringLiteral("0"))
        .small(QStringLiteral("NDigNumMov"), false, QStringLiteral("0"))
        .small(QStringLiteral("IntegraPag"), false, QStringLiteral("0"))
        .small(QStringLiteral("IVAIncPag"), false, QStringLiteral("0"))
        .money(QStringLiteral("TxIVAPag"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIntPag"), 20)
        .text(QStringLiteral("DiarioIntPag"), 20)
        .text(QStringLiteral("IntContaTipoPagamento"), 20)
        .text(QStringLiteral("IntIVATipoPagamento"), 20)
        .text(QStringLiteral("DescMov1"), 20)
        .text(QStringLiteral("DescMov2"), 20)
        .text(QStringLiteral("DescIntPag"), 50)
        .small(QStringLiteral("PrintTipoPagamento"), false, QStringLiteral("0"))
        .lng(QStringLiteral("MapaTipoPagamento"), false, QStringLiteral("0"))
        .audit();
}
