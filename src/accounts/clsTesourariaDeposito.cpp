// Bank deposits, released responsibilities and the move of a current-account batch's
// movements to another account.
#include "accounts/ClsTesListaDep.h"
#include "accounts/TesourariaComum.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsTesouraria.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

#include <map>

using namespace tesouraria;

namespace {

// The movements of a batch: those paying an entry listed in the batch.
const QString kMovimentosDoLote = QStringLiteral(
    " IdMovCC IN (SELECT C.IdCC FROM CCorrente C INNER JOIN LoteCCDetail D ON D.IdCC = C.IdCC"
    " INNER JOIN LoteCC L ON L.IdLoteCC = D.IdLoteCC WHERE L.IdLoteCC = ?)");

QString depIds(const std::vector<int32_t>& ids)
{
    QStringList t;
    for (int32_t id : ids) t << QString::number(id);
    return t.join(QStringLiteral(", "));
}

} // namespace

bool clsTesouraria::alteraNatureza(int32_t contaCorrente, bool liquidar)
{
    clsContaCorrente cc;
    cc.adoCC = cn_;
    const platform::Resultado r = cc.AlterarNatureza(contaCorrente, liquidar, false);
    if (!r) MsgErro = r.texto();
    return r.ok();
}

bool clsTesouraria::Depositar(int32_t conta, int32_t banco, int32_t tipoMovimento, const QString& numero,
                              const QString& descricao, const QDate& data, Currency debito, Currency credito,
                              ClsTesListaDep* lista, int32_t& deposito)
{
    deposito = -1;
    // A deposit always credits the source account and debits the bank.
    if (!(debito <= Currency(0) && credito > Currency(0))) {
        MsgErro = QStringLiteral("Tentativa de inverter sentido do depósito.");
        return false;
    }
    try {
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
        m.Situacao = int16_t(lista->DepPendente ? 7 : lista->DepNumerario ? 5 : 2);
        if (!InserirMov(m)) return false;
        deposito = LastIDMov();
        if (!lista->DepNumerario && !ProcessarDeposito(lista, deposito)) return false;
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const db::DbError*>(&e);
        MsgErro = QStringLiteral("Falha grave a Depositar.") + cr + u'('
                + (db ? db->description() : QString::fromLocal8Bit(e.what())) + u')';
    }
    return false;
}

bool clsTesouraria::ProcessarDeposito(ClsTesListaDep* lista, int32_t deposito)
{
    if (!lista) {
        MsgErro = QStringLiteral("Lista de valores a depositar não existe.");
        return false;
    }
    const int total = lista->TotalLinhas();
    if (total <= 0) {
        MsgErro = QStringLiteral("Lista de valores a depositar está vazia.");
        return false;
    }
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    for (int i = 1; i <= total; ++i) {
        if (!lista->DepPendente && lista->Pendente(i)
            && !EfectivarPendente(lista->BancoMovID(i), lista->ContaID, lista->CCorrenteID(i),
                                  lista->Debito(i), lista->Credito(i)))
            return false;
        if (!MarcarDepositado(lista->DepPendente, lista->BancoMovID(i), lista->ContaID, deposito, lista->Pendente(i),
                              lista->DataValor))
            return false;
    }
    if (lista->DepPendente) {
        // A pending deposit falls due with the latest of the values in it.
        const QVariant vence = cn().Query(QStringLiteral("SELECT MAX(DtVencInterno) AS Vence FROM MovimentoContaB WHERE IdMovRef = ?"),
                                          {deposito})
                                   .Value(QStringLiteral("Vence"));
        cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET DtVencInterno = ? WHERE IdMovBanco = ?"), {vence, deposito});
        cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET DtVencInterno = ? WHERE IdMovAss = ?"), {vence, deposito});
    }
    if (t.Commit()) return true;
    cn().throwLastError();
}

bool clsTesouraria::EfectivarPendente(int32_t movimento, int32_t conta, int32_t contaCorrente, Currency debito, Currency credito)
{
    if (!AlterarEstadoPendente(movimento, conta, debito, credito, 1)) {
        MsgErro += cr + QStringLiteral("->Movimento Tesouraria Nº[%1]").arg(movimento);
        return false;
    }
    if (contaCorrente > 0 && !alteraNatureza(contaCorrente, true)) {
        MsgErro += cr + QStringLiteral("->Movimento Tesouraria Nº[%1]").arg(movimento) + cr
                 + QStringLiteral("->Movimento C.Corrente Nº[%1]").arg(contaCorrente);
        return false;
    }
    return true;
}

bool clsTesouraria::MarcarDepositado(bool depositoPendente, int32_t movimento, int32_t conta, int32_t deposito,
                                     bool linhaPendente, const QDate& dataValor)
{
    QString sql = QStringLiteral("UPDATE MovimentoContaB SET IdMovRef = ?, ControloData = ?, ControloUser = ?, DtValorConta = ?");
    QVariantList v{deposito, data(QDate::currentDate()), texto(users::userFact().CODIGO, 10), data(dataValor)};
    if (linhaPendente) {
        sql += QStringLiteral(", SituacaoMov = ?");
        v << (depositoPendente ? 8 : 4);
    }
    sql += QStringLiteral(", BloqueadoMov = 1 WHERE IdMovBanco = ? AND IdMovConta = ?");
    v << movimento << conta;
    // Not yet in a deposit and no row of a transfer pair, unless the company allows both.
    if (config::configBase().DepTrf() == 0) sql += QStringLiteral(" AND IdMovRef = 0 AND IdMovAss = 0");
    if (cn().Exec(sql, v) == 1) return true;
    MsgErro = QStringLiteral("(DEP:)->Movimento de Tesouraria Nº[%1] não pode ser depositado.").arg(movimento);
    return false;
}

