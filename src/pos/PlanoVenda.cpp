// The sale's save: the unit of one attempt, the two orders its writes take, and their steps.
#include "pos/VendaRecolha.h"
#include "pos/till/Devolucao.h"

#include "accounts/clsContaCorrente.h"
#include "base/RotinasDialogos.h"
#include "config/clsPostoVenda.h"
#include "db/Insercao.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/Retentores.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/PortaFiscal.h"
#include "fiscal/RegistoEmpresa.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"
#include "posting/cls06Regra.h"
#include "fiscal/clsEditarDoc.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsSessao.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QDebug>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// A failure below told within the sale's own words, its kind and the engine's text kept.
Resultado comTexto(const Resultado& r, const QString& texto) { return Resultado::falha(r.tipo(), texto, r.textoMotor()); }

Resultado falhaMotor(const Resultado& r) { return comTexto(r, QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(r.texto())); }

// The rules could not be read or run: the sale stops with that failure's kind (a conflict is
// tried again), under the words the operator always read for it.
Resultado regrasFalharam(const Resultado& r) { return db::falhaDe(r, QStringLiteral("Execução de Regras: ")); }

} // namespace

// One attempt's write unit: its transaction and the batches whose statements wait to go to
// the server with a later one. It sends them and hears their checks (the signature's update
// among the last writes is known to be stored only then), and it commits.
class VendaRecolha::Unidade {
public:
    explicit Unidade(db::Connection& cn) : cn_(cn), tr_(cn) {}
    db::Connection& cn() { return cn_; }
    bool aberta() const { return tr_.ok(); }
    // Where the dialect sends several statements in one round trip.
    bool juntaInstrucoes() const { return cn_.motor().EscritasNumaInstrucao(); }
    db::Lote& datas() { return datas_; }           // the date's reads, sent with the account lines' removal
    db::Lote& movimentos() { return movimentos_; } // the stock's movements, sent with the number's statement
    db::Lote& ultimas() { return ultimas_; }       // the writes after the number
    db::Lote& assinatura() { return assinatura_; } // the signature's update, after the last writes
    Resultado envia(db::Lote& lote)
    {
        return lote.enviaResultado(cn_);
    }
    // Sent without waiting where the connection can: heard by ouve.
    Resultado enviaSemOuvir(db::Lote& lote) { return lote.enviaSemOuvir(cn_); }
    Resultado ouve(db::Lote& lote) { return lote.ouve(cn_); }
    db::Transaccao::Desfecho confirma() { return tr_.Confirma(); }
    bool notaJunta = false; // the ticket's note is among the writes gathered or sent
    // The tickets printed since, crossed out by this unit's writes (riscou: gathered already):
    // owed again where the unit is undone.
    bool riscou = false;
    QList<qint32> riscados;
    void devolveRiscados()
    {
        for (const qint32 d : std::as_const(riscados)) PorImprimir::impresso(cn_, d);
        riscados.clear();
    }
    // The stock posted, and the number's statement gathered, with the header and its lines.
    bool stockComCabecalho = false;
    bool numeroComCabecalho = false;
    // The type's rules refused the document: their own messages tell the operator why.
    void recusaDasRegras() { recusaDasRegras_ = true; }
    bool recusadaPelasRegras() const { return recusaDasRegras_; }

private:
    db::Connection& cn_;
    db::Transaccao tr_;
    db::Lote datas_, movimentos_, ultimas_, assinatura_;
    bool recusaDasRegras_ = false;
};

