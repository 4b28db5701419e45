#include "pos/VendaRecolha.h"

#include "db/Insercao.h"
#include "db/Lote.h"
#include "documents/ConfereDocumento.h"
#include "documents/EscritaDocumento.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "posting/cls06Regra.h"
#include "posting/clsEditarDoc.h"
#include "documents/clsGrupoIvas.h"
#include "platform/VbError.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsSessao.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsPagamento.h"
#include "accounts/clsTipoMov.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"

#include <QDateTime>
#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

using DV2004RotinasBase::SQLTexto;

namespace {

const QString kTitulo = QStringLiteral("Gravar Documento");


// A database statement that failed: its error goes up as the step's failure.
long long executaSql(db::Connection& cn, const QString& sql, const QVariantList& params = {})
{
    const long long n = cn.Execute(sql, params);
    if (n < 0) throw db::DbError(-1, cn.lastError());
    return n;
}

// The order lines a sale or a bill took from its account, as the values of an "IN (?, …)"
// list: filled up to a power of two with the last id (0 matches no line), so a few statement
// texts serve every account size.
struct LinhasTomadas {
    qsizetype n = 0;
    QVariantList ids;
    QString marcas;
};
LinhasTomadas linhasTomadas(const std::vector<LinhaVenda>& matriz)
{
    std::set<qint32> ids;
    for (const LinhaVenda& l : matriz)
        if (l.colIdLinPM > 0) ids.insert(l.colIdLinPM);
    LinhasTomadas r;
    r.n = qsizetype(ids.size());
    qsizetype lugares = 8;
    while (lugares < r.n) lugares *= 2;
    for (qint32 id : ids) r.ids << qlonglong(id);
    if (r.ids.isEmpty()) r.ids << 0;
    while (r.ids.size() < lugares) r.ids << r.ids.constLast();
    r.marcas = QStringList(lugares, QStringLiteral("?")).join(QStringLiteral(", "));
    return r;
}

// Bound values that store exactly what the classic literals stored (db/Insercao.h): the
// statement text stays the same from one sale to the next, so each connection prepares it once.
constexpr auto* texto = &db::valorTexto;
constexpr auto* textoMax = &db::valorTextoMax;

QString descricaoErro(const std::exception& e) { return QString::fromStdString(e.what()); }

} // namespace

VendaRecolha::VendaRecolha()
    : horaActual([] { return platform::HoraMinutos(platform::HoraAgora()); }),
      moveStock_(std::make_unique<clsMoveStock>()),
      processa_(std::make_unique<clsProcessa>()),
      contaCorrente_(std::make_unique<clsContaCorrente>())
{
}

VendaRecolha::~VendaRecolha() = default;

Cls2004Numeracao& VendaRecolha::tipo() { return clsEditarDoc_->DocEmUso(); }

