#include "db/Schema.h"

// The tickets a sale point still owes: one row a sale whose ticket is to print, written in the
// sale's own unit (so it is stored exactly when the sale is, and costs no sync of its own),
// with how the sale would have printed it. Posto names the sale point (machine and folder):
// only its own rows are ever offered at its start. A row whose document was printed since owes
// nothing; the sale point's next sale and its start remove those.
void kravelo_schema_pos_TalaoPorImprimir(db::SchemaSet& s)
{
    s.table(QStringLiteral("TalaoPorImprimir"))
        .key(QStringLiteral("IdTalaoPorImprimir"))
        .text(QStringLiteral("Posto"), 255, true)
        .lng(QStringLiteral("IdDocumento"), true)
        .lng(QStringLiteral("IdTipoDoc"), true)
        .lng(QStringLiteral("NumDocumento"), true)
        .text(QStringLiteral("Quando"), 25)
        .memo(QStringLiteral("Conta"))
        .memo(QStringLiteral("NomeConta"))
        .memo(QStringLiteral("Modelo"))
        .memo(QStringLiteral("Impressora"))
        .memo(QStringLiteral("Grupo"))
        .index(QStringLiteral("IX_TalaoPorImprimir_Posto"), {QStringLiteral("Posto"), QStringLiteral("IdDocumento")});
}
