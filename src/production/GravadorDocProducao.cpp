/*
 * Saves a production document with its stock, current-account entry and signature as one
 * transaction, and can try a single line against stock without keeping anything. Gravar validates
 * first, which also fills the VAT groups that registaDocumento later turns into totals, so the
 * saving steps rely on that call. grava then runs the steps in a fixed order and hands them a
 * DocProducaoGravado, which collects the number, the id and the commission the later steps read.
 * Line amounts are held in the document's currency and converted to the base currency as the rows
 * are built. ControlaStockLinha stands apart and always rolls back.
 */
#include "production/GravadorDocProducao.h"
#include "fiscal/PortaFiscal.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "config/Cls2004Empresa.h"
#include "documents/CalculoValores.h"
#include "documents/clsGrupoIvas.h"
#include "platform/Currency.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "base/RotinasDocumento.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsProcessa.h"
#include "fiscal/clsEditarDoc.h"
#include "db/TipoFalha.h"

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {
// How the screen always headed a save that did not happen.
const QString naoGravado = QStringLiteral("Documento não Gravado.") + QChar(13);
} // namespace

// Fills GrupoIva and TotalIva from the lines; in each group index 0 is the rate, 1 the taxable
// amount and 2 the VAT. CalculoIvaDoc is cleared first, so a failed grouping leaves it at 0. False
// means the rates do not fit the four groups.
bool GravadorDocProducao::AgrupaIvaDocumento()
{
    CalculoIvaDoc = 0;
    if (!ClsAutoDocProd::AgrupaIva(Linhas, GrupoIva, TotalIva)) return false;
    if (config::configBase().CalculoIvaFinal) CalculoIvaDoc = 1;
    return true;
}

