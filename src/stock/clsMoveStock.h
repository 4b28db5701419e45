#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db { class Connection; class Lote; class Recordset; }
namespace documento { struct Linha; }
class clsProcessa;
class Cls2004Numeracao;
class QDate;
class QObject;
struct ActualizacaoStock;

// What the stock poster needs of the production document generator (an area above it):
// the valuation of a closing phase writes two documents through one of these. The
// production area installs the maker (clsMoveStock::FabricaGeradorProducao).
class GeradorDocProducao {
public:
    virtual ~GeradorDocProducao() = default;
    // Writes one production document of kind tipoDoc (1 consumptions, 2 produced material)
    // with the loaded type. A phase with nothing to value is done, or refused when estrito.
    virtual platform::Resultado Gera(Cls2004Numeracao& tipo, qint32 ordem, qint32 fase, int tipoDoc, bool estrito) = 0;
};

// The stock poster: carries one document line and posts it to stock by its internal
// operation code: the product's running counters and their warehouse copy (ArmProd), the
// movement row, the consumption of origin lines with their processing links, order,
// proposal and service records, the average cost and the supplier's statistics. It also
// takes all of these back (LimpaMovStock) and closes order and proposal lines.
//
// Every statement runs on AdoST inside the caller's open transaction; the poster never
// begins, commits or rolls back. Each operation answers a platform::Resultado: a rule or a
// guard's affected-row count said no (Recusada), or a statement failed with the kind the
// connection gave it (the step's number in the text, the engine's words apart); the caller
// then rolls its transaction back. Counters change by relative updates whose guard sits in
// the WHERE clause, and the affected-row count decides.
// Quantities, prices and values are doubles here: callers convert the four-decimal values
// of the line when they set them. One object, one thread.
class clsMoveStock {
public:
    clsMoveStock();
    ~clsMoveStock();
    clsMoveStock(const clsMoveStock&) = delete;
    clsMoveStock& operator=(const clsMoveStock&) = delete;

    // --- run and connection ------------------------------------------------------------
    void setAdoST(db::Connection* cn) { adoST_ = cn; }
    db::Connection* AdoST() const { return adoST_; }
    bool Anular = false;
    bool Simular = false;
    short nLinhasErro() const { return short(linhasErro_.size()); }
    QObject* ObjBarra = nullptr; // optional progress indicator (Min, Value, Max, Visible), not owned

    // --- operation ---------------------------------------------------------------------
    // Writing any of the three recomputes the internal operation code and prepares the
    // commands again.
    short Operacao() const { return operacao_; }
    void setOperacao(short v);
    short TipoEntidade() const { return tipoEntidade_; }
    void setTipoEntidade(short v);
    short Requisicao() const { return requisicao_; }
    void setRequisicao(short v);
    bool UsaRequisicao() const { return requisicao_ > 0; }
    bool ActQt = false;
    bool ActValor = false;
    bool ActExi = false;
    bool OperacaoInventario = false;
    // The derived internal operation code (1 purchase ... 19 supplier proposal; 0, -1 none).
    qint32 OperacaoInterna() const { return operacaoInterna_; }

    // --- the document line ---------------------------------------------------------------
    qint32 DocActual = 0;
    qint32 LinActual = 0;
    short Linha = 0;
    QString DATA; // "yyyy-MM-dd"
    qint32 Entidade = 0;
    qint32 Produto = 0;
    QString RefProduto;
    qint32 ArmazemID = 0;
    qint32 LoteID = 0;
    double qt = 0;
    double Preco = 0;
    double ValorLiq = 0;
    double ValorLiqMd = 0;
    double ValorIli = 0;
    double ValorIliMd = 0;
    double Desconto1 = 0;
    double Desconto2 = 0;
    double PrecoMd = 0;
    Currency PrecoUltComp;
    double PrecoUltCompMd = 0;
    bool PrecoUltCompIVA = false;
    qint32 IdMoeda = 0;
    double CambioMoeda = 0;
    QString SiglaMoeda;
    Currency PMCVenda;
    qint32 ProdutoPMC = 0; // the product PMCVenda was read of (a line's own)
    // The cost of sale of the line in hand: its quantity at its product's average cost as the
    // posting read it once (CustoMedio), as money (nearest, ties to even). The movement and the
    // product's cost of sales take this one figure, and an annulment gives it back.
    Currency CalcularCustoVenda();
    QString DataEntrega;
    QString DataEntregaEnc;
    bool Reserva = false;
    bool ReservaDatas() const;
    bool CreditoArmOFF = false;

