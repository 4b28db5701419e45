#pragma once
#include "accounts/clsFichaEntidade.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/PortaFiscal.h"
#include "pos/ClsDocOutros.h"
#include "pos/PorImprimir.h"
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db { class Lote; }
class clsEditarDoc;
class clsGrupoIvas;
class cls06Regra;
class clsPostoVenda;
class clsSessao;
class ClsMultiPag;
class ClsTaxFree;
class clsMoveStock;
class clsProcessa;
class clsContaCorrente;

// One prepared document line (a row of the line matrix): an order line of the account, or a
// description row of an order document (product 0, only a text).
struct LinhaVenda {
    QString colRefArtigo;
    Currency colQuantidade;
    QString colDescricao;
    Currency colPreco, colLiquido, colIliquido, colValorDesconto, colValorIva, colTaxaIva;
    qint16 colIvaIncluido = 0;
    Currency colDesconto1, colDesconto2;
    qint32 colIdProduto = 0;
    QString colControloUser, colRegisto;
    qint32 colOrigemLinha = 0;
    QString colObsLinha;
    qint32 colIdLinPM = 0, colIdDocumentoConta = 0, colIdLinhaDoc = 0;
    QString colDocOrigem;
    qint32 colIdLote = 0;
    QString colCodIIva;
    qint32 colIdLinhaOrigem = 0, colIdDocOrigem = 0;
    // The product's unit weight, area and volume and whether it is a service, read with the
    // line (colMedidas); else the save reads them.
    bool colMedidas = false;
    std::optional<double> colPeso, colArea, colVolume;
    bool colServico = false;
};

// The sale being written by the sale screen and its save: one transaction on the sale point's
// connection numbers the document, writes header, lines, totals and VAT summary, checks it,
// runs the type's rules, posts stock and the current account with the payments as treasury
// movements, stores tax-free and credit-note data, closes and signs it and clears or marks the
// account's order lines. It commits whole or leaves nothing (the number is not used up).
// One object per sale screen, used on its thread, one checkout at a time.
class VendaRecolha {
public:
    VendaRecolha();
    ~VendaRecolha();
    VendaRecolha(const VendaRecolha&) = delete;
    VendaRecolha& operator=(const VendaRecolha&) = delete;

    // Working objects (not owned; set by the sale screen when it opens).
    db::Connection* mAdoPosto = nullptr;
    clsEditarDoc* clsEditarDoc_ = nullptr; // its DocEmUso is the type of the sale
    clsPostoVenda* posto = nullptr;
    clsSessao* sessao = nullptr;
    cls06Regra* regras = nullptr;          // null: the type's rules are not run
    bool mesaCredito = false;              // the account is a credit account
    clsDescricoes descricoes;
    ClsDocOutros docOutros;
    clsLinhasDoc linhasDoc;
    bool pagParcial = false;
    int numeroPessoas = 0;
    // The customer is exempt from VAT (his lines at 0 %), for the reason codIsencao.
    qint16 isentoIva = 0;
    QString codIsencao;
    double taxaConvActualEuro = 1, taxaConvActualEsc = 1;

    // Run just before the commit, the document's id and number known (its ticket's read sent
    // with the commit); it must not throw.
    std::function<void()> antesDeConfirmar;
    // The ticket the sale will owe until it prints (how it prints; the document's type, id,
    // number and moment are filled in): noted in the sale's own unit with its last writes.
    std::optional<PorImprimir::Nota> notaTalao;
    // The document being written.
    qint32 mIdDocumento = 0;
    qint32 mNumeroDocumento = 0;
    QDate mDataDocumento;
    std::vector<LinhaVenda> mMatrizLinhas;
    Currency mTotalDocumento, mTotalIliquido, mTotalDesconto, mTotalIva;
    qint16 mTipoDestino = 1;
    clsFichaEntidade mFichaDocumento; // the customer written into the document

