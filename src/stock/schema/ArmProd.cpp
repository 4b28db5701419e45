#include "db/Schema.h"

// The warehouse copy of a product's stock counters, one row per product and warehouse,
// with the warehouse's own price scheme and direct prices. The stock poster creates a row
// with zero counters before the first movement into its warehouse.
void kravelo_schema_stock_ArmProd(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("ArmProd"));
    const QString zero = QStringLiteral("0");
    t.lng(QStringLiteral("Idproduto"), true);
    t.lng(QStringLiteral("IdArmazem"), true);
    for (const char* n : {"UsaPvpArmazem", "UsaPvpDirecto", "OrigPvp", "OrigPvp1", "OrigPvp2", "OrigPvp3", "PvpIvaInc",
                          "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3", "CtrStockProduto"})
        t.small(QString::fromLatin1(n), true, zero);
    for (const char* n : {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto", "PontoEncProduto", "StockMinProduto",
                          "QtStockProduto", "QtExtProduto", "QtResProduto", "QtPorFactProduto", "QtPorValProduto",
                          "AcQtCompProduto", "ValAcCompProduto", "AcQtVendProduto", "ValAcVendProduto", "AcQtDevForProduto",
                          "AcQtDevCliProduto", "AcQtInProduto", "ValAcInProduto", "AcQtOutProduto", "ValAcOutProduto",
                          "AcQtExiProduto", "ValAcExiProduto", "PUCProduto", "PUVProduto", "PUInProduto", "PUOutProduto",
                          "PUExiProduto", "AcQtEncCliProduto", "AcQtEncForProduto", "AcQtEncIntProduto",
                          "QtAcInProdProduto", "QtAcOutProdProduto", "ValAcInProdProduto", "ValAcOutProdProduto", "QtResProdProduto", "QtEmProdProduto"})
        t.money(QString::fromLatin1(n), true, zero);
    for (const char* n : {"DtUltCompProduto", "DtUltVendProduto", "DtUltDevForProduto", "DtUltDevCliProduto", "DtUltInProduto",
                          "DtUltOutProduto", "DtUltExiProduto", "DtUltEncCliProduto", "DtUltEncForProduto"})
        t.text(QString::fromLatin1(n), 10, false, QStringLiteral("''"));
    t.audit();
    t.pk({QStringLiteral("Idproduto"), QStringLiteral("IdArmazem")});
    t.index(QStringLiteral("IX_ArmProd_Armazem"), {QStringLiteral("IdArmazem")});
}
