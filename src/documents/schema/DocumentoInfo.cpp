#include "db/Schema.h"

// Further information of a document by kind (TpInfoDoc 0: the reason of a credit note,
// TpDoc 0 commercial, 1 current account): one row per document and kind.
void kravelo_schema_documents_DocumentoInfo(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocumentoInfo"))
        .key(QStringLiteral("IdInfoDoc"))
        .lng(QStringLiteral("IdDoc"), true)
        .small(QStringLiteral("TpDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("TpInfoDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("ObsInfoDoc"), 50)
        .text(QStringLiteral("Dt1InfoDoc"), 10)
        .text(QStringLiteral("Dt2InfoDoc"), 10)
        .small(QStringLiteral("OpInfoDoc"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_DocumentoInfo_Doc"), {QStringLiteral("IdDoc"), QStringLiteral("TpDoc"), QStringLiteral("TpInfoDoc")}, true);
}
