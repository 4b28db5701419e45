/*
 * Writes treasury movements and keeps the running totals of their accounts, and of the till
 * session for single movements, in step with them. InserirMov sends a request either to a single
 * insert or to a transfer, which is two rows pointing at each other; bills have their own transfer
 * method. Balance limits are tested inside the UPDATE of the account, so a refusal shows as no row
 * changed. Row and totals share one transaction, and leaving without commit undoes them. The
 * connection must be set first, and the last inserted id is remembered for ProcuraIDMovimento.
 */
#include "accounts/clsTesouraria.h"
#include "accounts/TesourariaComum.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "users/cls2004UserFact.h"

#include <stdexcept>

using namespace tesouraria;
using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// Told when an insert ran without an error but gave back no id, for single movements and for the
// rows of a pair.
const QString kNaoGravado = QStringLiteral("(INS-MOV)Movimento não pode ser Gravado.");
const QString kFalhaOrigem = QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA.");
const QString kFalhaDestino = QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA.");

// The balance every control reads, on the row before the update, kept to four decimals so
// that both engines compare the same amounts.
const QString kSaldoMaisMaximo = QStringLiteral(
    "ROUND((AcumDebContaB + AcumDebPendente) - (AcumCreContaB + AcumCrePendente) + COALESCE(MaxSaldoContaB, 0), 4)");

using Colunas = std::vector<std::pair<QString, QVariant>>;

// The columns one movement and both rows of a transfer pair write alike.
Colunas tesColunasComuns(const MovTesouraria& m)
{
    // A column added here reaches single movements and both kinds of transfer. The callers append
    // their own columns, so a name must not stand in both lists, or the INSERT would name it
    // twice.
    return {
        {QStringLiteral("IdTipoMovInterno"), m.TipoMov},
        {QStringLiteral("NumDocInterno"), texto(m.Numero, 20)},
        {QStringLiteral("DescMovInterno"), texto(m.Descricao, 50)},
        {QStringLiteral("DtMovConta"), data(m.DataMov)},
        {QStringLiteral("DtBaseMov"), data(m.DataVenc)},
        {QStringLiteral("DtVencInterno"), data(m.DataVenc)},
        {QStringLiteral("DtValorConta"), data(m.DataValor)},
        {QStringLiteral("TipoEntMovConta"), m.TipoEntidade},
        {QStringLiteral("IdEntidade"), m.Entidade},
        {QStringLiteral("BloqueadoMov"), m.Bloqueado},
        {QStringLiteral("IdCCusto"), m.CentroCusto},
        {QStringLiteral("IdCategoria"), m.Categoria},
        {QStringLiteral("IdLetra"), m.Letra},
        {QStringLiteral("SituacaoMov"), m.Situacao},
        {QStringLiteral("OriTesMov"), m.Origem},
        {QStringLiteral("IdDocTes"), m.Documento},
        {QStringLiteral("IdLinDocTes"), m.LinhaDocumento},
    };
}

} // namespace

// One row of a transfer pair, as InserirMovOrigem / InserirMovDestino write it.
struct clsTesouraria::LinhaPar {
    // Not owned: it points at the caller's movement for the length of one insereLinhaPar call. The
    // transfer methods fill this record by position, so inserting or moving a field means changing
    // their lists too.
    const MovTesouraria* m = nullptr;
    int32_t conta = 0, outraConta = 0;
    Currency debito = 0, credito = 0;
    int16_t pendente = 0, estadoLetra = 0;
    // Goes to IdMovAss. The origin row is inserted before the destination has an id, so liga sets
    // the final link afterwards.
    int32_t associado = 0;
    int32_t assTesouraria = 0;
    QString dataEstadoLetra;
};

clsTesouraria::clsTesouraria() = default;

void clsTesouraria::setAdoCn(db::Connection* cn)
{
    // The log gets the same connection, so the two change together.
    cn_ = cn;
    log_.AdoCn = cn;
}

db::Connection& clsTesouraria::cn() const
{
    // This is a logic_error, not a DbError, so the handlers in this class let it through to the
    // caller instead of turning it into a result.
    if (!cn_) throw std::logic_error("clsTesouraria: AdoCn not set");
    return *cn_;
}

// Closes a write's guard: the commit of a transaction of its own may fail.
Resultado clsTesouraria::fecha(db::Transaccao& t, const QString& etiqueta) const
{
    if (t.Commit()) return {};
    return db::falhaDe(cn().ultimaFalha(), etiqueta);
}

