/*
 * Undoes what a closed document did to credit links, current account, till, stock and lots, as one
 * transaction. Anular opens the unit and turns thrown errors into a Resultado; anularCorpo locks
 * and reads the document, tests the refusals, reverses account and till, then ends in the summary,
 * stock or lot branch. The probes for links and plans are UPDATEs that write a column back to
 * itself, so the affected-row count gives the answer from inside the unit. manterMovimentos_
 * carries the signed-document case from anularCorpo to AnularStockDocumento. No statement here
 * writes Facturado: MudarEstado does that in a call of its own.
 */
#include "accounts/clsContaCorrente.h"
#include "accounts/clsTesouraria.h"
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/clsDocumento.h"
#include "posting/FalhaDocumento.h"
#include "platform/VbError.h"
#include "stock/clsMoveStock.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

namespace rb = DV2004RotinasBase;

using platform::Resultado;
using platform::ResultadoDe;

// A refusal comes back from anularCorpo as a false Resultado and a database error as an exception;
// both leave the transaction uncommitted, so no half-done annulment is kept. Livre goes on to the
// stock reversal, LimpaTes adds the till rows, and iNextState and bExternoOFF matter for
// externally imported documents alone.
Resultado clsDocumento::Anular(int32_t mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano, int16_t iNextState, bool bExternoOFF)
{
    if (OnBegin) OnBegin(10);
    executa(QStringLiteral("Pesquisa de Documento"));
    // The operator's word for the server's leave (a signed document) is judged before the unit:
    // its failure is committed outside it, whatever the unit does.
    if (Resultado j = EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO); !j) return j;
    Resultado r;
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        r = anularCorpo(mIdDocumento, Livre, LimpaTes, IgnoraPlano, iNextState, bExternoOFF);
        if (r && !t.Commit()) cn().throwLastError();
    } catch (const db::DbError& e) {
        // Nothing of the annulment stays: the unit is rolled back with the caller's.
        r = posting::falhaDe(e, QStringLiteral("ANULAR DOCUMENTO: "));
    } catch (const platform::VbError& e) {
        r = posting::falhaDe(e, QStringLiteral("ANULAR DOCUMENTO: "));
    }
    if (OnStop) OnStop(r.ok());
    return r;
}

