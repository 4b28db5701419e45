#include "pos/FechoConta.h"
#include "db/CausaLigacao.h"

#include "accounts/clsTipoMov.h"

#include "base/CopiaSeguranca.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "accounts/LeituraFicha.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "pos/MenuOpcoes.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "exchange/LancadoresExternos.h"
#include "pos/ContaMesa.h"
#include "pos/PorImprimir.h"
#include "pos/ContaTroco.h"
#include "documents/CalculoValores.h"
#include "pos/clsMesas.h"
#include "pos/clsSessao.h"
#include "pos/till/Devolucao.h"
#include "print/AvisosImpressao.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaRaw.h"
#include "platform/Format.h"
#include "platform/MotivoFalha.h"
#include "platform/Relogio.h"
#include "stock/LeituraCampos.h"

#include <QHash>
#include <QPair>
#include <QTime>
#include <utility>

using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

const QString kAguarde = QStringLiteral("AGUARDE UM MOMENTO POR FAVOR...");

QString txt(const db::Recordset& rs, const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); }
qint32 inteiro(const db::Recordset& rs, const char* c) { return qint32(qRound(txt(rs, c).toDouble())); }

// The same readers by position, for a query read row after row; a whole number the engine
// gives as one is taken as it is (its text would read the same).
QString txt(const db::Recordset& rs, int c) { return rs.Text(c).trimmed(); }
qint32 inteiro(const db::Recordset& rs, int c)
{
    const QVariant v = rs.Value(c);
    return qint32(qRound(leitura::inteiro(v) ? double(v.toLongLong()) : db::Recordset::textOf(v).trimmed().toDouble()));
}
Currency moeda(const db::Recordset& rs, int c) { return leitura::moeda(rs.Value(c)); }
// The account query's columns by position: kColunasConta in this order, then DocFT, the
// quantity and the account's value (the last two in the whole account's read only).
namespace cc {
enum Coluna {
    IdLinPM, RefArtLinPM, PvpArtLinPM, PvpLinPM, De1LinPM, OrigemLinPM, TxIvaLinPM, UseLiqLinPM, DescLinPM, ObsLinPM, Registo,
    ControloUser, IdDocumento, IdLinhaDoc, IdLote, CodIIvaPM, IdLinha, IdDoc, IdProduto, TIVAProduto, TxIvaOld, DtTxIVA,
    TxtNumDocumento, PesoUnidProduto, DimYProduto, DimZProduto, SaftProduto, DocFT, QtArtLinPM, ValorConta
};
} // namespace cc
const char* const kColunasConta[] = {
    "MPL.IdLinPM", "MPL.RefArtLinPM", "MPL.PvpArtLinPM", "MPL.PvpLinPM", "MPL.De1LinPM", "MPL.OrigemLinPM", "MPL.TxIvaLinPM",
    "MPL.UseLiqLinPM", "MPL.DescLinPM", "MPL.ObsLinPM", "MPL.Registo", "MPL.ControloUser", "MPL.IdDocumento", "MPL.IdLinhaDoc",
    "MPL.IdLote", "MPL.CodIIvaPM", "MPL.IdLinha", "MPL.IdDoc", "P.IdProduto", "P.TIVAProduto", "P.TxIvaOld", "P.DtTxIVA",
    "D.TxtNumDocumento", "P.PesoUnidProduto", "P.DimYProduto", "P.DimZProduto", "P.SaftProduto"};
static_assert(std::size(kColunasConta) == cc::DocFT);

} // namespace

FechoConta::FechoConta()
{
    editarDoc.setDocEmUso(&docEmUso);
    docEmUso.setGuardaCarga(true);
    venda.clsEditarDoc_ = &editarDoc;
    venda.regras = &regras;
    imprime = impressaoDoPrograma();
    adiantaImpressao = [](const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo) {
        try {
            Brel2004Rotinas::AdiantaDocumentoDOS(tipo, filtro, modelo);
        } catch (const std::exception&) {
            // Only read ahead: the print reads it by itself.
        }
    };
    executaTaxFree = [this](qint32 idDocumento) {
        db::Connection* cn = posto && posto->AdoCn() ? posto->AdoCn() : mAdoPosto;
        if (cn) DV2004RotinasBase::MostraExecucao(Brel2004Rotinas::ExecutaTaxFree(idDocumento, *cn));
    };
}

FechoConta::Impressora FechoConta::impressaoDoPrograma()
{
    return [this](const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo, const QString& impressora,
                     const QString& grupo, bool paginas) {
        qint16 tipoImp = 1;
        QString mail, ficheiro;
        const impressao::Impressao r = Brel2004Rotinas::ImprimirDocumento(tipo, filtro, tipoImp, QStringLiteral("IdDocumento"), modelo, impressora,
                                                                          false, QString(), grupo, -1, -1, mail, ficheiro, false, 0, Currency(),
                                                                          true, true, -1, paginas);
        const platform::Resultado& f = r.resultado();
        if (r.ok() || f.tipo() == platform::Falha::Cancelada || f.texto().isEmpty()) return Impresso(impressao::Mostra(r));
        impressao::Mostra(r.antes());
        // The error log keeps what the error dialog would have written to it.
        if (f.tipo() != platform::Falha::Recusada || !f.textoMotor().isEmpty())
            DV2004RotinasBase::GravaLogErro(f.texto(), r.caixa() ? r.caixa()->numero : 0, f.textoMotor());
        RotinasPosto::MostraMsgBox(textoPorImprimir(f), 48);
        return Impresso::dito();
    };
}

clsVunkeCfg& FechoConta::contexto() { return cfg ? *cfg : clsVunkeCfg::instancia(); }

void FechoConta::copiaCliente(clsFichaEntidade& d, const clsFichaEntidade& o)
{
    d.setMIdEntidade(o.mIdEntidade());
    d.setMCodEntidade(o.mCodEntidade());
    d.setMNomeEntidade(o.mNomeEntidade());
    d.setMMoraEntidade(o.mMoraEntidade());
    d.setMLocaEntidade(o.mLocaEntidade());
    d.setMCPostalEntidade(o.mCPostalEntidade());
    d.setMEmailEntidade(o.mEmailEntidade());
    d.setMNCtrEntidade(o.mNCtrEntidade());
    d.setMIdVendedor(o.mIdVendedor());
    d.mCodigoPais = o.mCodigoPais;
    d.Particular = o.Particular;
    d.EntidadeTelef = o.EntidadeTelef;
    d.EntidadeObs1 = o.EntidadeObs1;
}

