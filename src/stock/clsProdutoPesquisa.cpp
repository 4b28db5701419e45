// clsProduto: the lookup selects and commands, the lookups by code and id, the price table.
#include "base/Brel2004Rotinas.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/clsProduto.h"

using namespace leitura;
using platform::Resultado;
using platform::ResultadoDe;

namespace {
clsProduto::PedidoLote& pedidoLoteInstalado()
{
    static clsProduto::PedidoLote p;
    return p;
}

QString expressaoSt(short indice, const char* alias)
{
    if (indice >= 1 && indice <= 4) return QStringLiteral("P.St%1Produto AS %2").arg(indice).arg(QString::fromLatin1(alias));
    return QStringLiteral("0 AS %1").arg(QString::fromLatin1(alias));
}
} // namespace

void clsProduto::InstalaPedidoLote(PedidoLote pedido) { pedidoLoteInstalado() = std::move(pedido); }

QString clsProduto::expressoesQuantidade() const
{
    QString disp = ST_Disponivel.trimmed().isEmpty()
                       ? QStringLiteral("(P.QtStockProduto - P.QtResProduto - P.QtExtProduto ) AS QtDisponivel ")
                       : QStringLiteral("(") + ST_Disponivel + QStringLiteral(") AS QtDisponivel ");
    QString exi = ST_Existencia.trimmed().isEmpty() ? QStringLiteral("(P.QtStockProduto) AS QtExiste ")
                                                    : QStringLiteral("(") + ST_Existencia + QStringLiteral(") AS QtExiste ");
    // Both are computed on the warehouse row (PA); a user expression names the card as "O.".
    for (QString* t : {&disp, &exi}) {
        t->replace(QStringLiteral("P."), QStringLiteral("PA."));
        t->replace(QStringLiteral("p."), QStringLiteral("PA."));
        t->replace(QStringLiteral("O."), QStringLiteral("P."));
        t->replace(QStringLiteral("o."), QStringLiteral("P."));
    }
    return disp + QStringLiteral(", ") + exi;
}

// The column list shared by the three lookup selects; armazem gives the per-warehouse form.
QString clsProduto::colunasComuns(bool armazem) const
{
    const QString stock = armazem ? QStringLiteral("PA.QtStockProduto, PA.QtExtProduto, P.PesoUnidProduto, PA.QtResProduto, ")
                                  : QStringLiteral("P.QtStockProduto, P.QtExtProduto, P.PesoUnidProduto, P.QtResProduto, ");
    const QString precos = armazem ? QStringLiteral("P.PvpProduto AS PvpProd0, P.Pvp1Produto AS PvpProd1, P.Pvp2Produto AS PvpProd2, "
                                                    "P.Pvp3Produto AS PvpProd3, ")
                                   : QStringLiteral("P.PvpProduto, P.Pvp1Produto, P.Pvp2Produto, P.Pvp3Produto, ");
    return QStringLiteral("P.IdProduto, P.DescProduto, P.DescUsrProduto, ")
           + (armazem ? QStringLiteral("P.PvpIvaInc AS PvpIvaInc0, ") : QStringLiteral("P.PvpIvaInc, "))
           + QStringLiteral("P.PvpIvaInc1, P.PvpIvaInc2, P.PvpIvaInc3, ") + stock
           + QStringLiteral("P.TIVAProduto, P.TxIvaOld, P.DtTxIva, P.DtTxIvaCmp, P.TipoDescProduto, P.DefQuantDocProduto, "
                            "P.UnidProduto, P.UnidLinProduto, P.DimXProduto, P.TextoDocProduto, P.Obs1Produto, P.Obs2Produto, "
                            "P.UsaDescProduto, P.ActProduto, P.ActivoProduto, ")
           + exprComPeso_ + QStringLiteral(", ") + exprStopQT_ + QStringLiteral(", ") + exprPesoAuto_ + QStringLiteral(", ")
           + expressoesQuantidade() + QStringLiteral(", ")
           + QStringLiteral("P.UsaTxIvaCmpproduto, P.TIVACmpProduto, P.TxIvaOldCmp, P.IvaIncCmpProduto, P.ControlaStock, "
                            "P.StockNegativo, P.DescUniLinProduto, ")
           + precos
           + QStringLiteral("P.PUCProduto AS Pvp6Produto, P.PMCProduto AS Pvp7Produto, "
                            "P.DescFamProduto AS TemDescFamilia, P.DescBaseProduto, P.D2BaseProduto, P.TipoDescProduto AS ClasseProduto, "
                            "P.ComiFamProduto AS TipoComissaoProd, P.ComiBaseProduto, P.ClasseComiProduto, "
                            "P.IdFamilia AS FamProduto, P.IdTipoProduto AS TipoProd, P.IdMarca, "
                            "P.QtBaseCompostoProduto, P.CompostoProduto, P.TemAssProduto, P.IdAssProduto, P.QtAssProduto, "
                            "P.EditQtAssProduto, P.AssVendProduto, "
                            "P.TpMolduraProduto, P.LgMolduraProduto, P.MinMolduraProduto, P.DpMolduraProduto, P.PapelariaProduto, "
                            "P.TipoPeriodProduto, P.FreqPeriodProduto, P.TamPeriodProduto, P.DiaPeriodProduto, P.SeqPeriodProduto, "
                            "P.DevPeriodProduto, "
                            "COALESCE(MI.Col01Iva,0) AS TIva01, COALESCE(MI.Col02Iva,0) AS TIva02, COALESCE(MI.Col03Iva,0) AS TIva03, "
                            "COALESCE(MI.Col04Iva,0) AS TIva04, COALESCE(MI.Col05Iva,0) AS TIva05, P.CodIIvaProduto, "
                            "P.PvpValorProduto AS PvpInterno, P.MMinPvpProduto AS Marg1, P.MMinPvp1Produto AS Marg2, "
                            "P.MMinPvp2Produto AS Marg3, P.MMinPvp3Produto AS Marg4");
}

