#include "db/Schema.h"

// Document lines.
void kravelo_schema_documents_LinhaDocumento(db::SchemaSet& s)
{
    s.table(QStringLiteral("LinhaDocumento"))
        .key(QStringLiteral("IdLinhaDoc"))
        .lng(QStringLiteral("IdDocumento"))
        .lng(QStringLiteral("IdProduto"), false, QStringLiteral("0"))
        .money(QStringLiteral("LiquidoLinhaDoc"), false, QStringLiteral("0"))
        .dbl(QStringLiteral("QuantLinhaDoc"), false, QStringLiteral("0"))
        .text(QStringLiteral("VolumeLinhaDoc"), 20)
        .money(QStringLiteral("IvaLinhaDoc"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIVaLinhaDoc"), 10)
        .audit()
        .index(QStringLiteral("IX_LinhaDocumento_Doc"), {QStringLiteral("IdDocumento")});
}
