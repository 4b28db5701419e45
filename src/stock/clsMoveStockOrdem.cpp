// clsMoveStock: production orders and phases through their states (order states 0 to 6,
// phase situations 0 to 5), with the work each move implies: the confirmation factor on the
// plan, the reservation of a phase's stock material, entering and leaving production, the
// closing of a phase with its valuation, and the people and machine time of a phase.
//
// Every statement runs on AdoST inside the caller's transaction. The new state of an order or
// a phase is written only where the row still holds the state the caller knew, so a change
// made meanwhile by another station makes this one fail whole (the caller rolls back).
#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "platform/Relogio.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"

#include <QDate>

using namespace leitura;
using DV2004RotinasBase::SQLTexto;

namespace {

// Runs one step of a production change through passoCom. A Resultado that passoCom hands to the
// callback is recorded on ms under the step's number and Portuguese text, so each method here
// keeps a text and number of its own and its lambda holds only the work.
template <class F>
bool passoOrdem(clsMoveStock& ms, short passo, const QString& texto, F&& f)
{
    return passoCom([&](const platform::Resultado& r) { ms.RegistarErroProducao(texto, passo, r); }, f);
}

// Ids, states and situations enter the statements as bare decimal digits and need no quoting.
// Texts and dates go through SQLTexto instead, and quantities through num.
QString n(qint64 v) { return QString::number(v); }

// The phases of an order, as a subquery.
QString fasesDe(qint32 ordem) { return QStringLiteral("(SELECT IdFase FROM OrdemFase WHERE IdOrdem = ") + n(ordem) + u')'; }

const QString kSituacaoInvalida = QStringLiteral("FASE EM SITUAÇÃO QUE NÃO LHE PERMITE ESTA OPERAÇÃO.");

} // namespace

// One factory for the whole process, shared by every clsMoveStock. It starts empty and is returned
// by reference so that a caller can assign it; until then ValorizarFase refuses, and with it every
// closing of a phase through fecharFase.
clsMoveStock::FabricaGerador& clsMoveStock::FabricaGeradorProducao()
{
    static FabricaGerador f;
    return f;
}

// Calls a progress callback if one is set; an empty std::function would throw when called. The
// callback takes a modifiable QString, so it is given a local copy and whatever it writes there is
// dropped.
void clsMoveStock::executa(const std::function<void(QString&)>& e, const QString& texto)
{
    if (!e) return;
    QString t = texto;
    e(t);
}

// --- people and machine time ------------------------------------------------------------------

bool clsMoveStock::actualizarRecursosPessoa(qint32 PessoaID, qint32 OrdemID, qint32 FaseID, const QDate& DataMov, qint32 EquipID, Currency myTempo)
{
    // Books worked time on a phase. Entidade, FaseControlo and DATA are set before anything else
    // because the calls that follow receive no order, phase or date: registarTempo, for one, reads
    // the phase from FaseControlo. An EquipID of zero or less means that no machine was used, and
    // then only the person's time is written.
    return passoOrdem(*this, 8001, QStringLiteral("Inicio da Actualização de Recursos Humanos"), [&] {
        Entidade = OrdemID;
        FaseControlo = FaseID;
        DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        // Required by RegistarEntradaProducao but not looked at here: time may be booked whether
        // or not this call is the one that moved the phase. trabalhoSituacaoFase, by contrast,
        // does test it.
        bool entrou = false;
        if (!RegistarEntradaProducao(entrou)) return false;
        if (!RegistarTempoPessoa(PessoaID, myTempo)) return false;
        return EquipID > 0 ? RegistarTempoEquipamento(EquipID, myTempo) : true;
    });
}

// Shared by people and machines, whose tables differ in name, id column and type column. It first
// tries to add the time to a line of type 1 that the phase already has, and inserts a line only
// when that update touched no row. Adding 0,5 to a line holding 1,5 leaves 2 in TempoReal, and the
// pending TempoTmp returns to zero in the same statement. Only the people's table has a
// QuantidadeTmp to clear.
bool clsMoveStock::registarTempo(bool pessoa, qint32 id, Currency tempo)
{
    const QString tabela = pessoa ? QStringLiteral("OrdemFase_Pessoa") : QStringLiteral("OrdemFase_Equip");
    const QString col = pessoa ? QStringLiteral("IdPessoa") : QStringLiteral("IdEquip");
    const QString tipo = pessoa ? QStringLiteral("TipoPessoa") : QStringLiteral("TipoEquip");
    const QString fase = n(FaseControlo), t = num(tempo);
    if (exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET TempoReal = TempoReal + (") + t + QStringLiteral("), TempoTmp = 0")
             + (pessoa ? QStringLiteral(", QuantidadeTmp = 0") : QString()) + QStringLiteral(" WHERE IdFase = ") + fase + QStringLiteral(" AND ")
             + col + QStringLiteral(" = ") + n(id) + QStringLiteral(" AND ") + tipo + QStringLiteral(" = 1"))
        > 0)
        return true;
    // Not planned on the phase: a line of its own, numbered after the phase's last.
    const QString hojeServidor = adoST_->motor().DataServidorTexto();
    if (exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (IdFase, NumFase, NumLinha, ") + tipo + QStringLiteral(", ") + col
             + QStringLiteral(", TempoReal, ControloData, Registo, ControloUser) SELECT F.IdFase, F.NumFase, (SELECT COALESCE(MAX(L.NumLinha), 0) + 1 FROM ")
             + tabela + QStringLiteral(" AS L WHERE L.IdFase = F.IdFase), 1, ") + n(id) + QStringLiteral(", ") + t + QStringLiteral(", ")
             + hojeServidor + QStringLiteral(", ") + hojeServidor + QStringLiteral(", 'SYS' FROM OrdemFase AS F WHERE F.IdFase = ") + fase)
        == 1)
        return true;
    recusa(QStringLiteral("Falha ao registar nova linha de tempo na fase"));
    return false;
}

bool clsMoveStock::RegistarTempoPessoa(qint32 pessoa, Currency tempo)
{
    return passoOrdem(*this, 8002, QStringLiteral("Falha ao actualizar Fase de R.Humanos"), [&] { return registarTempo(true, pessoa, tempo); });
}

bool clsMoveStock::RegistarTempoEquipamento(qint32 equip, Currency tempo)
{
    return passoOrdem(*this, 8003, QStringLiteral("Falha ao actualizar Fase de Equipamento"), [&] { return registarTempo(false, equip, tempo); });
}

// Reverses the time booked by actualizarRecursosPessoa, the person first and then the machine if
// there is one. The phase must pass VerificarFaseEmProducao, and the person must already have a
// line of type 1 on it; unlike the booking, a missing line is refused, not created.
bool clsMoveStock::anularRecursosPessoa(qint32 OrdemID, qint32 FaseID, qint32 PessoaID, qint32 EquipID, Currency myTempo)
{
    return passoOrdem(*this, 7104, QStringLiteral("Falha ao anular recursos humanos."), [&] {
        if (!VerificarFaseEmProducao(OrdemID, FaseID)) return false;
        const QString chave = QStringLiteral(" WHERE IdFase = ") + n(FaseID) + QStringLiteral(" AND IdPessoa = ") + n(PessoaID)
                              + QStringLiteral(" AND TipoPessoa = 1");
        if (exec(QStringLiteral("UPDATE OrdemFase_Pessoa SET TempoReal = TempoReal - (") + num(myTempo)
                 + QStringLiteral("), TempoTmp = 0, QuantidadeTmp = 0") + chave)
            == 0) {
            recusa(QStringLiteral("FALHA AO ACTUALIZAR A LINHA DE RECURSOS HUMANOS"));
            return false;
        }
        // Removes the line only when neither plan nor work is left on it. An unplanned line with
        // TempoReal 2 disappears once those 2 are taken back, while one with a planned Tempo of 3
        // stays with TempoReal 0. Deleting no row is a normal outcome, so the count is ignored.
        exec(QStringLiteral("DELETE FROM OrdemFase_Pessoa") + chave
             + QStringLiteral(" AND Quantidade = 0 AND Tempo = 0 AND QuantidadeReal = 0 AND TempoReal = 0"));
        return EquipID > 0 ? AnularRecursosEquipamentos(FaseID, EquipID, myTempo) : true;
    });
}

