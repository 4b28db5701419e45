#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "pos/TabelaTroco.h"

#include <QDate>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QTableView;
class QPushButton;
class ClsMultiPag;
class ClsTaxFree;
class ClsDocOutros;
class clsDescricoes;
class clsLinhasDoc;
class ClsVisorCom;
class clsFichaEntidade;
class Cls2004Numeracao;
struct TrocoEntrada;
class clsPostoVenda;
class NumeroDV;
class frmTrocoModelo;
class DelegadoEncomenda;
namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class ClsCfgBT;

class DVFundoStar;
class DVTecladoIncCtrl;
class DVViewValor;
class DVVisto3D;
class PainelBotoes;
class cls2004ViewGrelha;
class GrelhaDV;
}
class QComboBox;

// The payment and change screen ("Caixa") of the checkout. One instance (instancia()), loaded
// once, filled again for each checkout by Mostra, hidden (never destroyed) when left; what
// Mostra does not reset carries over. The caller sets the in members and the objects it owns
// (payment lines, tax-free data, other-document data, descriptions, partial-payment lines,
// pole display, customer card), shows the screen modally and reads the results after it
// returns: bOk is true only after a confirm key passed every check. The screen writes nothing
// to the database; it reads the account's open lines (CalculaTotaisConta). Amounts are exact
// fixed point with the sales format's decimals on screen. Measures in twips. UI thread only.
class frmTroco : public QDialog {
    Q_OBJECT
public:
    explicit frmTroco(QWidget* parent = nullptr);
    ~frmTroco() override;
    // The program's one payment screen (created on first use) and its unloading: the next use
    // loads a fresh screen.
    static frmTroco& instancia();
    static void Descarrega();

    // ---- given by the caller -----------------------------------------------------------
    db::Connection* AdoCn = nullptr;
    Currency myTotDocEuro;
    QString MesaCod, NomeMesa;
    bool MesaCredito = false;
    bool IvaIsento = false; // the sale's customer is exempt from VAT: the account listed without it
    int MyIndicePagDefault = -1;
    int iMotivoNC = 0;
    qint32 DocOrigem = 0;
    ClsMultiPag* ObjMPag = nullptr;
    ClsTaxFree* ObjTaxFree = nullptr;
    ClsDocOutros* ObjOutros = nullptr;
    clsDescricoes* mclsDesc = nullptr;
    clsLinhasDoc* mClsLinhasDoc = nullptr;
    ClsVisorCom* Visor = nullptr;
    // The customer card of the document; the screen keeps an empty one when none is given.
    clsFichaEntidade* Cliente();
    void setCliente(clsFichaEntidade* c) { cliente_ = c; }
    // The checkout's hand-over before a showing: its objects, which the screen fills in place
    // and owns none of, and the customer card it edits (the caller's, alive for the showing).
    void Recebe(const TrocoEntrada& e, clsFichaEntidade* cliente);

    // ---- handed back -------------------------------------------------------------------
    bool bOk = false;
    bool bEspecial = false;
    Currency ValorPagar, ValorEntregue, ValorTroco, ValorCaucao;
    qint32 NumeroPessoas = 0;
    Currency PercDesc;
    Currency desconto;
    bool bPagParcial = false;
    // The print check (1 print the document, 0 not).
    short ValorImprimir() const;

    // ---- showing -----------------------------------------------------------------------
    void setWorkOff(bool v) { mWorkOff = v; }
    bool WorkOff() const { return mWorkOff; }
    bool Limpo() const { return mVezesMostrado == 0; }
    bool EnableActivate() const { return mEnableActivate; }
    void setEnableActivate(bool v) { mEnableActivate = v; }
    void Mostra();
    // The activation's step, run by Timer1 once a showing with EnableActivate has started it:
    // the filling, then the cancel key under WorkOff, else the amount field takes the keyboard.
    void Activacao();
    // The amount handed over takes the keyboard, its text selected: the first digit typed
    // replaces the amount due shown there.
    void FocaValorEntregue();
    void Esconde();
    void PressExit() { PressBotao(1); }
    int VezesMostrado() const { return mVezesMostrado; }

    // ---- keys and entry ----------------------------------------------------------------
    void PressBotao(int indice);
    void BtPagamento_Press(short slot);
    void btMais_Click();
    void btDel_Click();
    void btDinheiro_Click();
    void btEntidade_Click();
    void btOutros_Click();
    void BtDesconto_Click(int indice);
    void ChkPrint_Click();
    void btData_Click();
    void btTeclas_Click();
    void BotaoDc_Click(int indice);

    void AdicionaPagamento(Currency valor);
    void ConfiguraMeiosPagamento();
    bool CarregaImagemPagamento(const QString& ficheiro, int slot);
    void LimpaLinhasConta();
    void LimpaLinhasDivisao();
    void GuardaDescricoesEncomenda();
    void CalculaTotaisConta(const QString& conta);
    void MudaTipoDocumento();

