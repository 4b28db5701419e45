#include "db/Schema.h"

// Short company parameters: one row per key, the value as text of at most 20 characters.
void kravelo_schema_config_ConfigParam(db::SchemaSet& s)
{
    s.table(QStringLiteral("ConfigParam"))
        .text(QStringLiteral("FieldCFG"), 20, true)
        .text(QStringLiteral("ValueCFG"), 20)
        .text(QStringLiteral("RegistoCFG"), 10)
        .text(QStringLiteral("UserCFG"), 10)
        .pk({QStringLiteral("FieldCFG")});
}
