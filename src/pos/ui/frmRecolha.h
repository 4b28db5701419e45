#pragma once
#include "platform/Resultado.h"
#include "pos/ContaMesa.h"
#include "pos/MenuOpcoes.h"
#include "pos/clsEcraProduto.h"
#include "pos/clsMesas.h"
#include "pos/tables/ClsDesenhoMesa.h"

#include <QDate>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QProgressBar;
class QTableWidget;
class QComboBox;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QFrame;
class clsPostoVenda;
class clsProduto;
class Cls2004Numeracao;
class ClsGerePagProduto;
class clsGereMesas;
class clsImpPedidoDos;
class ClsComm;
class ClsVisorCom;
class FechoConta;
struct TrocoEntrada;
struct TrocoResultado;
class Cls06Com;
class clsVisorExt;
namespace db { class Connection; class Recordset; }
namespace widgets { class GrelhaDV; class cls2004ViewGrelha; }
namespace devices { class PortaCom; }
namespace widgets {
class BarLateral;
class BtnEnh;
class DVFrame;
class DVFrame3D;
class DVFundoStar;
class DVMenuVert;
class DVPainelBts;
class DVTecladoIncCtrl;
class DVTitulo;
class DVViewValor;
class HotButton2a;
class PainelBTLivre;
class PainelBotoes;
class dvFundoMesa;
}

// The sale screen: the program's one main window from the login to the end of the run.
//
// It is built from the workstation settings by one configuration cycle (ConfiguraPosto) that
// reloads the settings, sets the button panels up, lays every panel out for the window size,
// builds the options menu and puts the screen in the till session's state: tables (1),
// products (2), or the message panel with the menu (0, 5). Every later reconfiguration runs
// the same cycle. Measures are twips (15 to a pixel), as the settings give them.
//
// The options menu and the function keys carry command codes that ExecutaComandoMenu sends to
// the shell's own commands (operator, till session, drawer, leaving, listings, editors) or
// to the screens of other parts of the program. A screen whose part is not in this version
// says so plainly (Indisponivel) and nothing else happens.
//
// Extension points for the order-entry part: the virtual members under "order entry" are
// the steps the cycle calls to load tables and products, paint their pages and load the
// current account. Their bodies here keep the screen consistent without orders (no tables,
// no products: the cycle ends in the message state). UI thread only.
class frmRecolha : public QMainWindow {
    Q_OBJECT
public:
    explicit frmRecolha(QWidget* parent = nullptr);
    ~frmRecolha() override;

    // The sale screen of the run (the last one created), or nullptr.
    static frmRecolha* instancia();

    // Its modal windows run, and the program ends, through the program's services
    // (base::servicos().executaJanela, terminaPrograma).

    // ---- start-up and configuration --------------------------------------------------
    bool ToolbarVisible() const { return false; }
    void setToolbarVisible(bool) {}
    bool Activa() const { return activa_; }
    void setActiva(bool v);
    void Abertura();
    void ConfiguraPosto();
    void SeleccionaConfiguracao();
    void PreparaEcraSessao();
    int myHeight = 9000;
    int myWidth = 12000;
    // The sale point's working date: the open session's date, else today.
    static QDate& DataTrabalho();

    // ---- leaving and timers ------------------------------------------------------------
    void SairPrograma();
    // Its steps: the program stays with the failure told when one fails.
    platform::Resultado TentaSair();
    void DescarregaPrograma(int escolha);
    int MinutosInactivo = 0;
    void TickUso();
    void TickScreen();
    void TickSuspend();

    // ---- operator, till session, drawer ------------------------------------------------
    void SeleccionaUtilizador(bool comConfiguracao);
    void ActualizaEstadoSessao(bool reconfigurar);
    void AbrirCaixa();
    void MovimentosCaixa();
    void FecharCaixa();
    void ImprimirResumoCaixa();
    void ImprimirListagemCaixa(const QString& ficheiro, const QString& caixa, long idSessao, const QDate& data);
    bool AbrirGaveta();
    void CarregaImagensPaineis();
    void AbreMenuOpcoes();
    void FechaMenuOpcoes(bool repintar);
    // Whether the options menu shows: the screen's states show and hide it too, so a flag of
    // its own would go stale and leave the Menu key closing a menu already gone.
    bool MenuAberto() const;

