/*
 * Adds the table of current-account lines to the schema set it is given, in one chained call that
 * ends with the audit part and an index. It only describes the table: no connection is opened and
 * no row is read or written here.
 */
#include "db/Schema.h"

// Lines of current-account documents.
void kravelo_schema_accounts_LinhaCCorrente(db::SchemaSet& s)
{
    // Apart from the key, IdCC is the only numeric column given no default; the others pass "0".
    // It is also the indexed column, so the lines of one entry can be found without scanning the
    // table.
    s.table(QStringLiteral("LinhaCCorrente"))
        .key(QStringLiteral("IdLinhaCC"))
        .lng(QStringLiteral("IdCC"), true)
        .lng(QStringLiteral("IdTipoLinhaCC"), false, QStringLiteral("0"))
        .dbl(QStringLiteral("QuantLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("LiquidoLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("TxIvaLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("ValorIvaLinhaCC"), false, QStringLiteral("0"))
        .money(QStringLiteral("TotalLinhaCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIvaLinhaCC"), 10)
        .text(QStringLiteral("CodTipoLinhaCC"), 10)
        .small(QStringLiteral("TipoOrigem"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocOrigem"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinOrigem"), false, QStringLiteral("0"))
        .text(QStringLiteral("DescLinhaCC"), 100)
        .text(QStringLiteral("UnidadeLinhaCC"), 10)
        .money(QStringLiteral("valUniLinhaCC"), false, QStringLiteral("0"))
        .small(QStringLiteral("IvaIncLinhaCC"), false, QStringLiteral("0"))
        .text(QStringLiteral("ObsLinhaCC"), 100)
        .audit()
        .index(QStringLiteral("IX_LinhaCCorrente_CC"), {QStringLiteral("IdCC")});
}
