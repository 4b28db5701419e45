/*
 * Stores a complete document from lines the caller has buffered: header, lines, totals, signature
 * and then the stock movement or the change of state. The Gravar... entry points only pick a Ponto
 * and pass what their kind knows; gravar runs the shared sequence. The steps hand over through
 * members: the entity load leaves the exemption the lines are calculated with, the type load
 * leaves the numbering, the header leaves DocID, and the line loop leaves the VAT groups and
 * discount sum that the totals are made from. The connection must be set and the lines buffered
 * before a save. A save reports refusals and exceptions alike as a Resultado.
 */
#include "posting/ClsAutoDoc.h"
#include "fiscal/PortaFiscal.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/EscritasTipo.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "documents/CalculoValores.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsMoeda.h"
#include "documents/clsProcessa.h"
#include "platform/Format.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "posting/FalhaDocumento.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "fiscal/clsEditarDoc.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

using db::valorData;
using db::valorTexto;
using db::valorTextoMax;

namespace {

const QString kMaisTarde = QStringLiteral("\rEfectue a gravação posteriormente.");
// Shared by the outside summary, the check made before numbering and the line loop, so a fifth
// rate is refused in the same words wherever it turns up.
const QString kCincoTaxas = QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes.");

// a and b further apart than passos units of the casas-th decimal.
bool afastados(Currency a, Currency b, int casas, long long passos)
{
    // raw() counts ten-thousandths, so a unit of the casas-th decimal is 10 to the power (4 -
    // casas) of them. With 2 decimals it is 100: 10,03 against 10,01 is a gap of 200, apart for
    // passos 1 but not for passos 2. A gap of exactly passos units still passes.
    long long unidade = 1;
    for (int i = std::clamp(casas, 0, 4); i < 4; ++i) unidade *= 10;
    return std::llabs((a - b).raw()) > passos * unidade;
}

// A money figure with its cents, and the decimals it has beyond them (1,035).
QString valorTexto4(Currency v)
{
    // At most two zeros go, so the cents stay: 2,5000 ends as 2,50, not as 2,5.
    QString s = platform::Format(v, QStringLiteral("#,##0.0000"));
    for (int i = 0; i < 2 && s.endsWith(u'0'); ++i) s.chop(1);
    return s;
}

// A rate as the operator reads it: 23 gives "23%", 6.5 gives "6,5%".
QString taxaTexto(Currency t)
{
    // Four decimals are always printed, so the zeros cut below stop at the point and 20.0000 keeps
    // the zero of its 20.
    QString s = QString::number(t.toDouble(), 'f', 4);
    while (s.endsWith(u'0')) s.chop(1);
    // A whole rate has lost all its decimals by now and would end in a bare point.
    if (s.endsWith(u'.')) s.chop(1);
    return s.replace(u'.', u',') + u'%';
}

// Wraps the value as a Currency, so it is not turned into a double on its way to the statement.
QVariant moeda(Currency v) { return QVariant::fromValue(v); }

using platform::Resultado;
using posting::comEtiqueta;
using posting::falhaDe;
using posting::recusaDe;

} // namespace

// Creates the helpers this object owns and keeps from one document to the next; what a save leaves
// in them is still there for the following one unless it is cleared or loaded again.
ClsAutoDoc::ClsAutoDoc()
    : relogio([] { return platform::HoraAgora(); }),
      docEmUso_(std::make_unique<Cls2004Numeracao>()),
      moveStock_(std::make_unique<clsMoveStock>()),
      moeda_(std::make_unique<clsMoeda>()),
      grupoIvas_(std::make_unique<clsGrupoIvas>()),
      ficha_(std::make_unique<clsFichaEntidade>()),
      editarDoc_(std::make_unique<clsEditarDoc>()),
      documento_(std::make_unique<clsDocumento>()),
      regra_(std::make_unique<cls06Regra>())
{
    // editarDoc_ gets a plain pointer to the numbering object, so both see the type that
    // carregaTipo loads. Replacing docEmUso_ would need this call again.
    editarDoc_->setDocEmUso(docEmUso_.get());
    LimpaLinhas();
    // Zero stands for nothing loaded: the shortcuts by id in carregaEntidade and carregaTipo do
    // not match on 0, so a first save reads both from the database.
    EntidadeID = QStringLiteral("0");
    docEmUso_->setIdTipoDoc(0);
    // Passed to moveStock_ as SemControlo just before the movement, so a caller who wants the
    // other setting changes it before saving.
    IgnoraStock = true;
    // While this is false gravaLinhas skips the lines without a product. gravar turns it on for
    // the imports and does not turn it off afterwards.
    mLinhasTexto = false;
}

// Defined here because unique_ptr needs the complete helper classes to destroy them, and this is
// where their headers are included.
ClsAutoDoc::~ClsAutoDoc() = default;

// Gives the helpers the same connection that cn() uses, so their statements fall in the same
// transaction as the ones made here. The pointer is borrowed: the connection must outlive its use
// by this object.
void ClsAutoDoc::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    docEmUso_->setAdoNum(cn);
    moveStock_->setAdoST(cn);
    moeda_->mAdoCn = cn;
    editarDoc_->setAdoCn(cn);
    documento_->AdoDoc = cn;
    regra_->setAdoCn(cn);
}

// A connection that was not set becomes a DbError, which gravar's catch turns into a failed result
// instead of a null pointer being followed.
db::Connection& ClsAutoDoc::cn() const
{
    if (!adoCn_) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    return *adoCn_;
}

// The working date when the caller has set a valid one, else the system's.
QDate ClsAutoDoc::hoje() const { return DataTrabalho.isValid() ? DataTrabalho : platform::Hoje(); }

// --- line buffer ---------------------------------------------------------------------------------

void ClsAutoDoc::LimpaLinhas()
{
    mNumLinhas = 0;
    // Lines count from 1 and slot 0 stays unused, so the buffer is longer than the line count.
    // mNumLinhas, not the vector's size, says how many lines there are.
    mLinhas.assign(2, LinhaAutoDoc{});
    // Clearing the lines also goes back to the company's base currency, so another currency has to
    // be set after this call, not before it.
    moeda_->MoedaActual = config::empresa().MoedaBase;
    moeda_->IdMoedaActual = 0;
}

// Keeps the unloading address until RegistarCarga writes it. LimpaLinhas does not clear it, so a
// second document on the same object keeps the earlier address unless this is called again. For a
// document imported with its number, a blank sMorada cancels the load record.
void ClsAutoDoc::RecebeDadosDescarga(const QString& sMorada, const QString& sCPostal, const QString& sLocalidade, const QString& sPais,
                                     const QString& sNotas)
{
    mMoradaDescarga = sMorada;
    mCPostalDescarga = sCPostal;
    mLocalidadeDescarga = sLocalidade;
    mPaisDescarga = sPais;
    mNotasDescarga = sNotas;
}