QString clsProduto::MontaSQLProduto(bool fornecedor) const
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    QString sql = QStringLiteral("SELECT P.RefProduto AS RefDoProduto, ")
                  + (fornecedor ? QStringLiteral("PF.CodArtForn AS RefFornecedor, PF.DescArtForn AS DescFornProduto, ")
                                : QStringLiteral("'' AS RefFornecedor, "))
                  + colunasComuns(false) + QStringLiteral(" FROM ") + tab.Produto + QStringLiteral(" AS P ");
    if (fornecedor)
        sql += QStringLiteral(" LEFT JOIN ") + tab.FornecedorProduto + QStringLiteral(" AS PF ON P.IDProduto = PF.IdProduto ");
    sql += QStringLiteral("LEFT JOIN MatrizIVA AS MI ON P.TipoIvaProduto = MI.Linha")
           + QStringLiteral(" LEFT JOIN ( SELECT * FROM ArmProd WHERE IdArmazem = ") + QString::number(armazem_)
           + QStringLiteral(") AS PA ON P.Idproduto = PA.Idproduto ");
    if (fornecedor)
        sql += QStringLiteral(" WHERE PF.IdFornecedor = ") + QString::number(fornecedorID_) + QStringLiteral(" AND P.ActivoProduto = 1 ");
    else
        sql += QStringLiteral(" WHERE P.ActivoProduto = 1 ");
    if (SoMolduras) sql += QStringLiteral(" AND P.TpMolduraProduto > 0 ");
    return sql;
}

