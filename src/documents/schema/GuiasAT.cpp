#include "db/Schema.h"

// Transport guides with the code the tax authority gave them, filled by the outside system;
// the till looks a session's global guide up here when it is not among DocumentoEnvio.
void kravelo_schema_documents_GuiasAT(db::SchemaSet& s)
{
    s.table(QStringLiteral("GuiasAT"))
        .key(QStringLiteral("IdGuiaAT"))
        .lng(QStringLiteral("IdDocumento"), true)
        .text(QStringLiteral("AtDocCodeID"), 200)
        .audit()
        .index(QStringLiteral("IX_GuiasAT_Codigo"), {QStringLiteral("AtDocCodeID")});
}
