/*
 * Turns the order lines of a table into a stored document. GravarDocumentoMesa turns exceptions
 * into results around gravaMesa, which checks its input, fills the public header fields, loads and
 * prices the lines, takes a number, and then writes header, lines, totals and, where the type asks
 * for it, stock. The steps share state through members: docId_ links the header to what follows,
 * while mLinhas, grupoIvas_ and the mTotal fields carry the amounts. The order matters, because
 * the header is inserted before the lines are summed and its totals are written again at the end.
 */
#include "pos/ClsCriarDocumento.h"
#include "fiscal/PortaFiscal.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsPagamento.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsProcessa.h"
#include "posting/FalhaDocumento.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QStringList>
#include <QTime>

using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::TextoParaMoeda;
using platform::Resultado;

// LimpaLinhas reads the base currency from config::empresa(), so constructing the object already
// depends on that configuration.
ClsCriarDocumento::ClsCriarDocumento() { LimpaLinhas(); }
ClsCriarDocumento::~ClsCriarDocumento() = default;

// Must be called before GravarDocumentoMesa, which dereferences the connection without testing it.
// The currency helper gets the same pointer, so both work on one connection; the object does not
// own it.
void ClsCriarDocumento::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    moeda_.mAdoCn = cn;
}

// Returns the currency to the base one and restarts the VAT groups with the current
// CalculoIvaFinal, so that field has to be set before this runs. The mTotal fields are not touched
// here; InserirLinhasDocumento zeroes them.
void ClsCriarDocumento::LimpaLinhas()
{
    mLinhas.clear();
    moeda_.MoedaActual = config::empresa().MoedaBase;
    moeda_.IdMoedaActual = 0;
    grupoIvas_.Inicializar(CalculoIvaFinal != 0, false);
}

platform::ResultadoDe<qint32> ClsCriarDocumento::GravarDocumentoMesa(Cls2004Numeracao& tipo, qint32 armazem, qint32 entidade, const QString& mesa,
                                                                     bool limpaMesa)
{
    // Cleared first, so an id from an earlier call cannot be taken for the result of this one.
    docId_ = 0;
    Resultado r;
    try {
        r = gravaMesa(tipo, armazem, entidade, mesa, limpaMesa);
    } catch (const std::exception& e) {
        // Reached by exceptions from steps without a handler of their own, such as the entity
        // lookup, the numbering, the stock movement or the final delete. Loading the lines and
        // writing header, lines and totals catch theirs and come back as a failed result instead.
        r = posting::falhaSob(e, QStringLiteral("(CRDOC03)FALHA AO REGISTAR A SAÍDA DA MESA"));
    }
    if (!r) return r;
    return docId_;
}

