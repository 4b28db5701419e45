// clsMoveStock: fields, internal operation code, line posting and dispatch.
#include "stock/clsMoveStock.h"
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "documents/clsProcessa.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "users/cls2004UserFact.h"

#include <utility>

using namespace leitura;

clsMoveStock::clsMoveStock()
{
    // The statements of this class are built from these table names, so an empty product name is
    // taken to mean they have not been loaded yet.
    if (Brel2004Rotinas::Tabelas().Produto.isEmpty()) Brel2004Rotinas::CarregaNomesTabelas();
}

clsMoveStock::~clsMoveStock() = default;

bool clsMoveStock::ReservaDatas() const { return config::configBase().ReservaData; }

long long clsMoveStock::exec(const QString& sql, const QVariantList& params)
{
    // Statements sent through here pass three gates in order: an open connection, lines already
    // written, and the pending antesDeEscrever callback. A gate that refuses throws db::DbError,
    // so the caller's step ends before anything is sent to the database by this call.
    if (!adoST_) throw db::DbError(3709, QStringLiteral("The connection cannot be used to perform this operation."), sql);
    // Lines not written yet have no statement of their own to run: what needs one (a movement
    // too, which would name them) says so to antesDeEscrever, and nothing runs.
    if (novo_) {
        // The callback is taken out of the member before it runs, so it is called once even if it
        // comes back here. Its answer is not used, as this statement is refused either way.
        if (antesDeEscrever) std::exchange(antesDeEscrever, nullptr)();
        throw db::DbError(-1, QStringLiteral("Linhas do documento ainda por gravar."), sql);
    }
    // An insert into the movement table goes through and leaves the callback pending for the next
    // other statement. The blank after the name keeps a table whose name merely starts the same
    // from matching.
    if (antesDeEscrever && !sql.startsWith(QStringLiteral("INSERT INTO ") + Brel2004Rotinas::Tabelas().Movimento + u' ')) {
        // The member is emptied before the call, so statements the callback itself sends through
        // here do not start it again. When it answers false, the statement is not run.
        const std::function<bool()> f = std::exchange(antesDeEscrever, nullptr);
        if (!f()) throw db::DbError(-1, QStringLiteral("Documento não numerado."), sql);
    }
    return adoST_->Exec(sql, params);
}

QString clsMoveStock::utilizador() const { return DV2004RotinasBase::SQLTexto(users::userFact().CODIGO); }

QString clsMoveStock::hoje() const { return hojeDoc_.isEmpty() ? DV2004RotinasBase::SQLData(platform::Hoje()) : hojeDoc_; }

QString clsMoveStock::TextosNumero::operator()(double v)
{
    // 0 and -0 compare equal and have one text; a number that has none (num throws) is never kept.
    for (int i = 0; i < n; ++i)
        if (de[i] == v) return texto[i];
    // The first four different numbers fill the slots in order; after that the slot at proximo is
    // overwritten and proximo moves on, 3 being followed by 0.
    const int i = n < 4 ? n++ : std::exchange(proximo, (proximo + 1) % 4);
    texto[i] = num(v);
    de[i] = v;
    return texto[i];
}

const QString& clsMoveStock::dataLigada()
{
    return dataLigada_(DATA, [&] { return DV2004RotinasBase::SQLTexto(DATA); });
}

void clsMoveStock::RegistarErroStock(short passo, const platform::Resultado& motor)
{
    // The step number is padded to four digits, so step 7 shows as 0007. The failure is kept in
    // falha_, and cancelado_ makes actualizaStock answer false even when the steps after it
    // succeed.
    falha_ = db::falhaDe(motor, QStringLiteral("Falha ao processar Stock.") + QChar(13) + u'(',
                         QStringLiteral(")") + QChar(13) + QStringLiteral("Processo de Actualização Stock Nº ")
                             + QStringLiteral("%1").arg(passo, 4, 10, QLatin1Char('0')));
    cancelado_ = true;
}

void clsMoveStock::RegistarStockEmUso(short passo, const platform::Resultado& motor)
{
    // passoStock comes here instead of RegistarErroStock when the engine refused a statement over
    // a row in use elsewhere. The user gets a message to wait and repeat, while the engine's own
    // text goes to the log and stays with the failure, which keeps its type.
    qWarning().noquote() << "Stock em uso noutro posto (passo" << passo << "):" << motor.paraRegisto();
    falha_ = platform::Resultado::falha(motor.tipo(),
                                        QStringLiteral("O produto está a ser movimentado noutro posto de venda.") + QChar(13)
                                            + QStringLiteral("Espere um momento e repita."),
                                        motor.paraRegisto());
    cancelado_ = true;
}

