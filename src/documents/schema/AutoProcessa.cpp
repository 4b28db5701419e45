/*
 * Registers in the schema set a table of origin and destination type pairs.
 */
#include "db/Schema.h"

// Which document types may be processed into which.
void kravelo_schema_documents_AutoProcessa(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("AutoProcessa"));
    t.lng(QStringLiteral("IdTipoDocOrig"), true);
    t.lng(QStringLiteral("IdTipoDocDest"), true);
    t.audit();
    t.pk({QStringLiteral("IdTipoDocOrig"), QStringLiteral("IdTipoDocDest")});
    // The primary key starts with the origin, so lookups by destination alone need an index of
    // their own.
    t.index(QStringLiteral("IX_AutoProcessa_Dest"), {QStringLiteral("IdTipoDocDest")});
}