VendaRecolha::Desfecho VendaRecolha::Gravar(const Gravacao& g)
{
    Cls2004Numeracao& t = tipo();
    // A credit note is issued only by an operator with the right to: refused as a right,
    // whichever screen reached the save, before anything is written.
    if (t.Credito() && !users::userFact().StatusProp(users::kDireitoNotaCredito))
        return {Resultado::recusada(QStringLiteral("SEM AUTORIZAÇÃO PARA EMITIR NOTAS DE CRÉDITO."))};
    mDataDocumento = sessao ? sessao->SessaoData : platform::Hoje();
    assinaturaNoCommit_ = true;
    // The company's register's highest number of the series, read by the signature's check,
    // sent now on the register's own connection: its round trip runs while the sale's go. What
    // no attempt asked goes with the save.
    struct Adiantada {
        db::Connection& cn;
        ~Adiantada() { RegistoEmpresa::largaAdiantada(cn); }
    } adiantada{*mAdoPosto};
    // A number signed here whose lookup could not be made is looked up again first: found
    // stored, the register names this sale point, not a copy the next signature would make.
    fiscal::confirmaPendentes(*mAdoPosto);
    if (t.SAFTAssinar(mDataDocumento)) RegistoEmpresa::adiantaUltima(*mAdoPosto, t.IdTipoDoc());
    if (regras) regras->EsquecerRespostas();
    // Which payments are cash is read once, before the transaction: nothing the save writes
    // changes it, and every attempt uses it.
    numerarios_.clear();
    try {
        if (contaCorrente() || t.Credito()) LerTiposPagamento(g.pagamentos);
    } catch (const std::exception& e) {
        return {falhaMotor(db::falhaDaExcepcao(e, Falha::Motor))};
    }
    // Where the stock may be posted with the lines, its read goes before the unit (sent ahead
    // with the checkout's reads). What it reads is read unlocked inside the unit too: the
    // counters change by relative updates guarded in their WHERE, so another sale point's sale
    // meanwhile still leaves them right.
    moveStock_->setAdoST(mAdoPosto);
    moveStock_->EsqueceLeituraAntes();
    stockAntes_ = mAdoPosto->motor().EscritasNumaInstrucao() && t.MovStock() && !t.UsaRegra() && !g.emissaoConta && !pagParcial
                  && !g.taxFree.TaxFree && !t.Credito();
    try {
        if (stockAntes_) stockAntes_ = moveStock_->LeAntesDaVenda(db::valorTexto(g.codConta), t.IdTipoDoc(), moedaVenda());
    } catch (const std::exception& e) {
        return {falhaMotor(db::falhaDaExcepcao(e, Falha::Motor))};
    }
    // A number another sale point took first (between reading the counter and moving it) is
    // no failure of this sale: nothing was written yet, so the save starts again, a few times.
    // So is a rule's question: it is asked once the attempt is rolled back, never while the
    // write unit waits on the operator, and the save runs again with the answer.
    for (int tentativa = 1;; ++tentativa) {
        // No document of this attempt until its header is written: one that fails before then
        // must not name the last sale's (its caller would cross out that ticket's owed original).
        mIdDocumento = 0;
        Resultado r;
        bool activa = false, recusadaPelasRegras = false;
        {
            Unidade u(*mAdoPosto);
            try {
                if (!u.aberta()) mAdoPosto->throwLastError();
                const ResultadoDe<bool> comRegras = carregaRegras(u);
                activa = comRegras.ok() && *comRegras;
                // User rules may read the document's number and state: with them it is numbered
                // first; without, at the end, so the series is held only for its last steps.
                if (!comRegras) r = comRegras.resultado();
                else r = activa ? planoNumeroPrimeiro(u, g) : planoNumeroNoFim(u, g);
            } catch (const std::exception& e) {
                r = falhaMotor(db::falhaDaExcepcao(e, Falha::Motor));
            }
            recusadaPelasRegras = u.recusadaPelasRegras();
            if (!r.ok()) u.devolveRiscados();
        } // an uncommitted unit rolls the whole attempt back here
        if (r.ok()) {
            docOutros.Inicializa();
            if (contaGravada) contaGravada(g.codConta);
            return {r, activa};
        }
        if (r.tipo() == Falha::Incerta || tentativa >= 20) return {r, recusadaPelasRegras};
        if (activa && regras->PerguntaPendente() && g.pergunta) {
            g.pergunta();
            continue;
        }
        // A wait for what another session held: nothing of the attempt is stored; who held it
        // is told, and ended where it qualifies, so Total again goes through.
        if (r.tipo() != Falha::Conflito) {
            QList<qint64> produtos;
            for (const LinhaVenda& l : mMatrizLinhas) produtos << l.colIdProduto;
            return {db::comRetentores(*mAdoPosto, r, produtos, tipo().IdTipoDoc()), recusadaPelasRegras};
        }
    }
}

