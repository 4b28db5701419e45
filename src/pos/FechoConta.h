#pragma once
#include "accounts/clsFichaEntidade.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/cls06Regra.h"
#include "documents/clsCalculoLinha.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Currency.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/PagamentoTroco.h"
#include "pos/VendaRecolha.h"

#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }
namespace db::causa { class Gravado; }
class clsMesas;
class clsPostoVenda;
class clsSessao;
class clsVunkeCfg;

// The checkout of the sale screen: turns the open account of the current table into a stored
// sale document. It settles the customer, takes the payment (the payment screen, or directly
// for the amount shown), turns the account's order lines into document lines, loads the
// document type and hands everything to the one save transaction of VendaRecolha; after the
// commit, and only then, it opens the drawer, prints and refreshes the table. A print or
// drawer failure never undoes the saved sale: the operator is told and the last sale can be
// printed again (mUltimoIdDocumento). The screen parts it needs come in as hooks; a hook left
// empty is skipped (the payment screen: "not available"). One object per sale screen, used
// on the user-interface thread, one checkout at a time.
class FechoConta {
public:
    FechoConta();

    // Working objects (not owned), set when the sale screen opens.
    db::Connection* mAdoPosto = nullptr;
    clsPostoVenda* posto = nullptr;
    clsSessao* sessao = nullptr;
    clsMesas* mesas = nullptr;
    clsVunkeCfg* cfg = nullptr;       // the run-time context the results are handed through
    bool terminalProducao = false;    // started as a production terminal ("PROD"): its documents
                                      // are for an entity of kind 0, not a customer

    // The sale being written and its save; the document type in use.
    VendaRecolha venda;
    Cls2004Numeracao docEmUso;
    clsEditarDoc editarDoc;
    clsCalculoLinha calculo;
    cls06Regra regras; // the type's user rules, run by the save

    // Customer cards: the document's, the sale point's default, the NIF pad's, this sale's.
    clsFichaEntidade& mFichaDocumento() { return venda.mFichaDocumento; }
    clsFichaEntidade mFichaPosto, mFichaNIF, mFichaCliente;
    qint16 mIvaIsento = 0;
    QString mModeloImpressao, mImpressora;
    // The last sale saved (not a table bill), for printing it again.
    qint32 mUltimoIdDocumento = 0, mUltimoIdTipoDoc = 0;
    QString mUltimoModelo, mUltimaImpressora, mUltimoGrupoMesa;

    // --- hooks of the sale screen --------------------------------------------------------------
    // The payment screen, shown modally: fills the result; empty: not available.
    std::function<void(TrocoEntrada&, TrocoResultado&)> mostraTroco;
    // The touch confirmation of a production terminal before a direct checkout.
    std::function<bool()> confirmaProducao;
    std::function<void(const QString&)> aguardar;   // wait window shown / its text
    std::function<void()> fechaAguardar;
    std::function<Currency()> lerTotal;              // the amount of total display 0
    std::function<void(const QString&)> carregaContaMesa;
    std::function<void(Currency)> visorTotal;        // the pole display
    std::function<bool()> abrirGaveta;
    // What a print dispatch came to: printed, or not; and whether its own box already told the
    // operator the document stands stored and unprinted, and how to print it (then the sale
    // says nothing more). A hook answering true or false tells nothing of the kind.
    struct Impresso {
        Impresso(bool feito) : ok(feito) {} // NOLINT: a hook's true or false
        static Impresso dito()
        {
            Impresso i(false);
            i.ditoPorImprimir = true;
            return i;
        }
        explicit operator bool() const { return ok; }
        bool ok = false;
        bool ditoPorImprimir = false;
    };
    // The print dispatch of one stored document (type, filter, model, printer, table group,
    // page by page); false when it failed (it has shown its own message). Default: the
    // program's dispatch, whose failure is one box: the failure's heading, the printer and the
    // cause, the drawer's notice held meanwhile, and the way to print it again.
    using Impressora = std::function<Impresso(const Cls2004Numeracao&, const QString&, const QString&, const QString&, const QString&, bool)>;
    Impressora imprime;
    // The program's own print of a document, bound to this checkout (its station's keys): what
    // imprime is until replaced.
    Impressora impressaoDoPrograma();
    // The read the print of a saved sale will make (type, filter, model), sent as its unit is
    // stored so that the server answers it while the registers of issued numbers are written;
    // it must not throw. Default: the text driver's, where the model prints through it.
    std::function<void(const Cls2004Numeracao&, const QString&, const QString&)> adiantaImpressao;
    // A saved tax-free sale to the outside tax-free tool. Default: the program's launcher, on
    // the station's connection.
    std::function<void(qint32 idDocumento)> executaTaxFree;
    // After a sale: the table's state, its account grid, border colour and the Pay button.
    std::function<void(int indiceBT, const QString& conta)> actualizaMesa;
    std::function<void(short pagina)> mostraPaginaProdutos;
    std::function<void(const QString&)> legendaMesa;