// --- the operations' answers ----------------------------------------------------------------

platform::Resultado clsMoveStock::ActualizarStockDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, clsProcessa& docProcessados,
                                                     short tipoEntidade, const QDate& data, qint32& fase, short& barra, bool& registaProc,
                                                     bool& soNaoLancados)
{
    // The public operations down to MudaSituacaoFase have this form: responde turns the answer of
    // the method with the same name and a small initial into a Resultado. The lambdas capture by
    // reference, so what the inner method writes to fase, barra and the like reaches the caller.
    return responde([&] {
        return actualizarStockDoc(idDocumento, tipo, docProcessados, tipoEntidade, data, fase, barra, registaProc, soNaoLancados);
    });
}

platform::Resultado clsMoveStock::ActualizarStockLinhas(qint32 idDocumento, const std::vector<documento::Linha>& linhas,
                                                        const std::vector<qint32>& ids, const Cls2004Numeracao& tipo,
                                                        clsProcessa& docProcessados, short tipoEntidade, const QDate& data, qint32& fase,
                                                        short& barra, bool& registaProc)
{
    return responde([&] {
        return actualizarStockLinhas(idDocumento, linhas, ids, tipo, docProcessados, tipoEntidade, data, fase, barra, registaProc);
    });
}

platform::Resultado clsMoveStock::ActualizarStockVenda(qint32 idDocumento, const std::vector<documento::Linha>* linhas,
                                                       const std::vector<qint32>& ids, const Cls2004Numeracao& tipo,
                                                       clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                                                       const ModoVenda& modo)
{
    return responde([&] { return actualizarStockVenda(idDocumento, linhas, ids, tipo, docProcessados, tipoEntidade, data, modo); });
}

platform::Resultado clsMoveStock::LimpaMovStock()
{
    return responde([&] { return limpaMovStock(); });
}

platform::Resultado clsMoveStock::EncerrarEncProposta(bool& bEnc, qint32& idDocumento, qint32& idEntidade, short& tipoEntidade, QDate& data)
{
    return responde([&] { return encerrarEncProposta(bEnc, idDocumento, idEntidade, tipoEntidade, data); });
}

platform::Resultado clsMoveStock::ActualizarLotesDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, const clsProcessa& docProcessados,
                                                     short tipoEntidade, const QDate& data, qint32& fase, short& barra)
{
    return responde([&] { return actualizarLotesDoc(idDocumento, tipo, docProcessados, tipoEntidade, data, fase, barra); });
}

platform::Resultado clsMoveStock::TransferenciaDirectaLotes(qint32& produto, qint32& armazem, qint32& origem, qint32& destino,
                                                            Currency& quantidade, QDate& data)
{
    return responde([&] { return transferenciaDirectaLotes(produto, armazem, origem, destino, quantidade, data); });
}

platform::Resultado clsMoveStock::ActualizarRecursosPessoa(qint32 PessoaID, qint32 OrdemID, qint32 FaseID, const QDate& DataMov, qint32 EquipID,
                                                           Currency myTempo)
{
    return responde([&] { return actualizarRecursosPessoa(PessoaID, OrdemID, FaseID, DataMov, EquipID, myTempo); });
}

platform::Resultado clsMoveStock::AnularRecursosPessoa(qint32 OrdemID, qint32 FaseID, qint32 PessoaID, qint32 EquipID, Currency myTempo)
{
    return responde([&] { return anularRecursosPessoa(OrdemID, FaseID, PessoaID, EquipID, myTempo); });
}

platform::Resultado clsMoveStock::MudaEstadoOrdem(qint32 OldEst, qint32 NewEst, qint32 iOrdem, double dFactor, const QDate& DataMov, bool& Forcar,
                                                  bool& Especial, bool& IgnoraStatus)
{
    return responde([&] { return mudaEstadoOrdem(OldEst, NewEst, iOrdem, dFactor, DataMov, Forcar, Especial, IgnoraStatus); });
}

platform::Resultado clsMoveStock::AgendarTodasFases(qint32 iOrdem)
{
    return responde([&] { return agendarTodasFases(iOrdem); });
}

platform::Resultado clsMoveStock::ActualizaStock()
{
    return responde([&] { return actualizaStock(); });
}

