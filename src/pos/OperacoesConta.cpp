/*
 * Reads and changes the order lines of an account in MesaPedidoLinha, and builds the lines that a
 * credit note or a voucher brings into one. Moving a line reads it, takes the kitchen rule from
 * its state and writes only if that state still holds. Credits go in two steps: stored rows become
 * LinhaCredito values, priced by PrecoCredito where they come from a document, and PedidoCredito
 * then turns each into an account line. No state is kept between calls, as everything comes from
 * the connection and the arguments.
 */
#include "pos/OperacoesConta.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/CalculoValores.h"
#include "pos/ContaMesa.h"

namespace OperacoesConta {

namespace {

QVariant moeda(Currency c) { return QVariant::fromValue(c); }

// Amounts are read through their text, so the recordset does not hand them over as floating-point
// numbers.
Currency moedaTexto(const db::Recordset& rs, const QString& campo) { return DV2004RotinasBase::TextoParaMoeda(rs.Text(campo)); }

// Expects the columns that camposLinha selects; a field added here needs its column there too.
void leLinha(const db::Recordset& rs, Linha& l)
{
    l.id = int32_t(rs.Long(QStringLiteral("IdLinPM")));
    l.conta = rs.Text(QStringLiteral("CodMesa")).trimmed();
    l.referencia = rs.Text(QStringLiteral("RefArtLinPM")).trimmed();
    l.descricao = rs.Text(QStringLiteral("DescLinPM")).trimmed();
    l.observacoes = rs.Text(QStringLiteral("ObsLinPM")).trimmed();
    l.quantidade = moedaTexto(rs, QStringLiteral("QtArtLinPM"));
    l.preco = moedaTexto(rs, QStringLiteral("PvpArtLinPM"));
    l.estado = int16_t(rs.Long(QStringLiteral("StatusLinPM")));
    l.local1 = int16_t(rs.Long(QStringLiteral("L1ImpLinPM")));
    l.local2 = int16_t(rs.Long(QStringLiteral("L2ImpLinPM")));
    l.naConta = rs.Long(QStringLiteral("StContaLinPM")) == 1;
    l.documento = int32_t(rs.Long(QStringLiteral("IdDocumento")));
    l.linhaDocumento = int32_t(rs.Long(QStringLiteral("IdLinhaDoc")));
}

// The WHERE condition must stay last, because TransfereLinha appends a further AND to this text.
const QString camposLinha = QStringLiteral(
    "SELECT IdLinPM, CodMesa, RefArtLinPM, DescLinPM, ObsLinPM, QtArtLinPM, PvpArtLinPM, StatusLinPM, L1ImpLinPM, "
    "L2ImpLinPM, StContaLinPM, IdDocumento, IdLinhaDoc FROM MesaPedidoLinha WHERE IdLinPM = ?");

} // namespace

// When it returns false, l keeps whatever it held before.
bool LerLinha(db::Connection& cn, int32_t id, Linha& l)
{
    const db::Recordset rs = cn.Query(camposLinha, {id});
    if (rs.isEmpty()) return false;
    leLinha(rs, l);
    return true;
}

int EliminaLinha(db::Connection& cn, int32_t id)
{
    return int(cn.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = ?"), {id}));
}

// The two answers are never both true: with both tables marked as error tables, a printed line is
// only cancelled. A line whose state is not 0 gives neither, since the kitchen has no ticket for
// it.
RegraCozinha RegraTransferencia(int16_t estado, bool origemEngano, bool destinoEngano)
{
    const bool impresso = estado == 0;
    return {impresso && destinoEngano, impresso && origemEngano && !destinoEngano};
}

// On false, l and regra may already be filled from the read, so use them only when the result is
// true. A failed begin or commit throws instead.
bool TransfereLinha(db::Connection& cn, int32_t id, const QString& origem, const QString& destino, bool origemEngano,
                    bool destinoEngano, Linha& l, RegraCozinha& regra)
{
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    const db::Recordset rs = cn.Query(camposLinha + QStringLiteral(" AND CodMesa = ?"), {id, origem});
    if (rs.isEmpty()) return false;
    leLinha(rs, l);
    regra = RegraTransferencia(l.estado, origemEngano, destinoEngano);
    // A line to be sent again goes from 0 back to 1, waiting; a cancelled one stays 0; otherwise
    // the state read is kept, for example -1 stays -1.
    const int16_t estado = regra.anular ? 0 : regra.reenviar ? 1 : l.estado;
    // The guard: the line is still where it was read, in the state the rule was taken from.
    const long long n = cn.Exec(QStringLiteral("UPDATE MesaPedidoLinha SET CodMesa = ?, StatusLinPM = ? "
                                               "WHERE IdLinPM = ? AND CodMesa = ? AND StatusLinPM = ?"),
                                {destino, int(estado), id, origem, int(l.estado)});
    // Zero rows means another station moved the line or changed its state after the read;
    // returning here skips the commit.
    if (n != 1) return false;
    if (!t.Commit()) cn.throwLastError();
    // Changed only after the commit: until then l.estado has to hold the state read, which the
    // update's guard compares.
    l.conta = destino;
    l.estado = estado;
    return true;
}

// Three values are stored together: the net price in PvpArtLinPM, the discount percentage in
// DE1LinPM and the price before discount in PvpLinPM. They must change in the same statement, or
// the net price would no longer follow from the other two.
int EditaLinha(db::Connection& cn, int32_t id, Currency preco, Currency quantidade, Currency desconto, int casasPvp)
{
    // For example 3.33 less 10% is 2.997, stored as 3.00 with two decimals.
    const Currency liquido =
        platform::arredonda(Currency::fromDouble(preco.toDouble() * (1.0 - desconto.toDouble() / 100.0)), casasPvp, platform::Rounding::HalfUp);
    // Not once an issued bill holds it (issued at another sale point meanwhile).
    return int(cn.Exec(QStringLiteral("UPDATE MesaPedidoLinha SET OkLinPM = 0, PvpArtLinPM = ?, DE1LinPM = ?, PvpLinPM = ?, "
                                      "QtArtLinPM = ? WHERE IdLinPM = ? AND COALESCE(IdDocumento, 0) = 0"),
                       {moeda(liquido), desconto.toDouble(), preco.toDouble(), moeda(quantidade), id}));
}

// A line appears only if its reference is found in Produto, while a line without a lot still
// appears, with an empty CodLote. Both texts go through a single arg call, so a percent sign and
// digit inside the account code is not taken for a placeholder.
QString SQLLinhasTransferencia(const db::cls2004MotorSQL& m, const QString& conta, int casas)
{
    return QStringLiteral(
               "SELECT MPL.IdLinPM, MPL.IdDocPM, MPL.RefArtLinPM, P.DescProduto, MPL.QtArtLinPM, MPL.QtArtPagoLinPM, "
               "MPL.DescLinPM, MPL.ObsLinPM, MPL.StatusLinPM, MPL.PvpArtLinPM, %1 AS PvpLinha, MPL.StContaLinPM, "
               "MPL.L1ImpLinPM, MPL.L2ImpLinPM, MPL.Registo, MPL.ControloUser, MPL.ControloData, MPL.OkLinPM, "
               "MPL.IdDocumento, MPL.IdLinhaDoc, MPL.PvpLinPM, MPL.DE1LinPM, MPL.DE2LinPM, MPL.IdLote, L.CodLote, "
               "MPL.CodIIvaPM FROM MesaPedidoLinha AS MPL INNER JOIN Produto AS P ON MPL.RefArtLinPM = P.RefProduto "
               "LEFT JOIN ProdutoLote AS L ON MPL.IdLote = L.IdLote WHERE MPL.CodMesa = %2 ORDER BY MPL.IdLinPM")
        .arg(ContaMesa::ExpressaoValorLinha(m, casas, false), DV2004RotinasBase::SQLTextoLiteral(conta));
}

Currency TotalTransferencia(db::Connection& cn, const QString& conta, int casas)
{
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(%1) AS TotalPagar FROM Mesa AS M INNER JOIN MesaPedidoLinha AS MPL "
                                                     "ON M.CodMesa = MPL.CodMesa WHERE M.CodMesa = ?")
                                          .arg(ContaMesa::ExpressaoValorLinha(cn.motor(), casas, true)),
                                      {conta});
    // A SUM without GROUP BY returns one row even when nothing matches, with a NULL total, so the
    // zero for an unknown table comes from converting that value rather than from this test.
    if (rs.isEmpty()) return {};
    return platform::arredonda(moedaTexto(rs, QStringLiteral("TotalPagar")), casas, platform::Rounding::HalfEven);
}

