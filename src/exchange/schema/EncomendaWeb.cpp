#include "db/Schema.h"

// Orders placed on the web (filled outside this program); StatusEncWeb: 1 open, 2 closed,
// 4 finished, 5 annulled, 9 refused.
void kravelo_schema_exchange_EncomendaWeb(db::SchemaSet& s)
{
    s.table(QStringLiteral("EncomendaWeb"))
        .key(QStringLiteral("IdEncWeb"))
        .small(QStringLiteral("StatusEncWeb"), true, QStringLiteral("0"))
        .audit();
}
