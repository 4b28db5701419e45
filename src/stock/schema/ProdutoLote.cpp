#include "db/Schema.h"

// Batches (editions) of products, their balances per warehouse and the batch movement of
// each document line.
void kravelo_schema_stock_ProdutoLote(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& l = s.table(QStringLiteral("ProdutoLote"));
    l.key(QStringLiteral("IdLote"));
    l.lng(QStringLiteral("IdProduto"), true, zero);
    l.text(QStringLiteral("CodLote"), 30);
    l.text(QStringLiteral("DtLote"), 10);
    l.text(QStringLiteral("DtValLote"), 10);
    l.lng(QStringLiteral("IdEntidade"), true, zero);
    l.small(QStringLiteral("TipoEntLote"), true, zero);
    l.money(QStringLiteral("QtInLote"), true, zero);
    l.money(QStringLiteral("QtOutLote"), true, zero);
    l.money(QStringLiteral("QtDevLote"), true, zero);
    l.small(QStringLiteral("CloseLote"), true, zero);
    l.audit();
    l.index(QStringLiteral("IX_ProdutoLote_Cod"), {QStringLiteral("IdProduto"), QStringLiteral("CodLote")});

    db::TableDef& a = s.table(QStringLiteral("ArmazemLote"));
    a.lng(QStringLiteral("IdLote"), true);
    a.lng(QStringLiteral("Idproduto"), true);
    a.lng(QStringLiteral("IdArmazem"), true);
    a.money(QStringLiteral("QtInLote"), true, zero);
    a.money(QStringLiteral("QtOutLote"), true, zero);
    a.money(QStringLiteral("QtDevLote"), true, zero);
    a.audit();
    a.pk({QStringLiteral("IdLote"), QStringLiteral("Idproduto"), QStringLiteral("IdArmazem")});

    db::TableDef& m = s.table(QStringLiteral("MovimentoLote"));
    m.key(QStringLiteral("IdMovLT"));
    m.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    m.lng(QStringLiteral("IdLote"), true, zero);
    m.lng(QStringLiteral("IdProduto"), true, zero);
    m.lng(QStringLiteral("IdArmazem"), true, zero);
    m.money(QStringLiteral("QtMovLT"), true, zero);
    m.small(QStringLiteral("OpMovLT"), true, zero);
    m.text(QStringLiteral("ControloData"), 10);
    m.text(QStringLiteral("Registo"), 10);
    m.text(QStringLiteral("Controlouser"), 10);
    m.index(QStringLiteral("IX_MovimentoLote_Linha"), {QStringLiteral("IdLinhaDoc")});
}
