#include "pos/ClsCriarDocumento.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsPagamento.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCalculoLinha.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QStringList>
#include <QTime>

using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLNumero;
using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::SQLTextoMax;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

QString numCur(Currency v) { return SQLNumero(v.toString()); }
QString numDbl(double v) { return SQLNumero(QString::number(v, 'g', 15)); }

// A statement that fails raises its error for the step's own message.
long long corre(db::Connection& cn, const QString& sql)
{
    const long long n = cn.Execute(sql);
    if (n < 0) throw db::DbError(-1, cn.lastError());
    return n;
}

// Text of a time cut to its first five characters, quoted unchanged.
QString hora(const QString& h) { return u'\'' + h.left(5) + u'\''; }

} // namespace

ClsCriarDocumento::ClsCriarDocumento() { LimpaLinhas(); }
ClsCriarDocumento::~ClsCriarDocumento() = default;

void ClsCriarDocumento::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    moeda_.mAdoCn = cn;
}

void ClsCriarDocumento::LimpaLinhas()
{
    mLinhas.clear();
    moeda_.MoedaActual = config::empresa().MoedaBase;
    moeda_.IdMoedaActual = 0;
    grupoIvas_.Inicializar(CalculoIvaFinal != 0, false);
}

bool ClsCriarDocumento::GravarDocumentoMesa(Cls2004Numeracao& tipo, qint32 armazem, qint32 entidade, const QString& mesa, bool limpaMesa)
{
    try {
        db::Connection& cn = *adoCn_;
        Recolha = qint16(tipo.TipoEntidade());
        clsProcessa processa;
        clsMoveStock stock;
        stock.setAdoST(adoCn_);
        DocTipo = &tipo;
        if (armazem < 1) {
            MsgErro = QStringLiteral("Tem de indicar o armazém na configuração do Posto");
            return false;
        }
        MoedaDocumento = qint16(config::empresa().MoedaBase - 1);
        ArmazemID = armazem;
        const qint32 idTipo = tipo.IdTipoDoc();
        Entidade = clsFichaEntidade();
        const db::Recordset ent = LeituraFicha::Carrega(cn, Recolha != 0 ? QStringLiteral("Cliente") : QStringLiteral("Entidade"), 0,
                                                        QStringLiteral("E.IdEntidade = ?"), {entidade}, Entidade);
        if (ent.Eof()) {
            MsgErro = (Recolha == 0 ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"))
                      + QStringLiteral(" indicado não é válido (verifique configuração)");
            return false;
        }
        DataEmissao = DataVencimento = DataCarga = DataDescarga = QDate::currentDate();
        RefInterna = QStringLiteral("MESA:") + mesa;
        HoraCarga = HoraDescarga = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        LocalCarga = LocalDescarga = QStringLiteral("INTERNO");
        MeioExpedicao.clear();
        DescPag.clear();
        DiasPag = 0;
        RefExterna = QStringLiteral("HORA:") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        Observacoes = QStringLiteral("DIVISÃO DE CONTA");
        IsentoIva = qint16(TextoParaMoeda(ent.Text(QStringLiteral("IvaIsentoEntidade"))).toDouble());
        CalculoIvaFinal = config::configBase().CalculoIvaFinal ? 1 : 0;
        MercadoIva = 0;
        if (!CarregaLinhasMesa(mesa)) return false;
        tipo.CarregaDocumento(idTipo, QString());
        if (!tipo.CarregaNovoNumero(DataEmissao)) {
            MsgErro = tipo.DescErro();
            return false;
        }
        DocNumero = tipo.NumeroGerado();
        if (!InserirCabecalhoDocumento() || !InserirLinhasDocumento()) return false;
        if (tipo.MovStock()) {
            stock.SemControlo = true;
            qint32 fase = Entidade.mIdVendedor();
            short barra = 0;
            bool regista = true, soNaoLancados = false;
            if (!stock.ActualizarStockDoc(DocID, tipo, processa, Recolha, DataEmissao, fase, barra, regista, soNaoLancados)) {
                MsgErro = stock.MsgErro();
                return false;
            }
        }
        if (Recolha != 0) {
            MsgErro = QStringLiteral("Não implementado para clientes");
            return false;
        }
        if (limpaMesa) corre(cn, QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ") + SQLTexto(mesa));
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(CRDOC03)FALHA AO REGISTAR A SAÍDA DA MESA\r[") + QString::fromUtf8(e.what()) + QStringLiteral("] ");
        return false;
    }
}

bool ClsCriarDocumento::CarregaLinhasMesa(const QString& mesa)
{
    try {
        LimpaLinhas();
        MsgErro = QStringLiteral("MESA SEM PRODUTOS REGISTADOS");
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT P.Idproduto, P.RefProduto, P.DescProduto,  P.TIVAProduto, MP.PvpArtLinPM, MP.QtArtLinPM,  MP.IdDocumento, "
                           "MP.IdLinhaDoc, D.TxtNumDocumento  FROM MesaPedidoLinha AS MP  INNER JOIN Produto AS P ON MP.RefArtLinPM = P.RefProduto "
                           "LEFT JOIN Documento AS D ON MP.IdDocumento = D.IdDocumento  WHERE CodMesa = ")
            + SQLTexto(mesa));
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
        clsCalculoLinha calculo;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            LinhaDocMesa l;
            const auto inteiro = [&](const char* c) { return qint32(qRound(r.Text(QString::fromLatin1(c)).toDouble())); };
            l.LinIdProduto = inteiro("Idproduto");
            l.LinRef = r.Text(QStringLiteral("RefProduto")).trimmed();
            l.LinDescricao = r.Text(QStringLiteral("DescProduto")).trimmed();
            l.LinQuantidade = TextoParaMoeda(r.Text(QStringLiteral("QtArtLinPM"))).toDouble();
            l.LinIdDocConta = std::max(0, inteiro("IdDocumento"));
            l.LinDocOrigem = r.Text(QStringLiteral("TxtNumDocumento")).trimmed();
            l.LinIdLinhaConta = l.LinIdDocConta == 0 ? 0 : inteiro("IdLinhaDoc");
            l.LinQtProcessada = l.LinIdDocConta != 0 ? l.LinQuantidade : 0;
            l.LinPreco = TextoParaMoeda(r.Text(QStringLiteral("PvpArtLinPM")));
            l.LinTaxaIva = TextoParaMoeda(r.Text(QStringLiteral("TIVAProduto")));
            l.LinIvaIncluido = 1;
            if (l.LinTaxaIva > Currency() && IsentoIva == 1) {
                // The VAT part of the price comes off for an exempt entity.
                const double p = l.LinPreco.toDouble();
                const Currency parte = platform::arredonda(Currency::fromDouble(p - p / (l.LinTaxaIva.toDouble() / 100 + 1)), casas, platform::Rounding::HalfUp);
                l.LinPreco = l.LinPreco - parte;
                l.LinTaxaIva = Currency();
                l.LinIvaIncluido = 0;
            }
            calculo.setMoeda(config::empresa().MoedaBase);
            calculo.setQuant(l.LinQuantidade);
            calculo.setPvp(l.LinPreco);
            calculo.setTxDE(0, Currency());
            calculo.setTxDE(1, Currency());
            calculo.setIva(l.LinTaxaIva);
            calculo.setIliquido(platform::arredonda(l.LinPreco.mulDouble(l.LinQuantidade), 2, platform::Rounding::HalfUp));
            calculo.Calculo(IsentoIva, l.LinIvaIncluido);
            l.LinDesconto = Currency();
            l.LinIliquido = calculo.Iliquido();
            l.LinLiquido = calculo.Liquido();
            l.LinValorIva = calculo.IvaTotal();
            mLinhas.push_back(l);
        }
        return !mLinhas.empty();
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(CRDOC03)Falha ao Preparar Linhas da Mesa\r[") + QString::fromUtf8(e.what()) + QStringLiteral("] ");
        return false;
    }
}

