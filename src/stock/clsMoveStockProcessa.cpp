// clsMoveStock: processing of origin document lines, orders, proposals and service records.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/clsProcessa.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"

using namespace leitura;
using DV2004RotinasBase::SQLTexto;
using S = ActualizacaoStock;

namespace {
QString refP(const QString& r) { return u'[' + r + u']'; }
} // namespace

// --- kind of processing and origin lines ----------------------------------------------------------

bool clsMoveStock::DefinirTipoProcessamento()
{
    return passoStock(*this, 1024, [&] {
        // The flags are cleared before the early returns, so a line that processes nothing does
        // not inherit the kind left by the line before it.
        ProcStock = ProcEncomenda = ProcProposta = false;
        if (!FazProc) return true;
        // With requisicao_ at 2 or more the three flags stay false. ProcessarLinhasOrigem then
        // applies its same-month rule, from which orders and proposals are exempt.
        if (requisicao_ >= 2) return true;
        // A line that processes something but has no origin document number counts as an order,
        // whatever OpStockProc holds.
        if (DocProc == 0) {
            ProcEncomenda = true;
            return true;
        }
        // With ProcStock set, SaidaParaProducao and EntradaDaProducao skip their quantity columns
        // and the phase lines, so a quantity that came through a stock origin is not booked there
        // again. A code outside this list leaves the three flags false and still counts as
        // success.
        switch (OpStockProc) {
        case 0:
        case 10:
            ProcStock = true;
            // A delivery needs the four conditions together: a nonzero OpStockProcSoQt, a line
            // that posts quantity, no posting of value, and operacaoInterna_ 6. If one is missing
            // the line is plain stock processing.
            if (OpStockProcSoQt != 0 && ActQt && !ActValor && operacaoInterna_ == 6) ProcEntrega = true;
            break;
        case 12: ProcEncomenda = true; break;
        case 16: ProcProposta = true; break;
        default: break;
        }
        return true;
    });
}

