#pragma once
#include "platform/Currency.h"
#include "users/clsControloLog.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <utility>
#include <vector>

namespace db { class Connection; class Lote; class Transaccao; }
class clsPagamento;
class ClsTesListaDep;

// One treasury movement as InserirMov posts it: the caller's arguments, in their classic order.
// Texts longer than their columns are cut (number 20, description 50, bank 20, branch 30,
// bank movement description and references 50) and every "'" is stored as "´".
struct MovTesouraria {
    int32_t Conta = 0;          // IdMovConta
    int32_t ContaDestino = 0;   // 0: one movement; the other account of a transfer pair
    QString Numero;             // NumDocInterno
    int32_t TipoMov = 0;        // IdTipoMovInterno (TipoPagamento)
    QString Descricao;          // DescMovInterno
    QString Banco;
    QString Balcao;
    QDate DataMov;              // DtMovConta
    QDate DataVenc;             // DtVencInterno and DtBaseMov
    QDate DataValor;            // DtValorConta
    int16_t TipoEntidade = 0;   // TipoEntMovConta
    int32_t Entidade = 0;       // IdEntidade
    Currency Debito;            // money into the account
    Currency Credito;           // money out of the account
    QString Observacoes;        // whole on one movement, 250 characters on a transfer pair
    int32_t TipoMovBanco = 0;   // IDTIPOMOVBANCO
    QString DescMovBanco;
    QString NumExtracto;        // NEXTRCONTA
    QString DataConciliacao;    // DTCONSCONTA, kept as the text given
    int16_t Verificado = 0;
    int16_t Actualizado = 0;
    int16_t Bloqueado = 0;
    int32_t MovAssociado = 0;   // IdMovAss of a transfer's origin row until the pair is linked
    int32_t MovReferencia = 0;  // IdMovRef of both rows of a transfer
    int32_t MovCC = 0;          // IdMovCC: the current-account entry paid
    QDate ControloData;         // one movement only
    QString ControloUser;       // one movement only
    QDate DataUltMov;           // DtUltMovContaB of the account(s)
    Currency ValorUltMov;       // UValMovContaB of the account(s)
    int32_t CentroCusto = 0;
    int32_t Categoria = 0;
    int16_t Pendente = 0;       // one movement only: a pair takes it from situation 7
    int16_t EstadoLetra = 0;    // StatusLetraMov
    int32_t Letra = 0;          // IdLetra
    int16_t Situacao = 0;       // SituacaoMov: 2 or more is a transfer code
    int32_t Sessao = 0;         // IdSessao: the till session whose totals follow
    Currency TotalMov;          // amount tendered
    Currency Troco;             // change given
    int32_t IdMovOld = 0;       // id in the system the movement was imported from
    int16_t Origem = 0;         // OriTesMov: 1 with no destination posts one movement always
    int32_t Documento = 0;      // IdDocTes
    int32_t LinhaDocumento = 0; // IdLinDocTes
    QString RefInterna;
    QString RefExterna;
};

// The typed front end's arguments (RegistarMovimento).
struct RegistoMovTesouraria {
    int32_t Conta = 0, ContaDestino = 0, TipoMov = 0;
    QString Numero, Descricao, Observacoes, Banco, Balcao;
    QDate DataMov, DataValor, DataVenc;
    Currency Debito, Credito;
    int16_t Bloqueado = 0;
    int32_t MovCC = 0, Categoria = 0, CentroCusto = 0, Entidade = 0;
    int16_t TipoEntidade = 0, Pendente = 0, Situacao = 0;
    int32_t Sessao = 0;
    Currency TotalMov, Troco;
    int32_t IdMovOld = 0;
    int16_t Origem = 0;
    int32_t Documento = 0, LinhaDocumento = 0;
    QString RefInterna, RefExterna;
};

