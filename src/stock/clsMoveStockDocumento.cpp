// clsMoveStock: posting a stored document's product lines, the progress display, the
// supplier purchase condition and the composite-product test.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsProcessa.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <QObject>
#include <QVariant>

using namespace leitura;

namespace {
// Character n (1-based) of a document type's option string read as its leading number, the
// string padded on the right with fifty zeros first (a short string reads 0).
int opcao(const QString& texto, int n)
{
    const QString s = texto + QString(50, u'0');
    return int(platform::Val(s.mid(n - 1, 1)));
}
} // namespace

// --- progress display ---------------------------------------------------------------------------
// The control is reached only through its Min, Max, Value and Visible properties; one it does
// not take is skipped.

bool clsMoveStock::IniciarBarra(qint32& n)
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Min", 0);
    ObjBarra->setProperty("Value", 0);
    ObjBarra->setProperty("Max", n);
    ObjBarra->setProperty("Visible", true);
    return true;
}

bool clsMoveStock::MaximoBarra(qint32 n)
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Max", n);
    return true;
}

bool clsMoveStock::AvancarBarra(short& passo)
{
    if (!ObjBarra) return false;
    const QVariant v = ObjBarra->property("Value");
    if (v.isValid()) ObjBarra->setProperty("Value", v.toLongLong() + passo);
    return true;
}

bool clsMoveStock::EsconderBarra()
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Visible", false);
    return true;
}

// --- the document ---------------------------------------------------------------------------------