    // --- product controls ----------------------------------------------------------------
    bool GereStock = false;
    // Reads true whenever the product keeps no stock.
    bool ExistenciaNegativa() const { return existenciaNegativa_ || !GereStock; }
    void setExistenciaNegativa(bool v) { existenciaNegativa_ = v; }
    bool SemControlo = false;
    // LimpaMovStock gives back the counters but keeps the line's movements: a signed
    // document's movements are reversed by rows of their own, never deleted.
    bool ManterMovimentos = false;
    // A document's plain sale lines update their product rows together (see
    // produtosAdiados_); off, each line runs its own statement as single postings do.
    bool ProdutosJuntos = true;
    // With ProdutosNoFim a document's posting leaves those product rows unwritten (their
    // values computed) until GravarProdutosPendentes: a sale writes them, and so locks rows
    // every sale point updates, only just before its commit. The next posting drops what a
    // failed save left pending.
    bool ProdutosNoFim = false;
    // With lote the update joins it (sent with the sale's other last writes) and its answer is
    // checked when the batch has run: the batch's own result then tells its refusal.
    platform::Resultado GravarProdutosPendentes(db::Lote* lote = nullptr);
    // With LoteMovimentos a document's own sale movements, written together at the end of its
    // posting, join that batch instead (a sale sends them with the statement that takes its
    // number); the batch's result tells their refusal.
    db::Lote* LoteMovimentos = nullptr;
    // The read ActualizarStockLinhas makes first for lines just written (its statement and
    // values, to be sent ahead with other statements: db::Lote::antecipa); empty when it
    // makes none.
    db::Connection::Instrucao LeituraLinhasEscritas(qint32 idDocumento, const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids);
    // The same read for lines about to be written with their header, naming it as the lines do
    // (documento::novoCabecalho()), to go in their round trip: its rows go to the Recordset
    // given back in linhas, and serve the posting of that header once LeituraLinhasNovasDe names
    // it (the next posting of any other reads for itself).
    db::Connection::Instrucao LeituraLinhasNovas(const std::vector<documento::Linha>& linhas);
    void LeituraLinhasNovasDe(qint32 idDocumento);
    // A sale posted before its header is written, in the header's round trip (PostgreSQL): the
    // posting's read made before the unit, by the products of the account's lines (conta bound
    // as their CodMesa), the type's columns and the currency's (moeda: the header's). Sent ahead
    // with the other reads before the unit (db::Connection::Antecipa), it is the very statement
    // LeAntesDaVenda asks.
    static db::Connection::Instrucao LeituraAntesDaVenda(const db::Connection& cn, const QString& conta, qint32 tipoDoc, qint32 moeda);
    // Asks it, where it was sent ahead, and keeps its rows for the next postings of that type
    // with ModoVenda::novo; false when it was not (each posting then reads for itself, as
    // before). A failure throws db::DbError.
    bool LeAntesDaVenda(const QString& conta, qint32 tipoDoc, qint32 moeda);
    void EsqueceLeituraAntes() { lidaAntes_ = {}; }
    // The header's columns the posting reads, for lines posted before their header is written.
    struct CabecalhoNovo {
        qint32 tipoDoc = 0;
        qint32 entidade = 0;
        qint32 moeda = 0;
        double cambio = 1;
    };
    // Whether these lines post from that read alone (each product in it and on one line, none
    // under a stock guard, no component, no lot, no origin): their posting then writes nothing but their movements and
    // the product rows left for GravarProdutosPendentes. Anything else it meets as it posts
    // reaches antesDeEscrever.
    bool LancaComLeituraAntes(const std::vector<documento::Linha>& linhas, const CabecalhoNovo& c, bool semControlo) const;
    // Once the header's round trip answered: the ids the lines got, for what names them (the
    // lines refused, the product rows left).
    void NomeiaLinhasNovas(const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids);
    // Called once, before the first statement of a posting that writes more than a stock
    // movement (rows other sale points update: products, warehouses, lots, reservations);
    // false fails the posting. A sale takes its number there: no such row is then held while
    // it waits for the number, which would make two sale points wait for each other.
    std::function<bool()> antesDeEscrever;
    bool ControloCompra = false;
    bool ControloMargem = false;
    bool ControloPVP = false;
    bool ControloStockMinimo = false;
    Currency MargemMinima;

    // --- warehouses ------------------------------------------------------------------------
    bool TemArmazens = false;
    bool FazMovArmazem = false;
    qint32 ArmazemProc = 0;

    // --- processing of origin lines ------------------------------------------------------
    bool FazProc = false;
    qint32 DocProc = 0;
    qint32 LinProc = 0;
    double qtProc = 0;
    short OrigemProc = 0;
    short OpStockProc = 0;
    short OpStockProcSoQt = 0;
    bool ReservaProc = false;
    bool ProcStock = false;
    bool ProcEncomenda = false;
    bool ProcProposta = false;
    bool ProcEntrega = false;
    bool ProcReserva = false;
    clsProcessa* DocProcessados = nullptr; // the document's processing links, not owned

