#include "db/Schema.h"

// The extension row of a stored document written by automatic documents and outside
// integrations: the final customer's name of an order, among others.
void kravelo_schema_documents_U_Documento(db::SchemaSet& s)
{
    s.table(QStringLiteral("U_Documento"))
        .key(QStringLiteral("IdUDoc"))
        .lng(QStringLiteral("IdDocumento"), true, QStringLiteral("0"))
        .text(QStringLiteral("NOMESUBCLI"), 100)
        .index(QStringLiteral("IX_U_Documento_Doc"), {QStringLiteral("IdDocumento")});
}
