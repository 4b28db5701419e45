#include "production/ClsAutoDocProd.h"

#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsProcessa.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "posting/clsEditarDoc.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QTime>
#include <cmath>

using DV2004RotinasBase::ArredondaCasas;
using DV2004RotinasBase::NumeroCasasDecimais;
using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLNumero;
using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::SQLTextoMax;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

QString prodNum(Currency v) { return SQLNumero(v.toString()); }
QString prodDbl(double v) { return SQLNumero(QString::number(v, 'f', 4)); }
QString prodInt(qint64 v) { return QString::number(v); }

qint32 prodId(const db::Recordset& r, const QString& c) { return qint32(std::lround(r.Text(c).toDouble())); }
Currency prodMoeda(const db::Recordset& r, const QString& c) { return TextoParaMoeda(r.Text(c)); }

long long prodExec(db::Connection& cn, const QString& sql)
{
    const long long n = cn.Execute(sql);
    if (n < 0) throw db::DbError(-1, cn.lastError(), sql);
    return n;
}

db::Recordset prodAbre(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) throw db::DbError(-1, rs.error(), sql);
    return rs;
}

QString prodDescricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}

// The phase valuation of the stock poster writes through a generator on its connection.
class GeradorValorizacao : public GeradorDocProducao {
public:
    GeradorValorizacao(db::Connection* cn, const QDate& data)
    {
        gerador_.setAdoCn(cn);
        gerador_.DocData = data;
    }
    bool Gera(Cls2004Numeracao& tipo, qint32 ordem, qint32 fase, int tipoDoc, bool& falhaValorizar, QString& msg) override
    {
        Currency zero;
        const bool ok = gerador_.GeraDocumentoProducao(tipo, ordem, fase, tipoDoc, zero);
        falhaValorizar = gerador_.FalhaValorizar();
        msg = gerador_.MsgErro;
        return ok;
    }

private:
    ClsAutoDocProd gerador_;
};

} // namespace

ClsAutoDocProd::ClsAutoDocProd() : tipoProprio_(std::make_unique<Cls2004Numeracao>()), stock_(std::make_unique<clsMoveStock>())
{
    tipo_ = tipoProprio_.get();
    LimpaLinhas();
}

ClsAutoDocProd::~ClsAutoDocProd() = default;

void ClsAutoDocProd::RegistaValorizacao()
{
    clsMoveStock::FabricaGeradorProducao() = [](db::Connection* cn, const QDate& data) -> std::unique_ptr<GeradorDocProducao> {
        return std::make_unique<GeradorValorizacao>(cn, data);
    };
}

void ClsAutoDocProd::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    stock_->setAdoST(cn);
    moeda_.mAdoCn = cn;
}

void ClsAutoDocProd::LimpaLinhas()
{
    linhas_.clear();
    moeda_.MoedaActual = config::empresa().MoedaBase;
    moeda_.IdMoedaActual = 0;
}

void ClsAutoDocProd::erro(const QString& mensagem)
{
    MsgErro = mensagem;
    if (OnError) {
        QString t = MsgErro;
        OnError(t);
    }
}

// --- line proposals ---------------------------------------------------------------------------