// The machine's half of the undo, called by anularRecursosPessoa once the person's line has been
// reduced. A refusal here makes the whole undo fail, so the caller must roll back the person's
// part too.
bool clsMoveStock::AnularRecursosEquipamentos(qint32 FaseID, qint32 EquipID, Currency myTempo)
{
    return passoOrdem(*this, 7105, QStringLiteral("Falha ao anular dados equipamentos."), [&] {
        const QString chave = QStringLiteral(" WHERE IdFase = ") + n(FaseID) + QStringLiteral(" AND IdEquip = ") + n(EquipID)
                              + QStringLiteral(" AND TipoEquip = 1");
        if (exec(QStringLiteral("UPDATE OrdemFase_Equip SET TempoReal = TempoReal - (") + num(myTempo) + QStringLiteral("), TempoTmp = 0") + chave)
            == 0) {
            recusa(QStringLiteral("FALHA AO ACTUALIZAR A LINHA DE EQUIPAMENTOS"));
            return false;
        }
        // Machine lines are judged by their two times alone, planned and real; the quantities
        // tested for people play no part here.
        exec(QStringLiteral("DELETE FROM OrdemFase_Equip") + chave + QStringLiteral(" AND TempoReal = 0 AND Tempo = 0"));
        return true;
    });
}

// --- a phase leaving production ----------------------------------------------------------------

bool clsMoveStock::ReporSituacaoProducao()
{
    // Lets a phase go back from production only if nothing has really happened on it: no output
    // produced, no material consumed, no time of people or machines. FaseControlo must hold the
    // phase before the call. Only after the four checks are the quantities in production taken
    // back.
    return passoOrdem(*this, 7101, QStringLiteral("Falha ao repor situação de produção."), [&] {
        const QString fase = n(FaseControlo);
        // Tells whether the phase has a row meeting the condition. The update writes Registo back
        // onto itself, so the row count is the answer and no data changes. The message is set
        // before the probe, so that a positive answer can return at once with its reason in place.
        const auto ha = [&](const QString& tabela, const QString& cond, const QString& msg) {
            recusa(msg);
            return exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Registo = Registo WHERE IdFase = ") + fase + QStringLiteral(" AND ")
                        + cond)
                   > 0;
        };
        if (ha(QStringLiteral("OrdemFase_Out"), QStringLiteral("QtReal > 0"), QStringLiteral("Existe Material Poduzido na fase"))) return false;
        if (ha(QStringLiteral("OrdemFase_In"), QStringLiteral("QtReal > 0"), QStringLiteral("Existem Consumos de material na fase"))) return false;
        // A person's line blocks the return only when both its real quantity and its real time are
        // above zero; one of them alone does not.
        if (ha(QStringLiteral("OrdemFase_Pessoa"), QStringLiteral("QuantidadeReal > 0 AND TempoReal > 0"),
               QStringLiteral("Existem tempos de R.Humanos na fase")))
            return false;
        if (ha(QStringLiteral("OrdemFase_Equip"), QStringLiteral("TempoReal > 0"), QStringLiteral("Existem tempos de Equipamentos na fase")))
            return false;
        return AnularProdutosEmProducao();
    });
}

// Takes the planned outputs of the phase off the in-production counters, both the product's total
// and the warehouse's. The full Qt is subtracted, not Qt less QtReal, which is right only because
// ReporSituacaoProducao has just found no output with QtReal above zero.
bool clsMoveStock::AnularProdutosEmProducao()
{
    return passoOrdem(*this, 7103, QStringLiteral("Falha ao repor situação de produção."), [&] {
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem, Qt FROM OrdemFase_Out WHERE IdFase = ") + n(FaseControlo)
                                                   + QStringLiteral(" AND IdProduto > 0 AND IdArmazem > 0 AND Qt > 0"));
        // A phase with no output naming a product, a warehouse and a positive quantity is refused,
        // not treated as having nothing to undo.
        if (rs.Eof()) {
            recusa(QStringLiteral("FASE SEM SAÍDAS DE PRODUÇÃO DEFINIDAS"));
            return false;
        }
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            const qint32 p = W(r, QStringLiteral("IdProduto")), a = W(r, QStringLiteral("IdArmazem"));
            if (!InserirArmazemProduto(a, p)) return false;
            const QString menos = QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto - (") + num(M(r, QStringLiteral("Qt"))) + QStringLiteral("), 4)");
            const long long n1 = exec(QStringLiteral("UPDATE ") + tabP() + menos + QStringLiteral(" WHERE IdProduto = ") + n(p));
            const long long n2 = exec(QStringLiteral("UPDATE ") + tabA() + menos + QStringLiteral(" WHERE IdProduto = ") + n(p)
                                      + QStringLiteral(" AND IdArmazem = ") + n(a));
            // Both counters must move together, since one is the product's total and the other its
            // share in a warehouse. If either update finds no row the step fails, and the caller's
            // rollback restores the one that succeeded.
            if (n1 < 1 || n2 < 1) {
                recusa(QStringLiteral("FALHA AO ANULAR QUANTIDADES EM PRODUÇÃO"));
                return false;
            }
        }
        return true;
    });
}

// --- phase situations --------------------------------------------------------------------------

bool clsMoveStock::GravarSituacaoFase(qint32 situacao, qint32 id, bool porOrdem, qint32 anterior)
{
    return passoOrdem(*this, 6004, QStringLiteral("Falhar ao actualizar situação na fase."), [&] {
        const QString onde = porOrdem ? QStringLiteral(" WHERE IdOrdem = ") : QStringLiteral(" WHERE IdFase = ");
        // With anterior zero or more, the write also requires the row to hold that situation
        // still. Moving phase 7 from 1 to 3 becomes "WHERE IdFase = 7 AND SituacaoFase = 1", and
        // no row updated means that someone changed it first. A negative anterior drops this
        // condition. With porOrdem the id is an order's, and all its phases are written at once,
        // hence the test for more than zero rows.
        const QString guarda = anterior >= 0 ? QStringLiteral(" AND SituacaoFase = ") + n(anterior) : QString();
        if (exec(QStringLiteral("UPDATE OrdemFase SET SituacaoFase = ") + n(situacao) + onde + n(id) + guarda) > 0) return true;
        // The row no longer holds the situation this change started from.
        if (anterior >= 0) recusa(QStringLiteral("A SITUAÇÃO DA FASE FOI ALTERADA NOUTRO POSTO."));
        return false;
    });
}

// True means blocked: some phase of the order takes its input from phase number NumFase and
// already stands at the given situation or above. The threshold depends on the move: 1 to 0 asks
// with 1, so any consumer past 0 blocks it, while 2 to 4 asks with 4, so only consumers at 4 or 5
// do. Origem holds a phase number, not an IdFase.
bool clsMoveStock::SaidasUsadasEmFasesSeguintes(qint32 situacao, qint32 NumFase, qint32 IdOrdem)
{
    return passoOrdem(*this, 6014, QStringLiteral("Falha pesquisar dependências."), [&] {
        recusa(QString());
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT I.IdFase FROM OrdemFase_In AS I INNER JOIN OrdemFase AS F ON I.IdFase = F.IdFase "
                                                              "WHERE I.IdFase IN ")
                                                   + fasesDe(IdOrdem) + QStringLiteral(" AND I.Origem = ") + n(NumFase)
                                                   + QStringLiteral(" AND F.SituacaoFase >= ") + n(situacao));
        if (rs.Eof()) return false;
        recusa(QStringLiteral("SAÍDAS DESTA FASE SÃO ENTRADAS DE FASE(S) SEGUINTE(S)."));
        return true;
    });
}

