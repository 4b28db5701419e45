#include "db/Schema.h"

// The program's own record of database backups (the backup jobs add one row per copy);
// the company configuration reads the newest one for the backup reminder.
void kravelo_schema_config_RegistoBackup(db::SchemaSet& s)
{
    s.table(QStringLiteral("RegistoBackup"))
        .key(QStringLiteral("IdBackup"))
        .text(QStringLiteral("BaseDados"), 128, true)
        .text(QStringLiteral("NomeBackup"), 128)
        .text(QStringLiteral("DataBackup"), 19, true)
        .text(QStringLiteral("Dispositivo"), 128)
        .text(QStringLiteral("Local"), 250)
        .text(QStringLiteral("ControloUser"), 10)
        .index(QStringLiteral("IX_RegistoBackup_Data"), {QStringLiteral("BaseDados"), QStringLiteral("DataBackup")});
}