QString clsProduto::MontaSQLArmazem() const
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    QString sql = QStringLiteral("SELECT P.RefProduto AS RefDoProduto, '' AS RefFornecedor, ") + colunasComuns(true)
                  + QStringLiteral(", A.IgualPvp AS IgualPvp0, A.IgualPvp1, A.IgualPvp2, A.IgualPvp3, A.IvaPvp AS ArmIvaInc0, "
                                   "A.IvaPvp1 AS ArmIvaInc1, A.IvaPvp2 AS ArmIvaInc2, A.IvaPvp3 AS ArmIvaInc3, "
                                   "A.UsaPrArmazem AS ArmComEsquema, "
                                   "PA.UsaPvpArmazem AS ProdComEsquema, PA.UsaPvpDirecto AS ProdPrecosDirectos, PA.OrigPvp AS OrigPvp0, "
                                   "PA.OrigPvp1, PA.OrigPvp2, PA.OrigPvp3, PA.PvpProduto AS PvpArm0, PA.Pvp1Produto AS PvpArm1, "
                                   "PA.Pvp2Produto AS PvpArm2, PA.Pvp3Produto AS PvpArm3, PA.PvpIvaInc AS ProdIvaInc0, "
                                   "PA.PvpIvaInc1 AS ProdIvaInc1, PA.PvpIvaInc2 AS ProdIvaInc2, PA.PvpIvaInc3 AS ProdIvaInc3, "
                                   "( 0 ) AS Pvp4Produto, ( 0 ) AS Pvp5Produto, 0 as DescBaseFam, 0 as ClasseFamilia, "
                                   "0 as ClasseComissaoFamilia, 0 as ComissaoFamilia, 0 AS CodTipoProduto")
                  + QStringLiteral(" FROM  ") + tab.ArmProd + QStringLiteral(" AS PA  LEFT JOIN ") + tab.Produto
                  + QStringLiteral(" as P ON PA.IdProduto = P.IdProduto  ")
                  + QStringLiteral("LEFT JOIN MatrizIVA AS MI ON P.TipoIvaProduto = MI.Linha")
                  + QStringLiteral(" LEFT JOIN ") + tab.Armazem + QStringLiteral(" as A ON PA.IdArmazem = A.IdArmazem  ")
                  + QStringLiteral(" WHERE P.ActivoProduto = 1 AND A.IdArmazem = ") + QString::number(armazem_);
    if (SoMolduras) sql += QStringLiteral(" AND P.TpMolduraProduto > 0 ");
    return sql;
}

void clsProduto::PrepararComandos()
{
    exprComPeso_ = expressaoSt(IndicePeso, "ComPeso");
    exprStopQT_ = expressaoSt(IndiceStopQT, "StopQT");
    exprPesoAuto_ = expressaoSt(IndicePesoAuto, "PesoAuto");
    // The texts need no connection: a lookup without one fails on its own read.
    const auto& tab = Brel2004Rotinas::Tabelas();
    const QString porCodigo = QStringLiteral(" AND ( P.RefProduto = ? OR P.CodBarraProduto = ? ) ");
    const QString porId = QStringLiteral(" AND P.IdProduto = ? ");
    cmdIDProduto_ = MontaSQLProduto(false) + FiltroDocumento + porId;
    cmdIDArmazem_ = MontaSQLArmazem() + FiltroDocumento + porId;
    cmdRefProduto_ = MontaSQLProduto(false) + FiltroDocumento + porCodigo;
    cmdRefFornecedor_ = MontaSQLProduto(true) + FiltroDocumento + QStringLiteral(" AND PF.CodArtForn = ? ");
    cmdRefArmazem_ = MontaSQLArmazem() + FiltroDocumento + porCodigo;
    cmdFamilia_ = QStringLiteral("SELECT DescontoFamilia AS DescBaseFam, D2Familia AS D2BaseFam, ClasseDescFamilia AS ClasseFamilia, "
                                 "ClasseComiFamilia AS ClasseComissaoFamilia, ComiFamilia AS ComissaoFamilia FROM ")
                  + tab.Familia + QStringLiteral(" AS BFAM  WHERE IdFamilia = ? ");
    cmdTipoProduto_ = QStringLiteral("SELECT CodTipoProduto, ComiTipoProduto, ClComiTipoProduto  FROM TipoProduto  WHERE IdTipoProduto = ? ");
    cmdFornecedorProduto_ = QStringLiteral("SELECT PF.CodArtForn AS RefFornecedor, PF.PVPArtForn AS Pvp4Produto, PF.DescUltArtForn AS Desc1Forn, "
                                           "PF.Desc2UltArtForn AS Desc2Forn, PF.PUCArtFornSemDesc AS PUCArtFornSemDesc, "
                                           "PF.PUCArtForn AS Pvp5Produto, PF.PUCIvaIncArtForn AS PUCIvaInc FROM ")
                            + tab.FornecedorProduto + QStringLiteral(" AS PF  WHERE PF.IdFornecedor = ? AND PF.IdProduto = ? ");
    cmdProdutoAssociado_ = QStringLiteral("SELECT RefProduto, PvpProduto  FROM ") + tab.Produto + QStringLiteral(" AS P  WHERE P.IdProduto = ? ");
    cmdCodBarMultiplo_ = QStringLiteral("SELECT IdProduto, QtProduto, UniBarProduto  FROM ProdutoCodBar AS P  WHERE P.CodBarProduto = ? ");
}