// Opens no transaction of its own: the transfer methods call it inside theirs, so that a refused
// account also takes back the rows already inserted. InserirMovSimples uses the same two helpers
// separately, which keeps the guard identical when the update is joined to the insert.
Resultado clsTesouraria::ActualizaContaINSERT(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov,
                                        Currency valorUltMov, bool pendente)
{
    QString sql;
    QVariantList v;
    contaINSERTSql(conta, debito, credito, dataUltMov, valorUltMov, pendente, sql, v);
    return contaINSERTResposta(cn().Execute(sql, v), pendente);
}

void clsTesouraria::contaINSERTSql(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov, Currency valorUltMov,
                                   bool pendente, QString& sql, QVariantList& v)
{
    // The values are bound by position, so each piece of SQL added below must be followed by its
    // values in the same order.
    sql = QStringLiteral("UPDATE Contabanco SET UValMovContaB = ?, DtUltMovContaB = ?, ");
    v << valor(valorUltMov) << data(dataUltMov);
    if (!pendente) {
        sql += QStringLiteral("AcumDebContaB = ROUND(AcumDebContaB + ?, 4), AcumCreContaB = ROUND(AcumCreContaB + ?, 4)"
                              " WHERE IdContaB = ?");
        v << valor(debito) << valor(credito) << conta;
        // Only money going out is tested. With effective debits 1000, credits 900, nothing pending
        // and MaxSaldoContaB 50, the row offers 150: a credit of 150 passes and one of 151 changes
        // no row. CtrSaldoContaB 0 turns the test off.
        if (credito > Currency(0)) {
            sql += QStringLiteral(" AND (CtrSaldoContaB = 0 OR ") + kSaldoMaisMaximo + QStringLiteral(" >= ?)");
            v << valor(credito);
        }
    } else {
        // Pending amounts go to their own pair of totals and leave the effective ones alone. Here
        // the guard is added whatever the amounts, and CtrPendContaB 0 turns off the limit on
        // pending totals. Debit and credit are bound again for the guard because each placeholder
        // takes its own value.
        sql += QStringLiteral("AcumDebPendente = ROUND(AcumDebPendente + ?, 4), AcumCrePendente = ROUND(AcumCrePendente + ?, 4)"
                              " WHERE IdContaB = ? AND (CtrSaldoContaB = 0 OR ")
             + kSaldoMaisMaximo
             + QStringLiteral(" >= ROUND(AcumCrePendente + ?, 4)) AND (CtrPendContaB = 0"
                              " OR ROUND(AcumDebPendente + ?, 4) <= COALESCE(MaxPendContaB, 0)"
                              " OR (ROUND(AcumCrePendente + ?, 4) <= COALESCE(MaxPendContaB, 0) AND CtrCreContaB = 1))");
        v << valor(debito) << valor(credito) << conta << valor(credito) << valor(debito) << valor(credito);
    }
}

