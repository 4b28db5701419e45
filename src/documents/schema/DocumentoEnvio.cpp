#include "db/Schema.h"

// What the tax authority answered for a document sent to it (AtDocCodeID: the code it gave).
void kravelo_schema_documents_DocumentoEnvio(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocumentoEnvio"))
        .key(QStringLiteral("IdDocEnvio"))
        .lng(QStringLiteral("IdDocumento"), true)
        .text(QStringLiteral("AtDocCodeID"), 200)
        .audit()
        .index(QStringLiteral("IX_DocumentoEnvio_Doc"), {QStringLiteral("IdDocumento")});
}