// Decides whether a phase changed on its own may go from OldSit to NewSit. The order must be in
// state 1 or 3. A phase at 3 or 5 has no exit here, so reopening one from 5 happens only through
// its order, whose changes skip this check in mudaSituacaoFase.
bool clsMoveStock::ValidarSituacaoFase(qint32 EstOrdem, qint32 iOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase)
{
    bool dependencia = false;
    qint32 sitDependencia = 0;
    const bool ok = passoOrdem(*this, 6008, QStringLiteral("Falhar ao alterar situação da fase."), [&] {
        recusa(QString());
        if (EstOrdem != 1 && EstOrdem != 3) {
            if (EstOrdem >= 0 && EstOrdem <= 6) recusa(QStringLiteral("Operação inválida face ao estado actual da Ordem."));
            return false;
        }
        if (OldSit > 5) {
            recusa(QStringLiteral("Situação inválida na Fase."));
            return false;
        }
        if (NewSit > 5 && OldSit != 3 && OldSit != 5) return false;
        switch (OldSit) {
        case 0:
            if (NewSit == 1) return true;
            recusa(QStringLiteral("Operação inválida para a Situação actual da Fase."));
            return false;
        case 1:
            if (NewSit == 2 || NewSit == 3) return true;
            if (NewSit == 0) {
                // The move is allowed in itself but depends on the phases that consume this one's
                // outputs. The need is only noted here and the query is made after the step has
                // ended, as a separate step with its own number and text.
                dependencia = true;
                sitDependencia = 1;
                return true;
            }
            break;
        case 2:
            if (NewSit == 1 || NewSit == 3 || NewSit == 5) return true;
            if (NewSit == 4) {
                dependencia = true;
                sitDependencia = 4;
                return true;
            }
            break;
        case 4:
            if (NewSit == 1 || NewSit == 2 || NewSit == 3 || NewSit == 5) return true;
            break;
        default:
            break;
        }
        recusa(kSituacaoInvalida);
        return false;
    });
    if (!ok || !dependencia) return ok;
    if (SaidasUsadasEmFasesSeguintes(sitDependencia, iNumFase, iOrdem)) return false;
    // A false from the dependency search can also come from a search that did not complete, so
    // cancelado_ is read before the move is accepted.
    return !cancelado_;
}

// Reserves the stock material a phase still needs when it is scheduled or reopened. Only inputs
// with Origem 0 count, as those with a phase number come from another phase, not from stock. A
// phase without such lines succeeds with nothing to do. Produto and ArmazemID serve as working
// fields and change along the way.
bool clsMoveStock::ReservarMateriaisFase(qint32 IdFase)
{
    return passoOrdem(*this, 6015, QStringLiteral("Falha ao agendar fase."), [&] {
        FaseControlo = IdFase;
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem, Qt, QtReal FROM OrdemFase_In WHERE Origem = 0 AND Qt > 0 "
                                                              "AND IdFase = ")
                                                   + n(IdFase) + QStringLiteral(" AND ABS(NCatFaseIn) = 0 AND ABS(OffStFaseIN) = 0"));
        bool resultado = true;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            Produto = W(r, QStringLiteral("IdProduto"));
            ArmazemID = W(r, QStringLiteral("IdArmazem"));
            const Currency q = M(r, QStringLiteral("Qt")) - M(r, QStringLiteral("QtReal"));
            // Only what is still to be consumed is reserved: with Qt 10 and QtReal 4, 6 are added
            // to both counters. A line consumed in full or beyond its plan has nothing left and is
            // skipped.
            if (q <= Currency()) continue;
            InserirArmazemProduto(ArmazemID, Produto);
            const QString mais = QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto + (") + num(q) + QStringLiteral("), 4)");
            const long long total = exec(QStringLiteral("UPDATE ") + tabP() + mais + QStringLiteral(" WHERE IdProduto = ") + n(Produto))
                                    + exec(QStringLiteral("UPDATE ") + tabA() + mais + QStringLiteral(" WHERE Idproduto = ") + n(Produto)
                                           + QStringLiteral(" AND IdArmazem = ") + n(ArmazemID));
            // One row of the product and one of its warehouse are expected, hence 2. A failure
            // does not stop the loop, but the result stays false to the end, and the caller must
            // then roll back the lines that did succeed.
            if (total != 2) {
                recusa(QStringLiteral("FALHA AO LANÇAR QUANTIDADES RESERVADAS PARA PRODUÇÃO"));
                resultado = false;
            }
        }
        return resultado;
    });
}

// The reverse of ReservarMateriaisFase, with the same selection of lines and the same Qt less
// QtReal; the two must be kept alike, or a reservation would not be released by the amount it was
// made for. QtReal is read afresh, so material consumed since the reservation is not released
// here.
bool clsMoveStock::AnularReservaMateriaisFase(qint32 IdFase)
{
    const qint32 produto = Produto, armazem = ArmazemID;
    const bool r = passoOrdem(*this, 6016, QStringLiteral("Falha ao anular agendamento da fase."), [&] {
        FaseControlo = IdFase;
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem, Qt, QtReal FROM OrdemFase_In WHERE Origem = 0 AND Qt > 0 "
                                                              "AND IdFase = ")
                                                   + n(IdFase) + QStringLiteral(" AND ABS(NCatFaseIn) = 0 AND ABS(OffStFaseIN) = 0"));
        bool resultado = true;
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) {
            Produto = W(l, QStringLiteral("IdProduto"));
            ArmazemID = W(l, QStringLiteral("IdArmazem"));
            const Currency q = M(l, QStringLiteral("Qt")) - M(l, QStringLiteral("QtReal"));
            if (q <= Currency()) continue;
            InserirArmazemProduto(ArmazemID, Produto);
            const QString qs = num(q);
            const QString menos = QStringLiteral(" SET QtResProdProduto = ROUND(QtResProdProduto - (") + qs + QStringLiteral("), 4)");
            // Keeps a release from driving a counter below zero. Releasing 6 from a counter
            // holding 5 matches no row, the total falls short of 2 and the step is refused. The
            // counter is rounded to four decimals in the comparison too, so a trace of binary
            // fraction cannot make an equal amount look smaller.
            const QString guarda = QStringLiteral(" AND ROUND(QtResProdProduto, 4) >= (") + qs + u')';
            const long long total = exec(QStringLiteral("UPDATE ") + tabP() + menos + QStringLiteral(" WHERE IdProduto = ") + n(Produto) + guarda)
                                    + exec(QStringLiteral("UPDATE ") + tabA() + menos + QStringLiteral(" WHERE Idproduto = ") + n(Produto)
                                           + QStringLiteral(" AND IdArmazem = ") + n(ArmazemID) + guarda);
            if (total != 2) {
                recusa(QStringLiteral("FALHA AO ANULAR QUANTIDADES RESERVADAS PARA PRODUÇÃO"));
                resultado = false;
            }
        }
        return resultado;
    });
    // The loop used Produto and ArmazemID as working fields, so the values the caller had are put
    // back after the step, whatever it returned.
    Produto = produto;
    ArmazemID = armazem;
    return r;
}