Resultado clsTesouraria::contaINSERTResposta(long long n, bool pendente) const
{
    // One row is success and a negative count is a failure of the engine. Zero means that the
    // guard said no, or that no account has that id: the two cannot be told apart here and get the
    // same text.
    if (n == 1) return {};
    if (n < 0) return db::falhaSob(cn().ultimaFalha(), QStringLiteral("(INS-AC)Contas em Uso por Outro Utilizador."));
    return Resultado::recusada(pendente ? QStringLiteral("Conta sem saldo efectivo ou em pendentes para registo do movimento")
                                        : QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
}

// The reverse of ActualizaContaINSERT for a movement being taken out, on the effective or the
// pending totals. The date and amount of the account's last movement stay as they are. With
// controlo false no balance test is made.
Resultado clsTesouraria::ActualizaContaDELETE(int32_t conta, Currency debito, Currency credito, bool pendente, bool controlo)
{
    QString sql = pendente ? QStringLiteral("UPDATE Contabanco SET AcumDebPendente = ROUND(AcumDebPendente - ?, 4),"
                                            " AcumCrePendente = ROUND(AcumCrePendente - ?, 4) WHERE IdContaB = ?")
                           : QStringLiteral("UPDATE Contabanco SET AcumDebContaB = ROUND(AcumDebContaB - ?, 4),"
                                            " AcumCreContaB = ROUND(AcumCreContaB - ?, 4) WHERE IdContaB = ?");
    QVariantList v{valor(debito), valor(credito), conta};
    // Taking a credit out only raises the balance: never refused.
    if (controlo && debito > Currency(0)) {
        // Taking out a debit lowers the balance, so the balance plus the allowed maximum must
        // cover it: with a balance of 80 and no allowance, a debit of 80 can go and one of 100
        // cannot. The balance includes pending totals, so the same test serves both cases.
        sql += QStringLiteral(" AND (CtrSaldoContaB = 0 OR ") + kSaldoMaisMaximo + QStringLiteral(" >= ?)");
        v << valor(debito);
    }
    const long long n = cn().Execute(sql, v);
    if (n == 1) return {};
    if (n < 0) return db::falhaSob(cn().ultimaFalha(), QStringLiteral("(DEL-AC)Contas em Uso por Outro Utilizador."));
    return Resultado::recusada(QStringLiteral("Controlo de saldo ") + cr + QStringLiteral("não permite eliminar movimento!"));
}

// The order of the tests matters: a movement of Origem 1 without a destination is a single one
// whatever its Situacao, where the later tests would refuse it from 2 up. Otherwise Situacao and
// destination must agree: 2 or more needs a destination account and less than 2 must have none.
// Situacao 7 makes the origin side of the transfer pending.
Resultado clsTesouraria::InserirMov(const MovTesouraria& m)
{
    if (m.Origem == 1 && m.ContaDestino == 0) return InserirMovSimples(m);
    if (m.Situacao >= 2 && m.ContaDestino > 0) return InserirTransferencia(m, m.Situacao == 7);
    if (m.Situacao < 2 && m.ContaDestino == 0) return InserirMovSimples(m);
    return Resultado::recusada(QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA."));
}

// Inserts one movement, then updates its account and, where there is one, its session. Depending
// on the engine these are separate statements or a single one, which can also be queued in a
// batch. Whichever way is taken, the account's row count decides whether the movement stands.
Resultado clsTesouraria::InserirMovSimples(const MovTesouraria& m)
{
    const QString etiqueta = QStringLiteral("(INS-MOV):");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Colunas c = tesColunasComuns(m);
        // IdMovAss and IdMovRef are written as 0 because a single movement has no partner;
        // clsPagamento reads these two columns to tell whether a payment line is blocked.
        c.insert(c.end(), {
            {QStringLiteral("IdMovConta"), m.Conta},
            {QStringLiteral("Banco"), texto(m.Banco, 20)},
            {QStringLiteral("Balcao"), texto(m.Balcao, 30)},
            {QStringLiteral("DebMovConta"), valor(m.Debito)},
            {QStringLiteral("CreMovConta"), valor(m.Credito)},
            {QStringLiteral("ObsMovConta"), texto(m.Observacoes)},
            {QStringLiteral("IDTIPOMOVBANCO"), m.TipoMovBanco},
            {QStringLiteral("DescMovBanco"), texto(m.DescMovBanco, 50)},
            {QStringLiteral("NEXTRCONTA"), texto(m.NumExtracto)},
            {QStringLiteral("DTCONSCONTA"), texto(m.DataConciliacao)},
            {QStringLiteral("VerificadoMov"), m.Verificado},
            {QStringLiteral("ActualizadoMov"), m.Actualizado},
            {QStringLiteral("IdMovAss"), 0},
            {QStringLiteral("IdMovRef"), 0},
            {QStringLiteral("IdMovCC"), m.MovCC},
            {QStringLiteral("ControloData"), data(m.ControloData)},
            {QStringLiteral("ControloUser"), texto(m.ControloUser, 10)},
            {QStringLiteral("PendenteMov"), m.Pendente},
            {QStringLiteral("StatusLetraMov"), m.EstadoLetra},
            {QStringLiteral("TotalMov"), valor(m.TotalMov)},
            {QStringLiteral("TrocoMov"), valor(m.Troco)},
            {QStringLiteral("FlagImpMov"), m.IdMovOld > 0 ? 1 : 0},
            {QStringLiteral("IdMovOld"), m.IdMovOld},
            {QStringLiteral("RefIntMov"), texto(m.RefInterna, 50)},
            {QStringLiteral("RefExtMov"), texto(m.RefExterna, 50)},
        });
        if (m.Sessao > 0) c.push_back({QStringLiteral("IdSessao"), m.Sessao});
        // After the movement: the account's guarded update, then the closing balance of a
        // closed session (its count of rows is not asked).
        QString conta, sessao;
        QVariantList vConta, vSessao;
        contaINSERTSql(m.Conta, m.Debito, m.Credito, m.DataUltMov, m.ValorUltMov, m.Pendente != 0, conta, vConta);
        if (m.Sessao > 0) {
            // The right-hand sides read the row as it was before the update, which is why the
            // closing balance adds this movement again. With debits 500, credits 200 and a new
            // debit of 30, a closed session ends at 500 - 200 + 30 = 330; an open one keeps its
            // FechoSessao.
            sessao = QStringLiteral("UPDATE Sessao SET CreditoSessao = COALESCE(CreditoSessao, 0) + ?, DebitoSessao = COALESCE(DebitoSessao, 0) + ?,"
                                    " FechoSessao = CASE WHEN COALESCE(StatusSessao, 0) = 0 THEN COALESCE(FechoSessao, 0)"
                                    " ELSE COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) + ? END WHERE IdSessao = ?");
            vSessao = {valor(m.Credito), valor(m.Debito), valor(m.Debito - m.Credito), m.Sessao};
        }
        long long id = 0, contas = 0;
        const bool juntas = cn().motor().EscritasNumaInstrucao();
        if (juntas) {
            // One round trip on PostgreSQL: the two updates ride on the insert as its WITH parts
            // (the three tables do not meet), the account's count handed back beside the new id.
            QVariantList v = vSessao + vConta;
            // The session part comes first, as its values do in v. RETURNING 1 gives COUNT(*)
            // something to count: 1 when the account was updated, 0 when its guard refused. The
            // insert still runs in that second case, so the count has to be checked afterwards.
            // PostgreSQL runs the session part to its end although nothing reads from it.
            const QString com = (m.Sessao > 0 ? QStringLiteral("s AS (") + sessao + QStringLiteral("), ") : QString()) + QStringLiteral("c AS (")
                              + conta + QStringLiteral(" RETURNING 1)");
            const QString tudo = tesouraria::insercaoCom(com, QStringLiteral("MovimentoContaB"), c, QStringLiteral("IdMovBanco"),
                                                         QStringLiteral("(SELECT COUNT(*) FROM c) AS Contas"), v);
            if (Lote) {
                const int32_t contaMov = m.Conta;
                const bool pendente = m.Pendente != 0;
                // The answer may be read after this method has returned, so the check copies the
                // account and the pending flag instead of referring to m. It also holds this, so
                // the object must outlive the batch.
                Lote->junta(
                    tudo, v,
                    [this, contaMov, pendente](long long, const db::Recordset& rs) {
                        if (rs.Eof() || rs.Long(QStringLiteral("IdMovBanco")) == 0) return kNaoGravado;
                        // The new id is remembered only when the answer is read; until then
                        // ProcuraIDMovimento cannot give it.
                        contaInserida_ = contaMov;
                        idInserido_ = int32_t(rs.Long(QStringLiteral("IdMovBanco")));
                        return contaINSERTResposta(rs.Long(QStringLiteral("Contas")), pendente).texto();
                    },
                    [etiqueta](const db::DbError& e) { return etiqueta + e.description(); }, true, true);
                return fecha(t, etiqueta);
            }
            const db::Recordset rs = cn().QueryFixa(tudo, v);
            if (rs.Eof()) cn().throwLastError();
            id = rs.Long(QStringLiteral("IdMovBanco"));
            contas = rs.Long(QStringLiteral("Contas"));
        } else {
            id = cn().InsertIdentity(QStringLiteral("MovimentoContaB"), QStringLiteral("IdMovBanco"), c);
            if (id < 0) cn().throwLastError();
        }
        // Tested before the id is remembered, so a missing id does not replace the previous one.
        if (id == 0) return Resultado::falha(Falha::Motor, kNaoGravado);
        contaInserida_ = m.Conta;
        idInserido_ = int32_t(id);
        // On the joined path the update has already run and only its count is read; otherwise it
        // runs here. Calling Execute on both paths would add the amounts twice.
        if (Resultado r = contaINSERTResposta(juntas ? contas : cn().Execute(conta, vConta), m.Pendente != 0); !r) return r;
        // Comes after the account's answer, so a refused movement does not reach the session.
        if (m.Sessao > 0 && !juntas) cn().Exec(sessao, vSessao);
        return fecha(t, etiqueta);
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), etiqueta);
    }
}