    // --- the checkout --------------------------------------------------------------------------
    // True when the document was saved. Every refusal and failure is told to the operator here
    // (the save's own through avisaDesfecho); the save itself shows nothing.
    bool FecharConta(bool emissaoConta, bool mostraPagamento, const QString& nif, bool teclaNif, Currency valorRecebido);

    // The account's order lines into the line matrix with the three totals (by reference):
    // the totals are those of the lines read. A whole account also gives valorContaLida, the
    // account's value summed as the sale screen sums its total, read with the lines.
    std::optional<Currency> valorContaLida;
    // Waits until no other sale point is writing the account's lines (a sale taking them).
    void EsperaEscritasConta();
    bool PrepararLinhasConta(bool emissaoConta, Currency& totalIliquido, Currency& totalDesconto, Currency& totalIva,
                             Currency percDesconto, bool parcial, QString& mensagem, bool credito);

    // Customers: the sale point's default (into the document card and mFichaPosto), by id,
    // from an origin document (into mFichaCliente), the table's equipment customer.
    bool CarregaClientePosto();
    bool CarregaClienteID(qint32 idEntidade);
    bool CarregaClienteDocOrigem(qint32 idDocumento);
    bool CarregaClienteFixoMesa(const QString& codMesa, clsFichaEntidade& ficha, qint32& idTipoPag);
    int PesquisaIndicePagamento(qint32 idTipoPag) const;
    void CarregaDescricoesDocumento();

    // Printing the saved sale: its own model, tickets, the Total key's model.
    bool ImprimirDocumentoVenda(qint16 tipoImp);
    bool ImprimirSenhas(qint16 tipoImp);
    bool ImprimirModeloTotal(qint16 tipoImp);
    // "Print the last document": the last sale again, with its own type, model and printer
    // (both empty when the model was, so the type's own model prints) and table group. False
    // when there is no last sale, its type cannot be loaded or the print failed (shown).
    bool ReimprimeUltimoDocumento(qint16 tipoImp);

    // The thirteen customer fields every copy between cards moves.
    static void copiaCliente(clsFichaEntidade& destino, const clsFichaEntidade& origem);

    // The customer kept on the current table into mFichaCliente (the NIF key's source card too).
    void preencheClienteMesa();

private:
    // The account's read of PrepararLinhasConta (a whole checkout, not a partial payment).
    db::Connection::Instrucao leituraConta(bool emissaoConta) const;
    // Whether the sale's payments move cash: only then does the drawer open.
    bool moveNumerario(const ClsMultiPag& pagamentos) const;
    bool gavetaVenda_ = true;
    bool imprimeDocumento(qint16 tipoImp, const QString& modelo, const QString& impressora);
    // The one box of a sale's document left unprinted: the failure's heading and cause (none
    // known: none), the notices held in the moment, the way to print it again on this till
    // (the key its sale screen or its menu has, or its next start).
    QString textoPorImprimir(const platform::Resultado& falha) const;
    static const QString kSemLinhas; // an account with no line to bill
    QString filtroVenda() const;
    // The checkout's parts, in their order: the payment, the lines and the document, the save,
    // what follows the commit; and how it ends.
    struct Fecho;
    bool pagamento(Fecho& f);
    bool linhas(Fecho& f);
    bool limitaDevolucao(Fecho& f);
    void adiantaTalao(bool emissaoConta, bool senhas, bool imprimir);
    // What a stored sale's aftermath tells with a cause met in it: stored; stored and printed;
    // stored, its ticket not printed and how to print it.
    static const QString kGravado, kImpresso;
    QString textoNaoImpresso() const;
    bool imprimeTalao(const Fecho& f) const;
    void aposCommit(const Fecho& f, db::causa::Gravado& depois);
    // The note of the sale's ticket (how it would print), written in its unit; none when nothing prints.
    std::optional<PorImprimir::Nota> notaTalao(const Fecho& f, const QString& ficheiro);
    bool termina(const Fecho& f, bool gravada);
    bool naoConfirmado(const Fecho& f);
    bool saidaCedo(const Fecho& f, const QString& mensagem);
    bool reposta(const Fecho& f);
    bool recusaDocumento(const Fecho& f, const QString& mensagem);
    static void passo(const std::function<void()>& f);
    clsVunkeCfg& contexto();
};