    // ---- grids -------------------------------------------------------------------------
    void ConfiguraGrelhaEnc();
    void LimpaLinhasEnc();
    void InsereLinhaEnc(int modo, int linha);
    void EliminaLinhaEnc(int linha);
    void AcrescentarLinhaEnc();
    // Order notes: after an accepted text, on to the next cell to edit (the next line).
    void AvancarCelulaEnc();
    void IrLinhaSeguinteEnc();
    // Commits a description being typed in the order grid (nothing when none).
    void ConfirmaEdicaoEnc();
    QWidget* EditTxtDes() const { return editTxtDes_; }
    void ConfigurarGrelhaPagamentos();
    void ConfiguraGrelhaTalao(bool vistaEscolhida);
    void ConfiguraGrelhaFinal(bool vistaEscolhida);
    void ConfiguraGrelhaDivisao(bool vistaEscolhida);
    // Partial payment: units of the open lines move one at a time to the lines to pay and
    // back; "Terminar" makes the chosen units the lines paid.
    bool LinhaDisponivel(int lista, int linha) const;
    void PassaUnidadeFinal();
    void DevolveUnidadeFinal();
    void RemoveLinhaLista(int linha, int lista);
    void ConfirmaPagParcial();
    void CarregaLinhasParcial();
    void AplicarDescontoParcial();
    void MostrarPagamentoParcial(bool mostrar);
    // Kept for the screen's modes; no key of the screen uses them.
    void AplicaTotalParcial();
    void MudaModoPagamento(qint32 modo);
    qint32 ModoEcra = -1;
    QString TituloModoEcra;
    // Account split: rows from the split-product keys, then the split written.
    void btProdutos_Press(short indice);
    void AcrescentarLinhaDivisao(Currency quantidade, Currency preco);
    void EliminarLinhaDivisao(int& linha);
    QString ValorColunaDivisao(const QString& chave) const;
    void MostrarDivisaoConta(bool mostrar);
    bool DivisaoValida();
    platform::Resultado DividirConta();
    void AplicarCoresEcra();
    // A grid title key: a supervisor sets up the grid's saved views.
    void VistaGrelha_Click(widgets::BtnEnh* titulo);

    // ---- layout ------------------------------------------------------------------------
    void ArrumaEcra();
    void ArrumaFicha();
    void ArrumaRegisto();
    void ArrumaParcial();
    void ArrumaDivisao();

    Cls2004Numeracao& Numeracao() { return *mNumeracao; }
    bool DocumentoCarregado() const { return documentoOk_; }

    // ---- lists (column first, rows from 1) ----------------------------------------------
    TabelaTroco mLinhasTalao{15, 1};
    int mNumLinhasTalao = 0;
    TabelaTroco mLinhasFinal{15, 1};
    int mNumLinhasFinal = 0;
    TabelaTroco mLinhasDiv{7, 1};
    int mNumLinhasDiv = 0;
    TabelaTroco mLinhasEnc{2, 1};
    int mNumLinhasEnc = 0;
    int mUltimoBotaoProduto = -1;
    int mIndiceProdutoDivisao = 0;
    int mLinhaDiv = 0;
    bool bSepararIvaDiv = false;
    bool bEdicaoCancelada = false;
    int mLinhaEnc = 0;
    bool bGrelhaEmEdicao = false;
    int mColunaEnc = 0;

