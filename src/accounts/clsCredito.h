#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>

namespace db { class Connection; }

// Credit control of one entity: its credit figures, its overdue current-account documents
// and whether a new value fits its limit. Reads the entity row (Cliente for kind 1,
// Fornecedor for any other), its CCorrente entries and its open order lines; writes
// nothing and shows nothing. A failed read answers the engine's failure under the method's own
// words, the engine's apart (its number stays with the connection). The connection is
// borrowed. One thread.
class clsCredito {
public:
    bool EstaNoContencioso = false;
    bool ControlaEncomendas() const { return controlaEncomendas_ != 0; }
    void setControlaEncomendas(int v) { controlaEncomendas_ = v; }
    qint16 NumDocAtraso() const { return numDocAtraso_; }
    // Pending-value control: 1 (or -1) counts the entity's responsibilities in the limit.
    qint16 ControlaPendente() const { return qint16(controlaPendente_ < 0 ? -controlaPendente_ : controlaPendente_); }
    void setControlaPendente(qint16 v);
    // The checks run only when it is 1.
    qint16 FazControlo() const { return fazControlo_; }
    void setFazControlo(qint16 v);
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn) { adoCn_ = cn; }
    qint16 MaxDiasAtraso = 0;
    Currency CreditoDisponivel;
    Currency CreditoEncomendas;
    Currency CreditoPendente;
    Currency CreditoEmUso;
    Currency LimiteCredito;
    qint16 EntidadeTipo = 0;
    qint32 EntidadeID = 0;
    QDate DATA;

    // True when the entity has open documents older than its maximum days of credit.
    // A failed search: "FALHA A PESQUISAR DOC. EM ATRASO" (NumDocAtraso 1). Arguments not used.
    platform::ResultadoDe<bool> DocumentosEmAtraso(bool bRever = false, int iCredDoc = 0);
    // True when the new value fits the limit (always when the control is not 1). The open
    // orders that do not read: "FALHA A CALCULAR ENCOMENDAS POR PROCESSAR", no answer given.
    platform::ResultadoDe<bool> Podefacturar(Currency vNovoValor, bool bRever = false, int iCredDoc = 0);
    // Reloads the entity's figures; a failed read keeps the old ones and answers "FALHA A
    // RECARREGAR INFO. CRÉDITO".
    platform::Resultado ReLoadvalores(int iCredDoc = 0);
    // Whether customer ClienteID may be invoiced the new value: no overdue documents and the
    // value fits the limit (always true when FazControlo is 0, without reading anything); the
    // first failed read answers in its place.
    platform::ResultadoDe<bool> PlafoundValidoCliente(Currency vNovoValor, qint32 ClienteID);

private:
    platform::ResultadoDe<Currency> ValorEncomendasPendentes();

    db::Connection* adoCn_ = nullptr;
    int controlaEncomendas_ = 0;
    qint16 numDocAtraso_ = 0;
    int controlaPendente_ = 0;
    qint16 fazControlo_ = 0;
    bool pendenteActivo_ = false;
    bool controloActivo_ = false;
};
