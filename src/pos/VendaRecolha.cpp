#include "pos/VendaRecolha.h"

#include "db/Insercao.h"
#include "db/InstrucoesJuntas.h"
#include "db/Lote.h"
#include "db/TipoFalha.h"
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
#include "fiscal/clsEditarDoc.h"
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
    const Desfecho d = Gravar({.emissaoConta = emissaoConta,
                               .codConta = codConta,
                               .pagamentos = pagamentos,
                               .motivoNC = motivoNC,
                               .taxFree = taxFree,
                               .pergunta = [this] { regras->Perguntar(); }});
    mensagem = d.resultado.texto();
    avisaDesfecho(d, regras);
    return d.resultado.ok();
}

db::Connection::Instrucao VendaRecolha::LeituraStockAntes(const db::Connection& cn, const QString& codConta, qint32 tipoDoc)
{
    return clsMoveStock::LeituraAntesDaVenda(cn, texto(codConta), tipoDoc, moedaVenda());
}

// A sale's header names no currency of its own (the company's).
qint32 VendaRecolha::moedaVenda() { return qint32(documento::Cabecalho{}.IdMoedaDocumento); }

double VendaRecolha::cambioDocumento() const { return config::empresa().MoedaBase == 1 ? taxaConvActualEsc : taxaConvActualEuro; }

platform::Resultado VendaRecolha::LancarStock(const Escrito& e, const Lancamento& l)
{
    clsMoveStock& ms = *moveStock_;
    ms.setAdoST(mAdoPosto);
    processa_->Limpar();
    const clsMoveStock::ModoVenda modo{.semControlo = posto && posto->StockNegativo() == 1,
                                       .produtosNoFim = l.noFim,
                                       .loteMovimentos = l.lote,
                                       .antesDeEscrever = l.antesDeEscrever};
    return ms.ActualizarStockVenda(mIdDocumento, e.emMemoria ? &e.linhas : nullptr, e.ids, tipo(), *processa_, mTipoDestino, mDataDocumento, modo);
}

// The customer's entry, with each payment line as a treasury movement of the sale point's till.
platform::Resultado VendaRecolha::LancarContaCorrente(const ClsMultiPag& pagamentos, Currency total, const Lancamento& lanc)
{
    Cls2004Numeracao& t = tipo();
    const QString numero = Cls2004Numeracao::FormatarNumero(t.NumeroGerado(), t.FormatoDoc());
    const double cambio = cambioDocumento();
    clsPagamento pag;
    pag.ClearPag();
    if (numerarios_.size() != size_t(std::max(0, int(pagamentos.CountPag())))) LerTiposPagamento(pagamentos);
    const QString hora = platform::HoraMinutos(platform::HoraAgora());
    for (int n = 1; n <= pagamentos.CountPag(); ++n) {
        if (pag.CountPag() < n)
            if (platform::Resultado r = pag.AddPag(); !r) return r;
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
    return cc.LancarContaCorrente(l, {.entidadeNoFim = lanc.noFim, .lote = lanc.lote, .idReservado = lanc.idCCReservado});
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

platform::Resultado VendaRecolha::InserirCabecalhoDocumento(const QString& refExterna, qint32 numero, Currency& totalDocumento, FechoCabecalho* fecho)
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

        // Numbered at the end of the save: 0 until the number is taken.
        mNumeroDocumento = numero;
        const QString txtNum = numero == 0 ? QString() : Cls2004Numeracao::FormatarNumero(mNumeroDocumento, t.FormatoDoc()).left(50);
        const QDate hoje = platform::Hoje();
        const clsFichaEntidade& f = mFichaDocumento;
        const QString pais = f.mCodigoPais.isEmpty() ? QStringLiteral("PT") : f.mCodigoPais;

        documento::Cabecalho c;
        c.TipoDestDocumento = mTipoDestino;
        c.NumDocumento = mNumeroDocumento;
        c.TxtNumDocumento = txtNum;
        c.IdTipoDoc = t.IdTipoDoc();
        c.entidade(f);
        // Numbered already (else the number's update writes it): the customer's own number too.
        if (numero != 0) c.NumSeqEntidadeDoc = t.NumeroDaEntidade();
        c.DataEmiDocumento = mDataDocumento;
        c.DataVencDocumento = vencimento;
        c.LocalCarga = carga;
        c.DataCarga = dataCarga;
        c.HoraCarga = horaCarga;
        c.LocalDescarga = descarga;
        c.DataDescarga = dataDescarga;
        c.HoraDescarga = horaDescarga;
        c.horaDoServidor = !docOutros.Editou;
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
        c.IsentoIva = isentoIva;
        if (isentoIva != 0 && !codIsencao.isEmpty()) c.CodIIvaDocumento = codIsencao;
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
            if (fecho->fechado) c.Facturado = 1;
        }
        mIdDocumento = documento::insereCabecalho(cn, c, fecho ? fecho->juntas : nullptr);
        if (fecho) fecho->escrito = std::move(c);
        return {};
    } catch (const std::exception& e) {
        const bool linhas = fecho && fecho->juntas && fecho->juntas->falharam;
        // The engine's failure keeps the kind it came with (another sale point's conflict is
        // tried again); anything else met on the way refuses the sale.
        return db::falhaDe(db::falhaDaExcepcao(e, platform::Falha::Recusada),
                           linhas ? QStringLiteral("REGISTAR LINHAS : ") : QStringLiteral("GRAVAR CABEÇALHO:"));
    }
}