bool ClsCriarDocumento::InserirCabecalhoDocumento()
{
    try {
        db::Connection& cn = *adoCn_;
        const Cls2004Numeracao& t = *DocTipo;
        const qint16 base = config::empresa().MoedaBase;
        const bool outraMoeda = moeda_.MoedaActual != base;
        const auto emBase = [&](Currency v) { return outraMoeda ? Currency::fromDouble(moeda_.ConversorBase(v.toDouble(), 0)) : v; };
        const Currency outrosDesc;
        const Currency totIli = emBase(mTotalIliquido), totDesc = emBase(mTotalDesconto), totIva = emBase(mTotalIva);
        const Currency totDoc = totIli - totDesc + totIva - outrosDesc;
        Currency totEuros = totDoc;
        double cambio = moeda_.TaxaConvActualEuro;
        if (base == 1) {
            totEuros = platform::duploParaMoeda(platform::arredonda(totDoc.toDouble() / 200.482, 2, platform::Rounding::HalfEven));
            cambio = moeda_.TaxaConvActualEsc;
        }
        DocTexto = Cls2004Numeracao::FormatarNumero(DocNumero, t.FormatoDoc()).left(50);
        const QDate hoje = clsPagamento::dataTrabalho();
        QStringList v{QString::number(Recolha), QString::number(DocNumero), SQLTextoMax(DocTexto, 50), QString::number(t.IdTipoDoc()),
                      QString::number(Entidade.mIdEntidade()), SQLTextoMax(Entidade.mNomeEntidade(), 50), SQLTextoMax(Entidade.mMoraEntidade(), 50),
                      SQLTextoMax(Entidade.mLocaEntidade(), 50), SQLTextoMax(Entidade.mCPostalEntidade(), 50), SQLTextoMax(Entidade.mNCtrEntidade(), 11),
                      SQLData(DataEmissao), SQLData(DataVencimento), SQLTextoMax(LocalCarga, 50), SQLData(DataCarga), hora(HoraCarga),
                      SQLTextoMax(LocalDescarga, 50), SQLData(DataDescarga), hora(HoraDescarga), SQLTextoMax(DescPag, 50), QString::number(DiasPag),
                      QStringLiteral("0"), numCur(totIli), numCur(totDesc), numCur(totIva), numCur(totDoc), numCur(totEuros)};
        for (int i = 1; i <= 4; ++i) v << numCur(grupoIvas_.taxa(i));
        for (int i = 1; i <= 4; ++i) v << numCur(emBase(grupoIvas_.Incidencia(i)));
        for (int i = 1; i <= 4; ++i) v << numCur(emBase(grupoIvas_.valor(i)));
        v << QString::number(DocTipoPreco) << QString::number(DocTipoDesc) << SQLTexto(MeioExpedicao) << QString::number(IsentoIva)
          << QString::number(MercadoIva) << numCur(DocTxDesc1) << numCur(DocTxDesc2) << QString::number(MoedaDocumento)
          << SQLTextoMax(RefExterna, 50) << SQLTextoMax(RefInterna, 50) << SQLTexto(users::userFact().CODIGO) << SQLData(hoje) << SQLData(hoje)
          << "0" << "0" << "0" << "0" << SQLTextoMax(Observacoes, 250) << QString::number(ArmazemID) << QString::number(VendedorID) << "0" << "0"
          << (CalculoIvaFinal ? "1" : "0") << "0" << "0" << numDbl(cambio) << QString::number(moeda_.IdMoedaActual);
        const Currency z;
        const auto md = [&](Currency x) { return numCur(outraMoeda ? x : z); };
        v << md(mTotalIliquido) << md(mTotalDesconto) << md(mTotalIva) << md(mTotalIliquido - mTotalDesconto + mTotalIva);
        for (int i = 1; i <= 4; ++i) v << md(grupoIvas_.Incidencia(i));
        for (int i = 1; i <= 4; ++i) v << md(grupoIvas_.valor(i));
        v << QString::number(t.NumeraEntidade() ? t.NumeroGeradoEntidade() : 0) << numCur(outrosDesc) << "0" << "0" << cn.motor().Agora();
        const long long n = corre(
            cn, QStringLiteral(
                    "INSERT INTO Documento (TipoDestDocumento, NumDocumento, TxtNumDocumento, IDTipoDoc, IDEntidade, NomeCliente, MoradaCliente, "
                    "LocalidadeCliente, CPostalCliente, NContribuinteCliente, DataEmiDocumento, DataVencDocumento, LocalCarga, DataCarga, HoraCarga, "
                    "LocalDescarga, DataDescarga, HoraDescarga, DescPagDocumento, NDiasPagDocumento, Facturado, TotIli, TotDesc, TotIva, TotDoc, "
                    "TotDocEuros, Iva1, Iva2, Iva3, Iva4, IncIva1, IncIva2, IncIva3, IncIva4, ValIva1, ValIva2, ValIva3, ValIva4, TipoPvpDocumento, "
                    "TipoDescDocumento, MeioExpDocumento, IsentoIva, MercCEEDoc, ValDesc1, ValDesc2, MoedaDocumento, RefExtDocumento, RefIntDocumento, "
                    "ControloUser, ControloData, Registo, PesoTotDoc, AreaTotDoc, VolTotDoc, NVolumeDoc, ObsDoc, IdArmazemRef, IdVendedor, ImportDoc, "
                    "ExportDoc, CalculoIvaDoc, IntegradoDoc, PrintDoc, CambioDocumento, IdMoedaDocumento, TotIliMd, TotDescMd, TotIvaMd, TotDocMd, "
                    "IncIva1Md, IncIva2Md, IncIva3Md, IncIva4Md, ValIva1Md, ValIva2Md, ValIva3Md, ValIva4Md, NumSeqEntidadeDoc, TotOutrosDesc, "
                    "TotOutrosDescMd, ST1Doc, InsertDate) VALUES (")
                    + v.join(u',') + u')');
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IDDocumento FROM Documento WHERE NumDocumento = %1 AND IdTipoDoc = %2")
                                              .arg(DocNumero)
                                              .arg(t.IdTipoDoc()));
        if (n != 1 || rs.Eof()) {
            MsgErro = QStringLiteral("Documentos nao foi inserido.\rEfectue a gravação posteriormente.");
            return false;
        }
        DocID = qint32(rs.Long(QStringLiteral("IDDocumento")));
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(CRDOC01):Falha ao Registar Cabeçalho do Documento.\r[") + QString::fromUtf8(e.what()) + QStringLiteral("] ");
        return false;
    }
}

