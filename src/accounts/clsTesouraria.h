#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"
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
// transaction it joins it, so a failed result has already rolled the whole unit back; on its
// own it commits or leaves nothing. Shared totals and states change only by one guarded UPDATE
// whose affected-row count is the answer: two sale points can never both pass an account's
// balance control on the same money.
//
// Every operation answers its outcome: refused (a control, a row not found or no longer as it
// was read), the engine's failure or another session's conflict as the connection classed it,
// the operator's text as the treasury always gave it ("(INS-MOV)", "(TES-P01)", "(ELI-MOV-13)",
// ...) with the engine's words apart. Nothing is shown from here. Debits, credits and
// last-movement values are Currency, stored as they are. One object, one thread.
class clsTesouraria {
public:
    clsTesouraria();

    void setAdoCn(db::Connection* cn);
    db::Connection* AdoCn() const { return cn_; }

    // ---- account totals
    // Adds a movement to the account's effective (or pending) totals. Refused (no row changed)
    // when the account is missing, or a credit would take the balance below -MaxSaldoContaB
    // while CtrSaldoContaB is on; a pending movement must also keep the pending totals within
    // MaxPendContaB while CtrPendContaB is on.
    platform::Resultado ActualizaContaINSERT(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov,
                                             Currency valorUltMov, bool pendente);
    // Takes a removed movement out of the totals; with controlo, a debit may not take the
    // balance below -MaxSaldoContaB.
    platform::Resultado ActualizaContaDELETE(int32_t conta, Currency debito, Currency credito, bool pendente, bool controlo);

    // ---- posting
    // One movement (situation below 2, or origin 1, without destination) or a linked transfer
    // pair (situation 2 or more with a destination account); anything else: "SITUACAO DO
    // MOVIMENTO INVÁLIDA." and nothing written.
    platform::Resultado InserirMov(const MovTesouraria& m);
    // With Lote, on an engine that writes a movement with its account and session in one
    // statement, that statement joins the batch and its answer (a refusal's text) is heard when
    // the batch has run.
    db::Lote* Lote = nullptr;
    // One movement: the row, the account totals, then the till session's totals.
    platform::Resultado InserirMovSimples(const MovTesouraria& m);
    // Moves an open bill to another account and posts the transfer pair (situation 7).
    platform::Resultado InserirMovTransfLetras(const TransfLetra& l);
    platform::Resultado RegistarMovimento(const RegistoMovTesouraria& r);
    // The highest movement id of the account (0 when none). When this object has just written
    // a movement on that account (after a transfer pair: its destination row), that row's own
    // id: another sale point may commit a higher one meanwhile.
    platform::ResultadoDe<int32_t> ProcuraIDMovimento(int32_t conta);

    // ---- removal and links
    // EliminarMovCC gives back the session's and the account's totals but keeps the movement:
    // a signed document's movements are reversed by rows of their own, never deleted.
    bool ManterMovimentos = false;
    platform::Resultado EliminarMovCC(bool directo, int32_t movimento, int32_t associado, int32_t conta, Currency debito,
                                      Currency credito, int16_t pendente, int32_t contaDestino, int32_t documento, int32_t sessao,
                                      bool permiteIntegrados);
    platform::Resultado EliminarMov(bool semContaCorrente, int32_t movimento, int32_t referencia, int32_t associado, int32_t conta,
                                    Currency debito, Currency credito, int16_t pendente, int32_t contaDestino, bool controlo,
                                    bool origemManual, bool par);
    platform::Resultado LigarMovimentoCC(int32_t movimento, int32_t contaCorrente, int16_t tipoEntidade, int32_t entidade);
    platform::Resultado ActualizaNum(int32_t numero, int32_t tipoMovimento);
    // Flips the movement between pending and effective (only while PendenteMov still equals
    // estadoActual) and moves its amounts between the account's pending and effective totals.
    platform::Resultado AlterarEstadoPendente(int32_t movimento, int32_t conta, Currency debito, Currency credito,
                                              int16_t estadoActual);