// Needs the caller's open transaction: the row lock lasts no longer than that, and refusals can
// still come after the first write (the settlement test follows the delete of credit links), so
// they count on the caller not committing.
Resultado clsDocumento::anularCorpo(int32_t mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano, int16_t iNextState,
                               bool bExternoOFF)
{
    // A member outlives the call, so the value left by an earlier signed document is cleared
    // before any early return.
    manterMovimentos_ = false;
    Cls2004Numeracao tipo;
    tipo.setAdoNum(AdoDoc);
    clsContaCorrente cc;
    cc.adoCC = AdoDoc;
    clsTesouraria tes;
    tes.setAdoCn(AdoDoc);

    // Locked: a credit note of it being saved at another sale point is waited for (its links
    // then refuse the annulment), and a credit note that comes later finds it annulled.
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?") + cn().motor().ParaActualizar(),
                                        {mIdDocumento});
    if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existente."));
    const auto numero = [&](const char* c) { return rs.Long(QString::fromLatin1(c)); };
    const int32_t entidade = int32_t(numero("IdEntidade"));
    const Currency total = rb::TextoParaMoeda(rs.Text(QStringLiteral("TotDoc")));
    const int32_t vendedor = int32_t(numero("IdVendedor"));
    const QString emissao = rs.Text(QStringLiteral("DataEmiDocumento")).trimmed();
    const int32_t sessao = int32_t(numero("IdSessao"));
    const int16_t origem = int16_t(numero("TipoOriDocumento"));
    const bool procDoc = numero("ProcDoc") == 1;

    const auto recusa = [](const QString& texto) { return Resultado::recusada(texto); };
    executa(QStringLiteral("Verificar Comissões..."));
    if (numero("ExpDocSAFT") != 0) return recusa(QStringLiteral("Documento exportado em SAFT. Não pode anular Documento!"));
    if (numero("EstadoComissaoDoc") != 0) return recusa(QStringLiteral("Documento já processou comissão. Não pode anular Documento!"));
    executa(QStringLiteral("Informação do Tipo de Documento..."));
    // No type is loaded into tipo before this; the permission, credit, account and stock decisions
    // below read it, so the load can't move further down.
    if (Resultado r = tipo.CarregaDocumento(int32_t(numero("IdTipoDoc")), QString()); !r) return r;
    executa(QStringLiteral("Permissões dos utilizadores..."));
    if (!tipo.TodosUsers() && !tipo.PodeReadWrite()) return recusa(QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO());
    executa(QStringLiteral("Permissões do tipo de documento..."));
    if (tipo.Trancado()) return recusa(QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema."));
    // State 1 is the one state that can be annulled; 0 and 2 are refused alike. The column still
    // reads 1 when this method returns, as MudarEstado is what changes it.
    if (numero("Facturado") != 1) return recusa(QStringLiteral("Documento em Aberto ou Anulado não pode ser Anulado."));
    // NumOrdProc with ProcDoc 0 marks a document taken up by a summary; with ProcDoc 1 it is the
    // summary itself. So NumOrdProc 12 with ProcDoc 0 is refused here, while ProcDoc 1 passes and
    // is unwound by AnularResumo further down.
    if (numero("NumOrdProc") != 0 && numero("ProcDoc") == 0)
        return recusa(QStringLiteral("Documento Associado a Processamento por Resumo. Não pode ser Anulado."));
    if (numero("JaProcDoc") != 0) return recusa(QStringLiteral("Documento Já Processado. Não pode ser Anulado."));
    if (numero("ExportDoc") != 0) return recusa(QStringLiteral("Documento Já Foi Exportado. Não pode ser Anulado."));
    if (numero("IntegradoDoc") != 0) return recusa(QStringLiteral("Documento Já Foi Integrado na Contabilidade. Não pode ser Anulado."));
    // With IgnoraPlano this step already writes, as it rebuilds the OrdemPlano rows; a refusal
    // from a later test takes those back through the rollback.
    if (Resultado r = VerificarProducao(tipo, mIdDocumento, IgnoraPlano); !r) return r;
    // Two questions in one value: a false creditos means the probe itself failed, and *creditos is
    // its answer. The failure has to be tested first, as the answer has no meaning without it.
    const ResultadoDe<bool> creditos = TemCreditos(tipo.Factura(), mIdDocumento);
    if (!creditos) return creditos.resultado();
    if (*creditos) return recusa(QStringLiteral("Documento com notas de crédito associadas. Não pode ser Anulado."));
    // An import (origin 15) may be annulled but not reopened: iNextState 2 passes, iNextState 0 is
    // refused unless bExternoOFF is set. MudarEstado refuses the same origin for new state 0
    // without offering that switch.
    if (origem == 15 && iNextState == 0 && !bExternoOFF)
        return recusa(QStringLiteral("Documento importado de fonte externa. Não pode ser Aberto."));

    // A signed document keeps its stock, account and till rows: the counters they moved are
    // given back here, the rows reversed by rows of their own written with its state, on
    // PostgreSQL by the server only under the leave the acting operator's own proof gives
    // this unit.
    manterMovimentos_ = db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")));
    cc.ManterMovimento = tes.ManterMovimentos = manterMovimentos_;
    if (manterMovimentos_)
        if (platform::Resultado r = EntradaUtilizador::AutorizaAnulacao(cn(), users::userFact().CODIGO, mIdDocumento); !r) return r;

    executa(QStringLiteral("Remover dados de crédito..."));
    // These are the links of the credit note being annulled, found by CreditoID, while TemCreditos
    // looks by FaturaID. If note 50 credits invoice 40, invoice 40 is refused while the row
    // exists; annulling 50 deletes it, and 40 is then no longer held by it.
    if (tipo.Credito()) cn().Exec(QStringLiteral("DELETE FROM DocCredito WHERE CreditoID = ?"), {mIdDocumento});

    executa(QStringLiteral("Ver se tem Mov. C.Corrente..."));
    // Without an account movement or an entity the whole block is skipped, till rows included,
    // since those are reached through the account row's id.
    if (tipo.MovimentoCC() != 0 && entidade > 0) {
        executa(QStringLiteral("Limpar C.Corrente..."));
        const db::Recordset e = cn().Query(QStringLiteral("SELECT IdCC, TipoMovCC FROM CCorrente WHERE IdDocumento = ? ORDER BY IdCC"),
                                           {mIdDocumento});
        // The type says a movement was posted, so a missing row is a refusal and not a case of
        // nothing to undo. Of several rows, the one with the lowest IdCC is used.
        if (e.isEmpty()) return recusa(QStringLiteral("O registo em conta corrente não foi encontrado."));
        const int32_t idCC = int32_t(e.Long(QStringLiteral("IdCC")));
        const ResultadoDe<bool> liquidacoes = TemLiquidacoes(idCC);
        if (!liquidacoes) return liquidacoes.resultado();
        // Tested before EliminarContaCorrente, which would otherwise reverse an entry that a
        // settlement still refers to.
        if (*liquidacoes) return recusa(QStringLiteral("Documento COM LIQUIDAÇÕES ASSOCIADAS. Não pode ser anulado!"));
        if (Resultado rcc = cc.EliminarContaCorrente(idCC, tipo.TipoEntidade(), entidade, total, tipo.MovimentoCC(),
                                                     int16_t(e.Long(QStringLiteral("TipoMovCC"))));
            !rcc)
            return rcc;
        if (LimpaTes) {
            db::Recordset m = cn().Query(QStringLiteral("SELECT IdMovBanco, IdMovAss, IdMovConta, DebMovConta, CreMovConta,"
                                                              " PendenteMov, IdContaDest FROM MovimentoContaB WHERE IdMovCC = ?"
                                                              " ORDER BY IdMovBanco"),
                                               {idCC});
            for (m.MoveFirst(); !m.Eof(); m.MoveNext()) {
                if (Resultado r = tes.EliminarMovCC(false, int32_t(m.Long(QStringLiteral("IdMovBanco"))),
                                                    int32_t(m.Long(QStringLiteral("IdMovAss"))), int32_t(m.Long(QStringLiteral("IdMovConta"))),
                                                    rb::TextoParaMoeda(m.Text(QStringLiteral("DebMovConta"))),
                                                    rb::TextoParaMoeda(m.Text(QStringLiteral("CreMovConta"))),
                                                    int16_t(m.Long(QStringLiteral("PendenteMov"))),
                                                    int32_t(m.Long(QStringLiteral("IdContaDest"))), mIdDocumento, sessao, false);
                    !r)
                    return r;
            }
        }
    }
    executa(QStringLiteral("Anular Resumo se necessário..."));
    if (procDoc) return AnularResumo(mIdDocumento);
    executa(QStringLiteral("Processar Stock se necessário..."));
    // The closing false takes in the product lines whatever their JaMovStockLinhaDoc. Lots are
    // handled on their own when the type doesn't process stock, so a document goes through one of
    // the two branches at most.
    if (tipo.ProcessaStock()) return AnularStockDocumento(tipo, mIdDocumento, emissao, entidade, vendedor, Livre, false);
    if (tipo.ProcessaLotesIsolados()) return AnularLotes(tipo, mIdDocumento, entidade, vendedor, emissao);
    return {};
}

