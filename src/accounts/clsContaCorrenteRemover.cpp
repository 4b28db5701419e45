/*
 * Takes current account entries back out, either by deleting them or by marking them annulled.
 * Both ways undo the entry's settlements first, then give its value back to the entity's totals,
 * and touch the CCorrente row last. Reversal is signalled through the Estorno member, raised
 * around calls to GravarCreditoEntidade and lowered again, also when a DbError cuts the work
 * short. Annulment runs in a transaction it opens itself; deletion opens none here. Treasury
 * movements go through the shared tes_ object, which needs its connection and keep flag set
 * beforehand.
 */
#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsLiquidar.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Val.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"

#include <cmath>
#include <memory>

using platform::Resultado;

namespace {
// Shared by the two places that can find a receipt already annulled: the locked read and the
// server function's own answer.
const QString kJaAnulado = QStringLiteral("[CC-404] Documento de Conta Corrente já anulado: a anulação é definitiva.");
int32_t inteiro(const db::Recordset& rs, const QString& c) { return int32_t(platform::Val(rs.Text(c))); }
// Money is converted from its text straight to Currency, without passing through the number Val
// gives.
Currency montante(const db::Recordset& rs, const QString& c) { return DV2004RotinasBase::TextoParaMoeda(rs.Text(c)); }
} // namespace

// Undoes every settlement of an entry of kind 1 or 2 and gives back their discounts; a
// settlement that fails gives its own result.
Resultado clsContaCorrente::desfazLiquidacoes(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, int16_t tipoMovCC)
{
    // Other kinds succeed at once, without a query.
    if (tipoMovCC != 1 && tipoMovCC != 2) return {};
    db::Connection& c = cn();
    // The entry may stand on either side of a settlement, hence the same id twice. The outer joins
    // keep a settlement in the list even if the entry on one side is gone.
    db::Recordset rs = c.Query(QStringLiteral(
        " SELECT BaseLiq.*, CCCre.TipoMovCC as NatLiquidador, CCDeb.TipoMovCC as NatLiquidado "
        " FROM ( LiquidaCC AS BaseLiq LEFT JOIN CCorrente AS CCCre ON BaseLiq.IdCCLiquidador = CCCre.IdCC ) "
        " LEFT JOIN CCorrente AS CCDeb ON BaseLiq.IdCCLiquidado = CCDeb.IdCC WHERE BaseLiq.IdCCLiquidado = ? OR BaseLiq.IdCCLiquidador = ?"),
        {idCC, idCC});
    // Built at the first settlement found and reused for the rest; an entry without settlements
    // never creates it.
    std::unique_ptr<clsLiquidar> liq;
    Currency descontos;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (!liq) {
            liq = std::make_unique<clsLiquidar>();
            liq->adoLiq = &c;
        }
        if (Resultado r = liq->Eliminar(inteiro(rs, QStringLiteral("IdCCLiquidador")), int16_t(inteiro(rs, QStringLiteral("NatLiquidado"))),
                           inteiro(rs, QStringLiteral("IdCCLiquidado")), int16_t(inteiro(rs, QStringLiteral("NatLiquidador"))),
                           montante(rs, QStringLiteral("ValorLiqCC")), montante(rs, QStringLiteral("ValorLiqCCMd")),
                           montante(rs, QStringLiteral("ValorLiqCCMdDocLiq")), montante(rs, QStringLiteral("CreDescLiqCC")),
                           montante(rs, QStringLiteral("CreDescLiqCCMd")), montante(rs, QStringLiteral("CreDescLiqCCMdDocLiq")),
                           montante(rs, QStringLiteral("DebDescLiqCC")), montante(rs, QStringLiteral("DebDescLiqCCMd")),
                           montante(rs, QStringLiteral("DebDescLiqCCMdDocLiq")), tipoEntidade, idCC,
                           int16_t(inteiro(rs, QStringLiteral("TipoLiqCC"))));
            !r)
            return r;
        // Each settlement's discount counts by its size, whichever side it is on: a debit discount
        // of 3 and, in another settlement, a credit discount of 2 give back 5, not 1.
        const Currency d = montante(rs, QStringLiteral("DebDescLiqCC")) - montante(rs, QStringLiteral("CreDescLiqCC"));
        descontos += d < Currency() ? -d : d;
    }
    // Discounts are given back in one posting, reached only once each settlement has been undone.
    // The kind is derived from the entity type: type 1 posts as 2, type 2 as 1, type 0 as 3.
    // Estorno returns to its former value here, not simply to false, so a caller already reversing
    // is not disturbed.
    if (descontos > Currency()) {
        const bool antes = Estorno;
        Estorno = true;
        Resultado r = GravarCreditoEntidade(tipoEntidade, idEntidade, descontos, int16_t(std::abs(tipoEntidade - 3)), 0);
        Estorno = antes;
        return r;
    }
    return {};
}