// The arguments of a bill transfer (InserirMovTransfLetras).
struct TransfLetra {
    int32_t ContaOrigem = 0, ContaDestino = 0;
    QString Numero, Descricao, Observacoes;
    QDate DataMov, DataVenc, DataValor;
    Currency Debito, Credito;
    int32_t TipoMov = 0;
    int16_t TipoEntidade = 0;
    int32_t Entidade = 0;
    int16_t Bloqueado = 0;
    int32_t MovAssociado = 0, MovReferencia = 0;
    QDate DataUltMov;
    Currency ValorUltMov;
    bool Pendente = false;
    int32_t Letra = 0, CentroCusto = 0, Categoria = 0;
    int32_t AssTesouraria = 0;  // IdAssTesMov
    QString DataEstadoLetra;    // DtStLetraMov, kept as the text given
    int32_t Sessao = 0;
};

// The treasury: movements of cash and bank accounts (MovimentoContaB) and each account's
// running totals (Contabanco), effective and pending, under the account's balance and pending
// controls; the till session's totals follow every movement posted with it. Also: removal of
// movements, links to current-account entries, the pending flag, the staging bag of a
// document's payments (SacoTes), bank deposits, released responsibilities and the move of a
// batch's movements to another account.
//
// Set AdoCn first. Every write runs under a db::Transaccao on AdoCn: inside the caller's open
// transaction it joins it, so a false result (or a thrown database error) has already rolled
// the whole unit back; on its own it commits or leaves nothing. Shared totals and states change
// only by one guarded UPDATE whose affected-row count is the answer: two sale points can never
// both pass an account's balance control on the same money.
//
// A false result leaves its reason in MsgErro (success does not clear it). Where the classic
// operation let database errors reach its caller, they throw db::DbError here. Debits, credits
// and last-movement values are Currency, stored as they are. One object, one thread.
class clsTesouraria {
public:
    clsTesouraria();

    QString MsgErro;
    // The id ProcuraIDMovimento found last (after a transfer pair: its destination row).
    int32_t LastIDMov() const { return lastIdMov_; }
    void setAdoCn(db::Connection* cn);
    db::Connection* AdoCn() const { return cn_; }

    // ---- account totals
    // Adds a movement to the account's effective (or pending) totals. Refused (no row changed)
    // when the account is missing, or a credit would take the balance below -MaxSaldoContaB
    // while CtrSaldoContaB is on; a pending movement must also keep the pending totals within
    // MaxPendContaB while CtrPendContaB is on.
    bool ActualizaContaINSERT(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov,
                              Currency valorUltMov, bool pendente);
    // Takes a removed movement out of the totals; with controlo, a debit may not take the
    // balance below -MaxSaldoContaB.
    bool ActualizaContaDELETE(int32_t conta, Currency debito, Currency credito, bool pendente, bool controlo);

    // ---- posting
    // One movement (situation below 2, or origin 1, without destination) or a linked transfer
    // pair (situation 2 or more with a destination account); anything else: "SITUACAO DO
    // MOVIMENTO INVÁLIDA." and nothing written.
    bool InserirMov(const MovTesouraria& m);
    // With Lote, on an engine that writes a movement with its account and session in one
    // statement, that statement joins the batch and its answer is heard when the batch has run
    // (its refusal's message is also MsgErro).
    db::Lote* Lote = nullptr;
    // One movement: the row, the account totals, then the till session's totals.
    bool InserirMovSimples(const MovTesouraria& m);
    // Moves an open bill to another account and posts the transfer pair (situation 7).
    bool InserirMovTransfLetras(const TransfLetra& l);
    bool RegistarMovimento(const RegistoMovTesouraria& r);
    // The highest movement id of the account (0 when none), also kept in LastIDMov. When this
    // object has just written a movement on that account, that row's own id: another sale
    // point may commit a higher one meanwhile.
    int32_t ProcuraIDMovimento(int32_t conta);