// Reverses lot movements for types that move isolated lots without stock. It opens no transaction
// and catches nothing: errors travel up to Anular, and its writes belong to that unit.
Resultado clsDocumento::AnularLotes(const Cls2004Numeracao& tipo, int32_t docId, int32_t entidade, int32_t vendedor, const QString& data)
{
    db::Recordset rs = cn().Query(QStringLiteral("SELECT L.IdLinhaDoc, L.IdProduto, P.RefProduto, L.QuantLinhaDoc, L.IdLote,"
                                                 " L.FoiResLinhaDoc, L.DtLimiteEncLinhaDoc FROM LinhaDocumento L"
                                                 " INNER JOIN Produto P ON P.IdProduto = L.IdProduto"
                                                 " WHERE L.IdDocumento = ? AND L.IdProduto > 0 AND P.PapelariaProduto = 1"
                                                 " ORDER BY L.NumLinhaDoc, L.IdLinhaDoc"),
                                  {docId});
    if (rs.isEmpty()) return {};
    clsMoveStock ms;
    ms.setAdoST(AdoDoc);
    // Stock limits don't depend on the product here: SemControlo true, GereStock false and
    // negative stock allowed are constants, where AnularStockDocumento derives them from Livre and
    // the product row.
    ms.SemControlo = true;
    ms.OpLotes = tipo.LotesIsolados();
    ms.setTipoEntidade(tipo.TipoEntidade());
    ms.Entidade = entidade;
    ms.FaseControlo = vendedor;
    ms.DATA = data;
    IniciarBarra(rs.RecordCount());
    Resultado r;
    for (rs.MoveFirst(); r && !rs.Eof(); rs.MoveNext()) {
        ms.RefProduto = rs.Text(QStringLiteral("RefProduto")).trimmed();
        ms.Produto = qint32(rs.Long(QStringLiteral("IdProduto")));
        ms.ArmazemID = 0;
        ms.TemArmazens = false;
        ms.DocActual = docId;
        ms.LinActual = qint32(rs.Long(QStringLiteral("IdLinhaDoc")));
        ms.qt = rs.Dbl(QStringLiteral("QuantLinhaDoc"));
        ms.LoteID = qint32(rs.Long(QStringLiteral("IdLote")));
        ms.GereStock = false;
        ms.setExistenciaNegativa(true);
        ms.Reserva = rs.Long(QStringLiteral("FoiResLinhaDoc")) != 0;
        ms.DataEntregaEnc = rs.Text(QStringLiteral("DtLimiteEncLinhaDoc")).trimmed();
        r = ms.LimpaMovLote();
        AvancarBarra(1);
    }
    FecharBarra();
    return r;
}

