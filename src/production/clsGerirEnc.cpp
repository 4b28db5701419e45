/*
 * Keeps the board row of an order (BoardEnc, by IdDocumento) in step with its planning,
 * production, stations, dispatch and sector dates, and mails a sector's people when its date
 * changes. Many questions are put as updates that assign a column to itself: the row count they
 * return is the answer. The planning, production and date methods group their statements with
 * numaUnidade, and an exception from a statement is answered as a Resultado. The station marks
 * read the Producao value that RegistaEstadoProducao stores, so they see only what its last run
 * left there.
 */
#include "production/clsGerirEnc.h"

#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"
#include "production/ClsProdProcesso.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QTime>
#include <cmath>
#include <functional>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// n rows changed where one was meant, told as the board always told it.
Resultado contados(Falha tipo, long long n, const QString& texto = QStringLiteral("Falha ao actualizar a encomenda, "))
{
    // With n 0 and the default text this reads "Falha ao actualizar a encomenda, 0
    // actualizado(s)."
    return Resultado::falha(tipo, texto + QString::number(n) + QStringLiteral(" actualizado(s)."));
}

// The orders made for an order (kind 2) of document ?.
const QString ordensDaEncomenda = QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE TipoDestOrdem = 2 AND IdEntidade = ?");
// Changes nothing, like the statement above it: Ctr is set to itself and only the row count is
// used. Both texts end inside their WHERE, so a caller may append a further AND, as
// RegistaEstadoProducao does with StatusOrdem.
const QString pecasDirectas = QStringLiteral("UPDATE WorkPeca SET Ctr = Ctr WHERE Directa = 1 AND IdDoc = ?");
// The order of process ?, through its document.
const QString docDoProcesso = QStringLiteral("(SELECT D.IdDocumento FROM ProdProcesso AS P INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc "
                                             "AND P.NumDocumento = D.NumDocumento ) WHERE P.IdProcesso = ?)");

// The writes of one operation as one unit, joining the caller's when there is one: stored when
// done (an answer of false included), none of them left when they fail.
template <class F>
auto numaUnidade(db::Connection& cn, F&& escreve) -> decltype(escreve())
{
    // Leaving before Commit drops the writes, so an early return or a failed answer needs no
    // clean-up of its own.
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    auto r = escreve();
    // The test asks whether the operation succeeded, not which value it carries: a
    // ResultadoDe<bool> holding false is still committed. A failed commit replaces the answer, so
    // no caller takes unsaved writes for stored ones.
    if (r && !t.Commit()) return cn.ultimaFalha();
    return r;
}

} // namespace

// The answer is SQL text that the statements splice in unquoted, not a value to bind to a question
// mark.
QString clsGerirEnc::agora() const { return AdoCn->motor().DataHoraServidorTexto(); }

// Row creation. One row per order is kept by the table's unique key: when another station
// creates the row between the test and the insert, the insert fails alone and the row is there.
ResultadoDe<bool> clsGerirEnc::criaLinha(const QString& insercao, const std::function<long long()>& existe)
{
    // A negative count is a failed insert. Zero rows, possible when the insert selects its row,
    // answers false; one row answers true.
    const long long n = AdoCn->ExecuteTolerant(insercao);
    if (n >= 0) return n == 1;
    // Taken before existe runs, because that call sends statements of its own on the same
    // connection and could replace the last failure.
    const Resultado falha = AdoCn->ultimaFalha();
    // The callback may do more than look: RegistoEnvio passes its whole update here, so a row made
    // by another station also receives the values. Only when it finds no row is the insert's own
    // failure answered.
    if (existe() > 0) return true;
    return falha;
}

// Makes sure the order has its board row and leaves an existing one as it is. The planning and
// production methods call it before their own update, which otherwise would match no row for an
// order that is new to the board.
Resultado clsGerirEnc::RegistarEncomendaBoard(qint32 DocID)
{
    try {
        const auto existe = [&] { return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ?"), {DocID}); };
        if (existe() != 0) return {};
        // The id is written into the text because criaLinha takes a finished statement without
        // parameters; being an integer, it needs no quoting.
        const ResultadoDe<bool> criada = criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento) VALUES (") + QString::number(DocID) + u')', existe);
        if (!criada) return db::falhaDe(criada.resultado(), QStringLiteral("CRIAR REGISTO:"));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("CRIAR REGISTO:"));
    }
}

// Marks planning as begun (Planeamento 1) with its start date, but only while the order has no
// production order and no direct piece. Once one exists it succeeds without writing, so the start
// date stays; it therefore has to run before the first of them is created.
Resultado clsGerirEnc::AberturaPlaneamento(qint32 DocID)
{
    return numaUnidade(*AdoCn, [&]() -> Resultado {
        try {
            if (AdoCn->Exec(ordensDaEncomenda, {DocID}) + AdoCn->Exec(pecasDirectas, {DocID}) != 0) return {};
            if (Resultado r = RegistarEncomendaBoard(DocID); !r) return r;
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Planeamento = 1, DtPlaneamento = ") + agora() + QStringLiteral(" WHERE IdDocumento = ?"),
                                            {DocID});
            // The row was there a moment ago: another station removed it.
            if (n != 1) return contados(Falha::Conflito, n, QStringLiteral("Falha ao actualizar O Board da encomenda, "));
            return {};
        } catch (const std::exception& e) {
            return db::falhaDe(e, QStringLiteral("INI.PLANO:"));
        }
    });
}