    // What the checkout hands to the save.
    struct Gravacao {
        bool emissaoConta = false; // a table bill: its lines are marked, not taken off the account
        QString codConta;
        const ClsMultiPag& pagamentos;
        qint16 motivoNC = 0; // a credit note's reason (0: none given)
        const ClsTaxFree& taxFree;
        // The screen's: asks the question a rule stopped at (cls06Regra::Perguntar), once the
        // attempt is rolled back; the save then runs again with the answer. None: not asked,
        // and the sale ends refused by the rule.
        std::function<void()> pergunta = {};
    };
    // How a save ended: done, or why not; and whether the type's rules ran and have messages of
    // their own for the operator (then shown in place of the save's box).
    struct [[nodiscard]] Desfecho {
        platform::Resultado resultado;
        bool falamRegras = false;
        explicit operator bool() const { return resultado.ok(); }
    };
    // The save: one write unit, tried again while a number is lost to another sale point or a
    // rule's question was answered; committed whole or nothing stays. Shows nothing itself.
    Desfecho Gravar(const Gravacao& g);
    // The save for a screen: Gravar, then what the operator is told (avisaDesfecho); mensagem
    // holds the reason of a failure.
    bool GravarDocumentoVenda(bool emissaoConta, const QString& codConta, const ClsMultiPag& pagamentos, QString& mensagem,
                              qint16& motivoNC, const ClsTaxFree& taxFree);

    // Parts of the document's write, inside the save's unit.
    // What the header of a new sale is written with beside its own fields: its lines' totals.
    struct FechoCabecalho {
        documento::Medidas medidas;
        qint32 maiorOrigem = -1;
        documento::LinhasJuntas* juntas = nullptr; // the lines, written with the header where they can be
        bool fechado = false;                      // closed (Facturado 1) with its totals
        std::optional<documento::Cabecalho> escrito; // the header as the insert bound it
    };
    // numero: the number the header is written with (0: numbered at the end of the save).
    platform::Resultado InserirCabecalhoDocumento(const QString& refExterna, qint32 numero, Currency& totalDocumento,
                                                  FechoCabecalho* fecho = nullptr);
    void PrepararLinhas(bool emissaoConta, std::vector<documento::Linha>& lote, qint32& maiorOrigem);
    // The stored documents a credit note of the lines in mMatrizLinhas credits, as its credit
    // rows will name them (what Devolucao::Limite bounds its refund by): none for reason 4,
    // which writes no such rows.
    std::vector<qint32> VendasCreditadas(bool emissaoConta, qint16 motivoNC) const;
    platform::Resultado RecalcularTotais();
    // somas: the service and other lines' totals the value check asks for.
    documento::Medidas MedidasLinhas(const std::vector<documento::Linha>& lote, Cls2004Numeracao::SomasLinhas& somas);

    // The stock's read a sale of account codConta in type tipoDoc makes before its unit where
    // its posting goes with the lines (PostgreSQL): sent ahead with the checkout's reads before
    // the save, the save asks that very statement.
    static db::Connection::Instrucao LeituraStockAntes(const db::Connection& cn, const QString& codConta, qint32 tipoDoc);

    // Called after a commit (the account grid of the screen reloads there).
    std::function<void(const QString& codConta)> contaGravada;
    // The "HH:MM" clock of the sale point (tests fix it).
    std::function<QString()> horaActual;

private:
    class Unidade;
    struct Origem {
        qint32 doc = 0, lin = 0, proc = 0;
        Currency qt;
        QString desc;
    };
    Origem origemDe(const LinhaVenda& l, bool emissaoConta, qint32 docTrans) const;
    static bool linhaEscrita(const LinhaVenda& l);
    // What writing the document made, for the steps after it.
    struct Escrito {
        Currency total;
        // The header and lines as they were bound, handed to the signer when nothing runs
        // between their insert and the signature that could change them (no rules): it checks
        // them, and stores the signature only where the stored rows are still these.
        std::optional<documento::Cabecalho> cabecalho;
        std::vector<documento::Linha> linhas;
        std::vector<qint32> ids; // the ids the lines got
        // The stock is posted from linhas. Off where something changes the stored lines before
        // the posting (a bill's issue).
        bool emMemoria = false;
        Cls2004Numeracao::SomasLinhas somas; // the service and other lines' totals
        // The date's checks, the account lines' removal and the stock's first read, when they
        // went in the header's round trip: what their checks said.
        std::optional<platform::Resultado> comCabecalho;
    };
    // What the number's statement brought beside the number.
    struct Numero {
        std::optional<db::Recordset> cadeia; // the signature's chain (where it could be read with it)
        qint64 idCCReservado = 0;            // the current account entry's id
    };
    // How the stock and the current account are posted in a plan.
    struct Lancamento {
        bool noFim = false;               // the rows every sale point updates left for the last batch
        db::Lote* lote = nullptr;         // movements (stock) or last writes (account) gathered there
        std::function<bool()> antesDeEscrever; // the stock's: runs before its first write of a product row
        qint64 idCCReservado = 0;
    };

    // The two orders of a save's writes, each one attempt inside the unit.
    platform::Resultado planoNumeroPrimeiro(Unidade& u, const Gravacao& g);
    platform::Resultado planoNumeroNoFim(Unidade& u, const Gravacao& g);