bool ClsAutoDocProd::propoeQuantidades(qint32 IdFase, bool entradas, Currency QtProd)
{
    LimpaLinhas();
    const QString tabela = entradas ? QStringLiteral("OrdemFase_OUT") : QStringLiteral("OrdemFase_IN");
    QString sql = QStringLiteral("SELECT F.Qt, F.QtReal, (F.Qt - F.QtReal ) as Quantidade, P.IdProduto,  PUCProduto AS PUC, F.IdArmazem, P.Refproduto, "
                                 " P.DescProduto, P.UnidProduto FROM ")
                  + tabela + QStringLiteral(" AS F INNER JOIN Produto AS P ON F.IdProduto = P.IdProduto WHERE F.IdFase = ") + prodInt(IdFase);
    if (!entradas)
        sql += QStringLiteral(" AND ABS(COALESCE(NCatFaseIN,0)) <> 1  AND ABS(COALESCE(OffStFaseIN,0)) <> 1  AND F.Origem = 0");
    sql += QStringLiteral(" AND (F.Qt - F.QtReal ) > 0 ");
    db::Recordset r = prodAbre(*adoCn_, sql);
    ArmazemID = 0;
    if (r.Eof()) {
        faseVazia_ = true;
        return false;
    }
    for (; !r.Eof(); r.MoveNext()) {
        LinhaDocProd l;
        l.IdProduto = prodId(r, QStringLiteral("IdProduto"));
        l.RefProduto = r.Text(QStringLiteral("Refproduto")).trimmed();
        l.DescProduto = r.Text(QStringLiteral("DescProduto")).trimmed();
        l.UnidProduto = r.Text(QStringLiteral("UnidProduto")).trimmed();
        Currency q = prodMoeda(r, QStringLiteral("Quantidade"));
        if (entradas && QtProd > Currency()) {
            if (QtProd > q) {
                MsgErro = QStringLiteral("Quantidade produzida é inválida.");
                return false;
            }
            q = QtProd;
        }
        l.Quantidade = q.toDouble();
        l.ArmazemID = prodId(r, QStringLiteral("IdArmazem"));
        ArmazemID = l.ArmazemID;
        l.Preco = prodMoeda(r, QStringLiteral("PUC"));
        l.Iliquido = l.Preco.mulDouble(l.Quantidade);
        l.Liquido = l.Iliquido;
        linhas_.push_back(l);
    }
    return true;
}

bool ClsAutoDocProd::PropoeConsumosFase(qint32 IdFase) { return propoeQuantidades(IdFase, false, Currency()); }

bool ClsAutoDocProd::PropoeEntradasFase(qint32 IdFase, Currency& QtProd) { return propoeQuantidades(IdFase, true, QtProd); }