ResultadoDe<bool> clsProduto::PesquisaRef(const QString& codigoLido, bool pedeLote)
{
    codBarMultiploLido_ = false;
    qtMultipla_ = 0;
    comLote_ = false;
    codEspPeso_ = codEspValor_ = false;
    pvpCodBarras_ = Currency();
    QString codigo = codigoLido;
    if (UsaCodBarEspeciais && codigo.size() == 13) {
        auto peca = [&codigo](int inicio, int n) { return platform::Val(codigo.mid(inicio - 1, n)); };
        if (codigo.startsWith(QStringLiteral("28")) || codigo.startsWith(QStringLiteral("29"))) {
            qtDefault_ = peca(8, 2) + peca(10, 3) / 1000.0;
            codigo = codigo.mid(2, 5);
            codEspPeso_ = true;
        } else if (codigo.startsWith(QStringLiteral("26")) || codigo.startsWith(QStringLiteral("27"))) {
            qtDefault_ = 1;
            PvpEspecial = peca(8, 3) + peca(11, 2) / 100.0;
            // Money from the barcode's price: nearest four decimals (ties to even).
            pvpCodBarras_ = Currency::fromDouble(PvpEspecial);
            codigo = codigo.mid(2, 5);
            codEspValor_ = true;
        }
    }
    ResultadoDe<bool> r = PesquisaRefProduto(codigo, pedeLote);
    // Found, failed, or found with its batch left unconfirmed: answered as it is.
    if (!r || r.valor() || comLote_ || !UsaMultCodBar) return r;
    const ResultadoDe<qint32> id = PesquisaCodBarMultiplo(codigo);
    if (!id) return id.resultado();
    if (id.valor() > 0) return PesquisaIDProduto(id.valor(), pedeLote);
    return false;
}

ResultadoDe<bool> clsProduto::PesquisaID(qint32 id, bool pedeLote)
{
    codBarMultiploLido_ = false;
    qtMultipla_ = 0;
    comLote_ = false;
    return PesquisaIDProduto(id, pedeLote);
}

ResultadoDe<bool> clsProduto::PesquisaRefProduto(const QString& codigo, bool pedeLote)
{
    try {
        DadosLidos = false;
        bool ficha = true;
        bool porArmazem = false;
        if (((Recolha == 3 || VendaCliente) && TemArmazems) || (Recolha == 1 && armazem_ > 0)) {
            rsProduto_ = abre(cmdRefArmazem_, {codigo, codigo});
            porArmazem = !rsProduto_.Eof();
            ficha = !porArmazem;
        }
        if (!porArmazem) {
            ficha = true;
            rsProduto_ = FornecedorUsa ? abre(cmdRefFornecedor_, {codigo}) : abre(cmdRefProduto_, {codigo, codigo});
        }
        return carregaEncontrado(ficha, pedeLote);
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao pesquisar referência do produto"));
    }
}

ResultadoDe<bool> clsProduto::PesquisaIDProduto(qint32 id, bool pedeLote)
{
    try {
        DadosLidos = false;
        bool ficha = true;
        bool porArmazem = false;
        if (TemArmazems && ((Recolha == 1 && armazem_ > 0) || Recolha == 3 || VendaCliente)) {
            rsProduto_ = abre(cmdIDArmazem_, {qint64(id)});
            porArmazem = !rsProduto_.Eof();
        }
        if (!porArmazem) {
            ficha = true;
            rsProduto_ = abre(cmdIDProduto_, {qint64(id)});
        } else {
            ficha = false;
        }
        if (rsProduto_.Eof()) ID = 0;
        return carregaEncontrado(ficha, pedeLote);
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao pesquisar ID do produto"));
    }
}