// Lines still to plan: order-made lines without their production order, and station-made
// lines without their work piece. soSemPosto: order-made lines count only without a station.
static long long linhasPorPlanear(db::Connection& cn, qint32 DocID, bool soSemPosto)
{
    // The left join leaves OP empty for a line without an order of kind 2, which COALESCE turns
    // into -1. The outer update works on line ids, so a line counts once however many rows the
    // join gives. Lines with ProcLinhaDoc 3 are left out of both counts.
    const long long a = cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET ObsLinhaDoc = ObsLinhaDoc WHERE IdLinhaDoc IN (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L "
                                               "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto LEFT JOIN OrdemProducao AS OP ON ( L.IdDocumento = OP.IdEntidade "
                                               "AND L.IdLinhaDoc = OP.IdLinhaDoc AND OP.TipoDestOrdem = 2 ) WHERE L.IdDocumento = ? AND P.TipoProdProduto > 0 "
                                               "AND COALESCE(L.ProcLinhaDoc, 0) <> 3 AND COALESCE(OP.IdOrdem, -1) = -1")
                                    + (soSemPosto ? QStringLiteral(" AND COALESCE(L.IdCCustoLinhaDoc, 0) = 0") : QString()) + u')',
                                {DocID});
    // The match includes the station, so a piece made for another station does not cover the line.
    // A line of such a product without a station has nothing to plan and is not counted.
    const long long b = cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET ObsLinhaDoc = ObsLinhaDoc WHERE IdLinhaDoc IN (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L "
                                               "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto LEFT JOIN WorkPeca AS W ON ( L.IdDocumento = W.IdDoc "
                                               "AND L.IdLinhaDoc = W.IdLinha AND L.IdCCustoLinhaDoc = W.IdWPT ) WHERE L.IdDocumento = ? "
                                               "AND COALESCE(P.TipoProdProduto, 0) = 0 AND COALESCE(L.ProcLinhaDoc, 0) <> 3 AND COALESCE(W.Directa, -1) = -1 "
                                               "AND L.IdCCustoLinhaDoc > 0)"),
                                {DocID});
    // The first count wants TipoProdProduto above 0 and the second wants 0 or null, so no line is
    // counted twice. Example: a line of type 1 without an order, one of type 0 at station 4
    // without a piece and one of type 0 without a station give 1 + 1 = 2.
    return a + b;
}

// Counts order-made lines whether or not they have a station, which is stricter than the count
// AlterarPlaneamento uses: a line of type 2 at station 7 without its order is counted here and not
// there.
long long clsGerirEnc::porFazer(qint32 DocID) { return linhasPorPlanear(*AdoCn, DocID, false); }

// Closes planning (Planeamento 2, with its end date) when porFazer finds nothing left. While lines
// remain it also succeeds but writes nothing, so the answer alone does not tell whether planning
// was closed. An order without lines to plan closes at once.
Resultado clsGerirEnc::FecharPlaneamento(qint32 DocID)
{
    return numaUnidade(*AdoCn, [&]() -> Resultado {
        try {
            if (porFazer(DocID) != 0) return {};
            if (Resultado r = RegistarEncomendaBoard(DocID); !r) return r;
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Planeamento = 2, DtFPlaneamento = ") + agora() + QStringLiteral(" WHERE IdDocumento = ?"),
                                            {DocID});
            // The row was ensured in this same unit, so any count but one is told as a conflict,
            // and the failed answer also takes back a row just created.
            if (n != 1) return contados(Falha::Conflito, n);
            return {};
        } catch (const std::exception& e) {
            return db::falhaDe(e, QStringLiteral("FIM.PLANO:"));
        }
    });
}

// Works the planning state out again from what exists now, and can move it backwards. Without
// orders or direct pieces it becomes 0 and loses both dates; with lines still to plan it becomes 1
// and loses only the end date; otherwise it becomes 2 and the end date is renewed on every call.
Resultado clsGerirEnc::AlterarPlaneamento(qint32 DocID)
{
    return numaUnidade(*AdoCn, [&]() -> Resultado {
        try {
            if (Resultado r = RegistarEncomendaBoard(DocID); !r) return r;
            QString conjunto;
            if (AdoCn->Exec(ordensDaEncomenda, {DocID}) + AdoCn->Exec(pecasDirectas, {DocID}) != 0)
                conjunto = linhasPorPlanear(*AdoCn, DocID, true) != 0 ? QStringLiteral("Planeamento = 1, DtFPlaneamento = ''")
                                                                      : QStringLiteral("Planeamento = 2, DtFPlaneamento = ") + agora();
            else
                conjunto = QStringLiteral("Planeamento = 0, DtFPlaneamento = '', DtPlaneamento = ''");
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
            if (n != 1) return contados(Falha::Conflito, n);
            return {};
        } catch (const std::exception& e) {
            return db::falhaDe(e, QStringLiteral("ALT.PLANO:"));
        }
    });
}

// Answers 0, not a failure, when the production order does not exist or was not made for an order
// document (kind 2).
ResultadoDe<qint32> clsGerirEnc::ObterDocID(qint32 OrdemID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdEntidade FROM OrdemProducao WHERE IdOrdem = ? AND TipoDestOrdem = 2"), {OrdemID});
        // Read through a double because the column may come as decimal text: "12.0" gives 12 here,
        // while a direct integer conversion of that text would fail and give 0.
        return r.Eof() ? 0 : qint32(std::lround(r.Text(QStringLiteral("IdEntidade")).toDouble()));
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ID ORDEM:"));
    }
}