bool ClsAutoDocProd::propoeValorizacao(qint32 IdOrdem, qint32 IdFase, bool entradas)
{
    try {
        LimpaLinhas();
        const QString sql = QStringLiteral("SELECT P.IdProduto,  P.RefProduto, P.DescProduto, P.UnidProduto,  P.PvpProduto AS Preco1, P.Pvp1Produto AS Preco3, "
                                           " P.Pvp2Produto AS Preco2, P.Pvp3Produto AS Preco4,  0 AS Preco5, 0 AS Preco6,  P.PUCproduto AS Preco7, "
                                           "P.PMCproduto AS Preco8, ")
                            + (entradas ? QStringLiteral(" M.QtInMov As Quantidade, ") : QStringLiteral(" M.QtOutMov As Quantidade, "))
                            + QStringLiteral(" M.IdDocQtMov, M.IdLinDocQtMov, M.IdArmazemMov, D.TxtNumDocumento   FROM OrdemProducao AS OP "
                                             " INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND TipoEntMov = 4 ) "
                                             " INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento  INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto "
                                             " WHERE OP.IdOrdem = ")
                            + prodInt(IdOrdem) + QStringLiteral(" AND M.IdDocValMov = 0  AND D.IdVendedor = ") + prodInt(IdFase)
                            + (entradas ? QStringLiteral(" AND M.TipoOpMov = 2 ") : QStringLiteral(" AND M.TipoOpMov = 5 AND PcOPMov <= 1 "));
        db::Recordset r = prodAbre(*adoCn_, sql);
        ArmazemID = 0;
        if (r.Eof()) {
            falhaValorizar_ = true;
            MsgErro = QStringLiteral("Fase de produção sem consumos de material");
            return false;
        }
        const int tp = tipo_->TipoPreco();
        const QString preco = tp >= 1 && tp <= 8 ? QStringLiteral("Preco%1").arg(tp) : QStringLiteral("Preco8");
        for (; !r.Eof(); r.MoveNext()) {
            LinhaDocProd l;
            l.IdProduto = prodId(r, QStringLiteral("IdProduto"));
            l.RefProduto = r.Text(QStringLiteral("RefProduto")).trimmed();
            l.DescProduto = r.Text(QStringLiteral("DescProduto")).trimmed();
            l.UnidProduto = r.Text(QStringLiteral("UnidProduto")).trimmed();
            l.Quantidade = prodMoeda(r, QStringLiteral("Quantidade")).toDouble();
            l.ArmazemID = prodId(r, QStringLiteral("IdArmazemMov"));
            ArmazemID = l.ArmazemID;
            l.Preco = prodMoeda(r, preco);
            l.Iliquido = l.Preco.mulDouble(l.Quantidade);
            l.Liquido = l.Iliquido;
            l.IdDocOrigem = prodId(r, QStringLiteral("IdDocQtMov"));
            l.IdLinOrigem = prodId(r, QStringLiteral("IdLinDocQtMov"));
            l.DescDocOrigem = r.Text(QStringLiteral("TxtNumDocumento")).trimmed();
            l.QtOrigem = l.Quantidade;
            l.LinProcOrigem = 1;
            if (entradas) l.Peso = l.Iliquido;
            linhas_.push_back(l);
        }
        if (!entradas) return true;
        // The phase cost spread over the produced lines; the values add up to it exactly.
        const Currency total = custoMaterial_ + custoPessoal_ + custoEquipamento_;
        const int p = NumeroCasasDecimais(config::configBase().PrFinFormato);
        const int v = NumeroCasasDecimais(config::configBase().VendasFormato);
        const auto R = [](double x, int casas) { return ArredondaCasas(platform::duploParaMoeda(x), casas); };
        if (total <= Currency()) {
            for (auto& l : linhas_) l.Preco = l.Iliquido = l.Liquido = Currency();
            return true;
        }
        double somaQt = 0, somaPeso = 0;
        bool pesoZero = false;
        for (const auto& l : linhas_) {
            somaQt += l.Quantidade;
            somaPeso += l.Peso.toDouble();
            if (l.Peso == Currency()) pesoZero = true;
        }
        Currency outros;
        for (size_t i = 0; i < linhas_.size(); ++i) {
            LinhaDocProd& l = linhas_[i];
            const bool ultima = i + 1 == linhas_.size();
            if (pesoZero) {
                if (somaQt == 0) throw db::DbError(11, QStringLiteral("Division by zero"));
                l.Preco = R(total.toDouble() / somaQt, p);
                l.Iliquido = ultima ? total - outros : R(l.Preco.toDouble() * l.Quantidade, v);
            } else {
                if (l.Quantidade == 0) throw db::DbError(11, QStringLiteral("Division by zero"));
                const Currency parte = R(l.Peso.toDouble() * total.toDouble() / somaPeso, v);
                l.Preco = R(parte.toDouble() / l.Quantidade, p);
                l.Iliquido = ultima ? total - outros : parte;
            }
            outros = outros + l.Iliquido;
            l.Liquido = l.Iliquido;
        }
        return true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao Ler registos para valorizar.") + QChar(13) + u'(' + prodDescricao(e) + u')');
        return false;
    }
}

bool ClsAutoDocProd::PropoeValorizacaoConsumos(qint32 IdOrdem, qint32 IdFase) { return propoeValorizacao(IdOrdem, IdFase, false); }

bool ClsAutoDocProd::PropoeValorizacaoEntradas(qint32 IdOrdem, qint32 IdFase)
{
    if (!CalculaCustoFase(IdOrdem, IdFase)) return false;
    return propoeValorizacao(IdOrdem, IdFase, true);
}