Resultado ClsCriarDocumento::gravaMesa(Cls2004Numeracao& tipo, qint32 armazem, qint32 entidade, const QString& mesa, bool limpaMesa)
{
    db::Connection& cn = *adoCn_;
    Recolha = qint16(tipo.TipoEntidade());
    // Keeps a pointer to the caller's object, which InserirCabecalhoDocumento reads later, so tipo
    // must stay alive while DocTipo is in use.
    DocTipo = &tipo;
    if (armazem < 1) return Resultado::recusada(QStringLiteral("Tem de indicar o armazém na configuração do Posto"));
    // Said before anything is numbered or written.
    if (Recolha != 0) return Resultado::recusada(QStringLiteral("Não implementado para clientes"));
    // Stored one below the configured base currency: a MoedaBase of 1 is written as 0.
    MoedaDocumento = qint16(config::empresa().MoedaBase - 1);
    ArmazemID = armazem;
    const qint32 idTipo = tipo.IdTipoDoc();
    // Starts from an empty record so that nothing of a previously loaded entity remains. The
    // recordset is kept as well, because the exemption flag is read from it further down.
    Entidade = clsFichaEntidade();
    const db::Recordset ent = LeituraFicha::Carrega(cn, QStringLiteral("Entidade"), 0, QStringLiteral("E.IdEntidade = ?"), {entidade}, Entidade);
    if (ent.Eof()) return Resultado::recusada(QStringLiteral("Fornecedor indicado não é válido (verifique configuração)"));
    DataEmissao = DataVencimento = DataCarga = DataDescarga = QDate::currentDate();
    RefInterna = QStringLiteral("MESA:") + mesa;
    HoraCarga = HoraDescarga = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    LocalCarga = LocalDescarga = QStringLiteral("INTERNO");
    MeioExpedicao.clear();
    DescPag.clear();
    DiasPag = 0;
    RefExterna = QStringLiteral("HORA:") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    Observacoes = QStringLiteral("DIVISÃO DE CONTA");
    // IsentoIva and CalculoIvaFinal must both be set before CarregaLinhasMesa: the first decides
    // whether VAT is taken out of the prices, the second configures the VAT groups that
    // LimpaLinhas restarts.
    IsentoIva = qint16(TextoParaMoeda(ent.Text(QStringLiteral("IvaIsentoEntidade"))).toDouble());
    CalculoIvaFinal = config::configBase().CalculoIvaFinal ? 1 : 0;
    MercadoIva = 0;
    // Loading comes before numbering so that a table without lines is refused before a document
    // number is requested.
    if (Resultado r = CarregaLinhasMesa(mesa); !r) return r;
    if (Resultado r = tipo.CarregaDocumento(idTipo, QString()); !r) return r;
    fiscal::Numerador numerador;
    const platform::ResultadoDe<qint32> numerado = numerador.numera(tipo, DataEmissao, Entidade.mIdEntidade());
    if (!numerado) return numerado.resultado();
    DocNumero = *numerado;
    // The header goes first because it yields docId_, which the lines, the totals and the stock
    // movement need.
    if (Resultado r = InserirCabecalhoDocumento(); !r) return r;
    if (Resultado r = InserirLinhasDocumento(); !r) return r;
    // Runs after the lines are inserted, since the stock routine is given the document's id and
    // not the lines in memory.
    if (tipo.MovStock()) {
        clsProcessa processa;
        clsMoveStock stock;
        stock.setAdoST(adoCn_);
        stock.SemControlo = true;
        qint32 fase = Entidade.mIdVendedor();
        short barra = 0;
        bool regista = true, soNaoLancados = false;
        if (Resultado s = stock.ActualizarStockDoc(docId_, tipo, processa, Recolha, DataEmissao, fase, barra, regista, soNaoLancados); !s) return s;
    }
    // Exec's failure keeps the kind the connection gave it (another till holding the rows: a conflict).
    if (limpaMesa) cn.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ") + SQLTexto(mesa));
    return {};
}

// Replaces mLinhas with the table's rows, priced and with their VAT worked out. The price and
// quantity come from the order row, the description and VAT rate from the product. The left join
// keeps rows that have no source document.
Resultado ClsCriarDocumento::CarregaLinhasMesa(const QString& mesa)
{
    try {
        LimpaLinhas();
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT P.Idproduto, P.RefProduto, P.DescProduto,  P.TIVAProduto, MP.PvpArtLinPM, MP.QtArtLinPM,  MP.IdDocumento, "
                           "MP.IdLinhaDoc, D.TxtNumDocumento  FROM MesaPedidoLinha AS MP  INNER JOIN Produto AS P ON MP.RefArtLinPM = P.RefProduto "
                           "LEFT JOIN Documento AS D ON MP.IdDocumento = D.IdDocumento  WHERE CodMesa = ")
            + SQLTexto(mesa) + QStringLiteral(" ORDER BY MP.IdLinPM")); // the order they were taken in
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
        clsCalculoLinha calculo;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            LinhaDocMesa l;
            // Goes through double and rounds to the nearest integer; text that is not a number
            // becomes 0.
            const auto inteiro = [&](const char* c) { return qint32(qRound(r.Text(QString::fromLatin1(c)).toDouble())); };
            l.LinIdProduto = inteiro("Idproduto");
            l.LinRef = r.Text(QStringLiteral("RefProduto")).trimmed();
            l.LinDescricao = r.Text(QStringLiteral("DescProduto")).trimmed();
            l.LinQuantidade = TextoParaMoeda(r.Text(QStringLiteral("QtArtLinPM"))).toDouble();
            // Zero means the line has no source document, and negative ids are folded into that
            // case. The source line id and the processed quantity below are filled only when a
            // source exists.
            l.LinIdDocConta = std::max(0, inteiro("IdDocumento"));
            l.LinDocOrigem = r.Text(QStringLiteral("TxtNumDocumento")).trimmed();
            l.LinIdLinhaConta = l.LinIdDocConta == 0 ? 0 : inteiro("IdLinhaDoc");
            l.LinQtProcessada = l.LinIdDocConta != 0 ? l.LinQuantidade : 0;
            l.LinPreco = TextoParaMoeda(r.Text(QStringLiteral("PvpArtLinPM")));
            l.LinTaxaIva = TextoParaMoeda(r.Text(QStringLiteral("TIVAProduto")));
            // Table prices are taken as including VAT; only the exempt case below changes this.
            l.LinIvaIncluido = 1;
            if (l.LinTaxaIva > Currency() && IsentoIva == 1) {
                // The VAT part of the price comes off for an exempt entity.
                const double p = l.LinPreco.toDouble();
                // With a price of 12.30 at 23 % and two decimals, 12.30 - 12.30 / 1.23 gives 2.30,
                // leaving a price of 10.00. The rate and the included flag are then cleared so
                // that the calculation below does not handle VAT a second time.
                const Currency parte = platform::arredonda(Currency::fromDouble(p - p / (l.LinTaxaIva.toDouble() / 100 + 1)), casas, platform::Rounding::HalfUp);
                l.LinPreco = l.LinPreco - parte;
                l.LinTaxaIva = Currency();
                l.LinIvaIncluido = 0;
            }
            // One calculator serves all rows, so its inputs are set again for each row, including
            // both discounts at zero, to keep values of the previous row out.
            calculo.setMoeda(config::empresa().MoedaBase);
            calculo.setQuant(l.LinQuantidade);
            calculo.setPvp(l.LinPreco);
            calculo.setTxDE(0, Currency());
            calculo.setTxDE(1, Currency());
            calculo.setIva(l.LinTaxaIva);
            // The line amount is rounded to two decimals whatever VendasFormato says, while casas
            // applies to the VAT taken out above: 3 x 1.255 = 3.765 becomes 3.77.
            calculo.setIliquido(platform::arredonda(l.LinPreco.mulDouble(l.LinQuantidade), 2, platform::Rounding::HalfUp));
            calculo.Calculo(IsentoIva, l.LinIvaIncluido);
            l.LinDesconto = Currency();
            l.LinIliquido = calculo.Iliquido();
            l.LinLiquido = calculo.Liquido();
            l.LinValorIva = calculo.IvaTotal();
            mLinhas.push_back(l);
        }
        if (mLinhas.empty()) return Resultado::recusada(QStringLiteral("MESA SEM PRODUTOS REGISTADOS"));
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("(CRDOC03)Falha ao Preparar Linhas da Mesa"));
    }
}

