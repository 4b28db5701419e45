#include "db/Schema.h"

// Stock reserved by orders (per kind, product, warehouse, entity and delivery date) and the
// reorder alerts a movement leaves when stock falls to the reorder point.
void kravelo_schema_stock_Reservas(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& r = s.table(QStringLiteral("Reservas"));
    r.key(QStringLiteral("IdRes"));
    r.small(QStringLiteral("TipoRes"), true, zero);
    r.lng(QStringLiteral("IdprodutoRes"), true, zero);
    r.lng(QStringLiteral("IdArmazemRes"), true, zero);
    r.lng(QStringLiteral("IdEntidadeRes"), true, zero);
    r.text(QStringLiteral("DataEntregaRes"), 10);
    r.money(QStringLiteral("QuantidadeRes"), true, zero);
    r.audit();
    r.index(QStringLiteral("IX_Reservas_Produto"), {QStringLiteral("IdprodutoRes"), QStringLiteral("IdArmazemRes")});

    db::TableDef& e = s.table(QStringLiteral("EncomendaProduto"));
    e.key(QStringLiteral("IdEncProd"));
    e.lng(QStringLiteral("IdProduto"), true, zero);
    e.lng(QStringLiteral("IdArmazem"), true, zero);
    e.lng(QStringLiteral("IdLinha"), true, zero);
    e.lng(QStringLiteral("IdDocumento"), true, zero);
    e.audit();
}