// The customer data kept on the current table into mFichaCliente.
void FechoConta::preencheClienteMesa()
{
    clsMesas::DadosCliente d;
    mesas->GetDadosClienteActual(d);
    clsFichaEntidade& f = mFichaCliente;
    f.setMIdVendedor(0);
    f.setMIdEntidade(d.id);
    f.setMCodEntidade(d.codigo);
    f.setMNomeEntidade(d.nome);
    f.setMMoraEntidade(d.morada);
    f.setMLocaEntidade(d.localidade);
    f.setMCPostalEntidade(d.codigoPostal);
    f.setMEmailEntidade(d.email);
    f.setMNCtrEntidade(d.nif);
    f.mCodigoPais = d.codigoPais;
    f.Particular = d.particular;
    f.EntidadeTelef = d.telefone;
    f.EntidadeObs1 = d.observacao;
    f.UsaDescontosClasse = d.descontosClasse;
    const qint16 classe = qint16(d.classeDesconto.toInt());
    if (d.descontosClasse) {
        f.ClasseDescontoClasse = classe;
        f.DescontoBaseClasse = d.desconto1;
        f.Desconto2BaseClasse = d.desconto2;
        f.ClasseDescontoCliente = 0;
        f.DescontoBaseCliente = f.Desconto2BaseCliente = Currency();
    } else {
        f.ClasseDescontoCliente = classe;
        f.DescontoBaseCliente = d.desconto1;
        f.Desconto2BaseCliente = d.desconto2;
        f.ClasseDescontoClasse = 0;
        f.DescontoBaseClasse = f.Desconto2BaseClasse = Currency();
    }
}

// One checkout's own values, from its payment to what follows its commit.
struct FechoConta::Fecho {
    bool emissaoConta = false, mostraPagamento = false, teclaNif = false;
    QString nif;
    Currency valorRecebido;
    ClsTaxFree taxFree;
    ClsMultiPag pagamentos;
    qint16 motivoNC = 0;
    QString conta, nomeConta;
    int indiceBT = 0;
    bool clienteFixo = false, clienteMesa = false, clienteEquip = false, clienteOrigem = false, nifIndicado = false;
    int pagDefault = -1;
    qint32 idTipoPag = 0;
    Currency totalEcra;
    clsFichaEntidade escolhido; // the customer the document is for
    bool imprimir = false, senhas = false;
};

bool FechoConta::FecharConta(bool emissaoConta, bool mostraPagamento, const QString& nif, bool teclaNif, Currency valorRecebido)
{
    Fecho f;
    f.emissaoConta = emissaoConta;
    f.mostraPagamento = mostraPagamento && !emissaoConta;
    f.nif = nif;
    f.teclaNif = teclaNif;
    f.valorRecebido = valorRecebido;
    try {
        if (!pagamento(f)) return false;
        if (!linhas(f)) return false;
        if (!limitaDevolucao(f)) return false;
        gavetaVenda_ = moveNumerario(f.pagamentos);
        const QString notas = PorImprimir::caminho();
        venda.notaTalao = notaTalao(f, notas);
        // The ticket's read is sent with the commit, its answer kept only once the sale is stored.
        venda.antesDeConfirmar = [this, e = f.emissaoConta, s = f.senhas, i = f.imprimir] { adiantaTalao(e, s, i); };
        const VendaRecolha::Desfecho gravada = venda.Gravar({.emissaoConta = f.emissaoConta,
                                                             .codConta = f.conta,
                                                             .pagamentos = f.pagamentos,
                                                             .motivoNC = f.motivoNC,
                                                             .taxFree = f.taxFree,
                                                             .pergunta = [this] { regras.Perguntar(); }});
        venda.antesDeConfirmar = nullptr;
        venda.notaTalao.reset();
        // Known not stored: no ticket owed (its note went with the unit). An outcome not known
        // keeps what the print's words say for the next start.
        if (!gravada && gravada.resultado.tipo() != platform::Falha::Incerta) PorImprimir::risca(notas, venda.mIdDocumento);
        avisaDesfecho(gravada, &regras);
        // From the commit on the sale stands: a connection ended now (the ticket's reads, its
        // mark, the table's) is told with what stands, never as something to repeat.
        std::optional<db::causa::Gravado> depois;
        if (gravada) {
            depois.emplace(f.emissaoConta || !imprimeTalao(f) ? kGravado : textoNaoImpresso());
            aposCommit(f, *depois);
        }
        return termina(f, gravada.resultado.ok());
    } catch (const std::exception& e) {
        // Before the save nothing was written: the account stays as it was. The operator reads
        // the cause in Portuguese; the engine's own lines go to the error log.
        if (fechaAguardar) fechaAguardar();
        const QString texto = QString::fromUtf8(e.what());
        DV2004RotinasBase::GravaLogErro(QStringLiteral("FALHA INESPERADA"), 0, texto);
        RotinasPosto::MostraMsgBox(QStringLiteral("A VENDA NÃO FOI REGISTADA.\n") + platform::semTextoMotor(texto).trimmed(), 16);
        return false;
    }
}

// The checkout given up before the document: the account as it was on the screen.
const QString FechoConta::kSemLinhas = QStringLiteral("TALÃO SEM LINHAS PARA REGISTAR");

bool FechoConta::naoConfirmado(const Fecho& f)
{
    if (carregaContaMesa) carregaContaMesa(f.conta);
    return false;
}

bool FechoConta::saidaCedo(const Fecho& f, const QString& mensagem)
{
    if (fechaAguardar) fechaAguardar();
    RotinasPosto::MostraMsgBox(mensagem, 0);
    return naoConfirmado(f);
}

// A database put back since this sale point read it: told before the payment screen is
// shown, and again before the sale is written (a restore while that screen was open).
bool FechoConta::reposta(const Fecho& f)
{
    const QString r = CopiaSeguranca::RestauroDesde(*mAdoPosto);
    if (!r.isEmpty()) saidaCedo(f, r);
    return !r.isEmpty();
}

// The document refused before its save: told, and the checkout's closing steps.
bool FechoConta::recusaDocumento(const Fecho& f, const QString& mensagem)
{
    if (fechaAguardar) fechaAguardar();
    RotinasPosto::MostraMsgBox(mensagem, 16);
    return termina(f, false);
}

