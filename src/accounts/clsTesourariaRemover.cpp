// Removal of treasury movements and their links to current-account entries.
#include "accounts/TesourariaComum.h"
#include "accounts/clsTesouraria.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

using namespace tesouraria;
using platform::Falha;
using platform::Resultado;

namespace {

// Opening shared by the refusals in EliminarMovCC, which add the reason on a new line.
const QString kNaoPodeAnular = QStringLiteral("Documento NÃO PODE SER ANULADO ou ELIMINADO. ");

} // namespace

// Removes a movement, with its pair row if associado is given, and takes its amounts out of the
// session and account totals. The amounts and accounts come from the arguments, not from the row
// read, so the caller must pass them as posted. directo also refuses movements tied to a
// current-account entry, and permiteIntegrados lets integrated ones through. With ManterMovimentos
// set the rows stay and only the totals change.
Resultado clsTesouraria::EliminarMovCC(bool directo, int32_t movimento, int32_t associado, int32_t conta, Currency debito,
                                  Currency credito, int16_t pendente, int32_t contaDestino, int32_t documento, int32_t sessao,
                                  bool permiteIntegrados)
{
    try {
        // The read, the audit row and the checks come before the removal's own unit, so that a
        // refused removal still leaves its audit row (unless the caller's transaction goes).
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovBanco = ?"), {movimento});
        // Returning here also skips the audit row and the totals, so a second call for the same
        // movement does not subtract it twice.
        if (rs.isEmpty()) return {}; // already gone: removed
        // The result is dropped on purpose: a failure reported by the log does not stop the
        // removal. The amount is debit less credit, so a credit of 50 is logged as -50.
        static_cast<void>(log_.LogBancario(movimento, debito - credito, QString(),
                                           QStringLiteral("(By CC) Movimento ID = %1, da Conta %2 -> %3( Ass = %4 )")
                                               .arg(movimento).arg(conta).arg(contaDestino).arg(associado)));
        if (rs.Long(QStringLiteral("StatusLetraMov")) > 1)
            return Resultado::recusada(kNaoPodeAnular + cr + QStringLiteral("Movimento de Letras associado."));
        // Chosen ahead because two places return it: the check on the row just read and the check
        // after the statement has run.
        const QString recusado = directo ? QStringLiteral("MOVIMENTO NÃO PODE SER ANULADO ou ELIMINADO. ") + cr
                                               + QStringLiteral("Teve Origem nas Contas Corrente ou Está Reconciliado ou já foi Depositado")
                                               + cr + QStringLiteral("Não pode eliminar !")
                                         : kNaoPodeAnular + cr + QStringLiteral("Movimento Na Tesouraria está Reconciliado ou está Depositado.");
        if (rs.Long(QStringLiteral("VerificadoMov")) != 0 || rs.Long(QStringLiteral("IdMovRef")) != 0
            || (rs.Long(QStringLiteral("IntegradoMov")) != 0 && !permiteIntegrados)
            || (rs.Long(QStringLiteral("IdMovCC")) != 0 && directo))
            return Resultado::recusada(recusado);
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The copy reads the live row, so it must come before the DELETE. Kept movements need no
        // copy.
        if (!ManterMovimentos)
            if (Resultado r = CopiarMovimentoSaco(movimento, documento); !r) return r;
        // The right-hand sides of an UPDATE see the values from before it, which is why the
        // closing balance takes the movement off again. With a debit of 500 and a credit of 200,
        // removing a debit of 50 leaves 450 and 200, and a closed session ends at 500 - 200 - 50 =
        // 250. A sessao of 0 or less means no session to correct.
        if (sessao > 0) {
            // The session's totals lose the movement as they gained it when it was posted, open
            // or closed; only a closed session has a closing balance to follow.
            cn().Exec(QStringLiteral("UPDATE Sessao SET CreditoSessao = COALESCE(CreditoSessao, 0) - ?,"
                                     " DebitoSessao = COALESCE(DebitoSessao, 0) - ?,"
                                     " FechoSessao = CASE WHEN StatusSessao = 1"
                                     " THEN COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) - ? ELSE FechoSessao END"
                                     " WHERE IdSessao = ?"),
                      {valor(credito), valor(debito),
                       valor(debito - credito), sessao});
        }
        // The refusals read above sit in the statement too: a movement reconciled, deposited or
        // tied to bills meanwhile at another sale point is not removed.
        const QString condicoes = QStringLiteral(" AND COALESCE(VerificadoMov, 0) = 0 AND COALESCE(IdMovRef, 0) = 0"
                                                 " AND COALESCE(StatusLetraMov, 0) <= 1")
                                + (permiteIntegrados ? QString() : QStringLiteral(" AND COALESCE(IntegradoMov, 0) = 0"))
                                + (directo ? QStringLiteral(" AND COALESCE(IdMovCC, 0) = 0") : QString());
        // Kept, the movements are locked as they are found (the reversal rows come with the state).
        const long long n = cn().Exec((ManterMovimentos ? QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = SituacaoMov")
                                                        : QStringLiteral("DELETE FROM MovimentoContaB"))
                                          + QStringLiteral(" WHERE (IdMovBanco = ? OR IdMovBanco = ?)") + condicoes,
                                      {movimento, associado});
        // Too few rows can mean refused or gone, and this query tells them apart by counting the
        // rows that exist but fail the conditions. The 1 = 1 is there because condicoes starts
        // with AND. The COALESCE calls matter here: with a null the condition and its negation
        // would both be unknown, and the row would be missed by both.
        if (n != (associado == 0 ? 1 : 2)
            && cn().Query(QStringLiteral("SELECT COUNT(*) AS N FROM MovimentoContaB WHERE (IdMovBanco = ? OR IdMovBanco = ?) AND NOT (1 = 1")
                              + condicoes + u')',
                          {movimento, associado})
                       .Long(QStringLiteral("N"))
                   > 0)
            return Resultado::recusada(recusado);
        if (associado == 0) {
            // Read above and gone now: another sale point removed it first.
            if (n != 1) return Resultado::falha(Falha::Conflito, QStringLiteral("(ELI-MOV-01)Movimento não foi encontrado."));
            if (Resultado r = ActualizaContaDELETE(conta, debito, credito, pendente != 0, true); !r) return r;
        } else {
            if (n != 2) return Resultado::recusada(QStringLiteral("(ELI-MOV-02)Movimento não encontrado."));
            if (Resultado r = ActualizaContaDELETE(conta, debito, credito, pendente != 0, true); !r) return r;
            // The pair row mirrors the first, so debit and credit change places: a credit of 80 on
            // conta is a debit of 80 on contaDestino.
            if (Resultado r = ActualizaContaDELETE(contaDestino, credito, debito, pendente != 0, true); !r) return r;
        }
        return fecha(t, QStringLiteral("(ELI-MOV-03):"));
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), QStringLiteral("(ELI-MOV-03):"));
    }
}

