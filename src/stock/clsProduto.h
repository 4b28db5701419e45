#pragma once
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>

namespace db { class Connection; }

// The product as it enters a document line. A screen keeps one object while it takes lines:
// it sets the connection (setAdoCn) and the document's context, calls PrepararComandos, then
// looks products up by code (PesquisaRef) or id (PesquisaID). A lookup loads the row and
// works out, in order, the average cost at the date (PMCOnLine), the price table, the
// special price and discounts, the document text and, on the sale side, the commission.
//
// A lookup answers whether it found the product, or what stopped it: the step's text for the
// operator (as the screens always showed it), the engine's words apart and the kind the
// connection gave them; a product half read is cleared, never left for a line. Nothing here
// asks the operator anything: a retry is the screen's. The connection is borrowed. Prices, quantities and discounts are doubles converted from the four-decimal
// values read; the VAT rate, margins, the commission cut and the average cost at a date
// stay Currency. One object, one thread.
class clsProduto {
public:
    clsProduto();

    // --- connection and context -------------------------------------------------------
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn) { adoCn_ = cn; }
    // 1 sale side, 2 purchase side, 3 per-warehouse lookups; others: common steps only.
    short Recolha = 0;
    bool VendaCliente = false;
    bool EncomendaCliente = false;
    bool TemArmazems = false;
    // Writing the warehouse or the supplier prepares the lookups again (their ids are literals).
    qint32 Armazem() const { return armazem_; }
    void setArmazem(qint32 v);
    qint32 FornecedorID() const { return fornecedorID_; }
    void setFornecedorID(qint32 v);
    bool FornecedorUsa = false;
    qint32 ClienteID = 0;
    qint32 TipoCliente = 0;
    qint32 VendedorID = 0;
    QDate DataMov;
    double QtLinDocumento = 0;
    short TipoPreco = 0;
    short TipoColIva = 0;
    bool UsaCodBarEspeciais = false;
    bool UsaMultCodBar = false;
    QString FiltroDocumento; // "" or " AND <condition>" of the document type
    bool TemFiltroDocumento() const { return !FiltroDocumento.trimmed().isEmpty(); }
    bool SoMolduras = false;
    QString ST_Disponivel;
    QString ST_Existencia;
    short IndicePeso = 0;
    short IndiceStopQT = 0;
    short IndicePesoAuto = 0;
    QString SQL_Descontos;
    bool IgnoraTaxas = false;
    bool VendaTaxas = false;
    bool IgnoraLotes = false;
    bool LotesPorArmazem = false;
    bool UsaPUV() const { return usaPUV_ && Recolha == 1; }
    void setUsaPUV(bool v) { usaPUV_ = v; }
    bool PMCOnLine = false;
    bool CancelDescontos = false;
    bool UsaDescontoClasse = false;
    short ClasseDescontoClasse = 0;
    short ClasseDescontoCliente = 0;
    Currency Desconto1BaseClasse;
    Currency Desconto2BaseClasse;
    double Desconto1BaseCliente = 0;
    double Desconto2BaseCliente = 0;
    bool PuxaOBS = false;
    void* Dono = nullptr; // owner window of the batch-entry screen (not owned)
    QString SQLPesquisa;
    Currency TaxaIvaCmp;
    qint32 PromoImpID = 0;
    qint32 LoteID = 0;
    QString LoteCodigo;

    // --- identity, texts and state ------------------------------------------------------
    qint32 ID = 0;
    QString RefProduto;
    QString Referencia;
    QString RefFornecedor;
    QString Designacao;
    QString Unidade() const;
    void setUnidade(const QString& v) { unidade_ = v; }
    QString TipoProduto;
    QString CodIIva() const { return codIIva_; }
    QString GetOBS1() const { return PuxaOBS ? obs1_ : QString(); }
    QString GetOBS2() const { return PuxaOBS ? obs2_ : QString(); }
    bool DescDocUsa = false;
    short DescDocNumLinhas = 0;
    QString DescDocLinha(int i) const;
    short Activo = 0;
    short Actualizado = 0;
    bool DadosLidos = false;
    bool AcordoCompra() const { return acordoCompra_; }

    // --- VAT and prices ---------------------------------------------------------------
    Currency TaxaIva;
    bool UsaIvaCmp = false;
    short IncIvaCmp = 0;
    double Pvp = 0, Pvp1 = 0, Pvp2 = 0, Pvp3 = 0;
    short IncIvaPvp = 0, IncIvaPvp1 = 0, IncIvaPvp2 = 0, IncIvaPvp3 = 0;
    double PUC = 0, PMC = 0;
    double PUCFornecedor = 0, PUCFornecedorSemDesc = 0, PVPFornecedor = 0;
    double Desconto1Forn = 0, Desconto2Forn = 0;
    Currency PvpInterno;
    // Minimum margin of price level i (0 to 4); any other index throws platform::VbError(9).
    Currency Margem(int i) const;
    void setMargem(int i, Currency v);
    // The price table (entries 0 to 7; any other index reads 0).
    double Preco(int i) const;
    short IvaInc(int i) const;

    // --- stock and quantities -----------------------------------------------------------
    double QtStock = 0;
    double QtDisponivel = 0;
    double QtDefault() const;
    void setQtDefault(double v) { qtDefault_ = v; }
    double QtMultipla() const { return qtMultipla_; }
    double QtComposto = 0;
    bool CompostoProduto = false;
    short ControlaStock = 0;
    short ExistenciaNegativa = 0;

    // --- weight and special codes ---------------------------------------------------------
    double Peso = 0;
    short ComPeso = 0;
    bool StopQT() const { return stopQT_; }
    bool PesoAuto() const { return pesoAuto_; }
    bool CodigoEspecialPeso() const { return codEspPeso_; }
    bool CodigoEspecialValor() const { return codEspValor_; }
    bool CodigoEspecial() const { return codEspPeso_ || codEspValor_; }
    void setCodigoEspecial(bool v) { codEspPeso_ = codEspValor_ = v; }
    Currency PvpCodBarras() const { return pvpCodBarras_; }

    // --- linear units, batches, frames ----------------------------------------------------
    short TipoUnidLinear = 0;
    bool UsaUnidadeLinear() const { return TipoUnidLinear > 0; }
    QString UniLinearDesc;
    double UniLinearMedida = 0;
    bool Papelaria() const { return papelaria_ && !IgnoraLotes; }
    void setPapelaria(bool v) { papelaria_ = v; }
    short LoteFreq() const { return loteFreq_; }
    short LoteFreqTipo() const { return loteFreqTipo_; }
    short LoteFreqOpcoes() const { return loteFreqOpcoes_; }
    short LoteFreqTam() const { return loteFreqTam_; }
    bool LoteFreqSeq() const { return loteFreqSeq_; }
    bool LoteFreqDev() const { return loteFreqDev_; }
    bool ComLote() const { return comLote_; }
    short MolduraTp() const { return molduraTp_; }
    double MolduraLg() const { return molduraLg_; }
    double MolduraDp() const { return molduraDp_; }
    Currency MolduraMinimo() const { return molduraMinimo_; }

    // --- associated product -------------------------------------------------------------
    qint32 IdAssociado = 0;
    QString RefAssociada;
    double PVPAssociado = 0;
    double QtAssociada = 0;
    short EditAssociado = 0;

    // --- discount inputs and results ------------------------------------------------------
    qint32 Familia = 0;
    qint32 MarcaID = 0;
    short ClasseDescontoProduto = 0;
    bool IgnorarDescontos() const { return ClasseDescontoProduto < 0; }
    bool UsaDescontoFamilia = false;
    short ClasseDescontoFamilia = 0;
    short Desconto1BaseFamilia = 0;
    short Desconto2BaseFamilia = 0;
    double Desconto1BaseProduto = 0;
    double Desconto2BaseProduto = 0;
    double PvpEspecial = 0;
    double Desc1Especial = 0, Desc2Especial = 0, Desc3Especial = 0, Desc4Especial = 0, Desc5Especial = 0;
    qint32 PromocaoID = 0;

    // --- commissions ------------------------------------------------------------------------
    short TipoComissaoProduto = 0;
    short ComissaoClasseProd = 0;
    double ComissaoProduto = 0;
    short ComissaoClasseFam = 0;
    double ComissaoFamilia = 0;
    double ComissaoTipoProduto = 0;
    double ComissaoTipoProdutoCl = 0;
    short ComissaoClasseVend = 0;
    short ComissaoTipoVend = 0;
    double ComissaoVendedor = 0;
    double Comissao = 0;
    Currency CorteComissao;

    // --- operations -------------------------------------------------------------------------
    void PrepararComandos();
    // True: found and loaded (DadosLidos); false: no such active product, or its batch not
    // confirmed. A code that names two products is refused ("Código de Barras duplicado.").
    platform::ResultadoDe<bool> PesquisaRef(const QString& codigo, bool pedeLote);
    platform::ResultadoDe<bool> PesquisaID(qint32 id, bool pedeLote);
    // Loads a row the caller holds (with the columns of the lookup selects).
    platform::ResultadoDe<bool> LoadDadosLinhaExterna(const db::Recordset& linha);
    // Runs the discount chain on the loaded product; true when discount 1 to 3 or the special
    // price is above 0. The id is not read.
    platform::ResultadoDe<bool> ProcurarDescontosEspeciais(qint32& id);

    // The batch-entry screen, installed by the screens layer: asked with the product, it
    // answers true when a batch was confirmed (left in LoteID and LoteCodigo). Without one
    // installed no batch can be confirmed.
    using PedidoLote = std::function<bool(clsProduto&)>;
    static void InstalaPedidoLote(PedidoLote pedido);

    // The select texts of the lookups (plain or supplier-reference form; per warehouse).
    QString MontaSQLProduto(bool fornecedor) const;
    QString MontaSQLArmazem() const;

