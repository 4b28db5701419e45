/*
 * Decides whether a customer can be invoiced for a further amount, given its credit limit and its
 * late documents. The steps talk through members: EntidadeTipo and EntidadeID must be set first,
 * ReLoadvalores then fills the limits, and DocumentosEmAtraso and Podefacturar judge by them.
 * PlafoundValidoCliente runs them in that order. A database error comes back as a failed result,
 * distinct from a plain false.
 */
#include "accounts/clsCredito.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

#include <cmath>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {
// The engine's failure under the step's own words; its number stays with the connection.
Resultado falhaCredito(const QString& texto, const db::DbError& e)
{
    return Resultado::falha(Falha::Motor, texto, e.description());
}

// Turns a null connection and a query that failed to open into the same DbError, so each caller
// needs just one catch.
db::Recordset creditoAbre(db::Connection* cn, const QString& sql, const QVariantList& params)
{
    if (!cn) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."), sql);
    db::Recordset rs = cn->OpenRecordset(sql, params);
    if (!rs.ok()) throw db::DbError(cn->lastErrorNumber(), cn->lastError(), sql);
    return rs;
}
} // namespace

void clsCredito::setControlaPendente(qint16 v)
{
    controlaPendente_ = v;
    // Both 1 and -1 switch it on. The negation is done in int, so even -32768 does not overflow.
    pendenteActivo_ = (v < 0 ? -v : v) == 1;
}

void clsCredito::setFazControlo(qint16 v)
{
    fazControlo_ = v;
    // Only 1 enables the checks. With any other nonzero value PlafoundValidoCliente still reloads
    // the figures, but both checks then let the amount through.
    controloActivo_ = v == 1;
}

Resultado clsCredito::ReLoadvalores(int)
{
    // Any type other than 1 reads Fornecedor, where a constant 0 stands in for ContenciosoEntidade
    // so the same reading code serves both tables.
    const bool cliente = EntidadeTipo == 1;
    const QString sql = QStringLiteral("SELECT LimiteCreditoEntidade, CreditoActualEntidade, NMaxDiasCreEntidade, SaldoRespEntidade, "
                                       "IncRespLimEntidade, %1 FROM %2 WHERE IdEntidade = ?")
                            .arg(cliente ? QStringLiteral("ContenciosoEntidade") : QStringLiteral("0 AS ContenciosoEntidade"),
                                 cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    try {
        const db::Recordset rs = creditoAbre(adoCn_, sql, {EntidadeID});
        // An entity not found is a success that leaves the members as they were.
        if (rs.Eof()) return {};
        const double inc = platform::Val(rs.Text(QStringLiteral("IncRespLimEntidade")));
        // Halves round to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives
        // 4.
        setControlaPendente(qint16(std::nearbyint(inc)));
        MaxDiasAtraso = qint16(std::nearbyint(platform::Val(rs.Text(QStringLiteral("NMaxDiasCreEntidade")))));
        LimiteCredito = rs.Cur(QStringLiteral("LimiteCreditoEntidade"));
        CreditoEmUso = rs.Cur(QStringLiteral("CreditoActualEntidade"));
        CreditoPendente = inc == 1 ? rs.Cur(QStringLiteral("SaldoRespEntidade")) : Currency();
        EstaNoContencioso = platform::Val(rs.Text(QStringLiteral("ContenciosoEntidade"))) == 1;
        return {};
    } catch (const db::DbError& e) {
        return falhaCredito(QStringLiteral("FALHA A RECARREGAR INFO. CRÉDITO"), e);
    }
}

ResultadoDe<bool> clsCredito::DocumentosEmAtraso(bool, int)
{
    // Cleared before the early exits, so a count from an earlier entity cannot survive.
    numDocAtraso_ = 0;
    if (MaxDiasAtraso <= 0 || !controloActivo_) return false;
    // With MaxDiasAtraso at 30, an entry issued exactly 30 days before DATA counts as late, one of
    // 29 days does not.
    const QDate limite = DATA.addDays(-MaxDiasAtraso);
    // What is left open is compared as money: on an engine that subtracts in binary floating
    // point, 10 - 9.01 must still read 0.99.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) AS NDocs FROM CCorrente WHERE DatEmiDocCC <= %1 AND ( SituacaoCC = 0 OR SituacaoCC = 1 ) "
        "AND TipoLancCC = %2 AND ROUND(CAST(ABS(ValorDebCC - ValorCreCC) - ABS(PagoDebCC - PagoCreCC) "
        "- ABS(PagPendDebCC - PagPendCreCC) - ABS(DifCambDeb - DifCambCre) AS NUMERIC), 4) > 0.99 "
        "AND IdEntidade = ? AND TipoEntidadeCC = ?")
                            .arg(DV2004RotinasBase::SQLData(limite))
                            .arg(EntidadeTipo == 1 ? 1 : 2);
    try {
        const db::Recordset rs = creditoAbre(adoCn_, sql, {EntidadeID, EntidadeTipo});
        const double n = rs.Eof() ? 0 : platform::Val(rs.Text(QStringLiteral("NDocs")));
        if (n <= 0) return false;
        // The count is held in 16 bits; 32768 would not fit, so it is reported as a failure
        // through the catch below.
        if (n > 32767) throw db::DbError(6, QStringLiteral("Overflow"), sql);
        numDocAtraso_ = qint16(n);
        return true;
    } catch (const db::DbError& e) {
        // After a failure the count reads 1, so code looking at it alone sees a late entity, not a
        // clear one.
        numDocAtraso_ = 1;
        return falhaCredito(QStringLiteral("FALHA A PESQUISAR DOC. EM ATRASO"), e);
    }
}