    // ---- button panels, menu, commands -------------------------------------------------
    void CarregaBotoes();
    void ConstroiMenuOpcoes(bool comListagens);
    void PressGrupoMenu(short linha);
    void PressMenuVert(short linha);
    void ExecutaComandoMenu(const QString& codigo);
    const MenuOpcoes& menu() const { return menu_; }
    short GrupoMenuActual = 1;
    // No operator in session: the screen offers the login alone.
    static bool semUtilizador();
    // The menu built again when the operator's presence changed since it was built.
    void AcertaMenuUtilizador();
    // A command the screen turns into the login: no operator, and the database there to log in.
    bool pedeEntrada(const QString& comando);
    // After an entry of the menu: the menu open again on the group it was on.
    void RepoeMenu(const QString& comando, short grupo);

    // ---- listings and station reports --------------------------------------------------
    bool ActivaListagem(long num, QVariantList* parametros = nullptr);
    void ImprimeRelatorioPosto(int slot);
    void AbrirEditorMapas();
    // Every listing the supervisor may run, through the listing launcher; definitions to and
    // from files.
    void AbrirListagens();
    void AbrirEditorModelos();
    void AbrirDesenhoMapas();
    void ImprimirContaMesaTexto();
    void AbrirFichas(int qual);
    void AbrirFichaProdutos();
    void ImprimirUltimoDocumento();
    void CarregaAtalhos();
    // venda: the session was checked to record a sale (the message says it was not recorded).
    // After a session check that found none or failed (verificacao: the check's failure).
    void ActualizaSessaoCaixa(const platform::Resultado& verificacao = {}, bool venda = false);

    // ---- layout ------------------------------------------------------------------------
    void DesenhaEcra();
    void DesenhaAreaProdutos();
    void DesenhaAreaMesas();
    void DesenhaRegisto();
    void DesenhaTransfMesas();
    void DesenhaOpcoes();
    void ConfigurarBotoes();

    // ---- dialog placement and wait message ---------------------------------------------
    void PosicionarForm(QWidget* d);
    // The sale screen on the screen (global coordinates) above its status bar: where a card
    // too large for the panel area stands, the status bar left in sight.
    QRect AreaCartoes() const;
    // A card on the panel area (PosicionarForm); where its least size (its layout's, or the
    // one given) does not fit there, over the sale screen above its status bar (AreaCartoes).
    void PosicionarFicha(QWidget* d, QSize minimo = {});
    void CentrarForm(QWidget* d);
    void RightForm(QWidget* d);
    void LeftForm(QWidget* d);
    void MenuForm(QWidget* d);
    void MensagemOpen(const QString& texto);
    void MensagemClose();

    // ---- screens of other parts --------------------------------------------------------
    void LigarReceptor();
    void LigarProgramaPDA();
    bool BackupSaida();
    bool AbrirBackups();
    int PerguntaTerminar(QWidget* dono);
    // The warning the exit dialog shows: the till open, tables with accounts unpaid; empty: none.
    QString AvisoSaida();
    void ConfigurarEnvioFTP();
    void EnviarDadosSede();
    void MostraAppExterna();
    void MinimizaEcra();
    // " Mover Ecrã" over the sale window, moving or resizing it.
    void MoverEcra();
    void AbrirConfPosto();
    void EditaListaProdutosMesas();
    void AbrirEditorMesas();
    void AbrirListaSessoes();
    void AbrirListaDocumentos();
    void AbrirListaEncomendas();
    void AbrirListaPCIVA();
    void AbrirEntradaProducao();
    void AbrirConclusaoProducao();
    void AbrirDocumentosProducao();
    void AbrirAjusteEncomendas();
    // The production screens sit above the sale screen: the program gives their makers (the
    // section screen for PRODUCAO, the completion screen for CONCLUIR); none: not available.
    static std::function<QDialog*(QWidget* dono)>& FabricaEntradaProducao();
    static std::function<QDialog*(QWidget* dono)>& FabricaConclusaoProducao();
    static std::function<QDialog*(QWidget* dono)>& FabricaDocumentosProducao();
    static std::function<QDialog*(QWidget* dono)>& FabricaAjusteEncomendas();
    void AbrirEntregas();
    void AbrirInventarioFiscal();
    // "<what> não está disponível nesta versão." in the information dialog.
    void Indisponivel(const QString& ecra);
    // F1 and the menu's AJUDA: the help page of the screen's current help context (the state's,
    // 10010 while the menu is open) in the program's current help file.
    void AbreAjuda();
    int AjudaContexto() const { return ajuda_; }