// The customer and the payment: the payment screen, or directly for the amount shown. False
// when the checkout ends here (told or given up).
bool FechoConta::pagamento(Fecho& f)
{
    clsVunkeCfg& vk = contexto();
    clsPostoVenda& p = *posto;
    f.taxFree.ClearALL();
    f.taxFree.AdoCn = mAdoPosto;
    venda.docOutros.Inicializa();
    venda.mTipoDestino = terminalProducao ? 0 : 1;
    f.nifIndicado = !f.nif.trimmed().isEmpty();
    f.conta = mesas->MesaActual();
    f.nomeConta = mesas->NameMesaActual();
    f.indiceBT = mesas->IndiceBT(mesas->IndiceActual());
    f.clienteFixo = mesas->ClienteMesaActual() != 0;
    f.clienteMesa = !f.clienteFixo && mesas->UsoClienteMesaActual();
    if (f.teclaNif && p.DocMovTesouraria()) {
    f.pagDefault = p.PagamentoSel();
    f.idTipoPag = p.PagamentoID(f.pagDefault);
    }
    f.totalEcra = lerTotal ? lerTotal() : Currency();
    if (visorTotal) visorTotal(f.totalEcra);
    if (f.mostraPagamento && reposta(f)) return false;

    // B. Customer of the account.
    if (mesas->MesaCredito() && mesas->DocOrigem() > 0) {
        if (!CarregaClienteDocOrigem(mesas->DocOrigem())) {
            DV2004RotinasBase::MostraInfo(QStringLiteral("Não foi possível obter dados do cliente no documento origem..."));
            return false;
        }
        f.clienteOrigem = true;
        f.motivoNC = mesas->MesaVD() ? 5 : 0;
    } else if (f.clienteFixo) {
        if (!CarregaClienteID(mesas->ClienteMesaActual())) {
            DV2004RotinasBase::MostraInfo(QStringLiteral("Verificar Cliente Fixo desta Mesa..."));
            return false;
        }
    } else if (f.clienteMesa) {
        preencheClienteMesa();
    } else if (p.UsaEquipMesa()) {
        mFichaCliente.setMCodEntidade(mFichaPosto.mCodEntidade());
        mFichaCliente.setMIdEntidade(mFichaPosto.mIdEntidade());
        mFichaCliente.setMIdVendedor(mFichaPosto.mIdVendedor());
        f.clienteEquip = CarregaClienteFixoMesa(f.conta, mFichaCliente, f.idTipoPag);
        if (f.clienteEquip && f.idTipoPag > 0) f.pagDefault = PesquisaIndicePagamento(f.idTipoPag);
    }

    // C. A fixed customer and a NIF do not go together.
    if (f.clienteFixo && f.nifIndicado) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Nesa associada a um cliente fixo,"), 64);
        return naoConfirmado(f);
    }

    if (f.mostraPagamento) {
        // D. The payment screen.
        if (!mostraTroco) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Ecrã de pagamento não disponível."), 64);
            return naoConfirmado(f);
        }
        TrocoEntrada e;
        e.AdoCn = mAdoPosto;
        e.MyIndicePagDefault = f.pagDefault;
        e.iMotivoNC = f.motivoNC;
        e.ObjOutros = &venda.docOutros;
        copiaCliente(e.Cliente, (f.clienteFixo || f.clienteMesa || f.clienteEquip || f.clienteOrigem) ? mFichaCliente : mFichaPosto);
        e.mClsLinhasDoc = &venda.linhasDoc;
        e.mclsDesc = &venda.descricoes;
        e.ObjMPag = &f.pagamentos;
        e.ObjTaxFree = &f.taxFree;
        e.myTotDocEuro = f.totalEcra.toDouble();
        e.MesaCod = f.conta;
        e.NomeMesa = f.nomeConta;
        e.DocOrigem = mesas->DocOrigem();
        e.MesaCredito = mesas->MesaCredito();
        e.IvaIsento = mIvaIsento != 0;
        TrocoResultado r;
        mostraTroco(e, r);
        f.motivoNC = r.iMotivoNC;
        vk.TotalEntregue = r.ValorEntregue;
        vk.TotalTroco = r.ValorTroco;
        venda.mTotalDocumento = r.ValorPagar - r.ValorCaucao;
        vk.NumeroPessoas = r.NumeroPessoas;
        vk.PercentagemDesconto = r.PercDesc;
        vk.TotalDesconto = r.desconto;
        vk.PagParcial = r.bPagParcial;
        copiaCliente(f.escolhido, r.Cliente);
        f.imprimir = r.imprimir;
        f.senhas = r.bEspecial;
        if (!r.bOk) return naoConfirmado(f);
    } else {
        // E. Direct checkout.
        if (terminalProducao && confirmaProducao && !confirmaProducao()) return naoConfirmado(f);
        venda.mTotalDocumento = f.totalEcra;
        if (f.teclaNif && f.valorRecebido != Currency(-1)) {
            vk.TotalEntregue = f.valorRecebido;
            vk.TotalTroco = f.valorRecebido - venda.mTotalDocumento;
        } else {
            vk.TotalEntregue = venda.mTotalDocumento;
            vk.TotalTroco = Currency();
        }
        vk.NumeroPessoas = 0;
        vk.PercentagemDesconto = vk.TotalDesconto = Currency();
        vk.PagParcial = false;
        if (f.clienteFixo || f.clienteMesa) {
            if (mFichaCliente.mIdEntidade() < 1) return saidaCedo(f, QStringLiteral("DADOS INVÁLIDOS NA ENTIDADE FIXA DESTA MESA"));
        } else if (mFichaPosto.mIdEntidade() < 1 && !CarregaClientePosto()) {
            // Read again first: a read the server's end cut short must not stop the till's
            // every sale until it is started again.
            return saidaCedo(f, QStringLiteral("DADOS INVÁLIDOS NA ENTIDADE"));
        }
        if (f.clienteFixo || f.clienteMesa || f.clienteEquip) copiaCliente(f.escolhido, mFichaCliente);
        else f.escolhido.CopiarDe(f.nifIndicado ? mFichaNIF : mFichaPosto);
        p.setPagamentoSel(qint16(f.pagDefault < 0 ? 0 : f.pagDefault));
        // Credit lines are settled only as the credit note the credit-line rule asked for
        // (the selected slot); anything else would sell them again with the main sale type.
        if (mesas->MesaCredito()) {
            if (p.DocSAFT() != 4) return saidaCedo(f, QStringLiteral("Está na presenta de linhas para um crédito..."));
        } else {
            p.setTipoDocSel(0);
        }
        f.imprimir = (p.ImpressaoAuto() && venda.mTotalDocumento >= p.ImpressaoAutoValor()) || p.DocPrint();
        f.senhas = false;
    }
    venda.pagParcial = vk.PagParcial;
    venda.numeroPessoas = vk.NumeroPessoas;
    venda.mesaCredito = mesas->MesaCredito();

    return true;
}