bool clsMoveStock::ActualizarStockDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, clsProcessa& docProcessados,
                                      short tipoEntidade, const QDate& data, qint32& fase, short& barra, bool& registaProc,
                                      bool& soNaoLancados)
{
    Simular = false;
    LimparLinhasErro();
    try {
        const auto& tab = Brel2004Rotinas::Tabelas();
        if (!adoST_) throw db::DbError(3709, QStringLiteral("The connection cannot be used to perform this operation."));
        const QString sql =
            QStringLiteral(
                "SELECT D.IdEntidade, M.IdProduto, M.QuantLinhaDoc, M.LiquidoLinhaDoc, M.IliquidoLinhaDoc, M.Desc1LinhaDoc, "
                "M.Desc2LinhaDoc, M.LiquidoLinhaDocMd, M.IliquidoLinhaDocMd, M.PvpLinhaDoc, M.PvpLinhaDocMd, M.NumLinhaDoc, "
                "M.IdLinhaDoc, M.RefProduto, M.LinProcOrigem, M.IdDocOrigem, M.IdLinOrigem, M.QtProcOrigem, "
                "M.DtLimiteEncLinhaDoc, M.FoiResLinhaDoc, M.NumElemLinhaDoc, M.DimXLinhaDoc, M.DimYLinhaDoc, M.DimZLinhaDoc, "
                "M.DescElemLinhaDoc, M.AEspLinhaDoc, M.IvaIncLinhaDoc, M.CustosAdicLinhaDoc, M.IdAssLinhaDoc, M.QtAssLinhaDoc, "
                "M.IdLote, M.IdArmazemLinhaDoc AS ArmazemOrigem, P.ControlaStock, P.StockNegativo, P.CtrPVPMinProduto, "
                "P.CtrMargMinProduto, P.MargMinProduto, P.CtrStockProduto, P.PMCProduto, P.CompostoProduto, "
                "P.QtBaseCompostoProduto, D.IdMoedaDocumento, D.CambioDocumento, BaseMoeda.CodMoeda, "
                "(10 * BT.TipoMovDoc + BT.TipoStockDoc) AS OpStockProc, "
                "(BT.DestTipoDoc * BT.MovStockDoc * BT.TipoMovDoc * ABS(BT.TipoStockDoc - 1) * ABS(BT.ActValorDoc - 1) "
                "* BT.ActQuantDoc) AS OpStockProcSoQt, LinP.IdArmazemLinhaDoc AS ArmazemProc, "
                "ABS(LinP.FoiResLinhaDoc) AS FoiReservada, LinP.DtLimiteEncLinhaDoc AS DataEntrega, "
                "DocP.TipoOriDocumento AS TipoOrigem, T.Extra3Doc, T.OpcoesTipoDoc FROM ")
            + tab.Documento + QStringLiteral(" AS D LEFT JOIN ") + tab.LinhaDocumento
            + QStringLiteral(" AS M ON D.IdDocumento = M.IdDocumento LEFT JOIN ") + tab.TipoDocumento
            + QStringLiteral(" AS T ON D.IdTipoDoc = T.IdTipoDoc LEFT JOIN ") + tab.Produto
            + QStringLiteral(" AS P ON M.IdProduto = P.IdProduto LEFT JOIN ") + tab.Documento
            + QStringLiteral(" AS DocP ON M.IdDocOrigem = DocP.IdDocumento LEFT JOIN ") + tab.LinhaDocumento
            + QStringLiteral(" AS LinP ON M.IdLinOrigem = LinP.IdLinhaDoc LEFT JOIN ") + tab.TipoDocumento
            + QStringLiteral(" AS BT ON DocP.IdTipoDoc = BT.IdTipoDoc LEFT JOIN ") + tab.Moeda
            + QStringLiteral(" AS BaseMoeda ON D.IdMoedaDocumento = BaseMoeda.IdMoeda WHERE D.IdDocumento = ? AND M.IdProduto > 0")
            + (soNaoLancados ? QStringLiteral(" AND M.JaMovStockLinhaDoc = 0") : QString())
            + QStringLiteral(" ORDER BY M.NumLinhaDoc");
        // Bound: the same statement for every document, prepared once by the connection.
        db::Recordset rs = abre(*adoST_, sql, {qlonglong(idDocumento)});
        bool resultado = true;
        if (rs.Eof()) {
            AvancarBarra(barra);
            resultado = soNaoLancados;
        } else {
            short resto = short(barra - rs.RecordCount());
            AvancarBarra(resto);
            ActExi = tipo.ActExi();
            ActQt = tipo.ActQuantidade();
            ActValor = tipo.ActValor();
            setOperacao(tipo.OperacaoStock());
            DATA = data.toString(QStringLiteral("yyyy-MM-dd"));
            DocActual = idDocumento;
            setTipoEntidade(tipoEntidade);
            if (tipoEntidade == 4) FaseControlo = fase;
            setRequisicao(tipo.Requisicao());
            PrepararProcessamento();
            DocProcessados = &docProcessados;
            int falhadas = 0;
            // The cost-lock date, once for the whole document (it is a company setting).
            if (!config::configBase().GetPmcData(*adoST_)) {
                recusa(QStringLiteral("Falha ao obter Data de Bloqueio de PMC..."));
                return false;
            }
            struct Fim {
                clsMoveStock& m;
                ~Fim()
                {
                    m.pmcDataLida_ = m.adiaMovimentos_ = false;
                    m.hojeDoc_.clear();
                    m.produtoSemAlerta_ = 0;
                    m.movimentosAdiados_.clear();
                    m.valoresAdiados_.clear();
                    m.produtosAdiados_.clear();
                    m.valoresProdutos_.clear();
                    m.setAdiado_.clear();
                    m.tiposAdiados_.clear();
                }
            } fim{*this};
            pmcDataLida_ = adiaMovimentos_ = true;
            hojeDoc_ = DV2004RotinasBase::SQLData(QDate::currentDate());
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                Entidade = W(rs, QStringLiteral("IdEntidade"));
                const qint32 produto = W(rs, QStringLiteral("IdProduto"));
                const double quant = Md(rs, QStringLiteral("QuantLinhaDoc"));
                const double liquido = Md(rs, QStringLiteral("LiquidoLinhaDoc"));
                const double pvp = Md(rs, QStringLiteral("PvpLinhaDoc"));
                if (produto > 0) {
                    // The line's switches: units digit 1 lifts the margin and price floors, a
                    // tens digit lifts the purchase condition.
                    const QString esp = QStringLiteral("%1").arg(qint64(N(rs, QStringLiteral("AEspLinhaDoc"))), 3, 10, QLatin1Char('0')).right(3);
                    const int u = esp.at(2).digitValue(), t = esp.at(1).digitValue();
                    TemArmazens = config::configBase().TemArmazens;
                    ArmazemID = W(rs, QStringLiteral("ArmazemOrigem"));
                    Produto = produto;
                    qt = quant;
                    LoteID = W(rs, QStringLiteral("IdLote"));
                    QtAssociada = Md(rs, QStringLiteral("QtAssLinhaDoc"));
                    CustosAssociados = M(rs, QStringLiteral("CustosAdicLinhaDoc"));
                    IdAssociado = W(rs, QStringLiteral("IdAssLinhaDoc"));
                    ValorLiq = liquido;
                    Preco = pvp;
                    Linha = short(W(rs, QStringLiteral("NumLinhaDoc")));
                    LinActual = W(rs, QStringLiteral("IdLinhaDoc"));
                    RefProduto = Tt(rs, QStringLiteral("RefProduto"));
                    ValorIli = Md(rs, QStringLiteral("IliquidoLinhaDoc"));
                    ValorLiqMd = Md(rs, QStringLiteral("LiquidoLinhaDocMd"));
                    ValorIliMd = Md(rs, QStringLiteral("IliquidoLinhaDocMd"));
                    PrecoUltCompIVA = F(rs, QStringLiteral("IvaIncLinhaDoc"));
                    Desconto1 = Md(rs, QStringLiteral("Desc1LinhaDoc"));
                    Desconto2 = Md(rs, QStringLiteral("Desc2LinhaDoc"));
                    PrecoMd = Md(rs, QStringLiteral("PvpLinhaDocMd"));
                    IdMoeda = W(rs, QStringLiteral("IdMoedaDocumento"));
                    CambioMoeda = Md(rs, QStringLiteral("CambioDocumento"));
                    SiglaMoeda = Tt(rs, QStringLiteral("CodMoeda"));

                    // The line's link to the line it was made from.
                    FazProc = F(rs, QStringLiteral("LinProcOrigem")) && registaProc;
                    const qint16 ligacoes = docProcessados.NumeroDocProcessados(Linha);
                    OrigemProc = short(W(rs, QStringLiteral("TipoOrigem")));
                    DocProc = W(rs, QStringLiteral("IdDocOrigem"));
                    LinProc = W(rs, QStringLiteral("IdLinOrigem"));
                    qtProc = Md(rs, QStringLiteral("QtProcOrigem"));
                    ArmazemProc = W(rs, QStringLiteral("ArmazemProc"));
                    OpStockProc = short(W(rs, QStringLiteral("OpStockProc")));
                    OpStockProcSoQt = F(rs, QStringLiteral("OpStockProcSoQt")) ? 1 : 0;
                    DataEntrega = Tt(rs, QStringLiteral("DataEntrega"));
                    ReservaProc = F(rs, QStringLiteral("FoiReservada"));
                    PMCVenda = M(rs, QStringLiteral("PMCProduto"));
                    if (ligacoes == 0) docProcessados.InserirProcessamento(Linha, DocProc, LinProc, qtProc);

                    if (SemControlo) {
                        ControloCompra = ControloMargem = ControloPVP = ControloStockMinimo = false;
                        GereStock = false;
                        setExistenciaNegativa(true);
                    } else {
                        ControloMargem = N(rs, QStringLiteral("CtrMargMinProduto")) != 0 && tipo.ControlaMargemMinima() != 0 && u != 1;
                        ControloPVP = N(rs, QStringLiteral("CtrPVPMinProduto")) != 0 && tipo.ControlaPvpMinimo() != 0 && u != 1;
                        ControloStockMinimo = N(rs, QStringLiteral("CtrStockProduto")) != 0;
                        MargemMinima = M(rs, QStringLiteral("MargMinProduto"));
                        ControloCompra = tipo.ValidarCompra() && t == 0;
                        GereStock = F(rs, QStringLiteral("ControlaStock"));
                        setExistenciaNegativa(F(rs, QStringLiteral("StockNegativo")));
                    }
                    CreditoArmOFF = opcao(T(rs, QStringLiteral("OpcoesTipoDoc")), 10) == 1;
                    const double elementos = Md(rs, QStringLiteral("NumElemLinhaDoc"));
                    UniLinear = elementos > 0;
                    ElementoQt = elementos;
                    ElementoDim_X = Md(rs, QStringLiteral("DimXLinhaDoc"));
                    ElementoDim_Y = Md(rs, QStringLiteral("DimYLinhaDoc"));
                    ElementoDim_Z = Md(rs, QStringLiteral("DimZLinhaDoc"));
                    ElementoDesc = Tt(rs, QStringLiteral("DescElemLinhaDoc"));
                    Reserva = N(rs, QStringLiteral("FoiResLinhaDoc")) != 0;
                    DataEntregaEnc = Tt(rs, QStringLiteral("DtLimiteEncLinhaDoc"));
                    Composto = F(rs, QStringLiteral("CompostoProduto")) && opcao(T(rs, QStringLiteral("Extra3Doc")), 49) != 1;
                    setQtBaseproduto(Md(rs, QStringLiteral("QtBaseCompostoProduto")));
                    produtoSemAlerta_ = N(rs, QStringLiteral("CtrStockProduto")) == 0 ? produto : 0;
                    if (DataEntrega.size() < 8) DataEntrega = DATA;
                    // A line that reads or writes more than its own product row (components, an
                    // associated product, origin lines, lots) comes after the waiting rows.
                    const bool antes = !(Composto || IdAssociado != 0 || FazProc || LoteID != 0) || GravarProdutosAdiados();

                    const bool ok = antes && ActualizaStock();
                    if (ligacoes == 0) docProcessados.EliminarLinha(Linha);
                    LoadValoresErros(Linha, LinActual, ok ? 0 : 1);
                    if (!ok) ++falhadas;
                }
                short um = 1;
                AvancarBarra(um);
            }
            // Written even after a failed line, as their own statements would have been.
            if (!GravarProdutosAdiados()) ++falhadas;
            adiaMovimentos_ = false;
            if (falhadas == 0 && !GravarMovimentosAdiados()) ++falhadas;
            if (falhadas == 0 && !FecharProcessamentos(-1)) ++falhadas;
            resultado = falhadas == 0;
        }
        if (soNaoLancados && resultado)
            exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET JaMovStockLinhaDoc = 0 WHERE IdDocumento = ")
                 + QString::number(idDocumento) + QStringLiteral(" AND JaMovStockLinhaDoc = 1"));
        return resultado;
    } catch (const db::DbError& e) {
        msgErro_ = QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + e.description();
    } catch (const platform::VbError& e) {
        msgErro_ = QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + e.description();
    } catch (const std::exception& e) {
        msgErro_ = QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + QString::fromUtf8(e.what());
    }
    return false;
}