// With the type's rules: the number first, then every write the rules may read, the rules,
// the signature and the rules after it, the account's lines last.
Resultado VendaRecolha::planoNumeroPrimeiro(Unidade& u, const Gravacao& g)
{
    const Cls2004Numeracao& t = tipo();
    const ResultadoDe<qint32> numero = numera();
    if (!numero) return numero.resultado();
    const ResultadoDe<Escrito> escrito = escreveDocumento(g, *numero, false);
    if (!escrito) return escrito.resultado();
    if (Resultado r = confereTotais(*escrito); !r) return r;
    if (Resultado r = confereNumeracao(); !r) return r;
    if (t.MovStock())
        if (Resultado r = LancarStock(*escrito, {}); !r) return r;
    if (contaCorrente())
        if (Resultado r = lancaContaCorrente(g, escrito->total, {}); !r) return r;
    regras->PrepararValidacao();
    if (Resultado r = correRegras(u, clsEditarDoc_->NovoDoc ? 1 : 2); !r) return r;
    if (g.taxFree.TaxFree)
        if (Resultado r = registaTaxFree(g.taxFree); !r) return r;
    if (Resultado r = fechaDocumento(); !r) return r;
    if (t.Credito())
        if (Resultado r = registaCredito(g.motivoNC); !r) return r;
    if (Resultado r = devolve(g); !r) return r;
    if (Resultado r = assina(nullptr, std::nullopt, nullptr); !r) return r;
    if (Resultado r = registaDocManual(); !r) return r;
    if (Resultado r = correRegras(u, 5); !r) return r;
    if (Resultado r = tiraLinhasConta(u, g, {}); !r) return r;
    return confirma(u);
}

// Without rules: the document written closed and checked, the account's lines taken, and
// only then the number, the stock's movements that quote it, the signature and the rows every
// sale point updates: sale points of one series hold it for those steps and the commit only.
Resultado VendaRecolha::planoNumeroNoFim(Unidade& u, const Gravacao& g)
{
    const Cls2004Numeracao& t = tipo();
    const ResultadoDe<Escrito> escrito = escreveDocumento(g, 0, true, &u);
    if (!escrito) return escrito.resultado();
    if (Resultado r = confereTotais(*escrito); !r) return r;
    if (escrito->comCabecalho) {
        if (!*escrito->comCabecalho) return *escrito->comCabecalho;
    } else {
        if (Resultado r = confereData(u.juntaInstrucoes() ? &u.datas() : nullptr); !r) return r;
        if (g.taxFree.TaxFree || t.Credito())
            if (Resultado r = u.envia(u.datas()); !r) return r;
        if (g.taxFree.TaxFree)
            if (Resultado r = registaTaxFree(g.taxFree); !r) return r;
        if (t.Credito())
            if (Resultado r = registaCredito(g.motivoNC); !r) return r;
        if (Resultado r = tiraLinhasConta(u, g, leituraStock(u, g, *escrito)); !r) return r;
    }
    const ResultadoDe<Numero> numero = numeraELancaStock(u, *escrito);
    if (!numero) return numero.resultado();
    // The last writes go before the signature, their answers heard after it: the server runs
    // them while the document is signed here. Its update goes then, its count heard before the
    // commit as theirs are.
    if (Resultado r = lancaUltimas(u, g, *escrito, numero->idCCReservado); !r) return r;
    const Resultado assinado = assina(&*escrito, numero->cadeia, &u.assinatura());
    if (Resultado r = u.ouve(u.ultimas()); !r) return r;
    if (!assinado) return assinado;
    // The refund names the number and the entry: both stored by now.
    if (Resultado r = devolve(g); !r) return r;
    if (Resultado r = u.envia(u.assinatura()); !r) return r;
    if (Resultado r = registaDocManual(); !r) return r;
    return confirma(u);
}

// --- the steps -----------------------------------------------------------------------------

bool VendaRecolha::contaCorrente() const { return posto && posto->EntidadeID() > 0 && clsEditarDoc_->DocEmUso().MovimentoCC() != 0; }

// Whether the type's rules run in this attempt. Rules that could not be read refuse the sale:
// sold without them, a sale their refusal would have stopped is stored.
ResultadoDe<bool> VendaRecolha::carregaRegras(Unidade& u)
{
    if (!regras) return false;
    const Cls2004Numeracao& t = tipo();
    regras->setAdoCn(mAdoPosto);
    if (!t.UsaRegra()) {
        regras->Activa = false;
        return false;
    }
    const ResultadoDe<bool> carregadas = regras->LoadRegrasLivres(t.Regra());
    if (!carregadas) return regrasFalharam(carregadas.resultado());
    return *carregadas;
}

