#include "db/Schema.h"

// Long company parameters: one row per key, the value as text of at most 500 characters.
void kravelo_schema_config_ConfigBIG(db::SchemaSet& s)
{
    s.table(QStringLiteral("ConfigBIG"))
        .text(QStringLiteral("FieldCFG"), 20, true)
        .text(QStringLiteral("ValueCFG"), 500)
        .text(QStringLiteral("RegistoCFG"), 10)
        .text(QStringLiteral("UserCFG"), 10)
        .pk({QStringLiteral("FieldCFG")});
}
