#include "db/Schema.h"

// Products: identity, prices, VAT, discount and commission inputs, and the running stock
// counters the stock poster updates relatively (they start at zero and are never NULL, so
// "column + q" always has a value). The upgrade steps add InopProduto, the fuel-note
// columns and their defaults.
void kravelo_schema_stock_Produto(db::SchemaSet& s)
{
    db::TableDef& t = s.table(QStringLiteral("Produto"));
    const QString zero = QStringLiteral("0");
    auto dinheiro = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.money(QString::fromLatin1(n), true, zero);
    };
    auto pequeno = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.small(QString::fromLatin1(n), true, zero);
    };
    auto longo = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.lng(QString::fromLatin1(n), true, zero);
    };
    auto data = [&](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.text(QString::fromLatin1(n), 10, false, QStringLiteral("''"));
    };
    t.key(QStringLiteral("IdProduto"));
    t.text(QStringLiteral("RefProduto"), 25);
    t.text(QStringLiteral("DescProduto"), 50);
    t.money(QStringLiteral("TIvaProduto"), false, zero);
    t.text(QStringLiteral("CodIIvaProduto"), 10);
    t.small(QStringLiteral("SaftProduto"), false, zero); // 1: a service (tax-authority type)
    t.text(QStringLiteral("CodBarraProduto"), 25);
    t.text(QStringLiteral("DescUsrProduto"), 50);
    t.text(QStringLiteral("UnidProduto"), 10);
    t.text(QStringLiteral("ModProduto"), 30); // the product's model, kept by the product file
    t.text(QStringLiteral("DescUniLinProduto"), 50);
    t.text(QStringLiteral("Obs1Produto"), 250);
    t.text(QStringLiteral("Obs2Produto"), 250);
    t.text(QStringLiteral("Obs3Produto"), 250);
    t.text(QStringLiteral("Obs4Produto"), 250);
    // Note carried to order lines (after a leading ">"), and the picture of the product's key.
    t.text(QStringLiteral("ObsProduto"), 250);
    t.text(QStringLiteral("ImagemProduto"), 250);
    t.memo(QStringLiteral("TextoDocProduto"));
    data({"DtTxIva", "DtTxIvaCmp"});
    longo({"IdFamilia", "IdTipoProduto", "IdMarca", "TipoIvaProduto", "IdAssProduto", "IdFolhaREF"});
    // InternoProduto: the product's kind on the sale screen (2 a composite sold as its components).
    pequeno({"InternoProduto", "ActivoProduto", "ActProduto", "PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3", "TipoDescProduto",
             "UnidLinProduto", "UsaDescProduto", "St1Produto", "St2Produto", "St3Produto", "St4Produto",
             "UsaTxIvaCmpProduto", "IvaIncCmpProduto", "ControlaStock", "StockNegativo", "DescFamProduto", "ComiFamProduto",
             "ClasseComiProduto", "CompostoProduto", "TemAssProduto", "EditQtAssProduto", "AssVendProduto",
             "TpMolduraProduto", "PapelariaProduto", "TipoPeriodProduto", "FreqPeriodProduto", "TamPeriodProduto",
             "DiaPeriodProduto", "SeqPeriodProduto", "DevPeriodProduto", "ExportProduto", "CtrStockProduto",
             "CtrPVPMinProduto", "CtrMargMinProduto"});
    // 0 a material bought or taken from stock; any other value: made through its own sheet.
    pequeno({"TipoProdProduto"});
    dinheiro({"TxIvaOld", "TIVACmpProduto", "TxIvaOldCmp", "PesoUnidProduto", "DefQuantDocProduto", "DimXProduto",
              "PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto", "PvpValorProduto", "MMinPvpProduto",
              "MMinPvp1Produto", "MMinPvp2Produto", "MMinPvp3Produto", "DescBaseProduto", "D2BaseProduto",
              "ComiBaseProduto", "QtBaseCompostoProduto", "QtAssProduto", "LgMolduraProduto", "MinMolduraProduto",
              "DpMolduraProduto", "PVPMinimoProduto", "MargMinProduto", "PontoEncProduto", "StockMinProduto"});
    // Running counters (see the stock poster).
    dinheiro({"QtStockProduto", "QtExtProduto", "QtResProduto", "QtPorFactProduto", "QtPorValProduto",
              "AcQtCompProduto", "ValAcCompProduto", "AcQtVendProduto", "ValAcVendProduto", "AcQtDevForProduto",
              "AcQtDevCliProduto", "AcQtInProduto", "ValAcInProduto", "AcQtOutProduto", "ValAcOutProduto",
              "AcQtExiProduto", "ValAcExiProduto", "ValAcCVProduto", "QtAcCompPMC", "ValAcCompPMC", "QtAcIniPMC",
              "ValAcIniPMC", "PMCProduto", "PUCProduto", "PUVProduto", "PUInProduto", "PUOutProduto", "PUExiProduto",
              "AcQtEncCliProduto", "AcQtEncForProduto", "AcQtEncIntProduto", "QtAcInProdProduto", "QtAcOutProdProduto",
              "ValAcInProdProduto", "ValAcOutProdProduto", "QtResProdProduto", "QtEmProdProduto"});
    data({"DtUltCompProduto", "DtUltVendProduto", "DtUltDevForProduto", "DtUltDevCliProduto", "DtUltInProduto",
          "DtUltOutProduto", "DtUltExiProduto", "DtUltEncCliProduto", "DtUltEncForProduto"});
    // Area and volume per unit, summed over a document's lines.
    dinheiro({"DimYProduto", "DimZProduto"});
    t.audit();
    t.index(QStringLiteral("IX_Produto_Ref"), {QStringLiteral("RefProduto")});
    t.index(QStringLiteral("IX_Produto_CodBarra"), {QStringLiteral("CodBarraProduto")});
    // The product file's search as you type reads a range of descriptions.
    t.index(QStringLiteral("IX_Produto_Desc"), {QStringLiteral("DescProduto")});
}