    // --- composite and associated products ------------------------------------------------
    bool Composto = false;
    double QtBaseproduto() const { return qtBaseProduto_ == 0 ? 1 : qtBaseProduto_; }
    void setQtBaseproduto(double v) { qtBaseProduto_ = v; }
    short OperacaoComposto = 0;
    qint32 ProdutoPai = 0;
    qint32 IdAssociado = 0;
    double QtAssociada = 0;
    Currency CustosAssociados;

    // --- linear units, batches, production ---------------------------------------------------
    bool UniLinear = false;
    double ElementoQt = 0;
    double ElementoDim_X = 0, ElementoDim_Y = 0, ElementoDim_Z = 0;
    QString ElementoDesc;
    short OpLotes = 0;
    qint32 FaseControlo = 0;
    short FaseOrigem = 0;
    qint32 FaseMovimento = 0;
    bool Circuito = false;
    bool CircuitoErro() const { return circuitoErro_; }
    bool ReferenciasInvalidas = false;

    // --- error lines ---------------------------------------------------------------------------
    void LimparLinhasErro() { linhasErro_.clear(); }
    void LoadValoresErros(short linha, qint32 idLinha, short codigo) { linhasErro_.push_back({linha, idLinha, codigo}); }
    void ReadValoresErros(short indice, short& linha, qint32& idLinha, short& codigo) const;
    short GetLinhaUltimoErro() const;

