/*
 * Declares the link table between origin and destination lines, then three service tables reached
 * through their document line. Processa has an id key and can be walked in both directions; the
 * three service tables declare no key, only an index on IdLinhaDoc. ProcessoOUT and ProcessoIN
 * additionally carry IdLinhaProc, the column that refers to a further line.
 */
#include "db/Schema.h"

// Processing links between document lines, and the service-requisition records (the
// requisition, the goods sent out to the service and the goods that come back).
void kravelo_schema_stock_Processo(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& p = s.table(QStringLiteral("Processa"));
    p.key(QStringLiteral("IdProcessa"));
    for (const char* n : {"IdDocOrigem", "IdDocDestino", "IdLinOrigem", "IdLinDestino"})
        p.lng(QString::fromLatin1(n), true, zero);
    p.money(QStringLiteral("QtProc"), true, zero);
    p.text(QStringLiteral("ControloUser"), 10);
    p.text(QStringLiteral("ControloData"), 10);
    p.text(QStringLiteral("Registo"), 10);
    // The one default here that is not 0: an insert that omits StatusProc stores 1, so a row meant
    // to have another status must say so.
    p.small(QStringLiteral("StatusProc"), true, QStringLiteral("1"));
    p.small(QStringLiteral("TipoDocProc"), true, zero);
    // Undoing a line starts from the destination, while finding what was made from a line starts
    // from the origin; each direction needs its own index.
    p.index(QStringLiteral("IX_Processa_Destino"), {QStringLiteral("IdLinDestino")});
    p.index(QStringLiteral("IX_Processa_Origem"), {QStringLiteral("IdLinOrigem")});

    db::TableDef& req = s.table(QStringLiteral("ProcessoREQ"));
    req.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    req.lng(QStringLiteral("Idproduto"), true, zero);
    req.money(QStringLiteral("QtReq"), true, zero);
    req.money(QStringLiteral("QtProcReq"), true, zero);
    req.small(QStringLiteral("EstadoReq"), true, zero);
    req.audit();
    // With no key declared, rows are addressed by IdLinhaDoc, and an update by that column touches
    // every row of the line.
    req.index(QStringLiteral("IX_ProcessoREQ_Linha"), {QStringLiteral("IdLinhaDoc")});

    db::TableDef& out = s.table(QStringLiteral("ProcessoOUT"));
    out.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    out.lng(QStringLiteral("IdLinhaProc"), true, zero);
    out.lng(QStringLiteral("Idproduto"), true, zero);
    out.money(QStringLiteral("QtOut"), true, zero);
    out.money(QStringLiteral("QtProcOut"), true, zero);
    out.small(QStringLiteral("EstadoOut"), true, zero);
    out.audit();
    out.index(QStringLiteral("IX_ProcessoOUT_Linha"), {QStringLiteral("IdLinhaDoc")});

    // Unlike the other two, this table has no processed quantity and no state, so code shared
    // between the three cannot rely on those columns.
    db::TableDef& in = s.table(QStringLiteral("ProcessoIN"));
    in.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    in.lng(QStringLiteral("IdLinhaProc"), true, zero);
    in.lng(QStringLiteral("IdProduto"), true, zero);
    in.money(QStringLiteral("QtIN"), true, zero);
    in.audit();
    in.index(QStringLiteral("IX_ProcessoIN_Linha"), {QStringLiteral("IdLinhaDoc")});
}
