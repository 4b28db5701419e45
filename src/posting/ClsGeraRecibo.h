#pragma once
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "documents/clsMoeda.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

namespace db { class Connection; }
class clsEditarDoc;

// Writes a receipt for one closed sales document still owed: numbers it in the receipt type,
// posts its current-account entry (with its treasury movement and the customer's totals),
// stamps the till session on it, settles the paid document's entry against it and signs it.
// Prints nothing and runs inside the caller's transaction on AdoCn (begins, commits and rolls
// back nothing): on a failure the caller rolls everything back. One writer per receipt.
class ClsGeraRecibo {
public:
    ClsGeraRecibo();
    ~ClsGeraRecibo();

    clsEditarDoc& EuDoc() { return *euDoc_; }
    int32_t ContaID = 0;   // treasury account that receives the payment
    int32_t TipoPagID = 0; // payment kind (TipoPagamento)
    int32_t TipoDocID = 0; // the receipt's document type
    int32_t DocID = 0;     // the paid document
    int32_t DocCCID() const { return docCCID_; }
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn);

    // Refused (nothing to keep) for a missing type, payment kind or account, or a paid document
    // not found closed; the numbering's, posting's, settlement's and signer's failures as they
    // gave them; an engine's failure under its step's tag, its words apart.
    platform::Resultado CriarNovoRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao);
    // CriarNovoRecibo in a unit of its own, committed. A commit whose answer never came is looked
    // up before anything is told: found stored, done (its number registered, to be printed); found
    // missing, Motor saying the receipt was not stored and its number is the next one's; the
    // lookup impossible, Incerta saying so (nothing to print; it is looked up again before the next
    // number of the series is registered).
    platform::Resultado GravarRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao);

private:
    platform::Resultado criaRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao);
    platform::Resultado GetDados(Currency valor);
    platform::Resultado DadosTesouraria();
    platform::Resultado InserirRecibo();

    std::unique_ptr<clsEditarDoc> euDoc_;
    db::Connection* adoCn_ = nullptr;
    int32_t docCCID_ = 0;
    QDate emissao_;
    Currency valor_;
    int32_t ccPago_ = 0;
    clsFichaEntidade ficha_;
    clsPagamento pagamentos_;
    clsMoeda moeda_;
    int16_t tipoEntidade_ = 1;
    int32_t sessao_ = 0;
    QString numeroSaft_;  // "RC A/3" once signed or numbered for the AT
    QString assinatura_;  // what the signature gave it
};
