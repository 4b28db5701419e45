#include "db/Schema.h"

// The signature of the declared structure the database was last brought up to: a start
// that finds the program's own signature here knows there is nothing to add.
void kravelo_schema_config_EstruturaBD(db::SchemaSet& s)
{
    s.table(QStringLiteral("EstruturaBD"))
        .text(QStringLiteral("Assinatura"), 64, true, QStringLiteral("''"))
        .text(QStringLiteral("DataEstrutura"), 19)
        .text(QStringLiteral("VersaoPrograma"), 30);
}