// The rows a lookup found: none, a duplicate, or the one product that is then loaded.
ResultadoDe<bool> clsProduto::carregaEncontrado(bool ficha, bool pedeLote)
{
    DadosLidos = false;
    if (rsProduto_.Eof()) return false;
    if (rsProduto_.RecordCount() > 1) return Resultado::recusada(QStringLiteral("Código de Barras duplicado."));
    if (Resultado r = CarregarLinhaProduto(ficha, pedeLote); !r) return r;
    return DadosLidos;
}

Resultado clsProduto::carregaRegisto(bool precosFicha)
{
    const Resultado r = LoadDadosProduto(precosFicha);
    if (r) return r;
    // A step that failed (a lock time-out on one of its reads) leaves a product half read:
    // none of it may reach a line.
    limpaProduto();
    DadosLidos = false;
    return r;
}

void clsProduto::limpaProduto()
{
    ID = 0;
    RefProduto.clear();
    Referencia.clear();
    RefFornecedor.clear();
    Designacao.clear();
    TipoProduto.clear();
    unidade_.clear();
    codIIva_.clear();
    obs1_.clear();
    obs2_.clear();
    linhasDescDoc_.clear();
    DescDocUsa = false;
    DescDocNumLinhas = 0;
    Activo = Actualizado = 0;
    acordoCompra_ = false;
    TaxaIva = Currency();
    UsaIvaCmp = false;
    IncIvaCmp = 0;
    Pvp = Pvp1 = Pvp2 = Pvp3 = PUC = PMC = 0;
    IncIvaPvp = IncIvaPvp1 = IncIvaPvp2 = IncIvaPvp3 = 0;
    PUCFornecedor = PUCFornecedorSemDesc = PVPFornecedor = Desconto1Forn = Desconto2Forn = 0;
    PvpInterno = Currency();
    margem_ = {};
    precos_ = {};
    ivaInc_ = {};
    pmcNaData_ = Currency();
    QtStock = QtDisponivel = QtComposto = 0;
    qtDefault_ = qtMultipla_ = 0;
    codBarMultiploLido_ = false;
    unidadeCodBar_.clear();
    CompostoProduto = false;
    ControlaStock = ExistenciaNegativa = 0;
    Peso = 0;
    ComPeso = 0;
    stopQT_ = pesoAuto_ = codEspPeso_ = codEspValor_ = false;
    pvpCodBarras_ = Currency();
    TipoUnidLinear = 0;
    UniLinearDesc.clear();
    UniLinearMedida = 0;
    papelaria_ = false;
    loteFreq_ = loteFreqTipo_ = loteFreqOpcoes_ = loteFreqTam_ = 0;
    loteFreqSeq_ = loteFreqDev_ = comLote_ = false;
    LoteID = 0;
    LoteCodigo.clear();
    molduraTp_ = 0;
    molduraLg_ = molduraDp_ = 0;
    molduraMinimo_ = Currency();
    IdAssociado = 0;
    RefAssociada.clear();
    PVPAssociado = QtAssociada = 0;
    EditAssociado = 0;
    Familia = MarcaID = 0;
    ClasseDescontoProduto = ClasseDescontoFamilia = Desconto1BaseFamilia = Desconto2BaseFamilia = 0;
    UsaDescontoFamilia = false;
    Desconto1BaseProduto = Desconto2BaseProduto = 0;
    PvpEspecial = Desc1Especial = Desc2Especial = Desc3Especial = Desc4Especial = Desc5Especial = 0;
    PromocaoID = 0;
    TipoComissaoProduto = ComissaoClasseProd = ComissaoClasseFam = 0;
    ComissaoProduto = ComissaoFamilia = ComissaoTipoProduto = ComissaoTipoProdutoCl = Comissao = 0;
    CorteComissao = Currency();
}

