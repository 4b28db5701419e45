// clsMoveStock: undoing a line's stock posting, the counter reversals by movement kind, and
// the reversal and closing of order and proposal lines.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"
#include "users/clsControloLog.h"

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

namespace {
QString refA(const QString& r) { return u'[' + r + u']'; }
// The table hint of a query that must use that index of Movimento.
QString indice(const db::Connection& cn, const QString& nome) { return cn.motor().IndiceForcado(nome); }
// The lines made from a line (or a document) lose their origin.
QString limpaOrigem(const QString& coluna, qint32 id)
{
    // The WHERE compares an origin column, so the rows cleared are those that point at id, and
    // coluna sets the reach: AnularProcessamentos passes IdLinOrigem with the line,
    // AnularProcessamentosServico passes IdDocOrigem with the whole document.
    return QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().LinhaDocumento
           + QStringLiteral(" SET IdlinOrigem = 0, LinProcOrigem = 0, DescDocOrigem = '', IdDocOrigem = 0, QtProcOrigem = 0 WHERE ") + coluna
           + QStringLiteral(" = ") + QString::number(id);
}
} // namespace

// --- one line --------------------------------------------------------------------------------

bool clsMoveStock::limpaMovStock()
{
    // The work runs in a fixed order: the links to origin lines are undone first, then the
    // warehouse row is checked, then the reversal for operacaoInterna_ runs. AnularVenda reads the
    // qtProc that the first stage adds up, so the stages cannot be swapped.
    return passoStock(*this, 1030, [&] {
        cancelado_ = false;
        // The test comes before any change to the database. It is strict, so a movement dated on
        // the lock date itself still passes. Orders and proposals are exempt; their reversals here
        // change order counters and records without calling RecalcularPMC.
        if (DATA < config::configBase().PmcData && !OperacaoEncomenda() && !OperacaoProposta()) {
            recusa(QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
            return false;
        }
        falha_ = {};
        // What this line took from its origin lines (the value-only sale reversal reads it).
        qtProc = 0;
        // A requisicao_ above zero means the links are in the service tables (ProcessoREQ,
        // ProcessoOUT, ProcessoIN) and not in the Processa table, so the two routines are
        // alternatives.
        bool r = requisicao_ <= 0 ? AnularProcessamentos() : AnularProcessamentosServico();
        // Cleared on each run because AnularMovimentosLinha branches on it; a value left from an
        // earlier line would send this one down the MovimentoDV path. In this method case 6 alone
        // turns it on.
        ProcEntrega = false;
        if (!r) {
            // The general message is a fallback: when a step has already put its own failure in
            // falha_, that more precise text is kept.
            if (falha_.ok()) recusa(QStringLiteral("Falha ao eliminar Processamentos"));
            Anular = false;
            return false;
        }
        // Anular stays true for the whole switch, so the external movement calls in cases 1, 7, 8,
        // 14 and 15 run with it set. It is put back to false on the way out.
        Anular = true;
        // A failed warehouse check skips the switch and becomes the result. Without warehouses
        // FazMovArmazem is forced to false, which makes the counter reversals leave the ArmProd
        // table alone.
        if (TemArmazens) r = VerificarArmProd();
        else FazMovArmazem = false;
        if (r) {
            // A code with no case, such as 0, 16 or 17, has nothing more to undo: r stays true and
            // the call succeeds on the strength of the links undone above.
            switch (operacaoInterna_) {
            case 1:
                r = AnularMovimentosLinha();
                if (r && UsaRequisicao()) r = LancaRetornoExterno() && RemoverEntradaServico();
                break;
            case 2: case 3: case 4: case 5: case 9: r = AnularMovimentosLinha(); break;
            case 6:
                // A sale code that moved quantity without value, under OpStockProcSoQt, is undone
                // through the MovimentoDV rows, which give the quantity back to the delivery
                // movements it was taken from.
                if (OpStockProcSoQt != 0 && ActQt && !ActValor) ProcEntrega = true;
                r = AnularMovimentosLinha();
                break;
            case 7: r = LancaSaidaExterna(); break;
            case 8: r = LancaRetornoExterno(); break;
            case 10: r = AnularEncomendaCliente(); break;
            case 11: r = AnularEncomendaFornecedor(); break;
            case 12: r = AnularEncomendaInterna(); break;
            case 13: r = RemoverRequisicaoServico(); break;
            case 14: r = LancaSaidaExterna() && RemoverSaidaServico(); break;
            case 15: r = LancaRetornoExterno() && RemoverEntradaServico(); break;
            case 18: r = AnularPropostaCliente(); break;
            case 19: r = AnularPropostaFornecedor(); break;
            default: break;
            }
        }
        Anular = false;
        return r && !cancelado_;
    });
}

// Gives q back to origin line o and works out the state of line and document d again. The result
// tells whether the document was reopened, not whether the line changed: with a closed document
// (JaProcDoc 3) the line still gets its quantity back, yet the answer is false and callers then
// leave the order counters or service records alone.
bool clsMoveStock::reabreOrigem(double q, qint32 o, qint32 d)
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    const QString qs = num(q);
    const QString linha = QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(o);
    // A line closed by hand (ProcLinhaDoc 3) loses the quantity but keeps its state; no row
    // updated means the line is in another state and is handled below. The parentheses around the
    // number matter for a negative q: "- (-2)" is valid SQL, while "--2" would start a comment.
    if (exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET QuantGastaLinhaDoc = QuantGastaLinhaDoc - (") + qs
             + u')' + linha + QStringLiteral(" AND ProcLinhaDoc = 3"))
        == 0) {
        const QString fechado = QStringLiteral("(SELECT D.JaProcDoc FROM ") + tab.Documento
                                + QStringLiteral(" AS D WHERE D.IdDocumento = ") + tab.LinhaDocumento + QStringLiteral(".IdDocumento) = 3");
        exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET QuantGastaLinhaDoc = QuantGastaLinhaDoc - (") + qs
             + QStringLiteral("), ProcLinhaDoc = CASE WHEN ") + fechado + QStringLiteral(" THEN 3 ELSE 0 END") + linha);
        // A separate statement, because in standard SQL the expressions of one UPDATE see the old
        // column values, and this one must test the reduced quantity. With 6 spent, giving back 4
        // leaves 2 and the line goes from 0 to 1 (partly processed); giving back 6 leaves 0 and it
        // stays at 0.
        exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET ProcLinhaDoc = CASE WHEN ") + fechado
             + QStringLiteral(" THEN 3 ELSE 1 END") + linha + QStringLiteral(" AND QuantGastaLinhaDoc > 0"));
    }
    const QString doc = QStringLiteral(" WHERE IdDocumento = ") + QString::number(d);
    // The document is first set to 0, open with nothing processed, and its end date is emptied. No
    // row updated means it is closed or does not exist, and the caller gets false.
    if (exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 0, DataFimDocumento = ''") + doc
             + QStringLiteral(" AND JaProcDoc <> 3"))
        == 0)
        return false;
    // It goes up to 1 when product lines that are not closed still have something spent. If there
    // is no such line the SUM is NULL, the comparison is not true, and the document stays at 0.
    exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 1, DataFimDocumento = ''") + doc
         + QStringLiteral(" AND (SELECT SUM(L.QuantGastaLinhaDoc) FROM ") + tab.LinhaDocumento
         + QStringLiteral(" AS L WHERE L.IdDocumento = ") + QString::number(d) + QStringLiteral(" AND L.ProcLinhaDoc < 3 AND L.IdProduto > 0) <> 0"));
    return true;
}