platform::Resultado clsMoveStock::FecharProcessamentos(qint32 idDocumento)
{
    return responde([&] { return fecharProcessamentos(idDocumento); });
}

platform::Resultado clsMoveStock::EncerrarLinhaEncProp(bool bEnc, bool bAnularProc)
{
    return responde([&] { return encerrarLinhaEncProp(bEnc, bAnularProc); });
}

platform::Resultado clsMoveStock::FazMovimentoLote(short opLote)
{
    return responde([&] { return fazMovimentoLote(opLote); });
}

platform::Resultado clsMoveStock::AnulaMovimentoLote(short opLote)
{
    return responde([&] { return anulaMovimentoLote(opLote); });
}

platform::Resultado clsMoveStock::LimpaMovLote()
{
    return responde([&] { return limpaMovLote(); });
}

platform::Resultado clsMoveStock::ValidarCircuitoOrdem(qint32& ordem)
{
    return responde([&] { return validarCircuitoOrdem(ordem); });
}

platform::Resultado clsMoveStock::ActualizarEncProducao(qint32 ordem)
{
    return responde([&] { return actualizarEncProducao(ordem); });
}

platform::Resultado clsMoveStock::MudaSituacaoFase(qint32 EstOrdem, qint32 OldSit, qint32 NewSit, qint32 iNumFase, qint32 iFase, qint32 iOrdem,
                                                   const QDate& DataMov, bool& OrdemDaOrdem, bool& Forcar)
{
    return responde([&] { return mudaSituacaoFase(EstOrdem, OldSit, NewSit, iNumFase, iFase, iOrdem, DataMov, OrdemDaOrdem, Forcar); });
}

// --- operation ------------------------------------------------------------------------------

qint32 clsMoveStock::CalcularOperacaoInterna(short ent, short op, short req, bool* actExi, bool* actQt, bool* actValor)
{
    // Entity type, document operation and requisition become the one code LancaStock dispatches
    // on. Entity 1 with operation 10 gives 4, which goes to LancaVenda; entity 2 with operation 0
    // gives 1, which goes to LancaCompra. The result -1 means no operation: LancaStock then posts
    // nothing and answers true.
    switch (ent) {
    case 0:
        switch (op) {
        case 0: return 2;
        case 10: return 5;
        case 3: return 8;
        case 13: return 7;
        case 4: return 9;
        case 12: return 12;
        default: return -1;
        }
    case 1:
        switch (op) {
        case 0: return 6;
        case 10: return 4;
        case 12: return 10;
        case 16: return 18;
        case 17: return 17;
        default: return -1;
        }
    case 2:
        switch (op) {
        case 0: return 1;
        case 10: return 3;
        case 12: return 11;
        case 16: return 19;
        case 17: return 17;
        default:
            // The requisition counts only when the operation is none of those above, so operation
            // 0 with requisition 3 is still code 1; LancaStock looks at the requisition again
            // there. Values 1 to 3 give 13 to 15.
            if (req == 1) return 13;
            if (req == 2) return 14;
            if (req == 3) return 15;
            if (req >= 4) return 0;
            return -1;
        }
    case 3: return op == 4 ? 9 : 0;
    case 4:
    case 5:
        // These are the only cases that write through the flag pointers, which must therefore not
        // be null here. Both entity types clear actExi, and type 5 also sets actQt and actValor.
        // Other combinations leave the caller's flags as they were.
        if (op == 0 || op == 10) {
            *actExi = false;
            if (ent == 5) *actQt = *actValor = true;
            return op == 0 ? 2 : 5;
        }
        return op == 12 ? 12 : -1;
    default: return -1;
    }
}

void clsMoveStock::recalcula()
{
    // The code depends on three fields that are set one at a time, so after the first setters it
    // may stand for a mixture of the old and new documents. Only the code left by the last setter
    // should be relied on. The commands follow because one of them contains the code.
    operacaoInterna_ = CalcularOperacaoInterna(tipoEntidade_, operacao_, requisicao_, &ActExi, &ActQt, &ActValor);
    PrepararComandos();
}

void clsMoveStock::setOperacao(short v)
{
    operacao_ = v;
    recalcula();
}

void clsMoveStock::setTipoEntidade(short v)
{
    tipoEntidade_ = v;
    recalcula();
}

void clsMoveStock::setRequisicao(short v)
{
    requisicao_ = v;
    recalcula();
}