// Derives the production state from three counts: a, the board row with planning closed (0 or 1);
// b, orders with StatusOrdem 0 or less; c, orders with StatusOrdem 1. With planning closed, two
// orders at 1 and one at 0, b is 1 and the state is 1; when the last one reaches 1, b is 0 and the
// state is 2.
Resultado clsGerirEnc::RegistaEstadoProducao(qint32 DocID)
{
    return numaUnidade(*AdoCn, [&]() -> Resultado {
        try {
            if (Resultado r = RegistarEncomendaBoard(DocID); !r) return r;
            const long long a = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ? AND Planeamento = 2"), {DocID});
            const long long b = AdoCn->Exec(ordensDaEncomenda + QStringLiteral(" AND StatusOrdem <= 0"), {DocID});
            long long c = AdoCn->Exec(ordensDaEncomenda + QStringLiteral(" AND StatusOrdem = 1"), {DocID});
            // Direct pieces are looked at only when no order has status 1. They count by distinct
            // line, and any such line is enough to take the order out of state 0.
            if (c == 0) {
                const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT COUNT(DISTINCT IdLinha) AS N FROM WorkPeca WHERE IdDoc = ? AND Directa = 1"), {DocID});
                c = r.Eof() ? 0 : r.Text(QStringLiteral("N")).toLongLong();
            }
            // Keeps the first start date when one is stored, so repeated calls do not move it; the
            // c == 0 case below clears it, and the next start then gets a new one. The text ends
            // in a comma because another assignment follows it.
            const QString inicio = QStringLiteral("DtProducao = CASE WHEN LENGTH(COALESCE(DtProducao, '')) > 0 THEN DtProducao ELSE ") + agora() + QStringLiteral(" END, ");
            QString conjunto;
            if (c == 0)
                conjunto = QStringLiteral("Producao = 0, DtProducao = '', DtFProducao = ''");
            else if (b > 0 || a == 0)
                conjunto = QStringLiteral("Producao = 1, ") + inicio + QStringLiteral("DtFProducao = ''");
            else
                conjunto = QStringLiteral("Producao = 2, ") + inicio + QStringLiteral("DtFProducao = ") + agora();
            AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
            return {};
        } catch (const std::exception& e) {
            return db::falhaDe(e, QStringLiteral("EST.PRODUÇÃO:"));
        }
    });
}

// Reaches the order's document through the document type and number, as the process row holds no
// document id in this query. Without a match the structure keeps its initial values, and
// RegistoEnvio tests doc for that case.
clsGerirEnc::ProcessoDoc clsGerirEnc::processoDoc(qint32 ProcessoID)
{
    ProcessoDoc p;
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT D.IdDocumento, P.TipoProcesso, P.EstadoProcesso, P.DtFimProcesso FROM ProdProcesso AS P "
                                                        "INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento ) "
                                                        "WHERE P.IdProcesso = ?"),
                                         {ProcessoID});
    if (r.Eof()) return p;
    p.doc = qint32(std::lround(r.Text(QStringLiteral("IdDocumento")).toDouble()));
    p.tipo = r.Text(QStringLiteral("TipoProcesso")).toInt();
    p.estado = r.Text(QStringLiteral("EstadoProcesso")).toInt();
    p.dtFim = r.Text(QStringLiteral("DtFimProcesso")).trimmed();
    return p;
}

// Stores where the process stands on the board, creating the row if needed. Percurso is the
// process kind plus one. Kind 1 in state 5 gives Percurso 2 and GtFim 1 with the end date now;
// kind 1 in another state gives 2 and 0; kind 2 gives 3 and -1.
Resultado clsGerirEnc::RegistoEnvio(qint32 ProcessoID)
{
    try {
        const ProcessoDoc p = processoDoc(ProcessoID);
        const bool fim = p.estado == 5 && p.tipo == 1;
        const auto actualiza = [&] {
            // The question marks are filled in the order of the text: Percurso, GtFim, DtEndGT,
            // and last the process id, which sits inside docDoProcesso.
            return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Percurso = ?, GtFim = ?, DtPercurso = ") + agora() + QStringLiteral(", DtGTFim = ")
                                   + (fim ? agora() : QStringLiteral("''")) + QStringLiteral(", DtEndGT = ? WHERE IdDocumento = ") + docDoProcesso,
                               {p.tipo + 1, fim ? 1 : (p.tipo == 1 ? 0 : -1), p.tipo == 1 ? p.dtFim : QStringLiteral(""), ProcessoID});
        };
        // The update goes first and its count serves as the test for the row, so the usual case
        // takes one statement.
        if (actualiza() == 1) return {};
        // Without a document there is no id to create a row for, so nothing is inserted and the
        // refusal tells 0 rows.
        if (p.doc <= 0) return contados(Falha::Recusada, 0);
        // A new row reads the pending end from kind 2, unlike the update above; when another
        // station made the row meanwhile, it is updated after all.
        const QString dtFim = p.tipo == 1 ? DV2004RotinasBase::SQLTexto(p.dtFim) : QStringLiteral("''");
        // dtFim has gone through SQLTexto because this insert takes no parameters. If it fails on
        // an existing row, actualiza runs again and its count of 1 makes the answer true.
        const ResultadoDe<bool> criada = criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento, Percurso, DtPercurso, GtFim, DtEndGT) VALUES (")
                                                       + QString::number(p.doc) + QStringLiteral(", ") + QString::number(p.tipo + 1) + QStringLiteral(", ")
                                                       + agora() + QStringLiteral(", ") + QString::number(p.tipo == 2 ? 0 : -1) + QStringLiteral(", ")
                                                       + dtFim + u')',
                                                   [&] { return actualiza(); });
        if (!criada) return db::falhaDe(criada.resultado(), QStringLiteral("ENVIO:"));
        if (!*criada) return contados(Falha::Recusada, 0);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ENVIO:"));
    }
}