    // ---- removal and links
    bool EliminarMovCC(bool directo, int32_t movimento, int32_t associado, int32_t conta, Currency debito,
                       Currency credito, int16_t pendente, int32_t contaDestino, int32_t documento, int32_t sessao,
                       bool permiteIntegrados);
    bool EliminarMov(bool semContaCorrente, int32_t movimento, int32_t referencia, int32_t associado, int32_t conta,
                     Currency debito, Currency credito, int16_t pendente, int32_t contaDestino, bool controlo,
                     bool origemManual, bool par);
    bool LigarMovimentoCC(int32_t movimento, int32_t contaCorrente, int16_t tipoEntidade, int32_t entidade);
    bool ActualizaNum(int32_t numero, int32_t tipoMovimento);
    // Flips the movement between pending and effective (only while PendenteMov still equals
    // estadoActual) and moves its amounts between the account's pending and effective totals.
    bool AlterarEstadoPendente(int32_t movimento, int32_t conta, Currency debito, Currency credito, int16_t estadoActual);

    // ---- staging bag (owner kind 0: a document; any other: a current-account entry)
    bool CopiarMovimentoSaco(int32_t movimento, int32_t documento);
    bool GuardarMovimentoSaco(int32_t documento, clsPagamento& pagamentos);
    bool EliminarMovimentoSaco(int16_t tipoDono, int32_t dono);
    bool ConsultaMovimentoSaco(int16_t tipoDono, int32_t dono, clsPagamento& pagamentos);
    bool ConsultaMovimento(int32_t tipoDono, int32_t dono, clsPagamento& pagamentos);

    // ---- deposits, responsibilities, batches
    bool DesmarcarDepositados(int32_t primeiro, int32_t segundo);
    bool Depositar(int32_t conta, int32_t banco, int32_t tipoMovimento, const QString& numero, const QString& descricao,
                   const QDate& data, Currency debito, Currency credito, ClsTesListaDep* lista, int32_t& deposito);
    bool ProcessarDeposito(ClsTesListaDep* lista, int32_t deposito);
    bool DesmarcarResponsabilidade(int32_t movimento, int32_t conta, int16_t situacao, int32_t contaCorrente,
                                   Currency debito, Currency credito);
    bool PodeTrocarContaLote(int32_t lote);
    // Moves the batch's movements that are neither reconciled, integrated nor deposited from
    // the old account to the new one; their amounts move between the two accounts' totals
    // with them.
    bool TrocarContaLote(int32_t lote, int32_t contaAntiga, int32_t contaNova);

private:
    // ActualizaContaINSERT in two halves: its update, and the answer to its count of rows.
    static void contaINSERTSql(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov, Currency valorUltMov,
                               bool pendente, QString& sql, QVariantList& v);
    bool contaINSERTResposta(long long n, bool pendente);

    struct LinhaPar;
    db::Connection& cn() const;
    bool fecha(db::Transaccao& t, const QString& etiqueta);
    int32_t insereLinhaPar(const LinhaPar& l);
    bool liga(int32_t linha, int32_t outra, const QString& falha);
    bool InserirTransferencia(const MovTesouraria& m, bool pendente);
    bool DesbloquearMovRef(int32_t primeiro, int32_t segundo);
    bool EfectivarPendente(int32_t movimento, int32_t conta, int32_t contaCorrente, Currency debito, Currency credito);
    bool MarcarDepositado(bool depositoPendente, int32_t movimento, int32_t conta, int32_t deposito,
                          bool linhaPendente, const QDate& dataValor);
    bool alteraNatureza(int32_t contaCorrente, bool liquidar);
    bool preencheLinhas(const QString& sql, const QVariantList& valores, clsPagamento& pagamentos, bool doSaco);

    db::Connection* cn_ = nullptr;
    users::clsControloLog log_;
    int32_t lastIdMov_ = 0;
    int32_t contaInserida_ = 0; // account and id of the last row this object wrote
    int32_t idInserido_ = 0;
};
