#include "db/Schema.h"

// User-defined listings: one row a listing, its layout string (ConfListagem) holding the
// header, the enciphered script and the report layout; UserLista gives single users a listing
// that is not open to all.
void kravelo_schema_listings_Listagens(db::SchemaSet& s)
{
    s.table(QStringLiteral("Listagens"))
        .lng(QStringLiteral("NumListagem"), true, QStringLiteral("0"))
        .small(QStringLiteral("TodosListagem"), true, QStringLiteral("1"))
        .small(QStringLiteral("TemListagem"), true, QStringLiteral("1"))
        .text(QStringLiteral("DescListagem"), 50)
        .memo(QStringLiteral("SQLListagem"))
        .text(QStringLiteral("RefListagem"), 25)
        .text(QStringLiteral("ImpressoraListagem"), 100)
        .memo(QStringLiteral("ConfListagem"))
        .text(QStringLiteral("DataListagem"), 10)
        .text(QStringLiteral("NomeMenuListagem"), 50)
        .small(QStringLiteral("MenuListagem"), true, QStringLiteral("0"))
        .text(QStringLiteral("VersaoListagem"), 10)
        .small(QStringLiteral("FormListagem"), true, QStringLiteral("0"))
        .audit()
        .pk({QStringLiteral("NumListagem")});
    s.table(QStringLiteral("UserLista"))
        .text(QStringLiteral("CodUser"), 20, true, QStringLiteral("''"))
        .lng(QStringLiteral("NumListagem"), true, QStringLiteral("0"))
        .pk({QStringLiteral("CodUser"), QStringLiteral("NumListagem")});
}
