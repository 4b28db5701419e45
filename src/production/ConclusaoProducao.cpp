/*
 * Builds the query texts of the completion screen and completes one production order in a single
 * transaction. The static methods return only SQL or a position code and never touch the database;
 * Semana is the expression that ListaEncomendas embeds in its select. ConcluirProducaoOrdem reads
 * the open outputs, settles the quantity, then posts phase by phase, consumption before entry, and
 * closes the order when nothing is left. The generator, the stock poster and the document type are
 * all bound to cn_, so what they write belongs to that one transaction.
 */
#include "production/ConclusaoProducao.h"

#include <algorithm>
#include <vector>

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "production/ClsAutoDocProd.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using platform::Resultado;

// Counts the days since the Sunday on or before 1 January and divides by 7 in integers. In a year
// that begins on a Monday (weekday 1), day 6 gives (5 + 1) / 7 + 1 = 1 and day 7, a Sunday, gives
// (6 + 1) / 7 + 1 = 2.
QString ConclusaoProducao::Semana(const db::cls2004MotorSQL& m, const QString& coluna)
{
    // Weeks start on Sunday and the week of 1 January is week 1; a date not set has none.
    if (m.SQLTypeEngine == db::cls2004MotorSQL::SQLite)
        return QStringLiteral("((CAST(strftime('%j', ") + coluna + QStringLiteral(") AS INTEGER) - 1 + CAST(strftime('%w', substr(") + coluna
               + QStringLiteral(", 1, 4) || '-01-01') AS INTEGER)) / 7 + 1)");
    // PostgreSQL refuses to cast an empty text to a date, so NULLIF turns it into null first and
    // the whole expression becomes null.
    if (m.SQLTypeEngine == db::cls2004MotorSQL::PostgreSQL)
        return QStringLiteral("((CAST(EXTRACT(DOY FROM CAST(NULLIF(") + coluna + QStringLiteral(", '') AS DATE)) AS INTEGER) - 1 + CAST(EXTRACT(DOW FROM "
                                                                               "DATE_TRUNC('year', CAST(NULLIF(")
               + coluna + QStringLiteral(", '') AS DATE))) AS INTEGER)) / 7 + 1)");
    // Any other engine gets T-SQL, where ww counts weeks from the session's DATEFIRST setting;
    // weeks start on Sunday only while that is 7.
    return QStringLiteral("DATEPART(ww, CONVERT(DateTime, ") + coluna + QStringLiteral(", 120))");
}

QString ConclusaoProducao::ListaEncomendas(const db::cls2004MotorSQL& m)
{
    // The inner join drops orders whose IdEntidade has no Documento row. The week needs no GROUP
    // BY entry of its own because it depends only on D.DataCarga, which is grouped.
    return QStringLiteral("SELECT P.IdEntidade AS IdEncomenda, D.NumDocumento, D.TxtNumDocumento, D.NomeCliente, D.DataCarga, ") + Semana(m, QStringLiteral("D.DataCarga"))
           + QStringLiteral(" AS Semana, COUNT(P.IdOrdem) AS NOrdens "
                          "FROM ( SELECT IdOrdem, IdEntidade FROM OrdemProducao WHERE EstadoOrdem = 3 AND IdEntidade > 0 ) AS P "
                          "INNER JOIN Documento AS D ON P.IdEntidade = D.IdDocumento "
                          "GROUP BY P.IdEntidade, D.TxtNumDocumento, D.NomeCliente, D.NumDocumento, D.DataCarga ORDER BY D.TxtNumDocumento");
}

