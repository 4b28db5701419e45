/*
 * Declares the tables behind the pricing of a document line, one block per table, through three
 * small helpers that add runs of required columns defaulting to 0. Tables that may hold several
 * rows for the same ids, such as quantity steps, get their own id key; matrix tables are keyed by
 * the ids that select a cell. Each block finishes its table before requesting the next.
 */
#include "db/Schema.h"

// What a product's price, discounts and commission on a document line are read from:
// special prices, promotions, family, customer-type, brand and cross discounts, the
// commission matrix, the VAT matrix and the opening average costs.
void kravelo_schema_stock_Precos(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    // The table is a parameter because the helpers serve every block; it is taken by reference so
    // that columns land in the schema's own definition. The parameter type must be spelled out,
    // since a braced list cannot be deduced by an auto parameter. Names arrive as run-time
    // pointers, so fromLatin1 is used where QStringLiteral would need a literal.
    auto dinheiro = [&](db::TableDef& t, std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.money(QString::fromLatin1(n), true, zero);
    };
    auto longo = [&](db::TableDef& t, std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.lng(QString::fromLatin1(n), true, zero);
    };
    auto pequeno = [&](db::TableDef& t, std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) t.small(QString::fromLatin1(n), true, zero);
    };

    db::TableDef& cd = s.table(QStringLiteral("ClienteDesconto"));
    cd.key(QStringLiteral("IdCliDesc"));
    longo(cd, {"IdProduto", "IdCliente"});
    dinheiro(cd, {"Quantidade", "DescProduto", "D2Produto", "PrecoProduto"});
    // With the product first, the index also serves a search by product alone, but not one by
    // customer alone.
    cd.index(QStringLiteral("IX_ClienteDesconto_Prod"), {QStringLiteral("IdProduto"), QStringLiteral("IdCliente")});

    db::TableDef& pr = s.table(QStringLiteral("Promocao"));
    pr.key(QStringLiteral("IdPromo"));
    pr.text(QStringLiteral("DescPromo"), 50);
    pequeno(pr, {"ActivaPromo", "TabelaPromo", "FiltroCliPromo"});
    pr.text(QStringLiteral("DtIniPromo"), 10);
    pr.text(QStringLiteral("DtFimPromo"), 10);
    // Omitted limits take the default, yet the columns are not required and accept an explicit
    // NULL. They are text, so comparisons go by character: "10" sorts before "9" unless codes are
    // padded to equal length.
    for (const char* n : {"ClInfPromo", "ClSupPromo", "ArmInfPromo", "ArmSupPromo", "CodInfPromo", "CodSupPromo"})
        pr.text(QString::fromLatin1(n), 20, false, QStringLiteral("''"));
    dinheiro(pr, {"CorteComiPromo"});
    pr.audit();

    db::TableDef& pl = s.table(QStringLiteral("PromocaoLinha"));
    pl.key(QStringLiteral("IdLinPromo"));
    longo(pl, {"IdPromo", "IdProduto"});
    dinheiro(pl, {"QuantLinPromo", "PvpLinPromo", "D1LinPromo", "D2LinPromo", "D3LinPromo"});
    // Pricing starts from a product, so the index is on IdProduto; listing the lines of one
    // promotion by IdPromo is not covered by it.
    pl.index(QStringLiteral("IX_PromocaoLinha_Prod"), {QStringLiteral("IdProduto")});

    db::TableDef& fd = s.table(QStringLiteral("FamiliaDesconto"));
    fd.key(QStringLiteral("IdFamDesc"));
    longo(fd, {"IdFamilia", "IdCliente"});
    dinheiro(fd, {"Quantidade", "Desconto", "Desconto2"});

    db::TableDef& td = s.table(QStringLiteral("TipoClienteDesconto"));
    td.key(QStringLiteral("IdTipoCliDesc"));
    longo(td, {"IdTipoCliente", "IdProduto"});
    dinheiro(td, {"Quantidade", "Desconto", "Desconto2", "Preco"});

    db::TableDef& tab = s.table(QStringLiteral("TabDescontos"));
    longo(tab, {"IDTipoProduto", "IDTipoCliente", "IdTabela"});
    dinheiro(tab, {"PercDesconto", "PercDesconto2"});
    // All three ids form the key: (3, 2, 0) and (3, 2, 1) are separate rows. An id left out of an
    // insert becomes 0 and counts as a key value, so a second such row with the same other ids is
    // rejected.
    tab.pk({QStringLiteral("IDTipoProduto"), QStringLiteral("IDTipoCliente"), QStringLiteral("IdTabela")});

    db::TableDef& ma = s.table(QStringLiteral("Marca"));
    ma.key(QStringLiteral("IdMarca"));
    ma.text(QStringLiteral("CodMarca"), 20);
    ma.text(QStringLiteral("DescMarca"), 50);
    dinheiro(ma, {"DEMarca"});
    ma.audit();

    db::TableDef& md = s.table(QStringLiteral("MarcaDesconto"));
    longo(md, {"IdMarca", "IdEntidade"});
    dinheiro(md, {"DE1"});
    md.pk({QStringLiteral("IdMarca"), QStringLiteral("IdEntidade")});

    db::TableDef& co = s.table(QStringLiteral("Comissoes"));
    longo(co, {"ClasseVend", "ClasseProd", "IdTabela"});
    dinheiro(co, {"PercComi"});
    // One percentage per seller class, product class and table number, so changing a rate means
    // updating the row, not adding another.
    co.pk({QStringLiteral("ClasseVend"), QStringLiteral("ClasseProd"), QStringLiteral("IdTabela")});

    db::TableDef& fa = s.table(QStringLiteral("Familia"));
    fa.key(QStringLiteral("IdFamilia"));
    fa.text(QStringLiteral("CodFamilia"), 20);
    fa.text(QStringLiteral("DescFamilia"), 50);
    dinheiro(fa, {"DescontoFamilia", "D2Familia", "ComiFamilia"});
    pequeno(fa, {"ClasseDescFamilia", "ClasseComiFamilia"});
    fa.audit();

    db::TableDef& tp = s.table(QStringLiteral("TipoProduto"));
    tp.key(QStringLiteral("IdTipoProduto"));
    tp.text(QStringLiteral("CodTipoProduto"), 20);
    tp.text(QStringLiteral("DescTipoProduto"), 50);
    dinheiro(tp, {"ComiTipoProduto", "ClComiTipoProduto"});
    tp.audit();

    db::TableDef& cb = s.table(QStringLiteral("ProdutoCodBar"));
    cb.key(QStringLiteral("IdProdCodBar"));
    longo(cb, {"IdProduto"});
    cb.text(QStringLiteral("CodBarProduto"), 25);
    dinheiro(cb, {"QtProduto"});
    cb.text(QStringLiteral("UniBarProduto"), 10);
    // The bar code is indexed but is not the key, so this declaration does not make codes unique
    // across products.
    cb.index(QStringLiteral("IX_ProdutoCodBar_Cod"), {QStringLiteral("CodBarProduto")});

    // A rate is found by row (Linha) and column; the column number is part of the name, so a sixth
    // column needs a new entry in this list.
    db::TableDef& mi = s.table(QStringLiteral("MatrizIVA"));
    mi.key(QStringLiteral("Linha"));
    mi.text(QStringLiteral("DescMatriz"), 50);
    dinheiro(mi, {"Col01Iva", "Col02Iva", "Col03Iva", "Col04Iva", "Col05Iva"});

    db::TableDef& pm = s.table(QStringLiteral("ProdutoPmc"));
    longo(pm, {"IdProduto"});
    // Required and without a default, because it is part of the key: every insert must give a
    // date, and a product can keep one opening row per date.
    pm.text(QStringLiteral("DataPMC"), 10, true);
    dinheiro(pm, {"QtAcIniPMC", "ValAcIniPMC", "PmcIni"});
    pm.pk({QStringLiteral("IdProduto"), QStringLiteral("DataPMC")});

    db::TableDef& pc = s.table(QStringLiteral("ProdutoComposto"));
    pc.key(QStringLiteral("IdProdComposto"));
    longo(pc, {"IdProduto", "IdProdutoCompoe"});
    pequeno(pc, {"Linha", "OpSTProdutoComposto", "TPProdutoComposto"});
    dinheiro(pc, {"QtProdutoComposto", "PrProdutoComposto"});
    // Covers reading the rows of one IdProduto; finding which products use a given IdProdutoCompoe
    // is not covered.
    pc.index(QStringLiteral("IX_ProdutoComposto_Prod"), {QStringLiteral("IdProduto")});
}