bool ClsAutoDocProd::CalculaCustoFase(qint32 IdOrdem, qint32 IdFase)
{
    try {
        custoMaterial_ = custoPessoal_ = custoEquipamento_ = Currency();
        const db::Recordset m = prodAbre(*adoCn_, QStringLiteral("SELECT SUM(M.ValOutMov) as Valor FROM OrdemProducao AS OP "
                                                                  " INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND TipoEntMov = 4 ) "
                                                                  " INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento "
                                                                  " INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto  WHERE  IdDocValMov > 0 "
                                                                  " AND D.IdVendedor = ")
                                                       + prodInt(IdFase) + QStringLiteral(" AND M.TipoOpMov = 5  GROUP BY OP.IdOrdem  HAVING OP.IdOrdem = ")
                                                       + prodInt(IdOrdem));
        if (!m.Eof()) custoMaterial_ = prodMoeda(m, QStringLiteral("Valor"));
        const db::Recordset t = prodAbre(
            *adoCn_, QStringLiteral("SELECT SUM( (DuracaoDecTempo - ParagemTempo) *  CASE WHEN COALESCE(ValorHoraPessoa,0) <> 0 THEN COALESCE(ValorHoraPessoa,0) "
                                    " ELSE COALESCE(ValorHoraTipoPessoa,0) END *  ( 1 + CASE WHEN FactorTempo = 0 THEN 0 ELSE FactorTempo / 100 END) )  AS CustoPessoal, "
                                    " SUM( (DuracaoDecTempo - ParagemTempo) * CASE WHEN COALESCE(ValorHoraEquipamento,0) <> 0 THEN COALESCE(ValorHoraEquipamento,0) "
                                    " ELSE COALESCE(ValorHoraTipoEquipamento,0) END ) AS CustoEquipamento "
                                    " FROM OrdemFase AS OFA  INNER JOIN TempoPessoa AS TP ON ( OFA.IdFase = TP.IdOrdemFase AND TP.TipoTempo = 0) "
                                    " INNER JOIN RHumanos AS R ON TP.IdPessoa = R.IdPessoa  LEFT JOIN TipoPessoa as TR ON R.IdTipoPessoa = TR.IdTipoPessoa "
                                    " LEFT JOIN Equipamento as E ON TP.IdEquip = E.IdEquipamento "
                                    " LEFT JOIN TipoEquipamento as TE ON E.IdTipoEquipamento = TE.IdTipoEquipamento "
                                    " WHERE SituacaoTempo >= 1  AND EstadoInTempo = 2 AND EstadoOutTempo = 2  GROUP BY OFA.IdFase  HAVING OFA.IdFase = ")
                          + prodInt(IdFase));
        if (!t.Eof()) {
            custoPessoal_ = prodMoeda(t, QStringLiteral("CustoPessoal"));
            custoEquipamento_ = prodMoeda(t, QStringLiteral("CustoEquipamento"));
        }
        return true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao processar custo fase.") + QChar(13) + u'(' + prodDescricao(e) + u')');
        return false;
    }
}

// --- writing ------------------------------------------------------------------------------------

bool ClsAutoDocProd::GeraDocumentoProducao(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase, qint32 TipoDoc, Currency& QtProd)
{
    try {
        faseVazia_ = falhaValorizar_ = false;
        if (!preparaDocumento(myDoc, IdOrdem, IdFase)) return false;
        const QString abre = QStringLiteral("O Documento [") + myDoc.CODIGO();
        if (!myDoc.MovStock()) {
            MsgErro = abre + QStringLiteral("] não movimenta stock.");
            return false;
        }
        const auto recusa = [&](const char* texto) {
            MsgErro = abre + QString::fromUtf8(texto);
            return false;
        };
        bool proposto = false;
        switch (TipoDoc) {
        case 0:
            if (myDoc.OperacaoStock() != 10) return recusa("] não regista consumos de stock.");
            if (myDoc.ActValor()) return recusa("] é de valorização de stock.");
            if (!myDoc.ActQuantidade()) return recusa("] só valoriza stock.");
            proposto = PropoeConsumosFase(IdFase);
            break;
        case 1:
            if (myDoc.OperacaoStock() != 10) return recusa("] não regista consumos de stock.");
            if (!myDoc.ActValor()) return recusa("] não valoriza o stock.");
            proposto = PropoeValorizacaoConsumos(IdOrdem, IdFase);
            break;
        case 2:
            if (myDoc.OperacaoStock() != 0) return recusa("] não regista entradas em stock.");
            if (!myDoc.ActValor()) return recusa("] não valoriza o stock.");
            proposto = PropoeValorizacaoEntradas(IdOrdem, IdFase);
            break;
        case 3:
            if (myDoc.OperacaoStock() != 0) return recusa("] não regista entradas em stock.");
            if (myDoc.ActValor()) return recusa("] é de valorização de stock.");
            if (!myDoc.ActQuantidade()) return recusa("] só valoriza stock.");
            proposto = PropoeEntradasFase(IdFase, QtProd);
            break;
        default:
            MsgErro = QStringLiteral("Operação inválida para documento de produção.");
            return false;
        }
        if (!proposto) return false;
        return gravaDocumento(myDoc);
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao Gravar documento de produção.") + u'(' + QChar(13) + prodDescricao(e) + u')');
        return false;
    }
}