// Opens its own transaction inside the caller's and turns errors into a Resultado tagged ANULAR
// STOCK, which then keeps Anular from committing. IgnorarST narrows the work to lines whose
// JaMovStockLinhaDoc is 0.
Resultado clsDocumento::AnularStockDocumento(const Cls2004Numeracao& myDoc, int32_t DocID, const QString& DataMovimento, int32_t EntID,
                                        int32_t VendId, bool Livre, bool IgnorarST)
{
    clsMoveStock ms;
    ms.setAdoST(AdoDoc);
    ms.ManterMovimentos = manterMovimentos_;
    Resultado r;
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // OpStockProcSoQt is worked out from the type of the line's origin document, as a product
        // that any zero factor cancels. With DestTipoDoc, MovStockDoc, TipoMovDoc and ActQuantDoc
        // at 1 and TipoStockDoc and ActValorDoc at 0 it is 1; with ActValorDoc at 1, ABS(1 - 1)
        // makes it 0. The LEFT JOINs keep lines without an origin, for which it is NULL and later
        // read as 0.
        db::Recordset rs = cn().Query(
            QStringLiteral("SELECT L.IdLinhaDoc, L.IdProduto, L.QuantLinhaDoc, L.NumElemLinhaDoc, L.DescElemLinhaDoc, L.DimXLinhaDoc,"
                           " L.DimYLinhaDoc, L.DimZLinhaDoc, L.FoiResLinhaDoc, L.DtLimiteEncLinhaDoc, L.IdArmazemLinhaDoc, L.IdLote,"
                           " P.RefProduto, P.StockNegativo, P.ControlaStock,"
                           " T.DestTipoDoc * T.MovStockDoc * T.TipoMovDoc * ABS(T.TipoStockDoc - 1) * ABS(T.ActValorDoc - 1)"
                           " * T.ActQuantDoc AS OpStockProcSoQt"
                           " FROM LinhaDocumento L INNER JOIN Produto P ON P.IdProduto = L.IdProduto"
                           " LEFT JOIN Documento O ON O.IdDocumento = L.IdDocOrigem"
                           " LEFT JOIN TipoDocumento T ON T.IdTipoDoc = O.IdTipoDoc"
                           " WHERE L.IdDocumento = ? AND L.IdProduto > 0")
                + (IgnorarST ? QStringLiteral(" AND L.JaMovStockLinhaDoc = 0") : QString())
                + QStringLiteral(" ORDER BY L.NumLinhaDoc, L.IdLinhaDoc"),
            {DocID});
        if (rs.isEmpty()) {
            if (!t.Commit()) cn().throwLastError();
            return {};
        }
        ms.SemControlo = Livre;
        ms.setOperacao(myDoc.OperacaoStock());
        ms.ActExi = myDoc.ActExi();
        ms.ActQt = myDoc.ActQuantidade();
        ms.ActValor = myDoc.ActValor();
        ms.setTipoEntidade(myDoc.TipoEntidade());
        ms.Entidade = EntID;
        ms.FaseControlo = VendId;
        ms.DATA = DataMovimento;
        ms.PrepararProcessamento();
        IniciarBarra(rs.RecordCount());
        for (rs.MoveFirst(); r && !rs.Eof(); rs.MoveNext()) {
            ms.RefProduto = rs.Text(QStringLiteral("RefProduto")).trimmed();
            ms.Produto = qint32(rs.Long(QStringLiteral("IdProduto")));
            ms.ArmazemID = qint32(rs.Long(QStringLiteral("IdArmazemLinhaDoc")));
            ms.TemArmazens = config::configBase().TemArmazens;
            ms.DocActual = DocID;
            ms.LinActual = qint32(rs.Long(QStringLiteral("IdLinhaDoc")));
            ms.qt = rs.Dbl(QStringLiteral("QuantLinhaDoc"));
            ms.LoteID = qint32(rs.Long(QStringLiteral("IdLote")));
            const double elementos = rs.Dbl(QStringLiteral("NumElemLinhaDoc"));
            // The element fields are filled just for lines counted in elements. ms is reused from
            // line to line, so UniLinear has to be set on each pass to tell whether those fields
            // belong to this line.
            ms.UniLinear = elementos > 0;
            if (ms.UniLinear) {
                ms.ElementoDesc = rs.Text(QStringLiteral("DescElemLinhaDoc")).trimmed();
                ms.ElementoDim_X = rs.Dbl(QStringLiteral("DimXLinhaDoc"));
                ms.ElementoDim_Y = rs.Dbl(QStringLiteral("DimYLinhaDoc"));
                ms.ElementoDim_Z = rs.Dbl(QStringLiteral("DimZLinhaDoc"));
                ms.ElementoQt = elementos;
            }
            ms.SemControlo = Livre;
            // Livre overrides the product on both settings. With Livre false, ControlaStock 1 and
            // StockNegativo 0, GereStock is true and negative stock is not allowed; with Livre
            // true it is the other way round, whatever the product says.
            ms.GereStock = !Livre && rs.Long(QStringLiteral("ControlaStock")) == 1;
            ms.setExistenciaNegativa(Livre || rs.Long(QStringLiteral("StockNegativo")) == 1);
            ms.Reserva = rs.Long(QStringLiteral("FoiResLinhaDoc")) != 0;
            ms.DataEntregaEnc = rs.Text(QStringLiteral("DtLimiteEncLinhaDoc")).trimmed();
            ms.setRequisicao(myDoc.Requisicao());
            ms.setOperacao(myDoc.OperacaoStock());
            ms.OpStockProcSoQt = short(!rs.IsNull(QStringLiteral("OpStockProcSoQt")) && rs.Long(QStringLiteral("OpStockProcSoQt")) == 1);
            r = ms.LimpaMovStock();
            AvancarBarra(1);
        }
        FecharBarra();
        if (!r) return r;
        // The reorder alerts the posting raised go with it.
        cn().Exec(QStringLiteral("DELETE FROM EncomendaProduto WHERE IdDocumento = ?"), {DocID});
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("ANULAR STOCK: "));
    } catch (const platform::VbError& e) {
        return posting::falhaDe(e, QStringLiteral("ANULAR STOCK: "));
    }
}