// A type numbered per entity counts this sale's customer: its document's entity, which the
// entity's signature chain looks it up by.
ResultadoDe<qint32> VendaRecolha::numera() { return numerador_.numera(tipo(), mDataDocumento, mFichaDocumento.mIdEntidade()); }

// The lines and their totals first, so the header is written once with its totals (and
// closed, when nothing reads it open before the commit); then its lines.
ResultadoDe<VendaRecolha::Escrito> VendaRecolha::escreveDocumento(const Gravacao& g, qint32 numero, bool fechado, Unidade* juntas)
{
    const auto linhasFalharam = [](const std::exception& e) {
        const Resultado r = db::falhaDaExcepcao(e, Falha::Recusada);
        return comTexto(r, QStringLiteral("REGISTAR LINHAS : ") + r.texto());
    };
    std::vector<documento::Linha> lote;
    FechoCabecalho fecho;
    fecho.fechado = fechado;
    Escrito e;
    try {
        PrepararLinhas(g.emissaoConta, lote, fecho.maiorOrigem);
        if (Resultado r = RecalcularTotais(); !r) return r;
        fecho.medidas = MedidasLinhas(lote, e.somas);
    } catch (const std::exception& ex) {
        return linhasFalharam(ex);
    }
    documento::LinhasJuntas comLinhas;
    comLinhas.linhas = &lote;
    if (!g.emissaoConta) comLinhas.ids = &e.ids;
    fecho.juntas = &comLinhas;
    if (juntas && !g.emissaoConta && !pagParcial && !g.taxFree.TaxFree && !tipo().Credito() && juntas->juntaInstrucoes()
        && documento::linhasComCabecalho(*mAdoPosto, lote)) {
        if (Resultado r = juntaAoCabecalho(*juntas, g, lote); !r) return r;
        comLinhas.depois = &juntas->datas();
    }
    if (Resultado r = InserirCabecalhoDocumento(g.codConta, numero, e.total, &fecho); !r) return r;
    if (comLinhas.depois && !comLinhas.escritas && !comLinhas.ouvido) return comLinhas.ouvido;
    try {
        // The bill's issue takes some of its lines' origins away before the stock is posted:
        // the posting reads those lines as stored.
        if (!comLinhas.escritas) documento::insereLinhas(*mAdoPosto, mIdDocumento, lote, comLinhas.ids);
    } catch (const std::exception& ex) {
        return linhasFalharam(ex);
    }
    if (comLinhas.depois) {
        e.comCabecalho = comLinhas.ouvido;
        if (comLinhas.ouvido && tipo().MovStock()) {
            if (juntas->stockComCabecalho) moveStock_->NomeiaLinhasNovas(lote, e.ids);
            else moveStock_->LeituraLinhasNovasDe(mIdDocumento);
        }
    }
    e.cabecalho = std::move(fecho.escrito);
    e.linhas = std::move(lote);
    e.emMemoria = !g.emissaoConta;
    return e;
}