// A row of a pair: its own id, or the failure under the text the operator reads for it.
ResultadoDe<int32_t> clsTesouraria::insereLinhaPar(const LinhaPar& l, const QString& falha)
{
    const MovTesouraria& m = *l.m;
    Colunas c = tesColunasComuns(m);
    c.insert(c.end(), {
        {QStringLiteral("IdMovConta"), l.conta},
        {QStringLiteral("DebMovConta"), valor(l.debito)},
        {QStringLiteral("CreMovConta"), valor(l.credito)},
        {QStringLiteral("ObsMovConta"), texto(m.Observacoes, 250)},
        {QStringLiteral("IdMovAss"), l.associado},
        {QStringLiteral("IdMovRef"), m.MovReferencia},
        {QStringLiteral("ControloData"), data(QDate::currentDate())},
        {QStringLiteral("ControloUser"), texto(users::userFact().CODIGO, 10)},
        {QStringLiteral("PendenteMov"), l.pendente},
        {QStringLiteral("StatusLetraMov"), l.estadoLetra},
        {QStringLiteral("IdContaDest"), l.outraConta},
        {QStringLiteral("IdAssTesMov"), l.assTesouraria},
        {QStringLiteral("DtStLetraMov"), texto(l.dataEstadoLetra)},
    });
    if (m.Sessao != 0) c.push_back({QStringLiteral("IdSessao"), m.Sessao});
    // Errors are caught here and not left to the caller, because origin and destination have
    // different texts for the operator. The remembered id is overwritten by each insert, so after
    // a pair it is the destination row's.
    try {
        const long long id = cn().InsertIdentity(QStringLiteral("MovimentoContaB"), QStringLiteral("IdMovBanco"), c);
        if (id < 0) cn().throwLastError();
        if (id == 0) return Resultado::falha(Falha::Motor, kNaoGravado);
        contaInserida_ = l.conta;
        idInserido_ = int32_t(id);
        return int32_t(id);
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), falha);
    }
}