// The join with OrdemFase_OUT yields one row per open output, so DISTINCT is what keeps a phase
// with two open outputs from being listed twice.
QString ConclusaoProducao::ListaPosicoes(qint32 encomenda, bool todas)
{
    // A null StatusOrdem counts as not sent, as everywhere else; a phase whose consumption
    // another station is writing (StatusIN) is left out.
    return QStringLiteral("SELECT DISTINCT OrdemFase.IdFase, OrdemProducao.DescOrdem, OrdemProducao.CodOrdem, OrdemProducao.IdOrdem, OrdemFase.NumFase, "
                          "OrdemFase.DescFase, OrdemFase.SituacaoFase FROM OrdemFase INNER JOIN OrdemProducao ON OrdemFase.IdOrdem = OrdemProducao.IdOrdem "
                          "INNER JOIN OrdemFase_OUT AS OFO ON OrdemFase.IdFase = OFO.IdFase WHERE OrdemFase.SituacaoFase IN (1, 2) "
                          "AND OrdemProducao.EstadoOrdem IN ( 3 ) AND (OFO.Qt - OFO.QtReal) > 0 AND COALESCE(OrdemFase.StatusIN, 0) = 0 AND IdEntidade = ")
           + QString::number(encomenda) + QStringLiteral(" AND TipoDestOrdem = 2")
           + (todas ? QString() : QStringLiteral(" AND COALESCE(StatusOrdem, 0) = 0"))
           + QStringLiteral(" ORDER BY OrdemProducao.CodOrdem, OrdemFase.NumFase, OrdemFase.IdFase");
}

QString ConclusaoProducao::ChavePosicao(qint32 numero, Currency posicao)
{
    // Both widths are minimums: position 12.5 gives "12.50", but 100 gives "100.00", one character
    // longer, and from there text order no longer follows the numbers.
    QString chave = QStringLiteral("E") + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')) + u'-'
                    + QStringLiteral("%1").arg(posicao.toDouble(), 5, 'f', 2, QLatin1Char('0'));
    return chave.replace(u',', u'.');
}