Resultado clsProduto::CarregarLinhaProduto(bool precosFicha, bool pedeLote)
{
    if (Resultado r = carregaRegisto(precosFicha); !r) return r;
    DadosLidos = true;
    const db::Recordset& rs = rsProduto_;
    papelaria_ = N(rs, QStringLiteral("PapelariaProduto")) == 1;
    loteFreq_ = short(W(rs, QStringLiteral("FreqPeriodProduto")));
    loteFreqTipo_ = short(W(rs, QStringLiteral("TipoPeriodProduto")));
    loteFreqOpcoes_ = short(W(rs, QStringLiteral("DiaPeriodProduto")));
    loteFreqTam_ = short(W(rs, QStringLiteral("TamPeriodProduto")));
    loteFreqSeq_ = N(rs, QStringLiteral("SeqPeriodProduto")) == 1;
    loteFreqDev_ = N(rs, QStringLiteral("DevPeriodProduto")) == 1;
    if (pedeLote && Papelaria()) {
        const bool confirmado = PedirNumeroLote();
        DadosLidos = confirmado;
        comLote_ = !confirmado;
    } else {
        LoteID = 0;
        LoteCodigo.clear();
    }
    return {};
}

ResultadoDe<qint32> clsProduto::PesquisaCodBarMultiplo(const QString& codigo)
{
    codBarMultiploLido_ = false;
    try {
        const db::Recordset rs = abre(cmdCodBarMultiplo_, {codigo});
        if (rs.Eof()) return 0;
        const qint32 id = W(rs, QStringLiteral("IdProduto"));
        qtMultipla_ = Md(rs, QStringLiteral("QtProduto"));
        unidadeCodBar_ = Tt(rs, QStringLiteral("UniBarProduto"));
        codBarMultiploLido_ = true;
        return id;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao pesquisar referência do produto"));
    }
}

ResultadoDe<bool> clsProduto::LoadDadosLinhaExterna(const db::Recordset& linha)
{
    try {
        DadosLidos = false;
        rsProduto_ = linha;
        rsProduto_.MoveFirst();
        if (rsProduto_.Eof()) return false;
        if (rsProduto_.RecordCount() > 1) return Resultado::recusada(QStringLiteral("Código de barras em duplicado."));
        if (Resultado r = carregaRegisto(Recolha == 2 || !config::configBase().TemArmazens); !r) return r;
        DadosLidos = true;
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar dados do produto"));
    }
}

bool clsProduto::PedirNumeroLote()
{
    const PedidoLote& pedido = pedidoLoteInstalado();
    const bool ok = pedido ? pedido(*this) : false;
    if (!ok) {
        LoteCodigo.clear();
        LoteID = 0;
    }
    return ok;
}

// --- price table ----------------------------------------------------------------------------

Currency clsProduto::FactorIvaCompra() const
{
    // TaxaIva / 100 held as money (nearest four decimals).
    return IncIvaCmp == 1 ? Currency::fromDouble(TaxaIva.toDouble() / 100.0) : Currency();
}

void clsProduto::CarregaValoresFornecedor()
{
    PVPFornecedor = PUCFornecedor = PUCFornecedorSemDesc = 0;
    precos_[4] = precos_[5] = 0;
    Desconto1Forn = Desconto2Forn = 0;
    if (Recolha != 2 || rsFornecedor_.Eof()) return;
    const db::Recordset& f = rsFornecedor_;
    const double factor = 1.0 + FactorIvaCompra().toDouble();
    PVPFornecedor = Md(f, QStringLiteral("Pvp4Produto"));
    precos_[4] = PVPFornecedor * factor;
    if (N(f, QStringLiteral("PUCIvaInc")) == 1) {
        PUCFornecedor = Md(f, QStringLiteral("PUCArtFornSemDesc"));
        precos_[5] = PUCFornecedor;
    } else {
        PUCFornecedor = Md(f, QStringLiteral("Pvp5Produto"));
        precos_[5] = PUCFornecedor * factor;
    }
    PUCFornecedorSemDesc = Md(f, QStringLiteral("PUCArtFornSemDesc"));
    Desconto1Forn = Md(f, QStringLiteral("Desc1Forn"));
    Desconto2Forn = Md(f, QStringLiteral("Desc2Forn"));
}