bool VendaRecolha::GravarDocumentoVenda(bool emissaoConta, const QString& codConta, const ClsMultiPag& pagamentos, QString& mensagem,
                                        qint16& motivoNC, const ClsTaxFree& taxFree)
{
    db::Connection& cn = *mAdoPosto;
    Cls2004Numeracao& t = tipo();
    bool regrasPassaram = false;
    bool regrasCorreram = false;
    bool activa = false;
    bool ok = false;
    bool incerto = false; // the commit's answer lost and the lookup unanswered too

    // A credit note is issued only by an operator with the right to: refused as a right,
    // whichever screen reached the save, before anything is written.
    if (t.Credito() && !users::userFact().StatusProp(users::kDireitoNotaCredito)) {
        mensagem = QStringLiteral("SEM AUTORIZAÇÃO PARA EMITIR NOTAS DE CRÉDITO.");
        RotinasPosto::MostraMsgBox(QStringLiteral("Documento não Gravado.\r\n(") + mensagem + u')', 16, kTitulo);
        return false;
    }
    mDataDocumento = sessao ? sessao->SessaoData : platform::Hoje();
    if (regras) regras->EsquecerRespostas();
    // Which payments are cash is read once, before the transaction: nothing the save writes
    // changes it, and every attempt uses it.
    numerarios_.clear();
    bool leu = true;
    try {
        if (posto && posto->EntidadeID() > 0 && t.MovimentoCC() != 0) LerTiposPagamento(pagamentos);
    } catch (const std::exception& e) {
        leu = false;
        mensagem = QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(descricaoErro(e));
    }
    // A number another sale point took first (between reading the counter and moving it) is
    // no failure of this sale: nothing was written yet, so the save starts again, a few times.
    // So is a rule's question: it is asked once the attempt is rolled back, never while the
    // write unit waits on the operator, and the save runs again with the answer.
    for (int tentativa = 1; leu; ++tentativa) {
        numeroPerdido_ = false;
        regrasPassaram = regrasCorreram = activa = ok = false;
        {
        db::Transaccao tr(cn);
        try {
            if (!tr.ok()) throw db::DbError(-1, cn.lastError());
            if (regras) {
                regras->setAdoCn(&cn);
                if (t.UsaRegra()) regras->LoadRegrasLivres(t.Regra());
                else regras->Activa = false;
                activa = regras->Activa;
            }
            // Without rules nothing in between reads the header's state: the totals' update
            // closes it too (one statement less). Rules see it open until the stock and account.
            fechaComTotais_ = !activa;
            numeraTarde_ = !activa;
            const bool particular = mFichaDocumento.Particular;
            const QString utilizador = users::userFact().CODIGO;
            Currency total;
            [&] {
                if (!NumerarGravarDocumento(emissaoConta, codConta, total, mensagem)) return;
                // What was written must hold together before anything signs it: the total, its
                // VAT summary and its lines (the total handed back alone is the settled amount
                // and would always match).
                if (total != mTotalDocumento || !totaisConcordam()) {
                    mensagem = QStringLiteral("VALOR A PAGAR ESTÁ INCORRECTO. VERIFIQUE TALÃO!");
                    return;
                }
                if (!t.ValorValido(total, particular, mIdDocumento, &somasLinhas_)) {
                    mensagem = t.DescErro();
                    return;
                }
                qint32 docId = -1;
                // The date's reads, on a server sent with the account lines' removal.
                db::Lote datas;
                const auto enviaDatas = [&] {
                    const QString recusa = datas.envia(cn);
                    if (!recusa.isEmpty()) mensagem = recusa;
                    return recusa.isEmpty();
                };
                if (numeraTarde_) {
                    // The date's own checks need no number.
                    if (!t.ValidarDataEmiDocumento(mDataDocumento, false, cn.motor().EscritasNumaInstrucao() ? &datas : nullptr)) {
                        mensagem = t.DescErro();
                        return;
                    }
                } else {
                    if (!t.ValidarNumeracao(mNumeroDocumento, mDataDocumento, 0, docId)) {
                        mensagem = t.DescErro();
                        return;
                    }
                    if (t.MovStock() && !LancarStock(mensagem)) return;
                    if (posto && posto->EntidadeID() > 0 && t.MovimentoCC() != 0 && !LancarContaCorrente(pagamentos, total, mensagem)) return;
                }
                if (activa) {
                    regras->PrepararValidacao();
                    regrasCorreram = true;
                    regrasPassaram = regras->ValidarRegras(clsEditarDoc_->NovoDoc ? 1 : 2, mIdDocumento, QString(), utilizador);
                    if (!regrasPassaram) return;
                }
                if ((taxFree.TaxFree || t.Credito()) && !enviaDatas()) return;
                if (taxFree.TaxFree
                    && !clsEditarDoc_->RegistarTaxFree(mIdDocumento, taxFree.IdentDocType, taxFree.IdentDocNumber, taxFree.IdentCountryCode,
                                                       taxFree.ResidenceCountryCode, taxFree.TaxRegNumber, taxFree.DataNascimento,
                                                       taxFree.ValorDevolver, taxFree.TransactionType)) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                if (!fechaComTotais_
                    && executaSql(cn, QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {qlonglong(mIdDocumento)}) != 1) {
                    mensagem = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR ESTADO A DOCUMENTO.");
                    return;
                }
                if (t.Credito()) {
                    if (motivoNC == 0) {
                        mensagem = QStringLiteral("Tem de indicar o motivo da Nota de Crédito...");
                        return;
                    }
                    const QString obs = motivoNC == 5 ? QStringLiteral("VALE DESCONTO") : QString();
                    if (!clsEditarDoc_->RegistarInfoCreditoFT(mIdDocumento, motivoNC, obs, mDataDocumento, mDataDocumento)
                        || (motivoNC != 4 && !clsEditarDoc_->ValidarRegistarNC_FT(mIdDocumento))) {
                        mensagem = clsEditarDoc_->Mensagem();
                        return;
                    }
                }
                // The account's lines leave it before the number is taken (they are this
                // account's rows, no other sale point's).
                const auto pedidos = [&] {
                    if (emissaoConta) return enviaDatas() && MarcarEmissaoConta(codConta, mIdDocumento, mensagem);
                    return LimparPedidosMesa(codConta, mensagem, &datas);
                };
                if (numeraTarde_) {
                    // The stock's first read (the lines' products) goes with the account lines'
                    // removal: nothing between them changes what it reads.
                    leituraStock_ = {};
                    if (t.MovStock() && linhasEmMemoria_ && !emissaoConta && cn.motor().EscritasNumaInstrucao()) {
                        moveStock_->setAdoST(mAdoPosto);
                        leituraStock_ = moveStock_->LeituraLinhasEscritas(mIdDocumento, linhasEscritas_, idsEscritos_);
                    }
                    // From the number on, every sale point of the series waits here: only the
                    // number, its order check, the signature, the rows every sale point updates
                    // (products, customer, till, session) and the commit. The stock's
                    // movements come before it; a line that must write a product row as it
                    // posts (a stock guard, a component) takes the number first, so no such row
                    // is held while waiting for it (two sale points would wait for each other).
                    if (!pedidos()) return;
                    bool numerado = false;
                    QString mensagemNumero;
                    // The stock's movements, on a server sent with the number's statement.
                    db::Lote movimentos;
                    const auto numera = [&] {
                        numerado = true;
                        bool ordemVista = false;
                        if (!NumerarTarde(mensagemNumero, ordemVista, &movimentos)) return false;
                        if (ordemVista ? t.ValidarNumeroMes(0, docId) : t.ValidarSequenciaNumeracao(mNumeroDocumento, mDataDocumento, 0, docId))
                            return true;
                        mensagemNumero = t.DescErro();
                        return false;
                    };
                    if (t.MovStock()) {
                        struct Larga {
                            clsMoveStock& ms;
                            ~Larga() { ms.LoteMovimentos = nullptr; }
                        } larga{*moveStock_};
                        moveStock_->LoteMovimentos = cn.motor().EscritasNumaInstrucao() ? &movimentos : nullptr;
                        if (!LancarStock(mensagem, numera)) {
                            if (!mensagemNumero.isEmpty()) mensagem = mensagemNumero;
                            return;
                        }
                        // Numbered already (a line wrote its product row as it posted): they go now.
                        if (numerado) {
                            if (const QString recusa = movimentos.envia(cn); !recusa.isEmpty()) {
                                mensagem = recusa;
                                return;
                            }
                        }
                    }
                    if (!numerado && !numera()) {
                        mensagem = mensagemNumero;
                        return;
                    }
                }
                // The writes left after the number need nothing of each other's answers: they go
                // to the server together, one round trip, and are checked before the commit.
                db::Lote ultimas;
                clsEditarDoc::Lidos lidos;
                if (numeraTarde_) {
                    if (cabecalhoEscrito_ && linhasEscritasTodas_) lidos = {&*cabecalhoEscrito_, &linhasEscritas_, cadeiaLida_, &ultimas};
                    else lidos = {nullptr, nullptr, cadeiaLida_, &ultimas};
                }
                const bool assinado = clsEditarDoc_->AssinarDocumentoFT(t.NumeroGerado(), mIdDocumento, mDataDocumento, &lidos);
                cadeiaLida_.reset();
                cabecalhoEscrito_.reset();
                if (!assinado) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                // After the signature the current account's entry and the till's rows, then the
                // rows every sale point updates, last: the products (in product order) and the
                // customer's totals, each held from its statement to the commit only.
                // The entry's insert alone goes first: its movements need the id it gets.
                if (numeraTarde_) {
                    const bool conta = posto && posto->EntidadeID() > 0 && t.MovimentoCC() != 0;
                    struct Junta {
                        clsContaCorrente& cc;
                        ~Junta() {
                            cc.Lote = nullptr;
                            cc.IdReservado = 0;
                        }
                    } junta{*contaCorrente_};
                    contaCorrente_->Lote = &ultimas;
                    contaCorrente_->IdReservado = std::exchange(idCCReservado_, 0);
                    if (conta && !LancarContaCorrente(pagamentos, total, mensagem)) return;
                    if (t.MovStock() && !moveStock_->GravarProdutosPendentes(&ultimas)) {
                        mensagem = moveStock_->MsgErro();
                        return;
                    }
                    if (conta && !contaCorrente_->GravarEntidadePendente()) {
                        mensagem = contaCorrente_->DescErro;
                        return;
                    }
                    if (const QString recusa = ultimas.envia(cn); !recusa.isEmpty()) {
                        mensagem = recusa;
                        return;
                    }
                }
                QString serie = docOutros.Serie;
                if (!clsEditarDoc_->InserirDocManual(mIdDocumento, serie, docOutros.Numero)) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                if (activa) {
                    regrasCorreram = true;
                    regrasPassaram = regras->ValidarRegras(5, mIdDocumento, QString(), utilizador);
                    if (!regrasPassaram) return;
                }
                if (!numeraTarde_ && !pedidos()) return;
                const db::Transaccao::Desfecho d = tr.Confirma();
                ok = d == db::Transaccao::Gravado;
                // The connection went with the commit's answer: the operator hears what is stored.
                if (d == db::Transaccao::CommitDesconhecido) {
                    const db::Recordset rs = cn.OpenRecordset(
                        QStringLiteral("SELECT 1 FROM Documento WHERE IdDocumento = ? AND IDTipoDoc = ? AND NumDocumento = ?"),
                        {qlonglong(mIdDocumento), qlonglong(t.IdTipoDoc()), qlonglong(mNumeroDocumento)});
                    ok = rs.ok() && !rs.Eof();
                    incerto = !rs.ok();
                }
                if (incerto)
                    mensagem = QStringLiteral("NÃO FOI POSSÍVEL SABER SE O DOCUMENTO FICOU GRAVADO: procure-o na lista de documentos "
                                              "antes de o repetir. (%1)")
                                   .arg(cn.lastError());
                else if (!ok) mensagem = QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(cn.lastError());
            }();
        } catch (const std::exception& e) {
            ok = false;
            mensagem = QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(descricaoErro(e));
        }
        } // an uncommitted guard rolls the whole save back here
        if (ok || incerto || tentativa >= 20) break;
        if (activa && regras->PerguntaPendente()) {
            regras->Perguntar();
            continue;
        }
        if (!numeroPerdido_) break;
    }
    fechaComTotais_ = numeraTarde_ = false;

    const auto mensagensRegras = [&] {
        if (regras->OcorreuErro()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Execução de Regras: ") + regras->Mensagem, 16, kTitulo);
            return;
        }
        for (int i = 1; i <= regras->NumeroMsg(); ++i) RotinasPosto::MostraMsgBox(regras->MsgErro(i), 16, regras->MsgTitulo(i));
    };
    if (ok) {
        if (activa) mensagensRegras();
        docOutros.Inicializa();
        if (contaGravada) contaGravada(codConta);
        return true;
    }
    // The engine's own lines go to the log; the operator reads the Portuguese.
    if (const QString curta = platform::semTextoMotor(mensagem); curta != mensagem) {
        qWarning().noquote() << "Documento não gravado:" << mensagem;
        mensagem = curta;
    }
    if (activa && regrasCorreram && !regrasPassaram) mensagensRegras();
    else if (incerto) RotinasPosto::MostraMsgBox(QStringLiteral("Não se sabe se o Documento ficou Gravado.\r\n(") + mensagem + u')', 16, kTitulo);
    else RotinasPosto::MostraMsgBox(QStringLiteral("Documento não Gravado.\r\n(") + mensagem + u')', 16, kTitulo);
    return false;
}

