#include "db/Schema.h"

// Local documents imported from the outside order system: the order each came from (the
// document keeps its id as its origin).
void kravelo_schema_exchange_DocExterno(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocExterno"))
        .key(QStringLiteral("IdDocExt"))
        .lng(QStringLiteral("IdDocumento"), true, QStringLiteral("0"))
        .text(QStringLiteral("NumDocExt"), 50)
        .text(QStringLiteral("ControloUser"), 10)
        .text(QStringLiteral("Registo"), 19)
        .index(QStringLiteral("IX_DocExterno_Documento"), {QStringLiteral("IdDocumento")});
}