// Marks the technical office's part as ended, creating the board row if the order has none. A row
// already marked keeps its first end date and the call still succeeds, so it may be repeated.
Resultado clsGerirEnc::RegistarFimGT(qint32 ProcessoID)
{
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 1, DtGTFim = ") + agora() + QStringLiteral(" WHERE COALESCE(GtFim, 0) <> 1 AND IdDocumento = ")
                            + docDoProcesso,
                        {ProcessoID})
            == 1)
            return {};
        // A count of 0 above has two causes, a row already marked or no row at all; this test
        // tells them apart, and only the second goes on to the insert.
        const auto existe = [&] { return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ") + docDoProcesso, {ProcessoID}); };
        if (existe() > 0) return {};
        // A row another station made meanwhile was marked by it or is marked now.
        const ResultadoDe<bool> criada = criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento, DtGTFim, GtFim) SELECT D.IdDocumento, ") + agora()
                                                       + QStringLiteral(", 1 FROM ProdProcesso AS P INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc "
                                                                        "AND P.NumDocumento = D.NumDocumento ) WHERE P.IdProcesso = ")
                                                       + QString::number(ProcessoID),
                                                   [&] {
                                                       AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 1, DtGTFim = ") + agora()
                                                                       + QStringLiteral(" WHERE COALESCE(GtFim, 0) <> 1 AND IdDocumento = ") + docDoProcesso,
                                                                   {ProcessoID});
                                                       // Asked after the mark, so the row counts as present
                                                       // whether this station or the other one set GtFim.
                                                       return existe();
                                                   });
        if (!criada) return db::falhaDe(criada.resultado(), QStringLiteral("TERMINAR:"));
        // No row made: the process or its order is gone.
        if (!*criada) return contados(Falha::Recusada, 0);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("TERMINAR:"));
    }
}

// Takes back RegistarFimGT and clears its date. The refusal covers both an order without a board
// row and a row that was not marked as ended.
Resultado clsGerirEnc::AnularFimGT(qint32 ProcessoID)
{
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 0, DtGTFim = '' WHERE COALESCE(GtFim, 0) = 1 AND IdDocumento = ") + docDoProcesso, {ProcessoID})
            == 1)
            return {};
        return Resultado::recusada(QStringLiteral("Não foi encontrado o registo na Board de encomendas..."));
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ANULAR FIM GT:"));
    }
}

// Does for a document what RegistoEnvio does for a process, but creates no row and leaves DtEndGT
// alone. A board row that is missing is refused with the count.
Resultado clsGerirEnc::MarcarEnvio(qint32 DocID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT P.TipoProcesso, P.EstadoProcesso FROM Documento AS D INNER JOIN ProdProcesso AS P "
                                                            "ON ( P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento ) WHERE D.IdDocumento = ?"),
                                             {DocID});
        const bool tem = !r.Eof();
        const int tipo = tem ? r.Text(QStringLiteral("TipoProcesso")).toInt() : -2;
        const int estado = tem ? r.Text(QStringLiteral("EstadoProcesso")).toInt() : -1;
        const bool fim = estado == 5 && tipo == 1;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Percurso = ?, GtFim = ?, DtPercurso = ") + (tem ? agora() : QStringLiteral("''"))
                                            + QStringLiteral(", DtGTFim = ") + (fim ? agora() : QStringLiteral("''")) + QStringLiteral(" WHERE IdDocumento = ?"),
                                        {tipo + 1, fim ? 1 : (tipo == 1 ? 0 : -1), DocID});
        if (n != 1) return contados(Falha::Recusada, n);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ENVIO:"));
    }
}

// Chooses the table to measure the station by: WorkPeca when the order has a row there for this
// station, otherwise WorkPecaLinha. Only presence decides; the state of the rows is read by
// marcaPosto.
Resultado clsGerirEnc::MarcarPosto(qint32 DocID, qint32 PostoID, qint16 Tipo)
{
    long long n = 0;
    try {
        n = AdoCn->Exec(QStringLiteral("UPDATE WorkPeca SET Ctr = Ctr WHERE IdDoc = ? AND IdWPT = ?"), {DocID, PostoID});
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("POSTO.PRODUTO:"));
    }
    return marcaPosto(n > 0 ? QStringLiteral("WorkPeca") : QStringLiteral("WorkPecaLinha"), DocID, PostoID, Tipo);
}