// The requisition (service kind 2) or goods-out (3) record of an origin line given back q.
bool clsMoveStock::reabreRegistoServico(short req, double q, qint32 o)
{
    // The tables are those of the origin record, not of the line being undone: a goods-out line
    // (2) reopens its requisition, a goods-in line (3) reopens its goods-out.
    const QString t = req == 2 ? QStringLiteral("ProcessoREQ") : QStringLiteral("ProcessoOUT");
    const QString qp = req == 2 ? QStringLiteral("QtProcReq") : QStringLiteral("QtProcOut");
    const QString es = req == 2 ? QStringLiteral("EstadoReq") : QStringLiteral("EstadoOut");
    if (exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + qp + QStringLiteral(" = ") + qp + QStringLiteral(" - (") + num(q)
             + QStringLiteral("), ") + es + QStringLiteral(" = 0 WHERE IdLinhaDoc = ") + QString::number(o))
        != 1) {
        recusa(QStringLiteral("Falha ao actualizar Registo de Processamento da requisicao de ") + refA(RefProduto));
        return false;
    }
    // The state was set to 0 with the subtraction and returns to 1 if some quantity is still
    // processed. With 5 processed, giving back 3 leaves 2 and state 1; giving back 5 leaves state
    // 0.
    exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + es + QStringLiteral(" = 1 WHERE IdLinhaDoc = ") + QString::number(o)
         + QStringLiteral(" AND ") + qp + QStringLiteral(" > 0"));
    return true;
}

// Walks the links that tie LinActual to its origin lines. Each link gives its quantity back to the
// origin line, and to the order counters or service record behind it; then the links are deleted
// and the lines made from this one lose their origin. A line with no links succeeds and still gets
// that last step.
bool clsMoveStock::AnularProcessamentos()
{
    return passoStock(*this, 1031, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        db::Recordset rs = abre(*adoST_, cmdLigacoesLinha_, {qint64(LinActual)});
        bool r = true;
        if (!rs.Eof()) {
            // The document type is read once, from the first link row, and serves the whole loop.
            // If it is not found, the refusal comes at the first link whose origin document was
            // reopened.
            const db::Recordset tipo = abre(*adoST_, cmdTipoDoc_, {qint64(N(rs, QStringLiteral("IdTipoDoc")))});
            for (rs.MoveFirst(); !rs.Eof() && r; rs.MoveNext()) {
                const double q = Md(rs, QStringLiteral("QtProc"));
                const qint32 o = W(rs, QStringLiteral("IdLinOrigem"));
                const qint32 d = W(rs, QStringLiteral("IdDocOrigem"));
                const qint32 armazem = W(rs, QStringLiteral("IdArmazemLinhaDoc"));
                const short tipoDocProc = short(W(rs, QStringLiteral("TipoDocProc")));
                const QString dataReserva = Tt(rs, QStringLiteral("DataReserva"));
                // Each line's own links only: qtProc holds what this line took from its origins.
                qtProc += std::abs(q);
                // A link whose StatusProc is not 1 counts as exported and stops the loop with a
                // refusal, before its own origin line is touched.
                if (N(rs, QStringLiteral("StatusProc")) != 1) {
                    recusa(QStringLiteral("Foram encontrados processamento já exportados..."));
                    r = false;
                    break;
                }
                if (reabreOrigem(q, o, d)) {
                    if (tipo.Eof()) {
                        recusa(QStringLiteral("TIPO DE Documento NÃO ENCONTRADO."));
                        r = false;
                        break;
                    }
                    const qint32 opStock = W(tipo, QStringLiteral("OpStock"));
                    const qint32 req = W(tipo, QStringLiteral("Requisicao"));
                    // An origin with stock operation 12 and no service kind is an order: what this
                    // line had delivered is outstanding again, so the order counters go up by q
                    // and the processed part of the MovimentoEnc record goes down by q.
                    if (req < 2 && opStock == 12) {
                        r = ReporEncomendaOrigem(q, armazem, tipoDocProc, o, dataReserva);
                        if (exec(QStringLiteral("UPDATE MovimentoEnc SET QtProcMovEnc = QtProcMovEnc - (") + num(q)
                                 + QStringLiteral(") WHERE IdLinhaDoc = ") + QString::number(o))
                            == 0) {
                            // anularEncomenda deletes the MovimentoEnc record, so there may be
                            // none to update. It is rebuilt from the origin line, whose
                            // QuantGastaLinhaDoc reabreOrigem has already reduced; q must
                            // therefore not be subtracted a second time here.
                            if (exec(QStringLiteral("INSERT INTO MovimentoEnc (IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, TipoMovEnc, IdEntidade) "
                                                    "SELECT IdLinhaDoc, IdProduto, QuantLinhaDoc, QuantGastaLinhaDoc, ")
                                     + QString::number(tipoEntidade_) + QStringLiteral(", ") + QString::number(Entidade) + QStringLiteral(" FROM ")
                                     + tab.LinhaDocumento + QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(o))
                                != 1) {
                                recusa(QStringLiteral("Falha ao Inserir Registo de Processamento da Encomenda de ") + refA(RefProduto));
                                r = false;
                            }
                        }
                    } else if (req == 2 || req == 3) {
                        r = reabreRegistoServico(short(req), q, o);
                    }
                }
                if (r && N(rs, QStringLiteral("TipoOrigem")) == 15)
                    r = RegistarQtFaturada(false, o, d, LinActual, DocActual, Currency::fromDouble(qtProc));
            }
            // The recordset was not empty, so at least one link must be deleted; none means the
            // links changed in the meantime or could not be removed, and the line is refused.
            if (r && exec(QStringLiteral("DELETE FROM ") + tab.Processa + QStringLiteral(" WHERE IdLinDestino = ") + QString::number(LinActual)) < 1) {
                recusa(QStringLiteral("REGISTOS DE PROCESSAMENTOS NÃO ELIMINADOS."));
                r = false;
            }
        }
        if (r) exec(limpaOrigem(QStringLiteral("IdLinOrigem"), LinActual));
        return r;
    });
}

// The service counterpart of AnularProcessamentos. Kind 1 has no earlier record to reopen and
// returns at once. For kind 2 the goods-out record leads to its requisition, for kind 3 the
// goods-in record leads to its goods-out, each through IdLinhaProc.
bool clsMoveStock::AnularProcessamentosServico()
{
    return passoStock(*this, 2010, [&] {
        if (requisicao_ == 1) return true;
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString sql = requisicao_ == 2
                                ? QStringLiteral("SELECT O.QtOut AS Qt, R.IdLinhaDoc AS Origem, L.IdDocumento AS Doc FROM ProcessoOUT AS O "
                                                 "LEFT JOIN ProcessoREQ AS R ON O.IdLinhaProc = R.IdLinhaDoc ")
                                : QStringLiteral("SELECT I.QtIN AS Qt, O.IdLinhaDoc AS Origem, L.IdDocumento AS Doc FROM ProcessoIN AS I "
                                                 "LEFT JOIN ProcessoOUT AS O ON I.IdLinhaProc = O.IdLinhaDoc ");
        const QString chave = requisicao_ == 2 ? QStringLiteral("O") : QStringLiteral("I");
        db::Recordset rs = abre(*adoST_, sql + QStringLiteral("LEFT JOIN ") + tab.LinhaDocumento + QStringLiteral(" AS L ON L.IdLinhaDoc = ")
                                             + (requisicao_ == 2 ? QStringLiteral("R") : QStringLiteral("O"))
                                             + QStringLiteral(".IdLinhaDoc WHERE ") + chave + QStringLiteral(".IdLinhaDoc = ")
                                             + QString::number(LinActual));
        bool r = true;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const double q = Md(rs, QStringLiteral("Qt"));
            qtProc = std::abs(q);
            const qint32 o = W(rs, QStringLiteral("Origem"));
            // When the origin document was not reopened, its service record is left as it is and
            // the next row is taken; this is not a failure.
            if (!reabreOrigem(q, o, W(rs, QStringLiteral("Doc")))) continue;
            // A failed record marks the result but does not stop the loop, so the remaining rows
            // are still worked through.
            if (!reabreRegistoServico(requisicao_, q, o)) r = false;
        }
        // This clears by document, a wider reach than in AnularProcessamentos: every line that
        // names DocActual as its origin document loses its origin, not just those made from this
        // line.
        exec(limpaOrigem(QStringLiteral("IdDocOrigem"), DocActual));
        return r;
    });
}

