/*
 * Turns a step number into what the upgrade needs to know about it: its caption, the column that
 * shows whether it was applied, and the list of operations to run. A single table, indexed by step
 * number, feeds the caption and marker lookups, and through them both the pending check and the
 * built step. Definicao adds the operations by chained calls in phase order: drops, new columns or
 * tables, defaults or indexes, then updates of stored rows. The numbers in the table and the cases
 * of its switch must stay in step. Nothing here changes the database: the built step is only a
 * description until it is run.
 */
#include "db/PassosPosto.h"
#include "db/Connection.h"

namespace db::PassosPosto {

namespace {
// One row for a step. The three texts are UTF-8 literals, decoded each time they are asked for.
struct Info {
    const char* titulo;
    const char* tabela;
    // Where a step adds several columns only this one is looked for, so it has to be a column that
    // the step itself creates.
    const char* campo;
};

// The position in the array is the step number, so a row inserted in the middle would shift the
// later ones away from their cases in Definicao. Steps 9 and 10 share the table MsgCmdQRT and are
// told apart by their column alone. The last row, 20, has a caption and a marker but no operations
// in Definicao.
const Info kPassos[NumPassos] = {
    {"Controlo de Impressão Pedidos v3.1.21", "MesaPedidoLinha", "L1ImpLinPM"},
    {"Produtos Suspensos Temporáriamente v3.1.25", "Produto", "InopProduto"},
    {"Controlo de Fecho de Caixa 4.4.14", "Sessao", "IdFechoSessao"},
    {"Novos Campos em Pedidos v5.1.3", "MesaPedidoLinha", "StContaLinPM"},
    {"Origem dos Pedidos v5.3.6", "MesaPedidoLinha", "OrigemLinPM"},
    {"Observações nas Linhas Pedidos v5.4.5", "MesaPedidoLinha", "DescLinPM"},
    {"Notas nas Mesas", "MesaInfo", "IdSessao"},
    {"Confirmação de Pedidos na Linha", "MesaPedidoLinha", "OkLinPM"},
    {"Mensagens nas Linhas", "MesaPedidoLinha", "MsgLinPM"},
    {"Mensagens Internas", "MsgCmdQRT", "IdMsg"},
    {"Mensagens Internas v2", "MsgCmdQRT", "ServerMsg"},
    {"Tratamento de Iva em separado", "MesaPedidoLinha", "PvpLiqLinPM"},
    {"Certificação de Software (Guia=Conta)", "MesaPedidoLinha", "IdLinhaDoc"},
    {"Descontos nas Linhas", "MesaPedidoLinha", "TotLinPM"},
    {"Utilização de Lotes", "MesaPedidoLinha", "IdLote"},
    {"Modo POS", "MesaPedidoLinha", "RefIndicadaPM"},
    {"Dec. Lei 197 e 198/2012", "MesaPedidoLinha", "CodIIvaPM"},
    {"Consulta de Conta na Mesa", "MesaEntidade", "IdTipoPag"},
    {"Emissão de Créditos", "MesaPedidoLinha", "IdDoc"},
    {"Emissão eTaxFree", "MesaPedidoLinha", "LastIva"},
    {"Sessão e guia associada", "Sessao", "IdDocTrans"},
};

// Used by the builder calls only. The update statements spell the table name out, so a change here
// has to be made in their text too.
const QString MPL = QStringLiteral("MesaPedidoLinha");

// A column of MesaPedidoLinha with a default of 0: its default and the column are dropped.
void dropWithDefault(PassoActualizacao& p, const QString& column)
{
    // Meant for columns that get a default in phase 2. Columns that never have one are removed
    // with dropColumn alone.
    p.dropDefault(MPL, column).dropColumn(MPL, column);
}
} // namespace

QString Titulo(int passo)
{
    // The range is tested before the array is indexed: 20 still gives a caption, while 21 or -1
    // gives a null string.
    return passo >= 0 && passo < NumPassos ? QString::fromUtf8(kPassos[passo].titulo) : QString();
}

QString TabelaMarca(int passo)
{
    return passo >= 0 && passo < NumPassos ? QString::fromUtf8(kPassos[passo].tabela) : QString();
}

QString CampoMarca(int passo)
{
    return passo >= 0 && passo < NumPassos ? QString::fromUtf8(kPassos[passo].campo) : QString();
}

bool Necessita(Connection& cn, int passo)
{
    // Tested here as well as in the lookups, because outside the range they return empty names and
    // the connection would be asked about a column with no name.
    if (passo < 0 || passo >= NumPassos) return false;
    // The answer rests on the marker alone: if MesaPedidoLinha has L1ImpLinPM, step 0 counts as
    // done and L2ImpLinPM is not looked at. This holds together because a step runs in one
    // transaction, so its columns arrive together or not at all.
    return !cn.ColumnExists(TabelaMarca(passo), CampoMarca(passo));
}

QString MensagemFase(int fase)
{
    // Phase 3 is served by the default branch, which also catches any other number, such as 0 or
    // -1.
    switch (fase) {
    case 1: return QStringLiteral("Problemas ao criar a estrutura das Tabelas.");
    case 2: return QStringLiteral("Problemas ao modificar a estrutura das Tabelas.");
    default: return QStringLiteral("Problemas ao Actualizar as Tabelas.");
    }
}

PassoActualizacao Definicao(int passo)
{
    PassoActualizacao p;
    // Step 20 stops here too, although it has a caption. The caller gets a step with empty names
    // and no operations, so an empty list of operations is the sign that nothing was defined.
    if (passo < 0 || passo >= PassoSessao) return p;
    p.caption = Titulo(passo);
    p.markerTable = TabelaMarca(passo);
    p.markerColumn = CampoMarca(passo);
    // The same figure for every step, not a count of the ticks raised: step 13 raises seven (one
    // after the drops, four for its columns, one for the defaults, one for the update) and step 6
    // raises none.
    p.announced = 16;
    // Steps 3 and 7 share their code below, yet step 3 raises three ticks and step 7 four because
    // of this. For steps 9, 10 and 17 it is the only tick.
    p.tickAfterDrops = passo >= 7;
    using T = ColType;
    switch (passo) {
    case 0:
        // Dropping what is about to be added lets the step start from a known structure even where
        // part of it exists. Whatever those columns held is lost once the step commits.
        p.dropDefault(MPL, QStringLiteral("L1ImpLinPM")).dropDefault(MPL, QStringLiteral("L2ImpLinPM"))
            .dropColumn(MPL, QStringLiteral("L1ImpLinPM")).dropColumn(MPL, QStringLiteral("L2ImpLinPM"))
            // Columns of an early release spelled without the I.
            .dropColumn(MPL, QStringLiteral("L1mpLinPM")).dropColumn(MPL, QStringLiteral("L2mpLinPM"));
        // tick marks just the last operation of the chain, so the two columns raise one event
        // between them.
        p.addColumn(MPL, QStringLiteral("L1ImpLinPM"), T::Small).addColumn(MPL, QStringLiteral("L2ImpLinPM"), T::Small).tick();
        p.setDefault(MPL, QStringLiteral("L1ImpLinPM")).setDefault(MPL, QStringLiteral("L2ImpLinPM")).tick();
        // StatusLinPM is not created by this step, so it must already be in the table. With no
        // WHERE, each stored line has it reset to -1, and an error here undoes the new columns as
        // well.
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET L1ImpLinPM = 0, L2ImpLinPM = 0, StatusLinPM = -1")).tick();
        break;
    case 1:
        p.dropDefault(QStringLiteral("Produto"), QStringLiteral("InopProduto")).dropColumn(QStringLiteral("Produto"), QStringLiteral("InopProduto"));
        p.addColumn(QStringLiteral("Produto"), QStringLiteral("InopProduto"), T::Small).tick();
        p.setDefault(QStringLiteral("Produto"), QStringLiteral("InopProduto")).tick();
        // The default serves rows inserted from now on. Those already stored hold NULL until this
        // statement gives them 0.
        p.update(QStringLiteral("UPDATE Produto SET InopProduto = 0")).tick();
        break;
    case 2:
        p.dropDefault(QStringLiteral("Sessao"), QStringLiteral("IdFechoSessao")).dropColumn(QStringLiteral("Sessao"), QStringLiteral("IdFechoSessao"));
        p.addColumn(QStringLiteral("Sessao"), QStringLiteral("IdFechoSessao"), T::Long).tick();
        p.setDefault(QStringLiteral("Sessao"), QStringLiteral("IdFechoSessao")).tick();
        p.update(QStringLiteral("UPDATE Sessao SET IdFechoSessao = 0")).tick();
        break;
    case 3:
    case 4:
    case 7:
    case 8: {
        // Four steps differ only in the column name. Step 8 is reached by falling through the
        // other tests, so a new case label added to this group without its own test would silently
        // rebuild MsgLinPM.
        const QString c = passo == 3 ? QStringLiteral("StContaLinPM") : passo == 4 ? QStringLiteral("OrigemLinPM")
                        : passo == 7 ? QStringLiteral("OkLinPM") : QStringLiteral("MsgLinPM");
        dropWithDefault(p, c);
        p.addColumn(MPL, c, T::Small).tick();
        p.setDefault(MPL, c).tick();
        // The name is put into the text because a column cannot be a bound parameter. Step 4 gives
        // UPDATE MesaPedidoLinha SET OrigemLinPM = 0.
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET %1 = 0").arg(c)).tick();
        break;
    }
    case 5:
        // These texts get neither a default nor an update, so lines already stored keep NULL and
        // readers have to accept it.
        p.dropColumn(MPL, QStringLiteral("DescLinPM")).dropColumn(MPL, QStringLiteral("ObsLinPM"));
        p.addColumn(MPL, QStringLiteral("DescLinPM"), T::Text, 50).tick();
        p.addColumn(MPL, QStringLiteral("ObsLinPM"), T::Text, 50).tick();
        break;
    case 6: {
        // The whole table is replaced, rows included. The marker is its column IdSessao, so a
        // MesaInfo without that column is also treated as pending and rebuilt.
        p.dropTable(QStringLiteral("MesaInfo"));
        TableDef t{QStringLiteral("MesaInfo"), {}, {}, {}};
        t.key(QStringLiteral("IdMI")).lng(QStringLiteral("IdSessao")).money(QStringLiteral("Valor"))
            .text(QStringLiteral("Controlouser"), 10).text(QStringLiteral("ControloData"), 10).text(QStringLiteral("ControloTime"), 5);
        p.createTable(t);
        // Not unique, so several rows may carry the same IdSessao.
        p.createIndex(QStringLiteral("ChkPrimInfoMesa"), QStringLiteral("MesaInfo"), {QStringLiteral("IdSessao")});
        break;
    }
    case 9: {
        p.dropTable(QStringLiteral("MsgCmdQRT"));
        TableDef t{QStringLiteral("MsgCmdQRT"), {}, {}, {}};
        t.key(QStringLiteral("IdMsg")).text(QStringLiteral("MesaMsg"), 10).text(QStringLiteral("UserMsg"), 10)
            .lng(QStringLiteral("TipoMsg")).lng(QStringLiteral("StatusMsg")).lng(QStringLiteral("PdaMsg"));
        p.createTable(t);
        p.createIndex(QStringLiteral("ChkPrimMsgCmdQRT"), QStringLiteral("MsgCmdQRT"), {QStringLiteral("IdMsg")});
        break;
    }
    case 10:
        // Needs the table that step 9 creates, so 9 comes first. Running step 9 again drops
        // ServerMsg with its table, which makes this step pending once more.
        p.dropColumn(QStringLiteral("MsgCmdQRT"), QStringLiteral("ServerMsg"));
        p.addColumn(QStringLiteral("MsgCmdQRT"), QStringLiteral("ServerMsg"), T::Text, 10);
        break;
    case 11:
        dropWithDefault(p, QStringLiteral("PvpLiqLinPM"));
        dropWithDefault(p, QStringLiteral("UseLiqLinPM"));
        dropWithDefault(p, QStringLiteral("TxIVALinPM"));
        p.addColumn(MPL, QStringLiteral("UseLiqLinPM"), T::Small).tick();
        p.addColumn(MPL, QStringLiteral("PvpLiqLinPM"), T::Money).tick();
        p.addColumn(MPL, QStringLiteral("TxIvaLinPM"), T::Money).tick();
        p.setDefault(MPL, QStringLiteral("UseLiqLinPM")).setDefault(MPL, QStringLiteral("TxIvaLinPM"))
            .setDefault(MPL, QStringLiteral("PvpLiqLinPM")).tick();
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET TxIvaLinPM = 0, UseLiqLinPM = 0, PvpLiqLinPM = 0")).tick();
        break;
    case 12:
        dropWithDefault(p, QStringLiteral("IdDocumento"));
        dropWithDefault(p, QStringLiteral("IdLinhaDoc"));
        p.addColumn(MPL, QStringLiteral("IdDocumento"), T::Long).tick();
        p.addColumn(MPL, QStringLiteral("IdLinhaDoc"), T::Long).tick();
        p.setDefault(MPL, QStringLiteral("IdDocumento")).setDefault(MPL, QStringLiteral("IdLinhaDoc")).tick();
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = 0, IdLinhaDoc = 0")).tick();
        break;
    case 13:
        dropWithDefault(p, QStringLiteral("De1LinPM"));
        dropWithDefault(p, QStringLiteral("De2LinPM"));
        dropWithDefault(p, QStringLiteral("PvpLinPM"));
        dropWithDefault(p, QStringLiteral("TotLinPM"));
        p.addColumn(MPL, QStringLiteral("DE1LinPM"), T::Double).tick();
        p.addColumn(MPL, QStringLiteral("DE2LinPM"), T::Double).tick();
        p.addColumn(MPL, QStringLiteral("PvpLinPM"), T::Double).tick();
        p.addColumn(MPL, QStringLiteral("TotLinPM"), T::Double).tick();
        // A stored line with PvpArtLinPM 2.5 ends the step with both discounts at 0 and PvpLinPM
        // at 2.5.
        p.setDefault(MPL, QStringLiteral("PvpLinPM")).setDefault(MPL, QStringLiteral("TotLinPM"))
            .setDefault(MPL, QStringLiteral("DE1LinPM")).setDefault(MPL, QStringLiteral("DE2LinPM")).tick();
        // TotLinPM of the lines already stored stays NULL.
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET DE1LinPM = 0, DE2LinPM = 0, PvpLinPM = PvpArtLinPM")).tick();
        break;
    case 14:
        dropWithDefault(p, QStringLiteral("IdLote"));
        p.addColumn(MPL, QStringLiteral("IdLote"), T::Long).tick();
        p.setDefault(MPL, QStringLiteral("IdLote")).tick();
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET IdLote = 0")).tick();
        break;
    case 15:
        p.dropColumn(MPL, QStringLiteral("RefIndicadaPM"));
        dropWithDefault(p, QStringLiteral("IdPromoPM"));
        p.addColumn(MPL, QStringLiteral("IdPromoPM"), T::Long).tick();
        p.addColumn(MPL, QStringLiteral("RefIndicadaPM"), T::Text, 50).tick();
        p.setDefault(MPL, QStringLiteral("IdPromoPM")).tick();
        // RefIndicadaPM starts as a copy of the same line's RefArtLinPM. It has no default, so a
        // later insert that leaves it out stores NULL.
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET IdPromoPM = 0, RefIndicadaPM = RefArtLinPM")).tick();
        break;
    case 16:
        p.dropColumn(MPL, QStringLiteral("CodIIvaPM"));
        p.addColumn(MPL, QStringLiteral("CodIIvaPM"), T::Text, 4).tick();
        // Stored lines get an empty text, but no default is set, so new lines that omit the column
        // hold NULL. Both forms can be met in the same table.
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET CodIIvaPM = ''")).tick();
        break;
    case 17: {
        p.dropTable(QStringLiteral("MesaEntidade"));
        TableDef t{QStringLiteral("MesaEntidade"), {}, {}, {}};
        t.key(QStringLiteral("IdTab")).text(QStringLiteral("CodMesa"), 10).lng(QStringLiteral("IdEntidade"))
            .text(QStringLiteral("NomeMesa"), 50).text(QStringLiteral("MoraMesa"), 50).text(QStringLiteral("CPostMesa"), 50)
            .text(QStringLiteral("NIFMesa"), 15).text(QStringLiteral("PaisMesa"), 2)
            .lng(QStringLiteral("ParticularMesa")).lng(QStringLiteral("IdTipoPag"));
        p.createTable(t);
        // Allows one row for each CodMesa: a second insert with the same code is refused. Building
        // it meets no duplicates because the table has just been created.
        p.createIndex(QStringLiteral("ChkPrimMesaEntidade"), QStringLiteral("MesaEntidade"), {QStringLiteral("CodMesa")}, true);
        p.createIndex(QStringLiteral("ChkAltMesaEntidade"), QStringLiteral("MesaEntidade"), {QStringLiteral("IdTab")}, true);
        break;
    }
    case 18:
        dropWithDefault(p, QStringLiteral("IdDoc"));
        dropWithDefault(p, QStringLiteral("IdLinha"));
        p.addColumn(MPL, QStringLiteral("IdDoc"), T::Long).tick();
        p.addColumn(MPL, QStringLiteral("IdLinha"), T::Long).tick();
        p.setDefault(MPL, QStringLiteral("IdDoc")).setDefault(MPL, QStringLiteral("IdLinha")).tick();
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET IdDoc = 0, IdLinha = 0")).tick();
        break;
    case 19:
        dropWithDefault(p, QStringLiteral("LastIva"));
        dropWithDefault(p, QStringLiteral("LastPvp"));
        dropWithDefault(p, QStringLiteral("LastStat"));
        p.addColumn(MPL, QStringLiteral("LastIva"), T::Money).tick();
        p.addColumn(MPL, QStringLiteral("LastPvp"), T::Money).tick();
        p.addColumn(MPL, QStringLiteral("LastStat"), T::Small).tick();
        p.setDefault(MPL, QStringLiteral("LastIva")).setDefault(MPL, QStringLiteral("LastPvp"))
            .setDefault(MPL, QStringLiteral("LastStat")).tick();
        p.update(QStringLiteral("UPDATE MesaPedidoLinha SET LastIva = 0, LastPvp = 0, LastStat = 0")).tick();
        break;
    // Each number from 0 to 19 has its case, so this is not reached now. If PassoSessao grew
    // without a new case, the result would be a step with a caption and no operations.
    default:
        break;
    }
    return p;
}

} // namespace db::PassosPosto