// Sets the station's column on the board to 0 (nothing done), 1 (under way) or 2 (finished), with
// a date only for 2. Tipo picks the column, and a value other than 1 to 3 is refused before any
// statement runs. The label tells which of the two tables was measured.
Resultado clsGerirEnc::marcaPosto(const QString& tabela, qint32 DocID, qint32 PostoID, qint16 Tipo)
{
    const QString etiqueta = tabela == QLatin1String("WorkPeca") ? QStringLiteral("POSTO.PRODUTO:") : QStringLiteral("POSTO.PEÇA:");
    try {
        const QString coluna = Tipo == 1 ? QStringLiteral("Marcenaria") : Tipo == 2 ? QStringLiteral("Embalagem") : Tipo == 3 ? QStringLiteral("Expedicao") : QString();
        if (coluna.isEmpty()) return Resultado::recusada(etiqueta + QStringLiteral("Posto sem coluna no board: ") + QString::number(Tipo));
        // The text stops after the inner WHERE; each use adds its condition and the closing
        // bracket. The group covers one order and one station, so the condition holds for all its
        // rows or none, and a count above 0 means yes. Order and station are bound twice, outside
        // and inside.
        const QString totais = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Ctr = Ctr WHERE IdDoc = ? AND IdWPT = ? AND EXISTS (SELECT 1 FROM (SELECT IdDoc, IdWPT, "
                                                                                   "SUM(CASE WHEN Estado >= 2 THEN 1 ELSE 0 END) AS FEITOS, COUNT(*) AS TODOS FROM ")
                               + tabela + QStringLiteral(" GROUP BY IdDoc, IdWPT HAVING IdDoc = ? AND IdWPT = ?) AS T WHERE ");
        QString conjunto;
        // Asked before the test for any row done, which a finished station would also pass. With 3
        // of 5 rows at Estado 2 or more, this count is 0 and the next is 5, giving state 1. With
        // all 5 done the column becomes 2 only if Producao is 0 or 2; while it is 1 or null the
        // column stays at 1 without a date. A station without rows has no group, fails both tests
        // and gets 0.
        if (AdoCn->Exec(totais + QStringLiteral("T.FEITOS = T.TODOS)"), {DocID, PostoID, DocID, PostoID}) > 0)
            conjunto = coluna + QStringLiteral(" = CASE WHEN COALESCE(Producao, 1) IN (0, 2) THEN 2 ELSE 1 END, Dt") + coluna
                       + QStringLiteral(" = CASE WHEN COALESCE(Producao, 1) IN (0, 2) THEN ") + agora() + QStringLiteral(" ELSE '' END");
        else if (AdoCn->Exec(totais + QStringLiteral("T.FEITOS > 0)"), {DocID, PostoID, DocID, PostoID}) > 0)
            conjunto = coluna + QStringLiteral(" = 1, Dt") + coluna + QStringLiteral(" = ''");
        else
            conjunto = coluna + QStringLiteral(" = 0, Dt") + coluna + QStringLiteral(" = ''");
        AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

// Shared writer for single settings of the board row. The question marks in conjunto must match
// valores in number and order, since the document id is appended last for the WHERE. It creates no
// row: a count other than one is refused with texto before the number, while a thrown failure is
// told under etiqueta.
Resultado clsGerirEnc::escreveColuna(qint32 DocID, const QString& conjunto, const QVariantList& valores, const QString& etiqueta, const QString& texto)
{
    try {
        QVariantList v = valores;
        v << DocID;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), v);
        if (n != 1) return contados(Falha::Recusada, n, texto);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

// Texts keep the system's habit: an apostrophe is stored as "´".
static QString textoBoard(const QString& t) { return QString(t).replace(u'\'', QChar(0x00B4)); }

Resultado clsGerirEnc::EscreverNotas(qint32 DocID, const QString& Msg)
{
    return escreveColuna(DocID, QStringLiteral("NotasBOE = ?"), {textoBoard(Msg)}, QStringLiteral("NOTAS:"));
}

// Zero takes the mark away and empties its date; any other value is stored as given and dated now,
// also when the row already held it.
Resultado clsGerirEnc::MarcarVista(qint32 DocID, qint16 iVista)
{
    return escreveColuna(DocID, QStringLiteral("Vista = ?, DtVista = ") + (iVista == 0 ? QStringLiteral("''") : agora()), {iVista}, QStringLiteral("VISTA:"));
}

// Works as MarcarVista does, on its own pair of columns, so the two marks do not affect each
// other.
Resultado clsGerirEnc::MarcarVistaSU(qint32 DocID, qint16 iVista)
{
    return escreveColuna(DocID, QStringLiteral("VistaSU = ?, DtVistaSU = ") + (iVista == 0 ? QStringLiteral("''") : agora()), {iVista},
                         QStringLiteral("GESTOR:"));
}

Resultado clsGerirEnc::EscreverInfor(qint32 DocID, const QString& Msg)
{
    // The date is that of the first information: later texts keep it, and a blank text empties it,
    // so the next one is dated anew. A text of spaces counts as blank here.
    const QString data = Msg.trimmed().isEmpty() ? QStringLiteral("''")
                                                 : QStringLiteral("CASE WHEN LENGTH(COALESCE(DtInfoBOE, '')) > 0 THEN DtInfoBOE ELSE ") + agora() + QStringLiteral(" END");
    return escreveColuna(DocID, QStringLiteral("InfoBOE = ?, DtInfoBOE = ") + data, {textoBoard(Msg)}, QStringLiteral("INFORMAÇÕES:"));
}

Resultado clsGerirEnc::EscreverObsFT(qint32 DocID, const QString& Msg)
{
    return escreveColuna(DocID, QStringLiteral("NotasFTBOE = ?"), {textoBoard(Msg)}, QStringLiteral("OBS FT:"));
}

// Writes 0 or -1 to the same column that marcaPosto sets for Tipo 1, so the next station mark of
// that kind replaces a -1 stored here. The column's date is not touched.
Resultado clsGerirEnc::PassarMarcenaria(qint32 DocID, bool bPassa)
{
    return escreveColuna(DocID, QStringLiteral("Marcenaria = ?"), {bPassa ? 0 : -1}, QStringLiteral("MARCENARIA:"),
                         QStringLiteral("Falha ao actualizar a Marcenaria, "));
}

// The two targets are chosen separately: bLinhaEnc for the order's own row, IdBOE2 above 0 for one
// of its divisions. Both may be written in one call, and with neither chosen it succeeds without a
// statement. Status 0 empties the date of the row it writes.
Resultado clsGerirEnc::EscreverStatus(qint32 DocID, qint16 Status, bool bLinhaEnc, qint32 IdBOE2)
{
    try {
        if (bLinhaEnc) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Status = ?, DtStatus = ") + (Status == 0 ? QStringLiteral("''") : agora())
                                                + QStringLiteral(" WHERE IdDocumento = ?"),
                                            {Status, DocID});
            if (n != 1) return contados(Falha::Recusada, n);
        }
        // The division is matched by order and by its own id together, so an id belonging to
        // another order changes nothing and is refused.
        if (IdBOE2 > 0) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET Entrega = ?, DtEntrega = ")
                                                + (Status == 0 ? QStringLiteral("''") : AdoCn->motor().DataServidorTexto())
                                                + QStringLiteral(" WHERE IdDoc = ? AND IdBOE2 = ?"),
                                            {Status, DocID, IdBOE2});
            if (n != 1) return contados(Falha::Recusada, n, QStringLiteral("Falha ao actualizar a encomenda dividida, "));
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ESTADO:"));
    }
}