// The document: its type, the account's lines as they are now and the customer; false when
// the checkout ends here (told).
bool FechoConta::linhas(Fecho& f)
{
    clsVunkeCfg& vk = contexto();
    clsPostoVenda& p = *posto;
    // G. The document.
    if (aguardar) aguardar(kAguarde);
    qint32 idTipo = 0;
    if (f.emissaoConta) {
        const QDate d = sessao->SessaoData;
        mImpressora = p.ContaImprimir(d);
        mModeloImpressao = p.ContaModelo(d);
        idTipo = p.ContaID(d);
    } else {
        mImpressora = p.DocImprimir();
        mModeloImpressao = p.DocModelo();
        idTipo = p.DocID();
    }
    editarDoc.setAdoCn(mAdoPosto);
    docEmUso.setAdoNum(mAdoPosto);
    if (!vk.PagParcial) {
        // The reads up to the save need nothing of each other: sent together, each then
        // asked where it always was (the restore check first, failing closed as ever). A
        // partial payment reads its lines one by one in between: each read by itself.
        std::vector<db::Connection::Instrucao> leituras{CopiaSeguranca::LeituraRestauros(), leituraConta(f.emissaoConta),
                                                        docEmUso.Leitura(idTipo, QString())};
        // The stock's read of a sale whose posting goes with its lines, asked before the save's unit.
        if (!f.emissaoConta && !f.taxFree.TaxFree) leituras.push_back(VendaRecolha::LeituraStockAntes(*mAdoPosto, f.conta, idTipo));
        if (p.EntidadeID() > 0) {
            if (f.pagamentos.CountPag() == 0) {
                const int sel = p.PagamentoSel();
                leituras.push_back(clsTipoMov::LeituraNumerario(*mAdoPosto, sel >= 0 ? p.PagamentoID(sel) : 0));
            }
            for (int n = 1; n <= f.pagamentos.CountPag(); ++n)
                leituras.push_back(clsTipoMov::LeituraNumerario(*mAdoPosto, f.pagamentos.PagID(n)));
        }
        mAdoPosto->Antecipa(leituras);
    }
    if (reposta(f)) return false;
    venda.mTotalIliquido = venda.mTotalDocumento;
    venda.mTotalDesconto = vk.TotalDesconto;
    venda.mTotalIva = Currency();
    QString mensagem;
    if (!PrepararLinhasConta(f.emissaoConta, venda.mTotalIliquido, venda.mTotalDesconto, venda.mTotalIva, vk.PercentagemDesconto,
                             vk.PagParcial, mensagem, mesas->MesaCredito())) {
        // An account shown with an amount and found with no line: another sale point took its
        // lines since (sold it, or moved them); the screen shows it again as it is.
        if (!f.emissaoConta && !f.totalEcra.isZero() && mensagem == kSemLinhas)
            mensagem += QStringLiteral("\rA CONTA %1 FOI PAGA (OU ESVAZIADA) NOUTRO POSTO DEPOIS DE MOSTRADA: não há nada a cobrar aqui.")
                            .arg(f.nomeConta.trimmed().isEmpty() ? f.conta.trimmed() : f.nomeConta.trimmed());
        return saidaCedo(f, mensagem);
    }
    // The lines read must be those whose total was shown and accepted: an account changed
    // at another sale point since (a line ordered, the table paid and opened again) is not
    // billed for the old amount; the operator sees the new total and checks out again. (A
    // tax-free sale reprices its own account on the payment screen; a partial payment and a
    // table bill take their lines by their own rules.)
    if (!f.emissaoConta && !vk.PagParcial && !f.taxFree.TaxFree && valorContaLida && *valorContaLida != f.totalEcra) {
        // Read while another sale point was taking the account's lines, its sale not yet
        // stored, the sum is what that sale takes: what is left is known once it ends.
        EsperaEscritasConta();
        const bool lidas = PrepararLinhasConta(f.emissaoConta, venda.mTotalIliquido, venda.mTotalDesconto, venda.mTotalIva,
                                               vk.PercentagemDesconto, vk.PagParcial, mensagem, mesas->MesaCredito());
        // Nothing left on the table is a total of zero.
        const Currency resta = valorContaLida.value_or(Currency());
        if (!lidas || resta != f.totalEcra)
            return saidaCedo(f, QStringLiteral("A CONTA FOI ALTERADA NOUTRO POSTO. NOVO TOTAL: %1")
                                 .arg(platform::Format(resta, config::configBase().VendasFormato)));
    }
    venda.mTotalDocumento = venda.mTotalIliquido - venda.mTotalDesconto + venda.mTotalIva;
    if (!f.mostraPagamento) {
        // Directly, the sale is paid for what its lines are worth: the change of an amount
        // handed over is reckoned on it, and without one the till takes that amount unless
        // it is more than was shown (then the amount check below refuses the sale).
        if (f.teclaNif && f.valorRecebido != Currency(-1)) vk.TotalTroco = f.valorRecebido - venda.mTotalDocumento;
        else if (venda.mTotalDocumento < vk.TotalEntregue) vk.TotalEntregue = venda.mTotalDocumento;
    }
    if (f.pagamentos.CountPag() == 0) {
        // One payment of the selected kind. Its amount is what the till keeps, its change
        // what goes back: the amount handed over is their sum, as on the payment screen.
        const int sel = p.PagamentoSel();
        f.pagamentos.AddPag(sel >= 0 ? p.PagamentoID(sel) : 0, sel >= 0 ? p.PagamentoCod(sel) : QString(),
                          sel >= 0 ? p.PagamentoDesc(sel) : QString(), vk.TotalEntregue - vk.TotalTroco, vk.TotalTroco);
    }
    if (const platform::Resultado r = docEmUso.CarregaDocumento(idTipo, QString()); !r) return recusaDocumento(f, r.texto());
    ClsDocOutros& o = venda.docOutros;
    if (docEmUso.DocTranspEnvioWS() && !o.Editou) {
        o.AplicaTipo(DefeitosOutros::DoTipo(docEmUso, sessao->SessaoData,
                                            Brel2004Rotinas::SomaMinutos(platform::HoraMinutos(platform::HoraAgora()), p.TempoEnvioAT())));
        o.Editou = true;
    }
    CarregaDescricoesDocumento();
    copiaCliente(mFichaDocumento(), f.escolhido);
    // Only a sale is paid: a table bill's total comes from its lines' own prices, which may
    // differ from the amount shown by the rounding of weighed lines, and nothing is handed over.
    if (!f.emissaoConta && vk.TotalEntregue < venda.mTotalDocumento)
        return recusaDocumento(f, QStringLiteral("VALOR RECEBIDO INVÁLIDO! TEM DE REFAZER O TALÃO."));
    return true;
}

// A credit note gives back through the till no more than the sales it credits took there
// (Devolucao::Limite): a refund asked above it is cut to it, the rest left as the customer's
// credit, once the operator says so before the save; else nothing is stored. The payments cut
// are what the drawer, the refund and the close then all have.
bool FechoConta::limitaDevolucao(Fecho& f)
{
    if (!Devolucao::PelaCaixa(docEmUso, f.motivoNC)) return true;
    const std::optional<Currency> limite = Devolucao::Limite(*mAdoPosto, venda.VendasCreditadas(f.emissaoConta, f.motivoNC));
    if (!limite) return true;
    std::vector<Currency> valores;
    for (int n = 1; n <= f.pagamentos.CountPag(); ++n) valores.push_back(f.pagamentos.PagValor(n));
    const std::vector<Currency> cortados = Devolucao::Limita(valores, limite);
    if (cortados == valores) return true;
    Currency pedido;
    for (Currency v : valores) pedido += v;
    if (fechaAguardar) fechaAguardar();
    if (RotinasPosto::MostraMsgBox(Devolucao::PerguntaLimite(pedido, *limite), 36) != 6) return naoConfirmado(f);
    if (aguardar) aguardar(kAguarde);
    for (int n = 1; n <= f.pagamentos.CountPag(); ++n) f.pagamentos.setPagValor(n, cortados[size_t(n - 1)]);
    return true;
}

bool FechoConta::moveNumerario(const ClsMultiPag& pagamentos) const
{
    const clsPostoVenda& p = *posto;
    for (int n = 1; n <= pagamentos.CountPag(); ++n) {
        // Change is given from the drawer, whatever the kind paid.
        if (pagamentos.PagTroco(n) > Currency(0)) return true;
        if (pagamentos.PagValor(n).isZero()) continue;
        int slot = -1;
        for (int s = 0; s <= 5 && slot < 0; ++s)
            if (p.PagamentoID(s) > 0 && p.PagamentoID(s) == pagamentos.PagID(n)) slot = s;
        if (slot >= 0) {
            if (p.PagamentoNumerario(slot)) return true;
            continue;
        }
        // A kind outside the station's keys: as its type says (an unknown one is no cash).
        clsTipoMov tipo;
        tipo.AdoCn = mAdoPosto;
        try {
            tipo.LoadNumerario(pagamentos.PagID(n));
        } catch (const std::exception&) {
            return true; // unknown: the drawer opens as it always did
        }
        if (tipo.Numerario == 1) return true;
    }
    return false;
}