bool clsMoveStock::OperacaoExplodeComposto() const
{
    // A composite line is broken into components except for inventory, transfers (9), orders (10
    // to 12) and proposals (18 and 19), where only the composite itself is posted.
    if (OperacaoInventario) return false;
    switch (operacaoInterna_) {
    case 9: case 10: case 11: case 12: case 18: case 19: return false;
    default: return true;
    }
}

bool clsMoveStock::OperacaoLancaAssociado() const
{
    // The list differs from the one above by code 9: a transfer still posts the associated product
    // although it does not break up a composite.
    switch (operacaoInterna_) {
    case 10: case 11: case 12: case 18: case 19: return false;
    default: return true;
    }
}

// Together with the proposals, these codes are exempt from the cost lock date that actualizaStock
// checks.
bool clsMoveStock::OperacaoEncomenda() const { return operacaoInterna_ >= 10 && operacaoInterna_ <= 12; }

bool clsMoveStock::OperacaoProposta() const { return operacaoInterna_ == 18 || operacaoInterna_ == 19; }

void clsMoveStock::PrepararComandos()
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    // Made again only when what they are made of changed: each of the three operation
    // setters of a posting calls here.
    // Compared in place: a posting comes here four times, and its key seldom changes.
    const QString* const tabelas[] = {&tab.ArmProd, &tab.Processa, &tab.Documento, &tab.LinhaDocumento, &tab.TipoDocumento, &tab.Movimento};
    // Only for entity type 4 does a command contain the operation code, so only then is it part of
    // the key. For the other types a change of operation leaves the prepared texts in place.
    const QString fase = tipoEntidade_ == 4 ? QString::number(operacaoInterna_) : QString();
    // The size test comes first because the list is empty before the first preparation, and
    // reading position 6 would then be out of range.
    bool igual = chaveComandos_.size() == 7 && chaveComandos_[6] == fase;
    for (int i = 0; igual && i < 6; ++i) igual = chaveComandos_[i] == *tabelas[i];
    if (igual) return;
    // The order must be that of tabelas, with fase last, since the comparison above goes by
    // position. A table name newly used in a command below must be added to both, or a change of
    // that name would leave an old text in use.
    chaveComandos_ = QStringList{tab.ArmProd, tab.Processa, tab.Documento, tab.LinhaDocumento, tab.TipoDocumento, tab.Movimento, fase};
    cmdArmProd_ = QStringLiteral("SELECT Idproduto FROM ") + tab.ArmProd + QStringLiteral(" WHERE Idproduto = ? AND IdArmazem = ?");
    // The left joins keep a processing row whose origin document or line is no longer there; its
    // joined columns then come back NULL.
    cmdLigacoesLinha_ = QStringLiteral("SELECT P.IdDocOrigem, P.IdLinOrigem, P.QtProc, P.StatusProc, P.TipoDocProc, D.IdTipoDoc, "
                                       "D.TipoOriDocumento AS TipoOrigem, L.IdArmazemLinhaDoc, L.DtLimiteEncLinhaDoc AS DataReserva FROM ")
                        + tab.Processa + QStringLiteral(" AS P LEFT JOIN ") + tab.Documento
                        + QStringLiteral(" AS D ON P.IdDocOrigem = D.IdDocumento LEFT JOIN ") + tab.LinhaDocumento
                        + QStringLiteral(" AS L ON P.IdLinOrigem = L.IdLinhaDoc WHERE P.IdLinDestino = ? ORDER BY P.IdLinOrigem");
    // OpStock packs two columns into one number: TipoMovDoc 1 and TipoStockDoc 2 give 12.
    cmdTipoDoc_ = QStringLiteral("SELECT 10 * TipoMovDoc + TipoStockDoc AS OpStock, ServicoTipoDoc AS Requisicao FROM ")
                  + tab.TipoDocumento + QStringLiteral(" WHERE IdTipoDoc = ?");
    // A movement belongs to the line through its quantity or its value, hence the OR. Its
    // parentheses are needed, because the AND added for entity type 4 would otherwise bind to the
    // second test alone.
    cmdMovimentosLinha_ = QStringLiteral("SELECT * FROM ") + tab.Movimento + QStringLiteral(" WHERE (IdLinDocQtMov = ? OR IdLinDocValMov = ?)")
                          + (tipoEntidade_ == 4 ? QStringLiteral(" AND TipoOpMov = ") + QString::number(operacaoInterna_) : QString())
                          + QStringLiteral(" ORDER BY IdProduto");
    // Adding the in and out columns gives the amount whichever of the two sides the movement was
    // written on. The test for 0 leaves out movements that already name a line for their value.
    cmdMovimentoOrigem_ = QStringLiteral("SELECT IdMov, QtInMov + QtOutMov AS QtMov, ValInMov + ValOutMov AS ValorMov FROM ") + tab.Movimento
                          + QStringLiteral(" WHERE IdLinDocQtMov = ? AND IdArmazemMov = ? AND IdProduto = ? AND IdEntidade = ? "
                                           "AND IdLinDocValMov = 0 ORDER BY IdLinDocQtMov");
    cmdFase_ = QStringLiteral("SELECT Qt, QtReal, Origem FROM OrdemFase_In WHERE IdFase = ? AND IdProduto = ? AND IdArmazem = ? "
                              "AND ABS(NCatFaseIn) = 0 AND ABS(OffStFaseIN) = 0");
}