namespace {
// Fills the input part of a line and leaves its Tot... fields alone; those come from
// InserirLinhaPronta and are read for stock documents only.
void copiaDados(ClsAutoDoc::LinhaAutoDoc& l, const ClsAutoDoc::DadosLinha& d)
{
    l.IdProduto = d.IdProduto;
    l.RefProduto = d.RefProduto;
    l.DescProduto = d.DescProduto;
    l.Qt = d.qt.toDouble();
    l.IdArmazem = d.IdArmazem;
    l.LoteID = d.LoteID;
    l.Pvp = d.Pvp;
    l.Desconto1 = d.Desconto1;
    l.Desconto2 = d.Desconto2;
    // DadosLinha has no such discounts, but the slot may hold an earlier line, so they are reset
    // rather than left.
    l.Desconto3 = l.Desconto4 = l.Desconto5 = Currency();
    l.ValDesc1 = l.ValDesc2 = Currency();
    l.Unidade = d.Unidade;
    l.Observacoes = d.Observacoes;
    l.TxIva = d.TxIva;
    // Prices are taken as being without VAT; the line calculation and the sharing of cents both
    // read this mark.
    l.IvaInc = 0;
    l.Iliquido = d.Iliquido;
    l.TemPlacas = !d.vPlacas.isZero();
    l.DimX = d.vDimX;
    l.DimY = d.vDimY;
    l.DimZ = d.vDimZ;
    l.Placas = d.vPlacas;
    l.DescElem = d.sDescElem;
    l.LinhaOriID = d.LinhaOriID;
}
} // namespace

void ClsAutoDoc::InserirLinha(int Linha, const DadosLinha& d)
{
    if (Linha < 1) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    if (Linha > mNumLinhas) {
        mNumLinhas = Linha;
        // One more than the line number, for the unused slot 0.
        mLinhas.resize(size_t(Linha) + 1);
    }
    copiaDados(mLinhas[size_t(Linha)], d);
}

// For lines whose totals were worked out elsewhere. A stock document is stored from these totals,
// after rounding and checks, while the other kinds recalculate from price, quantity and discounts
// and ignore them.
void ClsAutoDoc::InserirLinhaPronta(int Linha, const DadosLinha& d, const TotaisLinha& t)
{
    if (Linha < 1) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    if (Linha > mNumLinhas) {
        mNumLinhas = Linha;
        mLinhas.resize(size_t(Linha) + 1);
    }
    LinhaAutoDoc& l = mLinhas[size_t(Linha)];
    copiaDados(l, d);
    l.TotIliquido = t.vTotIliquido;
    l.TotLiquido = t.vTotLiquido;
    l.TotDescontos = t.vTotDescontos;
    l.TotIva = t.vTotIva;
    // Net plus VAT: 100,00 and 23,00 give 123,00.
    l.TotLinha = t.vTotLiquido + t.vTotIva;
}

const ClsAutoDoc::LinhaAutoDoc& ClsAutoDoc::Linha(int i) const
{
    if (i < 1 || i > mNumLinhas) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    return mLinhas[size_t(i)];
}

// --- VAT summary buffer --------------------------------------------------------------------------

void ClsAutoDoc::ResumoIvaClear() { mResumoIva.assign(4, LinhaResumoIva{}); }