// Takes off the in-production counters what the phase planned but did not produce, when it closes
// or when its order goes from 3 to 2. With Qt 20 and QtReal 15 the counters lose 5. An output
// produced in full or in excess finds no row in the inner query and is passed over.
bool clsMoveStock::AnularQtEmProducao(qint32 IdFase)
{
    return passoOrdem(*this, 6006, QStringLiteral("Falhar ao anular Qt.Produção."), [&] {
        FaseControlo = IdFase;
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem FROM OrdemFase_Out WHERE IdFase = ") + n(IdFase));
        bool resultado = true;
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) {
            Produto = W(l, QStringLiteral("IdProduto"));
            ArmazemID = W(l, QStringLiteral("IdArmazem"));
            const db::Recordset f = abre(*adoST_, QStringLiteral("SELECT ( Qt - QtReal) AS Quantidade FROM OrdemFase_Out WHERE IdFase = ") + n(IdFase)
                                                      + QStringLiteral(" AND IdProduto = ") + n(Produto) + QStringLiteral(" AND IdArmazem = ")
                                                      + n(ArmazemID) + QStringLiteral(" AND ( Qt - QtReal) > 0"));
            if (f.Eof()) continue;
            const QString qs = num(M(f, QStringLiteral("Quantidade")));
            InserirArmazemProduto(ArmazemID, Produto);
            const QString menos = QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto - (") + qs + QStringLiteral("), 4)");
            // As with reservations, the counter must hold at least the quantity being removed;
            // otherwise no row matches and the closing fails instead of leaving a negative
            // quantity in production.
            const QString guarda = QStringLiteral(" AND ROUND(QtEmProdProduto, 4) >= (") + qs + u')';
            const long long total = exec(QStringLiteral("UPDATE ") + tabP() + menos + QStringLiteral(" WHERE IdProduto = ") + n(Produto) + guarda)
                                    + exec(QStringLiteral("UPDATE ") + tabA() + menos + QStringLiteral(" WHERE Idproduto = ") + n(Produto)
                                           + QStringLiteral(" AND IdArmazem = ") + n(ArmazemID) + guarda);
            if (total != 2) {
                recusa(QStringLiteral("FALHA AO ANULAR LANÇAR QUANTIDADES EM PRODUÇÃO"));
                resultado = false;
            }
        }
        return resultado;
    });
}

// The counterpart of AnularQtEmProducao, used as the last step of reopening a phase: with 20
// planned and 15 produced, the 5 removed at closing are added again. Adding needs no minimum in
// the counter, but both rows must still exist, and the first output that fails ends the loop.
bool clsMoveStock::RecolocarQtEmProducao(qint32 IdFase)
{
    return passoOrdem(*this, 6006, QStringLiteral("Falhar ao anular Qt.Produção."), [&] {
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdProduto, IdArmazem, (Qt - QtReal) AS Quantidade FROM OrdemFase_Out WHERE IdFase = ")
                                                   + n(IdFase) + QStringLiteral(" AND IdProduto > 0 AND IdArmazem > 0 AND (Qt - QtReal) > 0"));
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) {
            const qint32 p = W(l, QStringLiteral("IdProduto")), a = W(l, QStringLiteral("IdArmazem"));
            if (!InserirArmazemProduto(a, p)) return false;
            const QString mais = QStringLiteral(" SET QtEmProdProduto = ROUND(QtEmProdProduto + (") + num(M(l, QStringLiteral("Quantidade"))) + QStringLiteral("), 4)");
            if (exec(QStringLiteral("UPDATE ") + tabP() + mais + QStringLiteral(" WHERE IdProduto = ") + n(p))
                    + exec(QStringLiteral("UPDATE ") + tabA() + mais + QStringLiteral(" WHERE IdProduto = ") + n(p) + QStringLiteral(" AND IdArmazem = ")
                           + n(a))
                != 2) {
                recusa(QStringLiteral("FALHA AO LANÇAR QUANTIDADES EM PRODUÇÃO"));
                return false;
            }
        }
        return true;
    });
}

// Values a phase with two generated documents: first the consumptions, with the type in DocOutVal
// and kind 1, then the produced material, with DocInVal and kind 2. The second is not attempted if
// the first fails. Both use one generator made for the date in DATA, so DATA must be set in
// yyyy-MM-dd form beforehand. estrito is passed on to the generator unchanged.
bool clsMoveStock::ValorizarFase(qint32 IdOrdem, qint32 IdFase, bool estrito)
{
    return passoOrdem(*this, 6009, QStringLiteral("Falha inesperada a processar valorização."), [&] {
        const FabricaGerador& fabrica = FabricaGeradorProducao();
        if (!fabrica) {
            recusa(QStringLiteral("VALORIZAÇÃO DA PRODUÇÃO NÃO DISPONÍVEL."));
            return false;
        }
        Cls2004Numeracao tipo;
        tipo.setAdoNum(adoST_);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        const std::unique_ptr<GeradorDocProducao> gerador = fabrica(adoST_, QDate::fromString(DATA, QStringLiteral("yyyy-MM-dd")));
        const auto documento = [&](const QString& carregar, const QString& valorizar, const QString& codigo, int kind) {
            executa(OnExecuteDetail, carregar);
            QString c = codigo;
            if (const platform::Resultado r = tipo.CarregaDocumento(0, c); !r) {
                // The Resultado is kept whole in falha_, so the cause given by the numbering or
                // the generator is not replaced by a general text of this class.
                falha_ = r;
                return false;
            }
            executa(OnExecuteDetail, valorizar);
            const platform::Resultado gerado = gerador->Gera(tipo, IdOrdem, IdFase, kind, estrito);
            if (gerado) return true;
            falha_ = gerado;
            return false;
        };
        const config::ConfigBase& cfg = config::configBase();
        return documento(QStringLiteral("Carregar informação para valorizar saídas."), QStringLiteral("Valorizar consumos na produção."), cfg.DocOutVal, 1)
               && documento(QStringLiteral("Carregar informação para valorizar entradas."), QStringLiteral("Valorizar material produzido."),
                            cfg.DocInVal, 2);
    });
}

// Ends a phase, going to 3 or 5: counters released first, then valuation, then the real end date.
// The phase's situation is not written here but by mudaSituacaoFase afterwards. When the order
// drives the change, the order's own state is left alone, since mudaEstadoOrdem has already
// written it.
bool clsMoveStock::fecharFase(qint32 NewSit, qint32 iFase, qint32 iOrdem, bool ordemDaOrdem, bool forcar)
{
    if (!ordemDaOrdem && OnBeginDetail) {
        qint32 cinco = 5;
        OnBeginDetail(cinco);
    }
    executa(OnExecuteDetail, QStringLiteral("Anular Quantidades em produção"));
    if (!AnularQtEmProducao(iFase)) return false;
    if (!AnularReservaMateriaisFase(iFase)) return false;
    // Valuation is strict only for a phase going to 5 without forcar; going to 3, or forced, it is
    // always made with estrito false.
    if (!ValorizarFase(iOrdem, iFase, NewSit == 5 && !forcar)) return false;
    executa(OnExecuteDetail, QStringLiteral("Registar data da Produção"));
    if (exec(QStringLiteral("UPDATE OrdemFase SET DtRealFimfase = ") + SQLTexto(DATA) + QStringLiteral(" WHERE IdFase = ") + n(iFase)) != 1) {
        recusa(QStringLiteral("FALHA AO ACTUALIZAR DATA CONCLUSÃO FASE"));
        return false;
    }
    if (ordemDaOrdem) return true;
    const QString ordemDaFase = QStringLiteral("(SELECT IdOrdem FROM OrdemFase WHERE IdFase = ") + n(iFase) + u')';
    // Looks for another phase still open, that is, in neither 3 nor 5. This phase must be excluded
    // by its id, because its row still shows 2 or 4 at this moment and would otherwise keep the
    // order open for good.
    if (sonda(QStringLiteral("UPDATE OrdemFase SET ObsFase = ObsFase WHERE IdOrdem = ") + ordemDaFase + QStringLiteral(" AND IdFase <> ") + n(iFase)
              + QStringLiteral(" AND SituacaoFase IN (0, 1, 2, 4)"))
        > 0)
        return true;
    // The last open phase: the order is closed.
    if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 5, DtFimOrdem = ") + adoST_->motor().DataServidorTexto()
             + QStringLiteral(" WHERE IdOrdem = ") + ordemDaFase)
        != 1) {
        recusa(QStringLiteral("FALHA AO ACTUALIZAR ESTADO ORDEM"));
        return false;
    }
    return true;
}