void clsMoveStock::PrepararProcessamento()
{
    // Documents gathered by an earlier run are dropped here, so this must come before the first
    // AddProcessamento of a new one.
    docsProcessados_.clear();
    PrepararComandos();
}

void clsMoveStock::AddProcessamento(qint32 idDocumento)
{
    // An id already present is not added again, and the list keeps the order in which ids first
    // came.
    if (std::find(docsProcessados_.begin(), docsProcessados_.end(), idDocumento) == docsProcessados_.end())
        docsProcessados_.push_back(idDocumento);
}

QString clsMoveStock::ListaDocProcessados() const
{
    // Ids 12 and 15 give "12, 15"; with no documents the text is empty, which a caller placing it
    // in an SQL list has to allow for.
    QStringList l;
    for (qint32 id : docsProcessados_) l << QString::number(id);
    return l.join(QStringLiteral(", "));
}

void clsMoveStock::ReadValoresErros(short indice, short& linha, qint32& idLinha, short& codigo) const
{
    // Errors are numbered from 1. Outside the range the output arguments are left untouched, so
    // the caller's starting values remain.
    if (indice < 1 || indice > nLinhasErro()) return;
    const LinhaErro& e = linhasErro_[size_t(indice - 1)];
    linha = e.linha;
    idLinha = e.idLinha;
    codigo = e.codigo;
}

short clsMoveStock::GetLinhaUltimoErro() const
{
    // The search runs from the newest entry back and passes over entries with code 0; the answer
    // is 0 when no entry has a code.
    for (auto it = linhasErro_.rbegin(); it != linhasErro_.rend(); ++it)
        if (it->codigo != 0) return it->linha;
    return 0;
}

// --- one line -------------------------------------------------------------------------------

bool clsMoveStock::actualizaStock()
{
    // One line is posted in a fixed order: checks, prices, origin lines, associated product,
    // components, and last the line's own product. The later steps work on the same fields, which
    // the associated and component steps borrow and put back. A database error on the way is
    // registered under step 1001 unless an inner step has caught it with its own number.
    return passoStock(*this, 1001, [&] {
        cancelado_ = false;
        Anular = false;
        // A line posted by itself reads its own product's cost (its unit may be a new one).
        if (!custosDoDocumento_) custosLidos_.clear();
        bool r = true;
        config::ConfigBase& cfg = config::configBase();
        // The lock date is read here unless pmcDataLida_ says it has been read already; without it
        // the line is refused, as the next test could not be made.
        if (!pmcDataLida_ && !cfg.GetPmcData(*adoST_)) {
            recusa(QStringLiteral("Falha ao obter Data de Bloqueio de PMC..."));
            return false;
        }
        // The comparison is strict, so a movement dated on the lock date itself is accepted.
        if (DATA < cfg.PmcData && !OperacaoEncomenda() && !OperacaoProposta()) {
            recusa(QStringLiteral("Data do movimento inferior à Data de Bloqueio de PMC"));
            return false;
        }
        // The entry price as money: nearest four decimals, ties to even.
        PrecoUltComp = Currency::fromDouble(Preco);
        PrecoUltCompMd = PrecoMd;
        // This must follow the two lines above, which keep the entry price before it is replaced
        // by the net unit price. With an entry price of 10, quantity 10 and net value 90,
        // PrecoUltComp holds 10 and Preco becomes 9. A zero quantity gives price 0 instead of a
        // division by zero.
        Preco = qt != 0 ? ValorLiq / qt : 0;
        if (tipoEntidade_ != 5) {
            ProcEntrega = false;
            ProcReserva = false;
            DefinirTipoProcessamento();
            if (FazProc) r = ProcessarLinhasOrigem();
            if (!r) return false;
        }
        // OperacaoComposto tells the posting methods what the fields stand for: 0 a plain line, 3
        // an associated product, 2 a component, and 1 the line's own product after one of those
        // has been handled.
        OperacaoComposto = 0;
        ProdutoPai = 0;
        short marcador = 0;
        if (!LancaProdutoAssociado(marcador)) return false;
        // The components go first because ExplodeComposto leaves OperacaoComposto at 1 for the
        // line's own posting that follows. marcador brings in whether an associated product was
        // already posted.
        if (Composto && OperacaoExplodeComposto()) r = ExplodeComposto(marcador);
        if (r) r = LancaStock();
        // cancelado_ is checked as well, so a failure registered on the way counts even if the
        // step that met it answered true.
        return r && !cancelado_;
    });
}

