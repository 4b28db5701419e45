/*
 * Adds the CCusto table, keyed by IdCCusto with a 20-character code.
 */
#include "db/Schema.h"

// Cost centres.
void kravelo_schema_accounts_CCusto(db::SchemaSet& s)
{
    s.table(QStringLiteral("CCusto"))
        .key(QStringLiteral("IdCCusto"))
        .text(QStringLiteral("CodCCusto"), 20)
        .audit();
}