// Does the work a change of situation implies, before the situation itself is written: 0 to 1
// reserves material, 1 to 0 or 3 releases it, 1 to 2 enters production, and 2 or 4 to 3 or 5
// closes the phase. Moves between 2 and 4 need no work. Entering production reads the order and
// phase from Entidade and FaseControlo, which is why they are set just before.
bool clsMoveStock::trabalhoSituacaoFase(qint32 OldSit, qint32 NewSit, qint32 iFase, qint32 iOrdem, bool ordemDaOrdem, bool forcar)
{
    bool entrou = false;
    const auto entrar = [&] {
        Entidade = iOrdem;
        FaseControlo = iFase;
        if (!RegistarEntradaProducao(entrou)) return false;
        // From scheduled, this change must be the one that moved the phase into production.
        if (OldSit == 1 && !entrou) {
            recusa(QStringLiteral("A SITUAÇÃO DA FASE FOI ALTERADA NOUTRO POSTO."));
            return false;
        }
        return true;
    };
    switch (OldSit) {
    case 0:
        return NewSit == 1 && ReservarMateriaisFase(iFase);
    case 1:
        if (NewSit == 0 || NewSit == 3) return AnularReservaMateriaisFase(iFase);
        if (NewSit == 2) return entrar();
        return NewSit == 1 || NewSit == 4 || NewSit == 5;
    case 2:
    case 4:
        if (NewSit == 0) {
            recusa(QStringLiteral("Alteraçao de situação inválida."));
            return false;
        }
        // Back to scheduled is possible only while nothing was produced, consumed or worked, as
        // ReporSituacaoProducao checks. It finds the phase through FaseControlo, so that field
        // comes first.
        if (NewSit == 1) {
            Entidade = iOrdem;
            FaseControlo = iFase;
            if (!ReporSituacaoProducao()) return false;
            if (ordemDaOrdem) return true;
            if (sonda(QStringLiteral("UPDATE OrdemFase SET Registo = Registo WHERE IdOrdem = ") + n(iOrdem) + QStringLiteral(" AND IdFase <> ")
                      + n(iFase) + QStringLiteral(" AND SituacaoFase IN (0, 1)"))
                == 0)
                exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 1 WHERE IdOrdem = ") + n(iOrdem));
            return true;
        }
        if (NewSit == 2 || NewSit == 4) return true;
        if (NewSit == 3 || NewSit == 5) return fecharFase(NewSit, iFase, iOrdem, ordemDaOrdem, forcar);
        return false;
    case 5:
        // Closing took the phase's unproduced outputs off the counters; reopening books them
        // again, so the phase can be closed once more.
        return NewSit == 2 && ReservarMateriaisFase(iFase) && entrar() && RecolocarQtEmProducao(iFase);
    // Leaving 3 moves no counters and creates no documents; only the situation is written
    // afterwards.
    case 3:
        return true;
    default:
        return false;
    }
}

// The single way through which a phase changes: validation, work, then the guarded write of the
// new situation. With OrdemDaOrdem true the order drives the change, so validation and the outer
// progress calls are skipped. The flags are taken by reference, which is why callers pass named
// variables even for constants.
bool clsMoveStock::mudaSituacaoFase(qint32 EstOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase, qint32 iFase, qint32 iOrdem,
                                    const QDate& DataMov, bool& OrdemDaOrdem, bool& Forcar)
{
    bool resultado = false;
    const bool ok = passoOrdem(*this, 6007, QStringLiteral("Falhar ao alterar situação da fase."), [&] {
        DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        if (!OrdemDaOrdem) {
            qint32 tres = 3;
            if (OnBegin) OnBegin(tres);
            executa(OnExecute, QStringLiteral("Validar a mudança de estado."));
            if (!ValidarSituacaoFase(EstOrdem, iOrdem, OldSit, NewSit, iNumFase)) return false;
        }
        // Counters and documents are changed before the situation is written. If the guarded write
        // then finds the row altered by another station, that work has already been done, and only
        // the caller's rollback removes it.
        resultado = trabalhoSituacaoFase(OldSit, NewSit, iFase, iOrdem, OrdemDaOrdem, Forcar);
        if (!OrdemDaOrdem) executa(OnExecute, QStringLiteral("Actualizar Situaçao da Fase."));
        // The entry into production has written situation 2 itself when the phase was scheduled.
        if (resultado) resultado = GravarSituacaoFase(NewSit, iFase, false, OldSit == 1 && NewSit == 2 ? 2 : OldSit);
        return resultado;
    });
    // Progress is closed after a refusal as well as after success, so a listener that was told to
    // begin is also told to stop.
    if (!OrdemDaOrdem && OnStop) OnStop();
    return ok && resultado;
}

// Schedules every phase of an order, lowest NumFase first, stopping at the first refusal. Each
// phase goes through full validation with the order taken as being in state 1, so one that is
// already at 1 is refused and fails the whole call. An order without phases is refused too.
bool clsMoveStock::agendarTodasFases(qint32 iOrdem)
{
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT Numfase, IdFase, SituacaoFase FROM OrdemFase WHERE IdOrdem = ") + n(iOrdem)
                                               + QStringLiteral(" ORDER BY NumFase "));
    if (rs.Eof()) {
        recusa(QStringLiteral("ORDEM DE PRODUÇÃO SEM FASES DEFINIDAS"));
        return false;
    }
    bool r = true;
    const QDate dia = QDate::fromString(DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
    for (db::Recordset f = rs; r && !f.Eof(); f.MoveNext()) {
        bool nao = false, naoForcar = false;
        r = mudaSituacaoFase(1, W(f, QStringLiteral("SituacaoFase")), 1, W(f, QStringLiteral("Numfase")), W(f, QStringLiteral("IdFase")), iOrdem, dia,
                             nao, naoForcar);
    }
    return r;
}

