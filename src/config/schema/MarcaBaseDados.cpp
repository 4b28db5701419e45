#include "db/Schema.h"

// The database's own mark: a random name written once, when the company database is made
// (or first brought up by this version). A backup carries it, so a restore can tell a copy of
// this database from one of another company's, whatever their configured names say.
void kravelo_schema_config_MarcaBaseDados(db::SchemaSet& s)
{
    s.table(QStringLiteral("MarcaBaseDados")).text(QStringLiteral("Marca"), 40, true, QStringLiteral("''"));
}
