#include "db/Schema.h"
#include "db/clsCriarTabelas.h"

// Warehouses and the per-warehouse product values: the columns of the base-table scripts.
void kravelo_schema_stock_Armazem(db::SchemaSet& s)
{
    db::clsCriarTabelas::Declarar(s.table(QStringLiteral("Armazem")), 45);
    db::clsCriarTabelas::Declarar(s.table(QStringLiteral("ProdutoArm")), 46);
}