    // ---- controls ----------------------------------------------------------------------
    QWidget* frDados = nullptr;
    QWidget* frRegisto = nullptr;
    QWidget* frFicha = nullptr;
    QLabel* Logo = nullptr;
    widgets::BtnEnh* lblMesaActual = nullptr;
    QTableView* GridTalao = nullptr;
    QWidget* FrDesconto = nullptr;
    widgets::BtnEnh* BtDesconto[2] = {};
    widgets::DVViewValor* VisorNpessoas = nullptr;
    widgets::DVViewValor* VisorPDesc = nullptr;
    NumeroDV* EcrNPessoas = nullptr;
    NumeroDV* EcrDesconto = nullptr;
    QWidget* frVisor = nullptr;
    QLabel* lblVisor = nullptr;
    QLabel* lblTitulo = nullptr;
    QWidget* frCliente = nullptr;
    QWidget* frInfoCli = nullptr;
    QLabel* lblTitCli = nullptr;
    widgets::BtnEnh* btEntidade = nullptr;
    widgets::BtnEnh* btOutros = nullptr;
    QLabel* EcrCodigo = nullptr;
    QLabel* EcrNome = nullptr;
    QWidget* frListaP = nullptr;
    QLabel* lblListaP = nullptr;
    QLabel* lblValores = nullptr;
    QLabel* lblBotoes = nullptr;
    QLabel* lblTipoPagamento = nullptr;
    QWidget* frTroco = nullptr;
    // 0 to pay, 1 this payment, 2 change, 3 account total, 4 partial total.
    NumeroDV* EcrValor[5] = {};
    // Display twins of EcrValor; 5 the deposit.
    widgets::DVViewValor* EcrVisor[6] = {};
    QLabel* lblValor[3] = {};
    QLabel* lblcaucao[2] = {};
    QLabel* ImgTaxFree = nullptr;
    widgets::BtnEnh* btDinheiro = nullptr;
    widgets::BtnEnh* btMais = nullptr;
    widgets::BtnEnh* btDel = nullptr;
    QTableView* GridPag = nullptr;
    QWidget* frModoPag = nullptr;
    widgets::PainelBotoes* BtPagamento = nullptr;
    QWidget* frFinal = nullptr;
    widgets::BtnEnh* Botao[11] = {};
    widgets::DVVisto3D* ChkPrint = nullptr;
    QLabel* lblFontbt = nullptr;
    QWidget* FrEncomenda = nullptr;
    QLabel* LblEnc = nullptr;
    QTableView* GridEnc = nullptr;
    QWidget* frOpEnc = nullptr;
    QLabel* lblDtEnt = nullptr;
    QDate EcrDtEnt;
    widgets::BtnEnh* btData = nullptr;
    widgets::BtnEnh* btTeclas = nullptr;
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QWidget* frParcial = nullptr;
    widgets::BtnEnh* LblMesaParcial = nullptr;
    QTableView* GridFinal = nullptr;
    QWidget* frVisorParc = nullptr;
    QLabel* lblVisorParc = nullptr;
    QWidget* frDividir = nullptr;
    widgets::BtnEnh* lblDivConta = nullptr;
    QTableView* GridDiv = nullptr;
    widgets::BtnEnh* BotaoDc[3] = {};
    widgets::PainelBotoes* btProdutos = nullptr;
    QWidget* frAguardar = nullptr;
    QPushButton* Command1 = nullptr;
    widgets::DVFundoStar* Estrela = nullptr;
    QLabel* QR2 = nullptr;
    QLabel* ImgBase = nullptr;
    QTimer Timer1;

    frmTrocoModelo* modeloTalao() const { return mTalao_; }
    frmTrocoModelo* modeloFinal() const { return mFinal_; }
    frmTrocoModelo* modeloDiv() const { return mDiv_; }
    frmTrocoModelo* modeloPag() const { return mPag_; }
    frmTrocoModelo* modeloEnc() const { return mEnc_; }
    // The three line grids' saved views (0 GridTalao, 1 GridFinal, 2 GridDiv): each binder works
    // on a hidden grid that mirrors its grid's columns; the views boxes are not shown.
    QComboBox* cbViewsTalao = nullptr;
    QComboBox* cbViewsFinal = nullptr;
    QComboBox* cbViewsDiv = nullptr;
    widgets::cls2004ViewGrelha* Vista(int grelha) const;
    // Opens the grids' saved views (once, on the screen's connection; the first showing does)
    // and builds the grids anew under them.
    void abreVistas();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroi();
    void constroiRegisto();
    void constroiFicha();
    void constroiPaineis();
    void ligaGrelhas();
    void ligaSinais();
    void primeiroEnchimento();
    // Step of the grid builders: the grid's view over the default columns just set.
    void aplicaVistaGrelha(int grelha, bool vistaEscolhida);
    void configuraGrelha(int grelha, bool vistaEscolhida);
    bool vistasAbertas_ = false;
    widgets::GrelhaDV* espelho_[3] = {};
    void marcaImpressao();
    void preencheOutros(const QString& horaCarga);
    void estrela(bool mostrar, QWidget* sobre = nullptr);
    void teclaGrelhaEnc(int tecla);
    int linhaEncActual() const;
    int executa(QDialog& d);
    clsPostoVenda& posto() const;
    db::Connection& ligacao() const;
    Currency valor(int i) const;
    void setValor(int i, Currency v);
    QString hora() const;

    bool mWorkOff = false;
    bool mEnableActivate = false;
    int mVezesMostrado = 0;
    bool documentoOk_ = false;
    std::unique_ptr<Cls2004Numeracao> mNumeracao;
    std::unique_ptr<widgets::ClsCfgBT> mCfgBT;
    std::unique_ptr<widgets::cls2004ViewGrelha> mVistaTalao, mVistaFinal, mVistaDiv;
    std::unique_ptr<clsFichaEntidade> clienteProprio_;
    clsFichaEntidade* cliente_ = nullptr;
    frmTrocoModelo* mTalao_ = nullptr;
    frmTrocoModelo* mFinal_ = nullptr;
    frmTrocoModelo* mDiv_ = nullptr;
    frmTrocoModelo* mPag_ = nullptr;
    frmTrocoModelo* mEnc_ = nullptr;
    bool arrumando_ = false;
    DelegadoEncomenda* delegadoEnc_ = nullptr;
    QWidget* editTxtDes_ = nullptr; // the text box over the cell being edited
    friend class DelegadoEncomenda;

public:
    // The "HH:MM" clock (tests fix it).
    std::function<QString()> relogio;
};
