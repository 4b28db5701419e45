#include "db/Schema.h"

// Document-level discounts of a document, filled by other programs on the same database; the
// text printers show them as extra negative lines.
void kravelo_schema_documents_DocumentoDesconto(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocumentoDesconto"))
        .key(QStringLiteral("IdDesconto"))
        .lng(QStringLiteral("IdDocumento"), true)
        .text(QStringLiteral("DescDocDesc"), 50)
        .money(QStringLiteral("TotalDocDesc"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_DocumentoDesconto_Doc"), {QStringLiteral("IdDocumento")});
}
