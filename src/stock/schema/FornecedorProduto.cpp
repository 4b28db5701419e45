/*
 * Declares two supplier tables in turn: one row per supplier and product with references, last
 * prices and statistics, then the quantity-dependent purchase conditions, which can hold several
 * rows for the same pair. Both are tied to products and suppliers only by id columns and indexes,
 * with no foreign key declared here.
 */
#include "db/Schema.h"

// A supplier's references, prices and purchase statistics of a product, and its purchase
// conditions by quantity.
void kravelo_schema_stock_FornecedorProduto(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& f = s.table(QStringLiteral("FornecedorProduto"));
    f.lng(QStringLiteral("IdFornecedor"), true);
    f.lng(QStringLiteral("IdProduto"), true);
    f.text(QStringLiteral("CodArtForn"), 25);
    f.text(QStringLiteral("DescArtForn"), 50);
    // These columns are required and default to 0, so a row created with just its two ids already
    // has numbers to add to.
    for (const char* n : {"PVPArtForn", "DescUltArtForn", "Desc2UltArtForn", "PUCArtFornSemDesc", "PUCArtForn", "AcQtCompForn",
                          "PUCArtFornMd", "PUCArtFornSemDescMd", "QtEncForn", "TotDiasEncForn", "PrazoMedioForn"})
        f.money(QString::fromLatin1(n), true, zero);
    f.small(QStringLiteral("PUCIvaIncArtForn"), true, zero);
    f.text(QStringLiteral("EtiqMd"), 10);
    f.dbl(QStringLiteral("CambioMd"), true, zero);
    f.lng(QStringLiteral("UltIdMoeda"), true, zero);
    f.text(QStringLiteral("DtUltCompraForn"), 10);
    f.text(QStringLiteral("DtUltEncForn"), 10);
    f.audit();
    // The pair is the key, so a second insert for the same supplier and product is rejected; both
    // ids lack a default and must be given.
    f.pk({QStringLiteral("IdFornecedor"), QStringLiteral("IdProduto")});
    f.index(QStringLiteral("IX_FornecedorProduto_Cod"), {QStringLiteral("IdFornecedor"), QStringLiteral("CodArtForn")});

    db::TableDef& c = s.table(QStringLiteral("FornecedorCompra"));
    c.key(QStringLiteral("IdFornCmp"));
    c.lng(QStringLiteral("IdEntidade"), true, zero);
    c.lng(QStringLiteral("Idproduto"), true, zero);
    // The key is IdFornCmp, so one supplier and product may have a row for quantity 10 and another
    // for 50.
    for (const char* n : {"QtFornCmp", "PvpFornCmp", "D1FornCmp", "D2FornCmp"})
        c.money(QString::fromLatin1(n), true, zero);
    c.small(QStringLiteral("ForcaFornCmp"), true, zero);
    c.index(QStringLiteral("IX_FornecedorCompra_Prod"), {QStringLiteral("IdEntidade"), QStringLiteral("Idproduto")});
}
