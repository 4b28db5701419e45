#include "db/Schema.h"

// The record of each bulk VAT-rate change of the products: one row a change (the new rate, the
// date it takes effect, who and when, whether it was undone) and one row a product changed
// with the three VAT columns it had, from which the change is undone.
void kravelo_schema_lists_AlteracaoIVA(db::SchemaSet& s)
{
    s.table(QStringLiteral("AlteracaoIVA"))
        .key(QStringLiteral("IdAlteracaoIVA"))
        .money(QStringLiteral("TaxaNova"), true, QStringLiteral("0"))
        .text(QStringLiteral("DataVigor"), 10)
        .lng(QStringLiteral("NumProdutos"), true, QStringLiteral("0"))
        .small(QStringLiteral("Desfeita"), true, QStringLiteral("0"))
        .text(QStringLiteral("ControloUser"), 20)
        .text(QStringLiteral("ControloData"), 20);
    s.table(QStringLiteral("AlteracaoIVAProduto"))
        .key(QStringLiteral("IdAlteracaoIVAProduto"))
        .lng(QStringLiteral("IdAlteracaoIVA"), true)
        .lng(QStringLiteral("IdProduto"), true)
        .money(QStringLiteral("TIvaAntes"))
        .money(QStringLiteral("TxIvaOldAntes"))
        .text(QStringLiteral("DtTxIvaAntes"), 10)
        .index(QStringLiteral("IX_AlteracaoIVAProduto_Alteracao"), {QStringLiteral("IdAlteracaoIVA"), QStringLiteral("IdProduto")});
}