ResultadoDe<Currency> clsCredito::ValorEncomendasPendentes()
{
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    // Each line counts for its unused part at its own unit price with tax: 100 plus 23 over 10
    // units, 4 of them used, gives 12.30 times 6, or 73.80. Lines of zero quantity count 0, which
    // avoids the division. Rounding is applied once, to the sum.
    const QString sql = QStringLiteral(
        "SELECT ROUND(CAST(SUM(CASE WHEN L.QuantLinhaDoc <> 0 "
        "THEN (L.LiquidoLinhaDoc + L.TotIvaLinhaDoc) / L.QuantLinhaDoc * (L.QuantLinhaDoc - L.QuantGastaLinhaDoc) "
        "ELSE 0 END) AS NUMERIC), %1) AS Pendente "
        "FROM %2 AS E INNER JOIN Documento AS D ON E.IdEntidade = D.IdEntidade AND D.TipoDestDocumento = ? "
        "INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc "
        "INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento "
        "WHERE (T.MovStockDoc * (T.TipoMovDoc * 10 + T.TipoStockDoc)) = 12 "
        "AND D.JaProcDoc <= 1 AND D.Facturado = 1 AND L.ProcLinhaDoc <= 1 AND E.IdEntidade = ?")
                            .arg(casas)
                            .arg(EntidadeTipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    try {
        const db::Recordset rs = creditoAbre(adoCn_, sql, {EntidadeTipo, EntidadeID});
        // A SUM over no lines still returns one row, holding NULL, so an entity without pending
        // orders goes through the conversion and not the Eof branch.
        return rs.Eof() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("Pendente")));
    } catch (const db::DbError& e) {
        return falhaCredito(QStringLiteral("FALHA A CALCULAR ENCOMENDAS POR PROCESSAR"), e);
    }
}

ResultadoDe<bool> clsCredito::Podefacturar(Currency vNovoValor, bool, int)
{
    if (!controloActivo_) return true;
    const Currency pendente = pendenteActivo_ ? CreditoPendente : Currency();
    // Cleared on each checked call, so a refused amount never shows figures from the one before.
    CreditoEncomendas = Currency();
    CreditoDisponivel = Currency();
    if (ControlaEncomendas()) {
        ResultadoDe<Currency> encomendas = ValorEncomendasPendentes();
        if (!encomendas) return encomendas.resultado();
        CreditoEncomendas = *encomendas;
    }
    // Exact sums of money: 99.99 + 0.01 reaches a limit of 100 exactly.
    const Currency necessario = CreditoEmUso + pendente + vNovoValor + CreditoEncomendas;
    if (LimiteCredito >= necessario) return true;
    // Set only on refusal, and negative by the shortfall: a limit of 1000 with 900 in use and 150
    // asked gives -50.
    CreditoDisponivel = LimiteCredito - necessario;
    return false;
}

ResultadoDe<bool> clsCredito::PlafoundValidoCliente(Currency vNovoValor, qint32 ClienteID)
{
    EntidadeTipo = 1;
    EntidadeID = ClienteID;
    // With control off the answer is yes without touching the database, though the entity has
    // already been switched.
    if (fazControlo_ == 0) return true;
    if (Resultado r = ReLoadvalores(); !r) return r;
    const ResultadoDe<bool> atraso = DocumentosEmAtraso();
    if (!atraso) return atraso.resultado();
    // One late document refuses the invoice whatever the amount, and the limit is not weighed.
    if (*atraso) return false;
    return Podefacturar(vNovoValor);
}