// Passes each treasury movement of the entry to tes_, in IdMovBanco order, stopping at the first
// failure. An entry without movements is a success. With manter set, tes_ is told to keep the
// movements.
Resultado clsContaCorrente::eliminaMovimentos(int32_t idCC, bool manter, int32_t sessao)
{
    tes_.setAdoCn(&cn());
    tes_.ManterMovimentos = manter;
    db::Recordset m = cn().Query(QStringLiteral("SELECT IdMovBanco, IdMovAss, IdMovConta, DebMovConta, CreMovConta, PendenteMov, IdContaDest,"
                                                " IdSessao FROM MovimentoContaB WHERE IdMovCC = ? ORDER BY IdMovBanco"),
                                 {idCC});
    // A sessao above 0 replaces the session of each movement: with 57 they are all handled under
    // 57, with 0 a movement recorded in session 41 stays under 41.
    for (m.MoveFirst(); !m.Eof(); m.MoveNext()) {
        if (Resultado r = tes_.EliminarMovCC(false, inteiro(m, QStringLiteral("IdMovBanco")), inteiro(m, QStringLiteral("IdMovAss")),
                                             inteiro(m, QStringLiteral("IdMovConta")), montante(m, QStringLiteral("DebMovConta")),
                                             montante(m, QStringLiteral("CreMovConta")), int16_t(inteiro(m, QStringLiteral("PendenteMov"))),
                                             inteiro(m, QStringLiteral("IdContaDest")), 0,
                                             sessao > 0 ? sessao : inteiro(m, QStringLiteral("IdSessao")), false);
            !r)
            return r;
    }
    return {};
}

// The entity's totals given back for an entry taken out: refused as the entity not found, or
// the engine's failure as it failed (never told as a missing entity).
Resultado clsContaCorrente::estornaEntidade(int16_t tipoEntidade, int32_t idEntidade, Currency valor, int16_t iTipoMovCC,
                                            int16_t MovDeResponsabilidade)
{
    // GravarCreditoEntidade takes no direction as an argument, so the flag must be up before the
    // call and down after it. If the call throws, the lowering here is skipped and is done by the
    // callers' catch blocks. Any nonzero MovDeResponsabilidade, -1 included, is passed as 1.
    Estorno = true;
    const Resultado r = GravarCreditoEntidade(tipoEntidade, idEntidade, valor, iTipoMovCC, MovDeResponsabilidade != 0 ? 1 : 0);
    Estorno = false;
    return r;
}

Resultado clsContaCorrente::EliminarContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency valorDoc,
                                                  int16_t iTipoMovCC, int16_t MovDeResponsabilidade)
{
    if (iTipoMovCC < 1 || iTipoMovCC > 4)
        return Resultado::recusada(QStringLiteral("[CC-310] TIPO DE MOVIMENTO INVÁLIDO NA ELIMINAÇÃO DE CONTA CORRENTE."));
    try {
        // Settlements go first, because they are found through this entry's IdCC and joined to its
        // row, which may be deleted below.
        if (Resultado r = desfazLiquidacoes(idCC, tipoEntidade, idEntidade, iTipoMovCC); !r) return r;
        // Only a refusal is reworded as the entity not found; an engine failure goes up with its
        // own kind and text.
        if (Resultado r = estornaEntidade(tipoEntidade, idEntidade, valorDoc, iTipoMovCC, MovDeResponsabilidade); !r)
            return r.tipo() == platform::Falha::Recusada
                       ? Resultado::recusada(QStringLiteral("[CC-301] ENTIDADE DO MOVIMENTO DE NÃO ENCONTRADA."))
                       : r;
        // With ManterMovimento the row stays under its IdCC with its values intact although the
        // entity's totals no longer count it. Assigning the state to itself changes nothing but
        // still yields a row count, so one test finds a missing entry in both cases.
        const QString sql = ManterMovimento ? QStringLiteral("UPDATE CCorrente SET SituacaoCC = SituacaoCC WHERE IdCC = ?")
                                            : QStringLiteral("DELETE FROM CCorrente WHERE IdCC = ?");
        if (cn().Exec(sql, {idCC}) != 1)
            return Resultado::recusada(QStringLiteral("[CC-302] MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRADO."));
        return {};
    } catch (const db::DbError& e) {
        // The exception may have come from inside a reversal with the flag still up; left so, the
        // next posting on this object would be reversed too.
        Estorno = false;
        return tesouraria::falhaComMotivo(QStringLiteral("[CC-300] FALHA AO ELIMINAR MOVIMENTO DE CONTA CORRENTE."), e.resultado());
    }
}