Resultado clsTesouraria::liga(int32_t linha, int32_t outra, const QString& falha)
{
    // Exactly one row must change. Anything else is refused, and the caller leaves without commit,
    // which removes the pair.
    if (cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET IdMovAss = ? WHERE IdMovBanco = ?"), {outra, linha}) == 1) return {};
    return Resultado::recusada(falha);
}

// Both rows pointing at each other, then the destination account's totals and the origin's.
Resultado clsTesouraria::ligaPar(const MovTesouraria& m, int32_t idOrigem, int32_t idDestino, bool pendenteDestino, bool pendenteOrigem)
{
    // The links can only be completed now, when both rows have their ids.
    if (Resultado r = liga(idOrigem, idDestino, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Origem vs Destino")); !r) return r;
    if (Resultado r = liga(idDestino, idOrigem, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Destino vs Origem")); !r) return r;
    // m.Debito and m.Credito are seen from the origin, so they go in swapped for the destination.
    // Moving 100 out of the origin has Credito 100: the destination gains a debit of 100 and the
    // origin a credit of 100, which is the one its balance has to cover.
    if (Resultado r = ActualizaContaINSERT(m.ContaDestino, m.Credito, m.Debito, m.DataUltMov, m.ValorUltMov, pendenteDestino); !r) return r;
    return ActualizaContaINSERT(m.Conta, m.Debito, m.Credito, m.DataUltMov, m.ValorUltMov, pendenteOrigem);
}

// The pair: origin row, destination row (the amounts swapped), each pointing at the other,
// then both accounts' totals. Each row's id is the one its own insert was given, so a row
// another sale point commits meanwhile is never taken for it.
Resultado clsTesouraria::InserirTransferencia(const MovTesouraria& m, bool pendente)
{
    const QString etiqueta = QStringLiteral("(INS-MOV):");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        const ResultadoDe<int32_t> origem =
            insereLinhaPar({&m, m.Conta, m.ContaDestino, m.Debito, m.Credito, int16_t(pendente ? 1 : 0), m.EstadoLetra, m.MovAssociado, 0,
                            QString()},
                           kFalhaOrigem);
        if (!origem) return origem.resultado();
        // The destination takes the amounts swapped and the origin's id as its link. It is
        // effective even when the origin is pending.
        const ResultadoDe<int32_t> destino =
            insereLinhaPar({&m, m.ContaDestino, m.Conta, m.Credito, m.Debito, 0, 0, *origem, 0, QString()}, kFalhaDestino);
        if (!destino) return destino.resultado();
        // The pending flags match those given to the two rows, so each account's totals move in
        // the columns that fit its row.
        if (Resultado r = ligaPar(m, *origem, *destino, false, pendente); !r) return r;
        return fecha(t, etiqueta);
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), etiqueta);
    }
}

// Moves a bill to another account: first the bill's own record, then the pair of rows and the
// totals of both accounts, in one transaction. It builds the pair itself instead of going through
// InserirMov, because its rows also carry AssTesouraria and DataEstadoLetra.
Resultado clsTesouraria::InserirMovTransfLetras(const TransfLetra& l)
{
    const QString etiqueta = QStringLiteral("(INS-MOV):");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // The condition on EstadoLetra makes this the check as well as the update: a bill that is
        // missing or has left state 0 changes no row, and the transfer is refused before a
        // movement is written.
        const long long n = cn().Exec(QStringLiteral("UPDATE Letra SET EstadoLetra = 0, IdContaLetra = ?, PagoLetra = PagoLetra + 0"
                                                     " WHERE IdLetra = ? AND EstadoLetra = 0"),
                                      {l.ContaDestino, l.Letra});
        if (n != 1) return Resultado::recusada(QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA"));
        MovTesouraria m;
        m.Conta = l.ContaOrigem;
        m.ContaDestino = l.ContaDestino;
        m.Numero = l.Numero;
        m.Descricao = l.Descricao;
        m.Observacoes = l.Observacoes;
        m.DataMov = l.DataMov;
        m.DataVenc = l.DataVenc;
        m.DataValor = l.DataValor;
        m.Debito = l.Debito;
        m.Credito = l.Credito;
        m.TipoMov = l.TipoMov;
        m.TipoEntidade = l.TipoEntidade;
        m.Entidade = l.Entidade;
        m.Bloqueado = l.Bloqueado;
        m.MovReferencia = l.MovReferencia;
        m.CentroCusto = l.CentroCusto;
        m.Categoria = l.Categoria;
        m.Letra = l.Letra;
        // Stored in SituacaoMov of both rows. It does not choose the path here; whether the totals
        // are pending comes from l.Pendente.
        m.Situacao = 7;
        m.Sessao = l.Sessao;
        m.DataUltMov = l.DataUltMov;
        m.ValorUltMov = l.ValorUltMov;
        const ResultadoDe<int32_t> origem = insereLinhaPar(
            {&m, m.Conta, m.ContaDestino, m.Debito, m.Credito, 0, 0, l.MovAssociado, l.AssTesouraria, l.DataEstadoLetra}, kFalhaOrigem);
        if (!origem) return origem.resultado();
        const ResultadoDe<int32_t> destino = insereLinhaPar(
            {&m, m.ContaDestino, m.Conta, m.Credito, m.Debito, 0, 0, *origem, l.AssTesouraria, l.DataEstadoLetra}, kFalhaDestino);
        if (!destino) return destino.resultado();
        if (Resultado r = ligaPar(m, *origem, *destino, l.Pendente, l.Pendente); !r) return r;
        return fecha(t, etiqueta);
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), etiqueta);
    }
}

