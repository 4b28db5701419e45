#include "db/Schema.h"

// Products. The upgrade steps add InopProduto, the fuel-note columns and their defaults.
void kravelo_schema_stock_Produto(db::SchemaSet& s)
{
    s.table(QStringLiteral("Produto"))
        .key(QStringLiteral("IdProduto"))
        .text(QStringLiteral("RefProduto"), 25)
        .text(QStringLiteral("DescProduto"), 50)
        .money(QStringLiteral("TIvaProduto"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIvaProduto"), 10)
        .small(QStringLiteral("SaftProduto"), false, QStringLiteral("0")) // 1: a service (tax-authority type)
        .audit();
}
