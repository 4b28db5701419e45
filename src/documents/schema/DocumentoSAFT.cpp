#include "db/Schema.h"

// The paper document (by hand, duplicate book...) a stored document copies. A series and
// number are recorded once per SAF-T code among the records in force (Facturado 1): the
// partial unique index keeps two sale points from recording the same one at once.
void kravelo_schema_documents_DocumentoSAFT(db::SchemaSet& s)
{
    s.table(QStringLiteral("DocumentoSAFT"))
        .key(QStringLiteral("IdDocSAFT"))
        .lng(QStringLiteral("IdDoc"), true)
        .small(QStringLiteral("TpTab"), false, QStringLiteral("0"))
        .text(QStringLiteral("SerieDoc"), 50)
        .lng(QStringLiteral("NumDoc"), false, QStringLiteral("0"))
        .text(QStringLiteral("SiglaDoc"), 5)
        .small(QStringLiteral("TpDoc"), false, QStringLiteral("0"))
        .small(QStringLiteral("Facturado"), false, QStringLiteral("0"))
        .audit()
        .index(QStringLiteral("IX_DocumentoSAFT_Doc"), {QStringLiteral("IdDoc"), QStringLiteral("TpTab")})
        .index(QStringLiteral("IX_DocumentoSAFT_EmVigor"), {QStringLiteral("SiglaDoc"), QStringLiteral("SerieDoc"), QStringLiteral("NumDoc")},
               true, QStringLiteral("Facturado = 1"));
}