// What follows the commit. Each step runs under its own trap: one that fails is reported and
// the next one still runs; the saved document is never touched again here.
bool FechoConta::imprimeTalao(const Fecho& f) const { return f.senhas || f.imprimir || (posto && posto->TotalTipoImpressao() == 1); }

const QString FechoConta::kGravado = impressao::gravado();
const QString FechoConta::kImpresso = QStringLiteral("DOCUMENTO GRAVADO E IMPRESSO.");
// Stored but not printed: how to print it, by the key this till has, else only its next start.
QString FechoConta::textoNaoImpresso() const
{
    const QString tecla = TeclaUltimoDocumento(posto ? posto->OpcaoBTLast() : -1);
    return impressao::gravadoNaoImpresso((tecla.isEmpty() ? QStringLiteral(" na") : QStringLiteral(": ") + tecla + QStringLiteral(", ou na"))
                                         + QStringLiteral(" próxima entrada no programa, que o oferece."));
}

void FechoConta::aposCommit(const Fecho& f, db::causa::Gravado& depois)
{
    clsPostoVenda& p = *posto;
    if (!f.emissaoConta) {
        mUltimoIdDocumento = venda.mIdDocumento;
        mUltimoIdTipoDoc = docEmUso.IdTipoDoc();
        mUltimaImpressora = mImpressora;
        mUltimoModelo = mModeloImpressao;
        mUltimoGrupoMesa = mesas->GrupoMesaActual();
        // Drawer and ticket are most often one printer: one that does not answer is
        // waited for once, not once for each.
        SaidaRaw::Momento momento(true);
        passo([&] {
            if (p.AbreSempre() && gavetaVenda_ && !terminalProducao && abrirGaveta) abrirGaveta();
        });
        passo([&] {
            bool impresso = false;
            if (f.senhas) {
                if (aguardar) aguardar(QStringLiteral("IMPRIMIR SENHAS! Aguardar por favor..."));
                impresso = ImprimirSenhas(1);
            } else if (f.imprimir) {
                if (aguardar) aguardar(QStringLiteral("IMPRIMIR TALÃO! Aguardar por favor..."));
                impresso = ImprimirDocumentoVenda(1);
            } else if (p.TotalTipoImpressao() == 1) {
                if (aguardar) aguardar(QStringLiteral("IMPRIMIR TALÃO! Aguardar por favor..."));
                impresso = ImprimirModeloTotal(1);
            }
            if (impresso) {
                depois.nota(kImpresso);
                PorImprimir::risca(PorImprimir::caminho(), venda.mIdDocumento);
                PorImprimir::impresso(*venda.mAdoPosto, venda.mIdDocumento);
            }
        });
        // The drawer's notice no print box took (the ticket printed, or none is printed).
        for (const QString& aviso : SaidaRaw::Momento::tomaAdiados()) RotinasPosto::MostraMsgBox(aviso, 64);
    }
    passo([&] {
        if (f.taxFree.TaxFree && executaTaxFree) executaTaxFree(venda.mIdDocumento);
    });
    if (!f.emissaoConta) passo([&] {
        if (actualizaMesa) actualizaMesa(f.indiceBT, f.conta);
    });
}

std::optional<PorImprimir::Nota> FechoConta::notaTalao(const Fecho& f, const QString& ficheiro)
{
    if (f.emissaoConta || ficheiro.isEmpty() || !posto) return {};
    // The model and printer aposCommit will print with.
    PorImprimir::Nota n;
    const auto modelo = [&n](const QString& m, const QString& impressora) {
        n.modelo = m;
        n.impressora = m.isEmpty() ? QString() : impressora;
    };
    if (f.senhas) modelo(posto->ModeloSenha(), posto->ImprimirSenha());
    else if (f.imprimir) modelo(mModeloImpressao, mImpressora);
    else if (posto->TotalTipoImpressao() == 1) {
        n.modelo = posto->BTTotalModelo();
        n.impressora = posto->BtTotalImprimir();
    } else {
        return {};
    }
    n.conta = f.conta;
    n.nomeConta = f.nomeConta;
    n.grupo = mesas->GrupoMesaActual();
    return n;
}

// The closing steps of every ending from the document on, saved or not.
bool FechoConta::termina(const Fecho& f, bool gravada)
{
    if (fechaAguardar) fechaAguardar();
    if (f.emissaoConta) return gravada;
    passo([&] {
        if (gravada) mesas->setProdutosMesaActual(0);
        if (mostraPaginaProdutos) mostraPaginaProdutos(mesas->ProdutosMesaActual());
        if (lerTotal && lerTotal().isZero()) mesas->PutDadosClienteActual(clsMesas::DadosCliente{});
        if (legendaMesa) legendaMesa(mesas->NameMesaActual());
    });
    return gravada;
}

void FechoConta::passo(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA INESPERADA"), 0, QString::fromUtf8(e.what()));
    }
}

void FechoConta::EsperaEscritasConta()
{
    db::Connection& cn = *mAdoPosto;
    const QString codigo = SQLTexto(mesas->MesaActual().trimmed()).mid(1).chopped(1);
    // SQLite's write transaction begins once the other one has ended; on PostgreSQL the lines
    // another sale is deleting are locked until it ends.
    db::Transaccao t(cn);
    cn.Query(QStringLiteral("SELECT IdLinPM FROM MesaPedidoLinha WHERE CodMesa = ?") + cn.motor().ParaActualizar(), {codigo});
    t.Commit();
}

namespace {
// The account's columns and joins, the same in every dialect: made once.
const QString& colunasConta()
{
    static const QString colunas = [] {
        QString s = QStringLiteral("SELECT ");
        for (const char* c : kColunasConta) s += QLatin1String(c) + u',';
        s.chop(1);
        return s;
    }();
    return colunas;
}

const QString& juncoesConta()
{
    static const QString juncoes = QStringLiteral(
        " FROM Mesa AS M INNER JOIN MesaPedidoLinha AS MPL ON M.CodMesa = MPL.CodMesa "
        "LEFT JOIN Produto AS P ON MPL.RefArtLinPM = P.RefProduto LEFT JOIN Documento AS D ON MPL.IdDocumento = D.IdDocumento");
    return juncoes;
}
} // namespace

db::Connection::Instrucao FechoConta::leituraConta(bool emissaoConta) const
{
    const db::Connection& cn = *mAdoPosto;
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    // With the rows, the account's value as the sale screen sums it (every row, also message
    // rows and rows whose product left the file), read at the same moment: the checkout
    // compares it with the total it showed. The sum is a subquery that names nothing of the
    // row, so both engines sum it once a statement (as a one-row table joined in, PostgreSQL's
    // plan, which expects one line, summed it again for every line read).
    // Its text hangs on the dialect, the decimals and the kind of checkout only.
    thread_local QHash<QPair<int, int>, QString> textos;
    QString& sql = textos[qMakePair(int(cn.motor().SQLTypeEngine), casas * 2 + (emissaoConta ? 1 : 0))];
    if (sql.isEmpty())
        sql = colunasConta() + QStringLiteral(", CR.TxtNumDocumento AS DocFT, MPL.QtArtLinPM, (SELECT SUM(")
              + ContaMesa::ExpressaoValorLinha(cn.motor(), casas, true)
              + QStringLiteral(") FROM MesaPedidoLinha AS MPL WHERE MPL.CodMesa = ?) AS ValorConta") + juncoesConta()
              + QStringLiteral(" LEFT JOIN Documento AS CR ON MPL.IdDoc = CR.IdDocumento WHERE M.CodMesa = ?")
              + (emissaoConta ? QStringLiteral(" AND MPL.MsgLinPM <> 1 AND MPL.IdDocumento = 0 ") : QStringLiteral(" AND MPL.MsgLinPM <> 1 "))
              + QStringLiteral(" ORDER BY MPL.IdLinPM");
    const QString codigo = SQLTexto(mesas->MesaActual().trimmed()).mid(1).chopped(1);
    return {sql, {codigo, codigo}};
}

