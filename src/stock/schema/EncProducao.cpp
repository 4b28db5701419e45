/*
 * Declares one table, EncProducao, with an own key, the document and line it counts for, seven
 * state counts and three control texts.
 */
#include "db/Schema.h"

// Production orders of a document line counted by state (rewritten by each recount).
void kravelo_schema_stock_EncProducao(db::SchemaSet& s)
{
    // Unlike the other stock tables, no zero default is passed for the counts, so an insert should
    // write each one itself.
    s.table(QStringLiteral("EncProducao"))
        .key(QStringLiteral("IdEP"))
        .lng(QStringLiteral("IdDoc"))
        .lng(QStringLiteral("IdLinha"))
        .small(QStringLiteral("Aberta"))
        .small(QStringLiteral("Confirmada"))
        .small(QStringLiteral("Anulada"))
        .small(QStringLiteral("Producao"))
        .small(QStringLiteral("Suspensa"))
        .small(QStringLiteral("Encerrada"))
        .small(QStringLiteral("Interrompida"))
        .text(QStringLiteral("Registo"), 10)
        .text(QStringLiteral("ControloData"), 10)
        .text(QStringLiteral("ControloUser"), 10);
}