// Walks the origin lines that the current line consumes. For each it takes the quantity from the
// origin, checks the dates, and then books either the service record or the processing link with
// its order totals. It reads ProcEncomenda and ProcProposta, so DefinirTipoProcessamento has to
// have set them for this line first.
bool clsMoveStock::ProcessarLinhasOrigem()
{
    return passoStock(*this, 1021, [&] {
        // Without a list of origins there is nothing to consume, and that is a success.
        if (!DocProcessados) return true;
        const auto& tab = Brel2004Rotinas::Tabelas();
        const int n = DocProcessados->NumeroDocProcessados(Linha);
        bool resultado = true;
        // Origins are numbered from 1 to n inclusive. With n at zero the loop does not run and the
        // line succeeds.
        for (short k = 1; k <= n; ++k) {
            qint32 doc = 0, lin = 0;
            double quant = 0;
            DocProcessados->DocumentoProcessado(Linha, k, doc, lin, quant);
            // The origin is copied to the object's fields because GravarProcessamento and
            // RegistarProcessamentoRequisicao read it from there and take no origin as parameter.
            // After the loop the fields still hold the last origin handled, and
            // InserirSaidaServico and InserirEntradaServico write LinProc.
            DocProc = doc;
            LinProc = lin;
            qtProc = quant;
            const QString q = num(qtProc);
            // The remaining quantity is checked in the same UPDATE that consumes it, so two
            // terminals cannot both take the last units. With 10 on the origin line and 7
            // consumed, 3 passes and brings it to 10, while 4 would need 11 and matches no row. A
            // line already closed, with ProcLinhaDoc at 2 or more, is refused the same way.
            if (exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET QuantGastaLinhaDoc = QuantGastaLinhaDoc + (") + q
                     + QStringLiteral("), ProcLinhaDoc = 1 WHERE IdLinhaDoc = ") + QString::number(LinProc)
                     + QStringLiteral(" AND QuantLinhaDoc >= QuantGastaLinhaDoc + (") + q + QStringLiteral(") AND ProcLinhaDoc < 2"))
                != 1) {
                recusa(QStringLiteral("A linha Nº ") + QString::number(Linha) + QStringLiteral(" c/ informação Inválida de Processamento"));
                resultado = false;
                break;
            }
            // An order or a proposal may be processed in a later month. Other origins must be of
            // the same month, unless the configuration turns that rule off.
            const bool regraMes = !ProcEncomenda && !ProcProposta && !config::configBase().IgnoraMesProc;
            QString cond = QStringLiteral("DataEmiDocumento > ") + SQLTexto(DATA);
            // The comparison takes the first seven characters of the date, year and month. For a
            // document of 2024-05-10, an origin of 2024-04-28 is refused by the month and one of
            // 2024-05-12 by the later date. The brackets are needed because AND binds tighter than
            // OR, and without them documents other than DocProc would match.
            if (regraMes)
                cond = u'(' + cond + QStringLiteral(" OR ") + adoST_->motor().Substr(QStringLiteral("DataEmiDocumento"), QStringLiteral("1"), QStringLiteral("7"))
                       + QStringLiteral(" <> ") + SQLTexto(DATA.left(7)) + u')';
            // Setting Registo to itself changes nothing. The statement serves to count the row, so
            // a result above zero means that the origin breaks the date rule.
            if (exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET Registo = Registo WHERE IdDocumento = ")
                     + QString::number(DocProc) + QStringLiteral(" AND ") + cond)
                > 0) {
                recusa(QStringLiteral("Documento da linha Nº ") + QString::number(Linha)
                       + (regraMes ? QStringLiteral(" c/ data posterior à data deste documento ou o mês não o mesmo")
                                   : QStringLiteral(" c/ data posterior à data deste documento")));
                resultado = false;
                break;
            }
            // Closes the origin line when it is fully consumed. It has to come after the UPDATE
            // that adds the quantity. A line consumed in part matches no row here, which is
            // normal, so the count is not tested.
            exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET ProcLinhaDoc = 2, DtFimEncLinhaDoc = ") + SQLTexto(DATA)
                 + QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(LinProc) + QStringLiteral(" AND QuantLinhaDoc = QuantGastaLinhaDoc"));
            AddProcessamento(DocProc);
            bool entrada = true;
            // A service request only moves its own ProcessoREQ or ProcessoOUT row. It writes no
            // processing link and leaves the order totals alone.
            if (UsaRequisicao()) {
                entrada = RegistarProcessamentoRequisicao();
                if (cancelado_) {
                    resultado = false;
                    break;
                }
            } else {
                ProcReserva = false;
                short r = 0;
                // r becomes 1 just for an order that held a reservation. The same value is stored
                // as TipoDocProc by GravarProcessamento and decides below whether the reserved
                // quantity is released too.
                if (ProcEncomenda && ReservaProc) {
                    ProcReserva = true;
                    r = 1;
                }
                entrada = GravarProcessamento(r);
                // A statement that failed ends the line (PostgreSQL refuses any further one).
                if (cancelado_) {
                    resultado = false;
                    break;
                }
                if (ProcEncomenda) {
                    // The release of the reservation is an extra term of the same UPDATE that
                    // lowers the ordered quantity, so both totals move together. Without a
                    // reservation the text is empty and the statement stays valid.
                    const QString reserva = r == 1 ? QStringLiteral(", ") + S::soma(QStringLiteral("QtResProduto"), u'-', q) : QString();
                    // Shared by customer and internal orders, which differ in the total they lower
                    // and in the reservation kind. The kind, 1 or 0, has to agree with the one
                    // lancaEncomenda gave to RegistarReserva, since it says which reservation is
                    // to be undone.
                    auto libertaInternaOuCliente = [&](const QString& coluna, short tipoReserva) {
                        if (r == 1) AnularReserva(qtProc, DataEntrega, tipoReserva);
                        if (exec(QStringLiteral("UPDATE ") + tab.Produto + QStringLiteral(" SET ExportProduto = 0, ")
                                 + S::soma(coluna, u'-', q) + reserva + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto))
                            < 1) {
                            recusa(QStringLiteral("Falha ao actualizar os Acumulados de Encomendas de ") + refP(RefProduto) + u'.');
                            return false;
                        }
                        // The warehouse is ArmazemProc, not the current line's ArmazemID. With
                        // warehouses off or no warehouse number the condition stops before the
                        // UPDATE, and the product total alone is enough.
                        if (TemArmazens && ArmazemProc > 0
                            && exec(QStringLiteral("UPDATE ") + tab.ArmProd + QStringLiteral(" SET ") + S::soma(coluna, u'-', q) + reserva
                                    + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto) + QStringLiteral(" AND IdArmazem = ")
                                    + QString::number(ArmazemProc))
                                   != 1) {
                            recusa(QStringLiteral("[PRODUTO/ARMAMZEM]-Falha ao actualizar os Acumulados de Encomendas de ") + refP(RefProduto) + u'.');
                            return false;
                        }
                        return true;
                    };
                    bool ok = true;
                    if (tipoEntidade_ == 1) {
                        ok = libertaInternaOuCliente(QStringLiteral("AcQtEncCliProduto"), 1);
                    } else if (tipoEntidade_ == 2) {
                        // A supplier order has no reservation to release, because lancaEncomenda
                        // reserves just for the other two kinds. The product, the supplier's
                        // pending quantity and the warehouse are lowered in turn, and the first
                        // that matches no row stops the chain with its own message.
                        if (exec(QStringLiteral("UPDATE ") + tab.Produto + QStringLiteral(" SET ExportProduto = 0, ")
                                 + S::soma(QStringLiteral("AcQtEncForProduto"), u'-', q) + QStringLiteral(" WHERE IdProduto = ")
                                 + QString::number(Produto))
                            < 1) {
                            recusa(QStringLiteral("Falha ao actualizar os Acumulados de Encomendas de ") + refP(RefProduto) + u'.');
                            ok = false;
                        } else if (exec(QStringLiteral("UPDATE ") + tab.FornecedorProduto + QStringLiteral(" SET ")
                                        + S::soma(QStringLiteral("QtEncForn"), u'-', q) + QStringLiteral(" WHERE Idproduto = ")
                                        + QString::number(Produto) + QStringLiteral(" AND IdFornecedor = ") + QString::number(Entidade))
                                   < 1) {
                            recusa(QStringLiteral("Falha ao actualizar Encomendas Pendentes") + QChar(13) + QStringLiteral("de Fornecedores do produto ")
                                   + refP(RefProduto) + u'.');
                            ok = false;
                        } else if (TemArmazens && ArmazemProc > 0
                                   && exec(QStringLiteral("UPDATE ") + tab.ArmProd + QStringLiteral(" SET ")
                                           + S::soma(QStringLiteral("AcQtEncForProduto"), u'-', q) + QStringLiteral(" WHERE IdProduto = ")
                                           + QString::number(Produto) + QStringLiteral(" AND idArmazem = ") + QString::number(ArmazemProc))
                                          < 1) {
                            recusa(QStringLiteral("[PRODUTO/ARMAZEM]-Falha ao actualizar os Acumulados de Encomendas de ") + refP(RefProduto) + u'.');
                            ok = false;
                        }
                    } else {
                        ok = libertaInternaOuCliente(QStringLiteral("AcQtEncIntProduto"), 0);
                        // operacaoInterna_ 9, a warehouse transfer by its message, may process an
                        // internal order, but not one that was reserved.
                        if (ok && entrada && operacaoInterna_ == 9 && r == 1) {
                            recusa(QStringLiteral("TRANSF. ARMAZEM NÃO PODEM PROCESSAR ENCOMENDAS COM RESERVAS"));
                            ok = false;
                        }
                    }
                    if (ok && tipoEntidade_ == 1 && OrigemProc == 15)
                        ok = RegistarQtFaturada(true, LinProc, DocProc, LinActual, DocActual, Currency::fromDouble(qtProc));
                    entrada = entrada && ok;
                    // The pending order row is touched only when the link and the totals above
                    // went through.
                    if (entrada) {
                        // MovimentoEnc holds what is still pending of an order, in the row that
                        // lancaEncomenda inserted. The condition keeps the processed quantity from
                        // passing the ordered one, and a missing row is refused as well.
                        if (exec(QStringLiteral("UPDATE MovimentoEnc SET QtProcMovEnc = QtProcMovEnc + (") + q
                                 + QStringLiteral(") WHERE QtMovEnc >= (QtProcMovEnc + (") + q + QStringLiteral(")) AND IdLinhaDoc = ")
                                 + QString::number(LinProc))
                            == 1) {
                            // A row fully processed is removed. With 10 ordered and 6 processed,
                            // another 4 makes both quantities equal and deletes it, while another
                            // 3 leaves it at 9.
                            exec(QStringLiteral("DELETE FROM MovimentoEnc WHERE QtMovEnc = QtProcMovEnc AND IdLinhaDoc = ") + QString::number(LinProc));
                        } else {
                            recusa(QStringLiteral("Falha ao actualizar processamento da encomenda do ") + refP(RefProduto) + u'.');
                            entrada = false;
                        }
                    }
                }
            }
            // One refused origin fails the whole line, but the remaining origins are still tried.
            // Under SemControlo the loop stops at the first refusal.
            if (!entrada) resultado = false;
            if (SemControlo && !entrada) break;
        }
        // SemControlo turns a refused line into a success without origins: its entries leave
        // DocProcessados and FazProc is cleared, so DefinirTipoProcessamento would no longer give
        // it a kind.
        if (SemControlo && !resultado) {
            DocProcessados->EliminarLinha(Linha);
            FazProc = false;
            return true;
        }
        return resultado;
    });
}

