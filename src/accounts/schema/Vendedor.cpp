#include "db/Schema.h"
#include "db/clsCriarTabelas.h"

// Salesmen, their groups and commissions: the columns of the base-table scripts.
void kravelo_schema_accounts_Vendedor(db::SchemaSet& s)
{
    db::clsCriarTabelas::Declarar(s.table(QStringLiteral("Vendedor")), 0);
    db::clsCriarTabelas::Declarar(s.table(QStringLiteral("Comissao")), 1);
    db::clsCriarTabelas::Declarar(s.table(QStringLiteral("GrupoVendedores")), 2);
}
