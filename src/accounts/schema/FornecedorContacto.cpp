#include "db/Schema.h"

// The supplier's contacts by kind: a document type that names a contact kind is e-mailed to
// the supplier's contact of that kind, else to the address on the card.
void kravelo_schema_accounts_FornecedorContacto(db::SchemaSet& s)
{
    s.table(QStringLiteral("FornecedorContacto"))
        .key(QStringLiteral("IdContacto"))
        .lng(QStringLiteral("IdEntidade"), true)
        .lng(QStringLiteral("IdTipoContacto"), true, QStringLiteral("0"))
        .text(QStringLiteral("EmailContacto"), 100)
        .audit()
        .index(QStringLiteral("IX_FornecedorContacto_Entidade"), {QStringLiteral("IdEntidade"), QStringLiteral("IdTipoContacto")});
}