// Writes either the division or the order's row, never both: IdBOE2 alone decides, and the unnamed
// flag has no effect.
Resultado clsGerirEnc::EscreverExcluir(qint32 DocID, qint16 iExcluir, bool, qint32 IdBOE2)
{
    try {
        if (IdBOE2 <= 0) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Excluida = ? WHERE IdDocumento = ?"), {iExcluir, DocID});
            if (n != 1) return contados(Falha::Recusada, n);
            return {};
        }
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET Excluida = ? WHERE IdDoc = ? AND IdBOE2 = ?"), {iExcluir, DocID, IdBOE2});
        if (n != 1) return contados(Falha::Recusada, n, QStringLiteral("Falha ao actualizar a encomenda dividida, "));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("EXCLUIR:"));
    }
}

// --- sector completion dates ----------------------------------------------------------------

// The date of kind TipoDept of the order's row (and, for the technical office's, its process's
// end), in the caller's unit. False when it already held the value: nothing written.
ResultadoDe<bool> clsGerirEnc::escreveData(qint32 TipoDept, qint32 DocID, const QDate& vNewData, bool bEliminar)
{
    // Indexed by TipoDept itself, so place 0 is only a filler and the range check has to come
    // before the lookup.
    static const char* const colunas[] = {nullptr, "DtEndMarcenaria", "DtEndEmbalagem", "DtEndExpedicao", "DtEndProducao", "DtEndPlaneamento", "DtEndGT"};
    QString coluna;
    try {
        // Asked first so that a count of 0 from the update further down can only mean that the
        // date already held the value.
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ?"), {DocID}) == 0)
            return Resultado::recusada(QStringLiteral("Não existe o registo para o documento indicado."));
        if (TipoDept < 1 || TipoDept > 6) return Resultado::recusada(QStringLiteral("Campo data indicado não existe..."));
        coluna = QString::fromLatin1(colunas[TipoDept]);
        // Removing stores an empty text, not null; the comparison below treats null and empty
        // alike, so removing a date that was never set answers false.
        const QString valor = bEliminar ? QStringLiteral("") : vNewData.toString(QStringLiteral("yyyy-MM-dd"));
        // A date that already holds the value is not written, and is no failure.
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + coluna + QStringLiteral(" = ?") + (TipoDept == 1 ? QStringLiteral(", EvEmCom = 0") : QString())
                            + QStringLiteral(" WHERE IdDocumento = ? AND COALESCE(") + coluna + QStringLiteral(", '') <> ?"),
                        {valor, DocID, valor})
            == 0)
            return false;
        // Reached only after the board's date changed; the process is found through the order's
        // document type and number and takes the same text, empty when the date is removed.
        if (TipoDept == 6)
            AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET DtFimProcesso = ? WHERE IdProcesso IN (SELECT P.IdProcesso FROM Documento AS D INNER JOIN ProdProcesso AS P "
                                       "ON ( D.IdTipoDoc = P.IdTipoDoc AND D.NumDocumento = P.NumDocumento ) WHERE D.IdDocumento = ?)"),
                        {valor, DocID});
        return true;
    } catch (const std::exception& e) {
        // coluna is declared outside the try so that the label can name it, as in
        // "ALTERAR_DTENDGT:"; a failure before the column is chosen gives "ALTERAR_:".
        return db::falhaDe(e, QStringLiteral("ALTERAR_") + coluna.toUpper() + u':');
    }
}

// The notice goes once the dates are stored, never from inside their unit.
ResultadoDe<bool> clsGerirEnc::AlterarDtConclusaoSector(qint32 TipoDept, qint32 DocID, qint32, const QDate& vNewData, const QString& sLastdate,
                                                        bool bEliminar, bool LinhaEnc, const QString& Notas, bool CancelEmail)
{
    const ResultadoDe<bool> escrita = numaUnidade(*AdoCn, [&] { return escreveData(TipoDept, DocID, vNewData, bEliminar); });
    // An unchanged date answers false and sends no notice, the same as when the caller asked for
    // no mail.
    if (!escrita || !*escrita || CancelEmail) return escrita;
    // A failure answered from here concerns the notice: numaUnidade has already finished with the
    // date by then.
    if (Resultado r = MsgDataAlterada(TipoDept, bEliminar, vNewData, sLastdate, DocID, LinhaEnc, Notas); !r) return r;
    return true;
}