    // --- posting ---------------------------------------------------------------------------------
    // Posts the product lines of the stored document idDocumento (type tipo, already loaded)
    // in line order, each through ActualizaStock; a failed line is recorded (flag 1) and the
    // rest still posted. Then closes the origin documents gathered. docProcessados is the
    // caller's list of links (a line without rows gets one for its own posting only); fase is
    // read for production (tipoEntidade 4); barra is the progress budget; registaProc lets
    // lines record their links; soNaoLancados posts only lines not yet posted. Fails with the
    // last failed line's reason (the lines stay listed: nLinhasErro), or on a database error
    // ("FALHA AO GRAVAR STOCK").
    platform::Resultado ActualizarStockDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade,
                            const QDate& data, qint32& fase, short& barra, bool& registaProc, bool& soNaoLancados);
    // The same for the lines of document idDocumento just written from memory (linhas, in the
    // writer's form, each with the id it got in ids), all of them not posted yet: the same
    // movements, without reading the lines back.
    platform::Resultado ActualizarStockLinhas(qint32 idDocumento, const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids,
                               const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                               qint32& fase, short& barra, bool& registaProc);
    // How a sale posts its document: the fields above that shape a posting, handed as one
    // argument and put back as they were when the posting ends.
    struct ModoVenda {
        bool semControlo = false;
        bool produtosNoFim = false;
        db::Lote* loteMovimentos = nullptr;
        std::function<bool()> antesDeEscrever;
        // The lines not written yet, with their header (ActualizarStockVenda's ids then their
        // NumLinhaDoc): posted from LeAntesDaVenda's rows, their movements naming the header
        // and each line as the lines' statement names the header (documento::novoCabecalho()).
        const CabecalhoNovo* novo = nullptr;
    };
    platform::Resultado ActualizarStockVenda(qint32 idDocumento, const std::vector<documento::Linha>* linhas, const std::vector<qint32>& ids,
                              const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                              const ModoVenda& modo);
    void PrepararProcessamento();
    void AddProcessamento(qint32 idDocumento);
    // Posts the line whose fields are set.
    platform::Resultado ActualizaStock();
    // Marks the origin documents processed: one id above 0, or those collected (0 or less).
    platform::Resultado FecharProcessamentos(qint32 idDocumento);
    // Undoes the stock posting of the line LinActual.
    platform::Resultado LimpaMovStock();
    // Closes an order (bEnc) or proposal line: its open remainder (qt) comes off, its origin
    // links are undone, the line and, when complete, its document are marked closed.
    platform::Resultado EncerrarLinhaEncProp(bool bEnc, bool bAnularProc);
    // Closes a whole order (bEnc) or proposal: each open product line's remainder is released
    // from its records and counters, its links undone and the line closed with the date; then
    // the document. Stops at the first failed line.
    platform::Resultado EncerrarEncProposta(bool& bEnc, qint32& idDocumento, qint32& idEntidade, short& tipoEntidade, QDate& data);
    void PrepararComandos();
    // Batch balances: posts (or undoes) the line's batch movement by batch code (1 sale,
    // 2 customer return, 4 purchase, 5 return to supplier, 6/7 exit/entry adjustment, 8 return
    // of a batch-only type, 9 internal transfer to the warehouse in Entidade).
    platform::Resultado FazMovimentoLote(short opLote);
    platform::Resultado AnulaMovimentoLote(short opLote);
    // Deletes the line's batch movements and reverses the balances by |OpLotes|.
    platform::Resultado LimpaMovLote();
    // Posts the batches of a document whose type moves only batches (its batch code is the
    // type's LotesIsolados): lines of products with PapelariaProduto 1, warehouse 0, no
    // controls. Fails when a line failed, or "FALHA AO ACTUALIZAR LOTES!" on a database error.
    platform::Resultado ActualizarLotesDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, const clsProcessa& docProcessados, short tipoEntidade,
                            const QDate& data, qint32& fase, short& barra);
    // Moves a quantity from one open batch to another in one warehouse, without a document.
    platform::Resultado TransferenciaDirectaLotes(qint32& produto, qint32& armazem, qint32& origem, qint32& destino, Currency& quantidade, QDate& data);

    // The failure convention of every step (the steps' wrappers call these): "Falha ao
    // processar Stock." with the error's operator text and the step number, its kind and the
    // engine's words as the connection gave them; the running operation then fails whatever
    // its later steps answer.
    void RegistarErroStock(short passo, const platform::Resultado& motor);
    // The step waited for a product another sale point is moving: the operator is told that
    // and to repeat; the engine's text is kept apart.
    void RegistarStockEmUso(short passo, const platform::Resultado& motor);
    // The same for the production steps: the step's text, the error and "Processo da
    // produção Nº " with the step number.
    void RegistarErroProducao(const QString& texto, short passo, const platform::Resultado& motor);

    // --- production orders ---------------------------------------------------------------------
    // Checks that order Entidade and phase FaseControlo accept movements and moves them into
    // For the order state change: with Circuito on, an order must have its own work flow or
    // work steps ("Ordem de produção sem circuito de trabalho definido." otherwise).
    platform::Resultado ValidarCircuitoOrdem(qint32& ordem);
    // Recounts the orders of the document line of order `ordem` by state into EncProducao.
    platform::Resultado ActualizarEncProducao(qint32 ordem);

    // --- people and machine time on a phase ------------------------------------------------
    // Posts a person's time (and the same time of machine EquipID when above 0) on phase
    // FaseID of order OrdemID; a first posting on a scheduled phase starts it.
    platform::Resultado ActualizarRecursosPessoa(qint32 PessoaID, qint32 OrdemID, qint32 FaseID, const QDate& DataMov, qint32 EquipID, Currency myTempo);
    // Takes that time back (order in production, phase in production); an added line left
    // empty is removed.
    platform::Resultado AnularRecursosPessoa(qint32 OrdemID, qint32 FaseID, qint32 PessoaID, qint32 EquipID, Currency myTempo);

    // --- order states and phase situations --------------------------------------------------
    // Both check the move against the state the caller knows (OldEst, OldSit) and write the new
    // one only where the row still holds it: a move from a state another station changed
    // meanwhile fails whole. Everything runs inside the caller's transaction.
    platform::Resultado MudaEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar, bool& Especial,
                         bool& IgnoraStatus);
    platform::Resultado MudaSituacaoFase(qint32 EstOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase, qint32 iFase, qint32 iOrdem, const QDate& DataMov,
                          bool& OrdemDaOrdem, bool& Forcar);
    platform::Resultado AgendarTodasFases(qint32 iOrdem);

    // Progress of order and phase changes (arguments by reference, as the screens take them).
    std::function<void(QString&)> OnMessagem;
    std::function<void(qint32&)> OnBegin;
    std::function<void()> OnStop;
    std::function<void(QString&)> OnExecute;
    std::function<void(qint32&)> OnBeginDetail;
    std::function<void()> OnStopDetail;
    std::function<void(QString&)> OnExecuteDetail;

    // Makes the generator a phase valuation writes its documents with, on the given
    // connection and dated with the given day; installed by the production area.
    using FabricaGerador = std::function<std::unique_ptr<GeradorDocProducao>(db::Connection*, const QDate&)>;
    static FabricaGerador& FabricaGeradorProducao();
    // The working date ('yyyy-MM-dd'): the open till session's, today without one.
    static QString DataTrabalhoProducao();