// Books the consumption of a request or of an exit for service. The operation chooses the table
// and its column names, and the same two statements then serve both. An operation other than 14,
// 15 or 1 is refused before anything is written.
bool clsMoveStock::RegistarProcessamentoRequisicao()
{
    return passoStock(*this, 2001, [&] {
        QString tabela, qtd, proc, estado, mensagem;
        if (operacaoInterna_ == 14) {
            tabela = QStringLiteral("ProcessoREQ");
            qtd = QStringLiteral("QtReq");
            proc = QStringLiteral("QtProcReq");
            estado = QStringLiteral("EstadoReq");
            mensagem = QStringLiteral("Falha ao actualizar processamento da requisição do produto [");
        } else if (operacaoInterna_ == 15 || operacaoInterna_ == 1) {
            tabela = QStringLiteral("ProcessoOUT");
            qtd = QStringLiteral("QtOut");
            proc = QStringLiteral("QtProcOut");
            estado = QStringLiteral("EstadoOut");
            mensagem = QStringLiteral("Falha ao actualizar processamento da saida para serviço do produto [");
        } else {
            recusa(QStringLiteral("Processamento de requisição: Sequência Inválida!"));
            return false;
        }
        const QString q = num(qt);
        // The origin line and the product together identify the record. Both statements share this
        // key so that the second looks at the row the first has changed.
        const QString chave = QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(LinProc) + QStringLiteral(" AND IdProduto = ")
                              + QString::number(Produto);
        // The state goes from 0 at insertion to 1 once something is processed, and a record at 2
        // is refused. With 5 requested and 2 processed, 3 passes because the condition sees the
        // old values and 5 >= 5, while 4 would give 6 and matches no row.
        if (exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + proc + QStringLiteral(" = ") + proc + QStringLiteral(" + (") + q
                 + QStringLiteral("), ") + estado + QStringLiteral(" = 1") + chave + QStringLiteral(" AND ") + qtd + QStringLiteral(" >= (")
                 + proc + QStringLiteral(" + (") + q + QStringLiteral(")) AND ") + estado + QStringLiteral(" <= 1"))
            == 1) {
            // Runs after the sum so that it compares the new processed quantity. When something is
            // still missing it matches no row and the state stays at 1.
            exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + estado + QStringLiteral(" = 2") + chave + QStringLiteral(" AND ")
                 + qtd + QStringLiteral(" = ") + proc);
            return true;
        }
        recusa(mensagem + RefProduto + u']');
        return false;
    });
}

