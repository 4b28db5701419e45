/*
 * Declares four tables that record what document lines did to stock, orders and proposals.
 * Movimento is the central one: MovimentoDV points back to it through IdMov, while MovimentoEnc
 * and MovimentoPro hang directly on a document line through IdLinhaDoc. Each table is completed
 * before the next is requested from the schema set. The links are plain id columns, so code that
 * deletes a movement must deal with its MovimentoDV rows itself.
 */
#include "db/Schema.h"

// Stock movements (one row per posted line, two for a transfer to another warehouse), the
// links of customer returns to the delivery movement they lowered, and the order and
// proposal records of order and proposal lines.
void kravelo_schema_stock_Movimento(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& m = s.table(QStringLiteral("Movimento"));
    m.key(QStringLiteral("IdMov"));
    m.lng(QStringLiteral("IdProduto"), true, zero);
    m.small(QStringLiteral("TipoEntMov"), true, zero);
    m.lng(QStringLiteral("IdEntidade"), true, zero);
    m.text(QStringLiteral("DataMov"), 10);
    m.small(QStringLiteral("TipoOpMov"), true, zero);
    for (const char* n : {"QtInMov", "QtOutMov", "PvPMov", "ValInMov", "ValOutMov"})
        m.money(QString::fromLatin1(n), true, zero);
    // Quantity and value name their document and line separately, so one movement can take its
    // quantity from one line and its value from another; 0 is the default for a side that is not
    // filled in.
    for (const char* n : {"IdDocQtMov", "IdDocValMov", "IdLinDocQtMov", "IdLinDocValMov"})
        m.lng(QString::fromLatin1(n), true, zero);
    m.money(QStringLiteral("CustoVendaMov"), true, zero);
    m.small(QStringLiteral("IntCTBMov"), true, zero);
    m.text(QStringLiteral("ControloUser"), 10);
    m.text(QStringLiteral("ControloData"), 10);
    m.text(QStringLiteral("Registo"), 10);
    m.small(QStringLiteral("ActCVMov"), true, zero);
    m.small(QStringLiteral("ProcMov"), true, zero);
    m.lng(QStringLiteral("IdArmazemMov"), true, zero);
    m.small(QStringLiteral("PCOpMov"), true, zero);
    m.lng(QStringLiteral("IdProdPaiMov"), true, zero);
    m.lng(QStringLiteral("IdLote"), true, zero);
    // The undo of a line names these two indexes.
    m.index(QStringLiteral("ChaveMovimentoLinhaQt"), {QStringLiteral("IdLinDocQtMov")});
    // A search by IdLinDocValMov cannot use the quantity index, hence a second one. Renaming
    // either index here also means changing the statements that name it.
    m.index(QStringLiteral("ChaveMovimentoLinhaVal"), {QStringLiteral("IdLinDocValMov")});
    // Product comes first, so this serves one product over a span of dates, not a search by date
    // alone. DataMov is text, so the order is by characters.
    m.index(QStringLiteral("IX_Movimento_ProdutoData"), {QStringLiteral("IdProduto"), QStringLiteral("DataMov")});

    db::TableDef& dv = s.table(QStringLiteral("MovimentoDV"));
    dv.key(QStringLiteral("IdMovDV"));
    dv.lng(QStringLiteral("IdMov"), true, zero);
    dv.money(QStringLiteral("QtDV"), true, zero);
    dv.lng(QStringLiteral("IdProdDV"), true, zero);
    dv.lng(QStringLiteral("IdDocDV"), true, zero);
    dv.lng(QStringLiteral("IdLinDV"), true, zero);
    dv.audit();
    // Indexed by the returning line, so the links a return made can be found from that line
    // without knowing the movements.
    dv.index(QStringLiteral("IX_MovimentoDV_Linha"), {QStringLiteral("IdLinDV")});

    db::TableDef& enc = s.table(QStringLiteral("MovimentoEnc"));
    enc.key(QStringLiteral("IdMovEnc"));
    enc.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    enc.lng(QStringLiteral("IdProduto"), true, zero);
    enc.money(QStringLiteral("QtMovEnc"), true, zero);
    enc.money(QStringLiteral("QtProcMovEnc"), true, zero);
    enc.small(QStringLiteral("TipoMovEnc"), true, zero);
    enc.lng(QStringLiteral("IdEntidade"), true, zero);
    enc.index(QStringLiteral("IX_MovimentoEnc_Linha"), {QStringLiteral("IdLinhaDoc")});

    // Same shape as MovimentoEnc with its own column names; the two blocks are written separately,
    // so a column added to one has to be added to the other by hand.
    db::TableDef& pro = s.table(QStringLiteral("MovimentoPro"));
    pro.key(QStringLiteral("IdMovPro"));
    pro.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    pro.lng(QStringLiteral("IdProduto"), true, zero);
    pro.money(QStringLiteral("QtMovPro"), true, zero);
    pro.money(QStringLiteral("QtProcMovPro"), true, zero);
    pro.small(QStringLiteral("TipoMovPro"), true, zero);
    pro.lng(QStringLiteral("IdEntidade"), true, zero);
    pro.index(QStringLiteral("IX_MovimentoPro_Linha"), {QStringLiteral("IdLinhaDoc")});
}