// AnularMov chooses between two outcomes: true demands a reason, leaves a trace of it and ends in
// state -2; false needs no reason, writes no log row and ends in state -1. Both give back
// settlements and totals alike.
Resultado clsContaCorrente::AnularContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency v,
                                                int16_t iTipoMovCC, int16_t MovDeResponsabilidade, bool AnularMov,
                                                const QString& motivo)
{
    const QString falhou = QStringLiteral("[CC-400] FALHA AO ANULAR MOVIMENTO DE CONTA CORRENTE.");
    const QString naoEncontrado = QStringLiteral("[CC-401] Documento de Conta Corrente não encontrado.");
    if (iTipoMovCC < 1 || iTipoMovCC > 4)
        return Resultado::recusada(QStringLiteral("[CC-403] TIPO DE MOVIMENTO INVÁLIDO NA ANULAÇÃO DE CONTA CORRENTE."));
    if (AnularMov && motivo.trimmed().isEmpty()) return Resultado::recusada(QStringLiteral("[CC-402] Indique o motivo da anulação."));
    // The operator's word for the server's leave is judged before the unit: its failure is
    // committed outside it, whatever the unit does.
    if (AnularMov)
        if (Resultado j = EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO); !j) return j;
    try {
        // One unit: on PostgreSQL the server's leave for a receipt holds for it alone, and it
        // commits only with the receipt annulled; the server writes its reason and state.
        db::Transaccao t(cn());
        // A unit that did not open is thrown, so the catch below reports it like any other engine
        // failure. Each return before Commit leaves the unit uncommitted.
        if (!t.ok()) cn().throwLastError();
        bool recibo = false, servidor = false;
        if (AnularMov) {
            // Locked as read: a second cancellation, here or at another sale point, finds it
            // cancelled and changes nothing (the customer's totals would lose its value twice).
            const db::Recordset rs = cn().Query(QStringLiteral("SELECT SituacaoCC, CASE WHEN ") + db::sqlAssinado(cn(), QString())
                                                    + QStringLiteral(" OR COALESCE(ATCUD, '') <> '' THEN 1 ELSE 0 END AS Assinado FROM CCorrente"
                                                                     " WHERE IdCC = ? AND IdDocumento = 0")
                                                    + cn().motor().ParaActualizar(),
                                                {idCC});
            // No row here is not a refusal: an entry born of a sales document has an IdDocumento
            // other than 0 and goes on without the receipt steps. An id that does not exist is
            // caught by the row count of the final UPDATE.
            recibo = !rs.isEmpty();
            // State -2 is the one written at the end of an annulment, so a repeat stops here
            // before any settlement or total moves.
            if (recibo && inteiro(rs, QStringLiteral("SituacaoCC")) == -2) return Resultado::recusada(kJaAnulado);
            servidor = recibo && cn().motor().isPostgres();
            // On PostgreSQL each receipt needs the leave; on other engines only one that is signed
            // or has an ATCUD.
            if (servidor || (recibo && inteiro(rs, QStringLiteral("Assinado")) > 0))
                if (Resultado r = EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), users::userFact().CODIGO, idCC); !r) return r;
        }
        if (Resultado r = desfazLiquidacoes(idCC, tipoEntidade, idEntidade, iTipoMovCC); !r) return r;
        // Unlike in EliminarContaCorrente, a refusal keeps the text GravarCreditoEntidade gave it.
        if (Resultado r = estornaEntidade(tipoEntidade, idEntidade, v, iTipoMovCC, MovDeResponsabilidade); !r) return r;
        // Annulled, the receipt's money is no longer the till's (a sales document's entry has
        // its treasury undone by the document's own annulment): its movements stay, their
        // totals given back to the accounts and to the annulling session, where their
        // reversals count it going out.
        if (recibo)
            if (Resultado r = eliminaMovimentos(idCC, true, SessaoAnulacao); !r) return r;
        // The reversals, the reason's log row, then the state right after it.
        users::clsControloLog log;
        log.AdoCn = &cn();
        if (servidor) {
            // The amount travels as text and is cast to numeric by the server, so it never passes
            // through binary floating point.
            const QVariant r = cn().Scalar(QStringLiteral("SELECT kv_recibo_anula(?, ?, CAST(? AS numeric), ?)"),
                                           {idCC, motivo.trimmed(), v.toString(), qint64(SessaoAnulacao)});
            if (!r.isValid()) cn().throwLastError();
            // Of the function's answers, 1 is success and -3 an annulment already made; any other
            // number is told as a document not found.
            if (r.toInt() == -3) return Resultado::recusada(kJaAnulado);
            if (r.toInt() != 1) return Resultado::recusada(naoEncontrado);
        } else if (AnularMov) {
            // Only receipts get reversal rows here; the log row is written for sales documents'
            // entries as well.
            if (recibo) cn().Exec(db::sqlEstornoRecibo(cn().engine(), QString::number(idCC), QString::number(SessaoAnulacao)));
            if (Resultado r = log.LogDocCCorrente(-2, idCC, v, motivo.trimmed()); !r) return r;
        }
        // Skipped when the server function has already set the state. Otherwise exactly one row
        // must change, or the whole unit is abandoned.
        if (!servidor && cn().Exec(QStringLiteral("UPDATE CCorrente SET SituacaoCC = ? WHERE IdCC = ?"), {AnularMov ? -2 : -1, idCC}) != 1)
            return Resultado::recusada(naoEncontrado);
        // A failed commit comes back as false, not as an exception, so its cause is fetched from
        // the connection.
        if (!t.Commit()) return tesouraria::falhaComMotivo(falhou, cn().ultimaFalha());
        return {};
    } catch (const db::DbError& e) {
        Estorno = false;
        return tesouraria::falhaComMotivo(falhou, e.resultado());
    }
}