// Writes the link between the origin and the destination line with the quantity passed on.
// DocProc, LinProc and qtProc must already describe the origin, and DocActual and LinActual the
// document being posted. reserva goes to TipoDocProc, where 1 marks an order that had a
// reservation.
bool clsMoveStock::GravarProcessamento(short reserva)
{
    return passoStock(*this, 1023, [&] {
        if (exec(QStringLiteral("INSERT INTO ") + Brel2004Rotinas::Tabelas().Processa
                 + QStringLiteral(" (IdDocOrigem, IdDocDestino, IdLinOrigem, IdLinDestino, QtProc, ControloUser, ControloData, Registo, "
                                  "StatusProc, TipoDocProc) VALUES (")
                 + QString::number(DocProc) + QStringLiteral(", ") + QString::number(DocActual) + QStringLiteral(", ")
                 + QString::number(LinProc) + QStringLiteral(", ") + QString::number(LinActual) + QStringLiteral(", ") + num(qtProc)
                 + QStringLiteral(", ") + utilizador() + QStringLiteral(", ") + hoje() + QStringLiteral(", ") + hoje()
                 + QStringLiteral(", 1, ") + QString::number(reserva) + u')')
            == 1)
            return true;
        recusa(QStringLiteral("(I32)-Falha ao adiccionar processamento referente à Linha nº ") + QString::number(LinActual));
        return false;
    });
}