// The order's joinery date and its division's stand or fall together.
ResultadoDe<bool> clsGerirEnc::AlterarDataMarcenaria(qint32 DocID, qint32, const QDate& vNewData, const QString& sLastdate, bool bEliminar,
                                                     bool bLinEnc, qint32 BORefID, const QString& Notas, bool CancelEmail)
{
    // Set inside the unit and read after it, to know whether a division row really took the date
    // and so has something to announce.
    bool divisao = false;
    const ResultadoDe<bool> escrita = numaUnidade(*AdoCn, [&]() -> ResultadoDe<bool> {
        if (bLinEnc) {
            const ResultadoDe<bool> r = escreveData(1, DocID, vNewData, bEliminar);
            // An order row that already held the date ends the unit here with false, before the
            // division is reached, and no notice follows.
            if (!r || !*r || BORefID <= 0) return r;
        }
        if (BORefID <= 0) return true;
        // The division always takes the new date; removing applies to the order's row only.
        try {
            divisao = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET DtMarcenaria2 = ?, EvEmCom = 0 WHERE IdBOE2 = ?"),
                                  {vNewData.toString(QStringLiteral("yyyy-MM-dd")), BORefID})
                      == 1;
        } catch (const std::exception& e) {
            return db::falhaDaExcepcao(e, Falha::Motor);
        }
        return true;
    });
    if (!escrita || !*escrita || CancelEmail) return escrita;
    // The order's row tells its own change; a division alone, its date.
    Resultado aviso;
    // An untouched aviso counts as success, so a call that changed no row sends nothing and still
    // answers true. The division's notice passes false for removal because its row is always given
    // a date.
    if (bLinEnc) aviso = MsgDataAlterada(1, bEliminar, vNewData, sLastdate, DocID, bLinEnc, Notas);
    else if (divisao) aviso = MsgDataAlterada(1, false, vNewData, sLastdate, DocID, bLinEnc, Notas);
    if (!aviso) return aviso;
    return true;
}

Resultado clsGerirEnc::MsgDataAlterada(qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID, bool bLinEnc,
                                       const QString& Notas)
{
    // The sector whose date changed is also the one told, hence the same number for addressee and
    // label.
    return MsgAlteracaoData(TipoDept, TipoDept, bEliminar, vNewData, sLastdate, DocID, bLinEnc, Notas);
}