bool FechoConta::PrepararLinhasConta(bool emissaoConta, Currency& totalIliquido, Currency& totalDesconto, Currency& totalIva,
                                     Currency percDesconto, bool parcial, QString& mensagem, bool credito)
{
    if (parcial && credito) {
        mensagem = QStringLiteral("Documento parcial como crédito não é permitido...");
        return false;
    }
    db::Connection& cn = *mAdoPosto;
    const config::ConfigBase& cb = config::configBase();
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(cb.VendasFormato);
    const QString conta = mesas->MesaActual().trimmed();
    totalIliquido = totalDesconto = totalIva = Currency();
    std::vector<LinhaVenda>& matriz = venda.mMatrizLinhas;
    const QString& colunas = colunasConta();
    const QString& juncoes = juncoesConta();
    const QDate dataSessao = sessao->SessaoData;
    // Each line's gross and its own discount in cents, before the discount on the whole sale.
    struct Bruto {
        Currency bruto, desconto;
    };
    std::vector<Bruto> brutos;
    std::vector<CalculoValores::ParteVenda> partes;
    const auto valor = [casas](Currency preco, Currency q) { return CalculoValores::ValorQuantidade(preco, q, casas); };

    // One account row into a matrix row, valued without the discount on the whole sale.
    const auto valoriza = [&](const db::Recordset& rs, Currency q, bool abs) {
        // A line whose product is no longer on file is billed by no sale: it stays out of the
        // lines and so out of the document's total.
        if (txt(rs, cc::IdProduto).isEmpty()) return;
        LinhaVenda l;
        Currency taxa;
        bool incluido = true;
        if (inteiro(rs, cc::OrigemLinPM) < 1) {
            taxa = moeda(rs, cc::TxIvaLinPM);
            incluido = inteiro(rs, cc::UseLiqLinPM) == 0;
        } else {
            taxa = moeda(rs, cc::TIVAProduto);
        }
        const QString mudanca = txt(rs, cc::DtTxIVA);
        if (!mudanca.isEmpty() && dataSessao < DV2004RotinasBase::TextoParaData(mudanca).date()) taxa = moeda(rs, cc::TxIvaOld);
        // The line is worth what the account showed: quantity x its price, in cents. A discount
        // of its own is the table price's gross less that, so the customer pays what he was told.
        const Currency preco = moeda(rs, cc::PvpArtLinPM), tabela = moeda(rs, cc::PvpLinPM), pct = moeda(rs, cc::De1LinPM);
        l.colCodIIva = txt(rs, cc::CodIIvaPM);
        // A customer exempt from VAT pays the prices as they stand, less the discounts, with no
        // VAT: a price with VAT is kept whole (no VAT taken out of it), the line at 0 % for the
        // reason he is exempt (the payment screen lists the account so, ContaTroco::LerLinhasConta).
        if (mIvaIsento != 0 && taxa > Currency()) {
            taxa = Currency();
            incluido = false;
            l.colCodIIva = mFichaPosto.CodIIva.trimmed();
        }
        Bruto b{valor(preco, q), Currency()};
        l.colPreco = preco;
        if (pct > Currency() && tabela > Currency() && valor(tabela, q) - b.bruto >= Currency()) {
            b.desconto = valor(tabela, q) - b.bruto;
            b.bruto = valor(tabela, q);
            l.colPreco = tabela;
            l.colDesconto1 = pct;
            l.colDesconto2 = percDesconto;
        } else {
            l.colDesconto1 = percDesconto;
        }
        const CalculoValores::FigurasLinha fl = CalculoValores::ValoresLinha(b.bruto, b.desconto, taxa, incluido, false, casas);
        partes.push_back({fl.liquido + fl.iva, taxa, incluido});
        brutos.push_back(b);
        l.colRefArtigo = txt(rs, cc::RefArtLinPM);
        l.colQuantidade = q;
        l.colDescricao = txt(rs, cc::DescLinPM);
        l.colTaxaIva = taxa;
        l.colIvaIncluido = incluido ? 1 : 0;
        l.colIdProduto = inteiro(rs, cc::IdProduto);
        l.colControloUser = txt(rs, cc::ControloUser);
        l.colRegisto = txt(rs, cc::Registo);
        l.colOrigemLinha = inteiro(rs, cc::OrigemLinPM);
        l.colObsLinha = txt(rs, cc::ObsLinPM).toUpper();
        l.colIdLinPM = inteiro(rs, cc::IdLinPM);
        l.colIdDocumentoConta = abs ? qAbs(inteiro(rs, cc::IdDocumento)) : inteiro(rs, cc::IdDocumento);
        l.colIdLinhaDoc = inteiro(rs, cc::IdLinhaDoc);
        l.colDocOrigem = credito ? txt(rs, cc::DocFT) : txt(rs, cc::TxtNumDocumento);
        l.colIdLote = inteiro(rs, cc::IdLote);
        const qint32 linhaOrigem = inteiro(rs, cc::IdLinha);
        l.colIdLinhaOrigem = linhaOrigem == 1 ? 0 : linhaOrigem;
        l.colIdDocOrigem = inteiro(rs, cc::IdDoc);
        const auto figura = [&](int c) {
            const QVariant v = rs.Value(c);
            return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
        };
        l.colMedidas = true;
        l.colPeso = figura(cc::PesoUnidProduto);
        l.colArea = figura(cc::DimYProduto);
        l.colVolume = figura(cc::DimZProduto);
        l.colServico = inteiro(rs, cc::SaftProduto) == 1;
        matriz.push_back(std::move(l));
    };

    bool resultado = false;
    valorContaLida = std::nullopt;
    if (parcial) {
        matriz.clear();
        resultado = venda.linhasDoc.nLinhas() > 0;
        for (const clsLinhasDoc::Linha& c : venda.linhasDoc.linhas) {
            const db::Recordset rs = cn.Query(colunas + QStringLiteral(", '' AS DocFT") + juncoes + QStringLiteral(" WHERE MPL.IdLinPM = ? ORDER BY MPL.IdLinPM"),
                                              {qlonglong(c.idLinPM)});
            if (!rs.Eof()) valoriza(rs, c.quantidade, true);
        }
    } else {
        // With the rows, the account's value as the sale screen sums it (every row, also message
        // rows and rows whose product left the file), read at the same moment: the checkout
        // compares it with the total it showed. The sum is a one-row table of its own, summed
        // once (as a column it was summed again for every row read).
        const db::Connection::Instrucao leitura = leituraConta(emissaoConta);
        db::Recordset rs = cn.Query(leitura.sql, leitura.params);
        if (!rs.Eof()) {
            std::vector<LinhaVenda> anterior;
            anterior.swap(matriz);
            valorContaLida = platform::arredonda(TextoParaMoeda(rs.Text(cc::ValorConta)), casas, platform::Rounding::HalfUp);
            for (; !rs.Eof(); rs.MoveNext()) valoriza(rs, moeda(rs, cc::QtArtLinPM), false);
            resultado = !matriz.empty();
            if (!resultado) matriz.swap(anterior);
        }
    }
    contexto().Executou = false;
    if (resultado) {
        // The discount on the whole sale as the payment screen placed it: in cents over the
        // lines, adding up to the discount it showed; each line's figures then in cents, and
        // the document's totals their sums.
        // A partial payment's screen placed it over the chosen lines the same way.
        std::vector<CalculoValores::ParteDesconto> quotas;
        ContaTroco::TotaisVenda(partes, percDesconto, false, casas, &quotas);
        for (size_t i = 0; i < matriz.size() && i < brutos.size(); ++i) {
            LinhaVenda& l = matriz[i];
            const CalculoValores::FigurasLinha fl = CalculoValores::ValoresLinha(
                brutos[i].bruto, brutos[i].desconto + quotas[i].descontoLiquido, l.colTaxaIva, l.colIvaIncluido == 1, mIvaIsento != 0, casas);
            l.colIliquido = fl.iliquido;
            l.colValorDesconto = fl.descontos;
            l.colLiquido = fl.liquido;
            l.colValorIva = fl.iva;
        }
        // VAT on the document's total: each rate's VAT rounded once, its lines' cents shared to it.
        if (cb.CalculoIvaFinal) {
            std::vector<CalculoValores::LinhaIva> ivas;
            for (size_t i = 0; i < matriz.size() && i < brutos.size(); ++i)
                ivas.push_back({matriz[i].colTaxaIva, matriz[i].colIvaIncluido == 1, matriz[i].colLiquido, matriz[i].colValorIva});
            CalculoValores::RepartirIvaDoTotal(ivas, casas);
            for (size_t i = 0; i < ivas.size(); ++i) {
                LinhaVenda& l = matriz[i];
                // A price with VAT: the cent moves between its net and its VAT, its gross without
                // VAT with the net (its discount stays).
                l.colIliquido += ivas[i].liquido - l.colLiquido;
                l.colLiquido = ivas[i].liquido;
                l.colValorIva = ivas[i].iva;
            }
        }
        for (size_t i = 0; i < matriz.size() && i < brutos.size(); ++i) {
            const LinhaVenda& l = matriz[i];
            totalIliquido = totalIliquido + l.colLiquido;
            totalIva = totalIva + l.colValorIva;
            totalDesconto = totalDesconto + l.colValorDesconto;
        }
        venda.isentoIva = mIvaIsento != 0 ? 1 : 0;
        venda.codIsencao = mIvaIsento != 0 ? mFichaPosto.CodIIva.trimmed() : QString();
        // The document is worth what its lines are worth (net + VAT): never the amount shown
        // before they were read, which another sale point may have changed since.
        totalIliquido = totalIliquido + totalDesconto;
        contexto().Executou = true;
    } else {
        totalIliquido = totalDesconto = totalIva = Currency();
        mensagem = kSemLinhas;
    }
    return resultado;
}

