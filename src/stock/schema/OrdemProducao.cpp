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
            // Pieces to cut, per-unit quantity (fixed lines keep it under a factor), accessories
            // and the edge-banding program with the edge codes of its four sides.
            l.lng(QStringLiteral("IdPeca"), true, zero);
            l.small(QStringLiteral("TipoFaseIn"), true, zero);
            l.money(QStringLiteral("QtuFaseIN"), true, zero);
            l.small(QStringLiteral("FixaFaseIN"), true, zero);
            l.lng(QStringLiteral("TabFaseIN"));
            l.lng(QStringLiteral("IdPrgOrla"), true, zero);
            for (const char* c : {"CodOrC1", "CodOrC2", "CodOrL1", "CodOrL2"}) l.text(QString::fromLatin1(c), 20);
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

    // People and machine time lines of a phase (kind 1: one identified person or machine).
    for (const char* nome : {"OrdemFase_Pessoa", "OrdemFase_Equip"}) {
        const bool pessoa = QLatin1String(nome) == QLatin1String("OrdemFase_Pessoa");
        db::TableDef& t = s.table(QString::fromLatin1(nome));
        t.key(pessoa ? QStringLiteral("IdFasePessoa") : QStringLiteral("IdFaseEquip"));
        t.lng(QStringLiteral("IdFase"), true, zero);
        t.small(QStringLiteral("NumFase"), true, zero);
        t.small(QStringLiteral("NumLinha"), true, zero);
        t.small(pessoa ? QStringLiteral("TipoPessoa") : QStringLiteral("TipoEquip"), true, zero);
        t.lng(pessoa ? QStringLiteral("IdPessoa") : QStringLiteral("IdEquip"), true, zero);
        t.money(QStringLiteral("Tempo"), true, zero);
        t.money(QStringLiteral("TempoReal"), true, zero);
        t.money(QStringLiteral("TempoTmp"), true, zero);
        if (pessoa) {
            t.money(QStringLiteral("Quantidade"), true, zero);
            t.money(QStringLiteral("QuantidadeReal"), true, zero);
            t.money(QStringLiteral("QuantidadeTmp"), true, zero);
        }
        t.audit();
        t.index(QStringLiteral("IX_%1_Fase").arg(QString::fromLatin1(nome)), {QStringLiteral("IdFase")});
    }

    // What an order delivers net of what its own later phases consume (rebuilt whole).
    s.table(QStringLiteral("OrdemSaidas_Finais"))
        .key(QStringLiteral("IdSaidaFinal"))
        .lng(QStringLiteral("IdOrdem"), true, zero)
        .lng(QStringLiteral("IdProduto"), true, zero)
        .money(QStringLiteral("Qt"), true, zero)
        .audit()
        .index(QStringLiteral("IX_OrdemSaidas_Finais_Ordem"), {QStringLiteral("IdOrdem")});

    // Edge-banding programs (four sides) and edge types, read by the checks before a confirmation.
    s.table(QStringLiteral("TabPrdMaqOrlar"))
        .key(QStringLiteral("IdMO"))
        .lng(QStringLiteral("IdORC1"), true, zero)
        .lng(QStringLiteral("IdORC2"), true, zero)
        .lng(QStringLiteral("IdORL1"), true, zero)
        .lng(QStringLiteral("IdORL2"), true, zero);
    s.table(QStringLiteral("TabPrdOrlaTipo")).key(QStringLiteral("IdOT")).text(QStringLiteral("CodOT"), 20);
}
