#include "db/Schema.h"

// Per-user rights on a document type: RWDoc create and edit, RODoc view.
void kravelo_schema_documents_UserDoc(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("UserDoc"));
    t.lng(QStringLiteral("IdTipoDoc"), true);
    t.text(QStringLiteral("CodUser"), 10, true);
    t.small(QStringLiteral("RWDoc"), false, QStringLiteral("0"));
    t.small(QStringLiteral("RODoc"), false, QStringLiteral("0"));
    t.audit();
    t.pk({QStringLiteral("IdTipoDoc"), QStringLiteral("CodUser")});
}