// Removes a movement from the bank side. Unlike EliminarMovCC it does no checks beforehand: the
// DELETE carries all the conditions and the number of rows removed gives the answer. It makes no
// copy and leaves session totals alone. referencia serves only the audit text.
Resultado clsTesouraria::EliminarMov(bool semContaCorrente, int32_t movimento, int32_t referencia, int32_t associado,
                                int32_t conta, Currency debito, Currency credito, int16_t pendente, int32_t contaDestino,
                                bool controlo, bool origemManual, bool par)
{
    // The three cases exclude each other and semContaCorrente wins if origemManual is set as well.
    // The last one does not test IdMovCC, so it accepts movements tied to a current-account entry.
    const QString filtro = semContaCorrente ? QStringLiteral(" AND IdMovCC <= 0 AND OriTesMov = 0")
                         : origemManual     ? QStringLiteral(" AND IdMovCC <= 0 AND OriTesMov = 1")
                                            : QStringLiteral(" AND OriTesMov = 0");
    try {
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT DescMovInterno FROM MovimentoContaB WHERE IdMovBanco = ?"), {movimento});
        // Logged before the transaction opens, so a refused removal is recorded too. A movement
        // that no longer exists is logged with an empty description.
        static_cast<void>(log_.LogBancario(movimento, debito - credito,
                                           rs.isEmpty() ? QString() : rs.Text(QStringLiteral("DescMovInterno")).trimmed(),
                                           QStringLiteral("(By Bancos) Movimento ID = %1, da Conta %2 -> %3( REf= %4, Ass = %5 )")
                                               .arg(movimento).arg(conta).arg(contaDestino).arg(referencia).arg(associado)));
        // In the DELETE below the flags are added up and must total 0. ABS keeps a VerificadoMov
        // of -1 from cancelling a 1 in another column and letting the row through.
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The refusals sit in the statement: a movement reconciled or deposited meanwhile by
        // another sale point is not removed.
        const long long n = cn().Exec(QStringLiteral("DELETE FROM MovimentoContaB WHERE (IdMovBanco = ? OR IdMovBanco = ?)"
                                                     " AND ABS(VerificadoMov) + IntegradoMov + TesourariaIntMov + IdMovRef = 0"
                                                     " AND StatusLetraMov = 0")
                                          + filtro,
                                      {movimento, par ? associado : 0});
        // Without par the second id went in as 0, so only movimento was up for removal and a
        // single row is expected, even if associado has a value.
        if (par && associado != 0) {
            // If only one half could be deleted, returning here leaves the transaction unfinished,
            // so a pair is not split.
            if (n != 2) return Resultado::recusada(QStringLiteral("[E#02] Movimento está bloqueado. Não pode eliminar!"));
            if (Resultado r = ActualizaContaDELETE(conta, debito, credito, pendente != 0, controlo); !r) return r;
            if (Resultado r = ActualizaContaDELETE(contaDestino, credito, debito, pendente != 0, controlo); !r) return r;
            // Values deposited through this pair would otherwise still point to a deleted row.
            // Both ids go in because either row may be the one they refer to.
            if (Resultado r = DesmarcarDepositados(associado, movimento); !r) return r;
        } else {
            if (n != 1)
                return Resultado::recusada(QStringLiteral("MOVIMENTO NÃO PODE SER ELIMINADO.") + cr
                                           + QStringLiteral("Já está Reconciliado ou Integrado ou Depositado."));
            if (Resultado r = ActualizaContaDELETE(conta, debito, credito, pendente != 0, controlo); !r) return r;
        }
        return fecha(t, QStringLiteral("(ELI-MOV-13)"));
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), QStringLiteral("(ELI-MOV-13)Movimentos em uso por Outro Utilizador."));
    }
}