bool clsMoveStock::MudaAgendadasLancadas(qint32 iOrdem)
{
    const long long agendadas = sonda(QStringLiteral("UPDATE OrdemFase SET Registo = Registo WHERE IdOrdem = ") + n(iOrdem)
                                      + QStringLiteral(" AND SituacaoFase = 1"));
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT * FROM OrdemFase WHERE IdOrdem = ") + n(iOrdem));
    if (rs.Eof()) return true;
    // All or nothing: with four phases of which three are at 1, the counts differ and none is
    // touched. Comparing totals also catches phases in any other situation without listing them.
    // An order with no phases has already returned true above.
    if (rs.RecordCount() != agendadas) {
        recusa(QStringLiteral("Não é possível passar todas as Fases para a Situação de Lançadas."));
        return false;
    }
    bool r = true;
    const QDate dia = QDate::fromString(DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
    for (db::Recordset f = rs; r && !f.Eof(); f.MoveNext()) {
        bool nao = false, naoForcar = false;
        r = mudaSituacaoFase(1, W(f, QStringLiteral("SituacaoFase")), 0, W(f, QStringLiteral("NumFase")), W(f, QStringLiteral("IdFase")), iOrdem, dia,
                             nao, naoForcar);
    }
    return r;
}

// --- order states ------------------------------------------------------------------------------

bool clsMoveStock::FasesTodasLancadas(qint32 iOrdem)
{
    // The probe looks for the opposite, a phase in 1 to 5, and true means that none was found. An
    // order without phases therefore also gives true.
    return passoOrdem(*this, 6002, QStringLiteral("Falhar determinar situação das fases."), [&] {
        return sonda(QStringLiteral("UPDATE OrdemFase SET ObsFase = ObsFase WHERE IdOrdem = ") + n(iOrdem)
                     + QStringLiteral(" AND SituacaoFase IN (1, 2, 3, 4, 5)"))
               == 0;
    });
}

// An order's stock movements are the rows with TipoEntMov 4 whose IdEntidade is the order's id.
// Both conditions are needed, since the same id under another type belongs to a different entity.
// One such row is enough to refuse.
bool clsMoveStock::OrdemSemMovimentos(qint32 iOrdem)
{
    return passoOrdem(*this, 6101, QStringLiteral("Falhar pesquisar movimentos de stock da ordem."), [&] {
        if (sonda(QStringLiteral("UPDATE Movimento SET Registo = Registo WHERE IdEntidade = ") + n(iOrdem) + QStringLiteral(" AND TipoEntMov = 4")) == 0)
            return true;
        recusa(QStringLiteral("Ordem de Produção com Movimentos de Stock."));
        return false;
    });
}

// Decides whether an order may go from OldEst to NewEst. The general refusal is set first,
// specific causes replace it, and it is cleared only when the move is allowed. The answer travels
// in resultado, while the lambda returns true even for a refusal: a forbidden move is an answer,
// not a failed step.
bool clsMoveStock::ValidarEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, bool IgnoraStatus)
{
    bool resultado = false;
    const bool ok = passoOrdem(*this, 6001, QStringLiteral("Falhar na transição de estado da ordem."), [&] {
        recusa(QStringLiteral("Transição de Estado Inválida na Ordem de Produção."));
        const QString ordem = n(iOrdem);
        const auto naoEnviada = [&] {
            if (sonda(QStringLiteral("UPDATE OrdemProducao SET StatusOrdem = StatusOrdem WHERE IdOrdem = ") + ordem
                      + QStringLiteral(" AND COALESCE(StatusOrdem, -1) = 1"))
                == 0)
                return true;
            recusa(QStringLiteral("Ordem já enviada para produção"));
            return false;
        };
        const auto lancadas = [&] {
            if (FasesTodasLancadas(iOrdem)) return true;
            // If the search itself was cancelled, its own message is kept and not overwritten by
            // the one about the phases.
            if (!cancelado_) recusa(QStringLiteral("Transição só autorizada quando todas as fases estão como lançadas."));
            return false;
        };
        // Both states are packed into one number, the old one as the tens: 3 to 5 is 35, and 0 to
        // 1 is simply 1. trabalhoEstadoOrdem uses the same coding, so a transition added here must
        // also be looked at there, where an unlisted pair succeeds without any work.
        const int par = OldEst * 10 + NewEst;
        bool permitido = false;
        switch (par) {
        case 1: // 0 -> 1
            permitido = sonda(QStringLiteral("UPDATE OrdemFase_In SET Registo = Registo WHERE IdFase IN ") + fasesDe(iOrdem)) > 0;
            if (!permitido) recusa(QStringLiteral("Ordem sem desdobramento ou dados na entrada"));
            break;
        case 2: // 0 -> 2
        case 13:
        case 34:
        case 35:
        case 36:
        case 43:
            permitido = true;
            break;
        case 10:
            // IgnoraStatus waives the sent-to-production test for 1 to 0 only; 2 to 0 always makes
            // it. The phases must all be at 0 in either case.
            permitido = (IgnoraStatus || naoEnviada()) && lancadas();
            break;
        case 12:
            permitido = lancadas();
            break;
        case 20:
            permitido = naoEnviada();
            break;
        case 32:
        case 53:
        case 63:
            permitido = OrdemSemMovimentos(iOrdem);
            break;
        default:
            permitido = false;
        }
        // Needed because the packed number is unique only for single digits: 0 to 13 would give 13
        // and pass for 1 to 3.
        if (OldEst < 0 || OldEst > 6 || NewEst < 0 || NewEst > 6) permitido = false;
        if (permitido) recusa(QString());
        resultado = permitido;
        return true;
    });
    return ok && resultado;
}

bool clsMoveStock::GravarEstadoOrdem(qint32 NewEst, qint32 iOrdem, qint32 OldEst)
{
    return passoOrdem(*this, 6005, QStringLiteral("Falhar ao actualizar estado da ordem."), [&] {
        // States 5 and 6 end the order and stamp its end date from the server's clock; in other
        // states the column is left as it is.
        const QString fim = NewEst == 5 || NewEst == 6 ? QStringLiteral(", DtFimOrdem = ") + adoST_->motor().DataServidorTexto() : QString();
        // Only where the order still is in the state this change started from.
        if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = ") + n(NewEst) + fim + QStringLiteral(" WHERE IdOrdem = ") + n(iOrdem)
                 + QStringLiteral(" AND EstadoOrdem = ") + n(OldEst))
            == 0) {
            // No row updated can mean a changed state or an order that does not exist. Only if the
            // order is still found by its id is the message about another station given.
            if (sonda(QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE IdOrdem = ") + n(iOrdem)) > 0)
                recusa(QStringLiteral("O ESTADO DA ORDEM FOI ALTERADO NOUTRO POSTO."));
            return false;
        }
        users::clsControloLog log;
        log.AdoCn = adoST_;
        short op = short(NewEst);
        // The log entry is part of the change: if it cannot be written, its cause goes to falha_
        // and the new state must be rolled back with everything else.
        if (const platform::Resultado r = log.LogOrdemProducao(op, iOrdem, Currency(), QStringLiteral("NOVO ESTADO"), QString()); !r) {
            falha_ = r;
            return false;
        }
        return true;
    });
}

// Checks the order's input lines before confirmation and stops at the first problem, so just one
// message is given even when several apply. Each check appends its condition to the same
// self-update, and any row counted is a fault.
bool clsMoveStock::ValidarDadosOrdem(qint32 iOrdem)
{
    const QString base = QStringLiteral("UPDATE OrdemFase_In SET Registo = Registo WHERE IdFase IN ") + fasesDe(iOrdem) + QStringLiteral(" AND ");
    const QString invalida = config::configBase().RefInvalida.trimmed();
    // A blank RefInvalida must skip this check: the pattern would be a lone percent sign, which
    // matches every reference and would refuse every order.
    if (!invalida.isEmpty()
        && sonda(base + QStringLiteral("IdProduto IN (SELECT P.IdProduto FROM ") + tabP() + QStringLiteral(" AS P WHERE P.RefProduto LIKE ")
                 + SQLTexto(invalida + u'%') + u')')
               > 0) {
        recusa(QStringLiteral("Ordem de produção com referências inválidas."));
        return false;
    }
    // A side whose edge type asks for a code (its code holds "#_#") and whose code is blank.
    QStringList lados;
    // Builds one condition for each of the four sides, pairing its type column with its code
    // column. The percent signs of the LIKE pattern survive arg() because no digit follows them.
    for (const auto& [lado, codigo] : {std::pair{"IdORC1", "CodOrC1"}, {"IdORC2", "CodOrC2"}, {"IdORL1", "CodOrL1"}, {"IdORL2", "CodOrL2"}})
        lados << QStringLiteral("(EXISTS (SELECT 1 FROM TabPrdOrlaTipo AS OT WHERE OT.IdOT = MO.%1 AND COALESCE(OT.CodOT, '') LIKE '%#_#%') "
                                "AND TRIM(COALESCE(OrdemFase_In.%2, '')) = '')")
                     .arg(QLatin1String(lado), QLatin1String(codigo));
    if (sonda(base + QStringLiteral("EXISTS (SELECT 1 FROM TabPrdMaqOrlar AS MO WHERE MO.IdMO = OrdemFase_In.IdPrgOrla AND (")
              + lados.join(QStringLiteral(" OR ")) + QStringLiteral("))"))
        > 0) {
        recusa(QStringLiteral("Ordem de produção com Tipo de Orla(s) inválidas."));
        return false;
    }
    if (sonda(base + QStringLiteral("COALESCE(TabFaseIN, 0) <> 0")) > 0) {
        recusa(QStringLiteral("Ordem de produção com acessórios inválidos."));
        return false;
    }
    // Lines with product 0 may have a zero quantity; a real product may not, since it would be
    // planned without consuming anything.
    if (sonda(base + QStringLiteral("Qt = 0 AND IdProduto <> 0")) > 0) {
        recusa(QStringLiteral("Ordem de produção com quantidade de consumo igual a zero."));
        return false;
    }
    return true;
}

