#include "posting/ClsAutoDoc.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "documents/CalculoValores.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsMoeda.h"
#include "documents/clsProcessa.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "posting/clsEditarDoc.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using db::valorData;
using db::valorTexto;
using db::valorTextoMax;

namespace {

const QString kMaisTarde = QStringLiteral("\rEfectue a gravação posteriormente.");

QVariant moeda(Currency v) { return QVariant::fromValue(v); }


QString descricao(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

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
    editarDoc_->setDocEmUso(docEmUso_.get());
    LimpaLinhas();
    EntidadeID = QStringLiteral("0");
    docEmUso_->setIdTipoDoc(0);
    IgnoraStock = true;
    mLinhasTexto = false;
}

ClsAutoDoc::~ClsAutoDoc() = default;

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

db::Connection& ClsAutoDoc::cn() const
{
    if (!adoCn_) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    return *adoCn_;
}

QDate ClsAutoDoc::hoje() const { return DataTrabalho.isValid() ? DataTrabalho : platform::Hoje(); }

// --- line buffer ---------------------------------------------------------------------------------

void ClsAutoDoc::LimpaLinhas()
{
    mNumLinhas = 0;
    mLinhas.assign(2, LinhaAutoDoc{});
    moeda_->MoedaActual = config::empresa().MoedaBase;
    moeda_->IdMoedaActual = 0;
}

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
    l.Desconto3 = l.Desconto4 = l.Desconto5 = Currency();
    l.ValDesc1 = l.ValDesc2 = Currency();
    l.Unidade = d.Unidade;
    l.Observacoes = d.Observacoes;
    l.TxIva = d.TxIva;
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

bool ClsAutoDoc::InserirLinha(int Linha, const DadosLinha& d)
{
    if (Linha < 1) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    if (Linha > mNumLinhas) {
        mNumLinhas = Linha;
        mLinhas.resize(size_t(Linha) + 1);
    }
    copiaDados(mLinhas[size_t(Linha)], d);
    return true;
}

bool ClsAutoDoc::InserirLinhaPronta(int Linha, const DadosLinha& d, const TotaisLinha& t)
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
    l.TotLinha = t.vTotLiquido + t.vTotIva;
    return true;
}

const ClsAutoDoc::LinhaAutoDoc& ClsAutoDoc::Linha(int i) const
{
    if (i < 1 || i > mNumLinhas) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    return mLinhas[size_t(i)];
}

// --- VAT summary buffer --------------------------------------------------------------------------

void ClsAutoDoc::ResumoIvaClear() { mResumoIva.assign(4, LinhaResumoIva{}); }