// The line fields an associated product or a component borrows, and gives back.
struct clsMoveStock::CamposLinha {
    double preco, qt, qtProc, valorLiq;
    qint32 produto, lote;
    bool compra, margem, stockMin, pvp, existNeg, gereStock;
    Currency margemMin;
    QString ref;
};

void clsMoveStock::guardaCampos(CamposLinha& g) const
{
    // The values are matched to the members by position, so the two orders must stay the same: two
    // exchanged flags would compile without complaint. A field added here must also be put back in
    // repoeCampos.
    g = CamposLinha{Preco, qt, qtProc, ValorLiq, Produto, LoteID, ControloCompra, ControloMargem, ControloStockMinimo,
                    ControloPVP, ExistenciaNegativa(), GereStock, MargemMinima, RefProduto};
}

void clsMoveStock::repoeCampos(const CamposLinha& g)
{
    Preco = g.preco;
    qt = g.qt;
    qtProc = g.qtProc;
    Produto = g.produto;
    ValorLiq = g.valorLiq;
    ControloCompra = g.compra;
    ControloMargem = g.margem;
    ControloStockMinimo = g.stockMin;
    ControloPVP = g.pvp;
    MargemMinima = g.margemMin;
    existenciaNegativa_ = g.existNeg;
    GereStock = g.gereStock;
    RefProduto = g.ref;
    LoteID = g.lote;
}

bool clsMoveStock::LancaProdutoAssociado(short& marcador)
{
    // Without an associated product, or for an operation that does not post one, the line goes on
    // untouched. Otherwise the associated cost is split off the line: net value 100 with
    // associated costs 10 and quantity 5 leaves 90 at a price of 18, and an associated quantity of
    // 2 is posted at 5 each.
    if (!(QtAssociada > 0 && IdAssociado > 0 && OperacaoLancaAssociado())) return true;
    // Money arithmetic on the net value: both held to four decimals (nearest, ties to even).
    ValorLiq = (Currency::fromDouble(ValorLiq) - CustosAssociados).toDouble();
    Preco = ValorLiq / qt;
    // A line quantity of 0 makes the price infinite or not a number, and the posting stops here
    // before such a price can reach the database.
    if (!std::isfinite(Preco)) throw platform::VbError(11, QStringLiteral("Division by zero"));
    ProdutoPai = Produto;
    CamposLinha g;
    // The fields are saved after the deduction, so repoeCampos brings back the reduced value and
    // price for the line's own posting, not the original ones.
    guardaCampos(g);
    ControloCompra = ControloMargem = ControloPVP = false;
    MargemMinima = Currency();
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT Refproduto, ControlaStock, StockNegativo FROM ")
                                                + Brel2004Rotinas::Tabelas().Produto + QStringLiteral(" WHERE IdProduto = ")
                                                + QString::number(IdAssociado));
    // If the associated product has no row, this reading throws db::DbError 3021 and the line
    // fails instead of being posted with leftover flags.
    GereStock = N(rs, QStringLiteral("ControlaStock")) == 1;
    existenciaNegativa_ = N(rs, QStringLiteral("StockNegativo")) == 1;
    Preco = CustosAssociados.toDouble() / QtAssociada;
    qt = QtAssociada;
    ValorLiq = CustosAssociados.toDouble();
    qtProc = QtAssociada;
    Produto = IdAssociado;
    RefProduto = Tt(rs, QStringLiteral("Refproduto"));
    OperacaoComposto = 3;
    marcador = 3;
    LoteID = 0;
    const bool r = LancaStock();
    repoeCampos(g);
    // The line's own product, posted later, is marked as following a linked posting. marcador
    // stays 3, so ExplodeComposto sets the same mark even when it finds no component.
    OperacaoComposto = 1;
    ProdutoPai = 0;
    return r;
}