// A movement row carries two links: IdLinDocQtMov, the line that moved the quantity, and
// IdLinDocValMov, the line that gave it value. They may be one line or two, such as a delivery and
// its later invoice. Each row found is loaded into the object's fields (Produto, qt, ValorLiq,
// ActQt, ActValor, LoteID, operacaoInterna_), and AnularOperacao reverses the counters from those
// fields, so they stay overwritten after the call.
bool clsMoveStock::AnularMovimentosLinha()
{
    return passoStock(*this, 1032, [&] {
        const QString tab = Brel2004Rotinas::Tabelas().Movimento;
        const QString L = QString::number(LinActual);
        const QString invalida = QStringLiteral("ACTUALIZAÇÃO INVÁLIDA NO MOVIMENTO DE STOCK.");
        // Takes the value off a movement and leaves its quantity, for a row whose quantity belongs
        // to another line. With IdDocValMov back at 0 the movement counts as not valued again.
        const QString desvaloriza = QStringLiteral(" SET IdLinDocValMov = 0, IdDocValMov = 0, ValInMov = 0, ValOutMov = 0, PvpMov = 0, "
                                                   "CustoVendaMov = 0 WHERE IdMov = ");
        if (ProcEntrega) {
            db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT DV.IdMovDV, DV.QtDV, M.IdMov, M.IdProduto, M.TipoOpMov, M.CustoVendaMov, M.IdLote "
                                                            "FROM MovimentoDV AS DV INNER JOIN ")
                                                 + tab + QStringLiteral(" AS M ON DV.IdMov = M.IdMov WHERE DV.IdLinDV = ") + L
                                                 + QStringLiteral(" AND M.IdDocValMov = 0 ORDER BY DV.IdMovDV"));
            // The query keeps delivery movements without a valuing document. No row left means the
            // rest has been valued since, and the quantity can no longer be handed back.
            if (rs.Eof()) {
                recusa(RefProduto + QStringLiteral(": Quantidade restante já foi valorizada..."));
                return false;
            }
            bool r = true;
            bool primeiro = true;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                const QString idMov = QString::number(qint64(N(rs, QStringLiteral("IdMov"))));
                exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET QtOutMov = QtOutMov + (") + num(Md(rs, QStringLiteral("QtDV")))
                     + QStringLiteral(") WHERE IdMov = ") + idMov);
                // A second statement, so that it sees the increased QtOutMov. With 6 out, 2 given
                // back and a price of 5, the quantity becomes 8 and the value 40; the same sum
                // inside the first UPDATE would, in standard SQL, use the old 6.
                exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ValOutMov = QtOutMov * PvpMov WHERE IdMov = ") + idMov);
                exec(QStringLiteral("DELETE FROM MovimentoDV WHERE IdMovDV = ") + QString::number(qint64(N(rs, QStringLiteral("IdMovDV")))));
                if (!primeiro) continue;
                primeiro = false;
                Preco = 0;
                ActQt = true;
                qt = Md(rs, QStringLiteral("QtDV"));
                if (UniLinear) InsereMovUnidadeLinear();
                Produto = W(rs, QStringLiteral("IdProduto"));
                operacaoInterna_ = W(rs, QStringLiteral("TipoOpMov"));
                custoVendaMov_ = M(rs, QStringLiteral("CustoVendaMov"));
                LoteID = W(rs, QStringLiteral("IdLote"));
                if (exec(QStringLiteral("UPDATE ") + tab + desvaloriza + idMov) < 1) {
                    recusa(invalida);
                    r = false;
                } else {
                    r = AnularOperacao(operacaoInterna_);
                }
            }
            return r;
        }
        db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT * FROM ") + tab + indice(*adoST_, QStringLiteral("ChaveMovimentoLinhaQt"))
                                             + QStringLiteral(" WHERE IdLinDocQtMov = ") + L + QStringLiteral(" ORDER BY IdMov"));
        // The quantity link is tried first. A line that valued the movement of another line is not
        // found that way, so the search is repeated on the value link; a line with neither has no
        // movement to undo and is refused.
        if (rs.Eof())
            rs = abre(*adoST_, QStringLiteral("SELECT * FROM ") + tab + indice(*adoST_, QStringLiteral("ChaveMovimentoLinhaVal"))
                                   + QStringLiteral(" WHERE IdLinDocValMov = ") + L + QStringLiteral(" ORDER BY IdMov"));
        if (rs.Eof()) {
            recusa(QStringLiteral("Linha s/ Movimento de Stock Associado."));
            return false;
        }
        // Kept, each movement is locked as it is found.
        const QString apaga = ManterMovimentos ? QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ProcMov = ProcMov")
                                               : QStringLiteral("DELETE FROM ") + tab;
        bool r = true;
        // Starts at -1 so that a first row is not taken for a repeat.
        qint32 anterior = -1;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ActValor = ActQt = false;
            const qint32 d = W(rs, QStringLiteral("IdLinDocValMov"));
            const qint32 e = W(rs, QStringLiteral("IdLinDocQtMov"));
            const qint32 produto = W(rs, QStringLiteral("IdProduto"));
            // Consecutive rows of one product are handled once. The transfer branch below needs
            // this: its statement covers every row of the line and product, so a second pass would
            // reverse the counters twice.
            if (produto == anterior) continue;
            anterior = produto;
            Preco = 0;
            const short pcOp = short(W(rs, QStringLiteral("PCOpMov")));
            // The value of a movement is the sum of its in and out columns. When this line holds
            // just the value link, qt is read from the row for PCOpMov 2 or 3 alone; otherwise it
            // keeps what it held before, and AnularVenda and AnularCompra still use it for the
            // quantity waiting for a value.
            if (d == LinActual) {
                ActValor = true;
                ValorLiq = Md(rs, QStringLiteral("ValOutMov")) + Md(rs, QStringLiteral("ValInMov"));
                if (pcOp == 2 || pcOp == 3) qt = Md(rs, QStringLiteral("QtOutMov")) + Md(rs, QStringLiteral("QtInMov"));
            }
            if (e == LinActual) {
                ActQt = true;
                qt = Md(rs, QStringLiteral("QtOutMov")) + Md(rs, QStringLiteral("QtInMov"));
                if (UniLinear) InsereMovUnidadeLinear();
            }
            Produto = produto;
            operacaoInterna_ = W(rs, QStringLiteral("TipoOpMov"));
            custoVendaMov_ = M(rs, QStringLiteral("CustoVendaMov"));
            LoteID = W(rs, QStringLiteral("IdLote"));
            const QString idMov = QString::number(qint64(N(rs, QStringLiteral("IdMov"))));
            long long n = -1;
            if (operacaoInterna_ == 9) {
                n = exec(apaga + QStringLiteral(" WHERE IdLinDocQtMov = ") + QString::number(e) + QStringLiteral(" AND IdProduto = ")
                         + QString::number(produto));
            } else if ((e == LinActual && d == 0) || d == e || (d == LinActual && e == 0)) {
                // The row belongs wholly to this line: quantity not yet valued, both links, or
                // value with no quantity. For entity type 4 the net figure replaces the sum, so 10
                // in and 2 out give 8 and not 12, and the price is taken from the row too.
                if (tipoEntidade_ == 4) {
                    qt = std::abs(Md(rs, QStringLiteral("QtInMov")) - Md(rs, QStringLiteral("QtOutMov")));
                    ValorLiq = std::abs(Md(rs, QStringLiteral("ValInMov")) - Md(rs, QStringLiteral("ValOutMov")));
                    Preco = Md(rs, QStringLiteral("PvpMov"));
                }
                n = exec(apaga + QStringLiteral(" WHERE IdMov = ") + idMov);
            } else if (d == LinActual) {
                n = exec(QStringLiteral("UPDATE ") + tab + desvaloriza + idMov);
            }
            if (n < 1) {
                recusa(invalida);
                r = false;
                // One row that cannot be undone makes the result false, but the following rows are
                // still attempted. Its counters are left untouched because AnularOperacao is
                // skipped.
                continue;
            }
            if (!AnularOperacao(operacaoInterna_)) r = false;
        }
        return r;
    });
}

