#include "db/Schema.h"

// Lines of local documents that stand for lines of the outside order system's orders.
void kravelo_schema_documents_DocExternoLin(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocExternoLin"))
        .lng(QStringLiteral("IdDocumento"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinhaDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("NumDocExt"), 50)
        .lng(QStringLiteral("NumLinExt"), true, QStringLiteral("0"))
        .text(QStringLiteral("Registo"), 19)
        .text(QStringLiteral("ControloUser"), 10)
        .index(QStringLiteral("IX_DocExternoLin_Linha"), {QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocumento")});
}