// Deletes an entry that has no sales document behind it. The row gives the entity and the amounts,
// while the document type gives the kind, entity type and nature, so CarregaDocumento must succeed
// before these are read from tipo.
Resultado clsContaCorrente::EliminarDocCCorrente(int32_t IdDocCC)
{
    try {
        db::Connection& c = cn();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&c);
        tes_.setAdoCn(&c);
        const db::Recordset rs = c.Query(QStringLiteral("SELECT IdEntidade, ValorDebCC, ValorCreCC, IdTipoDocCC FROM CCorrente "
                                                        "WHERE IdCC = ? AND IdDocumento = 0"),
                                         {IdDocCC});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não existe ou teve origem na facturação"));
        if (Resultado r = tipo.CarregaDocumento(inteiro(rs, QStringLiteral("IdTipoDocCC")), QString()); !r) return r;
        // Every movement of the entry (one per means of payment), each out of its session too:
        // the first alone, with the session left as it was, kept the rest counted in the till.
        if (Resultado r = eliminaMovimentos(IdDocCC); !r) return r;
        const int16_t efeito = tipo.MovimentoCC();
        if (efeito < 1 || efeito > 4) return Resultado::recusada(QStringLiteral("MOVIMENTO DE CLASSIFICAÇÃO INVÁLIDA"));
        // The treasury movements are already handled at this point, found through the IdCC of a
        // row that this call may delete. For kind 1 the amount given back is the debit value, for
        // kind 2 the credit value.
        return EliminarContaCorrente(IdDocCC, tipo.TipoEntidade(), inteiro(rs, QStringLiteral("IdEntidade")),
                                     montante(rs, efeito == 1 ? QStringLiteral("ValorDebCC") : QStringLiteral("ValorCreCC")),
                                     efeito, tipo.Natureza());
    } catch (const db::DbError& e) {
        return tesouraria::falhaComMotivo(QStringLiteral("FALHA NO ACESSO ÀS TABELAS. "), e.resultado());
    }
}