platform::Resultado ConclusaoProducao::ConcluirProducaoOrdem(qint32 ordem, Currency& QtProd, const QDate& data)
{
    db::Connection& cn = *cn_;
    const QString op = QString::number(ordem);
    try {
        // The missing quantity is read under the phase's lock, in the unit that posts it: a
        // second station completing the same phase waits, then reads what this one left.
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // The order's product is what its last phase yields; the phases before it yield the
        // parts that phase takes in. Only several products of that last phase are refused here.
        const db::Recordset f = cn.Query(QStringLiteral("SELECT ( M.Qt - M.QtReal ) AS Qtfalta, F.IdFase, F.NumFase FROM OrdemProducao AS P "
                                                        "INNER JOIN OrdemFase AS F ON P.IdOrdem = F.IdOrdem INNER JOIN OrdemFase_OUT AS M ON F.IdFase = M.IdFase "
                                                        "WHERE ROUND(M.Qt - M.QtReal, 4) > 0 AND F.SituacaoFase IN ( 2 ) AND P.EstadoOrdem IN (3) AND P.IdOrdem = ")
                                         + op + QStringLiteral(" ORDER BY F.NumFase DESC, F.IdFase DESC") + cn.motor().ParaActualizar());
        const QString completa = QStringLiteral("Ordem com produção completa.");
        // No row also means an order that is not in state 3 or has no phase in situation 2; these
        // get the same text.
        if (f.Eof()) return Resultado::recusada(completa);
        const auto idFase = [](const db::Recordset& r) { return qint32(std::lround(r.Text(QStringLiteral("IdFase")).toDouble())); };
        const Currency falta = DV2004RotinasBase::TextoParaMoeda(f.Text(QStringLiteral("Qtfalta")));
        qint32 fase = idFase(f);
        std::vector<qint32> anteriores; // the earlier phases still missing output, first phase first
        int produtosDaUltima = 0;
        // Rows come last phase first, one per open output. Phases 30, 20, 20, 10 give fase 30 with
        // one product; 20 is put in front once, then 10 before it, so anteriores ends as 10, 20.
        for (db::Recordset r = f; !r.Eof(); r.MoveNext()) {
            const qint32 id = idFase(r);
            if (id == fase) ++produtosDaUltima;
            else if (std::find(anteriores.begin(), anteriores.end(), id) == anteriores.end()) anteriores.insert(anteriores.begin(), id);
        }
        if (produtosDaUltima > 1) return Resultado::recusada(QStringLiteral("Produção de vários produtos. Não pode ser manipulada neste ponto."));
        // The caller sees the quantity settled here, since QtProd is a reference. With 10 missing,
        // -1 becomes 10 and closes the order, 4 is posted and leaves it open, 11 is refused.
        if (QtProd < Currency()) QtProd = falta;
        if (QtProd > falta) return Resultado::recusada(QStringLiteral("Quantidade produzida superior à esperada."));
        const bool fecha = QtProd == falta;
        ClsAutoDocProd doc;
        doc.setAdoCn(&cn);
        clsMoveStock mov;
        mov.setAdoST(&cn);
        // Estado is tested at each event, so it may be left unset.
        const auto mostra = [&](QString& s) {
            if (Estado) Estado(s);
        };
        mov.OnMessagem = mov.OnExecute = mov.OnExecuteDetail = mostra;
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        doc.DocData = data;
        doc.RefExterna.clear();
        doc.Observacoes.clear();
        doc.RefInterna = QStringLiteral("PROCESSAMENTO LOCAL");
        const config::ConfigBase& c = config::configBase();
        // A phase's material still to consume, posted as one consumption document.
        const auto consome = [&](qint32 idFase) {
            // This query only asks whether there is anything to consume; without a row the phase
            // goes straight to its entry. ABS makes a flag stored as 1 or as -1 count as set, and
            // null as not set.
            const db::Recordset e = cn.Query(QStringLiteral("SELECT P.IdOrdem, F.IdFase FROM OrdemProducao AS P INNER JOIN OrdemFase AS F ON P.IdOrdem = F.IdOrdem "
                                                            "INNER JOIN OrdemFase_IN AS M ON F.IdFase = M.IdFase WHERE ROUND(M.Qt - M.QtReal, 4) > 0 AND M.Origem = 0 "
                                                            "AND F.SituacaoFase IN ( 2 ) AND P.EstadoOrdem IN ( 3) AND ABS(COALESCE(NCatFaseIN,0)) <> 1 "
                                                            "AND ABS(COALESCE(OffStFaseIN,0)) <> 1 AND P.IdOrdem = ")
                                             + op + QStringLiteral(" AND F.IdFase = ") + QString::number(idFase));
            if (e.Eof()) return Resultado::feito();
            // The type is loaded on each call because entra loads another one into the same
            // object.
            if (const Resultado r = tipo.CarregaDocumento(0, c.DocOutQt); !r) return r;
            Currency zero;
            return doc.GeraDocumentoProducao(tipo, ordem, idFase, 0, zero).resultado();
        };
        // What a phase yields, posted as one entry document; a phase with nothing left to yield
        // has been completed meanwhile.
        const auto entra = [&](qint32 idFase, Currency& qt) {
            if (const Resultado r = tipo.CarregaDocumento(0, c.DocInQt); !r) return r;
            const platform::ResultadoDe<ClsAutoDocProd::Geracao> g = doc.GeraDocumentoProducao(tipo, ordem, idFase, 3, qt);
            if (!g) return g.resultado();
            // Refusing here returns before the commit, so the documents already posted for earlier
            // phases are undone too.
            return *g == ClsAutoDocProd::Geracao::Escrito ? Resultado::feito() : Resultado::recusada(completa);
        };
        // The earlier phases first, each whole: what they consume, then what they yield.
        for (qint32 anterior : anteriores) {
            // Earlier phases are posted whole even when QtProd is only part of what the last phase
            // misses.
            if (const Resultado r = consome(anterior); !r) return r;
            Currency todo;
            if (const Resultado r = entra(anterior, todo); !r) return r;
        }
        if (const Resultado r = consome(fase); !r) return r;
        if (const Resultado r = entra(fase, QtProd); !r) return r;
        if (fecha) {
            // The change of state is made before the commit, so an order is never closed without
            // its documents, and a failure here undoes them.
            bool forcar = true, especial = false, ignora = false;
            if (Resultado r = mov.MudaEstadoOrdem(3, 5, ordem, 0, data, forcar, especial, ignora); !r) return r;
        }
        if (!t.Commit()) cn.throwLastError();
        return Resultado::feito();
    } catch (const std::exception& ex) {
        return db::falhaDaExcepcao(ex, platform::Falha::Motor);
    }
}
