#include "db/Schema.h"

// VAT exemption reasons: the program's code and the tax authority's code.
void kravelo_schema_documents_TipoIvaIsencao(db::SchemaSet& s)
{
    s.table(QStringLiteral("TipoIvaIsencao"))
        .text(QStringLiteral("CodIIva"), 10, true)
        .text(QStringLiteral("DescIIva"), 250)
        .text(QStringLiteral("CodATIIva"), 10)
        .audit()
        .pk({QStringLiteral("CodIIva")});
}
