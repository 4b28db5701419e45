#include "accounts/clsTesouraria.h"
#include "accounts/TesourariaComum.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

#include <stdexcept>

using namespace tesouraria;

namespace {

// The balance every control reads, on the row before the update, kept to four decimals so
// that both engines compare the same amounts.
const QString kSaldoMaisMaximo = QStringLiteral(
    "ROUND((AcumDebContaB + AcumDebPendente) - (AcumCreContaB + AcumCrePendente) + COALESCE(MaxSaldoContaB, 0), 4)");

using Colunas = std::vector<std::pair<QString, QVariant>>;

// The columns one movement and both rows of a transfer pair write alike.
Colunas tesColunasComuns(const MovTesouraria& m)
{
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
    const MovTesouraria* m = nullptr;
    int32_t conta = 0, outraConta = 0;
    Currency debito = 0, credito = 0;
    int16_t pendente = 0, estadoLetra = 0;
    int32_t associado = 0;
    int32_t assTesouraria = 0;
    QString dataEstadoLetra;
};

clsTesouraria::clsTesouraria() = default;

void clsTesouraria::setAdoCn(db::Connection* cn)
{
    cn_ = cn;
    log_.AdoCn = cn;
}

db::Connection& clsTesouraria::cn() const
{
    if (!cn_) throw std::logic_error("clsTesouraria: AdoCn not set");
    return *cn_;
}

// Closes a write's guard: the commit of a transaction of its own may fail.
bool clsTesouraria::fecha(db::Transaccao& t, const QString& etiqueta)
{
    if (t.Commit()) return true;
    MsgErro = etiqueta + cn().lastError();
    return false;
}

bool clsTesouraria::ActualizaContaINSERT(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov,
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
    sql = QStringLiteral("UPDATE Contabanco SET UValMovContaB = ?, DtUltMovContaB = ?, ");
    v << valor(valorUltMov) << data(dataUltMov);
    if (!pendente) {
        sql += QStringLiteral("AcumDebContaB = ROUND(AcumDebContaB + ?, 4), AcumCreContaB = ROUND(AcumCreContaB + ?, 4)"
                              " WHERE IdContaB = ?");
        v << valor(debito) << valor(credito) << conta;
        if (credito > Currency(0)) {
            sql += QStringLiteral(" AND (CtrSaldoContaB = 0 OR ") + kSaldoMaisMaximo + QStringLiteral(" >= ?)");
            v << valor(credito);
        }
    } else {
        sql += QStringLiteral("AcumDebPendente = ROUND(AcumDebPendente + ?, 4), AcumCrePendente = ROUND(AcumCrePendente + ?, 4)"
                              " WHERE IdContaB = ? AND (CtrSaldoContaB = 0 OR ")
             + kSaldoMaisMaximo
             + QStringLiteral(" >= ROUND(AcumCrePendente + ?, 4)) AND (CtrPendContaB = 0"
                              " OR ROUND(AcumDebPendente + ?, 4) <= COALESCE(MaxPendContaB, 0)"
                              " OR (ROUND(AcumCrePendente + ?, 4) <= COALESCE(MaxPendContaB, 0) AND CtrCreContaB = 1))");
        v << valor(debito) << valor(credito) << conta << valor(credito) << valor(debito) << valor(credito);
    }
}

bool clsTesouraria::contaINSERTResposta(long long n, bool pendente)
{
    if (n == 1) return true;
    if (n < 0) MsgErro = QStringLiteral("(INS-AC)Contas em Uso por Outro Utilizador.");
    else if (pendente) MsgErro = QStringLiteral("Conta sem saldo efectivo ou em pendentes para registo do movimento");
    else MsgErro = QStringLiteral("Conta sem saldo efectivo para registo do movimento");
    return false;
}

bool clsTesouraria::ActualizaContaDELETE(int32_t conta, Currency debito, Currency credito, bool pendente, bool controlo)
{
    QString sql = pendente ? QStringLiteral("UPDATE Contabanco SET AcumDebPendente = ROUND(AcumDebPendente - ?, 4),"
                                            " AcumCrePendente = ROUND(AcumCrePendente - ?, 4) WHERE IdContaB = ?")
                           : QStringLiteral("UPDATE Contabanco SET AcumDebContaB = ROUND(AcumDebContaB - ?, 4),"
                                            " AcumCreContaB = ROUND(AcumCreContaB - ?, 4) WHERE IdContaB = ?");
    QVariantList v{valor(debito), valor(credito), conta};
    // Taking a credit out only raises the balance: never refused.
    if (controlo && debito > Currency(0)) {
        sql += QStringLiteral(" AND (CtrSaldoContaB = 0 OR ") + kSaldoMaisMaximo + QStringLiteral(" >= ?)");
        v << valor(debito);
    }
    const long long n = cn().Execute(sql, v);
    if (n == 1) return true;
    MsgErro = n < 0 ? QStringLiteral("(DEL-AC)Contas em Uso por Outro Utilizador.")
                    : QStringLiteral("Controlo de saldo ") + cr + QStringLiteral("não permite eliminar movimento!");
    return false;
}

bool clsTesouraria::InserirMov(const MovTesouraria& m)
{
    if (m.Origem == 1 && m.ContaDestino == 0) return InserirMovSimples(m);
    if (m.Situacao >= 2 && m.ContaDestino > 0) return InserirTransferencia(m, m.Situacao == 7);
    if (m.Situacao < 2 && m.ContaDestino == 0) return InserirMovSimples(m);
    MsgErro = QStringLiteral("SITUACAO DO MOVIMENTO INVÁLIDA.");
    return false;
}

bool clsTesouraria::InserirMovSimples(const MovTesouraria& m)
{
    const QString etiqueta = QStringLiteral("(INS-MOV):");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        Colunas c = tesColunasComuns(m);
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
            const QString com = (m.Sessao > 0 ? QStringLiteral("s AS (") + sessao + QStringLiteral("), ") : QString()) + QStringLiteral("c AS (")
                              + conta + QStringLiteral(" RETURNING 1)");
            const QString tudo = tesouraria::insercaoCom(com, QStringLiteral("MovimentoContaB"), c, QStringLiteral("IdMovBanco"),
                                                         QStringLiteral("(SELECT COUNT(*) FROM c) AS Contas"), v);
            if (Lote) {
                const int32_t contaMov = m.Conta;
                const bool pendente = m.Pendente != 0;
                Lote->junta(
                    tudo, v,
                    [this, contaMov, pendente](long long, const db::Recordset& rs) {
                        if (rs.Eof() || rs.Long(QStringLiteral("IdMovBanco")) == 0) return MsgErro = QStringLiteral("(INS-MOV)Movimento não pode ser Gravado.");
                        contaInserida_ = contaMov;
                        idInserido_ = int32_t(rs.Long(QStringLiteral("IdMovBanco")));
                        return contaINSERTResposta(rs.Long(QStringLiteral("Contas")), pendente) ? QString() : MsgErro;
                    },
                    [this, etiqueta](const db::DbError& e) { return MsgErro = etiqueta + e.description(); }, true, true);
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
        if (id == 0) {
            MsgErro = QStringLiteral("(INS-MOV)Movimento não pode ser Gravado.");
            return false;
        }
        contaInserida_ = m.Conta;
        idInserido_ = int32_t(id);
        if (!contaINSERTResposta(juntas ? contas : cn().Execute(conta, vConta), m.Pendente != 0)) return false;
        if (m.Sessao > 0 && !juntas) cn().Exec(sessao, vSessao);
        return fecha(t, etiqueta);
    } catch (const db::DbError& e) {
        MsgErro = etiqueta + e.description();
        return false;
    }
}

int32_t clsTesouraria::insereLinhaPar(const LinhaPar& l)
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
    const long long id = cn().InsertIdentity(QStringLiteral("MovimentoContaB"), QStringLiteral("IdMovBanco"), c);
    if (id < 0) cn().throwLastError();
    if (id > 0) {
        contaInserida_ = l.conta;
        idInserido_ = int32_t(id);
    }
    return int32_t(id);
}