// What needs nothing of the header's answer goes in its round trip (PostgreSQL, the account
// paid whole, the lines in the header's statement): the date's checks, the account lines'
// removal, then the stock's movements (posted from the read made before the unit, naming the
// header and its lines as the lines name the header) and last the number's statement; where
// the lines cannot be posted so, the stock's first read, and the number in a round trip after.
Resultado VendaRecolha::juntaAoCabecalho(Unidade& u, const Gravacao& g, const std::vector<documento::Linha>& linhas)
{
    if (Resultado r = confereData(&u.datas()); !r) return r;
    if (Resultado r = LimparPedidosMesa(g.codConta, &u.datas(), {}, false); !r) return r;
    Cls2004Numeracao& t = tipo();
    const bool semControlo = posto && posto->StockNegativo() == 1;
    const clsMoveStock::CabecalhoNovo novo{.tipoDoc = t.IdTipoDoc(),
                                           .entidade = mFichaDocumento.mIdEntidade(),
                                           .moeda = moedaVenda(),
                                           .cambio = cambioDocumento()};
    moveStock_->setAdoST(mAdoPosto);
    if (t.MovStock() && stockAntes_ && moveStock_->LancaComLeituraAntes(linhas, novo, semControlo)) {
        std::vector<qint32> numeros;
        for (const documento::Linha& l : linhas) numeros.push_back(qint32(l.NumLinhaDoc));
        processa_->Limpar();
        const clsMoveStock::ModoVenda modo{.semControlo = semControlo, .produtosNoFim = true, .loteMovimentos = &u.datas(), .antesDeEscrever = {}, .novo = &novo};
        // No document yet: -1 stands for the header the movements name.
        if (!moveStock_->ActualizarStockVenda(-1, &linhas, numeros, t, *processa_, mTipoDestino, mDataDocumento, modo)) {
            // Met a statement of its own (or a refusal the posting after the header tells
            // again): the attempt starts again, nothing of it kept, and posts after the header.
            stockAntes_ = false;
            return Resultado::falha(Falha::Conflito, QStringLiteral("FALHA AO GRAVAR STOCK"));
        }
        u.stockComCabecalho = true;
    }
    if (!t.MovStock() || u.stockComCabecalho) {
        riscaImpressos(u, u.datas());
        const ResultadoDe<bool> junto = numerador_.juntaAoCabecalho({.cn = *mAdoPosto, .tipo = t, .documento = 0, .data = mDataDocumento,
                                                                     .entidade = mFichaDocumento.mIdEntidade(), .antes = &u.datas(),
                                                                     .reservaContaCorrente = contaCorrente()});
        if (!junto) return junto.resultado();
        u.numeroComCabecalho = *junto;
    }
    if (t.MovStock() && !u.stockComCabecalho) {
        const db::Connection::Instrucao leitura = moveStock_->LeituraLinhasNovas(linhas);
        if (!leitura.sql.isEmpty())
            u.datas().junta(
                leitura.sql, leitura.params,
                [linhasLidas = leitura.linhas](long long, const db::Recordset& rs) {
                    *linhasLidas = rs;
                    return QString();
                },
                {}, true, true);
    }
    return {};
}

// What was written must hold together before anything signs it: the total, its VAT summary
// and its lines (the total handed back alone is the settled amount and would always match).
Resultado VendaRecolha::confereTotais(const Escrito& e)
{
    Cls2004Numeracao& t = tipo();
    if (e.total != mTotalDocumento || !totaisConcordam(e.linhas)) return Resultado::recusada(QStringLiteral("VALOR A PAGAR ESTÁ INCORRECTO. VERIFIQUE TALÃO!"));
    return t.ValorValido(e.total, mFichaDocumento.Particular, mIdDocumento, &e.somas);
}

Resultado VendaRecolha::confereNumeracao()
{
    Cls2004Numeracao& t = tipo();
    if (Resultado r = t.ValidarDataEmiDocumento(mDataDocumento, false); !r) return r;
    return fiscal::confereOrdem(t, mNumeroDocumento, mDataDocumento);
}

// The date's own checks need no number; where the dialect joins statements they wait in datas.
Resultado VendaRecolha::confereData(db::Lote* datas)
{
    return tipo().ValidarDataEmiDocumento(mDataDocumento, false, datas);
}

Resultado VendaRecolha::lancaContaCorrente(const Gravacao& g, Currency total, const Lancamento& l)
{
    return LancarContaCorrente(g.pagamentos, total, l);
}

Resultado VendaRecolha::correRegras(Unidade& u, int operacao)
{
    const ResultadoDe<bool> passou = regras->ValidarRegras(operacao, mIdDocumento, QString(), users::userFact().CODIGO);
    if (!passou) return regrasFalharam(passou.resultado());
    if (*passou) return {};
    u.recusaDasRegras();
    return Resultado::recusada(QStringLiteral("Documento recusado pelas regras do tipo."));
}

Resultado VendaRecolha::registaTaxFree(const ClsTaxFree& f)
{
    return clsEditarDoc_->RegistarTaxFree(mIdDocumento, f.IdentDocType, f.IdentDocNumber, f.IdentCountryCode, f.ResidenceCountryCode, f.TaxRegNumber,
                                          f.DataNascimento, f.ValorDevolver, f.TransactionType);
}

Resultado VendaRecolha::fechaDocumento()
{
    const long long n = mAdoPosto->Execute(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {qlonglong(mIdDocumento)});
    if (n < 0) mAdoPosto->throwLastError();
    if (n != 1) return Resultado::recusada(QStringLiteral("NÃO FOI POSSÍVEL ALTERAR ESTADO A DOCUMENTO."));
    return {};
}