// A product with no row in the warehouse and one with zero stock give the same answer, so the
// caller cannot tell them apart.
Currency StockProdutoArmazem(db::Connection& cn, int32_t idProduto, int32_t armazem)
{
    const db::Recordset rs =
        cn.Query(QStringLiteral("SELECT QtStockProduto AS Qt FROM ArmProd WHERE Idproduto = ? AND IdArmazem = ?"), {idProduto, armazem});
    return rs.isEmpty() ? Currency() : moedaTexto(rs, QStringLiteral("Qt"));
}

int LinhasSemConta(db::Connection& cn, const QString& conta)
{
    const db::Recordset rs =
        cn.Query(QStringLiteral("SELECT COUNT(*) AS N FROM MesaPedidoLinha WHERE IdDocumento = 0 AND CodMesa = ?"), {conta});
    return rs.isEmpty() ? 0 : int(rs.Long(QStringLiteral("N")));
}

// The join repeats a document once for each of its lines, so MAX takes its total once where SUM
// would multiply it.
std::vector<ContaSerie> SerieContas(db::Connection& cn, const QString& conta)
{
    // Ordered by document so that the series prints the bills in the order they were issued.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT M.IdDocumento, MAX(D.TotDoc) AS Total FROM MesaPedidoLinha AS M "
                                                     "INNER JOIN Documento AS D ON M.IdDocumento = D.IdDocumento "
                                                     "WHERE M.IdLinhaDoc > 0 AND M.CodMesa = ? GROUP BY M.CodMesa, M.IdDocumento "
                                                     "ORDER BY M.IdDocumento"),
                                      {conta});
    std::vector<ContaSerie> r;
    Currency soma;
    // The count is needed before the loop, since the last bill must be recognised when it is
    // reached.
    const int n = rs.RecordCount();
    int i = 0;
    for (db::Recordset c = rs; !c.Eof(); c.MoveNext()) {
        ++i;
        ContaSerie s;
        s.documento = int32_t(c.Long(QStringLiteral("IdDocumento")));
        s.total = moedaTexto(c, QStringLiteral("Total"));
        soma += s.total;
        s.abre = i == 1;
        s.fecha = i == n;
        // Bills of 10.00, 5.50 and 4.50 give 0, 0 and 20.00 here. A single bill both opens and
        // closes the series and keeps 0.
        s.valorFinal = (i == n && n > 1) ? soma : Currency();
        r.push_back(s);
    }
    return r;
}