    // The steps of the plans.
    platform::ResultadoDe<bool> carregaRegras(Unidade& u);
    platform::ResultadoDe<qint32> numera();
    // juntas: the unit whose date checks, account lines' removal and stock read may go with
    // the header (see juntaAoCabecalho).
    platform::ResultadoDe<Escrito> escreveDocumento(const Gravacao& g, qint32 numero, bool fechado, Unidade* juntas = nullptr);
    platform::Resultado juntaAoCabecalho(Unidade& u, const Gravacao& g, const std::vector<documento::Linha>& linhas);
    platform::Resultado confereTotais(const Escrito& e);
    platform::Resultado confereNumeracao();
    platform::Resultado confereData(db::Lote* datas);
    platform::Resultado lancaContaCorrente(const Gravacao& g, Currency total, const Lancamento& l);
    platform::Resultado correRegras(Unidade& u, int operacao);
    platform::Resultado registaTaxFree(const ClsTaxFree& taxFree);
    platform::Resultado fechaDocumento();
    platform::Resultado registaCredito(qint16 motivoNC);
    platform::Resultado devolve(const Gravacao& g);
    platform::Resultado tiraLinhasConta(Unidade& u, const Gravacao& g, const db::Connection::Instrucao& leitura);
    db::Connection::Instrucao leituraStock(Unidade& u, const Gravacao& g, const Escrito& e);
    platform::ResultadoDe<Numero> numeraNoFim(db::Lote* antes, bool junto = false);
    platform::ResultadoDe<Numero> numeraELancaStock(Unidade& u, const Escrito& e);
    platform::Resultado assina(const Escrito* escrito, std::optional<db::Recordset> cadeia, db::Lote* lote);
    platform::Resultado lancaUltimas(Unidade& u, const Gravacao& g, const Escrito& e, qint64 idCCReservado);
    platform::Resultado registaDocManual();
    platform::Resultado confirma(Unidade& u);
    void juntaNota(Unidade& u, db::Lote& lote);
    void riscaImpressos(Unidade& u, db::Lote& lote);

    Cls2004Numeracao& tipo();
    bool contaCorrente() const;
    platform::Resultado LancarStock(const Escrito& e, const Lancamento& l);
    platform::Resultado LancarContaCorrente(const ClsMultiPag& pagamentos, Currency total, const Lancamento& lanc);
    // antes: reads of the unit not yet sent, sent with the lines' removal (one round trip) or
    // before it; their refusals come first. leituraStock: the stock's first read, sent with it.
    // Not enviar: where the removal joins antes (PostgreSQL, the account paid whole) it is left
    // gathered there for the caller to send.
    platform::Resultado LimparPedidosMesa(const QString& codConta, db::Lote* antes, const db::Connection::Instrucao& leituraStock,
                                          bool enviar = true);
    platform::Resultado MarcarEmissaoConta(const QString& codConta, qint32 idDocumento);
    // The payment kinds' cash mark, read before the number so the read does not stand in
    // the series' locked stretch.
    void LerTiposPagamento(const ClsMultiPag& pagamentos);
    std::vector<int16_t> numerarios_;
    // Whether this save's stock may be posted before its header is written, from the read made
    // before the unit: false once such a posting met what needs a statement of its own (the
    // attempt then starts again, posting after the header as before).
    bool stockAntes_ = false;
    // Whether this save's signature goes with the commit (PostgreSQL): false once it was
    // refused there (the attempt then starts again, the signature in a round trip of its own).
    bool assinaturaNoCommit_ = true;
    double cambioDocumento() const;
    static qint32 moedaVenda();
    bool totaisConcordam(const std::vector<documento::Linha>& linhas) const;
    // The number, its order and month checks and the chain's read: the fiscal door's (it keeps
    // the series' contention between sales).
    fiscal::Numerador numerador_;
    fiscal::Assinado assinado_; // the attempt's signature, which a commit left unanswered is looked up by
    std::unique_ptr<clsGrupoIvas> grupoIvas_;
    std::unique_ptr<clsMoveStock> moveStock_;
    std::unique_ptr<clsProcessa> processa_;
    std::unique_ptr<clsContaCorrente> contaCorrente_;
};

// What the operator is told of a save (the sale screen's side): the rules' own messages when
// they have something to say, else a failure's "Gravar Documento" box; nothing for a plain sale.
void avisaDesfecho(const VendaRecolha::Desfecho& d, cls06Regra* regras);