// Where a line of the document comes from: the credited sale's line, the bill's order line, the
// processed document's line; else the session's transport document where the station names one.
VendaRecolha::Origem VendaRecolha::origemDe(const LinhaVenda& l, bool emissaoConta, qint32 docTrans) const
{
    Origem o;
    o.doc = l.colIdDocumentoConta;
    if (mesaCredito) {
        o.doc = l.colIdDocOrigem;
        o.lin = l.colIdLinhaOrigem;
        o.desc = l.colDocOrigem;
    } else if (emissaoConta) {
        o.doc = 0;
        o.lin = l.colIdLinPM;
    } else if (l.colIdDocumentoConta > 0) {
        o.lin = l.colIdLinhaDoc;
        o.qt = l.colQuantidade;
        o.proc = 1;
        o.desc = l.colDocOrigem;
    } else {
        o.doc = 0;
    }
    if (docTrans > 0 && o.doc == 0 && o.lin == 0 && posto && posto->CodeATUsa()) o.doc = docTrans;
    return o;
}

bool VendaRecolha::linhaEscrita(const LinhaVenda& l) { return l.colIdProduto > 0 || !l.colDescricao.trimmed().isEmpty(); }

std::vector<qint32> VendaRecolha::VendasCreditadas(bool emissaoConta, qint16 motivoNC) const
{
    // Reason 4 writes no credit rows (registaCredito).
    if (motivoNC == 4) return {};
    const qint32 docTrans = sessao ? sessao->DocTransID : 0;
    std::vector<qint32> v;
    for (const LinhaVenda& l : mMatrizLinhas) {
        if (!linhaEscrita(l)) continue;
        const qint32 d = origemDe(l, emissaoConta, docTrans).doc;
        if (d > 0 && std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
    }
    return v;
}

void VendaRecolha::PrepararLinhas(bool emissaoConta, std::vector<documento::Linha>& lote, qint32& maiorOrigem)
{
    {
        if (!grupoIvas_) grupoIvas_ = std::make_unique<clsGrupoIvas>();
        // The lines carry their share of each rate's VAT already (on the total too): the summary
        // is their sum.
        grupoIvas_->Inicializar(false, false);
        maiorOrigem = -1;
        const Cls2004Numeracao& t = tipo();
        const QDate limite = t.OperacaoStock() == 12 ? descricoes.DataEntrega : mDataDocumento;
        const QDate hoje = platform::Hoje();
        const qint32 docTrans = sessao ? sessao->DocTransID : 0;
        for (size_t i = 0; i < mMatrizLinhas.size(); ++i) {
            const LinhaVenda& l = mMatrizLinhas[i];
            if (!linhaEscrita(l)) continue;
            // A refusal stays in the summary's Estado, which RecalcularTotais reads once every line is in.
            static_cast<void>(grupoIvas_->Acumular(l.colTaxaIva.toDouble(), l.colLiquido.toDouble(), l.colValorIva.toDouble(),
                                                   l.colValorDesconto.toDouble(), l.colIvaIncluido == 1, true, Currency()));
            const auto [docOrigem, linOrigem, procOrigem, qtOrigem, descOrigem] = origemDe(l, emissaoConta, docTrans);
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
platform::Resultado VendaRecolha::RecalcularTotais()
{
    clsGrupoIvas& g = *grupoIvas_;
    g.Processar();
    if (const platform::Resultado& r = g.Estado(); !r) return r;
    mTotalIva = g.RecalcularIVA(config::configBase().VendasFormato);
    const Currency s = g.Mercadoria() + mTotalDesconto + mTotalIva;
    mTotalDesconto = s - mTotalDocumento;
    mTotalIliquido = s - mTotalIva;
    if (mTotalDesconto < Currency()) {
        mTotalIva = mTotalIva - mTotalDesconto;
        mTotalDesconto = Currency();
    }
    if (mTotalDesconto < Currency() || mTotalIliquido < Currency() || mTotalIva < Currency())
        return platform::Resultado::recusada(QStringLiteral("ERRO NO CALCULO DOS TOTAIS DO DOCUMENTO"));
    return {};
}

// Weight, area, volume and commission of the lines about to be written, and their service
// and other totals for the value check, from one read of their products: the header is then
// written once with them (as the join of the stored lines with their products would sum them).
documento::Medidas VendaRecolha::MedidasLinhas(const std::vector<documento::Linha>& lote, Cls2004Numeracao::SomasLinhas& somas)
{
    std::set<qint64> ids;
    for (const documento::Linha& l : lote)
        if (l.IdProduto > 0) ids.insert(l.IdProduto);
    somas = Cls2004Numeracao::SomasLinhas{};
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
    somas = Cls2004Numeracao::SomasLinhas{servicos, outros};
    return {moeda(peso), moeda(area), moeda(volume), comissao};
}

// The stored totals against the VAT summary and the lines written: TotIva is the summary's
// VAT, TotDoc its bases plus VAT and the lines' net plus VAT, exactly (with VAT on the total
// too, the lines carry their share of each rate's VAT).
bool VendaRecolha::totaisConcordam(const std::vector<documento::Linha>& linhas) const
{
    if (!grupoIvas_) return false;
    const clsGrupoIvas& g = *grupoIvas_;
    Currency bases, iva;
    for (int i = 1; i <= 4; ++i) {
        if (g.taxa(i) < Currency()) continue;
        bases += g.Incidencia(i);
        iva += g.valor(i);
    }
    const Currency totDoc = mTotalIliquido - mTotalDesconto + mTotalIva;
    const auto perto = [](Currency a, Currency b) { return a == b; };
    Currency somaLinhas; // net plus VAT of the lines written
    for (const documento::Linha& l : linhas) somaLinhas += l.LiquidoLinhaDoc + l.TotIvaLinhaDoc;
    return perto(mTotalIva, iva) && perto(totDoc, bases + iva) && perto(totDoc, somaLinhas);
}

platform::Resultado VendaRecolha::LimparPedidosMesa(const QString& codConta, db::Lote* antes, const db::Connection::Instrucao& leituraStock, bool enviar)
{
    db::Connection& cn = *mAdoPosto;
    const QString conta = texto(codConta);
    const bool pg = cn.motor().EscritasNumaInstrucao();
    db::Lote proprio;
    db::Lote& lote = antes ? *antes : proprio;
    // What cannot join the reads given goes after them.
    if (pagParcial || !pg) {
        if (platform::Resultado r = lote.enviaResultado(cn); !r) return r;
    }
    try {
        if (pagParcial) {
            // Each line must still hold what this sale paid of it: another sale point may have
            // paid it meanwhile, and then this sale is not saved.
            for (const clsLinhasDoc::Linha& l : linhasDoc.linhas)
                if (executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET QtArtLinPM = QtArtLinPM - ? WHERE IdLinPM = ? AND QtArtLinPM >= ?"),
                               {QVariant::fromValue(l.quantidade), qlonglong(l.idLinPM), QVariant::fromValue(l.quantidade)})
                    != 1) {
                    return platform::Resultado::recusada(QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)"));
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
            // it. Only the lines this sale did not take are looked at (those it took go anyway),
            // the billable one asked first: a sale that took the whole account reads no product.
            const QString resto =
                QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ? AND IdLinPM NOT IN (") + t.marcas
                + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM MesaPedidoLinha AS Y INNER JOIN Produto AS P ON Y.RefArtLinPM = P.RefProduto "
                                 "WHERE Y.CodMesa = ? AND Y.MsgLinPM <> 1 AND Y.IdLinPM NOT IN (")
                + t.marcas
                + QStringLiteral(")) AND NOT (COALESCE(MsgLinPM <> 1, 0 = 1) AND EXISTS (SELECT 1 FROM Produto AS P WHERE P.RefProduto = MesaPedidoLinha.RefArtLinPM))");
            const QVariantList vResto = QVariantList{conta} + t.ids + QVariantList{conta} + t.ids;
            const QString paga = QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)");
            long long tiradas = -1;
            if (pg) {
                // One round trip with the reads given: the deletes touch different rows, and the
                // count comes back. The lines go by their key on their account (a line moved to
                // another account meanwhile fails the count, and the save rolls back). A count
                // only: kept prepared.
                const qsizetype n = t.n;
                lote.junta(
                    db::juntas::tiraLinhasConta(t.marcas, resto), QVariantList{conta} + t.ids + vResto + QVariantList{conta},
                    [n, paga](long long, const db::Recordset& rs) { return !rs.Eof() && rs.Long(QStringLiteral("n")) == n ? QString() : paga; },
                    [](const db::DbError& e) { return QStringLiteral("LIMPAR PEDIDOS (%1)").arg(e.description()); }, true, true);
                lote.antecipa(leituraStock);
                return enviar ? lote.enviaResultado(cn) : platform::Resultado();
            } else {
                tiradas = executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ? AND IdLinPM IN (") + t.marcas + u')',
                                     QVariantList{conta} + t.ids);
                executaSql(cn, resto, vResto);
            }
            if (tiradas != t.n) return platform::Resultado::recusada(paga);
        }
        executaSql(cn, QStringLiteral("DELETE FROM MesaEntidade WHERE CodMesa = ?"), {conta});
        return {};
    } catch (const std::exception& e) {
        const platform::Resultado r = db::falhaDaExcepcao(e, platform::Falha::Recusada);
        return platform::Resultado::falha(r.tipo(), QStringLiteral("LIMPAR PEDIDOS (%1)").arg(r.texto()), r.textoMotor());
    }
}

platform::Resultado VendaRecolha::MarcarEmissaoConta(const QString& codConta, qint32 idDocumento)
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
            return platform::Resultado::recusada(QStringLiteral("Não existiam linhas para colocar na GUIA"));
        }
        if (marcadas != t.n) {
            return platform::Resultado::recusada(QStringLiteral("MARCAR EMISSÃO CONTA(LINHA DA CONTA JÁ PAGA NOUTRO POSTO)"));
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
            return platform::Resultado::recusada(QStringLiteral("Documento sem linhas associadas à mesa"));
        }
        executaSql(cn, QStringLiteral("UPDATE LinhaDocumento SET IdLinOrigem = 0 WHERE IdDocumento = %1 AND EXISTS (SELECT 1 FROM MesaPedidoLinha AS M "
                                   "WHERE M.IdDocumento = LinhaDocumento.IdDocumento AND M.CodMesa = %2)")
                        .arg(idDocumento)
                        .arg(conta));
        return {};
    } catch (const std::exception& e) {
        const platform::Resultado r = db::falhaDaExcepcao(e, platform::Falha::Recusada);
        return platform::Resultado::falha(r.tipo(), QStringLiteral("MARCAR EMISSÃO CONTA(%1)").arg(r.texto()), r.textoMotor());
    }
}
