#include "db/Schema.h"

// Production groups (made outside this program): ActivoGrupo 0 open, 1 closed, 2 in
// production; an order belongs to at most one group.
void kravelo_schema_production_Grupo(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    s.table(QStringLiteral("PrdGrupo"))
        .key(QStringLiteral("IdGrupo"))
        .text(QStringLiteral("CodGrupo"), 20)
        .text(QStringLiteral("DescGrupo"), 100)
        .small(QStringLiteral("ActivoGrupo"), true, zero)
        .audit();
    s.table(QStringLiteral("PrdGrupoDetail"))
        .key(QStringLiteral("IdGrupoDetail"))
        .lng(QStringLiteral("IdOrdem"), true, zero)
        .lng(QStringLiteral("IdGrupo"), true, zero)
        .audit()
        .index(QStringLiteral("IX_PrdGrupoDetail_Ordem"), {QStringLiteral("IdOrdem")}, true);
}