Resultado VendaRecolha::registaCredito(qint16 motivoNC)
{
    if (motivoNC == 0) return Resultado::recusada(QStringLiteral("Tem de indicar o motivo da Nota de Crédito..."));
    // A discount voucher (5) says so; a credit note for a reason other than 4 is checked
    // against the invoices it credits.
    const QString obs = motivoNC == 5 ? QStringLiteral("VALE DESCONTO") : QString();
    if (Resultado r = clsEditarDoc_->RegistarInfoCreditoFT(mIdDocumento, motivoNC, obs, mDataDocumento, mDataDocumento); !r) return r;
    if (motivoNC == 4) return {};
    return clsEditarDoc_->ValidarRegistarNC_FT(mIdDocumento);
}

// A credit note gives back what its payment screen took, from this till, through the one
// refund writer (nothing where its type posts its own treasury movements). A discount voucher
// (reason 5) is the customer's credit for a later sale: no money leaves the till.
Resultado VendaRecolha::devolve(const Gravacao& g)
{
    if (!Devolucao::PelaCaixa(tipo(), g.motivoNC)) return {};
    if (numerarios_.size() != size_t(std::max(0, int(g.pagamentos.CountPag())))) LerTiposPagamento(g.pagamentos);
    std::vector<Devolucao::Saida> saidas;
    for (int n = 1; n <= g.pagamentos.CountPag(); ++n) {
        const int16_t numerario = numerarios_[size_t(n - 1)];
        saidas.push_back({.conta = posto ? posto->CaixaID() : 0,
                          .tipo = g.pagamentos.PagID(n),
                          .valor = g.pagamentos.PagValor(n),
                          .numerario = numerario != 0,
                          .situacao = numerario});
    }
    const ResultadoDe<bool> d = Devolucao::Devolve(*mAdoPosto, mIdDocumento, saidas, sessao ? sessao->SessaoPrincipalID : 0, mDataDocumento,
                                                   users::userFact().CODIGO);
    return d.resultado();
}

// The account's lines leave it (or, for a bill, are marked with it): this account's rows, no
// other sale point's. leitura: the stock's first read, sent in the same round trip.
Resultado VendaRecolha::tiraLinhasConta(Unidade& u, const Gravacao& g, const db::Connection::Instrucao& leitura)
{
    if (g.emissaoConta) {
        if (Resultado r = u.envia(u.datas()); !r) return r;
        return MarcarEmissaoConta(g.codConta, mIdDocumento);
    }
    return LimparPedidosMesa(g.codConta, &u.datas(), leitura);
}

// The stock's first read (the lines' products) can go with the account lines' removal:
// nothing between them changes what it reads.
db::Connection::Instrucao VendaRecolha::leituraStock(Unidade& u, const Gravacao& g, const Escrito& e)
{
    if (!tipo().MovStock() || !e.emMemoria || g.emissaoConta || !u.juntaInstrucoes()) return {};
    moveStock_->setAdoST(mAdoPosto);
    return moveStock_->LeituraLinhasEscritas(mIdDocumento, e.linhas, e.ids);
}

// From the number on, every sale point of the series waits here: only the number, its order
// check, the signature, the rows every sale point updates (products, customer, till, session)
// and the commit. The stock's movements come before it; a line that must write a product row
// as it posts (a stock guard, a component) takes the number first, so no such row is held
// while waiting for it (two sale points would wait for each other).
ResultadoDe<VendaRecolha::Numero> VendaRecolha::numeraELancaStock(Unidade& u, const Escrito& e)
{
    std::optional<ResultadoDe<Numero>> numero;
    riscaImpressos(u, u.movimentos());
    const auto numeraAgora = [&] {
        numero = numeraNoFim(&u.movimentos(), u.numeroComCabecalho);
        return numero->ok();
    };
    if (tipo().MovStock() && !u.stockComCabecalho) {
        const Resultado lancado =
            LancarStock(e, {.noFim = true, .lote = u.juntaInstrucoes() ? &u.movimentos() : nullptr, .antesDeEscrever = numeraAgora, .idCCReservado = 0});
        if (numero && !numero->ok()) return numero->resultado();
        if (!lancado) return lancado;
        // Numbered already (a line wrote its product row as it posted): the movements go now.
        if (numero)
            if (Resultado r = u.envia(u.movimentos()); !r) return r;
    }
    if (!numero) numeraAgora();
    return std::move(*numero);
}