    // ---- checkout -----------------------------------------------------------------------------
    // The checkout of the current account (made at first use with the screen's parts).
    FechoConta& fecho();
    // The Total key: the account settled at once for the amount shown, cash slot 0.
    void TeclaTotal();
    // The NIF key: the customer's NIF (and the amount handed over) on the NIF pad, then the
    // direct checkout for that customer.
    void TeclaNIF();
    // The direct checkout's guard: Pay possible, till session open, credit lines allowed;
    // afterwards the screen goes back to where the next sale starts.
    void PagarConta(const QString& nif, bool teclaNif, Currency recebido);
    bool RegraCredito();
    // The checkout's payment screen (frmTroco), modal over this screen.
    void MostraTroco(TrocoEntrada& e, TrocoResultado& r);
    // Once the sale point's connection has reopened: the dialogs of the sale laid out once off
    // the screen, so that their first real opening is fast (the payment screen first, through
    // its own first filling; the product picker only in counter entry mode). Nothing shows,
    // takes the keyboard or changes the sale; a dialog that cannot be made is logged and the
    // configuration goes on.
    void PreCarregaEcras();
    // Told each dialog's name as its preload starts (a test's view of the order; what it
    // throws counts as that dialog failing).
    std::function<void(const QString& ecra)> aoPreCarregar;

    // ---- order entry ----------------------------------------------------------------------
    // Tables screen: the station's tables (list or counter mode) into ObjMesas, one page of
    // table buttons at a time with each table's open total and state colour, the choice of
    // the current table. Product screen: the station's product-screen file into
    // ObjEcraProduto, one page of keys at a time, a key press to order lines. Account panel:
    // the current account's lines, total and flags, always read again from the database.
    virtual void CarregaMesas();
    virtual void PreCarregaQuantidade() {}
    virtual void ConstroiEcraProdutos();
    virtual void PreparaPesquisaProduto() {}
    virtual bool CarregaClientePosto() { return true; }
    virtual void MostraPaginaMesas(short pagina, bool = false);
    virtual void MostraPaginaProdutos(short pagina);
    virtual void RefrescaPaginaMesas(bool refresca);
    virtual void CarregaContaMesa(const QString& mesa, bool layout, bool visor);
    // After a product key: the line just ordered joins the grid as one row (the whole account
    // is read again when the grid may not hold the account up to it). lida: the line's row and
    // the account's totals when the key read them already.
    void MostraLinhaNova(const QString& conta, qint32 idLinha, const ContaMesa::LinhaNova* lida = nullptr);
    virtual void CarregaContaTransferencia(const QString& mesa, bool layout);
    virtual void ActivaBotaoPagar();
    // Why the account cannot be paid now (empty when it can, or when *vazia: no lines).
    QString RecusaPagar(bool* vazia);
    void MostraTotal(int indice, Currency valor);
    void MostraTotal(int indice, double valor) { MostraTotal(indice, Currency::fromDouble(valor)); }
    Currency LerTotal(int indice) const;
    QString ValorLinhaConta(const QString& campo) const;
    void ActualizaEstadoMesa(int indice, const QString& codigo);
    void MostraEcraProdutos();
    // Function button 1: tables screen <-> product screen of the current table.
    void AlternaMesasProdutos();
    // The line insert of every line source (0 / -1: refused, see ContaMesa).
    int32_t InserirLinhaPedido(const ContaMesa::LinhaPedido& l);
    void ImprimePedidoLinha(const QString& ref, const QString& desc, const QString& obs, Currency qt, Currency preco,
                            int16_t local1, int16_t local2, int32_t idLinha);
    void ImprimeAnulacaoLinha(const QString& ref, const QString& desc, const QString& obs, Currency qt, Currency preco,
                              int16_t local1, int16_t local2, int32_t idLinha);
    void ImprimePedidosPendentes();
    void ImprimeLinhaSeleccionada();
    void AdicionaMesa(const QString& texto, const QString& codigo, int16_t pagina, int16_t lugar, int16_t grupo,
                      const QString& nomeGrupo, const QString& imagem, const QString& ocupada, int16_t nivelPreco,
                      int16_t bloqueada, bool engano, const QString& dono, int32_t clienteId, const QString& clienteCodigo,
                      const QString& clienteNome, Currency maximo, bool pedeCliente, int16_t desenho);
    void EcrComboMesa_Click();
    void SeleccionaGrupoMesa(int i);
    void PintaBordaMesa(int indice);
    void AlternaBloqueioMesa();
    bool CarregaImagemMesa(const QString& ficheiro, int indice);
    void SeleccionaMesa(short indice);
    bool CarregaEcraProdutos();
    bool CarregaImagemProduto(const QString& ficheiro, int32_t indice);
    void EcrComboProd_Click();
    void SeleccionaGrupoProduto(int i);
    void TeclaProduto(short botao, long linha);
    void RegistaProdutoMesa(short botao);
    void PaginaProdutoAnterior();
    void PaginaProdutoSeguinte();
    void GrupoProdutoAnterior();
    void GrupoProdutoSeguinte();
    void PaginaMesaAnterior();
    void PaginaMesaSeguinte();
    void GrupoMesaAnterior();
    void GrupoMesaSeguinte();