bool VendaRecolha::LancarStock(QString& mensagem, const std::function<bool()>& antesDeEscrever)
{
    clsMoveStock& ms = *moveStock_;
    struct Larga {
        clsMoveStock& ms;
        ~Larga() { ms.antesDeEscrever = nullptr; }
    } larga{ms};
    ms.antesDeEscrever = antesDeEscrever;
    ms.setAdoST(mAdoPosto);
    ms.SemControlo = posto && posto->StockNegativo() == 1;
    ms.ProdutosNoFim = numeraTarde_;
    processa_->Limpar();
    qint32 fase = 0;
    short barra = 0;
    bool registaProc = false, soNaoLancados = false;
    const bool lancado = linhasEmMemoria_
                             ? ms.ActualizarStockLinhas(mIdDocumento, linhasEscritas_, idsEscritos_, tipo(), *processa_, mTipoDestino, mDataDocumento,
                                                        fase, barra, registaProc)
                             : ms.ActualizarStockDoc(mIdDocumento, tipo(), *processa_, mTipoDestino, mDataDocumento, fase, barra, registaProc,
                                                     soNaoLancados);
    if (lancado) return true;
    mensagem = ms.MsgErro();
    return false;
}

// The customer's entry, with each payment line as a treasury movement of the sale point's till.
bool VendaRecolha::LancarContaCorrente(const ClsMultiPag& pagamentos, Currency total, QString& mensagem)
{
    Cls2004Numeracao& t = tipo();
    const QString numero = Cls2004Numeracao::FormatarNumero(t.NumeroGerado(), t.FormatoDoc());
    const bool escudo = config::empresa().MoedaBase == 1;
    const double cambio = escudo ? taxaConvActualEsc : taxaConvActualEuro;
    clsPagamento pag;
    pag.ClearPag();
    if (numerarios_.size() != size_t(std::max(0, int(pagamentos.CountPag())))) LerTiposPagamento(pagamentos);
    const QString hora = platform::HoraMinutos(platform::HoraAgora());
    for (int n = 1; n <= pagamentos.CountPag(); ++n) {
        if (pag.CountPag() < n) pag.AddPag();
        pag.setIndexPag(n);
        clsDadosTes& d = pag.Dados();
        d.MovConta = posto->CaixaID();
        d.MovInterno = pagamentos.PagID(n);
        d.Balcao = posto->Balcao();
        d.Banco = posto->BancoCodigo();
        d.Categoria = posto->CategoriaID();
        d.CentroCusto = posto->CCustoID();
        d.TxtNumDoc = pagamentos.PagCodigo(n).trimmed() + QStringLiteral("N.") + QStringLiteral("%1").arg(t.NumeroGerado(), 6, 10, QChar(u'0'));
        d.MovBloqueado = d.MovVerificado = d.MovActualizado = d.Pendente = 0;
        d.Situacao = numerarios_[size_t(n - 1)];
        d.DescMovInterno = pagamentos.PagDesign(n) + u'-' + numero;
        d.Observacoes = hora;
        d.DataLancamento = d.DataValor = d.DataVencimento = mDataDocumento;
        d.Sessao = sessao ? sessao->SessaoPrincipalID : 0;
        d.ValorLancamento = pagamentos.PagValor(n);
        d.Troco = pagamentos.PagTroco(n);
    }
    pag.LancaTesouraria = t.FazMovTesouraria();
    LancamentoCC l;
    l.iIdDocumento = mIdDocumento;
    l.iTipoEntidade = mTipoDestino;
    l.iIdEntidade = mFichaDocumento.mIdEntidade();
    l.mIdTipoDoc = t.IdTipoDoc();
    l.mCodDoc = t.CODIGO();
    l.mTxtNumDoc = numero;
    l.mDescDoc = t.Designacao();
    l.mObs = posto->RefInterna();
    l.iNumDoc = t.NumeroGerado();
    l.mDatEmi = l.mDataVenc = mDataDocumento;
    l.iValorDoc = total;
    l.iTipoMovCC = t.MovimentoCC();
    l.mFicha = &mFichaDocumento;
    l.mRefInt = posto->RefInterna();
    l.mRefExt = QStringLiteral(" ");
    l.bLancaTesouraria = t.FazMovTesouraria();
    l.bDocumentoNovo = true; // its header was inserted just now
    l.DadosTesouraria = &pag;
    l.MoedaDoc = qint16(config::empresa().MoedaBase - 1);
    l.CambioDoc = cambio;
    clsContaCorrente& cc = *contaCorrente_;
    cc.adoCC = mAdoPosto;
    cc.EntidadeNoFim = numeraTarde_;
    if (cc.LancarContaCorrente(l)) return true;
    mensagem = cc.DescErro;
    return false;
}

void VendaRecolha::LerTiposPagamento(const ClsMultiPag& pagamentos)
{
    numerarios_.clear();
    clsTipoMov tipoMov;
    tipoMov.AdoCn = mAdoPosto;
    for (int n = 1; n <= pagamentos.CountPag(); ++n) {
        tipoMov.LoadNumerario(pagamentos.PagID(n)); // an unknown kind reads as not cash
        numerarios_.push_back(tipoMov.Numerario);
    }
}