bool clsMoveStock::ExplodeComposto(short& marcador)
{
    // Both component queries filter by ProdutoPai, so it is set before them; Produto itself
    // changes with every row of the loop.
    ProdutoPai = Produto;
    CamposLinha g;
    guardaCampos(g);
    const Currency v = Currency::fromDouble(ValorLiq); // the line's net value held as money
    ControloCompra = ControloMargem = ControloPVP = false;
    MargemMinima = Currency();
    // Both exits put the line back through this lambda. With marcador still 0, neither an
    // associated product nor a component was handled and OperacaoComposto stays 0.
    auto repoe = [&] {
        repoeCampos(g);
        if (marcador != 0) OperacaoComposto = 1;
        ProdutoPai = 0;
    };
    Currency total;
    if (!ValorComponentesComposto(total)) {
        repoe();
        return false;
    }
    const auto& tab = Brel2004Rotinas::Tabelas();
    // TPProdutoComposto selects the price that weighs a component. ValorComponentesComposto sums
    // with the same CASE and the same row filter, and the two must change together, or the shares
    // would no longer add up to the whole.
    const QString valor = QStringLiteral("CASE PC.TPProdutoComposto WHEN 0 THEN PC.PrProdutoComposto WHEN 1 THEN P.PVPProduto "
                                         "WHEN 2 THEN P.PVP1Produto WHEN 3 THEN P.PVP2Produto WHEN 4 THEN P.PVP3Produto "
                                         "WHEN 5 THEN P.PUCProduto WHEN 6 THEN P.PMCProduto ELSE 0 END");
    db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT P.Refproduto, PC.IdProdutoCompoe, PC.QtProdutoComposto, P.ControlaStock, "
                                                    "P.StockNegativo, P.PMCProduto, PC.QtProdutoComposto * ")
                                         + valor + QStringLiteral(" AS ValorLinha FROM ProdutoComposto AS PC INNER JOIN ") + tab.Produto
                                         + QStringLiteral(" AS P ON PC.IdProdutoCompoe = P.IdProduto WHERE PC.IdProduto = ")
                                         + QString::number(ProdutoPai)
                                         + QStringLiteral(" AND PC.OpSTProdutoComposto = 1 ORDER BY PC.Linha"));
    // The count marks the last row, which takes what remains of the value, so it must equal the
    // number of rows the loop visits.
    const int n = rs.RecordCount();
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    Currency soma;
    bool r = true;
    int i = 0;
    for (rs.MoveFirst(); !rs.Eof() && r; rs.MoveNext()) {
        ++i;
        if (SemControlo) {
            GereStock = false;
            existenciaNegativa_ = true;
        } else {
            GereStock = N(rs, QStringLiteral("ControlaStock")) == 1;
            existenciaNegativa_ = N(rs, QStringLiteral("StockNegativo")) == 1;
        }
        const double qtComp = Md(rs, QStringLiteral("QtProdutoComposto"));
        // The recipe's quantities are for QtBaseproduto() units of the composite: 2 of a part for
        // a base of 3 gives 4 when 6 are moved.
        qt = qtComp * g.qt / QtBaseproduto();
        Currency valorLinha;
        if (i == n) {
            // The last part takes the remainder, so the parts add up to the line exactly. A value
            // of 10.00 over three equal parts at two decimals gives 3.33, 3.33 and 3.34. If the
            // weights total zero, the earlier parts get 0 and the last one the whole value.
            valorLinha = v - soma;
        } else {
            // The component's share of the total, as money, then its value rounded half up
            // to the sales format's decimals.
            const Currency quota = total.isZero() ? Currency() : Currency::fromDouble(M(rs, QStringLiteral("ValorLinha")).divDouble(total));
            valorLinha = platform::arredonda(v * quota, casas, platform::Rounding::HalfUp);
            soma += valorLinha;
        }
        ValorLiq = valorLinha.toDouble();
        // For a part with zero quantity the price is its whole value, unlike the line in
        // actualizaStock, where it is 0.
        Preco = qt != 0 ? ValorLiq / qt : ValorLiq;
        qtProc = qtComp * g.qtProc;
        Produto = W(rs, QStringLiteral("IdProdutoCompoe"));
        // A part costs its sale at its own average cost, as read here.
        if (!custosLidos_.contains(Produto)) custosLidos_.insert(Produto, M(rs, QStringLiteral("PMCProduto")));
        RefProduto = Tt(rs, QStringLiteral("Refproduto"));
        LoteID = 0;
        OperacaoComposto = 2;
        marcador = 2;
        // The first part that fails ends the loop through r, and the line's fields are still put
        // back below.
        r = LancaStock();
    }
    repoe();
    return r;
}