    int16_t IndiceTipoConta = 0;
    int16_t PaginaMesaActual = 0;
    bool ComboMesaActivo = false;
    std::vector<int16_t> PaginaInicialGrupo;
    int16_t MesasPorPagina = 0;
    int16_t PaginaProdActual = 0;
    bool ComboProdActivo = false;
    std::vector<int16_t> PaginaInicialGrupoProd;
    int16_t ProdutosPorPagina = 0;
    int16_t ColunasProdutos = 0;
    int ImagensCarregadas = 0;
    QString RefProdutoLinha;
    Currency QtLinha;
    int16_t LocalImpLinha1 = 0, LocalImpLinha2 = 0;
    int16_t ModoRecolha = 1;
    // Pictures of keys and table buttons read from the pictures folder (the models point here).
    std::deque<QPixmap> imgCtr;
    std::unique_ptr<ClsGerePagProduto> ObjGerePagProduto;
    std::unique_ptr<clsGereMesas> ObjGereMesas;
    std::unique_ptr<clsImpPedidoDos> ObjPedido; // kitchen tickets

    clsMesas ObjMesas;
    // The table plan the tables screen is drawn from (station setting DesenhoMesas), and the
    // plan page of each page of the tables screen.
    ClsDesenhoMesa ObjDesenho;
    std::vector<int16_t> PaginaDesenho;
    clsEcraProduto ObjEcraProduto;

    // ---- function buttons, account lines, transfers -----------------------------------------
    // Botao(0..12) and btGrelha(0..7) as one press handler each. The grids' taps edit, delete
    // or move the selected line; moving runs one guarded update (a line stands on exactly one
    // account), deleting and editing act by line id and report a line gone meanwhile.
    void PressBotao(int i);
    void PressBtGrelha(int i);
    void BloqueiaBotoesConta(bool bloquear);
    void TerminaTransferencia();
    void MenuOuUtilizador();
    void EliminaLinhaConta();
    void EditaLinhaConta();
    void ClickGridPag();
    void ClickGridPagFinal();
    void TransfereLinha(int32_t idLinha, const QString& destino);
    QString ValorLinhaTransferencia(const QString& campo) const;
    Currency StockProdutoArmazem(int32_t idProduto);
    // The customer of the current table, chosen in the customer picker and kept on the table.
    void PedeClienteMesa();
    // The key handling of the window (Enter to Tab, F12, X, P, the barcode prefix); true when
    // the key was swallowed.
    bool TeclaFormulario(int tecla, Qt::KeyboardModifiers mods);
    // The digits a barcode reader (or the keyboard) typed on the product keys, until its Enter.
    QString CodigoLido;

    // ---- counter entry ------------------------------------------------------------------------
    void ActivaModoPOS();
    void PreparaPesquisaProdutoPOS();
    void RegistaProdutoPOS();
    // A code read on the product keys, registered as counter entry registers a typed code.
    void RegistaCodigoLido(const QString& codigo);
    void PesquisaProdutoPOS();
    void EmiteBeeps(int16_t n);
    int BeepsEmitidos = 0; // beeps sounded since the screen opened
    QLineEdit* EcrPOSQt = nullptr;
    QLineEdit* EcrPOSPvp = nullptr;
    QLineEdit* EcrPOSDesc = nullptr;
    QLineEdit* EcrPOSD = nullptr;
    QWidget* frDD = nullptr;
    QWidget* FocoPOS = nullptr;
    bool DesignacaoEditada = false;
    bool DescontoVisto = false;

