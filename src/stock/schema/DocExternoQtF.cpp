#include "db/Schema.h"

// The local copy of every invoiced quantity reported to the outside order system
// (Operacao 0 processed, 1 processing reversed; Quantidade always positive).
void kravelo_schema_stock_DocExternoQtF(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocExternoQtF"))
        .key(QStringLiteral("IdQtF"))
        .text(QStringLiteral("Numero"), 50)
        .lng(QStringLiteral("LinhaDocumento"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinhaDocEC"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocumentoEC"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinhaDocFT"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocumentoFT"), true, QStringLiteral("0"))
        .text(QStringLiteral("OperadorDV"), 10)
        .text(QStringLiteral("DataHoraDV"), 19)
        .small(QStringLiteral("Operacao"), true, QStringLiteral("0"))
        .money(QStringLiteral("Quantidade"), true, QStringLiteral("0"));
}