bool ClsCriarDocumento::InserirLinhasDocumento()
{
    int linha = 0;
    try {
        db::Connection& cn = *adoCn_;
        mTotalIliquido = mTotalDesconto = mTotalIva = Currency();
        grupoIvas_.Inicializar(CalculoIvaFinal != 0, false);
        const QString formato = config::configBase().VendasFormato;
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(formato);
        const QString vencimento = SQLTexto(DataVencimento.toString(QStringLiteral("yyyy-MM-dd")));
        const QDate hoje = QDate::currentDate();
        long long execucoes = 0, reportadas = 0;
        for (linha = 1; linha <= NumLinhas(); ++linha) {
            LinhaDocMesa& l = mLinhas[size_t(linha - 1)];
            if (!(l.LinIdProduto > 0 || !l.LinDescricao.trimmed().isEmpty())) continue;
            grupoIvas_.Acumular(l.LinTaxaIva.toDouble(), l.LinLiquido.toDouble(), l.LinValorIva.toDouble(), l.LinDesconto.toDouble(),
                                l.LinIvaIncluido == 1, true, Currency());
            mTotalIliquido = mTotalIliquido + l.LinIliquido;
            mTotalDesconto = mTotalDesconto + l.LinDesconto;
            mTotalIva = mTotalIva + l.LinValorIva;
            const Currency comissao = platform::arredonda(l.LinLiquido.mulDouble(l.LinComissao.toDouble() / 100), casas, platform::Rounding::HalfUp);
            const bool origem = l.LinIdDocConta > 0;
            if (origem) l.LinDescDocOrigem = l.LinDocOrigem;
            const QStringList v{QString::number(DocID), QString::number(l.LinIdProduto), "0", SQLTexto(l.LinRef), SQLTextoMax(l.LinDescricao, 50),
                                numDbl(l.LinQuantidade), "0", SQLTextoMax(l.LinUnidade, 10), numCur(l.LinPreco), numCur(l.LinDesconto1),
                                numCur(l.LinDesconto2), numCur(l.LinValorDesconto1), numCur(l.LinValorDesconto2), numCur(l.LinTaxaIva),
                                numCur(l.LinIliquido), QString::number(linha), numCur(l.LinLiquido), QString::number(l.LinIvaIncluido),
                                numCur(l.LinValorIva), numCur(l.LinDesconto), "-1", "0", SQLTextoMax(l.LinDescElemento, 20), "0",
                                numDbl(l.LinDimY), numDbl(l.LinDimZ), QString::number(origem ? l.LinIdDocConta : 0),
                                QString::number(origem ? l.LinIdLinhaConta : 0), numDbl(origem ? l.LinQuantidade : 0), "0",
                                SQLTextoMax(l.LinDescDocOrigem, 30), "0", vencimento, "0", QString::number(ArmazemID), SQLTexto(QString()),
                                SQLTexto(QString()), SQLTexto(users::userFact().CODIGO), SQLData(hoje), SQLData(hoje), "0", "0", "0", "0", "0",
                                numCur(l.LinComissao), numCur(comissao), "0", "0", numDbl(l.LinQuantidade), "1", "0"};
            const QString sql = QStringLiteral(
                                    "INSERT INTO LinhaDocumento (IDDocumento,IDProduto,TipoCalUniLinhadoc,RefProduto,DesProduto,QuantLinhaDoc,"
                                    "QuantGastaLinhaDoc,UnidLinhaDoc,PVPLinhadoc,Desc1LinhaDoc,Desc2LinhaDoc,ValDesc1LinhaDoc,ValDesc2LinhaDoc,"
                                    "IvaLinhaDoc,IliquidoLinhaDoc,NumLinhaDoc,LiquidoLinhaDoc,IvaIncLinhaDoc,TotIvaLinhaDoc,TotDescLinhaDoc,"
                                    "PVPRefLinhaDoc,NumElemLinhaDoc,DescElemLinhaDoc,DimXLinhaDoc,DimYLinhaDoc,DimZLinhaDoc,IdDocOrigem,IdLinOrigem,"
                                    "QtProcOrigem,LinProcOrigem,DescDocOrigem,FoiResLinhaDoc,DtLimiteEncLinhaDoc,ProcLinhaDoc,IdArmazemLinhaDoc,"
                                    "VolumeLinhaDoc,ObsLinhaDoc,ControloUser,ControloData,Registo,PvpLinhaDocMd,IliquidoLinhaDocMd,LiquidoLinhaDocMd,"
                                    "TotIvaLinhaDocMd,TotDescLinhaDocMd,ComiLinhaDoc,ValComiLinhaDoc,ValDesc1LinhaDocMd,ValDesc2LinhaDocMd,"
                                    "QtRealLinhaDoc,FactorLinhaDoc,AEspLinhaDoc) VALUES ( ")
                                + v.join(u',') + QStringLiteral(");");
            // Each statement is its own command here (the drivers run one statement per
            // command); the rows reported must add up to the commands sent.
            ++execucoes;
            reportadas += corre(cn, sql);
        }
        if (!grupoIvas_.Status()) {
            MsgErro = QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA");
            return false;
        }
        mTotalIva = grupoIvas_.RecalcularIVA(formato);
        if (reportadas != execucoes) {
            MsgErro = QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.\rEfectue a gravação posteriormente.");
            return false;
        }
        return ActualizarTotaisDocumento(DocID);
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(CRDOC02)/(Linha Nº%1) FALHA AO INSERIR Linha no Documento\r[").arg(linha) + QString::fromUtf8(e.what())
                  + QStringLiteral("] ");
        return false;
    }
}

bool ClsCriarDocumento::ActualizarTotaisDocumento(qint32 idDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        const db::Recordset rs = cn.Query(
            QStringLiteral("SELECT  SUM( BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc ) AS TotalPeso, SUM( BaseProd.DimYProduto * "
                           "BaseLinha.QuantLinhaDoc ) AS TotalArea, SUM( BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc ) AS TotalVolume, "
                           "SUM( BaseLinha.ValComiLinhaDoc ) AS TotalComissao FROM LinhaDocumento AS BaseLinha  INNER JOIN Produto AS BaseProd "
                           "ON BaseLinha.IdProduto = BaseProd.IdProduto  WHERE BaseLinha.IdDocumento = %1")
                .arg(idDocumento));
        const auto soma = [&](const char* c) { return rs.Eof() ? Currency() : TextoParaMoeda(rs.Text(QString::fromLatin1(c))); };
        const Currency volumes = Brel2004Rotinas::NumeroVolumes(idDocumento, cn);
        QString sql = QStringLiteral("UPDATE Documento SET PesoTotDoc =  %1, AreaTotDoc = %2, VolTotDoc = %3, NVolumeDoc = %4, TotalComiDoc = %5, "
                                     "PagasComiDoc = 0, EstadoComissaoDoc = 0 ")
                          .arg(numCur(soma("TotalPeso")), numCur(soma("TotalArea")), numCur(soma("TotalVolume")), numCur(volumes),
                               numCur(soma("TotalComissao")));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", Iva%1 =  %2").arg(i).arg(numCur(grupoIvas_.taxa(i)));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", IncIva%1 =  %2").arg(i).arg(numCur(grupoIvas_.Incidencia(i)));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", ValIva%1 =  %2").arg(i).arg(numCur(grupoIvas_.valor(i)));
        sql += QStringLiteral(", Facturado = 1 , TotDoc = %1, TotIli = %2, TotDesc = %3, TotIva = %4 WHERE IdDocumento = %5")
                   .arg(numCur(mTotalIliquido - mTotalDesconto + mTotalIva), numCur(mTotalIliquido), numCur(mTotalDesconto), numCur(mTotalIva))
                   .arg(idDocumento);
        corre(cn, sql);
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(CRDOC03)Falha ao calcular Totais do Documento\r[") + QString::fromUtf8(e.what()) + QStringLiteral("] ");
        return false;
    }
}
