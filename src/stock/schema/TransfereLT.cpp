#include "db/Schema.h"

// Direct transfers of a quantity between two batches of one warehouse.
void kravelo_schema_stock_TransfereLT(db::SchemaSet& s)
{
    s.table(QStringLiteral("TransfereLT"))
        .key(QStringLiteral("IdTransfLT"))
        .lng(QStringLiteral("IdProduto"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdArmazem"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdOrigemLT"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDestinoLT"), true, QStringLiteral("0"))
        .money(QStringLiteral("QtMovLT"), true, QStringLiteral("0"))
        .text(QStringLiteral("DataMovLT"), 10)
        .text(QStringLiteral("Registo"), 10)
        .text(QStringLiteral("ControloData"), 10)
        .text(QStringLiteral("ControloUser"), 10);
}
