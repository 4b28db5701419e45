/*
 * Declares a table of places keyed by document and kind together.
 */
#include "db/Schema.h"

// Loading (Tipo 0), unloading (1) and a third place (2) of a document.
void kravelo_schema_documents_DocumentoCarga(db::SchemaSet& s)
{
    // Tipo is part of the key: rows 0 and 1 of one document stand side by side, but a second row 0
    // for it is refused.
    s.table(QStringLiteral("DocumentoCarga"))
        .lng(QStringLiteral("IdDocumento"), true)
        .small(QStringLiteral("Tipo"), true, QStringLiteral("0"))
        .text(QStringLiteral("Morada"), 100)
        .text(QStringLiteral("Localidade"), 50)
        .text(QStringLiteral("CPostal"), 20)
        .text(QStringLiteral("Notas"), 250)
        .text(QStringLiteral("Pais"), 10)
        .lng(QStringLiteral("IdLocal"), false, QStringLiteral("0"))
        .audit()
        .pk({QStringLiteral("IdDocumento"), QStringLiteral("Tipo")});
}