Resultado clsDocumento::VerificarProducao(const Cls2004Numeracao& tipo, int32_t docId, bool ignorarPlano)
{
    if (!tipo.PlanoEnc()) return {};
    if (ignorarPlano) return AnularPlanoEncomenda(docId);
    try {
        // Each statement has one placeholder, filled with the document id; in OrdemProducao that
        // id sits in IdEntidade for rows with TipoDestOrdem 2. A new probe must keep to one
        // parameter. When several match, the first in this order gives the message.
        const std::pair<QString, QString> sondas[] = {
            {QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE IdEntidade = ? AND TipoDestOrdem = 2"),
             QStringLiteral("Encomenda já tem planeamento na produção.")},
            {QStringLiteral("UPDATE BoardEnc2 SET Registo = Registo WHERE IdDoc = ?"),
             QStringLiteral("Encomenda já tem divisões na «Board» da gestão de encomendas.")},
            {QStringLiteral("UPDATE ProdLinhaTrab SET Registo = Registo WHERE IdProcLinha IN"
                            " (SELECT P.IdProcLinha FROM ProdProcessoLinha P WHERE P.IdDocumento = ?)"),
             QStringLiteral("Encomenda já afectação de trabalhos no G.Técnico...")},
            {QStringLiteral("UPDATE WorkPeca SET Origem = Origem WHERE IdDoc = ? AND Origem = 1 AND Directa = 1"),
             QStringLiteral("Encomenda com posições directas à produção...")}};
        for (const auto& [sql, texto] : sondas)
            if (cn().Exec(sql, {docId}) > 0) return Resultado::recusada(texto);
        return {};
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("Falha a verificar produção: "));
    }
}