    // ---- table by number, product by code ------------------------------------------------------
    void SeleccionaMesaPorNumero();
    void RegistaProdutoPorCodigo();
    // The same with the code already typed (the numeric pad's answer).
    void SeleccionaMesaCodigo(const QString& codigo);
    void RegistaProdutoCodigo(const QString& codigo);
    // The numeric code pad over the sale screen; false when it was not confirmed.
    bool PedeCodigo(const QString& titulo, QString& codigo);

    // ---- table bill, credit-note and voucher lines ------------------------------------------------
    void EmiteContaMesa(bool semPergunta, bool soEmite);
    void ImprimeContaMesa(int32_t documento, Currency valorFinal, bool abre, bool fecha);
    void AnulaContaEmitida(int32_t documento, int32_t linhaDocumento, const QString& conta);
    void CarregaLinhasCredito(long documento, bool parcial, bool vale);
    QString ModeloDocumento, ImpressoraDocumento;
    // Replaces the print of one bill of the series (document, series total, first, last).
    std::function<void(int32_t, Currency, bool, bool)> ImpressaoConta;

    // ---- remote commands of hand-held terminals -------------------------------------------------
    void PararReceptor();
    void ProcessaComandosRemotos();
    int16_t ExecutaComandoMesa(const QString& mesa, const QString& utilizador, int16_t tipo);
    void EscreveMsgReceptor(const QString& texto);
    bool ModoReceptor = false;
    bool ProgramaPDALigado = false;
    QTimer Tm_Pda;

    // ---- off-line lock and the monthly SAF-T file ---------------------------------------------
    void DesligarBaseDados();
    void ReligarBaseDados();
    void GeraSAFT(int exportador);
    bool EscreveParametrosSAFT(const QString& etiqueta, int16_t versao, QString& chave);
    bool PreparaConfigSAFT(db::Connection& cn);
    bool ExportadorExecutado = false;
    bool ResultadoExportador = false;

    // ---- customer devices ----------------------------------------------------------------
    // The pole display (lent to the payment screen), the scale link (lent to the quantity
    // screens) and the serial port set-up, all on the screen's serial port VisorComm; each
    // configuration cycle opens or closes them from the workstation settings.
    ClsVisorCom& ObjVisor() { return *visor_; }
    ClsComm& ObjBalanca() { return *balanca_; }
    devices::PortaCom& VisorComm() { return *visorComm_; }
    // The second-monitor display: the account's lines and total follow the account shown.
    clsVisorExt& ObjVisorExt() { return *visorExt_; }

