#include "db/Schema.h"

// Restaurant tables and account cards, and the locations (rooms, terraces) they stand in.
void kravelo_schema_pos_Mesa(db::SchemaSet& s)
{
    s.table(QStringLiteral("Localizacao"))
        .key(QStringLiteral("IdLocalizacao"))
        .text(QStringLiteral("CodLocalizacao"), 10)
        .text(QStringLiteral("DescLocalizacao"), 50)
        // 1 active; any other value hides the location's tables.
        .small(QStringLiteral("ActivaLocalizacao"), false, QStringLiteral("1"))
        // Owner of every table of the location when not blank.
        .text(QStringLiteral("USERMESA"), 10)
        .small(QStringLiteral("TPvpLocalizacao"), false, QStringLiteral("0"))
        .audit();

    s.table(QStringLiteral("Mesa"))
        .key(QStringLiteral("IdMesa"))
        .text(QStringLiteral("CodMesa"), 10)
        .text(QStringLiteral("AbrevMesa"), 20)
        .text(QStringLiteral("DescMesa"), 50)
        .small(QStringLiteral("BloqueadaMesa"), false, QStringLiteral("0"))
        .text(QStringLiteral("ImgMesa"), 250)
        .small(QStringLiteral("EnganoMesa"), false, QStringLiteral("0"))
        .text(QStringLiteral("USERMESA"), 10)
        .lng(QStringLiteral("IdEntidade"), false, QStringLiteral("0"))
        .money(QStringLiteral("MaximoMesa"), false, QStringLiteral("0"))
        .small(QStringLiteral("PedeCliMesa"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdLocalizacao"), false, QStringLiteral("0"))
        .small(QStringLiteral("TPvpMesa"), false, QStringLiteral("0"))
        // The table's group on the tables screen (a free text) and the till it belongs to.
        .text(QStringLiteral("ObsMesa"), 50)
        .lng(QStringLiteral("IdCaixaMesa"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_Mesa_Cod"), {QStringLiteral("CodMesa")}, true);
}