// Inserts the header and stores its id in docId_. On a new object the totals and VAT groups are
// still zero here, since the lines have not been summed yet; ActualizarTotaisDocumento writes the
// real figures afterwards.
Resultado ClsCriarDocumento::InserirCabecalhoDocumento()
{
    try {
        db::Connection& cn = *adoCn_;
        const Cls2004Numeracao& t = *DocTipo;
        const qint16 base = config::empresa().MoedaBase;
        // LimpaLinhas sets MoedaActual to the base currency, so on the path from gravaMesa this is
        // false: emBase returns amounts unchanged and the fields ending in Md receive zero.
        const bool outraMoeda = moeda_.MoedaActual != base;
        const auto emBase = [&](Currency v) { return outraMoeda ? Currency::fromDouble(moeda_.ConversorBase(v.toDouble(), 0)) : v; };
        const Currency outrosDesc;
        const Currency totIli = emBase(mTotalIliquido), totDesc = emBase(mTotalDesconto), totIva = emBase(mTotalIva);
        const Currency totDoc = totIli - totDesc + totIva - outrosDesc;
        Currency totEuros = totDoc;
        double cambio = moeda_.TaxaConvActualEuro;
        // With base currency 1 the euro total is derived by division: 1000 / 200.482 is about
        // 4.988, stored as 4.99. For other base currencies the document total is used as the euro
        // total as it stands.
        if (base == 1) {
            totEuros = platform::duploParaMoeda(platform::arredonda(totDoc.toDouble() / 200.482, 2, platform::Rounding::HalfEven));
            cambio = moeda_.TaxaConvActualEsc;
        }
        // The formatted number is cut to 50 characters and stays in DocTexto, where the caller can
        // read it after the document is written.
        DocTexto = Cls2004Numeracao::FormatarNumero(DocNumero, t.FormatoDoc()).left(50);
        const QDate hoje = clsPagamento::dataTrabalho();
        documento::Cabecalho c;
        c.TipoDestDocumento = Recolha;
        c.NumDocumento = DocNumero;
        c.TxtNumDocumento = DocTexto;
        c.IdTipoDoc = t.IdTipoDoc();
        c.entidade(Entidade);
        c.DataEmiDocumento = DataEmissao;
        c.DataVencDocumento = DataVencimento;
        c.LocalCarga = LocalCarga;
        c.DataCarga = DataCarga;
        c.HoraCarga = HoraCarga;
        c.LocalDescarga = LocalDescarga;
        c.DataDescarga = DataDescarga;
        c.HoraDescarga = HoraDescarga;
        c.DescPagDocumento = DescPag;
        c.NDiasPagDocumento = DiasPag;
        documento::Totais& s = c.totais;
        s.TotIli = totIli;
        s.TotDesc = totDesc;
        s.TotIva = totIva;
        s.TotDoc = totDoc;
        s.TotDocEuros = totEuros;
        // The VAT groups count from 1 and the arrays from 0, so group 1 goes to index 0 and group
        // 4 to index 3.
        for (int i = 0; i < 4; ++i) {
            s.Iva[i] = grupoIvas_.taxa(i + 1);
            s.IncIva[i] = emBase(grupoIvas_.Incidencia(i + 1));
            s.ValIva[i] = emBase(grupoIvas_.valor(i + 1));
        }
        c.TipoPvpDocumento = DocTipoPreco;
        c.TipoDescDocumento = DocTipoDesc;
        c.MeioExpDocumento = MeioExpedicao;
        c.IsentoIva = IsentoIva;
        c.MercCEEDoc = MercadoIva;
        c.ValDesc1 = DocTxDesc1;
        c.ValDesc2 = DocTxDesc2;
        c.MoedaDocumento = MoedaDocumento;
        c.RefExtDocumento = RefExterna;
        c.RefIntDocumento = RefInterna;
        c.ControloUser = users::userFact().CODIGO;
        c.ControloData = c.Registo = hoje;
        c.ObsDoc = Observacoes;
        c.IdArmazemRef = ArmazemID;
        c.IdVendedor = VendedorID;
        c.CalculoIvaDoc = CalculoIvaFinal ? 1 : 0;
        c.CambioDocumento = cambio;
        c.IdMoedaDocumento = moeda_.IdMoedaActual;
        const Currency z;
        const auto md = [&](Currency x) { return outraMoeda ? x : z; };
        s.TotIliMd = md(mTotalIliquido);
        s.TotDescMd = md(mTotalDesconto);
        s.TotIvaMd = md(mTotalIva);
        s.TotDocMd = md(mTotalIliquido - mTotalDesconto + mTotalIva);
        for (int i = 0; i < 4; ++i) {
            s.IncIvaMd[i] = md(grupoIvas_.Incidencia(i + 1));
            s.ValIvaMd[i] = md(grupoIvas_.valor(i + 1));
        }
        c.NumSeqEntidadeDoc = t.NumeroDaEntidade();
        s.TotOutrosDesc = outrosDesc;
        // Assigned only when the insert returns; an exception leaves the 0 set by
        // GravarDocumentoMesa.
        docId_ = documento::insereCabecalho(cn, c);
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("(CRDOC01):Falha ao Registar Cabeçalho do Documento."));
    }
}