// --- supplier purchase condition and composite test -------------------------------------------------

// No error trap of its own: a database error goes to the calling step, which reports it.
bool clsMoveStock::ValidarCondicaoCompra()
{
    const QString chave = QStringLiteral(" WHERE IdEntidade = ") + QString::number(Entidade) + QStringLiteral(" AND Idproduto = ")
                          + QString::number(Produto) + QStringLiteral(" AND ForcaFornCmp = 1");
    const QString teste = QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().FornecedorCompra + QStringLiteral(" SET QtFornCmp = QtFornCmp");
    if (exec(teste + chave) == 0) return true;
    if (exec(teste + chave + QStringLiteral(" AND QtFornCmp <= ") + num(qt)) > 0) return true;
    recusa(QStringLiteral("Falha na Condição de Compra do Produto [") + RefProduto + u']');
    return false;
}

bool clsMoveStock::ProdutoComposto(qint32 idProduto)
{
    return exec(QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().Produto
                + QStringLiteral(" SET CompostoProduto = CompostoProduto WHERE IdProduto = ") + QString::number(idProduto)
                + QStringLiteral(" AND CompostoProduto = 1"))
           == 1;
}

// --- closing a whole order or proposal ---------------------------------------------------------------

bool clsMoveStock::EncerrarEncProposta(bool& bEnc, qint32& idDocumento, qint32& idEntidade, short& tipoEntidade, QDate& data)
{
    return passoStock(*this, 1055, [&] {
        DocActual = idDocumento;
        Entidade = idEntidade;
        setTipoEntidade(tipoEntidade);
        DATA = data.toString(QStringLiteral("yyyy-MM-dd"));
        const auto& tab = Brel2004Rotinas::Tabelas();
        db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT RefProduto, QuantLinhaDoc - QuantGastaLinhaDoc AS QtAnular, IdArmazemLinhaDoc, "
                                                        "IdProduto, IdLinhaDoc, IdDocumento, FoiResLinhaDoc, DtLimiteEncLinhaDoc, NumLinhaDoc FROM ")
                                             + tab.LinhaDocumento + QStringLiteral(" WHERE IdDocumento = ") + QString::number(idDocumento)
                                             + QStringLiteral(" AND IdProduto > 0 AND ProcLinhaDoc < 2 AND (QuantLinhaDoc - QuantGastaLinhaDoc > 0 "
                                                              "OR QuantLinhaDoc = 0) ORDER BY NumLinhaDoc"));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            qt = Md(rs, QStringLiteral("QtAnular"));
            Produto = W(rs, QStringLiteral("IdProduto"));
            ArmazemID = W(rs, QStringLiteral("IdArmazemLinhaDoc"));
            LinActual = W(rs, QStringLiteral("IdLinhaDoc"));
            Linha = short(W(rs, QStringLiteral("NumLinhaDoc")));
            Reserva = A(rs, QStringLiteral("FoiResLinhaDoc")) != 0;
            DataEntregaEnc = Tt(rs, QStringLiteral("DtLimiteEncLinhaDoc"));
            RefProduto = Tt(rs, QStringLiteral("RefProduto"));
            if (TemArmazens) VerificarArmProd();
            else FazMovArmazem = false;
            if (qt != 0 && !LibertarLinhaEncProp(bEnc, QStringLiteral("Não existem propostas internas..."))) return false;
            if (!AnularProcessamentos()) return false;
            if (exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET DtFimEncLinhaDoc = ") + DV2004RotinasBase::SQLTexto(DATA)
                     + QStringLiteral(", ProcLinhaDoc = 3 WHERE IdLinhaDoc = ") + QString::number(LinActual)
                     + QStringLiteral(" AND ((QuantLinhaDoc > QuantGastaLinhaDoc AND ProcLinhaDoc < 2) OR (QuantLinhaDoc = 0 AND QuantGastaLinhaDoc = 0))"))
                != 1) {
                recusa(QStringLiteral("A Linha Nº") + QString::number(Linha) + QStringLiteral(" c/ informação Inválida de Processamento"));
                return false;
            }
        }
        return RegistarEncerramento(bEnc, true);
    });
}
