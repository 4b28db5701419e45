#include "db/Schema.h"

// User-defined listings (one row per listing, arriving from table copies: the program only
// reads them) and the per-user rights on the listings that are not open to everyone.
// TemListagem: 0 grid, 1 report, 2 command, 3 text listing (RefListagem names its file).
void kravelo_schema_listings_Listagens(db::SchemaSet& s)
{
    s.table(QStringLiteral("Listagens"))
        .lng(QStringLiteral("NumListagem"), true)
        .text(QStringLiteral("DescListagem"), 50)
        .small(QStringLiteral("TodosListagem"), true, QStringLiteral("0"))
        .small(QStringLiteral("TemListagem"), true, QStringLiteral("0"))
        .memo(QStringLiteral("SQLListagem"))
        .text(QStringLiteral("RefListagem"), 100)
        .text(QStringLiteral("ImpressoraListagem"), 100)
        .memo(QStringLiteral("ConfListagem"))
        .text(QStringLiteral("DataListagem"), 10)
        .text(QStringLiteral("NomeMenuListagem"), 50)
        .small(QStringLiteral("MenuListagem"), false, QStringLiteral("0"))
        .text(QStringLiteral("VersaoListagem"), 20)
        .small(QStringLiteral("FormListagem"), false, QStringLiteral("0"))
        .audit()
        .pk({QStringLiteral("NumListagem")});
    s.table(QStringLiteral("UserLista"))
        .text(QStringLiteral("CodUser"), 10, true)
        .lng(QStringLiteral("NumListagem"), true)
        .audit()
        .pk({QStringLiteral("CodUser"), QStringLiteral("NumListagem")});
}