bool VendaRecolha::NumerarGravarDocumento(bool emissaoConta, const QString& codConta, Currency& totalDocumento, QString& mensagem)
{
    Cls2004Numeracao& t = tipo();
    linhasEmMemoria_ = false;
    if (!numeraTarde_ && (!t.CarregaNovoNumero(mDataDocumento) || t.Erro() != 0)) {
        numeroPerdido_ = t.Erro() == 3;
        mensagem = t.DescErro();
        return false;
    }
    // The lines and their totals first, so the header is written once with its totals (and
    // closed, when nothing reads it open before the commit); then its lines.
    std::vector<documento::Linha> lote;
    FechoCabecalho fecho;
    try {
        PrepararLinhas(emissaoConta, lote, fecho.maiorOrigem);
        if (!RecalcularTotais(mensagem)) return false;
        fecho.medidas = MedidasLinhas(lote);
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
    cabecalhoEscrito_.reset();
    linhasEscritasTodas_ = false;
    documento::LinhasJuntas juntas{&lote, emissaoConta ? nullptr : &idsEscritos_};
    fecho.juntas = &juntas;
    if (!InserirCabecalhoDocumento(codConta, totalDocumento, mensagem, &fecho)) return false;
    try {
        // The bill's issue takes some of its lines' origins away before the stock is posted:
        // the posting reads those lines as stored.
        if (!juntas.escritas) documento::insereLinhas(*mAdoPosto, mIdDocumento, lote, juntas.ids);
        if (!numeraTarde_) cabecalhoEscrito_.reset();
        linhasEscritas_ = std::move(lote);
        linhasEscritasTodas_ = true;
        linhasEmMemoria_ = !emissaoConta;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
    return true;
}

// Where the dialect allows it, the counter moves in the statement that numbers the header,
// checks the series' order and reads the chain: one round trip while the series is held.
// The statement's snapshot is taken before the counter's lock is granted, so when another
// sale point held the counter and committed while this one waited, the rows it committed are
// not in it: the previous document (n - 1) reads missing. Then the number stands and its
// order and chain are read again by a statement of their own, whose snapshot comes after the
// lock (Numerada). Found, n - 1 was committed before this statement began, and with it every
// document of the series numbered before it.
VendaRecolha::Numeracao VendaRecolha::NumerarNumaInstrucao(QString& mensagem, db::Lote* antes)
{
    Cls2004Numeracao& t = tipo();
    db::Connection& cn = *mAdoPosto;
    // The counter is moved on the connection of the save, as the type's record would move it.
    if (t.adoNum() != &cn || !cn.motor().EscritasNumaInstrucao() || !t.NumeroSoDoContador() || t.TipoDocumento() != 0) return Numeracao::Outra;
    // The current account's entry (posted after the signature) gets its id here, so that its
    // insert joins the last batch.
    const bool conta = posto && posto->EntidadeID() > 0 && t.MovimentoCC() != 0;
    const QString numero = QStringLiteral("(SELECT NumUltDoc FROM c)");
    QString ordem;
    QVariantList pOrdem;
    if (!t.OrdemNumeracao(0, mDataDocumento, numero, ordem, pOrdem)) return Numeracao::Outra;
    QString contador;
    QVariantList p;
    if (!t.NovoNumeroSql(mDataDocumento, contador, p)) {
        numeroPerdido_ = t.Erro() == 3;
        mensagem = t.DescErro();
        return Numeracao::Recusada;
    }
    const QString reserva = conta ? QStringLiteral(", r AS (SELECT nextval(pg_get_serial_sequence('ccorrente', 'idcc')) AS IdCC)") : QString();
    const QString reservado = (conta ? QStringLiteral("CAST((SELECT IdCC FROM r) AS BIGINT)") : QStringLiteral("CAST(0 AS BIGINT)"))
                            + QStringLiteral(" AS IdCCReservado");
    // Where other sale points of the series keep it held, the statement that waited for the
    // counter mostly reads the previous document missing, and its work is done again by the
    // next: for a while the counter (with the entry's id) is taken alone, and its order and
    // chain by the statement after it.
    if (separadas_ > 0) {
        --separadas_;
        const QString sql = QStringLiteral("WITH c AS (") + contador + u')' + reserva + QStringLiteral(" SELECT c.NumUltDoc, c.DestTipoDoc, ") + reservado
                          + QStringLiteral(" FROM c");
        return enviaNumero(sql, p, antes, mensagem) ? Numeracao::Numerada : Numeracao::Recusada;
    }
    p += pOrdem;
    const QString txtNum = Cls2004Numeracao::FormatarNumeroSql(numero, t.FormatoDoc(), 50, p);
    p << qlonglong(mIdDocumento) << qlonglong(t.IdTipoDoc()) << qlonglong(mIdDocumento);
    const QString colunas = clsEditarDoc::ColunasCadeiaFT(cn.motor());
    const QString sql =
        QStringLiteral("WITH c AS (") + contador + u')' + reserva + QStringLiteral(", o AS (") + ordem
        + QStringLiteral("), u AS (UPDATE Documento SET NumDocumento = %1, TxtNumDocumento = %2 WHERE IdDocumento = ? AND %1 IS NOT NULL RETURNING ")
              .arg(numero, txtNum)
        + colunas
        + QStringLiteral(", CAST(CASE WHEN EXISTS (SELECT 1 FROM o) THEN 1 ELSE 0 END AS INTEGER) AS Fora) "
                         "SELECT c.NumUltDoc, c.DestTipoDoc, ")
        + reservado + QStringLiteral(", x.* FROM c LEFT JOIN (SELECT * FROM u UNION ALL SELECT * FROM (SELECT ")
        + colunas
        + QStringLiteral(", 0 AS Fora FROM Documento WHERE IdTipoDoc = ? AND IdDocumento <> ? AND NumDocumento < %1 ORDER BY NumDocumento DESC "
                         "LIMIT 1) AS a) AS x ON TRUE ORDER BY x.Numero DESC")
              .arg(numero);
    try {
        db::Recordset rs;
        if (!enviaNumero(sql, p, antes, mensagem, &rs)) return Numeracao::Recusada;
        if (rs.Value(QStringLiteral("Numero")).isNull() || rs.Long(QStringLiteral("Numero")) != mNumeroDocumento) {
            mensagem = QStringLiteral("GRAVAR CABEÇALHO: documento não encontrado.");
            return Numeracao::Recusada;
        }
        if (rs.Long(QStringLiteral("Fora")) != 0) {
            mensagem = Cls2004Numeracao::OrdemInvalida();
            return Numeracao::Recusada;
        }
        if (mNumeroDocumento > 1) {
            db::Recordset anterior = rs;
            anterior.MoveNext();
            if (anterior.Eof() || anterior.Long(QStringLiteral("Numero")) != mNumeroDocumento - 1) {
                separadas_ = kSeparadas;
                return Numeracao::Numerada;
            }
        }
        cadeiaLida_ = rs;
        return Numeracao::Feita;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("GRAVAR CABEÇALHO:") + descricaoErro(e);
        return Numeracao::Recusada;
    }
}

// The statement that moves the counter, after what was gathered before it (the stock's
// movements) in the same round trip; its answer taken as the type's record takes it.
bool VendaRecolha::enviaNumero(const QString& sql, const QVariantList& p, db::Lote* antes, QString& mensagem, db::Recordset* linhas)
{
    Cls2004Numeracao& t = tipo();
    db::Lote proprio;
    db::Lote& lote = antes ? *antes : proprio;
    db::Recordset rs;
    lote.junta(
        sql, p,
        [&rs](long long, const db::Recordset& lidas) {
            rs = lidas;
            return QString();
        },
        [](const db::DbError& e) { return QStringLiteral("GRAVAR CABEÇALHO:") + e.description(); }, true, true);
    try {
        if (const QString recusa = lote.envia(*mAdoPosto); !recusa.isEmpty()) {
            mensagem = recusa;
            return false;
        }
        if (!t.TomaNovoNumero(rs, mDataDocumento) || t.Erro() != 0) {
            numeroPerdido_ = t.Erro() == 3;
            mensagem = t.DescErro();
            return false;
        }
        mNumeroDocumento = t.NumeroGerado();
        idCCReservado_ = rs.Long(QStringLiteral("IdCCReservado"));
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("GRAVAR CABEÇALHO:") + descricaoErro(e);
        return false;
    }
    if (linhas) *linhas = std::move(rs);
    return true;
}

bool VendaRecolha::NumerarTarde(QString& mensagem, bool& ordemVista, db::Lote* antes)
{
    Cls2004Numeracao& t = tipo();
    ordemVista = false;
    cadeiaLida_.reset();
    idCCReservado_ = 0;
    db::Connection& cn = *mAdoPosto;
    switch (NumerarNumaInstrucao(mensagem, antes)) {
    case Numeracao::Feita: ordemVista = true; return true;
    case Numeracao::Recusada: return false;
    case Numeracao::Numerada: break; // numbered; its order and chain read again below
    case Numeracao::Outra:
        if (antes) {
            if (const QString recusa = antes->envia(cn); !recusa.isEmpty()) {
                mensagem = recusa;
                return false;
            }
        }
        if (!t.CarregaNovoNumero(mDataDocumento) || t.Erro() != 0) {
            numeroPerdido_ = t.Erro() == 3;
            mensagem = t.DescErro();
            return false;
        }
    }
    mNumeroDocumento = t.NumeroGerado();
    const QString txtNum = Cls2004Numeracao::FormatarNumero(mNumeroDocumento, t.FormatoDoc()).left(50);
    const QString sql = QStringLiteral("UPDATE Documento SET NumDocumento = ?, TxtNumDocumento = ? WHERE IdDocumento = ?");
    const QVariantList v{qlonglong(mNumeroDocumento), textoMax(txtNum, 50), qlonglong(mIdDocumento)};
    try {
        QString ordem;
        QVariantList pOrdem;
        // Where the dialect allows it the series' order check rides on this update: one round
        // trip less while the series is held. The statement's snapshot comes after the
        // counter's lock, so it sees every document numbered before this one; this document
        // still reads 0 in it, which neither half of the check can match.
        if (cn.motor().EscritasNumaInstrucao() && t.OrdemNumeracao(mNumeroDocumento, mDataDocumento, ordem, pOrdem)) {
            // The signature's chain is read by the same statement: this row as numbered, and
            // the series' highest lower number (this row still reads 0 in the statement's
            // snapshot, and is left out of it).
            const QString colunas = clsEditarDoc::ColunasCadeiaFT(cn.motor());
            const QString fora = QStringLiteral("CAST(CASE WHEN EXISTS (SELECT 1 FROM o) THEN 1 ELSE 0 END AS INTEGER) AS Fora");
            const db::Recordset rs = cn.QueryFixa(
                QStringLiteral("WITH o AS (") + ordem + QStringLiteral("), u AS (") + sql + QStringLiteral(" RETURNING ") + colunas + QStringLiteral(", ")
                    + fora + QStringLiteral(") SELECT * FROM u UNION ALL SELECT * FROM (SELECT ") + colunas
                    + QStringLiteral(", 0 AS Fora FROM Documento WHERE IdTipoDoc = ? AND IdDocumento <> ? AND NumDocumento < ? ORDER BY NumDocumento DESC "
                                     "LIMIT 1) AS a ORDER BY Numero DESC"),
                pOrdem + v + QVariantList{qlonglong(t.IdTipoDoc()), qlonglong(mIdDocumento), qlonglong(mNumeroDocumento)});
            if (!rs.ok()) throw db::DbError(-1, rs.error());
            if (rs.Eof() || rs.Long(QStringLiteral("Numero")) != mNumeroDocumento) {
                mensagem = QStringLiteral("GRAVAR CABEÇALHO: documento não encontrado.");
                return false;
            }
            if (rs.Long(QStringLiteral("Fora")) != 0) {
                mensagem = Cls2004Numeracao::OrdemInvalida();
                return false;
            }
            cadeiaLida_ = rs;
            ordemVista = true;
            return true;
        }
        if (executaSql(cn, sql, v) != 1) {
            mensagem = QStringLiteral("GRAVAR CABEÇALHO: documento não encontrado.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("GRAVAR CABEÇALHO:") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::InserirCabecalhoDocumento(const QString& refExterna, Currency& totalDocumento, QString& mensagem, const FechoCabecalho* fecho)
{
    db::Connection& cn = *mAdoPosto;
    Cls2004Numeracao& t = tipo();
    try {
        const QDate vencimento = descricoes.Activa ? descricoes.DataEntrega : mDataDocumento;
        const Currency totDoc = mTotalIliquido - mTotalDesconto + mTotalIva;
        totalDocumento = totDoc;

        const qint16 moedaBase = config::empresa().MoedaBase;
        Currency totEuros = totDoc;
        double cambio = taxaConvActualEuro;
        if (moedaBase == 1) {
            // Two decimals, halves to even, from the escudo total.
            totEuros = platform::duploParaMoeda(platform::arredonda(totDoc.toDouble() / 200.482, 2, platform::Rounding::HalfEven));
            cambio = taxaConvActualEsc;
        }

        QString refInt, refExt, carga, descarga, expedicao, horaCarga, horaDescarga;
        QDate dataCarga, dataDescarga, dataDisp;
        if (docOutros.Editou) {
            refInt = docOutros.RefInterna.left(50);
            refExt = docOutros.RefExterna.left(50);
            carga = docOutros.Carga;
            descarga = docOutros.Descarga;
            expedicao = docOutros.Expedicao;
            dataCarga = dataDescarga = docOutros.DataCarga;
            horaCarga = docOutros.HoraCarga;
            horaDescarga = Brel2004Rotinas::SomaMinutos(horaCarga, posto ? posto->TempoEnvioAT() : 0);
            dataDisp = docOutros.DataDisp;
        } else {
            refInt = posto ? posto->RefInterna().left(50) : QString();
            if (refInt.trimmed().isEmpty()) refInt = t.TextoDefault(0);
            refExt = refExterna;
            carga = t.TextoDefault(3);
            descarga = posto ? posto->LocalDescarga() : QString();
            if (descarga.trimmed().isEmpty()) descarga = t.TextoDefault(4);
            expedicao = posto ? posto->Expedicao() : QString();
            if (expedicao.trimmed().isEmpty()) expedicao = t.TextoDefault(5);
            dataCarga = dataDescarga = sessao ? sessao->SessaoData : mDataDocumento;
            horaCarga = horaDescarga = horaActual();
            dataDisp = mDataDocumento;
        }
        expedicao = expedicao.trimmed();

        // Numbered late: 0 until NumerarTarde gives the number.
        mNumeroDocumento = numeraTarde_ ? 0 : t.NumeroGerado();
        const QString txtNum = numeraTarde_ ? QString() : Cls2004Numeracao::FormatarNumero(mNumeroDocumento, t.FormatoDoc()).left(50);
        const QDate hoje = platform::Hoje();
        const clsFichaEntidade& f = mFichaDocumento;
        const QString pais = f.mCodigoPais.isEmpty() ? QStringLiteral("PT") : f.mCodigoPais;

        documento::Cabecalho c;
        c.TipoDestDocumento = mTipoDestino;
        c.NumDocumento = mNumeroDocumento;
        c.TxtNumDocumento = txtNum;
        c.IdTipoDoc = t.IdTipoDoc();
        c.entidade(f);
        c.DataEmiDocumento = mDataDocumento;
        c.DataVencDocumento = vencimento;
        c.LocalCarga = carga;
        c.DataCarga = dataCarga;
        c.HoraCarga = horaCarga;
        c.LocalDescarga = descarga;
        c.DataDescarga = dataDescarga;
        c.HoraDescarga = horaDescarga;
        c.totais.TotIli = mTotalIliquido;
        c.totais.TotDesc = mTotalDesconto;
        c.totais.TotIva = mTotalIva;
        c.totais.TotDoc = totDoc;
        c.totais.TotDocEuros = totEuros;
        c.TipoPvpDocumento = posto ? posto->TipoPreco() : 0;
        c.MeioExpDocumento = expedicao;
        c.MoedaDocumento = moedaBase - 1;
        c.RefExtDocumento = refExt;
        c.RefIntDocumento = refInt;
        c.ControloUser = users::userFact().CODIGO;
        c.ControloData = c.Registo = hoje;
        c.ObsDoc = QStringLiteral(" ");
        c.IdArmazemRef = posto ? posto->ArmazemID() : 0;
        c.IdVendedor = f.mIdVendedor();
        c.CambioDocumento = cambio;
        c.IdSessao = sessao ? sessao->SessaoPrincipalID : 0;
        c.IdFornecedor = numeroPessoas;
        c.DataDisp1Documento = c.DataDisp2Documento = dataDisp;
        c.CodPaisDocumento = pais;
        if (fecho) {
            // The totals the update after the lines would have written.
            const clsGrupoIvas& g = *grupoIvas_;
            for (int k = 0; k < 4; ++k) {
                c.totais.Iva[k] = g.taxa(k + 1);
                c.totais.IncIva[k] = g.Incidencia(k + 1);
                c.totais.ValIva[k] = g.valor(k + 1);
            }
            c.PesoTotDoc = fecho->medidas.Peso;
            c.AreaTotDoc = fecho->medidas.Area;
            c.VolTotDoc = fecho->medidas.Volume;
            c.TotalComiDoc = fecho->medidas.Comissao;
            c.PagasComiDoc = Currency();
            c.IdRefDocumento = fecho->maiorOrigem;
            if (fechaComTotais_) c.Facturado = 1;
        }
        mIdDocumento = documento::insereCabecalho(cn, c, fecho ? fecho->juntas : nullptr);
        if (fecho) cabecalhoEscrito_ = std::move(c);
        return true;
    } catch (const std::exception& e) {
        const bool linhas = fecho && fecho->juntas && fecho->juntas->falharam;
        mensagem = (linhas ? QStringLiteral("REGISTAR LINHAS : ") : QStringLiteral("GRAVAR CABEÇALHO:")) + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::GravarLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem)
{
    return EliminarLinhasDocumento(mensagem) && InserirLinhasDocumento(emissaoConta, totalGravado, mensagem);
}

bool VendaRecolha::EliminarLinhasDocumento(QString& mensagem)
{
    try {
        executaSql(*mAdoPosto, QStringLiteral("DELETE FROM LinhaDocumento WHERE IDDocumento = ?"), {qlonglong(mIdDocumento)});
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("ELIMINAR LINHAS:") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::InserirLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem)
{
    try {
        std::vector<documento::Linha> lote;
        qint32 maiorOrigem = -1;
        PrepararLinhas(emissaoConta, lote, maiorOrigem);
        documento::insereLinhas(*mAdoPosto, mIdDocumento, lote);
        return ActualizarTotaisDocumento(mIdDocumento, totalGravado, maiorOrigem, mensagem);
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
}

void VendaRecolha::PrepararLinhas(bool emissaoConta, std::vector<documento::Linha>& lote, qint32& maiorOrigem)
{
    {
        if (!grupoIvas_) grupoIvas_ = std::make_unique<clsGrupoIvas>();
        grupoIvas_->Inicializar(config::configBase().CalculoIvaFinal, false);
        maiorOrigem = -1;
        somaLinhas_ = Currency();
        const Cls2004Numeracao& t = tipo();
        const QDate limite = t.OperacaoStock() == 12 ? descricoes.DataEntrega : mDataDocumento;
        const QDate hoje = platform::Hoje();
        const qint32 docTrans = sessao ? sessao->DocTransID : 0;
        for (size_t i = 0; i < mMatrizLinhas.size(); ++i) {
            const LinhaVenda& l = mMatrizLinhas[i];
            if (!(l.colIdProduto > 0 || !l.colDescricao.trimmed().isEmpty())) continue;
            grupoIvas_->Acumular(l.colTaxaIva.toDouble(), l.colLiquido.toDouble(), l.colValorIva.toDouble(), l.colValorDesconto.toDouble(),
                                 l.colIvaIncluido == 1, true, Currency());
            somaLinhas_ += l.colLiquido + l.colValorIva;
            qint32 docOrigem = l.colIdDocumentoConta, linOrigem = 0, procOrigem = 0;
            Currency qtOrigem;
            QString descOrigem;
            if (mesaCredito) {
                docOrigem = l.colIdDocOrigem;
                linOrigem = l.colIdLinhaOrigem;
                descOrigem = l.colDocOrigem;
            } else if (emissaoConta) {
                docOrigem = 0;
                linOrigem = l.colIdLinPM;
            } else if (l.colIdDocumentoConta > 0) {
                linOrigem = l.colIdLinhaDoc;
                qtOrigem = l.colQuantidade;
                procOrigem = 1;
                descOrigem = l.colDocOrigem;
            } else {
                docOrigem = 0;
            }
            if (docTrans > 0 && docOrigem == 0 && linOrigem == 0 && posto && posto->CodeATUsa()) docOrigem = docTrans;
            const QString nota = l.colObsLinha.trimmed();
            const QString elemento = (nota == u"SENHA" ? QStringLiteral("<") : nota).left(20);
            const QString obs = posto && posto->NotasProduto() ? nota : l.colRegisto.trimmed() + u'(' + l.colControloUser.trimmed() + u')';
            maiorOrigem = std::max(maiorOrigem, l.colOrigemLinha);
            documento::Linha r;
            r.IdProduto = l.colIdProduto;
            r.RefProduto = l.colRefArtigo.left(15);
            r.DesProduto = l.colDescricao;
            r.QuantLinhaDoc = l.colQuantidade.toDouble();
            r.PVPLinhadoc = l.colPreco;
            r.Desc1LinhaDoc = l.colDesconto1;
            r.Desc2LinhaDoc = l.colDesconto2;
            r.IvaLinhaDoc = l.colTaxaIva;
            r.IliquidoLinhaDoc = l.colIliquido;
            r.NumLinhaDoc = qint64(i) + 1;
            r.LiquidoLinhaDoc = l.colLiquido;
            r.IvaIncLinhaDoc = l.colIvaIncluido;
            r.TotIvaLinhaDoc = l.colValorIva;
            r.TotDescLinhaDoc = l.colValorDesconto;
            r.DescElemLinhaDoc = elemento;
            r.IdDocOrigem = docOrigem;
            r.IdLinOrigem = linOrigem;
            r.QtProcOrigem = qtOrigem.toDouble();
            r.LinProcOrigem = procOrigem;
            r.DescDocOrigem = descOrigem;
            r.DtLimiteEncLinhaDoc = limite;
            r.IdArmazemLinhaDoc = posto ? posto->ArmazemID() : 0;
            r.VolumeLinhaDoc = QString::number(l.colIdLinPM);
            r.ObsLinhaDoc = obs;
            r.ControloUser = l.colControloUser.trimmed();
            r.ControloData = r.Registo = hoje;
            r.IdMotivoLinhaDoc = l.colOrigemLinha;
            r.IdLote = l.colIdLote;
            r.CodIIvaLinhaDoc = l.colCodIIva.trimmed();
            lote.push_back(std::move(r));
        }
    }
}

// The document's totals from its VAT summary (the lines accumulated by PrepararLinhas).
bool VendaRecolha::RecalcularTotais(QString& mensagem)
{
    clsGrupoIvas& g = *grupoIvas_;
    g.Processar();
    if (!g.Status()) {
        mensagem = QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA");
        return false;
    }
    mTotalIva = g.RecalcularIVA(config::configBase().VendasFormato);
    const Currency s = g.Mercadoria() + mTotalDesconto + mTotalIva;
    mTotalDesconto = s - mTotalDocumento;
    mTotalIliquido = s - mTotalIva;
    if (mTotalDesconto < Currency()) {
        mTotalIva = mTotalIva - mTotalDesconto;
        mTotalDesconto = Currency();
    }
    if (mTotalDesconto < Currency() || mTotalIliquido < Currency() || mTotalIva < Currency()) {
        mensagem = QStringLiteral("ERRO NO CALCULO DOS TOTAIS DO DOCUMENTO");
        return false;
    }
    return true;
}

// Weight, area, volume and commission of the lines about to be written, and their service
// and other totals for the value check, from one read of their products: the header is then
// written once with them (as the join of the stored lines with their products would sum them).
documento::Medidas VendaRecolha::MedidasLinhas(const std::vector<documento::Linha>& lote)
{
    std::set<qint64> ids;
    for (const documento::Linha& l : lote)
        if (l.IdProduto > 0) ids.insert(l.IdProduto);
    somasLinhas_ = Cls2004Numeracao::SomasLinhas{};
    if (ids.empty()) return {};
    struct Produto {
        std::optional<double> peso, area, volume;
        bool servico = false;
    };
    std::map<qint64, Produto> produtos;
    // The account's read brought them with its lines: nothing to read here.
    const bool lidas = std::all_of(mMatrizLinhas.begin(), mMatrizLinhas.end(), [](const LinhaVenda& l) { return l.colIdProduto <= 0 || l.colMedidas; });
    if (lidas) {
        for (const LinhaVenda& l : mMatrizLinhas)
            if (l.colIdProduto > 0) produtos[l.colIdProduto] = {l.colPeso, l.colArea, l.colVolume, l.colServico};
    } else {
        // Filled up to a power of two with the last id: a few statement texts serve every sale.
        QVariantList v;
        for (qint64 id : ids) v << qlonglong(id);
        qsizetype lugares = 8;
        while (lugares < v.size()) lugares *= 2;
        while (v.size() < lugares) v << v.constLast();
        db::Connection& cn = *mAdoPosto;
        const db::cls2004MotorSQL& m = cn.motor();
        const db::Recordset rs = cn.OpenRecordsetFixa(
            QStringLiteral("SELECT ") + m.ColunaFixa(QStringLiteral("IdProduto"), 3, QStringLiteral("IdProduto")) + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("PesoUnidProduto"), 7, QStringLiteral("Peso")) + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("DimYProduto"), 7, QStringLiteral("Area")) + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("DimZProduto"), 7, QStringLiteral("Volume")) + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("SaftProduto"), 3, QStringLiteral("Servico")) + QStringLiteral(" FROM Produto WHERE IdProduto IN (")
                + QStringList(lugares, QStringLiteral("?")).join(QStringLiteral(", ")) + u')',
            v);
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            const auto numero = [&](const char* c) -> std::optional<double> {
                const QString n = QString::fromLatin1(c);
                if (r.IsNull(n)) return std::nullopt;
                return r.Value(n).toDouble();
            };
            produtos[r.Long(QStringLiteral("IdProduto"))] = {numero("Peso"), numero("Area"), numero("Volume"), r.Long(QStringLiteral("Servico")) == 1};
        }
    }
    // A sum of no value is no value (SQL's SUM), read as zero.
    const auto moeda = [](const std::optional<double>& s) {
        return s ? DV2004RotinasBase::TextoParaMoeda(QString::number(*s, 'g', 15)) : Currency();
    };
    std::optional<double> peso, area, volume;
    Currency comissao, servicos, outros;
    bool algum = false;
    const auto soma = [](std::optional<double>& s, const std::optional<double>& x, double q) {
        if (x) s = s.value_or(0) + *x * q;
    };
    for (const documento::Linha& l : lote) {
        const auto p = produtos.find(l.IdProduto);
        if (l.IdProduto <= 0 || p == produtos.end()) continue;
        algum = true;
        soma(peso, p->second.peso, l.QuantLinhaDoc);
        soma(area, p->second.area, l.QuantLinhaDoc);
        soma(volume, p->second.volume, l.QuantLinhaDoc);
        comissao += l.ValComiLinhaDoc;
        (p->second.servico ? servicos : outros) += l.LiquidoLinhaDoc;
    }
    if (!algum) return {};
    somasLinhas_ = Cls2004Numeracao::SomasLinhas{servicos, outros};
    return {moeda(peso), moeda(area), moeda(volume), comissao};
}

bool VendaRecolha::ActualizarTotaisDocumento(qint32 idDocumento, Currency& totalGravado, qint32 maiorOrigem, QString& mensagem)
{
    try {
        if (!RecalcularTotais(mensagem)) return false;
        clsGrupoIvas& g = *grupoIvas_;
        db::Connection& cn = *mAdoPosto;
        // The same read gives the service and other lines' totals the value check asks for.
        // Each sum of a fixed type: kept prepared on PostgreSQL.
        const db::cls2004MotorSQL& m = cn.motor();
        const db::Recordset rs = cn.OpenRecordsetFixa(
            QStringLiteral("SELECT ") + m.ColunaFixa(QStringLiteral("SUM(BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc)"), 7, QStringLiteral("TotalPeso"))
                + QStringLiteral(", ") + m.ColunaFixa(QStringLiteral("SUM(BaseProd.DimYProduto * BaseLinha.QuantLinhaDoc)"), 7, QStringLiteral("TotalArea"))
                + QStringLiteral(", ") + m.ColunaFixa(QStringLiteral("SUM(BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc)"), 7, QStringLiteral("TotalVolume"))
                + QStringLiteral(", ") + m.ColunaFixa(QStringLiteral("SUM(BaseLinha.valComiLinhaDoc)"), 1, QStringLiteral("TotalComissao"))
                + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("SUM(CASE WHEN BaseProd.SaftProduto = 1 THEN BaseLinha.LiquidoLinhaDoc ELSE 0 END)"), 1, QStringLiteral("Servicos"))
                + QStringLiteral(", ")
                + m.ColunaFixa(QStringLiteral("SUM(CASE WHEN BaseProd.SaftProduto = 1 THEN 0 ELSE BaseLinha.LiquidoLinhaDoc END)"), 1, QStringLiteral("Outros"))
                // The header is this transaction's own row: the lines alone, found by their index.
                + QStringLiteral(" FROM LinhaDocumento AS BaseLinha INNER JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto"
                                 " WHERE BaseLinha.IdDocumento = ? GROUP BY BaseLinha.IdDocumento"),
            {qlonglong(idDocumento)});
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        const auto soma = [&](const char* c) {
            return rs.Eof() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(QString::fromLatin1(c)));
        };
        somasLinhas_ = rs.Eof() ? Cls2004Numeracao::SomasLinhas{}
                                : Cls2004Numeracao::SomasLinhas{rs.Cur(QStringLiteral("Servicos")), rs.Cur(QStringLiteral("Outros"))};
        // Two fixed texts (the header closed with its totals or not): every sale runs one.
        const auto monta = [](bool fecha) {
            QString sql = QStringLiteral("UPDATE Documento SET PesoTotDoc = ?, AreaTotDoc = ?, VolTotDoc = ?, TotalComiDoc = ?, PagasComiDoc = 0");
            for (const char* coluna : {"Iva", "IncIva", "ValIva"})
                for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", %1%2 = ?").arg(QLatin1String(coluna)).arg(i);
            sql += QStringLiteral(", TotDoc = ?, TotIli = ?, TotDesc = ?, TotIva = ?, IdRefDocumento = ?");
            if (fecha) sql += QStringLiteral(", Facturado = 1");
            return sql + QStringLiteral(" WHERE IdDocumento = ?");
        };
        static const QString aberto = monta(false), fechado = monta(true);
        QVariantList p;
        p.reserve(22);
        p << QVariant::fromValue(soma("TotalPeso")) << QVariant::fromValue(soma("TotalArea")) << QVariant::fromValue(soma("TotalVolume"))
          << QVariant::fromValue(soma("TotalComissao"));
        for (Currency (clsGrupoIvas::*valor)(int) const : {&clsGrupoIvas::taxa, &clsGrupoIvas::Incidencia, &clsGrupoIvas::valor})
            for (int i = 1; i <= 4; ++i) p << QVariant::fromValue((g.*valor)(i));
        p << QVariant::fromValue(mTotalIliquido - mTotalDesconto + mTotalIva) << QVariant::fromValue(mTotalIliquido)
          << QVariant::fromValue(mTotalDesconto) << QVariant::fromValue(mTotalIva) << qlonglong(maiorOrigem) << qlonglong(idDocumento);
        if (executaSql(cn, fechaComTotais_ ? fechado : aberto, p) != 1 && fechaComTotais_) {
            mensagem = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR ESTADO A DOCUMENTO.");
            return false;
        }
        totalGravado = mTotalIliquido - mTotalDesconto + mTotalIva;
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
}

// The stored totals against the VAT summary and the lines written: TotIva is the summary's
// VAT, TotDoc its bases plus VAT and the lines' net plus VAT. Exact, except that VAT reckoned
// at the end of the document may round each rate's VAT away from its lines' by a cent.
bool VendaRecolha::totaisConcordam() const
{
    if (!grupoIvas_) return false;
    const clsGrupoIvas& g = *grupoIvas_;
    Currency bases, iva, folga;
    const bool ivaFinal = config::configBase().CalculoIvaFinal;
    for (int i = 1; i <= 4; ++i) {
        if (g.taxa(i) < Currency()) continue;
        bases += g.Incidencia(i);
        iva += g.valor(i);
        if (ivaFinal) folga += Currency::fromRaw(100);
    }
    const Currency totDoc = mTotalIliquido - mTotalDesconto + mTotalIva;
    const auto perto = [&](Currency a, Currency b) { return std::llabs((a - b).raw()) <= folga.raw(); };
    return perto(mTotalIva, iva) && perto(totDoc, bases + iva) && perto(totDoc, somaLinhas_);
}

bool VendaRecolha::LimparPedidosMesa(const QString& codConta, QString& mensagem, db::Lote* antes)
{
    db::Connection& cn = *mAdoPosto;
    const QString conta = texto(codConta);
    const bool pg = cn.motor().EscritasNumaInstrucao();
    db::Lote proprio;
    db::Lote& lote = antes ? *antes : proprio;
    // What cannot join the reads given goes after them.
    if (pagParcial || !pg) {
        if (const QString recusa = lote.envia(cn); !recusa.isEmpty()) {
            mensagem = recusa;
            return false;
        }
    }
    try {
        if (pagParcial) {
            // Each line must still hold what this sale paid of it: another sale point may have
            // paid it meanwhile, and then this sale is not saved.
            for (const clsLinhasDoc::Linha& l : linhasDoc.linhas)
                if (executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET QtArtLinPM = QtArtLinPM - ? WHERE IdLinPM = ? AND QtArtLinPM >= ?"),
                               {QVariant::fromValue(l.quantidade), qlonglong(l.idLinPM), QVariant::fromValue(l.quantidade)})
                    != 1) {
                    mensagem = QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)");
                    return false;
                }
            executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ? AND QtArtLinPM = 0"), {conta});
            executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha  WHERE CodMesa IN (  SELECT CodMesa  FROM MesaPedidoLinha  GROUP BY CodMesa "
                                       " HAVING CodMesa = ? AND Min(MsgLinPM) = 1)"),
                       {conta});
        } else {
            // The account was read before this transaction, and other sale points go on ordering
            // on it: only the lines this sale took leave it, and each must still be there. A line
            // ordered meanwhile stays on the account; one paid, moved or cancelled meanwhile fails
            // the sale, which would bill it a second time or bill what was not served.
            const LinhasTomadas t = linhasTomadas(mMatrizLinhas);
            // What no sale bills (message lines, lines of a product no longer on file) goes when
            // nothing billable is left beside what this sale took; a line ordered meanwhile keeps
            // it. One pass over the account's lines, the rows then deleted by their key.
            const QString resto = QStringLiteral(
                "DELETE FROM MesaPedidoLinha WHERE IdLinPM IN (SELECT S.IdLinPM FROM (SELECT X.IdLinPM, CASE WHEN X.MsgLinPM <> 1 AND P.RefProduto "
                "IS NOT NULL THEN 1 ELSE 0 END AS Cobra, MAX(CASE WHEN X.MsgLinPM <> 1 AND P.RefProduto IS NOT NULL AND X.IdLinPM NOT IN (")
                + t.marcas + QStringLiteral(") THEN 1 ELSE 0 END) OVER () AS Resta FROM MesaPedidoLinha AS X LEFT JOIN Produto AS P "
                                          "ON X.RefArtLinPM = P.RefProduto WHERE X.CodMesa = ?) AS S WHERE S.Resta = 0 AND S.Cobra = 0)");
            const QVariantList vResto = t.ids + QVariantList{conta};
            const QString paga = QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)");
            long long tiradas = -1;
            if (pg) {
                // One round trip with the reads given: the deletes touch different rows, and the
                // count comes back. The lines go by their key and their account is checked on
                // the way out (a line moved to another account meanwhile fails the count, and
                // the save rolls back). A count only: kept prepared.
                const qsizetype n = t.n;
                lote.junta(
                    QStringLiteral("WITH l AS (DELETE FROM MesaPedidoLinha WHERE IdLinPM IN (") + t.marcas + QStringLiteral(") RETURNING CodMesa), m AS (")
                        + resto
                        + QStringLiteral("), e AS (DELETE FROM MesaEntidade WHERE CodMesa = ?) SELECT COUNT(*) AS n FROM l WHERE CodMesa = ?"),
                    t.ids + vResto + QVariantList{conta, conta},
                    [n, paga](long long, const db::Recordset& rs) { return !rs.Eof() && rs.Long(QStringLiteral("n")) == n ? QString() : paga; },
                    [](const db::DbError& e) { return QStringLiteral("LIMPAR PEDIDOS (%1)").arg(e.description()); }, true, true);
                lote.antecipa(std::exchange(leituraStock_, {}));
                const QString recusa = lote.envia(cn);
                if (!recusa.isEmpty()) mensagem = recusa;
                return recusa.isEmpty();
            } else {
                tiradas = executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ? AND IdLinPM IN (") + t.marcas + u')',
                                     QVariantList{conta} + t.ids);
                executaSql(cn, resto, vResto);
            }
            if (tiradas != t.n) {
                mensagem = paga;
                return false;
            }
        }
        executaSql(cn, QStringLiteral("DELETE FROM MesaEntidade WHERE CodMesa = ?"), {conta});
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("LIMPAR PEDIDOS (%1)").arg(descricaoErro(e));
        return false;
    }
}