bool FechoConta::CarregaClientePosto()
{
    clsFichaEntidade& f = mFichaDocumento();
    try {
        const db::Recordset rs = LeituraFicha::Carrega(*mAdoPosto, terminalProducao ? QStringLiteral("Entidade") : QStringLiteral("Cliente"),
                                                       LeituraFicha::Contactos | LeituraFicha::CodigoIva, QStringLiteral("E.CodEntidade = ?"),
                                                       {DV2004RotinasBase::TextoGuardado(posto->EntidadeCodigo())}, f);
        // A read that failed keeps the card it had: it says nothing of the customer.
        if (!rs.ok()) return mFichaPosto.mIdEntidade() > 0;
        bool r = false;
        if (rs.Eof()) {
            posto->setVendedorID(0);
            LeituraFicha::Limpa(f);
            f.CodIIva.clear();
        } else {
            posto->setVendedorID(inteiro(rs, "IdVendedor"));
            posto->setEntidadeID(inteiro(rs, "IdEntidade"));
            mIvaIsento = qint16(inteiro(rs, "IvaIsentoEntidade"));
            r = true;
        }
        mFichaPosto.setMCodEntidade(f.mCodEntidade());
        mFichaPosto.setMIdEntidade(f.mIdEntidade());
        mFichaPosto.setMIdVendedor(f.mIdVendedor());
        mFichaPosto.setMCPostalEntidade(f.mCPostalEntidade());
        mFichaPosto.setMLocaEntidade(f.mLocaEntidade());
        mFichaPosto.setMMoraEntidade(f.mMoraEntidade());
        mFichaPosto.setMNCtrEntidade(f.mNCtrEntidade());
        mFichaPosto.setMNomeEntidade(f.mNomeEntidade());
        mFichaPosto.setMEmailEntidade(f.mEmailEntidade());
        mFichaPosto.mCodigoPais = f.mCodigoPais;
        mFichaPosto.CodIIva = f.CodIIva;
        mFichaPosto.Particular = f.Particular;
        return r;
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS CLIENTE"), 0, QString::fromUtf8(e.what()));
        return false;
    }
}

