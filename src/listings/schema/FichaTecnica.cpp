/*
 * Declares six tables to the schema set, linked by number columns: phases carry their sheet's
 * IdFolha, and the input, equipment and person lines carry their phase's IdFase. The final outputs
 * hang directly from the sheet. The builder calls state keys, columns and indexes but no relation
 * between tables, so the links rest on column names and values alone. The indexes follow the way
 * down, by sheet for phases and by phase for lines, while sheets are indexed by code.
 */
#include "db/Schema.h"

// Production sheets (technical sheets) as the requirements calculator of the listings reads
// them: phases with their input, equipment and person lines, and the final outputs of each
// sheet. Only what the calculator reads; the production screens complete them.
// FolhaFase_IN: Origem 0 a material taken from stock; TipoFaseIN 0 part, 3 accessory, 4 module.
void kravelo_schema_listings_FichaTecnica(db::SchemaSet& s)
{
    // Default handed over as text and shared by the number and money columns below; the key
    // columns are given none.
    const QString zero = QStringLiteral("0");
    s.table(QStringLiteral("FolhaProducao"))
        .key(QStringLiteral("IdFolha"))
        .text(QStringLiteral("CodFolha"), 30)
        .text(QStringLiteral("DescFolha"), 100)
        .index(QStringLiteral("IX_FolhaProducao_Cod"), {QStringLiteral("CodFolha")});
    s.table(QStringLiteral("FolhaFase"))
        .key(QStringLiteral("IdFase"))
        .lng(QStringLiteral("IdFolha"), true, zero)
        .small(QStringLiteral("NumFase"), true, zero)
        .index(QStringLiteral("IX_FolhaFase_Folha"), {QStringLiteral("IdFolha")});
    s.table(QStringLiteral("FolhaFase_IN"))
        .key(QStringLiteral("IdFaseIn"))
        .lng(QStringLiteral("IdFase"), true, zero)
        .small(QStringLiteral("NumLinha"), true, zero)
        .lng(QStringLiteral("IdProduto"), true, zero)
        .money(QStringLiteral("Qt"), true, zero)
        .small(QStringLiteral("Origem"), true, zero)
        .small(QStringLiteral("TabFaseIN"), true, zero)
        .small(QStringLiteral("TipoFaseIN"), true, zero)
        .index(QStringLiteral("IX_FolhaFase_IN_Fase"), {QStringLiteral("IdFase")});
    s.table(QStringLiteral("FolhaFase_EQUIP"))
        .key(QStringLiteral("IdFaseEquip"))
        .lng(QStringLiteral("IdFase"), true, zero)
        .small(QStringLiteral("NumLinha"), true, zero)
        .lng(QStringLiteral("IdEquip"), true, zero)
        .money(QStringLiteral("Tempo"), true, zero)
        .money(QStringLiteral("Arranque"), true, zero)
        .index(QStringLiteral("IX_FolhaFase_EQUIP_Fase"), {QStringLiteral("IdFase")});
    s.table(QStringLiteral("FolhaFase_PESSOA"))
        .key(QStringLiteral("IdFasePessoa"))
        .lng(QStringLiteral("IdFase"), true, zero)
        .small(QStringLiteral("NumLinha"), true, zero)
        .lng(QStringLiteral("IdPessoa"), true, zero)
        .money(QStringLiteral("Tempo"), true, zero)
        .money(QStringLiteral("Quantidade"), true, zero)
        .index(QStringLiteral("IX_FolhaFase_PESSOA_Fase"), {QStringLiteral("IdFase")});
    // Indexed by product and not by sheet: the quick search here goes from an IdProduto to the
    // sheets that give it.
    s.table(QStringLiteral("FolhaSaidas_Finais"))
        .key(QStringLiteral("IdSaida"))
        .lng(QStringLiteral("IdFolha"), true, zero)
        .lng(QStringLiteral("IdProduto"), true, zero)
        .money(QStringLiteral("Qt"), true, zero)
        .index(QStringLiteral("IX_FolhaSaidas_Finais_Prod"), {QStringLiteral("IdProduto")});
}
