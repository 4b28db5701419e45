#include "db/Schema.h"

// Frame compositions of document lines and their components, filled by the back office;
// the program links them to their document and removes those whose line is gone. The key
// of MolduraDoc is also one of the database's version markers.
void kravelo_schema_documents_MolduraDoc(db::SchemaSet& s)
{
    s.table(QStringLiteral("MolduraDoc"))
        .key(QStringLiteral("IdMDoc"))
        .lng(QStringLiteral("IdDocumento"))
        .lng(QStringLiteral("IdLinhaDoc"));
    s.table(QStringLiteral("MolduraLin"))
        .key(QStringLiteral("IdMLin"))
        .lng(QStringLiteral("IdMDoc"), true)
        .index(QStringLiteral("IX_MolduraLin_MDoc"), {QStringLiteral("IdMDoc")});
}
