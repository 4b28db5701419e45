#include "db/Schema.h"

// What the record of a code obtained by telephone adds to a document's communication state:
// the number of submissions, the last answer code and the time of the last submission.
void kravelo_schema_exchange_EnvioAT(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    s.table(QStringLiteral("DocumentoEnvio"))
        .small(QStringLiteral("Reenvio"), true, zero)
        .small(QStringLiteral("Resposta"), true, zero)
        .text(QStringLiteral("DtHrEnvio"), 5);
}
