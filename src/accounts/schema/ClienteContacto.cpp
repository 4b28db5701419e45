#include "db/Schema.h"

// The customer's contacts by kind: a document type that names a contact kind is e-mailed to
// the customer's contact of that kind, else to the address on the card.
void kravelo_schema_accounts_ClienteContacto(db::SchemaSet& s)
{
    s.table(QStringLiteral("ClienteContacto"))
        .key(QStringLiteral("IdContacto"))
        .lng(QStringLiteral("IdEntidade"), true)
        .lng(QStringLiteral("IdTipoContacto"), true, QStringLiteral("0"))
        .text(QStringLiteral("EmailContacto"), 100)
        .audit()
        .index(QStringLiteral("IX_ClienteContacto_Entidade"), {QStringLiteral("IdEntidade"), QStringLiteral("IdTipoContacto")});
}