// More than a check: the call to AgrupaIvaDocumento leaves the VAT groups and CalculoIvaDoc that
// registaDocumento uses. The first rule broken decides the text, so the order of the tests is what
// the user sees.
Resultado GravadorDocProducao::Validar()
{
    if (OrdemProdID == 0)
        return Resultado::recusada(QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar ") + TabelaEntidade + u'.');
    if (OrdemFaseID <= 0) return Resultado::recusada(QStringLiteral("TEM DE DEFINIR A FASE."));
    if (!AgrupaIvaDocumento()) return Resultado::recusada(QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."));
    if (config::configBase().TemArmazens && ArmazemID == 0)
        return Resultado::recusada(QStringLiteral("TEM DE INDICAR O ARMAZEM AO QUAL SE REFERE O DOCUMENTO."));
    if (OrdemProdID < 0)
        return Resultado::recusada(QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar o ") + TabelaEntidade + u'.');
    // A line is written with a quantity and a product or a text; with none there is nothing to save.
    bool linha = false;
    // The same condition decides in registaDocumento which lines are written. Keep the two alike,
    // or a document could pass here and be stored without lines. Quantity 2 with no product and a
    // blank text does not count; neither does product 5 with quantity 0.
    for (const LinhaDocProd& l : Linhas) linha = linha || (l.Quantidade > 0 && (l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty()));
    if (!linha) return Resultado::recusada(QStringLiteral("Não Existem Linhas a Gravar.(INSERIR LINHAS)"));
    return {};
}

// Runs inside the transaction of grava, after the document is written, so a phase that cannot be
// locked undoes the document as well. Movement type 1 marks StatusIN and then changes the phase's
// situation; any other type marks StatusOUT and ends there.
Resultado GravadorDocProducao::bloqueiaFase(clsMoveStock& stock)
{
    // Taken only while free: another station's lock in the meantime leaves no row to change.
    const QString coluna = TipoMovimento == 1 ? QStringLiteral("StatusIN") : QStringLiteral("StatusOUT");
    const long long n = AdoCn->Execute(QStringLiteral(" UPDATE OrdemFase SET ") + coluna + QStringLiteral(" = 1 WHERE IdFase = ?")
                                           + QStringLiteral(" AND COALESCE(") + coluna + QStringLiteral(", 0) = 0"),
                                       {OrdemFaseID});
    // A negative count is a failed statement and is thrown for grava to catch; zero rows means
    // that the phase is already locked or does not exist, and is reported as a conflict.
    if (n < 0) AdoCn->throwLastError();
    if (n != 1) return Resultado::falha(Falha::Conflito, QStringLiteral("Falha ao colocar bloqueio na Fase."));
    if (TipoMovimento != 1) return {};
    bool daOrdem = false, forcar = false;
    return stock.MudaSituacaoFase(3, 2, 5, OrdemFaseNumero, OrdemFaseID, OrdemProdID, DataMov, daOrdem, forcar);
}

// A current currency of 0 means that none was chosen and counts as the base currency, so nothing
// is converted.
bool GravadorDocProducao::moedaBase() const { return Moeda.MoedaActual == 0 || Moeda.MoedaActual == config::empresa().MoedaBase; }

Currency GravadorDocProducao::base(Currency v, short tipo) const
{
    // The conversion works on a copy, so Moeda stays unchanged in this const method.
    // registaDocumento passes tipo 1 for the unit price and 0 for the other amounts.
    if (moedaBase()) return v;
    clsMoeda m = Moeda;
    return Currency::fromDouble(m.ConversorBase(v.toDouble(), tipo));
}

namespace {
// The fallback is used both for a missing value and for one whose date part is invalid, so the
// header always gets falta instead of an invalid date.
QDate gravadorData(const QDateTime& d, const QDate& falta) { return d.isValid() && d.date().isValid() ? d.date() : falta; }

// An hour as the header holds it: "'9:5'" (the clock) or a bare hour; stored without quotes.
QString gravadorHora(const QString& h)
{
    QString t = h.trimmed();
    t.remove(u'\'');
    return t;
}
} // namespace

// Number, header and lines with their totals, as one document of the caller's type.
Resultado GravadorDocProducao::registaDocumento(Cls2004Numeracao& tipo, DocProducaoGravado& doc, clsDadosDoc& dados)
{
    const config::ConfigBase& c = config::configBase();
    // The working date stamps the records and stands in for a line's missing limit date. The
    // document itself is dated with DataMov, which may differ.
    const QDate trabalho =
        DataTrabalho.isValid() ? DataTrabalho : QDate::fromString(clsMoveStock::DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
    const QString utilizador = users::userFact().CODIGO;
    // The order is the document's entity.
    fiscal::Numerador numerador;
    // The number is drawn through tipo, which grava bound to AdoCn. It goes into doc at once
    // because the order check, the signature and the commit check read it from there.
    const platform::ResultadoDe<qint32> numerado = numerador.numera(tipo, DataMov, OrdemProdID);
    if (!numerado) return numerado.resultado();
    const qint32 NumDocumento = doc.NumDocumento = *numerado;
    if (ModoDocumento == 1 && c.TemArmazens && ArmazemID != ArmazemDestino)
        return Resultado::recusada(QStringLiteral("Operação de processamento não admite armazens(origem/destino) diferente."));
    dados.setNumero(NumDocumento);
    // The entity's own number is appended with six digits: reference "AB" and number 57 give
    // "AB000057". This changes the copy held by grava, so saving again does not append to an
    // already extended reference.
    if (tipo.NumeraEntidade())
        dados.setRefExterna(dados.RefExterna() + QStringLiteral("%1").arg(tipo.NumeroGeradoEntidade(), 6, 10, QChar(u'0')));

    // The lines first: the header's totals are their VAT summary's.
    const int casas = CalculoValores::NumeroCasasDecimais(c.VendasFormato);
    std::vector<documento::Linha> linhas;
    Currency desconto;
    for (size_t i = 0; i < Linhas.size(); ++i) {
        const LinhaDocProd& l = Linhas[i];
        if (!(l.Quantidade > 0 && (l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty()))) continue;
        // Another currency: the base columns converted, the Md columns as typed; a comment line
        // is kept as typed.
        const bool converte = !moedaBase() && l.IdProduto > 0;
        // Three cases follow from converte. In the base currency, amounts go in as typed and the
        // Md columns are zero; a product line in another currency has converted base columns and
        // typed Md columns; a text line in another currency is treated like the first case.
        const auto b = [&](Currency v, short k) { return converte ? base(v, k) : v; };
        const auto md = [&](Currency v) { return converte ? v : Currency(); };
        documento::Linha d;
        d.IdProduto = l.IdProduto;
        d.TipoCalUniLinhadoc = l.TipoCalUni;
        d.RefProduto = l.RefProduto.left(15);
        d.DesProduto = l.DescProduto;
        d.QuantLinhaDoc = l.Quantidade;
        d.UnidLinhaDoc = l.UnidProduto;
        d.PVPLinhadoc = b(l.Preco, 1);
        d.Desc1LinhaDoc = l.Desconto1;
        d.Desc2LinhaDoc = l.Desconto2;
        d.D3LinhaDoc = l.D3;
        d.D4LinhaDoc = l.D4;
        d.D5LinhaDoc = l.D5;
        d.ValDesc1LinhaDoc = b(l.ValDesc1, 0);
        d.ValDesc2LinhaDoc = b(l.ValDesc2, 0);
        d.IvaLinhaDoc = l.TaxaIva;
        d.IliquidoLinhaDoc = b(l.Iliquido, 0);
        // A line without its own number takes its place in Linhas, counting the skipped ones: if
        // the second of three is skipped, the others are stored as 1 and 3.
        d.NumLinhaDoc = l.NumLinha > 0 ? l.NumLinha : qint64(i + 1);
        d.LiquidoLinhaDoc = b(l.Liquido, 0);
        d.IvaIncLinhaDoc = l.IvaIncluido;
        d.TotIvaLinhaDoc = b(l.TotIva, 0);
        d.TotDescLinhaDoc = b(l.TotDesc, 0);
        d.PVPRefLinhaDoc = l.PVPRef;
        d.NumElemLinhaDoc = l.NumElem;
        d.DescElemLinhaDoc = l.DescElemento;
        d.DimXLinhaDoc = l.DimX;
        d.DimYLinhaDoc = l.DimY;
        d.DimZLinhaDoc = l.DimZ;
        d.IdDocOrigem = l.IdDocOrigem;
        d.IdLinOrigem = l.IdLinOrigem;
        // For an order line the quantity taken from the origin is the smaller of the two: origin
        // 10 and written 4 give 4, origin 3 and written 4 give 3. Other lines keep QtOrigem as it
        // stands.
        d.QtProcOrigem = l.LinhaEncomenda == 1 && l.QtOrigem > l.Quantidade ? l.Quantidade : l.QtOrigem;
        d.LinProcOrigem = l.LinProcOrigem;
        d.DescDocOrigem = l.DescDocOrigem;
        d.FoiResLinhaDoc = l.FoiReservada;
        d.DtLimiteEncLinhaDoc = l.DataLimite.isValid() ? l.DataLimite : trabalho;
        d.IdArmazemLinhaDoc = l.ArmazemID != 0 ? l.ArmazemID : ArmazemID;
        // Longer texts are cut here without telling the user, volume to 10 characters and remarks
        // to 50.
        d.VolumeLinhaDoc = l.Volume.trimmed().left(10);
        d.ObsLinhaDoc = l.Observacoes.trimmed().left(50);
        d.ControloUser = l.Utilizador.trimmed().isEmpty() ? utilizador : l.Utilizador.trimmed();
        d.ControloData = d.Registo = trabalho;
        d.PvpLinhaDocMd = md(l.Preco);
        d.IliquidoLinhaDocMd = md(l.Iliquido);
        d.LiquidoLinhaDocMd = md(l.Liquido);
        d.TotIvaLinhaDocMd = md(l.TotIva);
        d.TotDescLinhaDocMd = md(l.TotDesc);
        d.ValDesc1LinhaDocMd = md(l.ValDesc1);
        d.ValDesc2LinhaDocMd = md(l.ValDesc2);
        d.ComiLinhaDoc = l.Comissao;
        // Needs the net amount set above, already in the base currency. Halves go to the even
        // digit: 2.50 at 5 % is 0.125, stored as 0.12 with two decimals.
        d.ValComiLinhaDoc = platform::arredonda(d.LiquidoLinhaDoc.mulDouble(l.Comissao.toDouble() / 100), casas, platform::Rounding::HalfEven);
        // Without a real quantity the line's own quantity is used with factor 1, so the factor
        // typed on the line counts only together with a real quantity.
        d.QtRealLinhaDoc = l.QtReal != 0 ? l.QtReal : l.Quantidade;
        d.FactorLinhaDoc = l.QtReal != 0 ? l.Factor : 1;
        desconto += d.TotDescLinhaDoc;
        linhas.push_back(std::move(d));
    }

    documento::Cabecalho h;
    // The same 4 is given to the current-account entry and to the stock calls as the entity type;
    // they have to change together.
    h.TipoDestDocumento = 4;
    h.NumDocumento = NumDocumento;
    h.TxtNumDocumento = Cls2004Numeracao::FormatarNumero(NumDocumento, tipo.FormatoDoc()).left(50);
    h.IdTipoDoc = tipo.IdTipoDoc();
    h.IdEntidade = OrdemProdID;
    h.NomeCliente = dados.EntidadeNome().trimmed();
    h.MoradaCliente = dados.Morada().trimmed();
    h.LocalidadeCliente = dados.Localidade().trimmed();
    h.CPostalCliente = dados.CPostal().trimmed();
    h.NContribuinteCliente = dados.nCtr().trimmed();
    h.DataEmiDocumento = DataMov;
    // This date arrives as day-month-year text, unlike the year-first texts elsewhere here. An
    // empty or unreadable one makes the document due on its own date.
    const QDate vencimento = QDate::fromString(dados.DtFimDoc().trimmed(), QStringLiteral("dd-MM-yyyy"));
    h.DataVencDocumento = vencimento.isValid() ? vencimento : DataMov;
    h.LocalCarga = dados.Carga();
    h.DataCarga = gravadorData(dados.CargaData(), DataMov);
    h.HoraCarga = gravadorHora(dados.CargaHora());
    h.LocalDescarga = dados.Descarga();
    h.DataDescarga = gravadorData(dados.DescargaData(), DataMov);
    h.HoraDescarga = gravadorHora(dados.DescargaHora());
    h.DescPagDocumento = dados.Pagamento();
    h.NDiasPagDocumento = dados.NDiasPag();
    h.TipoPvpDocumento = dados.TipoPvp();
    h.TipoDescDocumento = dados.TipoDesc();
    h.MeioExpDocumento = dados.Expedicao().trimmed();
    h.ValDesc1 = Currency(dados.Desc1());
    h.ValDesc2 = Currency(dados.Desc2());
    // The company's base currency replaces a current currency of 0, which would otherwise be
    // stored as -1: the column holds the currency number less one, so 2 is stored as 1.
    // lancaContaCorrente does the same for its entry.
    const qint16 moeda = moedaBase() ? qint16(config::empresa().MoedaBase) : Moeda.MoedaActual;
    h.MoedaDocumento = moeda - 1;
    h.RefExtDocumento = dados.RefExterna();
    h.RefIntDocumento = dados.RefInterna();
    h.ControloUser = utilizador;
    h.ControloData = h.Registo = trabalho;
    h.ObsDoc = dados.ObsDocumento();
    h.IdArmazemRef = ArmazemID;
    // The seller column holds the phase's id in these documents, and the current-account record
    // gets the same value. Anything that reads sellers from production documents meets phase ids.
    h.IdVendedor = OrdemFaseID;
    h.CalculoIvaDoc = CalculoIvaDoc;
    // Which rate is stored depends on the company's base currency, not on the currency of the
    // document.
    h.CambioDocumento = config::empresa().MoedaBase == 1 ? Moeda.TaxaConvActualEsc : Moeda.TaxaConvActualEuro;
    h.IdMoedaDocumento = Moeda.IdMoedaActual;
    h.NumSeqEntidadeDoc = tipo.NumeroDaEntidade();
    // Outside VAT: the company's national exemption code, which the signature's checks ask of
    // lines without VAT.
    h.CodIIvaDocumento = c.CodIIva_Nac;
    // The totals from the VAT summary (its groups in the document currency): the base columns
    // converted, the Md columns as the screen holds them.
    documento::Totais& t = h.totais;
    bool comIva = false;
    Currency descontoMd;
    for (const LinhaDocProd& l : Linhas)
        if (l.Quantidade > 0 && l.IdProduto > 0) descontoMd += l.TotDesc;
    // Groups of 23 % on 100 and 6 % on 50 add up, in another currency, to TotIvaMd 23 + 3 = 26 and
    // TotDocMd 123 + 53 = 176.
    for (int g = 0; g < 4; ++g) {
        t.Iva[g] = GrupoIva[g][0];
        t.IncIva[g] = base(GrupoIva[g][1], 0);
        t.ValIva[g] = base(GrupoIva[g][2], 0);
        // A group counts as charged only with a rate above zero and a VAT amount other than zero;
        // one such group is enough to clear the exemption below.
        comIva = comIva || (t.Iva[g] > Currency() && t.ValIva[g] != Currency());
        if (!moedaBase()) {
            t.IncIvaMd[g] = GrupoIva[g][1];
            t.ValIvaMd[g] = GrupoIva[g][2];
            t.TotIvaMd += GrupoIva[g][2];
            t.TotDocMd += GrupoIva[g][1] + GrupoIva[g][2];
        }
    }
    // Has to follow the loop, since the summary is made from the groups filled there. The discount
    // passed is the sum of the base amounts stored in the lines.
    t.doResumo(desconto);
    if (!moedaBase()) {
        t.TotDescMd = descontoMd;
        // Works back to the gross amount: a total of 176 with VAT of 26 and a discount of 10 gives
        // 176 - 26 + 10 = 160.
        t.TotIliMd = t.TotDocMd - t.TotIvaMd + descontoMd;
    }
    h.IsentoIva = comIva ? 0 : IsentoIva;
    // The header goes in first because the lines are stored under its id. The id is kept in doc
    // for the stock, account, signature and commit steps.
    const qint32 IdDocumento = doc.IdDocumento = documento::insereCabecalho(*AdoCn, h);
    avanca(1);
    documento::insereLinhas(*AdoCn, IdDocumento, linhas);
    avanca(LinhasTabela);
    // Measured from the stored lines, so this has to come after insereLinhas.
    const documento::Medidas medidas = documento::medidasLinhas(*AdoCn, IdDocumento);
    doc.TotalComissao = medidas.Comissao;
    const auto m = [](Currency v) { return QVariant::fromValue(v); };
    // Column names and values are paired by position; add or remove them in both lists. Paid
    // commission and commission state start at zero.
    documento::gravaTotais(*AdoCn, IdDocumento, t,
                           {QStringLiteral("PesoTotDoc"), QStringLiteral("AreaTotDoc"), QStringLiteral("VolTotDoc"), QStringLiteral("NVolumeDoc"),
                            QStringLiteral("TotalComiDoc"), QStringLiteral("PagasComiDoc"), QStringLiteral("EstadoComissaoDoc")},
                           {m(medidas.Peso), m(medidas.Area), m(medidas.Volume), m(Brel2004Rotinas::NumeroVolumes(IdDocumento, *AdoCn)),
                            m(medidas.Comissao), m(Currency()), 0});
    doc.RefExterna = dados.RefExterna();
    return {};
}

// The order's current-account entry, for a type that posts to it.
Resultado GravadorDocProducao::lancaContaCorrente(Cls2004Numeracao& tipo, const DocProducaoGravado& doc, const clsDadosDoc& dados)
{
    if (tipo.MovimentoCC() == 0 || OrdemProdID <= 0) return {};
    clsFichaEntidade ficha;
    ficha.setMIdEntidade(OrdemProdID);
    ficha.setMCodEntidade(dados.EntidadeCodigo().trimmed());
    ficha.setMNomeEntidade(dados.EntidadeNome().trimmed());
    ficha.setMLocaEntidade(dados.Localidade().trimmed());
    ficha.setMMoraEntidade(dados.Morada().trimmed());
    ficha.setMCPostalEntidade(dados.CPostal().trimmed());
    ficha.setMNCtrEntidade(dados.nCtr().trimmed());
    ficha.setMIdVendedor(OrdemFaseID);
    // The row was inserted earlier in the same transaction, so finding none is treated as an
    // engine failure and thrown to grava.
    const db::Recordset d = AdoCn->Query(QStringLiteral("SELECT TotDoc, TotDocMd, DataVencDocumento FROM Documento WHERE IdDocumento = ?"),
                                         {doc.IdDocumento});
    if (d.Eof()) AdoCn->throwLastError();
    const QString ri = dados.RefInterna().trimmed(), re = dados.RefExterna().trimmed();
    clsPagamento pagamento;
    pagamento.IdClasseCC = 0;
    LancamentoCC l;
    l.iIdDocumento = doc.IdDocumento;
    l.iTipoEntidade = 4;
    l.iIdEntidade = OrdemProdID;
    l.mIdTipoDoc = tipo.IdTipoDoc();
    l.mCodDoc = dados.CODIGO().trimmed().isEmpty() ? tipo.CODIGO() : dados.CODIGO();
    l.mTxtNumDoc = Cls2004Numeracao::FormatarNumero(doc.NumDocumento, tipo.FormatoDoc());
    l.mDescDoc = tipo.Designacao(); // the header record's description code is no description
    // With both references the text is external first, "AB000057 - LOCAL"; with one, that one
    // alone; with none, empty.
    l.mObs = !ri.isEmpty() && !re.isEmpty() ? re + QStringLiteral(" - ") + ri : !ri.isEmpty() ? ri : re;
    l.iNumDoc = doc.NumDocumento;
    l.mDatEmi = DataMov;
    // Only the first ten characters are read, which drops a time part if the engine returns one.
    l.mDataVenc = QDate::fromString(d.Text(QStringLiteral("DataVencDocumento")).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!l.mDataVenc.isValid()) l.mDataVenc = DataMov;
    // The stored total: the one signed and shown.
    l.iValorDoc = d.Cur(QStringLiteral("TotDoc"));
    l.iTipoMovCC = tipo.MovimentoCC();
    l.mFicha = &ficha;
    l.mRefInt = ri;
    l.mRefExt = re;
    l.bLancaTesouraria = tipo.FazMovTesouraria();
    l.DadosTesouraria = &pagamento;
    // The same rule as in registaDocumento, so entry and header carry the same currency.
    l.MoedaDoc = (moedaBase() ? qint16(config::empresa().MoedaBase) : Moeda.MoedaActual) - 1;
    l.IdMoedaDoc = Moeda.IdMoedaActual;
    l.CambioDoc = config::empresa().MoedaBase == 1 ? Moeda.TaxaConvActualEsc : Moeda.TaxaConvActualEuro;
    l.iValorDocMd = d.Cur(QStringLiteral("TotDocMd"));
    l.mComi = doc.TotalComissao;
    l.bDocumentoNovo = true;
    clsContaCorrente cc;
    cc.adoCC = AdoCn;
    return cc.LancarContaCorrente(l);
}

// Validation runs before any transaction is opened, so a refused document draws no number. The
// record is returned only on success; after a failure the caller gets the reason and no
// half-filled data.
ResultadoDe<DocProducaoGravado> GravadorDocProducao::Gravar(bool FecharFase)
{
    if (Resultado v = Validar(); !v) return v;
    DocProducaoGravado doc;
    if (Resultado r = grava(FecharFase, doc); !r) return r;
    return doc;
}

// One unit: a step that fails leaves it, and with it everything written before.
Resultado GravadorDocProducao::grava(bool FecharFase, DocProducaoGravado& doc)
{
    const QString falhou = QStringLiteral("FALHA AO GRAVAR DOCUMENTO.") + QChar(13) + u'(';
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) return db::falhaDe(AdoCn->ultimaFalha(), falhou, QStringLiteral(")"));
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoCn);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        const config::ConfigBase& c = config::configBase();
        // An explicit CodigoTipo wins over the configured types. ControlaStockLinha makes the same
        // choice, and the two must agree for its trial to test the type that will be saved.
        const QString codigo = !CodigoTipo.isEmpty() ? CodigoTipo : TipoMovimento == 1 ? c.DocInQt : c.DocOutQt;
        if (Resultado r = tipo.CarregaDocumento(0, codigo); !r) return db::falhaDe(r, naoGravado);
        // registaDocumento writes the number and the extended reference into this copy, so Dados
        // is unchanged when the user tries again after a failure.
        clsDadosDoc dados = Dados;
        if (Resultado r = registaDocumento(tipo, doc, dados); !r) return db::falhaDe(r, naoGravado);
        // The number against the dates of its series, once the document stands in it; the
        // engine failing under the check is told as its own failure, not as a wrong date.
        Resultado datas = tipo.ValidarDataEmiDocumento(DataMov, false);
        if (datas) datas = fiscal::confereOrdem(tipo, doc.NumDocumento, DataMov);
        if (datas.tipo() == Falha::Motor) return db::falhaDe(datas, naoGravado);
        if (!datas) return db::falhaSob(datas, naoGravado + QStringLiteral("Data de Emissão do documento é Inválida"));
        clsMoveStock stock;
        stock.setAdoST(AdoCn);
        if (tipo.MovStock()) {
            clsProcessa processa;
            processa.Limpar();
            stock.SemControlo = true;
            // The call gets a local variable, so it cannot alter OrdemFaseID, which bloqueiaFase
            // still needs.
            qint32 fase = OrdemFaseID;
            short barra = 0;
            bool procST = true, ignorarST = false;
            if (Resultado s = stock.ActualizarStockDoc(doc.IdDocumento, tipo, processa, 4, DataMov, fase, barra, procST, ignorarST); !s)
                return db::falhaDe(s, naoGravado);
            avanca(LinhasTabela);
        }
        if (Resultado r = lancaContaCorrente(tipo, doc, dados); !r) return db::falhaDe(r, naoGravado);
        if (tipo.MovimentoCC() != 0) avanca(1);
        // A statement that failed is the engine's; no row changed, the program's refusal.
        if (AdoCn->Execute(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {doc.IdDocumento}) != 1)
            return db::recusaDe(*AdoCn, naoGravado + QStringLiteral("Não gravou a mudança de estado."));
        avanca(1);
        // Signed in its type's chain, as the checkout signs what it writes.
        clsEditarDoc editar;
        editar.setDocEmUso(&tipo);
        editar.setAdoCn(AdoCn);
        // Must stay after registaDocumento, which stores the totals: the signed total is the
        // stored one.
        if (Resultado a = fiscal::assina({.editor = editar, .numero = doc.NumDocumento, .documento = doc.IdDocumento, .data = DataMov}); !a)
            return db::falhaDe(a, naoGravado);
        // The stock object declared above is reused here, even when the type moved no stock.
        if (FecharFase)
            if (Resultado r = bloqueiaFase(stock); !r) return db::falhaDe(r, naoGravado);
        switch (t.Confirma()) {
        case db::Transaccao::Gravado: return {};
        // The answer lost with the connection: the stored rows say whether it stands.
        case db::Transaccao::CommitDesconhecido:
            // Id, type and number are checked together, so that only this very document counts as
            // saved. If the rows cannot be confirmed, the caller is told that the save failed.
            if (Resultado r = documento::confirmaGravado(*AdoCn, doc.IdDocumento, tipo.IdTipoDoc(), doc.NumDocumento); !r)
                return db::falhaDe(r, falhou, QStringLiteral(")"));
            return {};
        case db::Transaccao::Falhou: break;
        }
        return db::falhaDe(AdoCn->ultimaFalha(), falhou, QStringLiteral(")"));
    } catch (const std::exception& e) {
        return db::falhaDe(e, falhou, QStringLiteral(")"));
    }
}

// Takes a line number starting at 1. False means there was nothing to test: no such line, a line
// without a product, or a type that moves no stock. True means the trial was accepted; a refusal
// or an engine failure comes back as the result's error.
ResultadoDe<bool> GravadorDocProducao::ControlaStockLinha(int linha)
{
    if (linha < 1 || linha > int(Linhas.size())) return false;
    const LinhaDocProd& l = Linhas[size_t(linha - 1)];
    if (l.IdProduto < 1) return false;
    try {
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoCn);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        const config::ConfigBase& c = config::configBase();
        if (const platform::Resultado r = tipo.CarregaDocumento(0, !CodigoTipo.isEmpty() ? CodigoTipo : TipoMovimento == 1 ? c.DocInQt : c.DocOutQt); !r)
            return r;
        if (!tipo.MovStock()) return false;
        const db::Recordset p = AdoCn->Query(QStringLiteral("SELECT ControlaStock, StockNegativo FROM Produto WHERE IdProduto = ?"), {l.IdProduto});
        // A product that is not found, or a flag with any value other than 1, gives false.
        const auto um = [&](const char* col) { return !p.Eof() && qRound(p.Text(QString::fromLatin1(col)).toDouble()) == 1; };
        // Nothing of the trial may stay: the guard is never committed.
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        clsMoveStock ms;
        ms.setAdoST(AdoCn);
        ms.Simular = true;
        ms.ActExi = tipo.ActExi();
        ms.ActQt = tipo.ActQuantidade();
        ms.ActValor = tipo.ActValor();
        ms.DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        // The member IdDocumento is used here because the trial creates no document of its own.
        ms.DocActual = IdDocumento;
        ms.setTipoEntidade(4);
        ms.Entidade = OrdemProdID;
        ms.setOperacao(tipo.OperacaoStock());
        // The line's warehouse counts only when the type allows several and the line names one;
        // otherwise the document's is used.
        ms.ArmazemID = tipo.VariosArmazens() && l.ArmazemID >= 1 ? l.ArmazemID : ArmazemID;
        ms.TemArmazens = c.TemArmazens;
        ms.Produto = l.IdProduto;
        ms.qt = l.Quantidade;
        ms.ValorLiq = l.Liquido.toDouble();
        ms.Preco = l.Preco.toDouble();
        ms.Linha = short(linha);
        ms.LinActual = 0;
        ms.RefProduto = l.RefProduto.trimmed();
        ms.FazProc = false;
        ms.FaseControlo = OrdemFaseID;
        ms.GereStock = um("ControlaStock");
        ms.setExistenciaNegativa(um("StockNegativo"));
        ms.UniLinear = false;
        ms.ElementoDesc = QStringLiteral("0");
        ms.Reserva = false;
        // Copies DATA, so it has to come after that is set.
        ms.DataEntrega = ms.DATA;
        const Resultado aceite = ms.ActualizaStock();
        // Undone before the answer is looked at, so an accepted trial leaves as little behind as a
        // refused one.
        t.Rollback();
        if (!aceite) return aceite;
        return true;
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("FALHA AO CONTROLAR STOCK") + QChar(13));
    }
}
