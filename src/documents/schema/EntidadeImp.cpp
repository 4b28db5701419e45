#include "db/Schema.h"

// Print control of document types per entity (TipoDoc 0: commercial documents):
// StatusImp 1 lists an entity that prints, 0 one that does not.
void kravelo_schema_documents_EntidadeImp(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("EntidadeImp"));
    t.small(QStringLiteral("TipoDoc"), true, QStringLiteral("0"));
    t.lng(QStringLiteral("IdEntidade"), true);
    t.lng(QStringLiteral("IdTipoDoc"), true);
    t.small(QStringLiteral("StatusImp"), false, QStringLiteral("0"));
    t.audit();
    t.pk({QStringLiteral("TipoDoc"), QStringLiteral("IdEntidade"), QStringLiteral("IdTipoDoc")});
}
