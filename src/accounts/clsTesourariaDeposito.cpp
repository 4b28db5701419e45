// Bank deposits, released responsibilities and the move of a current-account batch's
// movements to another account.
#include "accounts/ClsTesListaDep.h"
#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsTesouraria.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "users/cls2004UserFact.h"

#include <map>

using namespace tesouraria;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// The movements of a batch: those paying an entry listed in the batch.
const QString kMovimentosDoLote = QStringLiteral(
    " IdMovCC IN (SELECT C.IdCC FROM CCorrente C INNER JOIN LoteCCDetail D ON D.IdCC = C.IdCC"
    " INNER JOIN LoteCC L ON L.IdLoteCC = D.IdLoteCC WHERE L.IdLoteCC = ?)");

// The bracket opened here stays open: Depositar and ProcessarDeposito pass the closing ")" as the
// last argument of falhaDe.
const QString kFalhaGrave = QStringLiteral("Falha grave a Depositar.") + cr + u'(';

// A step's failure with where it happened told after its own text.
Resultado comLugar(const Resultado& r, const QString& lugar)
{
    // Kind and engine text pass through unchanged, so a caller that decides by r.tipo() still sees
    // the original kind; only the readable text grows.
    return Resultado::falha(r.tipo(), r.texto() + lugar, r.textoMotor());
}

// Builds the list for an SQL IN clause, so 12 and 15 give "12, 15". The ids are integers and can
// go into the statement text as they are. No ids would give an empty list, which is why
// DesmarcarDepositados returns before calling it with none.
QString depIds(const std::vector<int32_t>& ids)
{
    QStringList t;
    for (int32_t id : ids) t << QString::number(id);
    return t.join(QStringLiteral(", "));
}

} // namespace

// The temporary clsContaCorrente is given this object's connection, so the change to the entry
// belongs to the same unit of work as the treasury rows the callers are updating.
Resultado clsTesouraria::alteraNatureza(int32_t contaCorrente, bool liquidar)
{
    clsContaCorrente cc;
    cc.adoCC = cn_;
    return cc.AlterarNatureza(contaCorrente, liquidar, false);
}

// Posts the deposit through InserirMov, ties the listed values to it and returns the id of the
// bank row. A debit of 0 with a credit of 150 is accepted; a debit of 150, or a credit of 0, is
// refused before anything is written. Every refusal after that returns ahead of Commit, so the
// deposit and its values stand or fall together.
ResultadoDe<int32_t> clsTesouraria::Depositar(int32_t conta, int32_t banco, int32_t tipoMovimento, const QString& numero,
                                              const QString& descricao, const QDate& data, Currency debito, Currency credito,
                                              ClsTesListaDep* lista)
{
    // A deposit always credits the source account and debits the bank.
    if (!(debito <= Currency(0) && credito > Currency(0)))
        return Resultado::recusada(QStringLiteral("Tentativa de inverter sentido do depósito."));
    try {
        // Thrown inside the try so that a null list comes back as a failed result with the same
        // wording as the database errors, instead of escaping to the caller.
        if (!lista) throw db::DbError(91, QStringLiteral("Object variable or With block variable not set"));
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        MovTesouraria m;
        m.Conta = conta;
        m.ContaDestino = banco;
        m.Numero = numero;
        m.TipoMov = tipoMovimento;
        m.Descricao = descricao;
        m.DataMov = data;
        m.DataVenc = data;
        m.DataValor = data;
        m.Debito = debito;
        m.Credito = credito;
        m.Bloqueado = 1;
        m.ControloData = QDate::currentDate();
        m.ControloUser = users::userFact().CODIGO;
        m.DataUltMov = data;
        // The pending flag is tested first: a list with both DepPendente and DepNumerario set gets
        // 7, not 5. With neither set it gets 2.
        m.Situacao = int16_t(lista->DepPendente ? 7 : lista->DepNumerario ? 5 : 2);
        if (Resultado r = InserirMov(m); !r) return r;
        // idInserido_ is state shared with InserirMov, so its value is copied straight after the
        // call, before another insertion could replace it.
        const int32_t deposito = idInserido_; // the pair's bank row
        // A cash deposit has no listed values to tie to it, and ProcessarDeposito would refuse the
        // empty list.
        if (!lista->DepNumerario)
            if (Resultado r = ProcessarDeposito(lista, deposito); !r) return r;
        if (t.Commit()) return deposito;
        cn().throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, kFalhaGrave, QStringLiteral(")"));
    }
}

