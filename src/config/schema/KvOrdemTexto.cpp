#include "db/Schema.h"

// A few words whose order under the program's text comparison differs from an ASCII-only one:
// looked up through its index at the start, they tell whether an outside client rebuilt the
// text indexes by other rules.
void kravelo_schema_config_KvOrdemTexto(db::SchemaSet& s)
{
    s.table(QStringLiteral("KvOrdemTexto"))
        .text(QStringLiteral("Texto"), 20, true, QStringLiteral("''"))
        .index(QStringLiteral("IX_KvOrdemTexto_Texto"), {QStringLiteral("Texto")});
}