Resultado clsProduto::CarregaPrecosFicha()
{
    const db::Recordset& rs = rsProduto_;
    try {
        Pvp = precos_[0] = Md(rs, QStringLiteral("PvpProduto"));
        Pvp1 = precos_[1] = Md(rs, QStringLiteral("Pvp1Produto"));
        Pvp2 = precos_[2] = Md(rs, QStringLiteral("Pvp2Produto"));
        Pvp3 = precos_[3] = Md(rs, QStringLiteral("Pvp3Produto"));
        PUC = precos_[6] = Md(rs, QStringLiteral("Pvp6Produto"));
        PMC = precos_[7] = PMCOnLine ? pmcNaData_.toDouble() : Md(rs, QStringLiteral("Pvp7Produto"));
        CarregaValoresFornecedor();
        IncIvaPvp = ivaInc_[0] = short(N(rs, QStringLiteral("PVPIVAInc")));
        IncIvaPvp1 = ivaInc_[1] = short(N(rs, QStringLiteral("PVPIVAInc1")));
        IncIvaPvp2 = ivaInc_[2] = short(N(rs, QStringLiteral("PVPIVAInc2")));
        IncIvaPvp3 = ivaInc_[3] = short(N(rs, QStringLiteral("PVPIVAInc3")));
        for (size_t i = 4; i < 8; ++i) ivaInc_[i] = IncIvaCmp;
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha carregar preços da ficha do produto"));
    }
}

Resultado clsProduto::CarregaPrecosArmazem()
{
    const db::Recordset& rs = rsProduto_;
    try {
        const bool armEsquema = N(rs, QStringLiteral("ArmComEsquema")) == 1;
        const bool prodEsquema = N(rs, QStringLiteral("ProdComEsquema")) == 1;
        const bool directos = N(rs, QStringLiteral("ProdPrecosDirectos")) == 1;
        const int n = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().PvpFormato);
        // Direct and card prices are read without the empty default: NULL there fails the step.
        auto estrito = [&rs](const QString& coluna) {
            (void)T(rs, coluna);
            if (rs.IsNull(coluna)) throw db::DbError(94, QStringLiteral("Invalid use of Null (%1)").arg(coluna));
            return Md(rs, coluna);
        };
        QString colIva;
        std::array<double, 4> nivel{};
        for (int i = 0; i < 4; ++i) {
            if (directos) {
                nivel[size_t(i)] = estrito(QStringLiteral("PvpArm%1").arg(i));
                continue;
            }
            if (!prodEsquema && !armEsquema) {
                nivel[size_t(i)] = estrito(QStringLiteral("PvpProd%1").arg(i));
                continue;
            }
            const QString colCodigo = prodEsquema ? QStringLiteral("OrigPvp%1").arg(i) : QStringLiteral("IgualPvp%1").arg(i);
            const int c = int(std::trunc(N(rs, colCodigo)));
            const int s = c % 10;
            const int t = c / 10;
            if (s > 3) {
                nivel[size_t(i)] = 0;
                continue;
            }
            if (s < 0) throw db::DbError(3265, QStringLiteral("Item cannot be found in the collection (PvpProd%1)").arg(s));
            const double p = estrito(QStringLiteral("PvpProd%1").arg(s));
            const bool v = N(rs, QStringLiteral("PvpIvaInc%1").arg(s)) == 1;
            const double k = 1.0 + TaxaIva.toDouble() / 100.0;
            // Scheme conversions round to the sale-price format's decimals, halves to even.
            if (t == 1 && !v) nivel[size_t(i)] = platform::duploParaMoeda(platform::arredonda(p * k, n, platform::Rounding::HalfEven)).toDouble();
            else if (t != 1 && v) nivel[size_t(i)] = platform::duploParaMoeda(platform::arredonda(p / k, n, platform::Rounding::HalfEven)).toDouble();
            else nivel[size_t(i)] = p;
        }
        Pvp = precos_[0] = nivel[0];
        Pvp1 = precos_[1] = nivel[1];
        Pvp2 = precos_[2] = nivel[2];
        Pvp3 = precos_[3] = nivel[3];
        PUC = precos_[6] = Md(rs, QStringLiteral("Pvp6Produto"));
        PMC = precos_[7] = PMCOnLine ? pmcNaData_.toDouble() : Md(rs, QStringLiteral("Pvp7Produto"));
        CarregaValoresFornecedor();
        const QString prefixo = directos || prodEsquema ? QStringLiteral("ProdIvaInc")
                                : armEsquema            ? QStringLiteral("ArmIvaInc")
                                                        : QStringLiteral("PvpIvaInc");
        IncIvaPvp = ivaInc_[0] = short(N(rs, prefixo + u'0'));
        IncIvaPvp1 = ivaInc_[1] = short(N(rs, prefixo + u'1'));
        IncIvaPvp2 = ivaInc_[2] = short(N(rs, prefixo + u'2'));
        IncIvaPvp3 = ivaInc_[3] = short(N(rs, prefixo + u'3'));
        for (size_t i = 4; i < 8; ++i) ivaInc_[i] = IncIvaCmp;
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha carregar preços por armazem"));
    }
}