// Puts each value of the list into the deposit, one line at a time. The first line that fails ends
// the work before Commit, so a deposit is not left holding part of its list. It opens its own
// Transaccao on the connection even when Depositar already has one open.
Resultado clsTesouraria::ProcessarDeposito(ClsTesListaDep* lista, int32_t deposito)
{
    if (!lista) return Resultado::recusada(QStringLiteral("Lista de valores a depositar não existe."));
    const int total = lista->TotalLinhas();
    if (total <= 0) return Resultado::recusada(QStringLiteral("Lista de valores a depositar está vazia."));
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The list's lines are numbered from 1 to TotalLinhas() inclusive.
        for (int i = 1; i <= total; ++i) {
            // A pending value becomes effective only when the deposit itself is effective. In a
            // pending deposit it stays pending, and MarcarDepositado gives it 8 instead of 4.
            if (!lista->DepPendente && lista->Pendente(i))
                if (Resultado r = EfectivarPendente(lista->BancoMovID(i), lista->ContaID, lista->CCorrenteID(i), lista->Debito(i),
                                                    lista->Credito(i));
                    !r)
                    return r;
            if (Resultado r = MarcarDepositado(lista->DepPendente, lista->BancoMovID(i), lista->ContaID, deposito, lista->Pendente(i),
                                               lista->DataValor);
                !r)
                return r;
        }
        // This has to follow the loop, because the query finds the values by the IdMovRef that
        // MarcarDepositado has just written. Values due on the 10th and the 25th of a month make
        // the deposit due on the 25th.
        if (lista->DepPendente) {
            // A pending deposit falls due with the latest of the values in it.
            const QVariant vence = cn().Query(QStringLiteral("SELECT MAX(DtVencInterno) AS Vence FROM MovimentoContaB WHERE IdMovRef = ?"),
                                              {deposito})
                                       .Value(QStringLiteral("Vence"));
            cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET DtVencInterno = ? WHERE IdMovBanco = ?"), {vence, deposito});
            // The first update reaches the bank row by its own id; this one reaches the other row
            // of the pair, which points to it through IdMovAss. Both halves must carry the same
            // due date.
            cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET DtVencInterno = ? WHERE IdMovAss = ?"), {vence, deposito});
        }
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), kFalhaGrave, QStringLiteral(")"));
    }
}

// Makes one pending value effective, then settles its current-account entry if it has one (an id
// of 0 or less means none). It opens no transaction and relies on the one in ProcessarDeposito.
// The final 1 given to AlterarEstadoPendente is the opposite of the 0 that DesmarcarDepositados
// uses to go back.
Resultado clsTesouraria::EfectivarPendente(int32_t movimento, int32_t conta, int32_t contaCorrente, Currency debito, Currency credito)
{
    const QString lugar = cr + QStringLiteral("->Movimento Tesouraria Nº[%1]").arg(movimento);
    if (Resultado r = AlterarEstadoPendente(movimento, conta, debito, credito, 1); !r) return comLugar(r, lugar);
    if (contaCorrente > 0)
        if (Resultado r = alteraNatureza(contaCorrente, true); !r)
            return comLugar(r, lugar + cr + QStringLiteral("->Movimento C.Corrente Nº[%1]").arg(contaCorrente));
    return {};
}

// Ties one movement to a deposit with a single UPDATE whose WHERE clause holds the conditions, so
// there is no gap between checking the row and changing it. Text and parameters grow side by side:
// a placeholder added to one needs its value added to the other at the same point.
Resultado clsTesouraria::MarcarDepositado(bool depositoPendente, int32_t movimento, int32_t conta, int32_t deposito,
                                     bool linhaPendente, const QDate& dataValor)
{
    QString sql = QStringLiteral("UPDATE MovimentoContaB SET IdMovRef = ?, ControloData = ?, ControloUser = ?, DtValorConta = ?");
    QVariantList v{deposito, data(QDate::currentDate()), texto(users::userFact().CODIGO, 10), data(dataValor)};
    if (linhaPendente) {
        sql += QStringLiteral(", SituacaoMov = ?");
        // DesmarcarDepositados recognises former pending values by exactly these two states, 8
        // while still pending and 4 once effective. A line that was not pending keeps its
        // SituacaoMov, so there is no state to restore for it later.
        v << (depositoPendente ? 8 : 4);
    }
    sql += QStringLiteral(", BloqueadoMov = 1 WHERE IdMovBanco = ? AND IdMovConta = ?");
    v << movimento << conta;
    // Not yet in a deposit and no row of a transfer pair, unless the company allows both.
    if (config::configBase().DepTrf() == 0) sql += QStringLiteral(" AND IdMovRef = 0 AND IdMovAss = 0");
    // Exactly one row must change. A wrong account, or with DepTrf() at 0 a row already in a
    // deposit or part of a pair, matches nothing and is refused. This also stops an id that is
    // listed twice, since its IdMovRef is no longer 0 the second time.
    if (cn().Exec(sql, v) == 1) return {};
    return Resultado::recusada(QStringLiteral("(DEP:)->Movimento de Tesouraria Nº[%1] não pode ser depositado.").arg(movimento));
}