// The signature. With lote (the last writes) its update joins them: it is stored only once
// the unit has sent them and heard its count.
Resultado VendaRecolha::assina(const Escrito* escrito, std::optional<db::Recordset> cadeia, db::Lote* lote)
{
    clsEditarDoc::Lidos lidos{nullptr, nullptr, std::move(cadeia), lote, lote && assinaturaNoCommit_};
    if (escrito && escrito->cabecalho) {
        lidos.cabecalho = &*escrito->cabecalho;
        lidos.linhas = &escrito->linhas;
    }
    assinado_ = {};
    return fiscal::assina({.editor = *clsEditarDoc_,
                           .numero = tipo().NumeroGerado(),
                           .documento = mIdDocumento,
                           .data = mDataDocumento,
                           .lidos = &lidos,
                           .assinado = &assinado_});
}

// After the number the current account's entry and the till's rows (the ticket's note and
// its document's mark among them), then the rows every sale point updates, last: the products
// (in product order) and the customer's totals, each held from its statement to the commit
// only, so that no other till waits while this one writes rows of its own. Sent without
// waiting, before the signature; every answer is checked before the commit.
Resultado VendaRecolha::lancaUltimas(Unidade& u, const Gravacao& g, const Escrito& e, qint64 idCCReservado)
{
    const bool conta = contaCorrente();
    if (conta)
        if (Resultado r = lancaContaCorrente(g, e.total, {.noFim = true, .lote = &u.ultimas(), .antesDeEscrever = {}, .idCCReservado = idCCReservado}); !r) return r;
    juntaNota(u, u.ultimas());
    if (tipo().MovStock())
        if (Resultado r = moveStock_->GravarProdutosPendentes(&u.ultimas()); !r) return r;
    if (conta)
        if (Resultado r = contaCorrente_->GravarEntidadePendente(&u.ultimas()); !r) return r;
    return u.enviaSemOuvir(u.ultimas());
}

// The ticket's note with the sale's last writes: stored exactly when the sale is.
void VendaRecolha::juntaNota(Unidade& u, db::Lote& lote)
{
    if (!notaTalao || u.notaJunta) return;
    riscaImpressos(u, lote);
    PorImprimir::Nota n = *notaTalao;
    n.tipo = tipo().IdTipoDoc();
    n.documento = mIdDocumento;
    n.numero = mNumeroDocumento;
    n.quando = QDateTime::currentDateTime();
    PorImprimir::anota(lote, u.cn(), PorImprimir::caminho(), n);
    u.notaJunta = true;
}

// The tickets printed since, with writes that go before the number where the plan has them:
// they need nothing of this sale, and so are not written while the series is held.
void VendaRecolha::riscaImpressos(Unidade& u, db::Lote& lote)
{
    if (!notaTalao || u.notaJunta || u.riscou) return;
    u.riscou = true;
    u.riscados = PorImprimir::riscaImpressos(lote, u.cn(), PorImprimir::caminho());
}

Resultado VendaRecolha::registaDocManual()
{
    QString serie = docOutros.Serie;
    return clsEditarDoc_->InserirDocManual(mIdDocumento, serie, docOutros.Numero);
}