// Tries three prices in turn: the table price, a discounted price with four decimals, and a price
// in cents. The first two are returned only if they give the line's value back exactly; the last
// may fall short of it but never exceeds it.
Currency PrecoCredito(Currency valor, Currency quantidade, Currency tabela, Currency desconto, int casas)
{
    // Without a positive quantity there is nothing to divide by, so the value itself is the price.
    if (quantidade <= Currency()) return valor;
    const auto vale = [&](Currency p) { return CalculoValores::ValorQuantidade(p, quantidade, casas); };
    // Sold at its table price, the price itself gives the line's value back.
    if (tabela > Currency() && vale(tabela) == valor) return tabela;
    // A discounted line is credited as it printed, its table price less a discount: a price to
    // the fourth decimal gives back its value exactly where one in cents cannot (a weighed line,
    // or the sale's discount shared into it).
    if (tabela > Currency() && desconto > Currency() && vale(tabela) >= valor) {
        // The least such price: a part of the line credited later gives back no more.
        const Currency passo = Currency::fromRaw(1);
        // Multiplying before dividing keeps four decimals: 5.00 over 3 is 50000 x 10000 / 30000 =
        // 16666, or 1.6666. The division truncates, so this is only a starting point; the first
        // loop goes down while a lower price still reaches the value, the second goes up if it
        // falls short.
        Currency p = Currency::fromRaw(valor.raw() * Currency(1).raw() / quantidade.raw());
        while (p > Currency() && vale(p - passo) >= valor) p -= passo;
        while (vale(p) < valor) p += passo;
        // One step can jump over the value when the quantity is large: at 1000 units, 0.0001 moves
        // the line by 0.10. The price in cents is then used instead.
        if (vale(p) == valor && p <= tabela) return p;
    }
    // Otherwise a price in cents, never more than was paid: rounded up, a weighed or split line
    // would give back a cent more than its line held.
    Currency p = platform::arredonda(Currency::fromDouble(valor.toDouble() / quantidade.toDouble()), 2, platform::Rounding::HalfUp);
    while (p > Currency() && vale(p) > valor) p -= Currency::fromRaw(100);
    // For example 5.00 over 3 rounds to 1.67, worth 5.01, so a cent comes off and 1.66, worth
    // 4.98, is returned.
    return p;
}