// Releases all the values held by one or two deposits. Those that came from pending go back to
// their earlier state first; only then is the link cleared for all, because the link is what finds
// them. EliminarMov passes both rows of a pair, so it need not know which of them the values point
// to.
Resultado clsTesouraria::DesmarcarDepositados(int32_t primeiro, int32_t segundo)
{
    std::vector<int32_t> ids;
    // Ids of 0 or less are dropped and must not reach the IN list: movements outside a deposit
    // carry IdMovRef 0, so a 0 there would match all of them.
    if (primeiro > 0 && segundo > 0) ids = {primeiro, segundo};
    else if (segundo > 0) ids = {segundo};
    else if (primeiro > 0) ids = {primeiro};
    else return {}; // no deposit named: nothing is in it
    const QString em = QStringLiteral(" IdMovRef IN (") + depIds(ids) + u')';
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        db::Recordset rs = cn().Query(QStringLiteral("SELECT SituacaoMov, IdMovBanco, IdMovConta, DebMovConta, CreMovConta, IdMovCC"
                                                     " FROM MovimentoContaB WHERE") + em
                                      + QStringLiteral(" AND ((SituacaoMov = 4 AND PendenteMov = 0) OR (SituacaoMov = 8 AND PendenteMov = 1))"
                                                       " ORDER BY IdMovBanco"));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const int32_t mov = int32_t(rs.Long(QStringLiteral("IdMovBanco")));
            const int32_t cc = int32_t(rs.Long(QStringLiteral("IdMovCC")));
            // The state read is repeated in the WHERE clause, so a row that has changed since the
            // query gives a count of 0 and stops the release. The value date returns to the
            // movement's own date, because MarcarDepositado had replaced it with the deposit's.
            const QString volta = QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = 0, DtValorConta = DtMovConta"
                                                 " WHERE IdMovBanco = ? AND SituacaoMov = ?");
            // State 4 was made effective on deposit, so its amounts go back to pending and its
            // current-account entry is reopened, reversing EfectivarPendente. State 8 never
            // stopped being pending, so restoring the row is enough.
            if (rs.Long(QStringLiteral("SituacaoMov")) == 4) {
                if (Resultado r = AlterarEstadoPendente(mov, int32_t(rs.Long(QStringLiteral("IdMovConta"))),
                                                        rs.Cur(QStringLiteral("DebMovConta")), rs.Cur(QStringLiteral("CreMovConta")), 0);
                    !r)
                    return r;
                if (cn().Exec(volta, {mov, 4}) != 1) return semLinha(mov, QStringLiteral("Movimento Pendente não encontrado."));
                if (cc > 0)
                    if (Resultado r = alteraNatureza(cc, false); !r) return r;
            } else if (cn().Exec(volta, {mov, 8}) != 1) {
                return semLinha(mov, QStringLiteral("Movimento do Pendente Depositado não encontrado."));
            }
        }
        // The count is not checked, since a cash deposit or a plain transfer has no values
        // pointing to it and that is no failure.
        cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET BloqueadoMov = 0, IdMovRef = 0 WHERE") + em);
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), QStringLiteral("(ACT-MOV-23)Falha ao desmarcar depositados."));
    }
}

