#include "db/Schema.h"

// The second signature of documents of types numbered per entity (self-billing): one row
// per document, chained per type and entity.
void kravelo_schema_documents_DocumentoAFT(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocumentoAFT"))
        .lng(QStringLiteral("IdDocumento"), true)
        .lng(QStringLiteral("IdEntidade"), false, QStringLiteral("0"))
        .lng(QStringLiteral("NumDocumento"), false, QStringLiteral("0"))
        .text(QStringLiteral("SAFT_AFT_TxtNo"), 60)
        .text(QStringLiteral("SAFT_AFT_Ass"), 250)
        .text(QStringLiteral("SAFT_AFT_VRSA"), 10)
        .audit()
        .pk({QStringLiteral("IdDocumento")});
}
