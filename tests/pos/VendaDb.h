#pragma once
#include "documents/DocumentosAssinados.h"
#include "config/clsPostoVenda.h"
#include "pos/VendaRecolha.h"
#include "pos/clsSessao.h"

#include "config/clsVunkeCfg.h"
#include "pos/FechoConta.h"
#include "pos/clsMesas.h"

#include <memory>

namespace kvtest {

// What a sale point needs to know of the company database the fixture made.
struct IdsVenda {
    qint32 tipo = 0, cliente = 0, caixa = 0, numerario = 0, sessao = 0;
    QString texto() const;
    static IdsVenda de(const QString& texto);
};

// One order line of ref on account conta at connection c: qt at preco with VAT (taxa %), no
// discount; its IdLinPM (0 or less when refused).
qint32 pede(db::Connection& c, const QString& conta, const char* ref, const char* qt, const char* preco, const char* taxa);

// One sale point doing what its operator does all day: an account of four lines (two
// coffees with 10 % off, a wine, cheese by weight, a breakfast menu: 24.76) entered, then
// checked out with the Total key (cash, printed to memory). Its own connection, settings,
// tables, context and checkout; the signing keys must be in place before it is made.
class EstacaoVenda {
public:
    EstacaoVenda(db::Connection& cn, const IdsVenda& ids, const QString& conta);
    // Enters the account's lines (one transaction) unless it is open already, and checks it
    // out; true when saved.
    bool vende();
    // The account's lines alone (one transaction).
    bool lancaConta();

    db::Connection& cn;
    clsPostoVenda posto;
    clsSessao sessao;
    clsMesas mesas;
    clsVunkeCfg cfg;
    FechoConta fecho;
    QString conta;
    int impressoes = 0;
};

// A sale point selling over the counter: a signed FS type of series A (validated, posting
// stock, a current-account entry settled at once and the treasury), the final consumer as the
// sale point's customer, its till account and open session, cash as payment slot 0, and
// products at several VAT rates: coffee (13 %, 0.25 kg a unit), wine (23 %), cheese sold by
// weight (6 %) and a breakfast menu made of a coffee and a croissant (composite, 23 %).
class VendaDb : public DocumentosAssinados {
protected:
    void SetUp() override;
    void TearDown() override;

    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v);
    qint32 produto(const QString& ref, const char* taxa, const Colunas& extra = {});
    // Table M1 ("Mesa 1", room "Sala") stored and registered in mesas as the current one.
    void mesaM1(clsMesas& mesas);
    // The bill split's exit: an internal exit type of entity kind 0 ("SI", moving stock) and the
    // split entity ("DIV").
    void saidaDivisao(qint32& tipo, qint32& entidade);

    // The sale writer of one sale point on connection c (its own finalisation service).
    struct Posto {
        std::unique_ptr<Servico> servico;
        clsPostoVenda posto;
        VendaRecolha venda;
    };
    std::unique_ptr<Posto> posto(db::Connection& c);
    // A checkout on the fixture's connection: sale point p (entity code entidade, the fixture's
    // type in slot 0, cash in payment slot 0), the fixture's session, the tables and context
    // given, operator ANA.
    void ligaFecho(FechoConta& f, Posto& p, clsMesas& mesas, clsVunkeCfg& cfg, const QString& entidade);

    double numero(const QString& sql) { return coluna(sql).toDouble(); }
    // The next sale of the series tipo on connection c, by EstacaoVenda: stored as number n, its
    // ATCUD ending in it, its signature verifying with openssl.
    // The stored sale id annulled as the documents' screen annuls it (the operator TESTE's word
    // judged before the unit, on PostgreSQL by the server), its postings undone, in one unit.
    void anulaVenda(qint32 id, const QString& motivo);
    void vendeNumero(db::Connection& c, qint32 tipo, int n);
    void vendeNumero(db::Connection& c, int n) { vendeNumero(c, tipo_, n); }

    qint32 tipo_ = 0, cliente_ = 0, caixa_ = 0, numerario_ = 0, sessaoId_ = 0;
    qint32 cafe_ = 0, vinho_ = 0, queijo_ = 0, menu_ = 0, croissant_ = 0;
    clsSessao sessao_;
    IdsVenda ids_;
    QString formato_, formatoEuros_;
    qint16 moeda_ = 0;
};

} // namespace kvtest
