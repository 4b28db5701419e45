/*
 * Adds one table to the schema set in a single chained declaration.
 */
#include "db/Schema.h"

// The traveller's data of a tax-free sale: one row per document.
void kravelo_schema_documents_DocTaxFree(db::SchemaSet& s)
{
    // IdDocumento is required and is the whole primary key, so a second row for the same document
    // is refused.
    s.table(QStringLiteral("DocTaxFree"))
        .lng(QStringLiteral("IdDocumento"), true)
        .small(QStringLiteral("TpDocIdViaj"), false, QStringLiteral("0"))
        .text(QStringLiteral("NumDocIdViaj"), 50)
        .text(QStringLiteral("PaisDocIdViaj"), 10)
        .text(QStringLiteral("PaisResIdViaj"), 10)
        .text(QStringLiteral("NifResViaj"), 20)
        .text(QStringLiteral("DtNascViaj"), 10)
        .money(QStringLiteral("ValDevolver"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoTransacao"), false, QStringLiteral("0"))
        .audit()
        .pk({QStringLiteral("IdDocumento")});
}