    // ---- staging bag (owner kind 0: a document; any other: a current-account entry)
    platform::Resultado CopiarMovimentoSaco(int32_t movimento, int32_t documento);
    platform::Resultado GuardarMovimentoSaco(int32_t documento, clsPagamento& pagamentos);
    platform::Resultado EliminarMovimentoSaco(int16_t tipoDono, int32_t dono);
    // The owner's payment lines into pagamentos, line i for row i; how many were read (0: none
    // there, pagamentos untouched).
    platform::ResultadoDe<int> ConsultaMovimentoSaco(int16_t tipoDono, int32_t dono, clsPagamento& pagamentos);
    platform::ResultadoDe<int> ConsultaMovimento(int32_t tipoDono, int32_t dono, clsPagamento& pagamentos);

    // ---- deposits, responsibilities, batches
    platform::Resultado DesmarcarDepositados(int32_t primeiro, int32_t segundo);
    // A deposit of the listed values from conta into banco; the deposit's own id (its bank row).
    platform::ResultadoDe<int32_t> Depositar(int32_t conta, int32_t banco, int32_t tipoMovimento, const QString& numero,
                                             const QString& descricao, const QDate& data, Currency debito, Currency credito,
                                             ClsTesListaDep* lista);
    platform::Resultado ProcessarDeposito(ClsTesListaDep* lista, int32_t deposito);
    platform::Resultado DesmarcarResponsabilidade(int32_t movimento, int32_t conta, int16_t situacao, int32_t contaCorrente,
                                                  Currency debito, Currency credito);
    // Whether none of the batch's movements is reconciled, integrated or deposited.
    platform::ResultadoDe<bool> PodeTrocarContaLote(int32_t lote);
    // Moves the batch's movements that are neither reconciled, integrated nor deposited from
    // the old account to the new one; their amounts move between the two accounts' totals
    // with them.
    platform::Resultado TrocarContaLote(int32_t lote, int32_t contaAntiga, int32_t contaNova);

private:
    // ActualizaContaINSERT in two halves: its update, and the answer to its count of rows.
    static void contaINSERTSql(int32_t conta, Currency debito, Currency credito, const QDate& dataUltMov, Currency valorUltMov,
                               bool pendente, QString& sql, QVariantList& v);
    platform::Resultado contaINSERTResposta(long long n, bool pendente) const;

    struct LinhaPar;
    db::Connection& cn() const;
    platform::Resultado fecha(db::Transaccao& t, const QString& etiqueta) const;
    platform::ResultadoDe<int32_t> insereLinhaPar(const LinhaPar& l, const QString& falha);
    platform::Resultado semLinha(int32_t movimento, const QString& texto) const;
    platform::Resultado liga(int32_t linha, int32_t outra, const QString& falha);
    platform::Resultado ligaPar(const MovTesouraria& m, int32_t idOrigem, int32_t idDestino, bool pendenteDestino, bool pendenteOrigem);
    platform::Resultado InserirTransferencia(const MovTesouraria& m, bool pendente);
    platform::Resultado EfectivarPendente(int32_t movimento, int32_t conta, int32_t contaCorrente, Currency debito, Currency credito);
    platform::Resultado MarcarDepositado(bool depositoPendente, int32_t movimento, int32_t conta, int32_t deposito,
                                         bool linhaPendente, const QDate& dataValor);
    platform::Resultado alteraNatureza(int32_t contaCorrente, bool liquidar);
    platform::ResultadoDe<int> preencheLinhas(const QString& sql, const QVariantList& valores, clsPagamento& pagamentos, bool doSaco);

    db::Connection* cn_ = nullptr;
    users::clsControloLog log_;
    int32_t contaInserida_ = 0; // account and id of the last row this object wrote
    int32_t idInserido_ = 0;
};