// Turns a caller's request into a full movement and hands it to InserirMov. The user and the
// control date are set here, not taken from the request. Fields that are not copied keep their
// defaults, among them Letra, EstadoLetra, MovAssociado and MovReferencia.
Resultado clsTesouraria::RegistarMovimento(const RegistoMovTesouraria& r)
{
    MovTesouraria m;
    m.Conta = r.Conta;
    m.ContaDestino = r.ContaDestino;
    m.Numero = r.Numero;
    m.TipoMov = r.TipoMov;
    m.Descricao = r.Descricao;
    m.Banco = r.Banco;
    m.Balcao = r.Balcao;
    m.DataMov = r.DataMov;
    m.DataVenc = r.DataVenc;
    m.DataValor = r.DataValor;
    m.TipoEntidade = r.TipoEntidade;
    m.Entidade = r.Entidade;
    m.Debito = r.Debito;
    m.Credito = r.Credito;
    m.Observacoes = r.Observacoes;
    m.Bloqueado = r.Bloqueado;
    m.MovCC = r.MovCC;
    m.ControloData = QDate::currentDate();
    m.ControloUser = users::userFact().CODIGO;
    m.DataUltMov = r.DataMov;
    // Signed, unlike the debit and credit: 30 coming in is kept as 30 and 30 going out as -30.
    m.ValorUltMov = r.Debito - r.Credito;
    m.CentroCusto = r.CentroCusto;
    m.Categoria = r.Categoria;
    m.Pendente = r.Pendente;
    m.Situacao = r.Situacao;
    m.Sessao = r.Sessao;
    m.TotalMov = r.TotalMov;
    m.Troco = r.Troco;
    m.IdMovOld = r.IdMovOld;
    m.Origem = r.Origem;
    m.Documento = r.Documento;
    m.LinhaDocumento = r.LinhaDocumento;
    m.RefInterna = r.RefInterna;
    m.RefExterna = r.RefExterna;
    return InserirMov(m);
}