private:
    friend class clsProdutoTeste;
    // Record load and its steps; each stops at the first step that failed.
    platform::Resultado LoadDadosProduto(bool precosFicha);
    // The record load as a lookup uses it: a step that failed leaves nothing of the product
    // (limpaProduto).
    platform::Resultado carregaRegisto(bool precosFicha);
    void limpaProduto();
    platform::Resultado CarregaPrecosFicha();
    platform::Resultado CarregaPrecosArmazem();
    void CarregaValoresFornecedor();
    Currency FactorIvaCompra() const;
    platform::Resultado CalculaPMCData();
    void DivideTextoDoc(const QString& texto);
    // Lookup.
    platform::ResultadoDe<bool> PesquisaRefProduto(const QString& codigo, bool pedeLote);
    platform::ResultadoDe<bool> PesquisaIDProduto(qint32 id, bool pedeLote);
    platform::Resultado CarregarLinhaProduto(bool precosFicha, bool pedeLote);
    platform::ResultadoDe<bool> carregaEncontrado(bool precosFicha, bool pedeLote);
    platform::ResultadoDe<qint32> PesquisaCodBarMultiplo(const QString& codigo);
    bool PedirNumeroLote();
    QString expressoesQuantidade() const;
    QString colunasComuns(bool armazem) const;
    // Discount chain: each source answers whether it set the discounts.
    platform::Resultado ObterDescontos();
    platform::Resultado descontosVenda();
    platform::ResultadoDe<bool> CarregaPvpEspecial();
    platform::ResultadoDe<bool> CarregaPvpPromocao(Currency& liquidoEspecial, bool& encontrou);
    platform::ResultadoDe<Currency> ObterCorteComissao(qint32& idPromo);
    platform::ResultadoDe<bool> CarregaDescontosFamilia();
    platform::ResultadoDe<bool> CarregaDescontosClasse();
    platform::ResultadoDe<bool> CarregaDescontosCruzados();
    platform::ResultadoDe<bool> CarregaPUVData();
    platform::ResultadoDe<bool> CarregaDescontosCompras();
    platform::ResultadoDe<bool> CarregaDescontosSQL();
    platform::Resultado CarregaDescontosMarca();
    platform::Resultado CarregaDescontosCliente();
    void limpaEspeciais() { PvpEspecial = Desc1Especial = Desc2Especial = Desc3Especial = 0; }
    double& colunaDesconto(int n);
    // Commissions.
    platform::Resultado CarregaComissoes();
    platform::ResultadoDe<double> ComissaoMatriz();
    db::Recordset abre(const QString& sql, const QVariantList& params = {});

    db::Connection* adoCn_ = nullptr;
    qint32 armazem_ = 0;
    qint32 fornecedorID_ = 0;
    bool usaPUV_ = false;
    QString unidade_;
    QString codIIva_;
    QString obs1_, obs2_;
    QStringList linhasDescDoc_;
    bool acordoCompra_ = false;
    std::array<Currency, 5> margem_{};
    std::array<double, 8> precos_{};
    std::array<short, 8> ivaInc_{};
    Currency pmcNaData_;
    double qtDefault_ = 0;
    double qtMultipla_ = 0;
    bool codBarMultiploLido_ = false;
    QString unidadeCodBar_;
    bool stopQT_ = false;
    bool pesoAuto_ = false;
    bool codEspPeso_ = false;
    bool codEspValor_ = false;
    Currency pvpCodBarras_;
    bool papelaria_ = false;
    short loteFreq_ = 0, loteFreqTipo_ = 0, loteFreqOpcoes_ = 0, loteFreqTam_ = 0;
    bool loteFreqSeq_ = false, loteFreqDev_ = false;
    bool comLote_ = false;
    short molduraTp_ = 0;
    double molduraLg_ = 0, molduraDp_ = 0;
    Currency molduraMinimo_;

    // The prepared lookups: texts built once per context, run with bound parameters.
    QString cmdIDProduto_, cmdIDArmazem_, cmdRefProduto_, cmdRefFornecedor_, cmdRefArmazem_, cmdFamilia_,
        cmdTipoProduto_, cmdFornecedorProduto_, cmdProdutoAssociado_, cmdCodBarMultiplo_;
    QString exprComPeso_, exprStopQT_, exprPesoAuto_;
    db::Recordset rsProduto_, rsFamilia_, rsTipoProduto_, rsFornecedor_, rsAssociado_;
};