bool clsMoveStock::ValorComponentesComposto(Currency& total)
{
    // Running as a step of its own reports a failure under 9013 and answers false instead of
    // throwing, which lets ExplodeComposto restore the line's fields before it returns.
    return passoStock(*this, 9013, [&] {
        const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT SUM(PC.QtProdutoComposto * CASE PC.TPProdutoComposto "
                                                              "WHEN 0 THEN PC.PrProdutoComposto WHEN 1 THEN P.PVPProduto WHEN 2 THEN P.PVP1Produto "
                                                              "WHEN 3 THEN P.PVP2Produto WHEN 4 THEN P.PVP3Produto WHEN 5 THEN P.PUCProduto "
                                                              "WHEN 6 THEN P.PMCProduto ELSE 0 END) AS Total FROM ProdutoComposto AS PC "
                                                              "INNER JOIN ")
                                                   + Brel2004Rotinas::Tabelas().Produto
                                                   + QStringLiteral(" AS P ON PC.IdProdutoCompoe = P.IdProduto WHERE PC.IdProduto = ")
                                                   + QString::number(ProdutoPai) + QStringLiteral(" AND PC.OpSTProdutoComposto = 1"));
        total = rs.Eof() ? Currency() : M(rs, QStringLiteral("Total"));
        return true;
    });
}

bool clsMoveStock::LancaStock()
{
    // Whatever product the fields describe at this moment is posted, be it the line's own, an
    // associated one or a component. With warehouses in use its warehouse row is checked first,
    // and a failed check ends the posting.
    if (TemArmazens) {
        if (!VerificarArmProd()) return false;
    } else {
        FazMovArmazem = false;
    }
    switch (operacaoInterna_) {
    case 1: {
        bool r = LancaCompra();
        // A purchase with requisition 3 is also an external return and a service entry. The three
        // run in this order and each only when the one before it succeeded.
        if (r && requisicao_ == 3) {
            r = LancaRetornoExterno();
            if (r) r = InserirEntradaServico();
        }
        return r;
    }
    case 2:
        // Codes 2 and 5 are shared by entity types 0, 4 and 5, so the type decides here: 4 is a
        // production entry, 5 is refused with a message, and the rest is an ordinary entry.
        if (tipoEntidade_ == 4) return LancaEntradaProducao();
        if (tipoEntidade_ == 5) {
            recusa(QStringLiteral("NÃO DEFENIDA - ENTRADA DE OBRA "));
            return false;
        }
        return LancaEntrada();
    case 3: return LancaDevolucaoFornecedor();
    case 4: return LancaVenda();
    case 5:
        if (tipoEntidade_ == 4) return LancaSaidaProducao();
        if (tipoEntidade_ == 5) {
            recusa(QStringLiteral("NÃO DEFENIDA - SAÍDA DE OBRA "));
            return false;
        }
        return LancaSaida();
    // ProcEntrega separates the return of a delivery from an ordinary customer return;
    // actualizaStock clears it before the line's processing type is determined, except for entity
    // type 5.
    case 6: return ProcEntrega ? DevolucaoEntrega() : LancaDevolucaoCliente();
    case 7: return LancaSaidaExterna();
    case 8: return LancaRetornoExterno();
    case 9: return LancaTransferencia();
    case 10: return LancaEncomendaCliente();
    case 11: return LancaEncomendaFornecedor();
    case 12: return LancaEncomendaInterna();
    case 13: return InserirRequisicaoServico();
    // The service row is written only if the stock movement succeeded, as && stops at the first
    // false.
    case 14: return LancaSaidaExterna() && InserirSaidaServico();
    case 15: return LancaRetornoExterno() && InserirEntradaServico();
    case 18: return LancaPropostaCliente();
    case 19: return LancaPropostaFornecedor();
    // Codes without a posting of their own, such as 0, -1 and 17, count as done, so a document
    // that moves no stock does not fail here.
    default: return true;
    }
}