private:
    // The answer of one public operation: what its steps recorded is cleared first and handed
    // back, so no failure outlives the call that met it; an exception a step let through is
    // the failure of its kind.
    template <class F>
    platform::Resultado responde(F&& f)
    {
        falha_ = {};
        cancelado_ = false;
        bool ok = false;
        try {
            ok = f();
        } catch (const std::exception& e) {
            falha_ = db::falhaDaExcepcao(e, platform::Falha::Motor);
        }
        platform::Resultado r = std::exchange(falha_, {});
        cancelado_ = false;
        if (ok) return {};
        return r.ok() ? platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Falha ao processar Stock.")) : r;
    }
    // The steps behind the operations above, and those the operations share: false leaves the
    // reason in falha_ for responde.
    bool actualizarStockDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade,
                            const QDate& data, qint32& fase, short& barra, bool& registaProc, bool& soNaoLancados);
    bool actualizarStockLinhas(qint32 idDocumento, const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids,
                               const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                               qint32& fase, short& barra, bool& registaProc);
    bool actualizaStock();
    bool fecharProcessamentos(qint32 idDocumento);
    bool encerrarLinhaEncProp(bool bEnc, bool bAnularProc);
    bool fazMovimentoLote(short opLote);
    bool anulaMovimentoLote(short opLote);
    bool limpaMovLote();
    bool validarCircuitoOrdem(qint32& ordem);
    bool actualizarEncProducao(qint32 ordem);
    bool mudaSituacaoFase(qint32 EstOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase, qint32 iFase, qint32 iOrdem, const QDate& DataMov,
                          bool& OrdemDaOrdem, bool& Forcar);
    bool actualizarStockVenda(qint32 idDocumento, const std::vector<documento::Linha>* linhas, const std::vector<qint32>& ids,
                              const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                              const ModoVenda& modo);
    bool limpaMovStock();
    bool encerrarEncProposta(bool& bEnc, qint32& idDocumento, qint32& idEntidade, short& tipoEntidade, QDate& data);
    bool actualizarLotesDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, const clsProcessa& docProcessados, short tipoEntidade,
                            const QDate& data, qint32& fase, short& barra);
    bool transferenciaDirectaLotes(qint32& produto, qint32& armazem, qint32& origem, qint32& destino, Currency& quantidade, QDate& data);
    bool actualizarRecursosPessoa(qint32 PessoaID, qint32 OrdemID, qint32 FaseID, const QDate& DataMov, qint32 EquipID, Currency myTempo);
    bool anularRecursosPessoa(qint32 OrdemID, qint32 FaseID, qint32 PessoaID, qint32 EquipID, Currency myTempo);
    bool mudaEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar, bool& Especial,
                         bool& IgnoraStatus);
    bool agendarTodasFases(qint32 iOrdem);
    // The warehouse-row step and the step of the internal operation code.
    bool LancaStock();
    bool RegistarProcessamentoRequisicao();
    bool InsereMovUnidadeLinear();
    // Checks that order Entidade and phase FaseControlo accept movements and moves them into
    // production (entraProducao: this call did), booking the phase's planned outputs as
    // expected from production.
    bool RegistarEntradaProducao(bool& entraProducao);
    bool AnularRecursosEquipamentos(qint32 FaseID, qint32 EquipID, Currency myTempo);
    bool MudaAgendadasLancadas(qint32 iOrdem);
    // Lines posted from memory (ActualizarStockLinhas) in place of reading them back.
    struct Coluna;
    struct EmMemoria;
    const std::vector<documento::Linha>* linhasMemoria_ = nullptr;
    const std::vector<qint32>* idsMemoria_ = nullptr;
    // The read sent with a new header (LeituraLinhasNovas): its values once the header is known.
    struct LidaComCabecalho {
        QVariantList valores;
        db::Recordset linhas;
    } lidaComCabecalho_;
    // LeAntesDaVenda's rows, by the values it was read with; and the header they serve while a
    // posting of lines not yet written runs.
    struct LidaAntes {
        qint32 tipoDoc = -1, moeda = 0;
        db::Recordset linhas;
    };
    mutable LidaAntes lidaAntes_; // its current row moves while LancaComLeituraAntes reads it
    const CabecalhoNovo* novo_ = nullptr;
    // leitura: only the read's statement is given there (nothing runs); novo: it names the
    // header inserted last in place of idDocumento.
    db::Recordset linhasEscritas(qint32 idDocumento, const Coluna* inicio, const Coluna* fim, db::Connection::Instrucao* leitura = nullptr,
                                 bool novo = false);
    // The posting's read of a document's lines and what hangs on them: its columns.
    static std::pair<const Coluna*, const Coluna*> colunasLinhas();
    // While a document is posted: its lines read the cost-lock date once, and the product of
    // the line being posted is known not to watch its reorder point (no alert test for it).
    bool pmcDataLida_ = false;
    qint32 produtoSemAlerta_ = 0;
    // Sale movements of the document's lines, written together when its lines are posted
    // (nothing of the posting reads them back): one statement in place of one a line.
    bool adiaMovimentos_ = false;
    // While a document is posted: its "today" stamp, read from the clock once.
    QString hojeDoc_;
    int movimentosAdiados_ = 0; // how many: their values are in valoresAdiados_
    QVariantList valoresAdiados_;
    bool GravarMovimentosAdiados();
    // The same for the product rows of plain sale lines (no stock guard, no warehouse row, no
    // lot, no component, each product once in the run): they share one SET list and are
    // updated by one statement a run of lines. Anything else posted meanwhile writes them
    // first, so every product row sees its statements in line order.
    struct ProdutoAdiado {
        qint32 produto;
        short linha;
        qint32 idLinha;
        QString ref;
    };
    QString setAdiado_;
    QList<int> tiposAdiados_;
    std::vector<ProdutoAdiado> produtosAdiados_;
    // Products of ids that an update left untouched: the line whose product is gone is marked
    // and named in the refusal (always false).
    bool recusaProdutos(const QStringList& ids, const std::vector<ProdutoAdiado>& linhas);
    QVariantList valoresProdutos_;
    bool adiaProduto(const ActualizacaoStock& s);
    bool GravarProdutosAdiados(db::Lote* lote = nullptr);
    struct LinhaErro {
        short linha;
        qint32 idLinha;
        short codigo;
    };
    struct RegistoMovimento;
    struct CamposLinha;
    void guardaCampos(CamposLinha& c) const;
    void repoeCampos(const CamposLinha& c);
    static qint32 CalcularOperacaoInterna(short entidade, short operacao, short requisicao, bool* actExi, bool* actQt,
                                          bool* actValor);
    void recalcula();
    QString ListaDocProcessados() const;
    bool OperacaoExplodeComposto() const;
    bool OperacaoLancaAssociado() const;
    bool OperacaoEncomenda() const;
    bool OperacaoProposta() const;
    bool LancaProdutoAssociado(short& marcador);
    bool ExplodeComposto(short& marcador);
    bool ValorComponentesComposto(Currency& total);

    // Counters (posting).
    bool VerificarArmProd();
    void VerificarArmProdEntidade();
    bool LancaCompra();
    bool LancaEntrada();
    bool LancaDevolucaoFornecedor();
    bool LancaVenda();
    bool LancaSaida();
    bool LancaDevolucaoCliente();
    bool LancaSaidaExterna();
    bool LancaRetornoExterno();
    bool LancaTransferencia();
    bool LancaEntradaProducao();
    bool LancaSaidaProducao();
    bool DevolucaoEntrega();
    // Orders, proposals, services.
    bool LancaEncomendaCliente();
    bool LancaEncomendaFornecedor();
    bool LancaEncomendaInterna();
    bool lancaEncomenda(int tipo, short passo);
    bool LancaPropostaCliente();
    bool LancaPropostaFornecedor();
    bool InserirRequisicaoServico();
    bool InserirSaidaServico();
    bool InserirEntradaServico();
    bool RemoverRequisicaoServico();
    bool RemoverSaidaServico();
    bool RemoverEntradaServico();
    bool removerServico(const QString& tabela, const QString& mensagem, short passo);
    bool insereServico(const QString& tabela, const QString& colunas, const QString& valores, const QString& mensagem, short passo);
    // Movements.
    bool RegistarMovimento();
    bool InserirMovimento(const RegistoMovimento& r);
    bool ProcessarMovimentoOrigem(RegistoMovimento& r);
    bool ActualizarMovimentoOrigem(qint64 idMov, RegistoMovimento& r);
    // The average cost of produto as this posting read it: a document's lines' read, a
    // component's read of its menu, else read now; kept for the document (a line's own update
    // may recompute the row's average cost before its movement is written, a purchase committed
    // elsewhere may change it before the row is written: the line costs what was read, and its
    // counter moves by that). DbError on a failed read.
    Currency CustoMedio(qint32 produto);
    QHash<qint32, Currency> custosLidos_;
    bool custosDoDocumento_ = false; // custosLidos_ holds for the document being posted (else for the line)
    // A sale that posts from the read made before its unit: its movements' cost is worked out
    // by their own statement (the row as it is written), and each product's cost of sales
    // takes the figure its line's movement carries (valoresProdutos_'s slot linhaCustoAdiado_
    // holds the line, named once the lines are written); a line that moves value alone (its
    // movement carries no cost) has its cost worked out alike by the product's own statement.
    bool custoNoServidor() const { return novo_ && LoteMovimentos; }
    int linhaCustoAdiado_ = -1;
    // The cost-of-sales counter's term for the line in hand, sinal '+' or '-': the line's
    // CalcularCustoVenda.
    QString termoCustoVendas(QChar sinal);
    // Average cost and supplier statistics.
    bool RecalcularPMC();
    bool RegistarCompraFornecedor();
    bool RegistarDevolucaoFornecedor();
    bool RegistarEncomendaFornecedor();
    // Reservation helpers.
    double QuantidadeReservada();
    double QuantidadeReservadaEntidade(short tipo);
    bool RegistarReserva(double quantidade, const QString& data, short tipo);
    bool AnularReserva(double quantidade, const QString& data, short tipo);
    void RegistarEncomendaProduto();
    bool ControlarPrecoMargem();
    bool ValidarCondicaoCompra();
    bool ProdutoComposto(qint32 idProduto);
    bool IniciarBarra(qint32& n);
    bool MaximoBarra(qint32 n);
    bool AvancarBarra(short& passo);
    bool EsconderBarra();
    bool InserirMovimentoDV(qint64 idMov);
    bool RegistarQtFaturada(bool lancar, qint32 linOrigem, qint32 docOrigem, qint32 linha, qint32 documento, Currency quantidade);
    bool AnularTransferencia();
    bool AnularEntradaProducao();
    bool AnularSaidaProducao();
    // Processing of origin lines.
    bool DefinirTipoProcessamento();
    bool ProcessarLinhasOrigem();
    bool GravarProcessamento(short reserva);
    // Undo.
    bool AnularProcessamentos();
    bool AnularProcessamentosServico();
    bool reabreOrigem(double q, qint32 linhaOrigem, qint32 docOrigem);
    bool reabreRegistoServico(short req, double q, qint32 linhaOrigem);
    bool AnularMovimentosLinha();
    bool AnularOperacao(qint32 codigo);
    bool ReabrirLinhaOrigem();
    // Counter reversals.
    bool AnularExistenciaInicial();
    bool AnularCompra();
    bool AnularAcertoEntrada();
    bool AnularDevolucaoFornecedor();
    bool AnularVenda();
    bool AnularAcertoSaida();
    bool AnularDevolucaoCliente();
    bool AnularCompraFornecedorProduto();
    bool AnularDevolucaoFornecedorProduto();
    // Order and proposal reversals and closing.
    bool AnularEncomendaCliente();
    bool AnularEncomendaFornecedor();
    bool AnularEncomendaInterna();
    bool anularEncomenda(int tipo, short passo);
    bool AnularEncomendaFornecedorProduto();
    bool AnularPropostaCliente();
    bool AnularPropostaFornecedor();
    bool anularProposta(short passo);
    bool ReporEncomendaOrigem(double q, qint32 armazem, short reserva, qint32 linhaOrigem, const QString& dataReserva);
    bool RegistarEncerramento(bool bEnc, bool linhasFechadas);
    bool LibertarLinhaEncProp(bool bEnc, const QString& semPropostaInterna);
    // Batches.
    bool ProcessarLote();
    bool InserirMovimentoLote();
    bool EliminarMovimentoLote();
    bool PrepararArmazemLote();
    bool ValidarLote(bool saldo);
    bool ValidarArmazemLote(bool saldo);
    bool actualizaColunaLote(const QString& coluna, QChar letra, bool inverso, bool entrada, short passo);
    bool ActualizarSaidaLote(bool inverso);
    bool ActualizarEntradaLote(bool inverso);
    bool ActualizarDevolucaoLote(bool inverso);
    bool TransferirLoteArmazem(bool inverso);
    QString chaveLote() const;
    QString chaveArmazemLote() const;
    // Production steps and the phase's material lines.
    bool SaidaParaProducao();
    bool EntradaDaProducao();
    bool AnularSaidaParaProducao();
    bool AnularEntradaDaProducao();
    bool RegistarProdutosEmProducao();
    bool RegistarConsumoFase();
    bool RegistarSaidaFase();
    bool VerificarFaseEmProducao(qint32 ordem, qint32 fase);
    bool AnularSaidaFase();
    bool AnularConsumoFase();
    bool InserirArmazemProduto(qint32 armazem, qint32 produto);
    bool linhaEntradaFase(double& qtPlano, double& qtReal, int& origem);
    // Time lines of a phase.
    bool RegistarTempoPessoa(qint32 pessoa, Currency tempo);
    bool RegistarTempoEquipamento(qint32 equip, Currency tempo);
    bool registarTempo(bool pessoa, qint32 id, Currency tempo);
    // A phase leaving production: its checks and the counters it booked.
    bool ReporSituacaoProducao();
    bool AnularProdutosEmProducao();
    // Order state changes.
    bool ValidarEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, bool IgnoraStatus);
    bool OrdemSemMovimentos(qint32 iOrdem);
    bool FasesTodasLancadas(qint32 iOrdem);
    bool ValidarDadosOrdem(qint32 iOrdem);
    static qint32 SituacaoFaseParaEstado(qint32 NewEst, qint32 situacao);
    bool GravarEstadoOrdem(qint32 NewEst, qint32 iOrdem, qint32 OldEst);
    bool RetirarFactorOrdem(qint32 iOrdem, double dFactor);
    bool GerarSaidasFinais(qint32 iOrdem);
    bool RegistarConsumosInternos(qint32 iOrdem);
    bool AplicarFactorOrdem(qint32 iOrdem, double dFactor);
    bool saidasEConsumos(qint32 iOrdem);
    bool trabalhoEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar);
    bool fasesDaOrdem(qint32 iOrdem, const QString& situacoes, const std::function<bool(qint32 fase, qint32 sit, qint32 num)>& f);
    // Phase situation changes.
    bool GravarSituacaoFase(qint32 situacao, qint32 id, bool porOrdem = false, qint32 anterior = -1);
    bool AnularQtEmProducao(qint32 IdFase);
    bool RecolocarQtEmProducao(qint32 IdFase);
    bool ValidarSituacaoFase(qint32 EstOrdem, qint32 iOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase);
    bool ValorizarFase(qint32 IdOrdem, qint32 IdFase, bool estrito);
    bool SaidasUsadasEmFasesSeguintes(qint32 situacao, qint32 NumFase, qint32 IdOrdem);
    bool ReservarMateriaisFase(qint32 IdFase);
    bool AnularReservaMateriaisFase(qint32 IdFase);
    bool trabalhoSituacaoFase(qint32 OldSit, qint32 NewSit, qint32 iFase, qint32 iOrdem, bool ordemDaOrdem, bool forcar);
    bool fecharFase(qint32 NewSit, qint32 iFase, qint32 iOrdem, bool ordemDaOrdem, bool forcar);
    long long sonda(const QString& sql) { return exec(sql); }
    void executa(const std::function<void(QString&)>& e, const QString& texto);
    bool novaLinhaFase(const QString& tabela, bool entrada);
    QString saidasInternas(int faseOrigem) const;
    QString linhasFase(const QString& tabela) const;
    QString chaveFase() const;
    // Linear units.
    bool movimentoLinear(qint32 armazem, bool entrada, bool contaInsercao);

    // SQL helpers: run on AdoST; Exec throws db::DbError.
    long long exec(const QString& sql, const QVariantList& params = {});
    QString utilizador() const;
    QString hoje() const;
    // The text bound in place of a value's quoted SQL literal (the literal without its
    // quotes), kept for the last value it was made of: a document's lines repeat the same
    // date, user and day.
    struct TextoLigado {
        bool feito = false;
        QString de, texto;
        template <class F>
        const QString& operator()(const QString& valor, F&& literal)
        {
            if (!feito || valor != de) {
                de = valor;
                texto = literal().mid(1).chopped(1);
                feito = true;
            }
            return texto;
        }
    };
    TextoLigado dataLigada_, utilizadorLigado_, hojeLigado_;
    // leitura::num of the last few numbers it was asked: a sale line's quantity, value and
    // price go to its product's counters and again to its movement.
    struct TextosNumero {
        double de[4] = {};
        QString texto[4];
        int n = 0, proximo = 0;
        QString operator()(double v);
    } textoNumero_;
    const QString& dataLigada();
    void recusa(const QString& mensagem) { falha_ = platform::Resultado::recusada(mensagem); }

    db::Connection* adoST_ = nullptr;
    // What stopped the running operation (responde hands it back), and whether a step failed
    // unexpectedly: the operation then fails whatever its later steps answer.
    platform::Resultado falha_;
    bool cancelado_ = false;
    short operacao_ = 0;
    short tipoEntidade_ = 0;
    short requisicao_ = 0;
    qint32 operacaoInterna_ = 0;
    bool existenciaNegativa_ = false;
    double qtBaseProduto_ = 0;
    bool circuitoErro_ = false;
    Currency custoVendaMov_; // the stored cost of sale of the movement being undone
    std::vector<LinhaErro> linhasErro_;
    std::vector<qint32> docsProcessados_;
    // The prepared statements (texts; run with bound 64-bit parameters).
    QString cmdArmProd_, cmdLigacoesLinha_, cmdTipoDoc_, cmdMovimentosLinha_, cmdMovimentoOrigem_, cmdFase_;
    QStringList chaveComandos_; // what they were made of
};