    // ---- controls (as the screen declares them) ---------------------------------------
    widgets::DVFrame3D* Fundo = nullptr;
    QWidget* FrFundo = nullptr;
    QLabel* ImgDados = nullptr;
    QLabel* QR1 = nullptr;
    QLabel* frMsg = nullptr;
    QWidget* frDados = nullptr;
    widgets::DVFrame* frRegisto = nullptr;
    widgets::DVFrame* frTransfMesas = nullptr;
    widgets::DVFrame* frFicha = nullptr;
    widgets::DVFrame* frMesas = nullptr;
    QWidget* frPOS = nullptr;
    QLabel* lblPOS[7] = {};
    QCheckBox* chkPOS[2] = {};
    QLineEdit* EcrPosRef = nullptr;
    QWidget* frPOSBase = nullptr;
    widgets::DVTecladoIncCtrl* TeclasPOS = nullptr;
    widgets::DVFrame* frOpcoes = nullptr;
    widgets::DVMenuVert* obMenu = nullptr;
    widgets::DVMenuVert* MenuVert = nullptr;
    QLabel* LblMenu1 = nullptr;
    QLabel* lblMenu2 = nullptr;
    widgets::DVFrame* frTapa = nullptr;
    QProgressBar* Barra = nullptr;
    QLabel* QR2 = nullptr;
    widgets::DVFrame* frScreen = nullptr;
    widgets::DVTitulo* TituloS = nullptr;
    QPlainTextEdit* MsgDeamon = nullptr;
    widgets::BtnEnh* btStop = nullptr;
    widgets::BtnEnh* btHide = nullptr;
    widgets::DVFundoStar* Estrela = nullptr;
    QWidget* FrPrgOFF = nullptr;
    // Account panel.
    QWidget* FrTotal = nullptr;
    widgets::BtnEnh* lblTotal = nullptr;
    widgets::BtnEnh* lblPagar = nullptr;
    widgets::BtnEnh* lblNIF = nullptr;
    widgets::DVViewValor* Mostrador[2] = {};
    widgets::DVTitulo* FrLogo = nullptr;
    widgets::DVFundoStar* EstrelaReg = nullptr;
    widgets::dvFundoMesa* FundoMesaActual = nullptr;
    QTableWidget* GridPag = nullptr;
    widgets::BtnEnh* Botao[13] = {};
    widgets::BtnEnh* btGrelha[8] = {};
    widgets::BtnEnh* BtImp[2] = {};
    QLabel* LblFontBase = nullptr;
    // Transfer panel.
    QWidget* FrTotalTransf = nullptr;
    widgets::BtnEnh* lblPagarTrf = nullptr;
    widgets::BtnEnh* FundoMesaTrf = nullptr;
    QTableWidget* GridPagFinal = nullptr;
    // Product area.
    widgets::HotButton2a* BtFamiliaAnt = nullptr;
    widgets::HotButton2a* btGrupoFam = nullptr;
    widgets::HotButton2a* BtFamiliaSeg = nullptr;
    QComboBox* EcrComboProd = nullptr;
    widgets::PainelBotoes* frBase = nullptr;
    widgets::DVPainelBts* PagProdutos = nullptr;
    widgets::PainelBotoes* frAtalhos = nullptr;
    widgets::BarLateral* PagAtalhos = nullptr;
    widgets::HotButton2a* BtPagAnt = nullptr;
    widgets::HotButton2a* BtPagSeg = nullptr;
    widgets::HotButton2a* GetMesa[3] = {};
    QFrame* Shape1 = nullptr;
    QLabel* EcrNumPag = nullptr;
    // Table area.
    widgets::HotButton2a* btGrMesaAnt = nullptr;
    widgets::HotButton2a* btGruposMesas = nullptr;
    widgets::HotButton2a* BtGrMesaSeg = nullptr;
    QComboBox* EcrComboMesa = nullptr;
    widgets::PainelBotoes* frBaseMesa = nullptr;
    widgets::PainelBTLivre* frMesaLivre = nullptr;
    widgets::DVPainelBts* PagMesas = nullptr;
    widgets::HotButton2a* btMesaAnt = nullptr;
    widgets::HotButton2a* BtMesaSeg = nullptr;
    QFrame* Shape3 = nullptr;
    QLabel* EcrNumPagMesa = nullptr;
    QLabel* lblRefreshMesa = nullptr;
    QProgressBar* BarraMesa = nullptr;
    // Font carriers of the panels.
    QLabel* lblFontProd = nullptr;
    QLabel* lblFontMesa = nullptr;
    QLabel* lblFontAtalho = nullptr;
    // Status bar panels by key.
    std::map<QString, QLabel*> EcrStatus;
    // Background pictures of the panels (null when none).
    QPixmap ImgBaseMesa, ImgBaseProd, ImgbaseAtalho, ImgBaseSubGr;

