#pragma once
#include "accounts/clsFichaEntidade.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "pos/ClsDocOutros.h"
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "platform/Currency.h"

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
    double taxaConvActualEuro = 1, taxaConvActualEsc = 1;

    // The document being written.
    qint32 mIdDocumento = 0;
    qint32 mNumeroDocumento = 0;
    QDate mDataDocumento;
    std::vector<LinhaVenda> mMatrizLinhas;
    Currency mTotalDocumento, mTotalIliquido, mTotalDesconto, mTotalIva;
    qint16 mTipoDestino = 1;
    clsFichaEntidade mFichaDocumento; // the customer written into the document

    // The save. True: stored and committed. False: rolled back, the operator was told why
    // (one "Gravar Documento" box, or the rules' own messages); mensagem holds the reason.
    bool GravarDocumentoVenda(bool emissaoConta, const QString& codConta, const ClsMultiPag& pagamentos, QString& mensagem,
                              qint16& motivoNC, const ClsTaxFree& taxFree);

    // The steps of the save, inside its transaction.
    bool NumerarGravarDocumento(bool emissaoConta, const QString& codConta, Currency& totalDocumento, QString& mensagem);
    // What the header of a new sale is written with beside its own fields: its lines' totals.
    struct FechoCabecalho {
        documento::Medidas medidas;
        qint32 maiorOrigem = -1;
        documento::LinhasJuntas* juntas = nullptr; // the lines, written with the header where they can be
    };
    bool InserirCabecalhoDocumento(const QString& refExterna, Currency& totalDocumento, QString& mensagem, const FechoCabecalho* fecho = nullptr);
    bool GravarLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem);
    bool EliminarLinhasDocumento(QString& mensagem);
    bool InserirLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem);
    bool ActualizarTotaisDocumento(qint32 idDocumento, Currency& totalGravado, qint32 maiorOrigem, QString& mensagem);
    void PrepararLinhas(bool emissaoConta, std::vector<documento::Linha>& lote, qint32& maiorOrigem);
    bool RecalcularTotais(QString& mensagem);
    documento::Medidas MedidasLinhas(const std::vector<documento::Linha>& lote);
    // antes: reads of the unit not yet sent, sent with the lines' removal (one round trip) or
    // before it; their refusals come first.
    bool LimparPedidosMesa(const QString& codConta, QString& mensagem, db::Lote* antes = nullptr);
    bool MarcarEmissaoConta(const QString& codConta, qint32 idDocumento, QString& mensagem);

    // Called after a commit (the account grid of the screen reloads there).
    std::function<void(const QString& codConta)> contaGravada;
    // The "HH:MM" clock of the sale point (tests fix it).
    std::function<QString()> horaActual;

private:
    Cls2004Numeracao& tipo();
    bool LancarStock(QString& mensagem, const std::function<bool()>& antesDeEscrever = {});
    bool LancarContaCorrente(const ClsMultiPag& pagamentos, Currency total, QString& mensagem);
    // The payment kinds' cash mark, read before the number so the read does not stand in
    // the series' locked stretch.
    void LerTiposPagamento(const ClsMultiPag& pagamentos);
    std::vector<int16_t> numerarios_;
    bool totaisConcordam() const;
    bool numeroPerdido_ = false; // the last numbering gave no number from the counter (tried again)
    // The number is taken at the end of the save, just before the signature: the type's
    // counter row (and the customer's, till's and session's totals after it) stay locked
    // only for the numbering, the postings that quote the number, the signature and the
    // commit, so sale points of one series do not queue through each other's whole save.
    // The header is written meanwhile with number 0. Off when user rules run: they may read
    // the document's number.
    bool numeraTarde_ = false;
    // ordemVista: the series' order check ran with the number (the month number's did not).
    // antes: writes gathered to go before the number's statement (sent with it where it can).
    bool NumerarTarde(QString& mensagem, bool& ordemVista, db::Lote* antes = nullptr);
    // The counter moved by the numbering's own statement: Feita (numbered, order checked,
    // chain read), Numerada (numbered; order and chain to read again), Recusada (mensagem),
    // Outra (the dialect or the type numbers otherwise: nothing was sent).
    enum class Numeracao { Feita, Numerada, Recusada, Outra };
    Numeracao NumerarNumaInstrucao(QString& mensagem, db::Lote* antes);
    bool enviaNumero(const QString& sql, const QVariantList& p, db::Lote* antes, QString& mensagem, db::Recordset* linhas = nullptr);
    // Sales left that take the counter by a statement of its own (the series found held by
    // other sale points), and how many a contended numbering sets.
    int separadas_ = 0;
    static constexpr int kSeparadas = 16;
    // The stock's first read, sent ahead with the account lines' removal (empty: none).
    db::Connection::Instrucao leituraStock_;
    qint64 idCCReservado_ = 0; // the current account entry's id, taken by the numbering's statement
    Currency somaLinhas_; // net plus VAT of the lines written
    Cls2004Numeracao::SomasLinhas somasLinhas_; // of the lines written, read with their totals
    bool fechaComTotais_ = false; // the totals' update marks the document closed as well
    // The header and lines as they were bound, handed to the signer when nothing runs between
    // their insert and the signature that could change them (no rules): it checks them, and
    // stores the signature only where the stored rows are still these.
    std::optional<documento::Cabecalho> cabecalhoEscrito_;
    bool linhasEscritasTodas_ = false; // linhasEscritas_ holds every line of the header written
    // The lines this save wrote and the ids they got: the stock is posted from them. Off where
    // something changes the stored lines before the posting (a bill's issue).
    bool linhasEmMemoria_ = false;
    std::vector<documento::Linha> linhasEscritas_;
    std::vector<qint32> idsEscritos_;
    // The signature's chain, read by the statement that gave the number (where it can).
    std::optional<db::Recordset> cadeiaLida_;
    std::unique_ptr<clsGrupoIvas> grupoIvas_;
    std::unique_ptr<clsMoveStock> moveStock_;
    std::unique_ptr<clsProcessa> processa_;
    std::unique_ptr<clsContaCorrente> contaCorrente_;
};