bool ClsAutoDoc::ResumoIvaAdd(Currency vTx, Currency vIncidencia, Currency vValorIva)
{
    if (mResumoIva.size() < 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    for (LinhaResumoIva& r : mResumoIva) {
        if (r.Taxa == Currency(-1)) {
            r.Taxa = vTx;
            r.Incidencia = vIncidencia;
            r.ValorIva = vValorIva;
            break;
        }
    }
    return false;
}

// --- header --------------------------------------------------------------------------------------

bool ClsAutoDoc::FazInsertCabecalho() { return insereCabecalho(false); }
bool ClsAutoDoc::FazInsertCabecalhoStock() { return insereCabecalho(true); }

bool ClsAutoDoc::insereCabecalho(bool stock)
{
    MsgErro = stock ? QStringLiteral("ROT: FazInsertCabecalhoStock") : QStringLiteral("ROT: FazInsertCabecalho");
    try {
        Cls2004Numeracao& t = *docEmUso_;
        const config::Cls2004Empresa& emp = config::empresa();
        Currency totIli, totDesc, totIva;
        if (!stock) {
            totIli = mTotIli;
            totDesc = mTotDesc;
            totIva = mTotIva;
        }
        const Currency totDoc = totIli - totDesc + totIva;
        const Currency totEuros = emp.MoedaBase == 1
                                      ? platform::arredonda(Currency::fromDouble(totDoc.toDouble() / 200.482), 2, platform::Rounding::HalfEven)
                                      : totDoc;
        const double cambio = emp.MoedaBase == 1 ? moeda_->TaxaConvActualEsc : moeda_->TaxaConvActualEuro;
        // The number as printed: a stock type numbered by month prints its month's number with
        // the year and month in its mask.
        QString mascara = t.FormatoDoc();
        qint64 numero = DocNumero;
        if (stock && t.NumeraMensal()) {
            qint16 digitos = t.fmtNumDigitos();
            mascara = t.FormatNumDoc(digitos, true);
            mascara.replace(QStringLiteral("[A]"), QString::number(DocAnoMes / 100));
            mascara.replace(QStringLiteral("[M]"), QStringLiteral("%1").arg(DocAnoMes % 100, 2, 10, QLatin1Char('0')));
            numero = DocNumMes;
        }
        DocTexto = Cls2004Numeracao::FormatarNumero(numero, mascara).left(50);
        // The entity id is written as a number: anything else is refused as the classic
        // statement was, never pasted into it.
        bool idOk = false;
        const qlonglong idEntidade = EntidadeID.trimmed().toLongLong(&idOk);
        if (!idOk) throw db::DbError(-1, QStringLiteral("IDEntidade inválido: ") + EntidadeID);
        const auto hora = [](int h, int m) {
            return QStringLiteral("%1:%2").arg(h % 100, 2, 10, QLatin1Char('0')).arg(m % 100, 2, 10, QLatin1Char('0'));
        };
        const clsFichaEntidade& f = *ficha_;
        db::Insercao h;
        h.par("TipoDestDocumento", mTipoDest);
        h.par("NumDocumento", qlonglong(DocNumero));
        h.par("TxtNumDocumento", valorTexto(DocTexto));
        h.par("IDTipoDoc", qlonglong(t.IdTipoDoc()));
        h.par("IDEntidade", idEntidade);
        h.par("NomeCliente", valorTextoMax(f.mNomeEntidade(), 50));
        h.par("MoradaCliente", valorTextoMax(f.mMoraEntidade(), 50));
        h.par("LocalidadeCliente", valorTextoMax(f.mLocaEntidade(), 50));
        h.par("CPostalCliente", valorTextoMax(f.mCPostalEntidade(), 50));
        h.par("NContribuinteCliente", valorTextoMax(f.mNCtrEntidade(), 11));
        h.par("DataEmiDocumento", valorData(DocData));
        h.par("DataVencDocumento", valorData(DocDataVenc));
        h.par("LocalCarga", valorTextoMax(mLocalCarga, 50));
        h.par("DataCarga", valorData(DocDataCarga));
        h.par("HoraCarga", hora(mHoraCarga, mMinutoCarga));
        h.par("LocalDescarga", valorTextoMax(mLocalDescarga, 50));
        h.par("DataDescarga", valorData(stock ? DocDataDescarga : DocDataCarga));
        h.par("HoraDescarga", hora(mHoraDescarga, mMinutoDescarga));
        h.par("DescPagDocumento", valorTextoMax(mDescPag, 50));
        h.par("NDiasPagDocumento", mDiasPag);
        h.lit("Facturado", QStringLiteral("0"));
        h.par("TotIli", moeda(totIli));
        h.par("TotDesc", moeda(totDesc));
        h.par("TotIva", moeda(totIva));
        h.par("TotDoc", moeda(totDoc));
        h.par("TotDocEuros", moeda(totEuros));
        for (const char* c : {"Iva1", "Iva2", "Iva3", "Iva4"}) h.lit(c, QStringLiteral("-1"));
        for (const char* c : {"IncIva1", "IncIva2", "IncIva3", "IncIva4", "ValIva1", "ValIva2", "ValIva3", "ValIva4"}) h.lit(c, QStringLiteral("0"));
        h.par("TipoPvpDocumento", mTipoPvp);
        h.lit("TipoDescDocumento", QStringLiteral("0"));
        h.par("MeioExpDocumento", valorTexto(mMeioExp));
        h.par("IsentoIva", mIsentoIva);
        h.par("MercCEEDoc", mMercCEE);
        h.lit("ValDesc1", QStringLiteral("0"));
        h.lit("ValDesc2", QStringLiteral("0"));
        h.par("MoedaDocumento", int(moeda_->MoedaActual) - 1);
        h.par("RefExtDocumento", valorTextoMax(RefExterna, 50));
        h.par("RefIntDocumento", valorTextoMax(RefInterna, 50));
        h.par("ControloUser", valorTexto(users::userFact().CODIGO));
        h.par("ControloData", valorData(hoje()));
        h.par("Registo", valorData(hoje()));
        for (const char* c : {"PesoTotDoc", "AreaTotDoc", "VolTotDoc", "NVolumeDoc"}) h.lit(c, QStringLiteral("0"));
        h.par("ObsDoc", valorTextoMax(Notas, 250));
        h.par("IdArmazemRef", qlonglong(ArmazemID));
        h.par("IdVendedor", qlonglong(mIdVendedor));
        for (const char* c : {"ImportDoc", "ExportDoc", "CalculoIvaDoc", "IntegradoDoc", "PrintDoc"}) h.lit(c, QStringLiteral("0"));
        h.par("CambioDocumento", cambio);
        h.par("IdMoedaDocumento", qlonglong(moeda_->IdMoedaActual));
        for (const char* c : {"TotIliMd", "TotDescMd", "TotIvaMd", "TotDocMd", "IncIva1Md", "IncIva2Md", "IncIva3Md", "IncIva4Md", "ValIva1Md",
                              "valIva2md", "ValIva3Md", "ValIva4Md"})
            h.lit(c, QStringLiteral("0"));
        h.par("NumSeqEntidadeDoc", qlonglong(t.NumeroGeradoEntidade()));
        h.lit("TotOutrosDesc", QStringLiteral("0"));
        h.lit("TotOutrosDescMd", QStringLiteral("0"));
        h.lit("ST1Doc", QStringLiteral("0"));
        h.par("CodPaisDocumento", valorTextoMax(f.mCodigoPais, 2));
        if (stock) {
            h.par("AnoMesDoc", qlonglong(DocAnoMes));
            h.par("NumeroMesDoc", qlonglong(DocNumMes));
            h.par("DataDocumento", valorData(DocDataPapel));
        }
        h.lit("InsertDate", cn().motor().Agora());
        // The new row's id comes back with the insert itself.
        const db::Recordset rs = cn().OpenRecordset(h.sql(QStringLiteral("Documento")) + QStringLiteral(" RETURNING IDDocumento"), h.params);
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        if (rs.RecordCount() != 1) {
            MsgErro = QStringLiteral("Documentos nao foi inserido.") + kMaisTarde;
            return false;
        }
        DocID = qint32(rs.Long(QStringLiteral("IDDocumento")));
        return true;
    } catch (const std::exception&) {
        MsgErro = QStringLiteral("Documentos em uso por outro utilizador.") + kMaisTarde;
        return false;
    }
}

// --- lines ---------------------------------------------------------------------------------------

bool ClsAutoDoc::GravarNovasLinhas() { return gravaLinhas(false); }
bool ClsAutoDoc::GravarNovasLinhasStock() { return gravaLinhas(true); }

bool ClsAutoDoc::gravaLinhas(bool stock)
{
    MsgErro = QStringLiteral("ROT: GravarNovasLinhas");
    mTotIli = mTotDesc = mTotIva = Currency();
    // Several lines a statement, as the checkout writes them; what went to the failure log is
    // the batch that was being built or sent.
    constexpr int kPorInstrucao = 16;
    std::vector<db::Insercao> lote;
    QString textoLote;
    long long escritas = 0, esperadas = 0;
    int i = 0;
    const auto envia = [&] {
        if (lote.empty()) return;
        QVariantList params;
        for (const db::Insercao& r : lote) params += r.params;
        escritas += cn().Exec(lote.front().sql(QStringLiteral("LinhaDocumento"), int(lote.size())), params);
        esperadas += qint64(lote.size());
        lote.clear();
        textoLote.clear();
    };
    try {
        if (!stock) grupoIvas_->Inicializar(config::configBase().CalculoIvaFinal, false);
        const int n = mNumLinhas;
        const QString utilizador = valorTexto(users::userFact().CODIGO);
        const QString dia = valorData(platform::Hoje());
        for (i = 1; i <= n; ++i) {
            const LinhaAutoDoc& l = mLinhas[size_t(i)];
            const bool texto = l.IdProduto < 1;
            if (texto && !mLinhasTexto) continue;
            Currency iliquido, descontos, liquido, iva;
            const Currency taxa = mIsentoIva != 0 ? Currency() : l.TxIva;
            if (!texto) {
                if (stock) {
                    iliquido = l.TotIliquido;
                    descontos = l.TotDescontos;
                    liquido = l.TotLiquido;
                    iva = l.TotIva;
                } else {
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
                    c.Calculo(mIsentoIva, l.IvaInc);
                    iliquido = c.Iliquido();
                    descontos = c.Descontos();
                    liquido = c.Liquido();
                    iva = c.IvaTotal();
                    grupoIvas_->Acumular(taxa.toDouble(), liquido.toDouble(), iva.toDouble(), descontos.toDouble(), l.IvaInc == 1, true,
                                         Currency());
                    mTotDesc += descontos;
                }
            }
            if (ArmazemID == 0) ArmazemID = l.IdArmazem;
            if (int(lote.size()) == kPorInstrucao) envia();
            db::Insercao r;
            r.soValores = !lote.empty();
            const auto num = [&](const char* coluna, Currency v) { r.par(coluna, moeda(texto ? Currency() : v)); };
            r.par("IDDocumento", qlonglong(DocID));
            r.par("IDProduto", qlonglong(texto ? 0 : l.IdProduto));
            r.lit("TipoCalUniLinhadoc", QStringLiteral("0"));
            r.par("RefProduto", texto ? QString() : valorTexto(l.RefProduto));
            r.par("DesProduto", valorTextoMax(l.DescProduto, 50));
            r.par("QuantLinhaDoc", texto ? 0.0 : l.Qt);
            r.lit("QuantGastaLinhaDoc", QStringLiteral("0"));
            r.par("UnidLinhaDoc", valorTextoMax(l.Unidade, 10));
            num("PVPLinhadoc", l.Pvp);
            num("Desc1LinhaDoc", l.Desconto1);
            num("Desc2LinhaDoc", l.Desconto2);
            num("ValDesc1LinhaDoc", l.ValDesc1);
            num("ValDesc2LinhaDoc", l.ValDesc2);
            num("IvaLinhaDoc", taxa);
            num("IliquidoLinhaDoc", iliquido);
            r.par("NumLinhaDoc", i);
            num("LiquidoLinhaDoc", liquido);
            r.par("IvaIncLinhaDoc", texto ? 0 : l.IvaInc);
            num("TotIvaLinhaDoc", iva);
            num("TotDescLinhaDoc", descontos);
            r.lit("PVPRefLinhaDoc", QStringLiteral("-1"));
            num("NumElemLinhaDoc", l.Placas);
            r.par("DescElemLinhaDoc", texto ? QString() : valorTextoMax(l.DescElem, 20));
            num("DimXLinhaDoc", l.DimX);
            num("DimYLinhaDoc", l.DimY);
            num("DimZLinhaDoc", l.DimZ);
            r.lit("IdDocOrigem", QStringLiteral("0"));
            r.par("IdLinOrigem", qlonglong(texto ? 0 : l.LinhaOriID));
            r.lit("QtProcOrigem", QStringLiteral("0"));
            r.lit("LinProcOrigem", QStringLiteral("0"));
            r.lit("DescDocOrigem", QStringLiteral("''"));
            r.lit("FoiResLinhaDoc", QStringLiteral("0"));
            r.par("DtLimiteEncLinhaDoc", valorData(DocData));
            r.lit("ProcLinhaDoc", QStringLiteral("0"));
            r.par("IdArmazemLinhaDoc", qlonglong(l.IdArmazem));
            r.lit("VolumeLinhaDoc", QStringLiteral("''"));
            r.par("ObsLinhaDoc", valorTexto(l.Observacoes));
            r.par("ControloUser", utilizador);
            r.par("ControloData", dia);
            r.par("Registo", dia);
            for (const char* c : {"PvpLinhaDocMd", "IliquidoLinhaDocMd", "LiquidoLinhaDocMd", "TotIvaLinhaDocMd", "TotDescLinhaDocMd",
                                  "ComiLinhaDoc", "ValComiLinhaDoc", "ValDesc1LinhaDocMd", "ValDesc2LinhaDocMd"})
                r.lit(c, QStringLiteral("0"));
            r.par("QtRealLinhaDoc", texto ? 0.0 : l.Qt);
            r.lit("FactorLinhaDoc", QStringLiteral("1"));
            r.lit("AEspLinhaDoc", QStringLiteral("0"));
            r.par("IdLote", qlonglong(texto ? 0 : l.LoteID));
            num("D3LinhaDoc", l.Desconto3);
            num("D4LinhaDoc", l.Desconto4);
            num("D5LinhaDoc", l.Desconto5);
            lote.push_back(std::move(r));
            textoLote += QStringLiteral("linha %1: %2 x %3\r\n").arg(i).arg(l.RefProduto).arg(l.Qt);
        }
        envia();
        // Every row sent must be there: a batch that wrote fewer rows than it carried fails.
        if (escritas != esperadas) {
            MsgErro = QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.") + kMaisTarde;
            return false;
        }
        if (stock) return CalcularTotaisStock();
        CalcularTotais(DocID);
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("Erro na Linha Nº") + QString::number(i) + QStringLiteral(" - ") + descricao(e);
        DV2004RotinasBase::RegistaFicheiroLog(MsgErro + QStringLiteral("\r\n---\r\n") + textoLote, QStringLiteral("LOG_AUTODOC_ERR"));
        return false;
    }
}

// --- totals --------------------------------------------------------------------------------------

void ClsAutoDoc::CalcularTotais(qint32 IdDocumento) { actualizaTotais(IdDocumento, false); }

bool ClsAutoDoc::CalcularTotaisStock()
{
    try {
        actualizaTotais(DocID, true);
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("CALCULAR TOTAIS:") + descricao(e);
        return false;
    }
}

void ClsAutoDoc::actualizaTotais(qint32 id, bool stock)
{
    using DV2004RotinasBase::TextoParaMoeda;
    const db::Recordset s = cn().Query(QStringLiteral("SELECT SUM(BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc) AS TotalPeso, "
                                                      "SUM(BaseProd.DimYProduto * BaseLinha.QuantLinhaDoc) AS TotalArea, "
                                                      "SUM(BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc) AS TotalVolume, "
                                                      "SUM(BaseLinha.ValComiLinhaDoc) AS TotalComissao "
                                                      "FROM LinhaDocumento AS BaseLinha INNER JOIN Produto AS BaseProd "
                                                      "ON BaseLinha.IdProduto = BaseProd.IdProduto WHERE BaseLinha.IdDocumento = ?"),
                                       {qlonglong(id)});
    const auto soma = [&](const char* c) { return s.isEmpty() ? Currency() : TextoParaMoeda(s.Text(QLatin1String(c))); };
    const Currency volumes = Brel2004Rotinas::NumeroVolumes(id, cn());
    Currency taxas[4], bases[4], valores[4];
    Currency totDoc, totIli, totDesc, totIva;
    int calculoIva = 1;
    if (stock) {
        if (mResumoIva.size() < 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
        for (int k = 0; k < 4; ++k) {
            taxas[k] = mResumoIva[size_t(k)].Taxa;
            bases[k] = mResumoIva[size_t(k)].Incidencia;
            valores[k] = mResumoIva[size_t(k)].ValorIva;
        }
        totDoc = mTotalDoc;
        totIva = mTotalIva;
        totDesc = mTotalDesc;
        totIli = mTotalDoc - mTotalIva + mTotalDesc;
    } else {
        clsGrupoIvas& g = *grupoIvas_;
        calculoIva = g.CalculoIvaFinalDoc() ? 1 : 0;
        g.RecalcularIVA(config::configBase().PvpFormato);
        totIva = g.TotalIVA();
        totDesc = mTotDesc;
        totIli = g.Mercadoria() + totDesc;
        totDoc = totIli - totDesc + totIva;
        mTotIli = totIli;
        mTotIva = totIva;
        for (int k = 0; k < 4; ++k) {
            taxas[k] = g.taxa(k + 1);
            bases[k] = g.Incidencia(k + 1);
            valores[k] = g.valor(k + 1);
        }
    }
    QVariantList v = {qlonglong(ArmazemID), moeda(soma("TotalPeso")), moeda(soma("TotalArea")), moeda(soma("TotalVolume")), moeda(volumes),
                      moeda(soma("TotalComissao")), calculoIva, moeda(totDoc), moeda(totDoc), moeda(totIli), moeda(totDesc), moeda(totIva),
                      qlonglong(OrigemTipo), qlonglong(OrigemID)};
    for (const Currency* c : {taxas, bases, valores})
        for (int k = 0; k < 4; ++k) v << moeda(c[k]);
    v << qlonglong(id);
    cn().Exec(QStringLiteral("UPDATE Documento SET IdArmazemRef = ?, PesoTotDoc = ?, AreaTotDoc = ?, VolTotDoc = ?, NVolumeDoc = ?, "
                                 "TotalComiDoc = ?, PagasComiDoc = 0, EstadoComissaoDoc = 0, CalculoIvaDoc = ?, TotDoc = ?, TotDocEuros = ?, "
                                 "TotIli = ?, TotDesc = ?, TotIva = ?, TipoOriDocumento = ?, IdOriDocumento = ?, "
                                 "Iva1 = ?, Iva2 = ?, Iva3 = ?, Iva4 = ?, IncIva1 = ?, IncIva2 = ?, IncIva3 = ?, IncIva4 = ?, "
                                 "ValIva1 = ?, ValIva2 = ?, ValIva3 = ?, ValIva4 = ? WHERE IdDocumento = ?"),
            v);
}

// --- load data -----------------------------------------------------------------------------------

bool ClsAutoDoc::RegistarCarga(bool bDoCarga, qint32 docId, qint32 armazemId)
{
    MsgErro = QStringLiteral("ROT: RegistarCarga");
    if (!bDoCarga) return true;
    try {
        clsEditarDoc& e = *editarDoc_;
        e.LimpaCarga();
        e.setCargaDescarga(9, mCPostalDescarga);
        e.setCargaDescarga(8, mLocalidadeDescarga);
        e.setCargaDescarga(7, mMoradaDescarga);
        e.setCargaDescarga(10, mNotasDescarga);
        e.setCargaDescarga(11, mPaisDescarga);
        e.setCargaDescarga(6, QStringLiteral(">"));
        if (!e.GravarInfoCarga(docId, armazemId)) {
            MsgErro = e.Mensagem();
            return false;
        }
        return true;
    } catch (const std::exception& ex) {
        MsgErro = QStringLiteral("GRAVAR CARGA:") + descricao(ex);
        return false;
    }
}

// --- save entry points ---------------------------------------------------------------------------

bool ClsAutoDoc::GravarDocumentoInterno(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem)
{
    return gravar(Ponto::Interno, DataEmi, DataEmi, IdTipoDoc, {}, EntID, {}, TipoOrigem, IdOrigem, 0, nullptr);
}

bool ClsAutoDoc::GravarDocumentoClienteSAFT(const QDate& DataEmi, qint32 IdTipoDoc, qint32 EntID, qint32 TipoOrigem, qint32 IdOrigem)
{
    return gravar(Ponto::ClienteSAFT, DataEmi, DataEmi, IdTipoDoc, {}, EntID, {}, TipoOrigem, IdOrigem, 0, nullptr);
}

bool ClsAutoDoc::GravarDocumentoImportado(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, const QString& CodEntidade)
{
    return gravar(Ponto::Importado, DataEmi, DataCarga, 0, CodTipoDoc, 0, CodEntidade, 15, 0, 0, nullptr);
}

bool ClsAutoDoc::GravarDocImportadoNumero(const QDate& DataEmi, const QDate& DataCarga, const QString& CodTipoDoc, qint32 NumOrdDocumento,
                                          const QString& CodEntidade, bool& bDoCarga)
{
    return gravar(Ponto::ImportadoNumero, DataEmi, DataCarga, 0, CodTipoDoc, 0, CodEntidade, 15, 0, NumOrdDocumento, &bDoCarga);
}

bool ClsAutoDoc::GravarDocImportStock(const QDate& DataEmi, const QDate& DataPag, const QDate& DataImpress, const QDate& DataCarga,
                                      const QString& Operacao, const QString& sNumExterno, const QString& sCodEnt, const QString& sPagamento,
                                      qint16 iTipoEnt, const QString& sCodDV, Currency vTotalDoc, Currency vTotalDescontos, Currency vTotalIva)
{
    (void)Operacao;
    (void)sNumExterno;
    mTotalDoc = vTotalDoc;
    mTotalDesc = vTotalDescontos;
    mTotalIva = vTotalIva;
    return gravar(Ponto::Stock, DataEmi, DataCarga, 0, sCodDV, 0, sCodEnt, 16, 0, 0, nullptr, DataPag, DataImpress, sPagamento, iTipoEnt);
}

bool ClsAutoDoc::carregaEntidade(Ponto p, qint32 EntID, const QString& codigo, qint16 iTipoEnt)
{
    const bool porId = p == Ponto::Interno || p == Ponto::ClienteSAFT;
    if (porId && EntidadeID.trimmed().toLongLong() == EntID && EntID != 0) return true;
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
        sql = QStringLiteral("SELECT E.*, CASE WHEN P.IdPais IS NULL THEN ? ELSE CASE WHEN LENGTH(TRIM(COALESCE(P.IsoPais, ''))) = 0 "
                             "THEN P.CodPais ELSE P.IsoPais END END AS CodigoPais");
        if (comPagamento) sql += QStringLiteral(", MP.DescModPag, MP.NDiasModPag");
        sql += QStringLiteral(" FROM ") + tabela + QStringLiteral(" AS E LEFT JOIN Paises AS P ON E.IdPais = P.IdPais");
        if (comPagamento) sql += QStringLiteral(" LEFT JOIN ModoPagamento AS MP ON E.IdModPag = MP.IdModPag");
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
        if (porId) MsgErro = QStringLiteral("Entidade Inválida");
        else if (p == Ponto::Stock) MsgErro = QStringLiteral("Entidade com o código ") + codigo + QStringLiteral(" não existe...");
        else MsgErro = QStringLiteral("Cliente com o código ") + codigo + QStringLiteral(" não existe...");
        return false;
    }
    clsFichaEntidade& f = *ficha_;
    LeituraFicha::Ler(rs, f);
    f.mCodigoPais = rs.Text(QStringLiteral("CodigoPais")).trimmed();
    f.setMIdVendedor(0);
    EntidadeID = QString::number(f.mIdEntidade());
    mIdVendedor = f.mIdVendedor();
    using DV2004RotinasBase::TextoParaMoeda;
    const auto inteiro = [&](const QString& c) {
        return rs.HasField(c) ? int(std::llround(TextoParaMoeda(rs.Text(c)).toDouble())) : 0;
    };
    mIsentoIva = std::abs(inteiro(QStringLiteral("IvaIsentoEntidade")));
    mMercCEE = mIsentoIva != 0 ? std::abs(inteiro(QStringLiteral("MercCEEEntidade"))) : 0;
    if (mMercCEE > 2) mMercCEE = 0;
    mTipoPvp = -1;
    if (p == Ponto::Importado || p == Ponto::ImportadoNumero) {
        mDescPag = rs.Text(QStringLiteral("DescModPag")).trimmed();
        mDiasPag = inteiro(QStringLiteral("NDiasModPag"));
        DocDataVenc = DocData.addDays(mDiasPag);
    }
    return true;
}

bool ClsAutoDoc::carregaTipo(Ponto p, qint32 IdTipoDoc, const QString& codigo, qint16 iTipoEnt, qint32 NumOrdDocumento)
{
    Cls2004Numeracao& t = *docEmUso_;
    const bool porId = p == Ponto::Interno || p == Ponto::ClienteSAFT;
    const bool comPrefixo = p == Ponto::ImportadoNumero || p == Ponto::Stock;
    const bool mesmo = porId ? (t.IdTipoDoc() == IdTipoDoc && IdTipoDoc != 0) : (!t.CODIGO().isEmpty() && t.CODIGO() == codigo);
    if (mesmo) return true;
    const bool carregou = porId ? t.CarregaDocumento(IdTipoDoc, QString()) : t.CarregaDocumento(0, codigo);
    if (!carregou) {
        MsgErro = (comPrefixo ? QStringLiteral("TIPO DOCUMENTO:") : QString()) + t.DescErro();
        return false;
    }
    const QString cod = t.CODIGO();
    const QString doc = QStringLiteral("Documento [") + cod;
    switch (p) {
    case Ponto::Interno:
        if (t.TipoEntidade() != 0) return MsgErro = QStringLiteral("Documento indicado não é um documento interno."), false;
        return true;
    case Ponto::ClienteSAFT:
    case Ponto::Importado:
        if (t.TipoEntidade() != 1) return MsgErro = QStringLiteral("Documento indicado não é um documento de Clientes."), false;
        return true;
    case Ponto::ImportadoNumero:
        if (t.TipoEntidade() != 1) return MsgErro = doc + QStringLiteral("] indicado não é um documento de Clientes."), false;
        if (t.Bloqueado()) return MsgErro = doc + QStringLiteral("] está bloqueado."), false;
        if (!t.Activo()) return MsgErro = doc + QStringLiteral("] não está activo."), false;
        if (!t.DocumentoRemoto()) return MsgErro = doc + QStringLiteral("] não é um documento remoto."), false;
        // Two sale points importing the same outside number would both find it free: the
        // type's row is taken first, so the second waits for the first's commit and then finds
        // its number there.
        cn().Exec(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc WHERE IdTipoDoc = ?"), {qlonglong(t.IdTipoDoc())});
        // The classic test is a no-op update whose count says whether the number is taken.
        if (cn().Exec(QStringLiteral("UPDATE Documento SET Registo = Registo WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                    {qlonglong(t.IdTipoDoc()), qlonglong(NumOrdDocumento)})
            != 0)
            return MsgErro = doc + QStringLiteral(" Nº ") + QString::number(NumOrdDocumento) + QStringLiteral("] já existe no sistema."), false;
        return true;
    case Ponto::Stock:
        if (t.TipoEntidade() != iTipoEnt) return MsgErro = doc + QStringLiteral("] tipo de entidade inválida."), false;
        if (t.Bloqueado()) return MsgErro = doc + QStringLiteral("] está bloqueado."), false;
        if (!t.Activo()) return MsgErro = doc + QStringLiteral("] não está activo."), false;
        regra_->LoadRegrasLivres(t.Regra());
        return true;
    }
    return true;
}

bool ClsAutoDoc::gravar(Ponto p, const QDate& DataEmi, const QDate& DataCarga, qint32 IdTipoDoc, const QString& codTipo, qint32 EntID,
                        const QString& codEnt, qint32 TipoOrigem, qint32 IdOrigem, qint32 NumOrdDocumento, bool* bDoCarga,
                        const QDate& DataPag, const QDate& DataImpress, const QString& sPagamento, qint16 iTipoEnt)
{
    const bool stock = p == Ponto::Stock;
    const bool importa = p == Ponto::Importado || p == Ponto::ImportadoNumero || stock;
    if (p == Ponto::ImportadoNumero) MsgErro = QStringLiteral("ROT: GravarDocImportadoNumero");
    if (stock) MsgErro = QStringLiteral("ROT: GravarDocImportadoStock");
    try {
        mTipoDest = p == Ponto::Interno ? 0 : (stock ? iTipoEnt : 1);
        if (importa) mLinhasTexto = true;
        clsProcessa processa;
        processa.Limpar();
        DocData = DataEmi;
        DocDataVenc = stock ? DataPag : DataEmi;
        DocDataCarga = DataCarga;
        if (stock) {
            DocDataDescarga = DataCarga;
            DocDataPapel = DataImpress;
        }
        if (!carregaEntidade(p, EntID, codEnt, iTipoEnt)) return false;
        if (stock) {
            mDescPag = sPagamento;
            mDiasPag = int(DocData.daysTo(DocDataVenc));
        }
        const QTime agora = relogio ? relogio() : platform::HoraAgora();
        mHoraCarga = mHoraDescarga = agora.hour();
        mMinutoCarga = mMinutoDescarga = agora.minute();
        if (!importa) {
            mLocalCarga = QStringLiteral("AUTOMÁTICO");
            mMeioExp = users::userFact().CODIGO;
            mLocalDescarga = QStringLiteral("AUTOMÁTICO");
            mDescPag = QStringLiteral("-X-");
        }
        if (!carregaTipo(p, IdTipoDoc, codTipo, iTipoEnt, NumOrdDocumento)) return false;
        Cls2004Numeracao& t = *docEmUso_;
        qint32 numero = NumOrdDocumento;
        if (p != Ponto::ImportadoNumero) {
            if (!t.CarregaNovoNumero(DocData)) {
                MsgErro = stock ? QStringLiteral("(DOC)-(") + QDateTime(DocData, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                      + QStringLiteral(") - ") + t.DescErro()
                                : t.DescErro();
                return false;
            }
            numero = t.NumeroGerado();
        }
        if (importa) {
            mLocalCarga = t.TextoDefault(3);
            mMeioExp = t.TextoDefault(5);
            mLocalDescarga = t.TextoDefault(4);
            if (p == Ponto::ImportadoNumero) {
                if (mMoradaDescarga.trimmed().isEmpty()) *bDoCarga = false;
                else mLocalDescarga = QStringLiteral(">");
            }
            if (stock) mLocalDescarga.clear();
        }
        OrigemID = IdOrigem;
        OrigemTipo = TipoOrigem;
        ArmazemID = importa ? t.Armazem() : 0;
        DocNumero = numero;
        if (stock) {
            DocNumMes = t.NumGeradoMes();
            DocAnoMes = DocData.year() * 100 + DocData.month();
        }
        if (!(stock ? FazInsertCabecalhoStock() : FazInsertCabecalho())) return false;
        if (!(stock ? GravarNovasLinhasStock() : GravarNovasLinhas())) return false;
        clsEditarDoc& e = *editarDoc_;
        if (stock) {
            cls06Regra& r = *regra_;
            const QString utilizador = users::userFact().CODIGO;
            const auto regras = [&](qint32 operacao) {
                if (!r.Activa) return true;
                r.PrepararValidacao();
                if (r.ValidarRegras(operacao, DocID, QString(), utilizador)) return true;
                MsgErro = QStringLiteral("Regra(s):") + r.MsgErro(1);
                return false;
            };
            if (!regras(0)) return false;
            if (!e.AssinarDocumentoFT(DocNumero, DocID, DocData)) return MsgErro = QStringLiteral("(ASS) ") + e.Mensagem(), false;
            if (!e.PreencherInfoNCombustivel(DocID)) return MsgErro = QStringLiteral("(ASS) ") + e.Mensagem(), false;
            std::unique_ptr<clsPagamento> semPagamento;
            if (!documento_->ActualizarDoc(DocID, semPagamento, false, true)) return MsgErro = QStringLiteral("(ACT) ") + documento_->DescErro, false;
            if (!documento_->MudarEstado(DocID, 0, 1, true, QString())) return MsgErro = QStringLiteral("(M.E) ") + documento_->DescErro, false;
            if (!regras(5)) return false;
        } else {
            if (p == Ponto::ImportadoNumero) {
                if (!RegistarCarga(*bDoCarga, DocID, ArmazemID)) return false;
                if (!e.PreencherInfoNCombustivel(DocID)) return MsgErro = e.Mensagem(), false;
                if (!e.AssinarDocumentoFT(NumOrdDocumento, DocID, DocData)) return MsgErro = e.Mensagem(), false;
            }
            moveStock_->SemControlo = IgnoraStock;
            if (p == Ponto::Interno) moveStock_->OperacaoInventario = TipoOrigem == 2;
            qint32 fase = mIdVendedor;
            short linhas = 0;
            bool procST = true, ignorarST = false;
            if (!moveStock_->ActualizarStockDoc(DocID, t, processa, short(mTipoDest), DocData, fase, linhas, procST, ignorarST))
                return MsgErro = moveStock_->MsgErro(), false;
            cn().Exec(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {qlonglong(DocID)});
        }
        QString texto = DocTexto;
        if (DocumentoGravado) DocumentoGravado(texto);
        return true;
    } catch (const std::exception& ex) {
        MsgErro = (stock ? QStringLiteral("GRAVAR DOC. STOCK:") : QStringLiteral("GRAVAR:")) + descricao(ex);
        return false;
    }
}