// Lets a document with production orders be annulled provided none has StatusOrdem above 0:
// statuses 0 and 0 pass, 0 and 2 are refused. Orders still at 0 are then listed in OrdemPlano.
Resultado clsDocumento::AnularPlanoEncomenda(int32_t docId)
{
    try {
        if (cn().Exec(QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE TipoDestOrdem = 2 AND IdEntidade = ?"
                                     " AND StatusOrdem > 0"),
                      {docId})
            > 0)
            return Resultado::recusada(QStringLiteral("Encomenda tem ordens já enviadas para a produção."));
        if (cn().Exec(QStringLiteral("UPDATE BoardEnc2 SET Registo = Registo WHERE IdDoc = ?"), {docId}) > 0)
            return Resultado::recusada(QStringLiteral("Encomenda já tem divisões na «Board» da gestão de encomendas."));
        // The old rows go first, so that a second run for the same document rebuilds the list and
        // doesn't double it.
        cn().Exec(QStringLiteral("DELETE FROM OrdemPlano WHERE IdDocumento = ?"), {docId});
        const QString hoje = cn().motor().DataServidorTexto();
        // hoje and the quoted user code are spliced in as SQL text, so two placeholders remain:
        // the selected IdDocumento and the closing IdEntidade, both docId. Orders whose line isn't
        // in the document drop out by the inner join.
        cn().Exec(QStringLiteral("INSERT INTO OrdemPlano (IdDocumento, IdOrdem, EstadoPL, ObsLinhaDoc, IdNewLinha, Registo, ControloData,"
                                 " ControloUser) SELECT ?, O.IdOrdem, 0, L.ObsLinhaDoc, 0, ")
                      + hoje + u',' + hoje + u',' + rb::SQLTexto(users::userFact().CODIGO)
                      + QStringLiteral(" FROM OrdemProducao O INNER JOIN LinhaDocumento L ON L.IdLinhaDoc = O.IdLinhaDoc"
                                       " AND L.IdDocumento = O.IdEntidade WHERE O.TipoDestOrdem = 2 AND O.IdEntidade = ?"),
                  {docId, docId});
        return {};
    } catch (const db::DbError& e) {
        return posting::falhaDe(e, QStringLiteral("Falha a inserir controlo de plano:"));
    }
}