// Writes the current-account entry and its entity onto one movement, replacing any link already
// there. An unknown movement gives the plain text; a database error gives the same text with its
// reason added.
Resultado clsTesouraria::LigarMovimentoCC(int32_t movimento, int32_t contaCorrente, int16_t tipoEntidade, int32_t entidade)
{
    const QString falhou = QStringLiteral("Falha ao actualizar tesouraria");
    try {
        const long long n = cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET IdMovCC = ?, TipoEntMovConta = ?, IdEntidade = ?"
                                                     " WHERE IdMovBanco = ?"),
                                      {contaCorrente, tipoEntidade, entidade, movimento});
        if (n == 1) return {};
        return Resultado::recusada(falhou);
    } catch (const db::DbError& e) {
        return falhaComMotivo(falhou, e.resultado());
    }
}

// Stores the number as given, without comparing it with the one already there, so the caller must
// have worked out the right value. No matching payment type is a refusal.
Resultado clsTesouraria::ActualizaNum(int32_t numero, int32_t tipoMovimento)
{
    try {
        if (cn().Exec(QStringLiteral("UPDATE TipoPagamento SET NumUltMov = ? WHERE IdTipoPagamento = ?"), {numero, tipoMovimento}) >= 1)
            return {};
        return Resultado::recusada(QStringLiteral("Tipo de movimento de tesouraria não encontrado."));
    } catch (const db::DbError& e) {
        return e.resultado();
    }
}