// --- average cost at a date -----------------------------------------------------------------

Resultado clsProduto::CalculaPMCData()
{
    try {
        const config::ConfigBase& cfg = config::configBase();
        const QString d = DV2004RotinasBase::SQLData(DataMov);
        const QString l = DV2004RotinasBase::SQLTexto(cfg.PmcData);
        const QString r = QStringLiteral(" SELECT IdProduto, SUM(ValInMov) as ValorIn,  SUM(QtInMov) as QuantIN  FROM Movimento ")
                          + QStringLiteral(" WHERE DataMov <= ") + d + QStringLiteral(" AND DataMov >= ") + l
                          + QStringLiteral(" AND TipoOpMov <> 9 AND IdDocValMov > 0 ") + QStringLiteral(" GROUP BY IdProduto ")
                          + QStringLiteral(" HAVING IdProduto  = ") + QString::number(ID);
        const QDate vespera = DV2004RotinasBase::TextoParaData(cfg.PmcData).date().addDays(-1);
        const QString m = QStringLiteral(" SELECT IdProduto, DataPMC, QtAcIniPMC AS QuantABT,  ValAcIniPMC AS ValorABT, PmcIni as PMC FROM ProdutoPmc ")
                          + QStringLiteral(" WHERE IdProduto = ") + QString::number(ID) + QStringLiteral(" AND DataPMC = ")
                          + DV2004RotinasBase::SQLData(vespera);
        const QString sql = QStringLiteral("SELECT COALESCE(ValorIN,0) AS ValIn, COALESCE(QuantIN,0) As QtIn,  COALESCE(QuantABT, 0) AS QtABT, "
                                           " COALESCE(ValorABT,0) AS ValABT, COALESCE(PMC,0) AS PmcABT ")
                            + QStringLiteral(" FROM ( SELECT Idproduto FROM Produto WHERE Idproduto = ") + QString::number(ID)
                            + QStringLiteral(" )  AS P ") + QStringLiteral(" LEFT JOIN ( ") + r
                            + QStringLiteral(" ) AS R ON P.Idproduto = R.IdProduto ") + QStringLiteral(" LEFT JOIN ( ") + m
                            + QStringLiteral(" ) AS M ON P.IdProduto = M.IdProduto ");
        const db::Recordset rs = abre(sql);
        if (rs.Eof()) {
            pmcNaData_ = Currency();
            return {};
        }
        const Currency q = M(rs, QStringLiteral("QtABT")) + M(rs, QStringLiteral("QtIn"));
        const Currency v = M(rs, QStringLiteral("ValABT")) + M(rs, QStringLiteral("ValIn"));
        if (q > Currency()) {
            // Rounded to the cost-price format's decimals, halves to even.
            pmcNaData_ = platform::duploParaMoeda(platform::arredonda(v.divDouble(q), DV2004RotinasBase::NumeroCasasDecimais(cfg.PrFinFormato), platform::Rounding::HalfEven));
        } else {
            pmcNaData_ = M(rs, QStringLiteral("PmcABT"));
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao processar PMC à data"));
    }
}