bool ClsAutoDocProd::GravaDocumentoLinhas(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase)
{
    try {
        faseVazia_ = falhaValorizar_ = false;
        if (!preparaDocumento(myDoc, IdOrdem, IdFase)) return false;
        if (!myDoc.MovStock()) {
            MsgErro = QStringLiteral("O Documento [") + myDoc.CODIGO() + QStringLiteral("] não movimenta stock.");
            return false;
        }
        return gravaDocumento(myDoc);
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao Gravar documento de produção.") + u'(' + QChar(13) + prodDescricao(e) + u')');
        return false;
    }
}

// The order as the document's entity and the phase as its seller; loads the type.
bool ClsAutoDocProd::preparaDocumento(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase)
{
    tipo_ = &myDoc;
    const qint32 idTipo = myDoc.IdTipoDoc();
    const db::Recordset o = prodAbre(*adoCn_, QStringLiteral("SELECT *  FROM OrdemProducao  WHERE IdOrdem = ") + prodInt(IdOrdem));
    if (o.Eof()) {
        MsgErro = QStringLiteral("ORDEM DE PRODUÇÃO NÃO ENCONTRADA");
        return false;
    }
    ficha_ = clsFichaEntidade();
    ficha_.setMIdEntidade(prodId(o, QStringLiteral("IdOrdem")));
    ficha_.setMCodEntidade(o.Text(QStringLiteral("CodOrdem")));
    ficha_.setMNomeEntidade(o.Text(QStringLiteral("DescOrdem")));
    ficha_.setMIdVendedor(IdFase);
    ficha_.mCodigoPais = config::empresa().LicencaPais;
    EntidadeID = QString::number(ficha_.mIdEntidade());
    faseControlo_ = ficha_.mIdVendedor();
    horaCarga_ = horaDescarga_ = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    localCarga_ = localDescarga_ = QStringLiteral("AUTOMÁTICO");
    meioExpedicao_ = users::userFact().CODIGO;
    descPag_ = QStringLiteral("-X-");
    isentoIva_ = 1;
    calculoIvaFinal_ = config::configBase().CalculoIvaFinal ? -1 : 0;
    mercadoIva_ = 0;
    tipoPreco_ = -1;
    if (!myDoc.CarregaDocumento(idTipo, QString())) {
        MsgErro = myDoc.DescErro();
        return false;
    }
    return true;
}