// Brings the state of the origin documents into line with what their lines have consumed. They are
// first put at 1, and those with nothing left then go to 2, so the two statements must keep this
// order.
bool clsMoveStock::fecharProcessamentos(qint32 idDocumento)
{
    return passoStock(*this, 1022, [&] {
        // A positive number handles that document alone. Otherwise the list of processed documents
        // is used, and an empty list is a success, which also avoids an IN with nothing inside.
        const QString lista = idDocumento > 0 ? QString::number(idDocumento) : ListaDocProcessados();
        if (lista.isEmpty()) return true;
        const auto& tab = Brel2004Rotinas::Tabelas();
        // A document given by number may already be at 2 and is put back to 1, so that its state
        // is worked out again. From the list, documents at 2 are skipped. The refusal comes when
        // no document at all was changed.
        if (exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 1 WHERE IdDocumento IN (") + lista
                 + (idDocumento > 0 ? QStringLiteral(") AND JaProcDoc <= 2") : QStringLiteral(") AND JaProcDoc < 2")))
            < 1) {
            recusa(QStringLiteral("ERRO NO PROCESSAMENTO DOS SEGUINTES DOCUMENTOS :") + lista);
            return false;
        }
        // A document is finished when its lines below state 3 have nothing left in total. Lines of
        // 10 with 10 consumed and 5 with 3 leave 2, so the document stays at 1. The sum can be
        // trusted because the UPDATE in ProcessarLinhasOrigem does not let a line consume more
        // than its quantity, so no negative rest hides a positive one.
        exec(QStringLiteral("UPDATE ") + tab.Documento + QStringLiteral(" SET JaProcDoc = 2, DataFimDocumento = ") + SQLTexto(DATA)
             + QStringLiteral(" WHERE IdDocumento IN (") + lista + QStringLiteral(") AND IdDocumento IN (SELECT D.IdDocumento FROM ")
             + tab.Documento + QStringLiteral(" AS D INNER JOIN ") + tab.LinhaDocumento
             + QStringLiteral(" AS L ON D.IdDocumento = L.IdDocumento WHERE L.ProcLinhaDoc < 3 GROUP BY D.IdDocumento "
                              "HAVING SUM(L.QuantLinhaDoc - L.QuantGastaLinhaDoc) = 0)"));
        return true;
    });
}

// --- orders, proposals, service records -------------------------------------------------------------

