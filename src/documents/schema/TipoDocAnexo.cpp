#include "db/Schema.h"

// The six annex texts of a document type (titles in TipoDocumento).
void kravelo_schema_documents_TipoDocAnexo(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("TipoDocAnexo"));
    t.lng(QStringLiteral("IdTipoDoc"), true);
    for (const char* n : {"TextoA", "TextoB", "TextoC", "TextoD", "TextoE", "TextoF"}) t.memo(QString::fromLatin1(n));
    t.audit();
    t.pk({QStringLiteral("IdTipoDoc")});
}