// Number, header, lines and totals, stock, the billed mark and the signature.
bool ClsAutoDocProd::gravaDocumento(Cls2004Numeracao& myDoc)
{
    clsProcessa processa;
    processa.Limpar();
    if (!myDoc.CarregaNovoNumero(DocData)) {
        MsgErro = myDoc.DescErro();
        return false;
    }
    DocNumero = myDoc.NumeroGerado();
    if (!GravaCabecalho()) return false;
    if (!GravaLinhas()) return false;
    stock_->setAdoST(adoCn_);
    stock_->SemControlo = true;
    qint32 fase = faseControlo_;
    short barra = 0;
    bool procST = true, ignorarST = false;
    if (!stock_->ActualizarStockDoc(DocID, myDoc, processa, 4, DocData, fase, barra, procST, ignorarST)) {
        MsgErro = stock_->MsgErro();
        return false;
    }
    prodExec(*adoCn_, QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ") + prodInt(DocID));
    return AssinaDocumento();
}

// Signed in its type's chain, as the checkout signs what it writes.
bool ClsAutoDocProd::AssinaDocumento()
{
    clsEditarDoc editar;
    editar.setDocEmUso(tipo_);
    editar.setAdoCn(adoCn_);
    if (editar.AssinarDocumentoFT(DocNumero, DocID, DocData)) return true;
    MsgErro = editar.Mensagem();
    return false;
}

bool ClsAutoDocProd::GravaCabecalho()
{
    try {
        db::Connection& cn = *adoCn_;
        const Cls2004Numeracao& t = *tipo_;
        DocTexto = Cls2004Numeracao::FormatarNumero(DocNumero, t.FormatoDoc()).left(50);
        const QString dia = SQLData(DocData);
        const QString trabalho = SQLTexto(clsMoveStock::DataTrabalhoProducao());
        const double cambio = config::empresa().MoedaBase == 1 ? moeda_.TaxaConvActualEsc : moeda_.TaxaConvActualEuro;
        QStringList v{QStringLiteral("4"), prodInt(DocNumero), SQLTextoMax(DocTexto, 50), prodInt(t.IdTipoDoc()), SQLTexto(EntidadeID),
                      SQLTextoMax(ficha_.mNomeEntidade(), 50), SQLTextoMax(ficha_.mMoraEntidade(), 50), SQLTextoMax(ficha_.mLocaEntidade(), 50),
                      SQLTextoMax(ficha_.mCPostalEntidade(), 50), SQLTextoMax(ficha_.mNCtrEntidade(), 11), dia, dia, SQLTexto(localCarga_), dia,
                      SQLTexto(horaCarga_), SQLTexto(localDescarga_), dia, SQLTexto(horaDescarga_), SQLTexto(descPag_), prodInt(diasPag_),
                      QStringLiteral("0")};
        for (int i = 0; i < 5 + 12; ++i) v << QStringLiteral("0"); // totals and VAT summary
        v << prodInt(tipoPreco_) << prodInt(tipoDesc_) << SQLTexto(meioExpedicao_) << prodInt(isentoIva_) << prodInt(mercadoIva_) << "0" << "0"
          << prodInt(moeda_.MoedaActual - 1) << SQLTextoMax(RefExterna, 50) << SQLTextoMax(RefInterna, 50) << SQLTexto(users::userFact().CODIGO)
          << trabalho << trabalho << "0" << "0" << "0" << "0" << SQLTextoMax(Observacoes, 250) << prodInt(ArmazemID) << prodInt(faseControlo_) << "0"
          << "0" << prodInt(calculoIvaFinal_) << "0" << "0" << prodDbl(cambio) << prodInt(moeda_.IdMoedaActual);
        for (int i = 0; i < 12; ++i) v << QStringLiteral("0"); // second-currency totals
        // Outside VAT: the company's national exemption code, which the signature's checks ask of
        // lines without VAT.
        v << prodInt(t.NumeroGeradoEntidade()) << "0" << "0" << "0" << SQLTextoMax(ficha_.mCodigoPais, 2) << cn.motor().Agora()
          << SQLTextoMax(config::configBase().CodIIva_Nac, 10);
        const long long n = prodExec(
            cn, QStringLiteral(
                    "INSERT INTO Documento (TipoDestDocumento, NumDocumento, TxtNumDocumento, IDTipoDoc, IDEntidade, NomeCliente, MoradaCliente, "
                    "LocalidadeCliente, CPostalCliente, NContribuinteCliente, DataEmiDocumento, DataVencDocumento, LocalCarga, DataCarga, HoraCarga, "
                    "LocalDescarga, DataDescarga, HoraDescarga, DescPagDocumento, NDiasPagDocumento, Facturado, TotIli, TotDesc, TotIva, TotDoc, "
                    "TotDocEuros, Iva1, Iva2, Iva3, Iva4, IncIva1, IncIva2, IncIva3, IncIva4, ValIva1, ValIva2, ValIva3, ValIva4, TipoPvpDocumento, "
                    "TipoDescDocumento, MeioExpDocumento, IsentoIva, MercCEEDoc, ValDesc1, ValDesc2, MoedaDocumento, RefExtDocumento, RefIntDocumento, "
                    "ControloUser, ControloData, Registo, PesoTotDoc, AreaTotDoc, VolTotDoc, NVolumeDoc, ObsDoc, IdArmazemRef, IdVendedor, ImportDoc, "
                    "ExportDoc, CalculoIvaDoc, IntegradoDoc, PrintDoc, CambioDocumento, IdMoedaDocumento, TotIliMd, TotDescMd, TotIvaMd, TotDocMd, "
                    "IncIva1Md, IncIva2Md, IncIva3Md, IncIva4Md, ValIva1Md, ValIva2Md, ValIva3Md, ValIva4Md, NumSeqEntidadeDoc, TotOutrosDesc, "
                    "TotOutrosDescMd, ST1Doc, CodPaisDocumento, InsertDate, CodIIvaDocumento) VALUES (")
                    + v.join(u',') + u')');
        const db::Recordset rs = prodAbre(cn, QStringLiteral(" SELECT IDDocumento FROM Documento WHERE NumDocumento = ") + prodInt(DocNumero)
                                                  + QStringLiteral(" AND IdTipoDoc = ") + prodInt(t.IdTipoDoc()));
        if (rs.Eof()) throw db::DbError(-1, QStringLiteral("Documento não encontrado"));
        DocID = prodId(rs, QStringLiteral("IDDocumento"));
        if (n != 1) {
            MsgErro = QStringLiteral("Documentos nao foi inserido.") + QChar(13) + QStringLiteral("Efectue a gravação posteriormente.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao gravar cabeçalho do Documento.") + QStringLiteral("\r\n(") + prodDescricao(e) + u')');
        return false;
    }
}

bool ClsAutoDocProd::GravaLinhas()
{
    int posicao = 0;
    try {
        db::Connection& cn = *adoCn_;
        totIli_ = totDesc_ = totIva_ = Currency();
        const int casas = NumeroCasasDecimais(config::configBase().VendasFormato);
        const QString limite = SQLData(DocData);
        const QString hoje = SQLData(platform::Hoje());
        const QString utilizador = SQLTexto(users::userFact().CODIGO);
        long long execucoes = 0, gravadas = 0;
        for (posicao = 1; posicao <= NumLinhas(); ++posicao) {
            const LinhaDocProd& l = linhas_[size_t(posicao - 1)];
            if (!(l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty())) continue;
            totIli_ = totIli_ + l.Iliquido;
            totDesc_ = totDesc_ + l.TotDesc;
            totIva_ = totIva_ + l.TotIva;
            const Currency comissao = platform::arredonda(l.Liquido.mulDouble(l.Comissao.toDouble() / 100), casas, platform::Rounding::HalfEven);
            const QStringList v{prodInt(DocID), prodInt(l.IdProduto), "0", SQLTexto(l.RefProduto), SQLTextoMax(l.DescProduto, 50), prodDbl(l.Quantidade),
                                "0", SQLTextoMax(l.UnidProduto, 10), prodNum(l.Preco), prodNum(l.Desconto1), prodNum(l.Desconto2), prodNum(l.ValDesc1),
                                prodNum(l.ValDesc2), prodNum(l.TaxaIva), prodNum(l.Iliquido), prodInt(l.NumLinha > 0 ? l.NumLinha : posicao), prodNum(l.Liquido),
                                prodInt(l.IvaIncluido), prodNum(l.TotIva), prodNum(l.TotDesc), "-1", "0", SQLTextoMax(l.DescElemento, 20), "0",
                                prodDbl(l.DimY), prodDbl(l.DimZ), prodInt(l.IdDocOrigem), prodInt(l.IdLinOrigem), prodDbl(l.QtOrigem),
                                prodInt(l.LinProcOrigem), SQLTextoMax(l.DescDocOrigem, 30), "0", limite, "0", prodInt(l.ArmazemID), SQLTexto(QString()),
                                SQLTexto(QString()), utilizador, hoje, hoje, "0", "0", "0", "0", "0", prodNum(l.Comissao), prodNum(comissao), "0", "0",
                                prodDbl(l.Quantidade), "1", "0", prodNum(l.D3), prodNum(l.D4), prodNum(l.D5)};
            const QString sql = QStringLiteral(
                                    "INSERT INTO LinhaDocumento (IDDocumento,IDProduto,TipoCalUniLinhadoc,RefProduto,DesProduto,QuantLinhaDoc,"
                                    "QuantGastaLinhaDoc,UnidLinhaDoc,PVPLinhadoc,Desc1LinhaDoc,Desc2LinhaDoc,ValDesc1LinhaDoc,ValDesc2LinhaDoc,"
                                    "IvaLinhaDoc,IliquidoLinhaDoc,NumLinhaDoc,LiquidoLinhaDoc,IvaIncLinhaDoc,TotIvaLinhaDoc,TotDescLinhaDoc,"
                                    "PVPRefLinhaDoc,NumElemLinhaDoc,DescElemLinhaDoc,DimXLinhaDoc,DimYLinhaDoc,DimZLinhaDoc,IdDocOrigem,IdLinOrigem,"
                                    "QtProcOrigem,LinProcOrigem,DescDocOrigem,FoiResLinhaDoc,DtLimiteEncLinhaDoc,ProcLinhaDoc,IdArmazemLinhaDoc,"
                                    "VolumeLinhaDoc,ObsLinhaDoc,ControloUser,ControloData,Registo,PvpLinhaDocMd,IliquidoLinhaDocMd,LiquidoLinhaDocMd,"
                                    "TotIvaLinhaDocMd,TotDescLinhaDocMd,ComiLinhaDoc,ValComiLinhaDoc,ValDesc1LinhaDocMd,ValDesc2LinhaDocMd,"
                                    "QtRealLinhaDoc,FactorLinhaDoc,AEspLinhaDoc,D3LinhaDoc,D4LinhaDoc,D5LinhaDoc) VALUES (")
                                + v.join(u',') + u')';
            // The drivers run one statement per command: one command a line, each storing its row.
            ++execucoes;
            gravadas += prodExec(cn, sql);
        }
        if (gravadas != execucoes) {
            MsgErro = QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.") + QChar(13)
                      + QStringLiteral("Efectue a gravação posteriormente.");
            return false;
        }
        return GravaTotais(DocID);
    } catch (const std::exception& e) {
        erro(QStringLiteral("FALHA AO INSERIR Linha nº ") + QString::number(posicao) + QStringLiteral(" no Documento ") + u'(' + QChar(13)
             + prodDescricao(e) + u')');
        return false;
    }
}

QString ClsAutoDocProd::gruposIva() const
{
    QString t;
    for (int g = 0; g < 4; ++g) {
        const QString n = QString::number(g + 1);
        t += QStringLiteral(", Iva") + n + QStringLiteral(" = ") + prodNum(GrupoIva[g][0]) + QStringLiteral(", IncIva") + n + QStringLiteral(" = ")
             + prodNum(GrupoIva[g][1]) + QStringLiteral(", ValIva") + n + QStringLiteral(" = ") + prodNum(GrupoIva[g][2]);
    }
    return t;
}

bool ClsAutoDocProd::GravaTotais(qint32 idDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        const db::Recordset r = prodAbre(cn, QStringLiteral("SELECT SUM(BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc) AS TotalPeso, "
                                                            "SUM(BaseProd.DimYProduto * BaseLinha.QuantLinhaDoc) AS TotalArea, "
                                                            "SUM(BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc) AS TotalVolume, "
                                                            "SUM(BaseLinha.ValComiLinhaDoc) AS TotalComissao FROM LinhaDocumento AS BaseLinha "
                                                            " INNER JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto "
                                                            " WHERE BaseLinha.IdDocumento = ")
                                                 + prodInt(idDocumento));
        const auto soma = [&](const char* c) { return r.Eof() ? Currency() : TextoParaMoeda(r.Text(QString::fromLatin1(c))); };
        prodExec(cn, QStringLiteral("UPDATE Documento SET PesoTotDoc = ") + prodNum(soma("TotalPeso")) + QStringLiteral(", AreaTotDoc = ")
                         + prodNum(soma("TotalArea")) + QStringLiteral(", VolTotDoc = ") + prodNum(soma("TotalVolume"))
                         + QStringLiteral(", NVolumeDoc = 0, TotalComiDoc = ") + prodNum(soma("TotalComissao"))
                         + QStringLiteral(", PagasComiDoc = 0, TotDoc = ") + prodNum(totIli_ - totDesc_ + totIva_) + QStringLiteral(", TotIli = ")
                         + prodNum(totIli_) + QStringLiteral(", TotDesc = ") + prodNum(totDesc_) + QStringLiteral(", TotIva = ") + prodNum(totIva_)
                         + gruposIva()
                         + QStringLiteral(" WHERE IdDocumento = ") + prodInt(idDocumento));
        return true;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Falha ao gravar totais do documento.") + u'(' + QChar(13) + prodDescricao(e) + u')');
        return false;
    }
}