bool clsMoveStock::lancaEncomenda(int tipo, short passo)
{
    // tipo: 0 internal, 1 customer, 2 supplier.
    return passoStock(*this, passo, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        const QString q = num(qt), d = SQLTexto(DATA);
        // Collects the assignments of two UPDATEs: p for the product file, a for the product's
        // warehouse row, and ambos for both. sqlP and sqlA later turn them into statements.
        S s;
        s.p << QStringLiteral("ExportProduto = 0");
        bool r = true;
        if (tipo == 2) {
            // The purchase condition is checked before the first write of this step.
            if (ControloCompra && !ValidarCondicaoCompra()) return false;
            s.ambos(S::soma(QStringLiteral("AcQtEncForProduto"), u'+', q));
            s.ambos(QStringLiteral("DtUltEncForProduto = ") + d);
        } else {
            // The reserved quantity is also kept on the warehouse row, so with warehouses in use a
            // reservation without a warehouse would have no row to be booked on.
            if (ArmazemID < 1 && Reserva && TemArmazens) {
                recusa(QStringLiteral("Para Efectuar RESERVAS é obrigatório indicar o Armazem. ") + QChar(13)
                       + QStringLiteral("Situação Detectada na Linha Nº ") + QString::number(Linha) + QStringLiteral(" do Documento "));
                return false;
            }
            if (tipo == 1) {
                s.ambos(S::soma(QStringLiteral("AcQtEncCliProduto"), u'+', q));
                s.ambos(QStringLiteral("DtUltEncCliProduto = ") + d);
            } else {
                s.ambos(S::soma(QStringLiteral("AcQtEncIntProduto"), u'+', q));
            }
            if (Reserva) {
                s.ambos(S::soma(QStringLiteral("QtResProduto"), u'+', q));
                // The reservation is stored under the order's kind, 1 for a customer and 0 for
                // internal, the same values used when ProcessarLinhasOrigem releases it.
                r = RegistarReserva(qt, DataEntregaEnc, short(tipo));
            }
            // Price and margin are checked for customer orders, and not after a failed
            // reservation, so the first refusal is the one that remains.
            if (tipo == 1 && (ControloPVP || ControloMargem) && r) r = ControlarPrecoMargem();
            if (!r) return false;
        }
        // Exactly one row is expected. A product number that is not in the file matches none and
        // ends the order here.
        if (exec(s.sqlP(tab.Produto, Produto)) != 1) {
            recusa(QStringLiteral("Falha na actualização da ficha do produto ") + refP(RefProduto));
            return false;
        }
        if (tipo == 2 && !RegistarEncomendaFornecedor()) return false;
        if (FazMovArmazem && exec(s.sqlA(tab.ArmProd, Produto, ArmazemID)) != 1) {
            recusa(QStringLiteral("[PRODUTO/ARMAZEM] - Falha na actualização da ficha do produto ") + refP(RefProduto));
            return false;
        }
        // Opens the pending row with nothing processed, under the current line's number. When that
        // line later becomes an origin, ProcessarLinhasOrigem looks for this row and refuses the
        // processing if it is not there.
        if (exec(QStringLiteral("INSERT INTO MovimentoEnc (IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, TipoMovEnc, IdEntidade) VALUES (")
                 + QString::number(LinActual) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", ") + q
                 + QStringLiteral(", 0, ") + QString::number(tipo) + QStringLiteral(", ") + QString::number(Entidade) + u')')
            != 1) {
            recusa(QStringLiteral("Falha ao inserir registo de encomenda do produto ") + refP(RefProduto));
            return false;
        }
        return true;
    });
}

// The three kinds of order share one routine and differ in the kind and in the step number handed
// to passoStock.
bool clsMoveStock::LancaEncomendaCliente() { return lancaEncomenda(1, 1005); }
bool clsMoveStock::LancaEncomendaFornecedor() { return lancaEncomenda(2, 1004); }
bool clsMoveStock::LancaEncomendaInterna() { return lancaEncomenda(0, 1006); }

namespace {
// Builds the text of the INSERT without running it, so that each caller executes it inside its own
// step. tipo is 1 for a customer and 2 for a supplier.
QString insereProposta(const clsMoveStock& ms, int tipo)
{
    return QStringLiteral("INSERT INTO MovimentoPro (IdLinhaDoc, IdProduto, QtMovPro, QtProcMovPro, TipoMovPro, IdEntidade) VALUES (")
           + QString::number(ms.LinActual) + QStringLiteral(", ") + QString::number(ms.Produto) + QStringLiteral(", ") + num(ms.qt)
           + QStringLiteral(", 0, ") + QString::number(tipo) + QStringLiteral(", ") + QString::number(ms.Entidade) + u')';
}
} // namespace

// Unlike an order, a proposal changes no total of the product or of the warehouse. It leaves just
// its row in MovimentoPro.
bool clsMoveStock::LancaPropostaCliente()
{
    return passoStock(*this, 4001, [&] {
        if (exec(insereProposta(*this, 1)) == 1) return true;
        recusa(QStringLiteral("Falha ao inserir registo da proposta do produto ") + refP(RefProduto));
        return false;
    });
}