bool VendaRecolha::MarcarEmissaoConta(const QString& codConta, qint32 idDocumento, QString& mensagem)
{
    db::Connection& cn = *mAdoPosto;
    const QString conta = SQLTexto(codConta);
    try {
        executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha  WHERE CodMesa = %1 AND MsgLinPM = 1 ").arg(conta));
        // Only the lines the bill took, each still open: a line ordered at another sale point
        // meanwhile is not on the bill and stays open; one billed, paid or cancelled meanwhile
        // fails the bill.
        const LinhasTomadas t = linhasTomadas(mMatrizLinhas);
        const long long marcadas = executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = ? WHERE CodMesa = ? AND IdDocumento = 0 "
                                                                 "AND IdLinPM IN (") + t.marcas + u')',
                                              QVariantList{qlonglong(idDocumento), texto(codConta)} + t.ids);
        if (marcadas == 0) {
            mensagem = QStringLiteral("Não existiam linhas para colocar na GUIA");
            return false;
        }
        if (marcadas != t.n) {
            mensagem = QStringLiteral("MARCAR EMISSÃO CONTA(LINHA DA CONTA JÁ PAGA NOUTRO POSTO)");
            return false;
        }
        // Each order line takes the bill line made from it (the line keeps the order line's
        // id in IdLinOrigem until now); written as a correlated update both engines run.
        if (executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET IdLinhaDoc = (SELECT MAX(L.IdLinhaDoc) FROM LinhaDocumento AS L "
                                       "WHERE L.IdDocumento = MesaPedidoLinha.IdDocumento AND L.IdLinOrigem = MesaPedidoLinha.IdLinPM) "
                                       "WHERE CodMesa = %1 AND IdDocumento = %2 AND EXISTS (SELECT 1 FROM LinhaDocumento AS L "
                                       "WHERE L.IdDocumento = MesaPedidoLinha.IdDocumento AND L.IdLinOrigem = MesaPedidoLinha.IdLinPM)")
                                .arg(conta)
                                .arg(idDocumento))
            == 0) {
            mensagem = QStringLiteral("Documento sem linhas associadas à mesa");
            return false;
        }
        executaSql(cn, QStringLiteral("UPDATE LinhaDocumento SET IdLinOrigem = 0 WHERE IdDocumento = %1 AND EXISTS (SELECT 1 FROM MesaPedidoLinha AS M "
                                   "WHERE M.IdDocumento = LinhaDocumento.IdDocumento AND M.CodMesa = %2)")
                        .arg(idDocumento)
                        .arg(conta));
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("MARCAR EMISSÃO CONTA(%1)").arg(descricaoErro(e));
        return false;
    }
}