// Rebuilds from scratch what the order delivers: per product, the planned outputs less what its
// own phases consume. Outputs of 10 and 5 with 10 and 2 consumed leave 3. It depends on
// QtConsumida being current, so RegistarConsumosInternos goes first. An order with nothing left
// over inserts no row and so counts as a failure. MAX around the constants lets them stand in a
// grouped query.
bool clsMoveStock::GerarSaidasFinais(qint32 iOrdem)
{
    return passoOrdem(*this, 6011, QStringLiteral("Falha ao actualizar saídas finais."), [&] {
        exec(QStringLiteral("DELETE FROM OrdemSaidas_Finais WHERE IdOrdem = ") + n(iOrdem));
        const QString dia = SQLTexto(DataTrabalhoProducao());
        return exec(QStringLiteral("INSERT INTO OrdemSaidas_Finais (IdOrdem, IdProduto, Qt, Registo, ControloData, ControloUser) "
                                   "SELECT FF.IdOrdem, FFO.IdProduto, SUM(FFO.Qt - FFO.QtConsumida), MAX(")
                    + dia + QStringLiteral("), MAX(") + dia + QStringLiteral("), MAX(") + utilizador()
                    + QStringLiteral(") FROM OrdemFase AS FF LEFT JOIN OrdemFase_Out AS FFO ON FF.IdFase = FFO.IdFase "
                                     "GROUP BY FF.IdOrdem, FFO.IdProduto HAVING FF.IdOrdem = ")
                    + n(iOrdem) + QStringLiteral(" AND SUM(FFO.Qt - FFO.QtConsumida) > 0"))
               > 0;
    });
}

// Recounts how much of each phase's output is used by other phases of the same order. QtConsumida
// is first zeroed everywhere, so an output that is no longer consumed does not keep an old figure,
// and then each sum is assigned, not added.
bool clsMoveStock::RegistarConsumosInternos(qint32 iOrdem)
{
    return passoOrdem(*this, 6012, QStringLiteral("Falha registar consumos internos."), [&] {
        exec(QStringLiteral("UPDATE OrdemFase_Out SET QtConsumida = 0 WHERE IdFase IN ") + fasesDe(iOrdem));
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT I.IdProduto, P.RefProduto, I.Origem, SUM(I.Qt) AS Qt FROM OrdemFase_In AS I "
                                                              "INNER JOIN ")
                                                   + tabP() + QStringLiteral(" AS P ON I.IdProduto = P.IdProduto WHERE I.Origem > 0 AND I.IdFase IN ")
                                                   + fasesDe(iOrdem) + QStringLiteral(" GROUP BY I.IdProduto, P.RefProduto, I.Origem"));
        for (db::Recordset g = rs; !g.Eof(); g.MoveNext()) {
            const QString soma = num(M(g, QStringLiteral("Qt")));
            // If two phases take 4 and 3 of a product from phase 1, its output gets QtConsumida 7.
            // Requiring Qt to cover the sum means that an output of 6, or a phase that does not
            // produce the product, matches no row and fails the step.
            if (exec(QStringLiteral("UPDATE OrdemFase_Out SET QtConsumida = ") + soma + QStringLiteral(" WHERE NumFase = ")
                     + n(W(g, QStringLiteral("Origem"))) + QStringLiteral(" AND Qt >= ") + soma + QStringLiteral(" AND IdProduto = ")
                     + n(W(g, QStringLiteral("IdProduto"))) + QStringLiteral(" AND IdFase IN ") + fasesDe(iOrdem))
                == 0)
                return false;
        }
        return true;
    });
}

// The internal consumptions are recounted before the final outputs are rebuilt, so that what
// later phases consume of an earlier phase's output is netted out of what the order delivers.
bool clsMoveStock::saidasEConsumos(qint32 iOrdem)
{
    if (!RegistarConsumosInternos(iOrdem)) {
        recusa(QStringLiteral("Falha no registo consumos internos !"));
        return false;
    }
    if (!GerarSaidasFinais(iOrdem)) {
        recusa(QStringLiteral("Falha no acesso á tabela de saídas finais!"));
        return false;
    }
    return true;
}

// Confirms an order by scaling its plan: a factor of 2,5 turns a quantity of 4 into 10, and
// planned times grow alike. QtuFaseIN is left alone where FixaFaseIN is 1. The factor is stored in
// FactorOrdem, and the internal consumptions and final outputs are then recalculated from the
// scaled quantities. The caller has checked that the factor is positive.
bool clsMoveStock::AplicarFactorOrdem(qint32 iOrdem, double dFactor)
{
    return passoOrdem(*this, 6013, QStringLiteral("Falha processar factor da ordem."), [&] {
        const QString f = num(dFactor), fases = fasesDe(iOrdem);
        if (exec(QStringLiteral("UPDATE OrdemProducao SET EstadoOrdem = 1, DtConfirmacaoOrdem = ") + adoST_->motor().DataServidorTexto()
                 + QStringLiteral(", FactorOrdem = ") + f + QStringLiteral(" WHERE IdOrdem = ") + n(iOrdem))
            != 1) {
            recusa(QStringLiteral("Falha no acesso á tabela de ordens de produção!"));
            return false;
        }
        exec(QStringLiteral("UPDATE OrdemFase_In SET Qt = Qt * ") + f + QStringLiteral(", QtuFaseIN = CASE WHEN FixaFaseIN = 1 THEN QtuFaseIN ELSE QtuFaseIN * ")
             + f + QStringLiteral(" END WHERE IdFase IN ") + fases);
        exec(QStringLiteral("UPDATE OrdemFase_Out SET Qt = Qt * ") + f + QStringLiteral(" WHERE IdFase IN ") + fases);
        exec(QStringLiteral("UPDATE OrdemFase_Equip SET Tempo = Tempo * ") + f + QStringLiteral(" WHERE IdFase IN ") + fases);
        exec(QStringLiteral("UPDATE OrdemFase_Pessoa SET Tempo = Tempo * ") + f + QStringLiteral(" WHERE IdFase IN ") + fases);
        return saidasEConsumos(iOrdem);
    });
}

// Divides the plan by the factor, undoing AplicarFactorOrdem. It uses the dFactor it is given and
// does not read FactorOrdem, so the caller must pass the one applied; a zero is stopped earlier by
// factorValido. Inputs and outputs must each have rows to divide, whereas people and machines may
// have none.
bool clsMoveStock::RetirarFactorOrdem(qint32 iOrdem, double dFactor)
{
    return passoOrdem(*this, 6010, QStringLiteral("Falha recuperar o factor da ordem."), [&] {
        const QString f = num(dFactor), fases = fasesDe(iOrdem);
        if (exec(QStringLiteral("UPDATE OrdemProducao SET DtConfirmacaoOrdem = '' WHERE IdOrdem = ") + n(iOrdem)) == 0) {
            recusa(QStringLiteral("Falha ao limpar data de confirmação da ordem."));
            return false;
        }
        if (exec(QStringLiteral("UPDATE OrdemFase_In SET Qt = Qt / ") + f + QStringLiteral(", QtuFaseIN = CASE WHEN FixaFaseIN = 1 THEN QtuFaseIN ELSE QtuFaseIN / ")
                 + f + QStringLiteral(" END WHERE IdFase IN ") + fases)
            == 0) {
            recusa(QStringLiteral("Falha no acesso á tabela de entradas!"));
            return false;
        }
        if (exec(QStringLiteral("UPDATE OrdemFase_Out SET Qt = Qt / ") + f + QStringLiteral(" WHERE IdFase IN ") + fases) == 0) {
            recusa(QStringLiteral("Falha no acesso á tabela de saídas!"));
            return false;
        }
        exec(QStringLiteral("UPDATE OrdemFase_Equip SET Tempo = Tempo / ") + f + QStringLiteral(" WHERE IdFase IN ") + fases);
        exec(QStringLiteral("UPDATE OrdemFase_Pessoa SET Tempo = Tempo / ") + f + QStringLiteral(" WHERE IdFase IN ") + fases);
        return saidasEConsumos(iOrdem);
    });
}