// A supplier proposal records its line like a customer one, with TipoMovPro 2, so that its
// closing and reversal find the row they require.
bool clsMoveStock::LancaPropostaFornecedor()
{
    return passoStock(*this, 4002, [&] {
        if (exec(insereProposta(*this, 2)) == 1) return true;
        recusa(QStringLiteral("Falha ao inserir registo da proposta do produto ") + refP(RefProduto));
        return false;
    });
}

// Common INSERT of the service records. colunas and valores must name the same fields in the same
// order, and must leave out Registo, ControloData and ControloUser, which are appended here.
bool clsMoveStock::insereServico(const QString& tabela, const QString& colunas, const QString& valores, const QString& mensagem, short passo)
{
    return passoStock(*this, passo, [&] {
        const QString data = adoST_->motor().DataServidorTexto();
        if (exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas + QStringLiteral(", Registo, ControloData, ControloUser) VALUES (")
                 + valores + QStringLiteral(", ") + data + QStringLiteral(", ") + data + QStringLiteral(", ") + utilizador() + u')')
            == 1)
            return true;
        recusa(mensagem + refP(RefProduto));
        return false;
    });
}

// The request starts with nothing processed and state 0, the starting point that
// RegistarProcessamentoRequisicao needs to move it to 1 and 2.
bool clsMoveStock::InserirRequisicaoServico()
{
    return insereServico(QStringLiteral("ProcessoREQ"), QStringLiteral("IdLinhaDoc, Idproduto, QtReq, QtProcReq, EstadoReq"),
                         QStringList{QString::number(LinActual), QString::number(Produto), num(qt), QStringLiteral("0"), QStringLiteral("0")}
                             .join(QStringLiteral(", ")),
                         QStringLiteral("Falha ao inserir registo da requisição do produto "), 2002);
}

// The exit keeps the origin line in IdLinhaProc besides its own number. It starts at state 0 like
// a request because it can be processed in turn.
bool clsMoveStock::InserirSaidaServico()
{
    return insereServico(QStringLiteral("ProcessoOUT"), QStringLiteral("IdLinhaDoc, IdLinhaProc, Idproduto, QtOut, QtProcOut, EstadoOut"),
                         QStringList{QString::number(LinActual), QString::number(LinProc), QString::number(Produto), num(qt),
                                     QStringLiteral("0"), QStringLiteral("0")}
                             .join(QStringLiteral(", ")),
                         QStringLiteral("Falha ao inserir registo da saida para serviço do produto "), 2003);
}

// An entry closes the path, so it has no processed quantity and no state. It records the origin
// line and what came in.
bool clsMoveStock::InserirEntradaServico()
{
    return insereServico(QStringLiteral("ProcessoIN"), QStringLiteral("IdLinhaDoc, IdLinhaProc, IdProduto, QtIN"),
                         QStringList{QString::number(LinActual), QString::number(LinProc), QString::number(Produto), num(qt)}.join(QStringLiteral(", ")),
                         QStringLiteral("Falha ao inserir entrada de serviço do produto "), 2004);
}

// Deletes the record of the current line and product. Exactly one row must go: none or several is
// a refusal with the caller's message.
bool clsMoveStock::removerServico(const QString& tabela, const QString& mensagem, short passo)
{
    return passoStock(*this, passo, [&] {
        if (exec(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE IdLinhaDoc = ") + QString::number(LinActual)
                 + QStringLiteral(" AND Idproduto = ") + QString::number(Produto))
            == 1)
            return true;
        recusa(mensagem + refP(RefProduto));
        return false;
    });
}

bool clsMoveStock::RemoverRequisicaoServico()
{
    return removerServico(QStringLiteral("ProcessoREQ"), QStringLiteral("Falha ao remover da requisição o produto "), 2007);
}

bool clsMoveStock::RemoverSaidaServico()
{
    return removerServico(QStringLiteral("ProcessoOUT"), QStringLiteral("Falha ao remover da saída para serviço o produto "), 2006);
}

bool clsMoveStock::RemoverEntradaServico()
{
    return removerServico(QStringLiteral("ProcessoIN"), QStringLiteral("Falha ao remover da entrada de serviço o produto "), 2005);
}
