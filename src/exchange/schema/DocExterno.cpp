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
    // The outside system's stock operation codes and the document type each becomes, with
    // the kind (0 general entity, 1 customer, 2 supplier) and code of its default entity.
    s.table(QStringLiteral("U_KOLTMOV"))
        .text(QStringLiteral("Codigo"), 10)
        .small(QStringLiteral("Entidade"), true, QStringLiteral("0"))
        .text(QStringLiteral("CodEntidade"), 20)
        .text(QStringLiteral("DocDV"), 10)
        .index(QStringLiteral("IX_U_KOLTMOV_Codigo"), {QStringLiteral("Codigo")}, true);
}