    QTimer Timer1, TimerUso, TimerScreen, TimerSuspend;
    int ConjuntoImagensMesa = 0;
    bool EmReceptor() const { return ModoReceptor; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroiControlos();
    void constroiRegisto();
    void constroiTransferencia();
    void constroiAreas();
    void constroiCobertas();
    void ligaSessao();
    void load();
    int modal(QDialog& d);
    bool comEstrela(const std::function<void()>& f, bool esconderDados = false);
    void abreGrupoVistas();
    std::vector<ListagemMenu> listagensMapas();
    clsPostoVenda& posto() const;
    db::Connection& ligacao() const;

    bool activa_ = false;
    // This window's size when the preload made the payment screen (empty once it has opened).
    QSize trocoPreCarregado_;
    int ajudaGuardada_ = 10010;
    int ajuda_ = 10010;
    MenuOpcoes menu_;
    bool menuComListagens_ = true;
    std::vector<std::unique_ptr<class ControloEcra>> adaptadores_;
    void configuraDispositivos();
    // The pole display's till message for the state the screen is in.
    void visorCaixa(bool aberta);
    std::unique_ptr<devices::PortaCom> visorComm_;
    std::unique_ptr<ClsVisorCom> visor_;
    std::unique_ptr<ClsComm> balanca_;
    std::unique_ptr<Cls06Com> portas_;
    std::unique_ptr<clsVisorExt> visorExt_;
    std::unique_ptr<FechoConta> fecho_;
    bool aDesenhar_ = false;
    // Order entry.
    int linhasConfirmar_ = 0; // GridPag's tag: lines whose quantity is still to be confirmed
    void mostraEstadoConta(const QString& conta, const ContaMesa::Totais& t, bool temLinhas, bool novaLinha);
    void realcaLinhaConta(int r);
    void preencheGrelhaConta(db::Recordset& rs, bool primeira);
    void ajustaColunasConta();
    // The account grid's saved view (screen code 290000, view user "CFG", fixed view
    // "VER_TALAO"): the binder and the column tools work on a hidden grid that mirrors
    // GridPag's columns; the view held is applied to GridPag whenever its columns are set up.
    void preparaVistaConta();
    void aplicaVistaConta();
    void espelhaGrelhaConta();
    // The transfer grid's, the same way (290010, "VER_TRF").
    void preparaVistaTrf();
    void aplicaVistaTrf();
    void espelhaGrelhaTrf();

public:
    // The supervisor's column set-up of the account grid, then (on "&Guardar") its fixed view.
    void ConfiguraGrelhaConta();
    QComboBox* cbViewsTalao = nullptr;
    std::unique_ptr<widgets::cls2004ViewGrelha> ObjViewGrelha;
    void ConfiguraGrelhaTrf();
    QComboBox* cbViewsTrf = nullptr;
    std::unique_ptr<widgets::cls2004ViewGrelha> ObjViewGrelhaTrf;

private:
    widgets::GrelhaDV* vistaConta_ = nullptr;
    widgets::GrelhaDV* vistaTrf_ = nullptr;
    void pintaPaginaMesas(short pagina);
    void pintaPaginaProdutos(short pagina);
    void imprimeLinhaCozinha(int16_t tipo, const QString& ref, const QString& desc, const QString& obs, Currency qt,
                             Currency preco, int16_t local1, int16_t local2, int32_t idLinha);
    void moveGrupo(QComboBox* lista, int passo, bool& activo, widgets::HotButton2a* ant, widgets::HotButton2a* seg,
                   const std::function<void(int)>& selecciona);
    void ligaEntradaPedidos();
    void ligaFuncoes();
    void constroiBalcao();
    bool fecharConta(bool emiteConta, bool comTroco);
    QTableWidget* grelhaDe(bool transferencia) const { return transferencia ? GridPagFinal : GridPag; }
    void moveLinhaParaTransferencia();
    void moveLinhaParaActual();
    bool verificaMovimento(bool paraTransferencia);
    QString palavraConta() const; // MESA / CARTÃO
    QString artigo() const { return IndiceTipoConta == 0 ? QStringLiteral("A") : QStringLiteral("O"); }
    bool produtoEcra(const db::Recordset& rs, int16_t pagina, int16_t grupo, const QString& nome, int16_t nivel,
                     int16_t local1, int16_t local2);
    Currency precoEspecialCliente(int32_t cliente, int32_t produto, Currency* desconto);
    // RegistaProdutoMesa's work; umaLeitura: in one statement (ContaMesa::InserirLinhaTecla),
    // or not at all (false: nothing was shown or written, the key is to be taken the long way).
    bool registaProdutoMesa(short botao, bool umaLeitura);
    // The product lookup for the current table's customer (its discounts, quantity q), as
    // the sale's document type sets it up. Throws on a database failure.
    void preparaProdutoCliente(clsProduto& prod, double quantidade);
    // The most one line may be worth on the sale's document type (0: no limit).
    Currency maximoDocumento();
    // Shows why the values may not go on a line; false then.
    // maximo: the document's maximum when the caller read it already (else it is read).
    bool valoresLinhaAceites(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido, Currency taxa,
                             std::optional<Currency> maximo = std::nullopt);
};