// Changes the movement's pending state and then, unless situacao is 7, its SituacaoMov and the
// linked current-account entry. 7 is the state Depositar gives to a pending deposit.
Resultado clsTesouraria::DesmarcarResponsabilidade(int32_t movimento, int32_t conta, int16_t situacao, int32_t contaCorrente,
                                              Currency debito, Currency credito)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (Resultado r = AlterarEstadoPendente(movimento, conta, debito, credito, 1); !r) return r;
        if (situacao != 7) {
            // A movement in state 0 ends in 10 and one in any other state, such as 8, ends in 9.
            // The row must still be in the state the caller passed, otherwise nothing matches and
            // the whole change is given up.
            if (cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = CASE WHEN SituacaoMov = 0 THEN 10 ELSE 9 END"
                                         " WHERE IdMovBanco = ? AND SituacaoMov = ?"),
                          {movimento, situacao})
                != 1)
                return semLinha(movimento, QStringLiteral("Movimento Pendente não encontrado."));
            if (contaCorrente > 0)
                if (Resultado r = alteraNatureza(contaCorrente, false); !r) return r;
        }
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), QStringLiteral("(ACT-MOV-33)Falha ao desmarcar responsabilidades."));
    }
}

// True when no movement of the batch is held back. A batch without movements also gives true;
// TrocarContaLote catches that case by its own empty result.
ResultadoDe<bool> clsTesouraria::PodeTrocarContaLote(int32_t lote)
{
    try {
        // A no-op update counts the batch's movements that are reconciled, integrated or deposited.
        return cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET Registo = Registo WHERE") + kMovimentosDoLote
                             + QStringLiteral(" AND (VerificadoMov <> 0 OR IntegradoMov <> 0 OR IdMovRef <> 0)"),
                         {lote})
            == 0;
    } catch (const db::DbError& e) {
        return e.resultado();
    }
}

Resultado clsTesouraria::TrocarContaLote(int32_t lote, int32_t contaAntiga, int32_t contaNova)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // One movement held back refuses the whole batch. The update below repeats the same three
        // conditions, so it does not depend on this answer alone.
        const ResultadoDe<bool> pode = PodeTrocarContaLote(lote);
        if (!pode) return pode.resultado();
        if (!*pode) return Resultado::recusada(QStringLiteral("Lote como movimentos integrados ou conciliados..."));
        // The rows moved say what they carried, so the two accounts' totals follow exactly them.
        db::Recordset movidos = cn().Query(QStringLiteral("UPDATE MovimentoContaB SET IdMovConta = ? WHERE") + kMovimentosDoLote
                                               + QStringLiteral(" AND VerificadoMov = 0 AND IntegradoMov = 0 AND IdMovRef = 0"
                                                                " AND IdMovConta = ? RETURNING DebMovConta, CreMovConta, PendenteMov"),
                                           {contaNova, lote, contaAntiga});
        if (movidos.isEmpty()) return Resultado::recusada(QStringLiteral("Não foram encontrados movimentos para actualizar..."));
        // Pending and effective amounts are kept in different columns of Contabanco, so they are
        // summed apart. There are at most two entries, and one with no rows moved is not created.
        std::map<bool, std::pair<Currency, Currency>> somas; // pending? -> debit, credit
        for (movidos.MoveFirst(); !movidos.Eof(); movidos.MoveNext()) {
            auto& s = somas[movidos.Long(QStringLiteral("PendenteMov")) != 0];
            s.first += movidos.Cur(QStringLiteral("DebMovConta"));
            s.second += movidos.Cur(QStringLiteral("CreMovConta"));
        }
        for (const auto& [pendente, s] : somas) {
            const QString deb = pendente ? QStringLiteral("AcumDebPendente") : QStringLiteral("AcumDebContaB");
            const QString cre = pendente ? QStringLiteral("AcumCrePendente") : QStringLiteral("AcumCreContaB");
            // %1 and %2 are the debit and credit columns and %3 the sign, so one text serves both
            // accounts. With debits of 100 and credits of 30 moved, the old account loses 100 and
            // 30 from its two totals and the new one gains the same.
            const QString sql = QStringLiteral("UPDATE Contabanco SET %1 = ROUND(%1 %3 ?, 4), %2 = ROUND(%2 %3 ?, 4) WHERE IdContaB = ?");
            cn().Exec(sql.arg(deb, cre, QStringLiteral("-")), {valor(s.first), valor(s.second), contaAntiga});
            cn().Exec(sql.arg(deb, cre, QStringLiteral("+")), {valor(s.first), valor(s.second), contaNova});
        }
        if (t.Commit()) return {};
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return e.resultado();
    }
}
