#include "db/Schema.h"

// Currencies other than the escudo and the euro, with their rates: escudos and euros per
// unit. Kept outside the program; the currency converter reads them.
void kravelo_schema_documents_Moeda(db::SchemaSet& s)
{
    s.table(QStringLiteral("Moeda"))
        .key(QStringLiteral("IdMoeda"))
        .text(QStringLiteral("CodMoeda"), 10)
        .text(QStringLiteral("DescMoeda"), 50)
        .dbl(QStringLiteral("TxConvEsc"))
        .dbl(QStringLiteral("TxConvEuro"))
        .audit();
}