ResultadoDe<bool> clsDocumento::TemCreditos(bool factura, int32_t docId)
{
    if (!factura) return false;
    try {
        return cn().Exec(QStringLiteral("UPDATE DocCredito SET Registo = Registo WHERE TipoDoc = 0 AND FaturaID = ?"), {docId}) > 0;
    } catch (const db::DbError& e) {
        // Unknown is not "none": the annulment stops with the engine's failure.
        return posting::falhaSob(e, QStringLiteral("FALHA AO VERIFICAR NOTAS DE CRÉDITO"));
    }
}

// An account row can stand on either side of a settlement, as the one that settles or the one
// settled. A hit on either side is enough, and the second statement runs when the first finds
// none.
ResultadoDe<bool> clsDocumento::TemLiquidacoes(int32_t idCC)
{
    try {
        if (cn().Exec(QStringLiteral("UPDATE LiquidaCC SET TipoLiqCC = TipoLiqCC + 0 WHERE IdCCLiquidador = ?"), {idCC}) > 0) return true;
        return cn().Exec(QStringLiteral("UPDATE LiquidaCC SET TipoLiqCC = TipoLiqCC + 0 WHERE IdCCLiquidado = ?"), {idCC}) > 0;
    } catch (const db::DbError& e) {
        return posting::falhaSob(e, QStringLiteral("FALHA AO VERIFICAR LIQUIDAÇÕES"));
    }
}

// Frees the source documents of a summary and cuts its links. The sources are found through
// Processa, so they are updated before those rows are deleted. With summary 90 made from 70 and
// 71, the first statement changes 2 rows; their JaProcDoc goes to 0, so anularCorpo no longer
// refuses them as already processed. The && chain stops at the first step with too few rows.
Resultado clsDocumento::AnularResumo(int32_t docId)
{
    // Each step must find its rows; a missing one means the links were changed meanwhile.
    const bool ok =
        cn().Exec(QStringLiteral("UPDATE Documento SET JaProcDoc = 0, PodeProcDoc = 0, NumOrdProc = 0, IdTipoDocProc = 0"
                                 " WHERE IdDocumento IN (SELECT DISTINCT P.IdDocOrigem FROM Processa P WHERE P.IdDocDestino = ?)"),
                  {docId}) >= 1
        && cn().Exec(QStringLiteral("DELETE FROM Processa WHERE IdDocDestino = ?"), {docId}) >= 1
        && cn().Exec(QStringLiteral("UPDATE Documento SET ProcDoc = 0, NumOrdProc = 0, IdTipoDocProc = 0 WHERE IdDocumento = ?"), {docId}) == 1
        && cn().Exec(QStringLiteral("UPDATE LinhaDocumento SET LinProcOrigem = 0 WHERE IdDocumento = ?"), {docId}) >= 1;
    if (!ok) return Resultado::recusada(QStringLiteral("Falha ao anular o processamento por resumo."));
    return {};
}
