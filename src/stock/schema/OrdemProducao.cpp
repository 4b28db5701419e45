#include "db/Schema.h"

// Production orders, their phases and each phase's material plan (made outside this
// program; here they move through their states and take what the shop floor posts).
// EstadoOrdem: 0 open, 1 confirmed, 2 cancelled, 3 in production, 4 suspended, 5 closed,
// 6 interrupted. SituacaoFase: 0 launched, 1 scheduled, 2 in production, 3 ended, 4 stopped,
// 5 concluded.
void kravelo_schema_stock_OrdemProducao(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    db::TableDef& o = s.table(QStringLiteral("OrdemProducao"));
    o.key(QStringLiteral("IdOrdem"));
    o.text(QStringLiteral("CodOrdem"), 30);
    o.text(QStringLiteral("DescOrdem"), 100);
    o.small(QStringLiteral("EstadoOrdem"), true, zero);
    o.small(QStringLiteral("StatusOrdem"));
    o.small(QStringLiteral("TipoDestOrdem"), true, zero);
    o.lng(QStringLiteral("IdEntidade"), true, zero);
    o.lng(QStringLiteral("IdLinhaDoc"), true, zero);
    o.lng(QStringLiteral("IdGrupo"), true, zero);
    o.dbl(QStringLiteral("FactorOrdem"), true, QStringLiteral("1"));
    o.small(QStringLiteral("VaiCorteOrdem"), true, zero);
    o.small(QStringLiteral("SetWorkOrdem"), true, zero);
    o.lng(QStringLiteral("IdWFL"), true, zero);
    // An order split into sub-orders (TemSubOrdem 1); a sub-order names its order in IdOrdemRef.
    o.small(QStringLiteral("TemSubOrdem"), true, zero);
    o.lng(QStringLiteral("IdOrdemRef"), true, zero);
    o.text(QStringLiteral("DtConfirmacaoOrdem"), 10, false, QStringLiteral("''"));
    o.text(QStringLiteral("DtIniOrdem"), 10, false, QStringLiteral("''"));
    o.text(QStringLiteral("DtFimOrdem"), 10, false, QStringLiteral("''"));
    o.audit();
    o.index(QStringLiteral("IX_OrdemProducao_Linha"), {QStringLiteral("IdEntidade"), QStringLiteral("IdLinhaDoc")});

    db::TableDef& f = s.table(QStringLiteral("OrdemFase"));
    f.key(QStringLiteral("IdFase"));
    f.lng(QStringLiteral("IdOrdem"), true, zero);
    f.small(QStringLiteral("NumFase"), true, zero);
    f.text(QStringLiteral("DescFase"), 100);
    f.small(QStringLiteral("SituacaoFase"), true, zero);
    f.text(QStringLiteral("DtRealIniFase"), 10, false, QStringLiteral("''"));
    f.text(QStringLiteral("DtRealFimfase"), 10, false, QStringLiteral("''"));
    f.text(QStringLiteral("ObsFase"), 250);
    f.audit();
    f.index(QStringLiteral("IX_OrdemFase_Ordem"), {QStringLiteral("IdOrdem")});

    // Material in (Origem 0: stock material; n: the output of phase n of the same order) and out.
    for (const char* nome : {"OrdemFase_In", "OrdemFase_Out"}) {
        const bool entrada = QLatin1String(nome) == QLatin1String("OrdemFase_In");
        db::TableDef& l = s.table(QString::fromLatin1(nome));
        l.key(entrada ? QStringLiteral("IdFaseIn") : QStringLiteral("IdFaseOut"));
        l.lng(QStringLiteral("IdFase"), true, zero);
        l.small(QStringLiteral("NumFase"), true, zero);
        l.small(QStringLiteral("NumLinha"), true, zero);
        l.lng(QStringLiteral("IdProduto"), true, zero);
        l.lng(QStringLiteral("IdArmazem"), true, zero);
        l.money(QStringLiteral("Qt"), true, zero);
        l.money(QStringLiteral("QtReal"), true, zero);
        l.money(QStringLiteral("QtTmp"), true, zero);
        if (entrada) {
            l.small(QStringLiteral("Origem"), true, zero);
            l.money(QStringLiteral("QtDisp"), true, zero);
            l.small(QStringLiteral("NCatFaseIn"), true, zero);
            l.small(QStringLiteral("OffStFaseIN"), true, zero);
        } else {
            l.money(QStringLiteral("QtInterna"), true, zero);
            l.money(QStringLiteral("QtConsumida"), true, zero);
        }
        l.audit();
        l.index(QStringLiteral("IX_%1_Fase").arg(QString::fromLatin1(nome)),
                {QStringLiteral("IdFase"), QStringLiteral("IdProduto"), QStringLiteral("IdArmazem")});
    }

    s.table(QStringLiteral("WorkOrdem"))
        .key(QStringLiteral("IdWorkOrdem"))
        .lng(QStringLiteral("IdOrdem"), true, zero)
        .audit()
        .index(QStringLiteral("IX_WorkOrdem_Ordem"), {QStringLiteral("IdOrdem")});
}