// Chooses the reversal by the code stored in the movement (TipoOpMov), not by the line's own
// operation, since one line can own movements of several kinds. Codes 2 and 5 split again on
// tipoEntidade_: 4 is production, 5 is refused, and the rest are stock adjustments. Codes without
// a case are refused.
bool clsMoveStock::AnularOperacao(qint32 codigo)
{
    return passoStock(*this, 1033, [&] {
        switch (codigo) {
        case 0: return AnularExistenciaInicial();
        case 1: return AnularCompra();
        case 2:
            if (tipoEntidade_ == 4) return AnularEntradaProducao();
            if (tipoEntidade_ == 5) {
                recusa(QStringLiteral("ANULAR ENTRADAS DE OBRAS - NÃO IMPLEMENTADA"));
                return false;
            }
            return AnularAcertoEntrada();
        case 3: return AnularDevolucaoFornecedor();
        case 4: return AnularVenda();
        case 5:
            if (tipoEntidade_ == 4) return AnularSaidaProducao();
            if (tipoEntidade_ == 5) {
                recusa(QStringLiteral("ANULAR SAIDA OBRAS - NÃO IMPLEMENTADA"));
                return false;
            }
            return AnularAcertoSaida();
        case 6: return AnularDevolucaoCliente();
        case 9: return AnularTransferencia();
        default:
            recusa(QStringLiteral("OPERAÇÃO DE ANULAR INVÁLIDA."));
            return false;
        }
    });
}

// --- counter reversals -------------------------------------------------------------------------

namespace {
// One reversal as data, filled in by the Anular methods below and run by correReversao. The lists
// hold SQL fragments: column changes and the conditions that must be true for them.
struct Reversao {
    QString puColuna;       // set to itself + 0
    // The "Ambos" lists change the same columns on the product row and on its warehouse row; the
    // "P" lists change columns on the product row alone. The quantity lists apply with ActQt and
    // the value lists with ActValor.
    QStringList qtAmbos, qtP, valAmbos, valP;
    // The first two are placed by guardaOnde 0, 1 or 3. The four with P or A are used by
    // guardaOnde 2, where the two rows have different conditions.
    QStringList guardaQt, guardaVal, guardaQtP, guardaValP, guardaQtA, guardaValA;
    int guardaOnde = 0;     // 0 ArmProd with TemArmazens else Produto; 1 Produto always; 2 both; 3 ArmProd unless CreditoArmOFF
    QString msgP, msgA;
    // The operation code for anulaMovimentoLote; 0 means that the reversal has no lot step.
    short lote = 0;
};
} // namespace

// The common body of the seven reversals (see the tables of the counter reversals).
static bool correReversao(clsMoveStock& ms, const Reversao& rv, bool comGuardas, const std::function<long long(const QString&)>& exec,
                          const std::function<bool()>& pmc, const std::function<bool()>& extraAntesArmazem,
                          const std::function<bool(short)>& lote, const std::function<void(const QString&)>& recusa)
{
    // Builds one UPDATE for the product row and one for the warehouse row, then runs them with the
    // steps between: product, average cost, the extra step, warehouse, lot. The first failure ends
    // the sequence and gives the result.
    S s;
    s.p << QStringLiteral("ExportProduto = 0") << rv.puColuna + QStringLiteral(" = ") + rv.puColuna + QStringLiteral(" + 0");
    // Whatever the flags are, the warehouse row has at least this assignment, so its SET list is
    // not empty when neither quantity nor value is being reversed.
    s.a << rv.puColuna + QStringLiteral(" = ") + rv.puColuna + QStringLiteral(" + 0");
    if (ms.ActQt) {
        for (const QString& c : rv.qtAmbos) s.ambos(c);
        s.p << rv.qtP;
    }
    if (ms.ActValor) {
        for (const QString& c : rv.valAmbos) s.ambos(c);
        s.p << rv.valP;
    }
    // A guard makes the UPDATE match no row when a counter is too small, so checking and changing
    // are one statement. With 3 sold and 5 to take back, "3 >= (5)" is false, no row changes, and
    // the count other than 1 brings the refusal. The reversals leave guards out when negative
    // stock is allowed.
    if (comGuardas) {
        QStringList g;
        if (ms.ActQt) g << rv.guardaQt;
        if (ms.ActValor) g << rv.guardaVal;
        bool noArmazem = false;
        switch (rv.guardaOnde) {
        case 0: noArmazem = ms.TemArmazens; break;
        case 1: noArmazem = false; break;
        case 3: noArmazem = ms.TemArmazens && !ms.CreditoArmOFF; break;
        default: break;
        }
        // A guard meant for the warehouse row stands on the product row when that row is not
        // updated for this line.
        if (noArmazem && !ms.FazMovArmazem) noArmazem = false;
        if (rv.guardaOnde == 2) {
            if (ms.ActQt) {
                s.guardaP << rv.guardaQtP;
                s.guardaA << rv.guardaQtA;
            }
            if (ms.ActValor) {
                s.guardaP << rv.guardaValP;
                s.guardaA << rv.guardaValA;
            }
        } else if (noArmazem) {
            s.guardaA << g;
        } else {
            s.guardaP << g;
        }
    }
    const auto& tab = Brel2004Rotinas::Tabelas();
    if (exec(s.sqlP(tab.Produto, ms.Produto)) != 1) {
        recusa(rv.msgP);
        return false;
    }
    // The average cost depends on values, so a quantity-only reversal skips it. It is recalculated
    // after the product row has its new totals.
    if (ms.ActValor && !pmc()) return false;
    // An empty function, which is what nullptr becomes here, is skipped. The supplier return uses
    // this place to correct the supplier's counter before the warehouse row.
    if (extraAntesArmazem && !extraAntesArmazem()) return false;
    if (ms.FazMovArmazem && exec(s.sqlA(tab.ArmProd, ms.Produto, ms.ArmazemID)) != 1) {
        recusa(rv.msgA);
        return false;
    }
    // Lots follow quantities: a reversal of value alone, or a movement without a lot, ends here
    // with success.
    if (rv.lote != 0 && ms.ActQt && ms.LoteID != 0) return lote(rv.lote);
    return true;
}

// Wraps correReversao in a numbered step and hands it the member functions as closures over this.
// The arguments are expanded inside the lambda, so the guards and the extra step are evaluated
// when the step runs, with the flags as they are then.
#define KV_REVERSAO(passo, rv, guardas, extra)                                                                                   \
    passoStock(*this, passo, [&] {                                                                                               \
        return correReversao(*this, rv, guardas, [this](const QString& sql) { return exec(sql); },                               \
                             [this] { return RecalcularPMC(); }, extra,                                                         \
                             [this](short op) { return anulaMovimentoLote(op); }, [this](const QString& m) { recusa(m); });    \
    })

