#include "db/Schema.h"

// Per-entity and per-month document counters. The keys make a second first-row insert by
// another sale point fail instead of creating a duplicate counter.
void kravelo_schema_documents_NumeraDoc(db::SchemaSet& s)
{
    db::TableDef& e = s.table(QStringLiteral("NumeraDoc"));
    e.small(QStringLiteral("TipoEntidade"), true);
    e.lng(QStringLiteral("IdEntidade"), true);
    e.lng(QStringLiteral("IdTipoDoc"), true);
    e.lng(QStringLiteral("UltNumeroDoc"), false, QStringLiteral("0"));
    e.audit();
    e.pk({QStringLiteral("TipoEntidade"), QStringLiteral("IdEntidade"), QStringLiteral("IdTipoDoc")});

    db::TableDef& m = s.table(QStringLiteral("NumeraDocMes"));
    m.lng(QStringLiteral("AnoMesDoc"), true);
    m.lng(QStringLiteral("IdTipoDoc"), true);
    m.lng(QStringLiteral("UltNumeroDoc"), false, QStringLiteral("0"));
    m.audit();
    m.pk({QStringLiteral("AnoMesDoc"), QStringLiteral("IdTipoDoc")});
}