// Rows are turned into lines one for one in NumLinhaDoc order, and each keeps the ids of the
// document and line it credits.
std::vector<LinhaCredito> LinhasNotaCredito(db::Connection& cn, int32_t documento)
{
    const db::Recordset rs =
        cn.Query(QStringLiteral("SELECT * FROM LinhaDocumento AS L WHERE IdDocumento = ? ORDER BY NumLinhaDoc"), {documento});
    std::vector<LinhaCredito> r;
    for (db::Recordset c = rs; !c.Eof(); c.MoveNext()) {
        LinhaCredito l;
        l.referencia = c.Text(QStringLiteral("RefProduto")).trimmed();
        l.quantidade = moedaTexto(c, QStringLiteral("QuantLinhaDoc"));
        // Read before the value below, which depends on it to decide whether VAT is added.
        l.ivaIncluido = c.Long(QStringLiteral("IvaIncLinhaDoc")) == 1;
        // The net value is without VAT: a line sold with VAT included credits its VAT too, or
        // the customer gets back less than was paid.
        const Currency liquido = moedaTexto(c, QStringLiteral("LiquidoLinhaDoc"))
                               + (l.ivaIncluido ? moedaTexto(c, QStringLiteral("TotIvaLinhaDoc")) : Currency());
        l.taxaIva = moedaTexto(c, QStringLiteral("IvaLinhaDoc"));
        l.desconto = moedaTexto(c, QStringLiteral("Desc1LinhaDoc"));
        l.precoTabela = moedaTexto(c, QStringLiteral("PvpLinhaDoc"));
        // Quantity, table price and discount must be set by now. A line of 2 with net 8.13 and VAT
        // 1.87 is worth 10.00, so a table price of 5.00 comes back unchanged.
        l.preco = PrecoCredito(liquido, l.quantidade, l.precoTabela, l.desconto, 2);
        l.descricao = c.Text(QStringLiteral("DesProduto")).trimmed();
        l.observacoes = c.Text(QStringLiteral("ObsLinhaDoc")).trimmed();
        l.lote = int32_t(c.Long(QStringLiteral("IdLote")));
        l.codIsencao = c.Text(QStringLiteral("CodIIvaLinhaDoc")).trimmed();
        l.idDoc = documento;
        l.idLinha = int32_t(c.Long(QStringLiteral("IdLinhaDoc")));
        r.push_back(l);
    }
    return r;
}

// Copies field by field and calculates nothing: preco already has the discount in it, and desconto
// and precoTabela travel beside it as the document had them. A field added to LinhaCredito must be
// added here to reach the account.
ContaMesa::LinhaPedido PedidoCredito(const LinhaCredito& c, const QString& conta)
{
    ContaMesa::LinhaPedido l;
    l.conta = conta;
    l.referencia = c.referencia;
    l.quantidade = c.quantidade;
    l.preco = c.preco;
    l.desconto = c.desconto;
    l.precoTabela = c.precoTabela;
    l.ivaIncluido = c.ivaIncluido;
    l.taxaIva = c.taxaIva;
    l.descricao = c.descricao;
    l.observacoes = c.observacoes;
    l.lote = c.lote;
    l.codIsencao = c.codIsencao;
    l.idDoc = c.idDoc;
    l.idLinha = c.idLinha;
    return l;
}

// The voucher line is built from the product's own row, with quantity 1. Its price, table price
// and discount stay at zero and ivaIncluido stays true, as the type sets them.
std::vector<LinhaCredito> LinhasVale(db::Connection& cn, int32_t documento, const QString& refVale)
{
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM Produto AS P WHERE RefProduto = ?"), {refVale});
    std::vector<LinhaCredito> r;
    for (db::Recordset c = rs; !c.Eof(); c.MoveNext()) {
        LinhaCredito l;
        l.referencia = c.Text(QStringLiteral("RefProduto")).trimmed();
        l.quantidade = Currency(1);
        l.taxaIva = moedaTexto(c, QStringLiteral("TIvaProduto"));
        l.descricao = c.Text(QStringLiteral("DescProduto")).trimmed();
        l.codIsencao = c.Text(QStringLiteral("CodIIvaProduto")).trimmed();
        l.idDoc = documento;
        // No document line is read for a voucher, so the line number is fixed at 1 beside the
        // document's id.
        l.idLinha = 1;
        r.push_back(l);
    }
    return r;
}

} // namespace OperacoesConta