// Sums the lines into the totals and VAT groups while collecting the rows, inserts them together
// and then updates the header. It needs docId_ from InserirCabecalhoDocumento.
Resultado ClsCriarDocumento::InserirLinhasDocumento()
{
    // Declared outside the try block so that the handler can put the line number in its message.
    int linha = 0;
    try {
        db::Connection& cn = *adoCn_;
        // Totals and VAT groups restart together, so both cover exactly the lines that pass the
        // loop below.
        mTotalIliquido = mTotalDesconto = mTotalIva = Currency();
        grupoIvas_.Inicializar(CalculoIvaFinal != 0, false);
        const QString formato = config::configBase().VendasFormato;
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(formato);
        const QDate hoje = QDate::currentDate();
        std::vector<documento::Linha> linhas;
        for (linha = 1; linha <= NumLinhas(); ++linha) {
            LinhaDocMesa& l = mLinhas[size_t(linha - 1)];
            if (!(l.LinIdProduto > 0 || !l.LinDescricao.trimmed().isEmpty())) continue;
            // A refusal here returns before any line is inserted, but the header is already there,
            // so the caller has to roll back.
            if (Resultado r = grupoIvas_.Acumular(l.LinTaxaIva.toDouble(), l.LinLiquido.toDouble(), l.LinValorIva.toDouble(),
                                                  l.LinDesconto.toDouble(), l.LinIvaIncluido == 1, true, Currency());
                !r)
                return r;
            mTotalIliquido = mTotalIliquido + l.LinIliquido;
            mTotalDesconto = mTotalDesconto + l.LinDesconto;
            mTotalIva = mTotalIva + l.LinValorIva;
            // The origin columns are filled together or left at zero together, so a line never
            // points to a source line without its document.
            const bool origem = l.LinIdDocConta > 0;
            if (origem) l.LinDescDocOrigem = l.LinDocOrigem;
            documento::Linha r;
            r.IdProduto = l.LinIdProduto;
            r.RefProduto = l.LinRef;
            r.DesProduto = l.LinDescricao;
            r.QuantLinhaDoc = r.QtRealLinhaDoc = l.LinQuantidade;
            r.UnidLinhaDoc = l.LinUnidade;
            r.PVPLinhadoc = l.LinPreco;
            r.Desc1LinhaDoc = l.LinDesconto1;
            r.Desc2LinhaDoc = l.LinDesconto2;
            r.ValDesc1LinhaDoc = l.LinValorDesconto1;
            r.ValDesc2LinhaDoc = l.LinValorDesconto2;
            r.IvaLinhaDoc = l.LinTaxaIva;
            r.IliquidoLinhaDoc = l.LinIliquido;
            r.NumLinhaDoc = linha;
            r.LiquidoLinhaDoc = l.LinLiquido;
            r.IvaIncLinhaDoc = l.LinIvaIncluido;
            r.TotIvaLinhaDoc = l.LinValorIva;
            r.TotDescLinhaDoc = l.LinDesconto;
            r.DescElemLinhaDoc = l.LinDescElemento;
            r.DimYLinhaDoc = l.LinDimY;
            r.DimZLinhaDoc = l.LinDimZ;
            r.IdDocOrigem = origem ? l.LinIdDocConta : 0;
            r.IdLinOrigem = origem ? l.LinIdLinhaConta : 0;
            r.QtProcOrigem = origem ? l.LinQuantidade : 0;
            r.DescDocOrigem = l.LinDescDocOrigem;
            r.DtLimiteEncLinhaDoc = DataVencimento;
            r.IdArmazemLinhaDoc = ArmazemID;
            r.ControloUser = users::userFact().CODIGO;
            r.ControloData = r.Registo = hoje;
            r.ComiLinhaDoc = l.LinComissao;
            // The commission is a percentage of the net amount: 50.00 at 5 % gives 2.50.
            // CarregaLinhasMesa leaves LinComissao at zero, so table lines get no commission.
            r.ValComiLinhaDoc = platform::arredonda(l.LinLiquido.mulDouble(l.LinComissao.toDouble() / 100), casas, platform::Rounding::HalfUp);
            linhas.push_back(std::move(r));
        }
        documento::insereLinhas(cn, docId_, linhas);
        // The VAT summed line by line is replaced by the figure from the VAT groups, and this has
        // to happen before the totals are stored. The inserted lines keep the VAT calculated for
        // each of them.
        mTotalIva = grupoIvas_.RecalcularIVA(formato);
        return ActualizarTotaisDocumento(docId_);
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("(CRDOC02)/(Linha Nº%1) FALHA AO INSERIR Linha no Documento").arg(linha));
    }
}