// Where a phase goes when its order reaches NewEst. Phases at 2 or 4 follow the order to 5, or end
// at 3 when the order goes to 6; an order returning to 3 brings its phases from 5 back to 2. A
// result equal to the current situation means that the phase stays as it is.
qint32 clsMoveStock::SituacaoFaseParaEstado(qint32 NewEst, qint32 situacao)
{
    switch (NewEst) {
    case 5:
        return situacao == 2 || situacao == 4 ? 5 : situacao;
    case 6:
        return situacao == 2 || situacao == 4 ? 3 : situacao;
    case 3:
        return situacao == 5 ? 2 : situacao;
    default:
        return situacao;
    }
}

// Calls f with the id, situation and number of each phase in the listed situations, in NumFase
// order, until one returns false. No matching phase is a success and starts no progress. After a
// failure OnStopDetail is still called.
bool clsMoveStock::fasesDaOrdem(qint32 iOrdem, const QString& situacoes, const std::function<bool(qint32, qint32, qint32)>& f)
{
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT IdFase, SituacaoFase, Numfase FROM OrdemFase WHERE IdOrdem = ") + n(iOrdem)
                                               + QStringLiteral(" AND SituacaoFase IN (") + situacoes + QStringLiteral(") ORDER BY NumFase"));
    if (rs.Eof()) return true;
    // Six steps per phase, the number of detail texts that closing one sends: one for the
    // counters, four for the two valuations and one for the date. Three phases announce 18.
    qint32 passos = 6 * qint32(rs.RecordCount());
    if (OnBeginDetail) OnBeginDetail(passos);
    bool r = true;
    for (db::Recordset l = rs; r && !l.Eof(); l.MoveNext())
        r = f(W(l, QStringLiteral("IdFase")), W(l, QStringLiteral("SituacaoFase")), W(l, QStringLiteral("Numfase")));
    if (OnStopDetail) OnStopDetail();
    return r;
}

// Does what an order's change of state implies once the new state is written. Pairs not listed,
// such as 1 to 3 or 3 to 4, need nothing more and succeed; ValidarEstadoOrdem has already turned
// away those not allowed.
bool clsMoveStock::trabalhoEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar)
{
    const auto factorValido = [&] {
        if (dFactor > 0) return true;
        recusa(QStringLiteral("FACTOR ORDEM (= ") + QString::number(dFactor) + QStringLiteral(") É INVÁLIDO"));
        return false;
    };
    const auto fasesSeguem = [&](const QString& situacoes) {
        return fasesDaOrdem(iOrdem, situacoes, [&](qint32 fase, qint32 sit, qint32 num) {
            const qint32 alvo = SituacaoFaseParaEstado(NewEst, sit);
            if (alvo == sit) return true;
            bool daOrdem = true;
            return mudaSituacaoFase(OldEst, sit, alvo, num, fase, iOrdem, DataMov, daOrdem, Forcar);
        });
    };
    switch (OldEst * 10 + NewEst) {
    // Confirmation checks the factor, the lines and then the circuit, all before any quantity is
    // scaled. ReferenciasInvalidas and circuitoErro_ record which of the last two checks failed,
    // and each is reset when the other is the cause.
    case 1: {
        if (!factorValido()) return false;
        if (!ValidarDadosOrdem(iOrdem)) {
            ReferenciasInvalidas = true;
            circuitoErro_ = false;
            return false;
        }
        ReferenciasInvalidas = false;
        qint32 o = iOrdem;
        if (!validarCircuitoOrdem(o)) {
            circuitoErro_ = true;
            return false;
        }
        circuitoErro_ = false;
        return AplicarFactorOrdem(iOrdem, dFactor);
    }
    case 10:
        return factorValido() && RetirarFactorOrdem(iOrdem, dFactor);
    case 20:
        if (!factorValido() || !RetirarFactorOrdem(iOrdem, dFactor)) return false;
        // Returning from 2 also puts every phase back to 0 in one statement, for phases may be
        // standing at 3 after a change from 3 to 2. The 1 to 0 case needs no such write, as
        // validation has already required all phases at 0.
        return GravarSituacaoFase(0, iOrdem, true);
    case 32:
        // Going back to 2 ends the phases in production without valuing them: the remaining
        // production and reservations are released and the situation becomes 3. Orders that have
        // stock movements never get this far.
        return fasesDaOrdem(iOrdem, QStringLiteral("2, 4"), [&](qint32 fase, qint32, qint32) {
            return AnularQtEmProducao(fase) && AnularReservaMateriaisFase(fase) && GravarSituacaoFase(3, fase);
        });
    case 35:
    case 36:
        executa(OnExecute, QStringLiteral("Valorizar as Fases de Produção."));
        executa(OnExecute, QStringLiteral("Pesquisa das fases da ordem de produção"));
        // For example, when the order goes from 3 to 6 a phase at 4 is closed to 3 without strict
        // valuation; going to 5, it is closed to 5, strictly unless Forcar is set.
        return fasesSeguem(QStringLiteral("2, 4"));
    case 53:
        executa(OnExecute, QStringLiteral("Recolocar as Fases em Produção."));
        return fasesSeguem(QStringLiteral("5"));
    default:
        return true;
    }
}

// Takes an order through a whole change: validation, guarded write of the state, the work on plan
// and phases, the cutting mark and finally actualizarEncProducao. It uses passoCom directly
// because it must know, through apanhado, whether the callback reported an error. All of it
// belongs to the caller's transaction, which must be rolled back on false.
bool clsMoveStock::mudaEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar, bool& Especial,
                                   bool& IgnoraStatus)
{
    bool apanhado = false;
    const QString texto = QStringLiteral("Falhar ao mudar o estado da ordem.");
    const bool r = passoCom(
        [&](const platform::Resultado& m) {
            RegistarErroProducao(texto, 6003, m);
            apanhado = true;
        },
        [&] {
            if (Especial) SemControlo = true;
            ReferenciasInvalidas = false;
            DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
            qint32 tres = 3;
            if (OnBegin) OnBegin(tres);
            executa(OnExecute, QStringLiteral("Validar a alteração de estado."));
            if (!ValidarEstadoOrdem(OldEst, NewEst, iOrdem, IgnoraStatus)) return false;
            executa(OnExecute, QStringLiteral("Registar a alteração de estado."));
            // The order's state is written before the work, the reverse of a phase's change. A
            // change made by another station is thus noticed before any quantity is scaled or
            // document generated.
            if (!GravarEstadoOrdem(NewEst, iOrdem, OldEst)) return false;
            bool resultado = trabalhoEstadoOrdem(OldEst, NewEst, iOrdem, dFactor, DataMov, Forcar);
            // On reaching 1 the order is marked for cutting if some input line has a piece and
            // TipoFaseIn 0; on returning to 0 the mark is cleared. Other states leave it as it
            // was.
            if (resultado && NewEst == 1)
                exec(QStringLiteral("UPDATE OrdemProducao SET VaiCorteOrdem = CASE WHEN EXISTS (SELECT 1 FROM OrdemFase_In AS I WHERE I.IdFase IN ")
                     + fasesDe(iOrdem) + QStringLiteral(" AND I.IdPeca > 0 AND I.TipoFaseIn = 0) THEN 1 ELSE 0 END WHERE IdOrdem = ") + n(iOrdem));
            else if (resultado && NewEst == 0)
                exec(QStringLiteral("UPDATE OrdemProducao SET VaiCorteOrdem = 0 WHERE IdOrdem = ") + n(iOrdem));
            if (resultado) resultado = actualizarEncProducao(iOrdem);
            return resultado;
        });
    // An unexpected error of the change itself ends it without OnStop.
    if (!apanhado && OnStop) OnStop();
    return r;
}

// The working date as yyyy-MM-dd text: the session's date if services are installed and give a
// valid one, otherwise today's. The form matters, since the methods that change all phases parse
// it back into a QDate with the same pattern.
QString clsMoveStock::DataTrabalhoProducao()
{
    QDate d;
    if (base::servicosInstalados()) {
        try {
            d = base::servicos().dataSessao();
        } catch (...) { // an unreadable session: today, as with none open
        }
    }
    if (!d.isValid()) d = platform::Hoje();
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