bool clsTesouraria::liga(int32_t linha, int32_t outra, const QString& falha)
{
    if (cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET IdMovAss = ? WHERE IdMovBanco = ?"), {outra, linha}) == 1) return true;
    MsgErro = falha;
    return false;
}

// The pair: origin row, destination row (the amounts swapped), each pointing at the other,
// then the destination account's totals and the origin's. Each row's id is the one its own
// insert was given, so a row another sale point commits meanwhile is never taken for it.
bool clsTesouraria::InserirTransferencia(const MovTesouraria& m, bool pendente)
{
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    LinhaPar origem{&m, m.Conta, m.ContaDestino, m.Debito, m.Credito, int16_t(pendente ? 1 : 0), m.EstadoLetra,
                    m.MovAssociado, 0, QString()};
    int32_t idOrigem = 0;
    try {
        idOrigem = insereLinhaPar(origem);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErroAposUnidade(QStringLiteral("FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA"), e.number(), e.description());
        MsgErro = QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE ORIGEM DE TESOURARIA.");
        return false;
    }
    if (idOrigem <= 0) return false;
    LinhaPar destino{&m, m.ContaDestino, m.Conta, m.Credito, m.Debito, 0, 0, idOrigem, 0, QString()};
    int32_t idDestino = 0;
    try {
        idDestino = insereLinhaPar(destino);
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErroAposUnidade(QStringLiteral("FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA"), e.number(), e.description());
        MsgErro = QStringLiteral("(INS-MOV)FALHA AO INSERIR MOVIMENTO DE DESTINO DE TESOURARIA.");
        return false;
    }
    if (idDestino <= 0) return false;
    lastIdMov_ = idDestino;
    if (!liga(idOrigem, idDestino, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Origem vs Destino"))) return false;
    if (!liga(idDestino, idOrigem, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Destino vs Origem"))) return false;
    if (!ActualizaContaINSERT(m.ContaDestino, m.Credito, m.Debito, m.DataUltMov, m.ValorUltMov, false)) return false;
    if (!ActualizaContaINSERT(m.Conta, m.Debito, m.Credito, m.DataUltMov, m.ValorUltMov, pendente)) return false;
    return fecha(t, QStringLiteral("(INS-MOV):"));
}

bool clsTesouraria::InserirMovTransfLetras(const TransfLetra& l)
{
    db::Transaccao t(cn());
    if (!t.ok()) cn().throwLastError();
    const long long n = cn().Exec(QStringLiteral("UPDATE Letra SET EstadoLetra = 0, IdContaLetra = ?, PagoLetra = PagoLetra + 0"
                                                 " WHERE IdLetra = ? AND EstadoLetra = 0"),
                                  {l.ContaDestino, l.Letra});
    if (n != 1) {
        MsgErro = QStringLiteral("FICHA DA LETRA NÃO ACTUALIZADA");
        return false;
    }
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
    m.Situacao = 7;
    m.Sessao = l.Sessao;
    const int32_t idOrigem = insereLinhaPar({&m, m.Conta, m.ContaDestino, m.Debito, m.Credito, 0, 0, l.MovAssociado,
                                             l.AssTesouraria, l.DataEstadoLetra});
    if (idOrigem <= 0) return false;
    const int32_t idDestino = insereLinhaPar({&m, m.ContaDestino, m.Conta, m.Credito, m.Debito, 0, 0, idOrigem,
                                              l.AssTesouraria, l.DataEstadoLetra});
    if (idDestino <= 0) return false;
    lastIdMov_ = idDestino;
    if (!liga(idOrigem, idDestino, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Origem vs Destino"))) return false;
    if (!liga(idDestino, idOrigem, QStringLiteral("FALHA NA TRANSFERÊNCIA - Ligação Destino vs Origem"))) return false;
    if (!ActualizaContaINSERT(l.ContaDestino, l.Credito, l.Debito, l.DataUltMov, l.ValorUltMov, l.Pendente)) return false;
    if (!ActualizaContaINSERT(l.ContaOrigem, l.Debito, l.Credito, l.DataUltMov, l.ValorUltMov, l.Pendente)) return false;
    return fecha(t, QStringLiteral("(INS-MOV):"));
}

bool clsTesouraria::RegistarMovimento(const RegistoMovTesouraria& r)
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

int32_t clsTesouraria::ProcuraIDMovimento(int32_t conta)
{
    lastIdMov_ = 0;
    if (idInserido_ > 0 && contaInserida_ == conta) {
        lastIdMov_ = idInserido_;
        return lastIdMov_;
    }
    const db::Recordset rs = cn().Query(
        QStringLiteral("SELECT MAX(IdMovBanco) AS Ultimo FROM MovimentoContaB WHERE IdMovConta = ? GROUP BY IdMovConta"), {conta});
    if (!rs.isEmpty()) lastIdMov_ = int32_t(rs.Long(QStringLiteral("Ultimo")));
    return lastIdMov_;
}

bool clsTesouraria::AlterarEstadoPendente(int32_t movimento, int32_t conta, Currency debito, Currency credito, int16_t estadoActual)
{
    MsgErro = QStringLiteral("(TES-P01)");
    try {
        db::Transaccao t(cn());
        if (!t.ok()) cn().throwLastError();
        long long n = cn().Exec(QStringLiteral("UPDATE MovimentoContaB SET PendenteMov = ABS(PendenteMov - 1)"
                                               " WHERE IdMovBanco = ? AND PendenteMov = ?"),
                                {movimento, estadoActual});
        if (n != 1) {
            MsgErro += QStringLiteral("Movimento Bancário não encontrado");
            return false;
        }
        // Pending becomes effective (or back): no control, the money is already in the account.
        const QString mais = estadoActual != 0 ? QStringLiteral("+") : QStringLiteral("-");
        const QString menos = estadoActual != 0 ? QStringLiteral("-") : QStringLiteral("+");
        n = cn().Exec(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = ROUND(AcumDebContaB %1 ?, 4),"
                                     " AcumCreContaB = ROUND(AcumCreContaB %1 ?, 4), AcumDebPendente = ROUND(AcumDebPendente %2 ?, 4),"
                                     " AcumCrePendente = ROUND(AcumCrePendente %2 ?, 4) WHERE IdContaB = ?")
                          .arg(mais, menos),
                      {valor(debito), valor(credito), valor(debito), valor(credito), conta});
        if (n != 1) {
            MsgErro += QStringLiteral(" Conta Bancária não encontrada.");
            return false;
        }
        if (t.Commit()) return true;
        cn().throwLastError();
    } catch (const db::DbError&) {
        MsgErro += QStringLiteral("Contas em Uso por Outro Utilizador.");
    }
    return false;
}