// Overwrites the header totals with the sums left by InserirLinhasDocumento. Measures and volume
// count are obtained by document id through the connection, so the lines must have been inserted
// first.
Resultado ClsCriarDocumento::ActualizarTotaisDocumento(qint32 idDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        const documento::Medidas medidas = documento::medidasLinhas(cn, idDocumento);
        const Currency volumes = Brel2004Rotinas::NumeroVolumes(idDocumento, cn);
        documento::Totais t;
        for (int i = 0; i < 4; ++i) {
            t.Iva[i] = grupoIvas_.taxa(i + 1);
            t.IncIva[i] = grupoIvas_.Incidencia(i + 1);
            t.ValIva[i] = grupoIvas_.valor(i + 1);
        }
        t.TotIli = mTotalIliquido;
        t.TotDesc = mTotalDesconto;
        t.TotIva = mTotalIva;
        t.TotDoc = mTotalIliquido - mTotalDesconto + mTotalIva;
        t.calculaEuros();
        const auto m = [](Currency v) { return QVariant::fromValue(v); };
        // Column names and values are matched by position, eight of each, so a new column needs
        // its value at the same place in the second list. The last pair sets Facturado to 1.
        documento::gravaTotais(cn, idDocumento, t,
                               {QStringLiteral("PesoTotDoc"), QStringLiteral("AreaTotDoc"), QStringLiteral("VolTotDoc"), QStringLiteral("NVolumeDoc"),
                                QStringLiteral("TotalComiDoc"), QStringLiteral("PagasComiDoc"), QStringLiteral("EstadoComissaoDoc"), QStringLiteral("Facturado")},
                               {m(medidas.Peso), m(medidas.Area), m(medidas.Volume), m(volumes), m(medidas.Comissao), 0, 0, 1});
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("(CRDOC03)Falha ao calcular Totais do Documento"));
    }
}
