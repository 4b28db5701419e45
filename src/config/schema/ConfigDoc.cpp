#include "db/Schema.h"

// The electronic-invoice signing settings: one enciphered value a three-digit key; a key
// may occur more than once (the last read wins).
void kravelo_schema_config_ConfigDoc(db::SchemaSet& s)
{
    s.table(QStringLiteral("ConfigDoc"))
        .key(QStringLiteral("IdKey"))
        .text(QStringLiteral("CodKey"), 3)
        .text(QStringLiteral("InfoKey"), 500)
        .text(QStringLiteral("Registo"), 19)
        .index(QStringLiteral("ChkPrim_ConfigDoc"), {QStringLiteral("CodKey")});
}