// The commit. The connection lost with its answer: the document looked up before anything
// is registered, printed or told; the operator hears what is true.
Resultado VendaRecolha::confirma(Unidade& u)
{
    db::Connection& cn = u.cn();
    // The plan that numbers first sends its note now, on its own.
    if (notaTalao && !u.notaJunta) {
        db::Lote nota;
        juntaNota(u, nota);
        if (Resultado r = u.envia(nota); !r) return r;
    }
    if (antesDeConfirmar) antesDeConfirmar();
    const db::Transaccao::Desfecho d = u.confirma();
    if (d == db::Transaccao::Gravado) return {};
    if (d != db::Transaccao::CommitDesconhecido && cn.falhouAntesDoCommit()) {
        const Resultado m = cn.ultimaFalha();
        if (assinaturaNoCommit_ && cn.lastError().contains(clsEditarDoc::AssinaturaRecusadaNoCommit())) {
            // The signature's update refused itself in the commit's round trip: saved again with
            // it in a round trip of its own, which tells why (nothing of this attempt is stored).
            assinaturaNoCommit_ = false;
            return Resultado::falha(Falha::Conflito, QStringLiteral("FALHA AO REGISTAR A ASSINATURA"));
        }
        // Its failure, told as in a round trip of its own.
        return Resultado::falha(m.tipo(), QStringLiteral("GERAR ASSINATURA:") + m.texto(), m.textoMotor());
    }
    if (d != db::Transaccao::CommitDesconhecido) return falhaMotor(cn.ultimaFalha());
    const Resultado perdido = cn.ultimaFalha();
    const QString qual = assinado_.numero.isEmpty() ? QStringLiteral("O DOCUMENTO") : QStringLiteral("O DOCUMENTO ") + assinado_.numero;
    const documento::Procura p = documento::procuraGravado(cn, mIdDocumento, tipo().IdTipoDoc(), mNumeroDocumento, assinado_.assinatura);
    // For the technician: how often a commit goes unanswered, and what the lookup found.
    qWarning().noquote() << "Commit sem resposta:" << (assinado_.numero.isEmpty() ? QString::number(mIdDocumento) : assinado_.numero)
                         << (p.desfecho == documento::Procurado::Gravado      ? "procurado, gravado"
                             : p.desfecho == documento::Procurado::NaoGravado ? "procurado, não gravado"
                                                                              : "não se pôde procurar");
    switch (p.desfecho) {
    case documento::Procurado::Gravado: return {};
    case documento::Procurado::NaoGravado:
        // Nothing of it is stored: its number is the next sale's.
        return Resultado::falha(Falha::Motor,
                                QStringLiteral("A LIGAÇÃO À BASE DE DADOS PERDEU-SE AO CONFIRMAR A VENDA; PROCURADO DE NOVO, %1 NÃO FICOU GRAVADO. "
                                               "Repita a venda: o número fica para ela.")
                                    .arg(qual),
                                perdido.textoMotor());
    case documento::Procurado::NaoSeSabe: break;
    }
    return Resultado::falha(Falha::Incerta,
                            QStringLiteral("NÃO FOI POSSÍVEL SABER SE %1 FICOU GRAVADO (%2). Nada foi impresso: procure-o na lista de documentos "
                                           "antes de repetir a venda. Se ficou gravado, o programa regista o seu número antes da venda seguinte "
                                           "e oferece o seu talão original ao arrancar de novo.")
                                .arg(qual, platform::semTextoMotor(p.falha.texto())),
                            perdido.textoMotor().isEmpty() ? p.falha.textoMotor() : perdido.textoMotor());
}

// The number at the end of the save from the fiscal door, its order and month checked there.
// junto: its statement went with the header's round trip, and its answer is taken now.
ResultadoDe<VendaRecolha::Numero> VendaRecolha::numeraNoFim(db::Lote* antes, bool junto)
{
    const fiscal::PedidoNumero p{.cn = *mAdoPosto, .tipo = tipo(), .documento = mIdDocumento, .data = mDataDocumento,
                                 .entidade = mFichaDocumento.mIdEntidade(), .antes = antes, .reservaContaCorrente = contaCorrente()};
    ResultadoDe<fiscal::Numero> n = junto ? numerador_.numeroJunto(p) : numerador_.numeraCabecalho(p);
    if (!n) return n.resultado();
    mNumeroDocumento = n->numero;
    return Numero{.cadeia = n->cadeia, .idCCReservado = n->idContaCorrente};
}

void avisaDesfecho(const VendaRecolha::Desfecho& d, cls06Regra* regras)
{
    const QString titulo = QStringLiteral("Gravar Documento");
    const Resultado& r = d.resultado;
    if (!r.textoMotor().isEmpty()) qWarning().noquote() << "Documento não gravado:" << r.textoMotor();
    if (d.falamRegras && regras) {
        for (int i = 1; i <= regras->NumeroMsg(); ++i) RotinasPosto::MostraMsgBox(regras->MsgErro(i), 16, regras->MsgTitulo(i));
        return;
    }
    if (r.ok()) return;
    if (r.tipo() == Falha::Incerta)
        RotinasPosto::MostraMsgBox(QStringLiteral("Não se sabe se o Documento ficou Gravado.\r\n(") + r.texto() + u')', 16, titulo);
    else RotinasPosto::MostraMsgBox(QStringLiteral("Documento não Gravado.\r\n(") + r.texto() + u')', 16, titulo);
}
