#include "db/Schema.h"

// The company's VAT rates (PercTipoIva in percent). The integration codes come with the
// schema upgrade steps.
void kravelo_schema_documents_TipoIva(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("TipoIva"));
    t.key(QStringLiteral("IdTipoIva"));
    t.text(QStringLiteral("CodTipoIva"), 10, true);
    t.text(QStringLiteral("DesTipoIva"), 50);
    t.money(QStringLiteral("PercTipoIva"), false, QStringLiteral("0"));
    t.audit();
}