// Composes the notice in three steps: addressees from the users of sector DestDept, text from the
// order and the date of kind TipoDept, then a file that EnviarAviso sends. An order that is not
// found does not stop it; the number then reads "#ND#" and client and reference stay empty.
Resultado clsGerirEnc::MsgAlteracaoData(qint32 DestDept, qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID,
                                        bool bLinEnc, const QString& Notas)
{
    static const char* const rotulos[] = {nullptr,
                                          "Data de conclusão na Marcenaria",
                                          "Data de conclusão na Embalagem",
                                          "Data de Entrega",
                                          "Data de conclusão na Produção",
                                          "Data de conclusão no Planeamento",
                                          "Data de conclusão no Gab. Técnico",
                                          "Data de conclusão no Gab.Desenvolvimento"};
    const QString etiqueta = QStringLiteral("ALTDATA_MSG_GT:");
    try {
        // The labels go one further than the date columns of escreveData, up to 7; a kind outside
        // the table gets the general delivery label.
        const QString rotulo = TipoDept >= 1 && TipoDept <= 7 ? QString::fromUtf8(rotulos[TipoDept]) : QStringLiteral("Data da Entrega ");
        const users::cls2004UserFact& u = users::userFact();
        QString para, copia;
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT EMailUsr, NomeUsr, U.CodUsr FROM ProdDept AS D INNER JOIN ProdDeptUsr AS L ON D.IdDept = L.IdDept "
                                                            "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.SuUsr = 1 AND D.TipoDept = ?"),
                                             {DestDept});
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            const QString codigo = l.Text(QStringLiteral("CodUsr")).trimmed(), email = l.Text(QStringLiteral("EMailUsr")).trimmed();
            if (email.isEmpty()) continue;
            // The operator's own address becomes the copy instead of an addressee; codes are
            // compared without regard to case. With A, B and the operator in the sector, the mail
            // goes to "A;B" with the operator in copy.
            if (codigo.toUpper() != u.CODIGO.toUpper()) {
                if (!para.isEmpty()) para += u';';
                para += email;
            } else {
                copia = email;
            }
        }
        // With nobody else to tell, the operator becomes the only addressee, and the copy is
        // emptied so that the mail does not reach the same person twice.
        if (para.trimmed().isEmpty()) {
            para = u.email;
            copia.clear();
        } else if (copia.isEmpty()) {
            copia = u.email;
        }
        QString numero = QStringLiteral("#ND#"), nome, ref;
        const db::Recordset d = AdoCn->Query(QStringLiteral("SELECT NomeCliente, RefExtDocumento, NumDocumento FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (!d.Eof()) {
            numero = QString::number(std::llround(d.Text(QStringLiteral("NumDocumento")).toDouble()));
            nome = d.Text(QStringLiteral("NomeCliente")).trimmed();
            ref = d.Text(QStringLiteral("RefExtDocumento")).trimmed();
        }
        const QString assunto = QStringLiteral("Encomenda nº ") + numero + QStringLiteral(" - Alteração de Datas");
        const QString igual(47, u'='), tracos(48, u'-');
        QStringList l{igual, QStringLiteral("         ENCOMENDA Nº ") + numero, igual, QStringLiteral("Cliente    : ") + nome, QStringLiteral("RefExterna : ") + ref,
                      QString(), rotulo};
        const QString nova = vNewData.toString(QStringLiteral("dd-MM-yyyy"));
        if (bEliminar) {
            l << QStringLiteral("foi removida/cancelada");
        } else {
            // Notes are dropped only when they are empty and the notice is about the order's own
            // row; for a division an empty note still adds a blank line. A removal carries no
            // notes.
            if (!(Notas.isEmpty() && bLinEnc)) l << Notas;
            if (sLastdate.trimmed().isEmpty())
                l << QStringLiteral("passou para o dia ") + nova;
            else
                l << QStringLiteral("passou do dia ") + DV2004RotinasBase::TextoParaData(sLastdate.trimmed()).date().toString(QStringLiteral("dd-MM-yyyy"))
                         + QStringLiteral(" para ") + nova;
        }
        // The signature takes its time from this machine's clock, not the server's, and writes its
        // date month first, unlike the day-first dates in the body.
        l << QString() << tracos
          << QStringLiteral("  ") + u.CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                 + platform::Hoje().toString(QStringLiteral("MM-dd-yyyy"))
          << tracos << QStringLiteral(" Mensagem gerada por Gestão v2014.2.1");
        if (!ObjTrf) return Resultado::recusada(QStringLiteral("Não está definido o objecto de leitura/escrita das mensagens"));
        // The text has to be on disk before the sending, because EnviarAviso is handed the path of
        // the file and not the text.
        ObjTrf->Text = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
        if (const Resultado r = ObjTrf->SaveFile(ficheiro); !r) return db::falhaDe(r, etiqueta);
        return EnviarAviso(para, copia, QString(), assunto, ficheiro, QString());
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

Resultado clsGerirEnc::EnviarAviso(const QString& para, const QString& cc, const QString& bcc, const QString& assunto, const QString& ficheiro,
                                   const QString& anexo)
{
    // ObjTrf is not used for the sending itself, but without it the notice is refused before the
    // mail object is set up.
    if (!ObjTrf) return Resultado::recusada(QStringLiteral("Não está definido o objecto de leitura/escrita das mensagens"));
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    return envio.EnviarMensagem(para, cc, bcc, assunto, ficheiro, anexo, -1, 0);
}

// --- text lines ------------------------------------------------------------------------------

bool clsGerirEnc::TransformaTextoLinhas(const QString& TextoIN, QStringList& ArrayLinOUT, qint16& NLinOut)
{
    // Lines are stored from place 1, matching the count in NLinOut; place 0 stays an empty filler.
    // An empty text gives one empty line.
    ArrayLinOUT = QStringList{QString()};
    if (TextoIN.isEmpty()) {
        ArrayLinOUT << QString();
        NLinOut = 1;
        return true;
    }
    QString resto = TextoIN;
    int conta = 0;
    // True while the piece in hand ends at a line break or follows one: a cut then keeps the
    // blanks as written. After a cut it is false, and if no break lies ahead the next pieces are
    // trimmed at the cut.
    bool quebra = false;
    const auto semEsquerda = [](const QString& s) {
        int i = 0;
        while (i < s.size() && s[i] == u' ') ++i;
        return s.mid(i);
    };
    const auto apara = [&](const QString& s) {
        QString t = semEsquerda(s);
        while (t.endsWith(u' ')) t.chop(1);
        return t;
    };
    // The limit is the largest qint16, so the count fits NLinOut; text beyond it is left out.
    while (!resto.isEmpty() && conta < 32767) {
        QString linha;
        const qsizetype p = resto.indexOf(QStringLiteral("\r\n"));
        if (p < 0) {
            linha = resto;
            resto.clear();
        } else if (p == 0) {
            // A break at the front is only removed and makes no line, so "A", two breaks and "B"
            // give two lines, not three.
            resto = resto.mid(2);
            quebra = true;
            continue;
        } else {
            linha = resto.left(p);
            // The break stays at the front of the rest. If this line is cut below, its tail is put
            // before that break and so is not joined to the following line.
            resto = resto.mid(p);
            quebra = true;
        }
        if (linha.size() > 50) {
            // Positions counted from 1 as the system writes them.
            const auto em = [&](int pos) { return linha[pos - 1] == u' '; };
            // Neither place 50 nor 51 is blank, so a cut at 50 would split a word; the search goes
            // back for the last blank before it. In a text without breaks, with blanks at 45 and
            // 53, the line becomes places 1 to 44 and the rest begins at 46.
            if (!em(50) && !em(51)) {
                int k = 1;
                for (int i = 49; i >= 2; --i)
                    if (em(i)) {
                        k = i;
                        break;
                    }
                // k is still 1 when no blank was found. Unless place 1 itself is blank, the line
                // then goes out whole and longer than 50.
                if (em(k)) {
                    if (quebra) {
                        resto = linha.mid(k) + resto;
                        linha = linha.left(k);
                    } else {
                        resto = semEsquerda(linha.mid(k - 1)) + resto;
                        linha = apara(linha.left(k));
                    }
                    quebra = false;
                }
            } else {
                if (quebra) {
                    // A blank at place 51 is the separator and is skipped, so the next line does
                    // not begin with it; when only place 50 is blank, it stays at the end of this
                    // line.
                    resto = linha.mid(em(51) ? 51 : 50) + resto;
                    linha = linha.left(50);
                } else {
                    resto = semEsquerda(linha.mid(50)) + resto;
                    linha = apara(linha.left(50));
                }
                quebra = false;
            }
        }
        ++conta;
        ArrayLinOUT << linha;
    }
    // Blank lines at the end leave the count but stay in the list, so readers must go by NLinOut
    // and not by the list's size. At least one counted line is kept, while a text of breaks alone
    // gives 0.
    NLinOut = qint16(conta);
    while (NLinOut >= 2 && ArrayLinOUT[NLinOut].trimmed().isEmpty()) --NLinOut;
    return true;
}