bool clsTesouraria::DesmarcarDepositados(int32_t primeiro, int32_t segundo)
{
    std::vector<int32_t> ids;
    if (primeiro > 0 && segundo > 0) ids = {primeiro, segundo};
    else if (segundo > 0) ids = {segundo};
    else if (primeiro > 0) ids = {primeiro};
    else return true; // no deposit named: nothing is in it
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
            const QString volta = QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = 0, DtValorConta = DtMovConta"
                                                 " WHERE IdMovBanco = ? AND SituacaoMov = ?");
            if (rs.Long(QStringLiteral("SituacaoMov")) == 4) {
                if (!AlterarEstadoPendente(mov, int32_t(rs.Long(QStringLiteral("IdMovConta"))), rs.Cur(QStringLiteral("DebMovConta")),
                                           rs.Cur(QStringLiteral("CreMovConta")), 0))
                    return false;
                if (cn().Exec(volta, {mov, 4}) != 1) {
                    MsgErro = QStringLiteral("Movimento Pendente não encontrado.");
                    return false;
                }
                if (cc > 0 && !alteraNatureza(cc, false)) return false;
            } else if (cn().Exec(volta, {mov, 8}) != 1) {
                MsgErro = QStringLiteral("Movimento do Pendente Depositado não encontrado.");
                return false;
            }
        }
        cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET BloqueadoMov = 0, IdMovRef = 0 WHERE") + em);
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError&) {
        MsgErro = QStringLiteral("(ACT-MOV-23)Falha ao desmarcar depositados.");
    }
    return false;
}

bool clsTesouraria::DesmarcarResponsabilidade(int32_t movimento, int32_t conta, int16_t situacao, int32_t contaCorrente,
                                              Currency debito, Currency credito)
{
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        if (!AlterarEstadoPendente(movimento, conta, debito, credito, 1)) return false;
        if (situacao != 7) {
            if (cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET SituacaoMov = CASE WHEN SituacaoMov = 0 THEN 10 ELSE 9 END"
                                         " WHERE IdMovBanco = ? AND SituacaoMov = ?"),
                          {movimento, situacao})
                != 1) {
                MsgErro = QStringLiteral("Movimento Pendente não encontrado.");
                return false;
            }
            if (contaCorrente > 0 && !alteraNatureza(contaCorrente, false)) return false;
        }
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError&) {
        MsgErro = QStringLiteral("(ACT-MOV-33)Falha ao desmarcar responsabilidades.");
    }
    return false;
}

bool clsTesouraria::PodeTrocarContaLote(int32_t lote)
{
    // A no-op update counts the batch's movements that are reconciled, integrated or deposited.
    return cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET Registo = Registo WHERE") + kMovimentosDoLote
                         + QStringLiteral(" AND (VerificadoMov <> 0 OR IntegradoMov <> 0 OR IdMovRef <> 0)"),
                     {lote})
        == 0;
}

bool clsTesouraria::TrocarContaLote(int32_t lote, int32_t contaAntiga, int32_t contaNova)
{
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    if (!PodeTrocarContaLote(lote)) {
        MsgErro = QStringLiteral("Lote como movimentos integrados ou conciliados...");
        return false;
    }
    // The rows moved say what they carried, so the two accounts' totals follow exactly them.
    db::Recordset movidos = cn().Query(QStringLiteral("UPDATE MovimentoContaB SET IdMovConta = ? WHERE") + kMovimentosDoLote
                                           + QStringLiteral(" AND VerificadoMov = 0 AND IntegradoMov = 0 AND IdMovRef = 0"
                                                            " AND IdMovConta = ? RETURNING DebMovConta, CreMovConta, PendenteMov"),
                                       {contaNova, lote, contaAntiga});
    if (movidos.isEmpty()) {
        MsgErro = QStringLiteral("Não foram encontrados movimentos para actualizar...");
        return false;
    }
    std::map<bool, std::pair<Currency, Currency>> somas; // pending? -> debit, credit
    for (movidos.MoveFirst(); !movidos.Eof(); movidos.MoveNext()) {
        auto& s = somas[movidos.Long(QStringLiteral("PendenteMov")) != 0];
        s.first += movidos.Cur(QStringLiteral("DebMovConta"));
        s.second += movidos.Cur(QStringLiteral("CreMovConta"));
    }
    for (const auto& [pendente, s] : somas) {
        const QString deb = pendente ? QStringLiteral("AcumDebPendente") : QStringLiteral("AcumDebContaB");
        const QString cre = pendente ? QStringLiteral("AcumCrePendente") : QStringLiteral("AcumCreContaB");
        const QString sql = QStringLiteral("UPDATE Contabanco SET %1 = ROUND(%1 %3 ?, 4), %2 = ROUND(%2 %3 ?, 4) WHERE IdContaB = ?");
        cn().Exec(sql.arg(deb, cre, QStringLiteral("-")), {valor(s.first), valor(s.second), contaAntiga});
        cn().Exec(sql.arg(deb, cre, QStringLiteral("+")), {valor(s.first), valor(s.second), contaNova});
    }
    if (t.Commit()) return true;
    cn().throwLastError();
}