// Puts one rate of the outside summary in the first free of the four groups that ResumoIvaClear
// makes, so that call comes first for each document. A rate given twice takes two groups;
// confereResumoExterno adds them together again.
Resultado ClsAutoDoc::ResumoIvaAdd(Currency vTx, Currency vIncidencia, Currency vValorIva)
{
    if (mResumoIva.size() < 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    for (LinhaResumoIva& r : mResumoIva) {
        // -1 marks a free group, since 0 is a real rate and could not.
        if (r.Taxa == Currency(-1)) {
            r.Taxa = vTx;
            r.Incidencia = vIncidencia;
            r.ValorIva = vValorIva;
            return Resultado::feito();
        }
    }
    return Resultado::recusada(kCincoTaxas);
}

// --- header --------------------------------------------------------------------------------------

Resultado ClsAutoDoc::insereCabecalho(bool stock)
{
    try {
        Cls2004Numeracao& t = *docEmUso_;
        const config::Cls2004Empresa& emp = config::empresa();
        Currency totIli, totDesc, totIva;
        // A stock header goes in with zero totals. Whatever is stored here is provisional, because
        // actualizaTotais writes the final figures once the lines are in.
        if (!stock) {
            totIli = mTotIli;
            totDesc = mTotDesc;
            totIva = mTotIva;
        }
        const Currency totDoc = totIli - totDesc + totIva;
        const double cambio = emp.MoedaBase == 1 ? moeda_->TaxaConvActualEsc : moeda_->TaxaConvActualEuro;
        // The number as printed: a stock type numbered by month prints its month's number with
        // the year and month in its mask.
        QString mascara = t.FormatoDoc();
        // Only the printed text can change to the month's number; NumDocumento below keeps
        // DocNumero in both cases.
        qint64 numero = DocNumero;
        if (stock && t.NumeraMensal()) {
            qint16 digitos = t.fmtNumDigitos();
            mascara = t.FormatNumDoc(digitos, true);
            // DocAnoMes is the year times 100 plus the month: 202403 puts 2024 in [A] and, padded
            // to two digits, 03 in [M].
            mascara.replace(QStringLiteral("[A]"), QString::number(DocAnoMes / 100));
            mascara.replace(QStringLiteral("[M]"), QStringLiteral("%1").arg(DocAnoMes % 100, 2, 10, QLatin1Char('0')));
            numero = DocNumMes;
        }
        // Held to 50 characters. The same text goes to the DocumentoGravado callback at the end of
        // the save.
        DocTexto = Cls2004Numeracao::FormatarNumero(numero, mascara).left(50);
        // The entity id is written as a number: anything else is refused as the classic
        // statement was, never pasted into it.
        bool idOk = false;
        const qlonglong idEntidade = EntidadeID.trimmed().toLongLong(&idOk);
        if (!idOk) throw db::DbError(-1, QStringLiteral("IDEntidade inválido: ") + EntidadeID);
        // Two digits for each part, so 9 and 5 give "09:05".
        const auto hora = [](int h, int m) {
            return QStringLiteral("%1:%2").arg(h % 100, 2, 10, QLatin1Char('0')).arg(m % 100, 2, 10, QLatin1Char('0'));
        };
        const clsFichaEntidade& f = *ficha_;
        documento::Cabecalho c;
        c.TipoDestDocumento = mTipoDest;
        c.NumDocumento = DocNumero;
        c.TxtNumDocumento = DocTexto;
        c.IdTipoDoc = t.IdTipoDoc();
        c.entidade(f);
        // Set after the entity's card has been copied in, so the id checked above is the one
        // stored whatever the card fills in.
        c.IdEntidade = idEntidade;
        c.DataEmiDocumento = DocData;
        c.DataVencDocumento = DocDataVenc;
        c.LocalCarga = mLocalCarga;
        c.DataCarga = DocDataCarga;
        c.HoraCarga = hora(mHoraCarga, mMinutoCarga);
        c.LocalDescarga = mLocalDescarga;
        // gravar sets DocDataDescarga for stock documents only; the other kinds unload on the
        // loading date.
        c.DataDescarga = stock ? DocDataDescarga : DocDataCarga;
        c.HoraDescarga = hora(mHoraDescarga, mMinutoDescarga);
        c.DescPagDocumento = mDescPag;
        c.NDiasPagDocumento = mDiasPag;
        c.totais.TotIli = totIli;
        c.totais.TotDesc = totDesc;
        c.totais.TotIva = totIva;
        c.totais.TotDoc = totDoc;
        // Takes no arguments and has only the figures already in totais to work from, so it has to
        // follow them.
        c.totais.calculaEuros();
        c.TipoPvpDocumento = mTipoPvp;
        c.MeioExpDocumento = mMeioExp;
        c.IsentoIva = mIsentoIva;
        c.MercCEEDoc = mMercCEE;
        // The row counts the currency one lower than MoedaActual does: 1 is stored as 0.
        c.MoedaDocumento = int(moeda_->MoedaActual) - 1;
        c.RefExtDocumento = RefExterna;
        c.RefIntDocumento = RefInterna;
        c.ControloUser = users::userFact().CODIGO;
        c.ControloData = c.Registo = hoje();
        c.ObsDoc = Notas;
        c.IdArmazemRef = ArmazemID;
        c.IdVendedor = mIdVendedor;
        c.CambioDocumento = cambio;
        c.IdMoedaDocumento = moeda_->IdMoedaActual;
        c.NumSeqEntidadeDoc = t.NumeroDaEntidade();
        c.CodPaisDocumento = f.mCodigoPais.left(2);
        // gravar fills these three for stock documents only. For another kind they could still
        // hold an earlier document's values, so the row's defaults stay.
        if (stock) {
            c.AnoMesDoc = DocAnoMes;
            c.NumeroMesDoc = DocNumMes;
            c.DataDocumento = DocDataPapel;
        }
        // The lines, totals, load record, signature and stock movement all find the document
        // through this id.
        DocID = documento::insereCabecalho(cn(), c);
        return Resultado::feito();
    } catch (const std::exception& e) {
        // The operator's words as ever; the kind and the engine's own words as the connection gave them.
        return posting::falhaSob(e, QStringLiteral("Documentos em uso por outro utilizador.") + kMaisTarde);
    }
}

// --- lines ---------------------------------------------------------------------------------------

Resultado ClsAutoDoc::gravaLinhas(bool stock)
{
    // mTotDesc is added up line by line below and must start from zero; the other two get their
    // values in actualizaTotais.
    mTotIli = mTotDesc = mTotIva = Currency();
    // What went to the failure log is the lines being written.
    std::vector<documento::Linha> linhas;
    QString textoLote;
    // Declared outside the loop so that naLinha, and through it the refusals and the catch, can
    // name the line that was being worked on.
    int i = 0;
    const auto naLinha = [&] { return QStringLiteral("Erro na Linha Nº") + QString::number(i) + QStringLiteral(" - "); };
    // Logs the failure with the lines gathered so far and hands the same result back, so one
    // return statement does both.
    const auto regista = [&](const Resultado& r) {
        DV2004RotinasBase::RegistaFicheiroLog(r.paraRegisto() + QStringLiteral("\r\n---\r\n") + textoLote, QStringLiteral("LOG_AUTODOC_ERR"));
        return r;
    };
    try {
        // A stock document is written with its VAT on each rate's total, whatever the setting.
        const int casas = CalculoValores::NumeroCasasDecimais(config::configBase().PvpFormato);
        grupoIvas_->Inicializar(stock || config::configBase().CalculoIvaFinal, false);
        grupoIvas_->setCasasDecimais(casas);
        std::vector<CalculoValores::LinhaIva> ivas; // the product lines, in the order of their rows
        // Text lines have no VAT entry, so positions in the two lists differ: ivas[k] belongs to
        // linhas[linhasIva[k]]. Product, text, product gives {0, 2}.
        std::vector<size_t> linhasIva;
        bool partilha = true;
        const int n = mNumLinhas;
        const QString utilizador = users::userFact().CODIGO;
        const QDate dia = platform::Hoje();
        for (i = 1; i <= n; ++i) {
            const LinhaAutoDoc& l = mLinhas[size_t(i)];
            const bool texto = l.IdProduto < 1;
            // A skipped line leaves its number unused: rows are numbered by their place in the
            // buffer, so the stored numbers may have gaps.
            if (texto && !mLinhasTexto) continue;
            Currency iliquido, descontos, liquido, iva;
            // An exempt entity overrides the rate of each line, so the calculation, the summary
            // and the stored row all use 0.
            const Currency taxa = mIsentoIva != 0 ? Currency() : l.TxIva;
            if (!texto) {
                if (stock) {
                    // The outside figures to the currency's decimals, the VAT by the one rule; a
                    // line's VAT further from it than the rounding stays as given, for the
                    // signer to refuse, and then no cent is shared.
                    const auto emCasas = [&](Currency v) { return platform::arredonda(v, casas, platform::Rounding::HalfUp); };
                    iliquido = emCasas(l.TotIliquido);
                    descontos = emCasas(l.TotDescontos);
                    liquido = emCasas(l.TotLiquido);
                    // One unit of rounding is put on the discount, so that gross less discount is
                    // exactly the net: 10,01 less 1,00 against a net of 9,00 makes the discount
                    // 1,01. A wider gap is kept as given.
                    if (!afastados(iliquido - descontos, liquido, casas, 1)) descontos = iliquido - liquido;
                    // The rate is held as a percentage and the rule takes a factor: 23 becomes
                    // 0,23, and a net of 100,00 gives 23,00.
                    iva = CalculoValores::CalculaIva(0, liquido, taxa.mulDouble(0.01), casas);
                    // With 23,00 calculated, an outside 23,01 is one unit away and is replaced by
                    // 23,00, while 23,05 stays as it came and turns the sharing off for the whole
                    // document.
                    if (afastados(l.TotIva, iva, casas, 1)) {
                        iva = emCasas(l.TotIva);
                        partilha = false;
                    }
                    if (!grupoIvas_->Acumular(taxa.toDouble(), liquido.toDouble(), iva.toDouble(), descontos.toDouble(), false, true, Currency()))
                        return regista(Resultado::recusada(naLinha() + kCincoTaxas));
                    mTotDesc += descontos;
                } else {
                    // A new calculator for each line, so no discount or total of the previous one
                    // is carried over.
                    clsCalculoLinha c;
                    c.setAnulaIliquido(false);
                    c.setColunaPVP(false);
                    for (int k = 0; k < 5; ++k) c.setDescTotal(k, Currency());
                    c.setIliquido(l.Iliquido);
                    c.setPvp(l.Pvp);
                    c.setQuant(l.Qt);
                    c.setIva(taxa);
                    c.setMoeda(moeda_->MoedaActual);
                    const Currency d[5] = {l.Desconto1, l.Desconto2, l.Desconto3, l.Desconto4, l.Desconto5};
                    for (int k = 0; k < 5; ++k) c.setTxDE(k, d[k]);
                    c.setValD1(l.ValDesc1);
                    c.setValD2(l.ValDesc2);
                    // Works on what the setters above left, so it comes after all of them and
                    // before the four results are read.
                    c.Calculo(mIsentoIva, l.IvaInc);
                    iliquido = c.Iliquido();
                    descontos = c.Descontos();
                    liquido = c.Liquido();
                    iva = c.IvaTotal();
                    // A fifth rate is left out of the summary: the document is refused, never
                    // stored with a total short of its lines.
                    if (!grupoIvas_->Acumular(taxa.toDouble(), liquido.toDouble(), iva.toDouble(), descontos.toDouble(), l.IvaInc == 1, true,
                                              Currency()))
                        return regista(Resultado::recusada(naLinha() + kCincoTaxas));
                    mTotDesc += descontos;
                }
            }
            // Documents that are not imports start with warehouse 0 and take the first one found
            // on a line that is stored. actualizaTotais then writes it to the header as
            // IdArmazemRef.
            if (ArmazemID == 0) ArmazemID = l.IdArmazem;
            // Blanks the amounts of a text line. Its description, unit, warehouse and notes are
            // still stored.
            const auto num = [&](Currency v) { return texto ? Currency() : v; };
            documento::Linha r;
            r.IdProduto = texto ? 0 : l.IdProduto;
            r.RefProduto = texto ? QString() : l.RefProduto;
            r.DesProduto = l.DescProduto;
            r.QuantLinhaDoc = r.QtRealLinhaDoc = texto ? 0.0 : l.Qt;
            r.UnidLinhaDoc = l.Unidade;
            r.PVPLinhadoc = num(l.Pvp);
            r.Desc1LinhaDoc = num(l.Desconto1);
            r.Desc2LinhaDoc = num(l.Desconto2);
            r.ValDesc1LinhaDoc = num(l.ValDesc1);
            r.ValDesc2LinhaDoc = num(l.ValDesc2);
            r.IvaLinhaDoc = num(taxa);
            r.IliquidoLinhaDoc = num(iliquido);
            r.NumLinhaDoc = i;
            r.LiquidoLinhaDoc = num(liquido);
            r.IvaIncLinhaDoc = texto ? 0 : l.IvaInc;
            r.TotIvaLinhaDoc = num(iva);
            r.TotDescLinhaDoc = num(descontos);
            r.NumElemLinhaDoc = num(l.Placas).toDouble();
            r.DescElemLinhaDoc = texto ? QString() : l.DescElem;
            r.DimXLinhaDoc = num(l.DimX).toDouble();
            r.DimYLinhaDoc = num(l.DimY).toDouble();
            r.DimZLinhaDoc = num(l.DimZ).toDouble();
            r.IdLinOrigem = texto ? 0 : l.LinhaOriID;
            r.DtLimiteEncLinhaDoc = DocData;
            r.IdArmazemLinhaDoc = l.IdArmazem;
            r.ObsLinhaDoc = l.Observacoes;
            r.ControloUser = utilizador;
            r.ControloData = r.Registo = dia;
            r.IdLote = texto ? 0 : l.LoteID;
            r.D3LinhaDoc = num(l.Desconto3);
            r.D4LinhaDoc = num(l.Desconto4);
            r.D5LinhaDoc = num(l.Desconto5);
            if (!texto) {
                ivas.push_back({taxa, r.IvaIncLinhaDoc == 1, liquido, iva});
                // Taken before the push_back below, so the current size is the position this row
                // is about to get.
                linhasIva.push_back(linhas.size());
            }
            linhas.push_back(std::move(r));
            // Read from l, because r has just been moved into the list.
            textoLote += QStringLiteral("linha %1: %2 x %3\r\n").arg(i).arg(l.RefProduto).arg(l.Qt);
        }
        // VAT on the total: each rate's VAT rounded once, its lines' cents shared to it.
        if (grupoIvas_->CalculoIvaFinalDoc() && partilha) {
            // Three lines of 0,10 at 23% give 0,02 each, 0,06 in all, while the rate's total of
            // 0,30 gives 0,07. The missing cent goes to the lines, so that they add up to the VAT
            // in the summary.
            CalculoValores::RepartirIvaDoTotal(ivas, casas);
            for (size_t k = 0; k < ivas.size(); ++k) {
                documento::Linha& r = linhas[linhasIva[k]];
                // A price with VAT: the cent moves between its net and its VAT, its gross with the net.
                r.IliquidoLinhaDoc += ivas[k].liquido - r.LiquidoLinhaDoc;
                // The net may change only now: the gross above was moved by the difference between
                // the new net and the one still in the row.
                r.LiquidoLinhaDoc = ivas[k].liquido;
                r.TotIvaLinhaDoc = ivas[k].iva;
            }
        }
        // Compared after the sharing, so with the nets that will be stored, and before the insert,
        // so that a document that disagrees stores no line.
        if (stock)
            if (const Resultado r = confereResumoExterno(ivas, casas); !r) return regista(r);
        documento::insereLinhas(cn(), DocID, linhas);
    } catch (const std::exception& e) {
        return regista(falhaDe(e, naLinha()));
    }
    // The totals have their own try, so that for a stock document a failure here is labelled as
    // one of totals and not of a line.
    try {
        actualizaTotais(DocID);
        return Resultado::feito();
    } catch (const std::exception& e) {
        // Only the kinds other than stock write this failure to the log file.
        if (!stock) return regista(falhaDe(e, naLinha()));
        return falhaDe(e, QStringLiteral("CALCULAR TOTAIS:"));
    }
}

// --- the outside stock document's own figures --------------------------------------------------

Resultado ClsAutoDoc::confereResumoExterno(const std::vector<CalculoValores::LinhaIva>& linhas, int casas) const
{
    // What the lines give by rate (each line's net in cents, each rate's VAT rounded once)
    // against the outside summary: each of the outside system's roundings may take a unit.
    struct Taxa { Currency base, iva, baseExterna, ivaExterno; long long linhas = 0; };
    // Keyed by the raw rate, so two rates share an entry only when they are equal to the fourth
    // decimal.
    std::map<long long, Taxa> taxas;
    for (const CalculoValores::LinhaIva& l : linhas) {
        Taxa& t = taxas[l.taxa.raw()];
        t.base += l.liquido;
        ++t.linhas;
    }
    // Worked out from each rate's base and not summed from the lines, so a line VAT kept as the
    // outside system gave it cannot make the comparison agree with itself.
    for (auto& [chave, t] : taxas) t.iva = CalculoValores::IvaDoTotal(Currency::fromRaw(chave), false, t.base, casas);
    if (mResumoIva.size() < 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    for (const LinhaResumoIva& r : mResumoIva) {
        if (r.Taxa == Currency(-1)) continue;
        // A rate that only the outside summary has gets a new entry here with no lines, which is
        // how the loop below recognises it.
        Taxa& t = taxas[r.Taxa.raw()];
        t.baseExterna += r.Incidencia;
        t.ivaExterno += r.ValorIva;
    }
    const QString inicio = QStringLiteral("Os valores do documento externo não conferem com as linhas: ");
    long long folgaIva = 0, folgaDoc = 0, total = 0;
    Currency iva;
    for (const auto& [chave, t] : taxas) {
        const QString nome = QStringLiteral("IVA a ") + taxaTexto(Currency::fromRaw(chave));
        const QString externo = QStringLiteral(": o documento tem base %1 e IVA %2").arg(valorTexto4(t.baseExterna), valorTexto4(t.ivaExterno));
        if (t.linhas == 0) {
            // An outside group with a rate but no amounts is harmless and passes; with any amount
            // it has no line to stand on and is refused.
            if (t.baseExterna.isZero() && t.ivaExterno.isZero()) continue;
            return Resultado::recusada(inicio + nome + externo + QStringLiteral(", nenhuma linha tem esta taxa"));
        }
        // The base may be off by one unit for each line, the VAT by one more for the rounding of
        // the rate's total. Three lines at 2 decimals allow 0,03 on the base and 0,04 on the VAT.
        if (afastados(t.baseExterna, t.base, casas, t.linhas) || afastados(t.ivaExterno, t.iva, casas, t.linhas + 1))
            return Resultado::recusada(inicio + nome + externo
                                       + QStringLiteral(", as linhas dão base %1 e IVA %2").arg(valorTexto4(t.base), valorTexto4(t.iva)));
        iva += t.iva;
        total += t.linhas;
        folgaIva += t.linhas + 1;
        // The document total carries both tolerances, n for the bases and n + 1 for the VAT. With
        // three lines at one rate and two at another, the slack is 5 units for discounts, 7 for
        // VAT and 12 for the total.
        folgaDoc += 2 * t.linhas + 1;
    }
    Currency bases;
    for (const CalculoValores::LinhaIva& l : linhas) bases += l.liquido;
    // The names are close: mTotalIva, mTotalDesc and mTotalDoc are the outside document's figures,
    // given to GravarDocImportStock, while mTotDesc is the sum of discounts gravaLinhas has just
    // made from the lines.
    if (afastados(mTotalIva, iva, casas, folgaIva) || afastados(mTotalDesc, mTotDesc, casas, total)
        || afastados(mTotalDoc, bases + iva, casas, folgaDoc))
        return Resultado::recusada(inicio
                                   + QStringLiteral("o documento tem total %1, IVA %2 e descontos %3, as linhas dão total %4, IVA %5 e descontos %6")
                                         .arg(valorTexto4(mTotalDoc), valorTexto4(mTotalIva), valorTexto4(mTotalDesc), valorTexto4(bases + iva),
                                              valorTexto4(iva), valorTexto4(mTotDesc)));
    return Resultado::feito();
}

// --- totals --------------------------------------------------------------------------------------

void ClsAutoDoc::actualizaTotais(qint32 id)
{
    using DV2004RotinasBase::TextoParaMoeda;
    // Looked up by the document's id, so the lines must already be stored when this runs.
    const documento::Medidas medidas = documento::medidasLinhas(cn(), id);
    const Currency volumes = Brel2004Rotinas::NumeroVolumes(id, cn());
    Currency taxas[4], bases[4], valores[4];
    // Both kinds from the summary built from the lines' cents: a stock document's outside
    // summary and totals were held to it (confereResumoExterno).
    clsGrupoIvas& g = *grupoIvas_;
    const int calculoIva = g.CalculoIvaFinalDoc() ? 1 : 0;
    // Works on what gravaLinhas accumulated in this same object, so the totals belong right after
    // the line loop, before another document starts the groups again.
    g.RecalcularIVA(config::configBase().PvpFormato);
    const Currency totIva = g.TotalIVA();
    const Currency totDesc = mTotDesc;
    // The gross is built back from the net and the discounts, so the three figures agree with the
    // total: a net of 90,00, discounts of 10,00 and VAT of 20,70 give a gross of 100,00 and a
    // total of 110,70.
    const Currency totIli = g.Mercadoria() + totDesc;
    const Currency totDoc = totIli - totDesc + totIva;
    mTotIli = totIli;
    mTotIva = totIva;
    for (int k = 0; k < 4; ++k) {
        // The summary counts its groups from 1, the arrays from 0. All four are written, used or
        // not.
        taxas[k] = g.taxa(k + 1);
        bases[k] = g.Incidencia(k + 1);
        valores[k] = g.valor(k + 1);
    }
    documento::Totais t;
    t.TotDoc = totDoc;
    t.TotIli = totIli;
    t.TotDesc = totDesc;
    t.TotIva = totIva;
    t.calculaEuros();
    for (int k = 0; k < 4; ++k) {
        t.Iva[k] = taxas[k];
        t.IncIva[k] = bases[k];
        t.ValIva[k] = valores[k];
    }
    // Column names and values are two lists matched by position: a column added to one needs its
    // value at the same place in the other.
    documento::gravaTotais(cn(), id, t,
                           {QStringLiteral("IdArmazemRef"), QStringLiteral("PesoTotDoc"), QStringLiteral("AreaTotDoc"), QStringLiteral("VolTotDoc"),
                            QStringLiteral("NVolumeDoc"), QStringLiteral("TotalComiDoc"), QStringLiteral("PagasComiDoc"), QStringLiteral("EstadoComissaoDoc"),
                            QStringLiteral("CalculoIvaDoc"), QStringLiteral("TipoOriDocumento"), QStringLiteral("IdOriDocumento")},
                           {qlonglong(ArmazemID), moeda(medidas.Peso), moeda(medidas.Area), moeda(medidas.Volume), moeda(volumes),
                            moeda(medidas.Comissao), 0, 0, calculoIva, qlonglong(OrigemTipo), qlonglong(OrigemID)});
}

// --- load data -----------------------------------------------------------------------------------

Resultado ClsAutoDoc::RegistarCarga(bool bDoCarga, qint32 docId, qint32 armazemId)
{
    // No load record wanted is a success, not a refusal, so the save goes on.
    if (!bDoCarga) return Resultado::feito();
    try {
        clsEditarDoc& e = *editarDoc_;
        // editarDoc_ serves one document after another, so the previous load data is cleared
        // before the fields are filled.
        e.LimpaCarga();
        e.setCargaDescarga(9, mCPostalDescarga);
        e.setCargaDescarga(8, mLocalidadeDescarga);
        e.setCargaDescarga(7, mMoradaDescarga);
        e.setCargaDescarga(10, mNotasDescarga);
        e.setCargaDescarga(11, mPaisDescarga);
        // The same mark gravar puts in the header's unloading place when an address was given.
        e.setCargaDescarga(6, QStringLiteral(">"));
        if (const Resultado r = e.GravarInfoCarga(docId, armazemId); !r) return r;
        return Resultado::feito();
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("GRAVAR CARGA:"));
    }
}

// --- save entry points ---------------------------------------------------------------------------

Resultado ClsAutoDoc::GravarDocumentoInterno(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem)
{
    // Type and entity are known by id, so both codes stay empty, and the issue date also serves as
    // the loading date.
    return gravar(Ponto::Interno, DataEmi, DataEmi, IdTipoDoc, {}, EntID, {}, TipoOrigem, IdOrigem, 0, nullptr);
}

Resultado ClsAutoDoc::GravarDocumentoClienteSAFT(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem)
{
    return gravar(Ponto::ClienteSAFT, DataEmi, DataEmi, IdTipoDoc, {}, EntID, {}, TipoOrigem, IdOrigem, 0, nullptr);
}

Resultado ClsAutoDoc::GravarDocumentoImportado(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, const QString& CodEntidade)
{
    // Type and entity come as codes here, so the ids are 0 and the lookups go by code.
    return gravar(Ponto::Importado, DataEmi, DataCarga, 0, CodTipoDoc, 0, CodEntidade, 15, 0, 0, nullptr);
}

Resultado ClsAutoDoc::GravarDocImportadoNumero(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, qint32 NumOrdDocumento,
                                          const QString& CodEntidade, bool& bDoCarga)
{
    // The number comes from outside and is used as it is. bDoCarga goes both ways: gravar sets it
    // to false when there is no unloading address.
    return gravar(Ponto::ImportadoNumero, DataEmi, DataCarga, 0, CodTipoDoc, 0, CodEntidade, 15, 0, NumOrdDocumento, &bDoCarga);
}

Resultado ClsAutoDoc::GravarDocImportStock(const QDate& DataEmi, const QDate& DataPag, const QDate& DataImpress, const QDate& DataCarga,
                                      const QString& Operacao, const QString& sNumExterno, const QString& sCodEnt, const QString& sPagamento,
                                      qint16 iTipoEnt, const QString& sCodDV, Currency vTotalDoc, Currency vTotalDescontos, Currency vTotalIva)
{
    (void)Operacao;
    (void)sNumExterno;
    // Kept before the save starts, because confereResumoExterno compares them with the lines
    // during it.
    mTotalDoc = vTotalDoc;
    mTotalDesc = vTotalDescontos;
    mTotalIva = vTotalIva;
    return gravar(Ponto::Stock, DataEmi, DataCarga, 0, sCodDV, 0, sCodEnt, 16, 0, 0, nullptr, DataPag, DataImpress, sPagamento, iTipoEnt);
}

// Reads the entity into ficha_ and sets what the document takes from it: id, salesperson,
// exemption and, for the client imports, the payment terms. The VAT of the lines depends on it, so
// it runs before they are checked or calculated.
Resultado ClsAutoDoc::carregaEntidade(Ponto p, qint32 EntID, const QString& codigo, qint16 iTipoEnt)
{
    const bool porId = p == Ponto::Interno || p == Ponto::ClienteSAFT;
    // The entity of the previous save is not read again, and the members set below stay as that
    // load left them. An entity given by code is always looked up.
    if (porId && EntidadeID.trimmed().toLongLong() == EntID && EntID != 0) return Resultado::feito();
    QString tabela = QStringLiteral("Cliente");
    if (p == Ponto::Interno) tabela = QStringLiteral("Entidade");
    if (p == Ponto::Stock) {
        switch (iTipoEnt) {
        case 0: tabela = QStringLiteral("Entidade"); break;
        case 1: tabela = QStringLiteral("Cliente"); break;
        case 2: tabela = QStringLiteral("Fornecedor"); break;
        default: tabela = QStringLiteral("ErroEntidade"); break; // no such table: the query fails
        }
    }
    const bool comPagamento = !porId;
    QString sql;
    QVariantList v;
    const QString pais = config::empresa().LicencaPais;
    if (p == Ponto::Interno) {
        sql = QStringLiteral("SELECT E.*, ? AS CodigoPais FROM Entidade AS E WHERE E.IdEntidade = ?");
        v = {pais, qlonglong(EntID)};
    } else {
        // The country is the ISO code, or the table's own code when that is blank, or the
        // company's country when the entity has no row in Paises.
        sql = QStringLiteral("SELECT E.*, CASE WHEN P.IdPais IS NULL THEN ? ELSE CASE WHEN LENGTH(TRIM(COALESCE(P.IsoPais, ''))) = 0 "
                             "THEN P.CodPais ELSE P.IsoPais END END AS CodigoPais");
        if (comPagamento) sql += QStringLiteral(", MP.DescModPag, MP.NDiasModPag");
        sql += QStringLiteral(" FROM ") + tabela + QStringLiteral(" AS E LEFT JOIN Paises AS P ON E.IdPais = P.IdPais");
        if (comPagamento) sql += QStringLiteral(" LEFT JOIN ModoPagamento AS MP ON E.IdModPag = MP.IdModPag");
        // Parameters bind in the order of their question marks: the country in the SELECT list
        // first, the key of the WHERE after it.
        v = {pais};
        if (porId) {
            sql += QStringLiteral(" WHERE E.IdEntidade = ?");
            v << qlonglong(EntID);
        } else {
            sql += QStringLiteral(" WHERE E.CodEntidade = ?");
            v << valorTexto(codigo);
        }
    }
    const db::Recordset rs = cn().Query(sql, v);
    if (rs.isEmpty()) {
        if (porId) return Resultado::recusada(QStringLiteral("Entidade Inválida"));
        if (p == Ponto::Stock) return Resultado::recusada(QStringLiteral("Entidade com o código ") + codigo + QStringLiteral(" não existe..."));
        return Resultado::recusada(QStringLiteral("Cliente com o código ") + codigo + QStringLiteral(" não existe..."));
    }
    clsFichaEntidade& f = *ficha_;
    LeituraFicha::Ler(rs, f);
    f.mCodigoPais = rs.Text(QStringLiteral("CodigoPais")).trimmed();
    // Cleared before it is read back below, so the document does not take the salesperson on the
    // entity's card.
    f.setMIdVendedor(0);
    // From here on this is the id that the numbering and the header use, and the one the shortcut
    // above compares on the next save.
    EntidadeID = QString::number(f.mIdEntidade());
    mIdVendedor = f.mIdVendedor();
    using DV2004RotinasBase::TextoParaMoeda;
    // A column the queried table does not have counts as 0, which lets the different entity tables
    // share the code below.
    const auto inteiro = [&](const QString& c) {
        return rs.HasField(c) ? int(std::llround(TextoParaMoeda(rs.Text(c)).toDouble())) : 0;
    };
    // The absolute value makes a true stored as -1 count the same as 1.
    mIsentoIva = std::abs(inteiro(QStringLiteral("IvaIsentoEntidade")));
    // Kept only for an exempt entity, and values above 2 fall back to 0.
    mMercCEE = mIsentoIva != 0 ? std::abs(inteiro(QStringLiteral("MercCEEEntidade"))) : 0;
    if (mMercCEE > 2) mMercCEE = 0;
    mTipoPvp = -1;
    if (p == Ponto::Importado || p == Ponto::ImportadoNumero) {
        mDescPag = rs.Text(QStringLiteral("DescModPag")).trimmed();
        mDiasPag = inteiro(QStringLiteral("NDiasModPag"));
        // Replaces the provisional due date set by gravar, and needs DocData set before this call:
        // 15 January 2024 with 30 days gives 14 February. A stock document brings its own due
        // date.
        DocDataVenc = DocData.addDays(mDiasPag);
    }
    return Resultado::feito();
}

Resultado ClsAutoDoc::carregaTipo(Ponto p, qint32 IdTipoDoc, const QString& codigo, qint16 iTipoEnt, qint32 NumOrdDocumento)
{
    Cls2004Numeracao& t = *docEmUso_;
    const bool porId = p == Ponto::Interno || p == Ponto::ClienteSAFT;
    const bool comPrefixo = p == Ponto::ImportadoNumero || p == Ponto::Stock;
    const bool mesmo = porId ? (t.IdTipoDoc() == IdTipoDoc && IdTipoDoc != 0) : (!t.CODIGO().isEmpty() && t.CODIGO() == codigo);
    if (mesmo) return Resultado::feito();
    if (const Resultado r = porId ? t.CarregaDocumento(IdTipoDoc, QString()) : t.CarregaDocumento(0, codigo); !r)
        return comPrefixo ? comEtiqueta(r, QStringLiteral("TIPO DOCUMENTO:")) : r;
    const QString cod = t.CODIGO();
    const QString doc = QStringLiteral("Documento [") + cod;
    switch (p) {
    case Ponto::Interno:
        if (t.TipoEntidade() != 0) return Resultado::recusada(QStringLiteral("Documento indicado não é um documento interno."));
        return Resultado::feito();
    case Ponto::ClienteSAFT:
    case Ponto::Importado:
        if (t.TipoEntidade() != 1) return Resultado::recusada(QStringLiteral("Documento indicado não é um documento de Clientes."));
        return Resultado::feito();
    case Ponto::ImportadoNumero:
        if (t.TipoEntidade() != 1) return Resultado::recusada(doc + QStringLiteral("] indicado não é um documento de Clientes."));
        if (t.Bloqueado()) return Resultado::recusada(doc + QStringLiteral("] está bloqueado."));
        if (!t.Activo()) return Resultado::recusada(doc + QStringLiteral("] não está activo."));
        if (!t.DocumentoRemoto()) return Resultado::recusada(doc + QStringLiteral("] não é um documento remoto."));
        // Two sale points importing the same outside number would both find it free: the
        // type's row is taken first, so the second waits for the first's commit and then finds
        // its number there.
        db::reservaTipo(cn(), t.IdTipoDoc());
        // The classic test is a no-op update whose count says whether the number is taken.
        if (cn().Exec(QStringLiteral("UPDATE Documento SET Registo = Registo WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                    {qlonglong(t.IdTipoDoc()), qlonglong(NumOrdDocumento)})
            != 0)
            return Resultado::recusada(doc + QStringLiteral(" Nº ") + QString::number(NumOrdDocumento) + QStringLiteral("] já existe no sistema."));
        return Resultado::feito();
    case Ponto::Stock:
        if (t.TipoEntidade() != iTipoEnt) return Resultado::recusada(doc + QStringLiteral("] tipo de entidade inválida."));
        if (t.Bloqueado()) return Resultado::recusada(doc + QStringLiteral("] está bloqueado."));
        if (!t.Activo()) return Resultado::recusada(doc + QStringLiteral("] não está activo."));
        // Rules that cannot be read write nothing: their refusal would have stopped it.
        if (const platform::ResultadoDe<bool> c = regra_->LoadRegrasLivres(t.Regra()); !c) return c.resultado();
        return Resultado::feito();
    }
    return Resultado::feito();
}

// The lines' VAT rates fit the summary's four groups (exempt entities store every line at 0).
bool ClsAutoDoc::taxasCabem() const
{
    // A local summary fed with zero amounts: only the number of different rates is tested, and
    // grupoIvas_ is left alone. With an exempt entity every product line falls in the one group of
    // rate 0.
    clsGrupoIvas g;
    g.Inicializar(config::configBase().CalculoIvaFinal, false);
    for (int i = 1; i <= mNumLinhas; ++i) {
        const LinhaAutoDoc& l = mLinhas[size_t(i)];
        if (l.IdProduto < 1) continue;
        if (!g.Acumular((mIsentoIva != 0 ? Currency() : l.TxIva).toDouble(), 0, 0, 0, false, true, Currency())) return false;
    }
    return true;
}

// The single path of the five entry points. Each step returns at once when refused and does not
// remove rows already written, and nothing is committed or rolled back here: the caller runs it in
// a transaction and undoes it when the result is a failure.
Resultado ClsAutoDoc::gravar(Ponto p, const QDate& DataEmi, const QDate& DataCarga, qint32 IdTipoDoc, const QString& codTipo, qint32 EntID,
                        const QString& codEnt, qint32 TipoOrigem, qint32 IdOrigem, qint32 NumOrdDocumento, bool* bDoCarga,
                        const QDate& DataPag, const QDate& DataImpress, const QString& sPagamento, qint16 iTipoEnt)
{
    const bool stock = p == Ponto::Stock;
    const bool importa = p == Ponto::Importado || p == Ponto::ImportadoNumero || stock;
    try {
        mTipoDest = p == Ponto::Interno ? 0 : (stock ? iTipoEnt : 1);
        if (importa) mLinhasTexto = true;
        clsProcessa processa;
        processa.Limpar();
        // The dates come first because carregaEntidade counts the payment days from DocData.
        DocData = DataEmi;
        DocDataVenc = stock ? DataPag : DataEmi;
        DocDataCarga = DataCarga;
        if (stock) {
            DocDataDescarga = DataCarga;
            DocDataPapel = DataImpress;
        }
        if (const Resultado r = carregaEntidade(p, EntID, codEnt, iTipoEnt); !r) return r;
        // Needs the exemption just loaded, and comes before the numbering so that a fifth rate
        // does not use up a number. Stock documents meet the same limit in gravaLinhas.
        if (!stock && !taxasCabem()) return Resultado::recusada(kCincoTaxas);
        if (stock) {
            mDescPag = sPagamento;
            // Here the days follow from the dates and not the other way round: 1 to 31 March is
            // 30.
            mDiasPag = int(DocData.daysTo(DocDataVenc));
        }
        // The clock can be replaced by the caller; if it has been emptied the system's time is
        // used. One reading serves loading and unloading.
        const QTime agora = relogio ? relogio() : platform::HoraAgora();
        mHoraCarga = mHoraDescarga = agora.hour();
        mMinutoCarga = mMinutoDescarga = agora.minute();
        // The imports take these texts from the document type further down, once carregaTipo has
        // loaded it.
        if (!importa) {
            mLocalCarga = QStringLiteral("AUTOMÁTICO");
            mMeioExp = users::userFact().CODIGO;
            mLocalDescarga = QStringLiteral("AUTOMÁTICO");
            mDescPag = QStringLiteral("-X-");
        }
        if (const Resultado r = carregaTipo(p, IdTipoDoc, codTipo, iTipoEnt, NumOrdDocumento); !r) return r;
        Cls2004Numeracao& t = *docEmUso_;
        qint32 numero = NumOrdDocumento;
        // A document imported with its number keeps it; the others draw theirs here, after the
        // type and entity are known, since the numerator is given both.
        if (p != Ponto::ImportadoNumero) {
            fiscal::Numerador numerador;
            const platform::ResultadoDe<qint32> numerado = numerador.numera(t, DocData, qint32(EntidadeID.trimmed().toLongLong()));
            if (!numerado)
                return stock ? comEtiqueta(numerado.resultado(), QStringLiteral("(DOC)-(")
                                                                      + QDateTime(DocData, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                                      + QStringLiteral(") - "))
                             : numerado.resultado();
            numero = *numerado;
        }
        if (importa) {
            mLocalCarga = t.TextoDefault(3);
            mMeioExp = t.TextoDefault(5);
            mLocalDescarga = t.TextoDefault(4);
            if (p == Ponto::ImportadoNumero) {
                // bDoCarga points somewhere only for ImportadoNumero, the other entry points pass
                // null, so it may be followed only inside this branch.
                if (mMoradaDescarga.trimmed().isEmpty()) *bDoCarga = false;
                else mLocalDescarga = QStringLiteral(">");
            }
            if (stock) mLocalDescarga.clear();
        }
        OrigemID = IdOrigem;
        OrigemTipo = TipoOrigem;
        // An import uses the warehouse of its type. For the others 0 leaves the choice to the
        // lines, in gravaLinhas.
        ArmazemID = importa ? t.Armazem() : 0;
        DocNumero = numero;
        if (stock) {
            // Read after the numbering above, from the same object that was numbered.
            DocNumMes = t.NumGeradoMes();
            DocAnoMes = DocData.year() * 100 + DocData.month();
        }
        // The header goes first because the lines are stored under the DocID it yields.
        if (const Resultado r = insereCabecalho(stock); !r) return r;
        if (const Resultado r = gravaLinhas(stock); !r) return r;
        clsEditarDoc& e = *editarDoc_;
        if (stock) {
            cls06Regra& r = *regra_;
            const QString utilizador = users::userFact().CODIGO;
            // Two different failures: rules that could not be evaluated return their own result,
            // while rules evaluated and broken become a refusal with the first message. With no
            // active rules the document passes.
            const auto regras = [&](qint32 operacao) {
                if (!r.Activa) return Resultado::feito();
                r.PrepararValidacao();
                const platform::ResultadoDe<bool> v = r.ValidarRegras(operacao, DocID, QString(), utilizador);
                if (!v) return v.resultado();
                if (*v) return Resultado::feito();
                return recusaDe(cn(), QStringLiteral("Regra(s):") + r.MsgErro(1));
            };
            // Operation 0 is checked before signing, so a broken rule stops a document that has no
            // signature yet; operation 5 is checked after the change of state.
            if (const Resultado a = regras(0); !a) return a;
            // Comes after gravaLinhas has written the final totals, so the signature is made over
            // figures that the steps here no longer change.
            if (const Resultado a = fiscal::assina({.editor = e, .numero = DocNumero, .documento = DocID, .data = DocData}); !a)
                return comEtiqueta(a, QStringLiteral("(ASS) "));
            if (const Resultado c = e.PreencherInfoNCombustivel(DocID); !c) return comEtiqueta(c, QStringLiteral("(ASS) "));
            // Left empty: no payment goes with this document.
            std::unique_ptr<clsPagamento> semPagamento;
            if (const Resultado a = documento_->ActualizarDoc(DocID, semPagamento, false, true); !a) return comEtiqueta(a, QStringLiteral("(ACT) "));
            if (const Resultado m = documento_->MudarEstado(DocID, 0, 1, true, QString()); !m) return comEtiqueta(m, QStringLiteral("(M.E) "));
            if (const Resultado a = regras(5); !a) return a;
        } else {
            if (p == Ponto::ImportadoNumero) {
                // ArmazemID is the type's warehouse or, when that is 0, the one gravaLinhas took
                // from a line.
                if (const Resultado c = RegistarCarga(*bDoCarga, DocID, ArmazemID); !c) return c;
                if (const Resultado c = e.PreencherInfoNCombustivel(DocID); !c) return c;
            }
            // Signed where its series signs, else its number text written: a document of the series
            // without them stops the series' next sale, or leaves it chained over no signature.
            if (const Resultado a = fiscal::assina({.editor = e, .numero = DocNumero, .documento = DocID, .data = DocData}); !a) return a;
            moveStock_->SemControlo = IgnoraStock;
            if (p == Ponto::Interno) moveStock_->OperacaoInventario = TipoOrigem == 2;
            qint32 fase = mIdVendedor;
            short linhas = 0;
            bool procST = true, ignorarST = false;
            if (Resultado s = moveStock_->ActualizarStockDoc(DocID, t, processa, short(mTipoDest), DocData, fase, linhas, procST, ignorarST); !s)
                return s;
            // Reached only when the stock movement has succeeded.
            cn().Exec(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {qlonglong(DocID)});
        }
        // The callback is given a copy, so DocTexto keeps the text that was stored. It runs once
        // all the steps have succeeded, though the caller may still have to commit.
        QString texto = DocTexto;
        if (DocumentoGravado) DocumentoGravado(texto);
        return Resultado::feito();
    } catch (const std::exception& ex) {
        // Catches what the helpers and cn() throw, so the caller has one kind of answer to look
        // at, labelled with the sort of save that failed.
        return falhaDe(ex, stock ? QStringLiteral("GRAVAR DOC. STOCK:") : QStringLiteral("GRAVAR:"));
    }
}
