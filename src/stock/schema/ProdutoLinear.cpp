#include "db/Schema.h"

// Linear-unit stock: pieces of a product per warehouse and piece size, and the log of the
// pieces each document line moved.
void kravelo_schema_stock_ProdutoLinear(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& p = s.table(QStringLiteral("ProdutoLinear"));
    p.key(QStringLiteral("IdProdLin"));
    p.lng(QStringLiteral("IdProduto"), true, zero);
    p.lng(QStringLiteral("IdArmazem"), true, zero);
    for (const char* n : {"DimXProduto", "DimYProduto", "DimZProduto", "NumElemProduto"})
        p.money(QString::fromLatin1(n), true, zero);
    p.text(QStringLiteral("DescElemProduto"), 50);
    p.text(QStringLiteral("ControloData"), 10);
    p.text(QStringLiteral("Registo"), 10);
    p.text(QStringLiteral("ControloUser"), 10);
    p.index(QStringLiteral("IX_ProdutoLinear_Prod"), {QStringLiteral("IdProduto"), QStringLiteral("IdArmazem")});

    db::TableDef& m = s.table(QStringLiteral("MovimentoLinear"));
    m.key(QStringLiteral("IdMovLin"));
    for (const char* n : {"IdDoc", "IdLinha", "IdProduto", "IdArmazem"})
        m.lng(QString::fromLatin1(n), true, zero);
    for (const char* n : {"QtMovL", "DimXMovL", "DimYMovL", "DimZMovL"})
        m.money(QString::fromLatin1(n), true, zero);
    m.text(QStringLiteral("DtMov"), 10);
    m.text(QStringLiteral("Registo"), 10);
    m.text(QStringLiteral("ControloUser"), 10);
    m.index(QStringLiteral("IX_MovimentoLinear_Linha"), {QStringLiteral("IdLinha")});
}