// Takes the quantity out of the sold total and puts it back in stock. QtPorFactProduto holds what
// was delivered without a value. Undoing a delivery of 5 lowers it by 5, undoing the later invoice
// alone raises it by 5, and undoing a sale that had both leaves it alone.
bool clsMoveStock::AnularVenda()
{
    const QString q = num(qt), v = num(ValorLiq), c = num(custoVendaMov_);
    Reversao rv;
    rv.puColuna = QStringLiteral("PUVProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtVendProduto"), u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'+', q);
    if (!ActValor) rv.qtAmbos << S::soma(QStringLiteral("QtPorFactProduto"), u'-', q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcVendProduto"), u'-', v);
    // qtProc is what AnularProcessamentos or AnularProcessamentosServico found taken from origin
    // lines. At zero the value came from no earlier delivery, so nothing goes back to waiting for
    // an invoice.
    if (!ActQt && qtProc != 0) rv.valAmbos << S::soma(QStringLiteral("QtPorFactProduto"), u'+', q);
    rv.valP << S::soma(QStringLiteral("ValAcCVProduto"), u'-', c);
    rv.guardaQt << QStringLiteral("AcQtVendProduto >= (") + q + u')';
    rv.guardaVal << QStringLiteral("ValAcVendProduto >= (") + v + u')';
    rv.guardaOnde = 0;
    rv.msgP = QStringLiteral("Valor/Quantidade vendida do produto ") + refA(RefProduto) + QStringLiteral(" não é suficiente.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 1;
    return KV_REVERSAO(1038, rv, !ExistenciaNegativa(), nullptr);
}

// The same shape as AnularVenda on the columns for other exits, but without QtPorFactProduto: an
// adjustment is not invoiced later. The cost total ValAcCVProduto is still reduced, on the product
// row alone.
bool clsMoveStock::AnularAcertoSaida()
{
    const QString q = num(qt), v = num(ValorLiq), c = num(custoVendaMov_);
    Reversao rv;
    rv.puColuna = QStringLiteral("PUOutProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtOutProduto"), u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'+', q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcOutProduto"), u'-', v);
    rv.valP << S::soma(QStringLiteral("ValAcCVProduto"), u'-', c);
    rv.guardaQt << QStringLiteral("AcQtOutProduto >= (") + q + u')';
    rv.guardaVal << QStringLiteral("ValAcOutProduto >= (") + v + u')';
    rv.guardaOnde = 0;
    rv.msgP = QStringLiteral("Quantidade/Valor do produto ") + refA(RefProduto) + QStringLiteral(" não é suficiente.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 6;
    return KV_REVERSAO(1040, rv, !ExistenciaNegativa(), nullptr);
}

bool clsMoveStock::AnularCompra()
{
    // The supplier's counter comes first; if it cannot be corrected, the product and warehouse
    // rows are not touched.
    if (!passoStock(*this, 1037, [&] { return AnularCompraFornecedorProduto(); })) return false;
    const QString q = num(qt), v = num(ValorLiq);
    Reversao rv;
    rv.puColuna = QStringLiteral("PUCProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtCompProduto"), u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'-', q);
    rv.qtP << S::soma(QStringLiteral("QtAcCompPMC"), u'-', q);
    // QtPorValProduto holds what was received without a value. Undoing a receipt of 8 takes 8 off
    // it; undoing just the invoice that valued it, further down, puts the 8 back.
    if (!ActValor) rv.qtAmbos << S::soma(QStringLiteral("QtPorValProduto"), u'-', q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcCompProduto"), u'-', v);
    rv.valP << S::soma(QStringLiteral("ValAcCompPMC"), u'-', v);
    if (!ActQt) rv.valAmbos << S::soma(QStringLiteral("QtPorValProduto"), u'+', q);
    rv.guardaQt << QStringLiteral("QtAcCompPMC >= (") + q + u')';
    rv.guardaVal << QStringLiteral("ValAcCompPMC >= (") + v + u')';
    // The guards test QtAcCompPMC and ValAcCompPMC, which this reversal keeps on the product row
    // alone, so they must stand there even when warehouses are in use.
    rv.guardaOnde = 1;
    rv.msgP = QStringLiteral("Quantidade/Valor da Compra do produto ") + refA(RefProduto) + QStringLiteral(" não existe em Stock.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 4;
    return KV_REVERSAO(1037, rv, !ExistenciaNegativa(), nullptr);
}

bool clsMoveStock::AnularAcertoEntrada()
{
    // An opening-stock adjustment that arrives with neither flag is taken as both quantity and
    // value; otherwise the column lists would be skipped and no total would change. ActExi also
    // chooses which pair of accumulated columns is reversed.
    if (ActExi && !ActQt && !ActValor) ActQt = ActValor = true;
    const bool exi = ActExi;
    const QString q = num(qt), v = num(ValorLiq);
    const QString acQt = exi ? QStringLiteral("AcQtExiProduto") : QStringLiteral("AcQtInProduto");
    const QString acVal = exi ? QStringLiteral("ValAcExiProduto") : QStringLiteral("ValAcInProduto");
    Reversao rv;
    rv.puColuna = exi ? QStringLiteral("PUExiProduto") : QStringLiteral("PUInProduto");
    rv.qtAmbos << S::soma(acQt, u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'-', q);
    rv.qtP << S::soma(QStringLiteral("QtAcCompPMC"), u'-', q);
    rv.valAmbos << S::soma(acVal, u'-', v);
    rv.valP << S::soma(QStringLiteral("ValAcCompPMC"), u'-', v);
    // Each row has its own conditions: the product row must cover both the average-cost totals and
    // the entry totals, the warehouse row just the entry totals, because the average-cost columns
    // are changed on the product row alone.
    rv.guardaOnde = 2;
    rv.guardaQtP << QStringLiteral("QtAcCompPMC >= (") + q + u')' << acQt + QStringLiteral(" >= (") + q + u')';
    rv.guardaQtA << acQt + QStringLiteral(" >= (") + q + u')';
    rv.guardaValP << QStringLiteral("ValAcCompPMC >= (") + v + u')' << acVal + QStringLiteral(" >= (") + v + u')';
    rv.guardaValA << acVal + QStringLiteral(" >= (") + v + u')';
    rv.msgP = exi ? QStringLiteral("Falha na actualização exstencial Inicial do produto ") + refA(RefProduto)
                  : QStringLiteral("Valor/Quantidade do produto ") + refA(RefProduto) + QStringLiteral(" não é suficiente.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 7;
    return KV_REVERSAO(1039, rv, !ExistenciaNegativa(), nullptr);
}

bool clsMoveStock::AnularExistenciaInicial()
{
    if (!ActQt && !ActValor) ActQt = ActValor = true;
    // Opening stock can be negative, and undoing it then means adding. With quantity 10 and value
    // 50 the totals fall by 10 and 50; with -4 and -20 they rise by 4 and 20. The amounts are made
    // positive and the sign is chosen once for all the columns.
    const bool subtrai = qt >= 0 && ValorLiq >= 0;
    const QString q = num(std::abs(qt)), v = num(std::abs(ValorLiq));
    const QChar sinal = subtrai ? u'-' : u'+';
    Reversao rv;
    rv.puColuna = QStringLiteral("PUExiProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtExiProduto"), sinal, q) << S::soma(QStringLiteral("QtStockProduto"), sinal, q);
    rv.qtP << S::soma(QStringLiteral("QtAcCompPMC"), sinal, q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcExiProduto"), sinal, v);
    rv.valP << S::soma(QStringLiteral("ValAcCompPMC"), sinal, v);
    // With guardaOnde 0 the guards move to the warehouse row when that row is updated. The
    // average-cost columns are not maintained there by this reversal, so their conditions are
    // added just when the guards stay on the product row.
    const bool armazem = TemArmazens && FazMovArmazem;
    rv.guardaQt << QStringLiteral("AcQtExiProduto >= (") + q + u')' << QStringLiteral("QtStockProduto >= (") + q + u')';
    if (!armazem) rv.guardaQt << QStringLiteral("QtAcCompPMC >= (") + q + u')';
    rv.guardaVal << QStringLiteral("ValAcExiProduto >= (") + v + u')';
    if (!armazem) rv.guardaVal << QStringLiteral("ValAcCompPMC >= (") + v + u')';
    rv.guardaOnde = 0;
    rv.msgP = QStringLiteral("Existencia Inicial Inferior aos valores a movimentar ") + refA(RefProduto);
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 0;
    // Guards apply to the subtracting case alone; when the totals grow there is nothing that could
    // fall short.
    return KV_REVERSAO(1036, rv, subtrai && !ExistenciaNegativa(), nullptr);
}

// A return to a supplier had lowered purchases and stock, so undoing it raises both and lowers the
// returned total. Absolute values are used, so the sign of the stored movement does not matter.
// Undoing a return of 3 gives 3 less returned, 3 more in stock and 3 more purchased.
bool clsMoveStock::AnularDevolucaoFornecedor()
{
    const QString q = num(std::abs(qt)), v = num(std::abs(ValorLiq));
    Reversao rv;
    rv.puColuna = QStringLiteral("PUCProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtDevForProduto"), u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'+', q)
               << S::soma(QStringLiteral("AcQtCompProduto"), u'+', q);
    rv.qtP << S::soma(QStringLiteral("QtAcCompPMC"), u'+', q);
    if (!ActValor) rv.qtAmbos << S::soma(QStringLiteral("QtPorValProduto"), u'+', q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcCompProduto"), u'+', v);
    rv.valP << S::soma(QStringLiteral("ValAcCompPMC"), u'+', v);
    if (!ActQt) rv.valAmbos << S::soma(QStringLiteral("QtPorValProduto"), u'-', q);
    // The returned quantity is the one total that goes down, so it is the one guarded; the value
    // totals go up and need no condition.
    rv.guardaQt << QStringLiteral("AcQtDevForProduto >= (") + q + u')';
    rv.guardaOnde = 3;
    rv.msgP = QStringLiteral("Quantidade/Valor da devolução de ") + refA(RefProduto) + QStringLiteral(" não é suficiente.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 5;
    return KV_REVERSAO(1042, rv, !ExistenciaNegativa(), [this] { return AnularDevolucaoFornecedorProduto(); });
}

// The mirror of AnularVenda for goods that came back: stock and the returned total go down, sold
// quantity, sold value and cost go up. All three amounts are made positive first, the cost by
// negating the Currency when its raw value is below zero.
bool clsMoveStock::AnularDevolucaoCliente()
{
    const QString q = num(std::abs(qt)), v = num(std::abs(ValorLiq)), c = num(custoVendaMov_.raw() < 0 ? -custoVendaMov_ : custoVendaMov_);
    Reversao rv;
    rv.puColuna = QStringLiteral("PUCProduto");
    rv.qtAmbos << S::soma(QStringLiteral("AcQtDevCliProduto"), u'-', q) << S::soma(QStringLiteral("QtStockProduto"), u'-', q)
               << S::soma(QStringLiteral("AcQtVendProduto"), u'+', q);
    rv.valAmbos << S::soma(QStringLiteral("ValAcVendProduto"), u'+', v);
    rv.valP << S::soma(QStringLiteral("ValAcCVProduto"), u'+', c);
    rv.guardaQt << QStringLiteral("AcQtDevCliProduto >= (") + q + u')';
    rv.guardaOnde = 3;
    rv.msgP = QStringLiteral("Quantidades/Valores da devolução de ") + refA(RefProduto) + QStringLiteral(" não são suficientes.");
    rv.msgA = QStringLiteral("[PRODUTO/ARMAZEM] - ") + rv.msgP;
    rv.lote = 2;
    return KV_REVERSAO(1041, rv, !ExistenciaNegativa(), nullptr);
}

#undef KV_REVERSAO

bool clsMoveStock::AnularCompraFornecedorProduto()
{
    return passoStock(*this, 1047, [&] {
        // The supplier's total moves when a value is reversed together with its quantity, or with
        // ProcStock. A reversal of quantity alone changes nothing here and succeeds. Otherwise
        // there must be exactly one row for this product and Entidade, or the purchase cannot be
        // undone.
        if (!(ActValor && (ActQt || ProcStock))) return true;
        if (exec(QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().FornecedorProduto + QStringLiteral(" SET AcQtCompForn = AcQtCompForn - (")
                 + num(std::abs(qt)) + QStringLiteral(") WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ")
                 + QString::number(Entidade))
            == 1)
            return true;
        recusa(QStringLiteral("Falha ao Anular a Compra ao Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

bool clsMoveStock::AnularDevolucaoFornecedorProduto()
{
    return passoStock(*this, 1048, [&] {
        // The same condition as in AnularCompraFornecedorProduto, so a return and a purchase are
        // counted in the same cases; here the quantity is added back.
        if (!(ActValor && (ActQt || ProcStock))) return true;
        if (exec(QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().FornecedorProduto + QStringLiteral(" SET AcQtCompForn = AcQtCompForn + (")
                 + num(std::abs(qt)) + QStringLiteral(") WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ")
                 + QString::number(Entidade))
            == 1)
            return true;
        recusa(QStringLiteral("Falha ao Anular a Devolucao ao Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

// --- orders and proposals: reversal and closing ------------------------------------------------------

bool clsMoveStock::anularEncomenda(int tipo, short passo)
{
    // tipo: 0 internal, 1 customer, 2 supplier.
    return passoStock(*this, passo, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString q = num(qt);
        const QString coluna = tipo == 1 ? QStringLiteral("AcQtEncCliProduto")
                             : tipo == 2 ? QStringLiteral("AcQtEncForProduto")
                                         : QStringLiteral("AcQtEncIntProduto");
        // Takes qt off the ordered total of the right kind, on the product row and, with
        // FazMovArmazem, on the warehouse row, then removes the order record. It serves both for
        // undoing an order and for closing one, through LibertarLinhaEncProp.
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(S::soma(coluna, u'-', q));
        // Supplier orders hold no reservation. For the others the reserved total and the
        // reservation itself must go together, and the method stops before any counter changes if
        // AnularReserva fails.
        if (tipo != 2 && Reserva) {
            s.ambos(S::soma(QStringLiteral("QtResProduto"), u'-', q));
            if (!AnularReserva(qt, DataEntregaEnc, short(tipo))) return false;
        }
        // Customer orders alone are guarded: the total must cover qt on both rows. For the other
        // kinds the total may go below zero.
        if (tipo == 1) {
            s.guardaP << coluna + QStringLiteral(" >= (") + q + u')';
            s.guardaA << coluna + QStringLiteral(" >= (") + q + u')';
        }
        const QString ref = refA(RefProduto);
        if (exec(s.sqlP(tab.Produto, Produto)) != 1) {
            recusa(tipo == 1 ? QStringLiteral("Falha na actualização de Encomendas do produto ") + ref
                             : QStringLiteral("Falha na actualização da ficha do produto ") + ref);
            return false;
        }
        if (tipo == 2 && !AnularEncomendaFornecedorProduto()) return false;
        if (FazMovArmazem && exec(s.sqlA(tab.ArmProd, Produto, ArmazemID)) != 1) {
            recusa(tipo == 1 ? QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização de encomenda do produto ") + ref
                             : QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto ") + ref);
            return false;
        }
        // Exactly one record is expected per line. Once it is gone, a later reversal of goods
        // delivered from this line makes AnularProcessamentos insert it again.
        if (exec(QStringLiteral("DELETE FROM MovimentoEnc WHERE IdLinhaDoc = ") + QString::number(LinActual)) != 1) {
            recusa(QStringLiteral("Falha ao eliminar o registo de encomenda do produto ") + ref);
            return false;
        }
        return true;
    });
}

bool clsMoveStock::AnularEncomendaCliente() { return anularEncomenda(1, 1044); }
bool clsMoveStock::AnularEncomendaFornecedor() { return anularEncomenda(2, 1043); }
bool clsMoveStock::AnularEncomendaInterna() { return anularEncomenda(0, 1045); }

bool clsMoveStock::AnularEncomendaFornecedorProduto()
{
    return passoStock(*this, 1046, [&] {
        if (exec(QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().FornecedorProduto + QStringLiteral(" SET QtEncForn = QtEncForn - (")
                 + num(qt) + QStringLiteral(") WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ")
                 + QString::number(Entidade))
            == 1)
            return true;
        recusa(QStringLiteral("Falha ao Anular a Encomenda para o Fornecedor do Produto [") + QString::number(Produto) + u']');
        return false;
    });
}

// Proposals move no product or warehouse counters, so removing the line's MovimentoPro record is
// the whole reversal.
bool clsMoveStock::anularProposta(short passo)
{
    return passoStock(*this, passo, [&] {
        if (exec(QStringLiteral("DELETE FROM MovimentoPro WHERE IdLinhaDoc = ") + QString::number(LinActual)) == 1) return true;
        recusa(QStringLiteral("Falha ao eliminar o registo da proposta do produto ") + refA(RefProduto));
        return false;
    });
}

bool clsMoveStock::AnularPropostaCliente() { return anularProposta(4003); }
bool clsMoveStock::AnularPropostaFornecedor() { return anularProposta(4004); }

// Puts a delivered quantity back as outstanding on the order it came from. The counters grow, so
// there are no guards. For example, undoing the delivery of 4 adds 4 to the ordered total, and to
// the reserved total too if the link carries a reservation.
bool clsMoveStock::ReporEncomendaOrigem(double q, qint32 w, short reserva, qint32 linhaOrigem, const QString& dataReserva)
{
    (void)linhaOrigem;
    return passoStock(*this, 1049, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString qs = num(q);
        const bool comReserva = std::abs(reserva) == 1;
        const QString ref = refA(RefProduto);
        bool r = true;
        QString coluna;
        short tipoReserva = 0;
        // The kind of order follows tipoEntidade_: 1 customer, 2 supplier, and 0, 3, 4 and 5
        // internal. Any other value is refused before anything is written.
        switch (tipoEntidade_) {
        case 1: coluna = QStringLiteral("AcQtEncCliProduto"); tipoReserva = 1; break;
        case 2: coluna = QStringLiteral("AcQtEncForProduto"); break;
        case 0: case 3: case 4: case 5: coluna = QStringLiteral("AcQtEncIntProduto"); break;
        default:
            recusa(QStringLiteral("TENTATIVA DE ACTUALIZAR ENCOMENDAS DE ENTIDADES INTERNAS"));
            return false;
        }
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        s.ambos(S::soma(coluna, u'+', qs));
        if (tipoEntidade_ != 2 && comReserva) {
            s.ambos(S::soma(QStringLiteral("QtResProduto"), u'+', qs));
            // The reservation is made again for the date kept in the link, and the member
            // DataEntrega keeps that date afterwards. A failed reservation does not stop the
            // counter updates below; it comes out in the final result.
            DataEntrega = dataReserva;
            r = RegistarReserva(q, DataEntrega, tipoReserva);
        }
        if (exec(s.sqlP(tab.Produto, Produto)) != 1) {
            recusa(QStringLiteral("(AC.ENC) Falha na actualização da ficha do produto ") + ref);
            return false;
        }
        if (tipoEntidade_ == 2
            && exec(QStringLiteral("UPDATE ") + tab.FornecedorProduto + QStringLiteral(" SET QtEncForn = QtEncForn + (") + qs
                    + QStringLiteral(") WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ")
                    + QString::number(Entidade))
                   != 1) {
            recusa(QStringLiteral("(ENC-FOR) Falha na actualização da ficha do Fornecedor/produto ") + ref);
            return false;
        }
        // The warehouse is the one stored in the link, not ArmazemID, and a number below 1 means
        // none. FazMovArmazem cannot be used here: limpaMovStock undoes the links before it sets
        // that flag for the line.
        if (TemArmazens && w >= 1 && exec(s.sqlA(tab.ArmProd, Produto, w)) != 1) {
            recusa(QStringLiteral("(AC.ENC/ARM) Falha na actualização da ficha do produto ") + ref);
            return false;
        }
        return r;
    });
}

// The order or proposal records and counters of the line give back its quantity qt.
bool clsMoveStock::LibertarLinhaEncProp(bool bEnc, const QString& semPropostaInterna)
{
    // Every entity type other than 1 and 2 counts as internal. Internal proposals do not exist, so
    // that combination is refused with the caller's own wording.
    switch (tipoEntidade_) {
    case 1: return bEnc ? AnularEncomendaCliente() : AnularPropostaCliente();
    case 2: return bEnc ? AnularEncomendaFornecedor() : AnularPropostaFornecedor();
    default:
        if (bEnc) return AnularEncomendaInterna();
        recusa(semPropostaInterna);
        return false;
    }
}

// Closes one line before it is fully processed: its outstanding quantity leaves the counters, its
// origin is dealt with, and then line and document are marked. The marking comes last, so a
// refusal in the earlier stages leaves the states unwritten by RegistarEncerramento.
bool clsMoveStock::encerrarLinhaEncProp(bool bEnc, bool bAnularProc)
{
    return passoStock(*this, 1050, [&] {
        if (TemArmazens) VerificarArmProd();
        else FazMovArmazem = false;
        if (!LibertarLinhaEncProp(bEnc, QStringLiteral("Não existe a opção de propostas internas."))) return false;
        // With bAnularProc the closing is carried on to the origin line; without it the links are
        // simply undone. ReabrirLinhaOrigem calls this method again with false, so the chain goes
        // back one level and stops.
        const bool r = bAnularProc ? ReabrirLinhaOrigem() : AnularProcessamentos();
        if (!r) return false;
        return RegistarEncerramento(bEnc, false);
    });
}

// Finds the origin line of LinActual and how many links that origin has in total. No origin means
// nothing to do. An origin that also fed other lines cannot be closed, so its share is given back
// through AnularProcessamentos; an origin used by this line alone is closed as a proposal line.
bool clsMoveStock::ReabrirLinhaOrigem()
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT P.IdLinOrigem, P.IdDocOrigem, COUNT(*) AS NOrig, MAX(P.StatusProc) AS Estado FROM ")
                                               + tab.Processa + QStringLiteral(" AS P WHERE P.IdLinOrigem IN (SELECT IdLinOrigem FROM ") + tab.Processa
                                               + QStringLiteral(" WHERE IdLinDestino = ") + QString::number(LinActual)
                                               + QStringLiteral(") GROUP BY P.IdLinOrigem, P.IdDocOrigem ORDER BY P.IdLinOrigem"));
    if (rs.Eof()) return true;
    if (N(rs, QStringLiteral("NOrig")) > 1) return AnularProcessamentos();
    if (N(rs, QStringLiteral("Estado")) != 1) {
        recusa(QStringLiteral("Existem processamentos associados marcados como exportados..."));
        return false;
    }
    // The closing routines work on the line the object points at, so it is moved to the origin
    // line for the call. The saved values are put back whatever the result, since the caller goes
    // on to close its own line with them.
    const short linha = Linha;
    const qint32 doc = DocActual, lin = LinActual;
    DocActual = W(rs, QStringLiteral("IdDocOrigem"));
    LinActual = W(rs, QStringLiteral("IdLinOrigem"));
    // RegistarEncerramento closes a line if its quantity is above what was spent and its state is
    // below 2. A proposal line of 10 with all 10 spent would be refused; reset to 0 spent and
    // state 0 it passes.
    exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET ProcLinhaDoc = 0, QuantGastaLinhaDoc = 0 WHERE IdLinhaDoc = ")
         + QString::number(LinActual));
    const bool r = encerrarLinhaEncProp(false, false);
    Linha = linha;
    DocActual = doc;
    LinActual = lin;
    return r;
}

// Marks the line and its trailing text lines as closed, then works out whether the document closes
// too. With linhasFechadas the caller states that the lines are already closed: the line update is
// skipped and the document is expected to close.
bool clsMoveStock::RegistarEncerramento(bool bEnc, bool linhasFechadas)
{
    return passoStock(*this, 1100, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString doc = QString::number(DocActual);
        if (!linhasFechadas) {
            // The condition keeps finished lines out. A line of 10 with 4 spent closes, one with
            // 10 spent is refused, and a line of quantity 0 with nothing spent is let through
            // although nothing is outstanding.
            if (exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET DtFimEncLinhaDoc = ") + SQLTexto(DATA)
                     + QStringLiteral(", ProcLinhaDoc = 3 WHERE IdLinhaDoc = ") + QString::number(LinActual)
                     + QStringLiteral(" AND ((QuantLinhaDoc > QuantGastaLinhaDoc AND ProcLinhaDoc < 2) OR (QuantLinhaDoc = 0 AND QuantGastaLinhaDoc = 0))"))
                != 1) {
                recusa(QStringLiteral("A Linha Nº") + QString::number(Linha) + QStringLiteral(" c/ informação Inválida de Processamento"));
                return false;
            }
        }
        // Text lines after the line close with it, up to the next product line.
        const db::Recordset seguintes = abre(*adoST_, QStringLiteral("SELECT IdLinhaDoc, IdProduto FROM ") + tab.LinhaDocumento
                                                          + QStringLiteral(" WHERE IdDocumento = ") + doc
                                                          + QStringLiteral(" AND NumLinhaDoc > (SELECT NumLinhaDoc FROM ") + tab.LinhaDocumento
                                                          + QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(LinActual)
                                                          + QStringLiteral(") ORDER BY IdDocumento, NumLinhaDoc"));
        db::Recordset rs = seguintes;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (W(rs, QStringLiteral("IdProduto")) != 0) break;
            exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET ProcLinhaDoc = 3 WHERE IdLinhaDoc = ")
                 + QString::number(W(rs, QStringLiteral("IdLinhaDoc"))) + QStringLiteral(" AND IdProduto = 0"));
        }
        // Compares the finished product lines (state 2 or 3) with all product lines. States 3, 2
        // and 1 give 2 against 3, so the document stays open; once the last line closes, 3 equals
        // 3 and it closes.
        const QString contagem = QStringLiteral(" AND (SELECT COUNT(*) FROM ") + tab.LinhaDocumento + QStringLiteral(" WHERE IdDocumento = ") + doc
                                 + QStringLiteral(" AND IdProduto > 0 AND ProcLinhaDoc >= 2) = (SELECT COUNT(*) FROM ") + tab.LinhaDocumento
                                 + QStringLiteral(" WHERE IdDocumento = ") + doc + QStringLiteral(" AND IdProduto > 0)");
        const QString fecho = QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 3, DataFimDocumento = ") + SQLTexto(DATA)
                              + QStringLiteral(" WHERE IdDocumento = ") + doc + QStringLiteral(" AND JaProcDoc < 2") + contagem;
        long long n = 0;
        if (bEnc) {
            // Setting the state to 1 also tests the document: no row updated means it is already
            // at 2 or above. It must come before the closing statement, which may then raise the
            // state to 3.
            if (!linhasFechadas
                && exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 1 WHERE IdDocumento = ") + doc
                        + QStringLiteral(" AND JaProcDoc < 2"))
                       == 0) {
                recusa(QStringLiteral("A Linha Nº ") + QString::number(LinActual) + QStringLiteral(" está a processar Documento Encerrado."));
                return false;
            }
            n = exec(fecho);
        } else {
            if (!linhasFechadas) {
                const QString base = QStringLiteral(" FROM ") + tab.LinhaDocumento + QStringLiteral(" WHERE IdDocumento = ") + doc
                                     + QStringLiteral(" AND IdProduto > 0");
                auto conta = [&](const QString& cond) { return QStringLiteral("(SELECT COUNT(*)") + base + cond + u')'; };
                const QString todas = conta(QString());
                const QString estado = QStringLiteral("CASE WHEN ") + conta(QStringLiteral(" AND ProcLinhaDoc = 3")) + QStringLiteral(" = ") + todas
                                       + QStringLiteral(" THEN 3 WHEN ") + conta(QStringLiteral(" AND ProcLinhaDoc = 2")) + QStringLiteral(" = ")
                                       + todas + QStringLiteral(" THEN 2 WHEN ") + conta(QStringLiteral(" AND ProcLinhaDoc = 0"))
                                       + QStringLiteral(" = ") + todas + QStringLiteral(" THEN 0 WHEN ")
                                       + conta(QStringLiteral(" AND ProcLinhaDoc >= 2")) + QStringLiteral(" = ") + todas
                                       + QStringLiteral(" THEN 2 ELSE 1 END");
                // A document without product lines would have every count equal to zero and pass
                // as closed, so the last condition excludes it and the call is refused.
                if (exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = ") + estado
                         + QStringLiteral(" WHERE IdDocumento = ") + doc + QStringLiteral(" AND ") + todas + QStringLiteral(" > 0"))
                    == 0) {
                    recusa(QStringLiteral("Falha ao actualizar estado de processamento da proposta."));
                    return false;
                }
                n = exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET DataFimDocumento = ") + SQLTexto(DATA)
                         + QStringLiteral(" WHERE JaProcDoc = 3 AND IdDocumento = ") + doc);
            } else {
                n = exec(fecho);
            }
        }
        // n counts the documents closed, so the log entry is written when the document itself
        // closes, not for each line. If the log fails, its own error goes into falha_ and the
        // closing is reported as failed.
        if (n >= 1) {
            users::clsControloLog log;
            log.AdoCn = adoST_;
            if (const platform::Resultado r = log.LogDocFacturacao(3, DocActual, Currency(), bEnc ? QStringLiteral("ENCOMENDA") : QStringLiteral("PROPOSTA"));
                !r) {
                falha_ = r;
                return false;
            }
            return true;
        }
        // After closing a single line it is normal for the document to stay open. With
        // linhasFechadas the final closing was the purpose of the call, so no closed document is a
        // failure.
        if (!linhasFechadas) return true;
        recusa(bEnc ? QStringLiteral("Falhou o Encerramento final da encomenda.") : QStringLiteral("Falhou o Encerramento final da proposta."));
        return false;
    });
}