ResultadoDe<int32_t> clsTesouraria::ProcuraIDMovimento(int32_t conta)
{
    // Prefers the id this object was given by its own insert, which movements added elsewhere
    // cannot change. After a transfer that id belongs to the destination account, so asking for
    // the origin goes on to the query.
    if (idInserido_ > 0 && contaInserida_ == conta) return idInserido_;
    try {
        // The highest id of the account, which may be another user's movement. With GROUP BY an
        // account without movements gives no row, where MAX alone would give one holding NULL; the
        // answer is then 0.
        const db::Recordset rs = cn().Query(
            QStringLiteral("SELECT MAX(IdMovBanco) AS Ultimo FROM MovimentoContaB WHERE IdMovConta = ? GROUP BY IdMovConta"), {conta});
        return rs.isEmpty() ? 0 : int32_t(rs.Long(QStringLiteral("Ultimo")));
    } catch (const db::DbError& e) {
        return e.resultado();
    }
}

// A guarded update of a movement that changed nothing: the movement is there but no longer as
// it was read (another sale point got there first), or it is not there at all.
Resultado clsTesouraria::semLinha(int32_t movimento, const QString& texto) const
{
    const bool existe = cn().Existe(QStringLiteral("SELECT 1 FROM MovimentoContaB WHERE IdMovBanco = ?"), {movimento});
    return Resultado::falha(existe ? Falha::Conflito : Falha::Recusada, texto);
}

// Switches a movement between pending and effective and carries its amounts from one pair of
// account totals to the other. debito and credito are not read from the movement, so the caller
// must pass the movement's own amounts or the totals will no longer match it.
Resultado clsTesouraria::AlterarEstadoPendente(int32_t movimento, int32_t conta, Currency debito, Currency credito, int16_t estadoActual)
{
    const QString etiqueta = QStringLiteral("(TES-P01)");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        // ABS(PendenteMov - 1) turns 1 into 0 and 0 into 1. The condition on the state the caller
        // read keeps a second request from switching it back and moving the amounts twice.
        long long n = cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET PendenteMov = ABS(PendenteMov - 1)"
                                               " WHERE IdMovBanco = ? AND PendenteMov = ?"),
                                {movimento, estadoActual});
        if (n != 1) return semLinha(movimento, etiqueta + QStringLiteral("Movimento Bancário não encontrado"));
        // Pending becomes effective (or back): no control, the money is already in the account.
        const QString mais = estadoActual != 0 ? QStringLiteral("+") : QStringLiteral("-");
        const QString menos = estadoActual != 0 ? QStringLiteral("-") : QStringLiteral("+");
        // Making a pending debit of 50 effective adds 50 to AcumDebContaB and takes 50 from
        // AcumDebPendente. The balance used by the controls adds both columns, so it stays the
        // same.
        n = cn().Exec(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = ROUND(AcumDebContaB %1 ?, 4),"
                                     " AcumCreContaB = ROUND(AcumCreContaB %1 ?, 4), AcumDebPendente = ROUND(AcumDebPendente %2 ?, 4),"
                                     " AcumCrePendente = ROUND(AcumCrePendente %2 ?, 4) WHERE IdContaB = ?")
                          .arg(mais, menos),
                      {valor(debito), valor(credito), valor(debito), valor(credito), conta});
        // Returning without commit also undoes the change of state above.
        if (n != 1) return Resultado::recusada(etiqueta + QStringLiteral(" Conta Bancária não encontrada."));
        if (t.Commit()) return {};
        // Sends a failed commit to the handler below, so it is reported in the same way as a
        // failed statement.
        cn().throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaSob(e.resultado(), etiqueta + QStringLiteral("Contas em Uso por Outro Utilizador."));
    }
}
