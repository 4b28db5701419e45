#include "db/Schema.h"

// Working times and hourly rates of people and machines (kept by the shop-floor programs,
// read here to cost a phase), and the production groups that start orders together.
void kravelo_schema_production_Producao(db::SchemaSet& s)
{
    const QString zero = QStringLiteral("0");
    s.table(QStringLiteral("TempoPessoa"))
        .key(QStringLiteral("IdTempo"))
        .lng(QStringLiteral("IdOrdemFase"), true, zero)
        .lng(QStringLiteral("IdPessoa"), true, zero)
        .lng(QStringLiteral("IdEquip"), true, zero)
        .small(QStringLiteral("TipoTempo"), true, zero)
        .money(QStringLiteral("DuracaoDecTempo"), true, zero)
        .money(QStringLiteral("ParagemTempo"), true, zero)
        .money(QStringLiteral("FactorTempo"))
        .small(QStringLiteral("SituacaoTempo"), true, zero)
        .small(QStringLiteral("EstadoInTempo"), true, zero)
        .small(QStringLiteral("EstadoOutTempo"), true, zero)
        .audit()
        .index(QStringLiteral("IX_TempoPessoa_Fase"), {QStringLiteral("IdOrdemFase")});
    s.table(QStringLiteral("RHumanos"))
        .key(QStringLiteral("IdPessoa"))
        .text(QStringLiteral("NomePessoa"), 50)
        .lng(QStringLiteral("IdTipoPessoa"), true, zero)
        .money(QStringLiteral("ValorHoraPessoa"))
        .audit();
    s.table(QStringLiteral("TipoPessoa")).key(QStringLiteral("IdTipoPessoa")).text(QStringLiteral("DescTipoPessoa"), 50).money(QStringLiteral("ValorHoraTipoPessoa")).audit();
    s.table(QStringLiteral("Equipamento"))
        .key(QStringLiteral("IdEquipamento"))
        .text(QStringLiteral("DescEquipamento"), 50)
        .lng(QStringLiteral("IdTipoEquipamento"), true, zero)
        .money(QStringLiteral("ValorHoraEquipamento"))
        .audit();
    s.table(QStringLiteral("TipoEquipamento"))
        .key(QStringLiteral("IdTipoEquipamento"))
        .text(QStringLiteral("DescTipoEquipamento"), 50)
        .money(QStringLiteral("ValorHoraTipoEquipamento"))
        .audit();
    // A phase's document of each direction, once saved and closed, locks it in that direction.
    s.table(QStringLiteral("OrdemFase")).small(QStringLiteral("StatusIN"), true, zero).small(QStringLiteral("StatusOUT"), true, zero);
}