bool FechoConta::CarregaClienteID(qint32 idEntidade)
{
    clsFichaEntidade& f = mFichaCliente;
    try {
        const db::Recordset rs = LeituraFicha::Carrega(*mAdoPosto, QStringLiteral("Cliente"), LeituraFicha::Contactos | LeituraFicha::Descontos,
                                                       QStringLiteral("E.IdEntidade = ?"), {idEntidade}, f);
        if (rs.Eof()) {
            LeituraFicha::Limpa(f);
            f.UsaDescontosClasse = false;
            f.ClasseDescontoClasse = f.ClasseDescontoCliente = 0;
            f.DescontoBaseClasse = f.Desconto2BaseClasse = f.DescontoBaseCliente = f.Desconto2BaseCliente = Currency();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS CLIENTE"), 0, QString::fromUtf8(e.what()));
        return false;
    }
}

bool FechoConta::CarregaClienteDocOrigem(qint32 idDocumento)
{
    clsFichaEntidade& f = mFichaCliente;
    try {
        const db::Recordset rs = mAdoPosto->Query(
            QStringLiteral(" SELECT D.IdEntidade, D.IdVendedor, E.CodEntidade, E.ParticularEntidade, D.NomeCliente, D.MoradaCliente, "
                           "D.LocalidadeCliente, D.CPostalCliente, D.NContribuinteCliente, D.IsentoIva, E.EmailEntidade, "
                           "CASE WHEN LENGTH(TRIM(COALESCE(D.CodPaisDocumento, ''))) <> 0 THEN D.CodPaisDocumento ELSE %1 END AS CodigoPais "
                           "FROM Documento AS D LEFT JOIN Cliente AS E ON D.IdEntidade = E.IdEntidade "
                           "LEFT JOIN Paises AS P ON E.IdPais = P.IdPais WHERE D.IdDocumento = ?")
                .arg(LeituraFicha::SqlPais()),
            {idDocumento});
        if (rs.Eof()) {
            LeituraFicha::Limpa(f);
            return false;
        }
        LeituraFicha::Ler(rs, f, LeituraFicha::Origem::Documento);
        return true;
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS CLIENTE"), 0, QString::fromUtf8(e.what()));
        return false;
    }
}

bool FechoConta::CarregaClienteFixoMesa(const QString& codMesa, clsFichaEntidade& f, qint32& idTipoPag)
{
    const db::Recordset rs = mAdoPosto->Query(
        QStringLiteral("SELECT M.*, COALESCE(E.IdEntidade, 0) AS IdCliente, COALESCE(E.IdVendedor, 0) AS IdVend, "
                       "COALESCE(E.CodEntidade, '') AS CodCliente FROM MesaEntidade AS M LEFT JOIN Cliente AS E ON M.IdEntidade = E.IdEntidade "
                       "WHERE M.CodMesa = ?"),
        {DV2004RotinasBase::TextoGuardado(codMesa)});
    if (rs.Eof()) return false;
    // The entity only when the row names one that exists; the rest is the table's own.
    if (inteiro(rs, "IdCliente") > 0) {
        f.setMIdVendedor(inteiro(rs, "IdVend"));
        f.setMIdEntidade(inteiro(rs, "IdCliente"));
        f.setMCodEntidade(txt(rs, "CodCliente"));
    }
    LeituraFicha::Ler(rs, f, LeituraFicha::Origem::Mesa);
    f.setMLocaEntidade(QString());
    f.setMEmailEntidade(QString());
    f.EntidadeTelef.clear();
    f.EntidadeObs1.clear();
    idTipoPag = inteiro(rs, "IdTipoPag");
    return true;
}

int FechoConta::PesquisaIndicePagamento(qint32 idTipoPag) const
{
    for (int i = 0; i <= 5; ++i)
        if (posto->PagamentoID(i) == idTipoPag) return i;
    return -1;
}

void FechoConta::CarregaDescricoesDocumento()
{
    clsDescricoes& d = venda.descricoes;
    if (docEmUso.OperacaoStock() != 12) {
        d.Activa = false;
        return;
    }
    for (int i = 1; i <= d.nLinhas(); ++i) {
        int numero = 0;
        QString texto;
        QDate data;
        d.ReadValores(i, numero, texto, data);
        LinhaVenda l;
        l.colDescricao = texto;
        venda.mMatrizLinhas.push_back(l);
    }
}

QString FechoConta::filtroVenda() const { return QStringLiteral("IdDocumento = %1").arg(venda.mIdDocumento); }

// A print that fails leaves the sale as it was saved: the operator is told once more that the
// document is stored and can be printed again.
bool FechoConta::imprimeDocumento(qint16 tipoImp, const QString& modelo, const QString& impressora)
{
    (void)tipoImp; // the sale only prints (kind 1)
    if (!imprime) return false;
    try {
        const Impresso r = imprime(docEmUso, filtroVenda(), modelo, impressora, mesas->GrupoMesaActual(), posto->PageByPage());
        if (r) return true;
        if (!r.ditoPorImprimir) RotinasPosto::MostraMsgBox(textoPorImprimir({}), 64);
    } catch (const std::exception& e) {
        // The print's read met the connection's end after the commit: the sale stands.
        const QString texto = QString::fromUtf8(e.what());
        DV2004RotinasBase::GravaLogErro(QStringLiteral("FALHA A IMPRIMIR"), 0, texto);
        RotinasPosto::MostraMsgBox(textoPorImprimir(platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA A IMPRIMIR"), texto)), 48);
    }
    return false;
}

QString FechoConta::textoPorImprimir(const platform::Resultado& falha) const
{
    QStringList t;
    const QString causa = falha.textoMotor().trimmed();
    if (!falha.ok()) {
        // The sale is stored: a cause that says to repeat would have the cashier sell it again.
        t << platform::semRepetir(falha.texto());
        if (!causa.isEmpty()) t << platform::semRepetir(causa);
    }
    for (const QString& aviso : SaidaRaw::Momento::tomaAdiados()) {
        // "A GAVETA NÃO ABRIU.\r(<output>: <cause>)": its cause once, when it is the ticket's.
        QString porque = aviso.section(u'\r', 1).trimmed();
        if (porque.startsWith(u'(') && porque.endsWith(u')')) porque = porque.mid(1, porque.size() - 2);
        t << (!porque.isEmpty() && causa.contains(porque) ? aviso.section(u'\r', 0, 0) : aviso);
    }
    t << textoNaoImpresso();
    return t.join(u'\r');
}

// What aposCommit will print, read ahead with the model it will print with.
void FechoConta::adiantaTalao(bool emissaoConta, bool senhas, bool imprimir)
{
    if (emissaoConta || !adiantaImpressao || !posto) return;
    if (senhas) adiantaImpressao(docEmUso, filtroVenda(), posto->ModeloSenha());
    else if (imprimir) adiantaImpressao(docEmUso, filtroVenda(), mModeloImpressao);
    else if (posto->TotalTipoImpressao() == 1) adiantaImpressao(docEmUso, filtroVenda(), posto->BTTotalModelo());
}

bool FechoConta::ImprimirDocumentoVenda(qint16 tipoImp)
{
    const bool modelo = !mModeloImpressao.isEmpty();
    return imprimeDocumento(tipoImp, modelo ? mModeloImpressao : QString(), modelo ? mImpressora : QString());
}

bool FechoConta::ReimprimeUltimoDocumento(qint16 tipoImp)
{
    (void)tipoImp; // printed again on paper only (kind 1)
    if (mUltimoIdDocumento <= 0 || !imprime) return false;
    // The sale's own type: a table bill since then has loaded its type here.
    Cls2004Numeracao outro;
    const Cls2004Numeracao* tipo = &docEmUso;
    if (docEmUso.IdTipoDoc() != mUltimoIdTipoDoc) {
        outro.setAdoNum(mAdoPosto);
        if (const platform::Resultado r = outro.CarregaDocumento(mUltimoIdTipoDoc, QString()); !r) {
            RotinasPosto::MostraMsgBox(r.texto(), 16);
            return false;
        }
        tipo = &outro;
    }
    const bool modelo = !mUltimoModelo.isEmpty();
    return bool(imprime(*tipo, QStringLiteral("IdDocumento = %1").arg(mUltimoIdDocumento), modelo ? mUltimoModelo : QString(),
                        modelo ? mUltimaImpressora : QString(), mUltimoGrupoMesa, posto->PageByPage()));
}

bool FechoConta::ImprimirSenhas(qint16 tipoImp)
{
    const bool modelo = !posto->ModeloSenha().isEmpty();
    return imprimeDocumento(tipoImp, modelo ? posto->ModeloSenha() : QString(), modelo ? posto->ImprimirSenha() : QString());
}

bool FechoConta::ImprimirModeloTotal(qint16 tipoImp)
{
    return imprimeDocumento(tipoImp, posto->BTTotalModelo(), posto->BtTotalImprimir());
}
