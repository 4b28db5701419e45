/*
 * Registers a table whose six text columns are added by one loop over their names.
 */
#include "db/Schema.h"

// The six annex texts of one document.
void kravelo_schema_documents_DocumentoAnexo(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("DocumentoAnexo"));
    t.lng(QStringLiteral("IdDocumento"), true);
    for (const char* n : {"TextoA", "TextoB", "TextoC", "TextoD", "TextoE", "TextoF"}) t.memo(QString::fromLatin1(n));
    t.audit();
    // The document alone is the key, so its six texts share one row.
    t.pk({QStringLiteral("IdDocumento")});
}
