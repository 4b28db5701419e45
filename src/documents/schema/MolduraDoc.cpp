#include "db/Schema.h"

// Frame compositions of document lines, filled by the back office; the program only reads
// and copies them. Its key is also one of the database's version markers.
void kravelo_schema_documents_MolduraDoc(db::SchemaSet& s)
{
    s.table(QStringLiteral("MolduraDoc"))
        .key(QStringLiteral("IdMDoc"))
        .lng(QStringLiteral("IdDocumento"))
        .lng(QStringLiteral("IdLinhaDoc"));
}
