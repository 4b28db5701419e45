#pragma once
#include "db/Connection.h"
#include "pos/productfile/FichaProduto.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <array>
#include <QDir>
#include <QFileInfo>

class NumeroDV;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QAction;
namespace report { class Relatorio; }
namespace widgets {
class BtnEnh;
class DVTecladoIncCtrl;
class GrelhaDV;
}

// The touch product file: the product list and the record card of one product, where the
// operator looks products up, creates, changes (a supervisor also the code) and deletes them.
// The newer screen (frmKVProdutoNew) shows list and card side by side with the group filter
// and the search; the older one (frmKVProduto) shows one of them at a time. The screen owns
// its connection, opened by Abrir() and closed with the screen; what it stores is the
// product row (FichaProduto). Modal over the sale screen; UI thread only.
class EcraFichaProduto : public QDialog {
    Q_OBJECT
public:
    enum Modo { AlterarFicha = 1, AlterarCodigo = 2, ConsultaFicha = 3, InserirFicha = 4, ModificarCodigo = 5, CodigoLivre = 6 };

    // Opens the connection, prepares the card and the views, loads the list. False (after
    // the error dialog) when the database cannot be reached: the screen is then not shown.
    bool Abrir();
    // Runs the screen modally over the sale screen (through the services).
    void Mostrar();

    // ---- record state
    int Modo = -1;
    bool FichaAlterada = false, CodigoAlterado = false, MudarCodigo = false, FichaNova = false;
    bool ControlarAlteracoes = false;
    bool SeguirLista = false;
    bool VerFicha = true;
    bool PesquisaActiva = false;
    bool CodigoAuto = true;
    bool ComMovimentos = false;
    qint64 IdProdutoActual = 0, IdProdutoLista = 0;
    const bool Antigo;

    // ---- procedures the keys and buttons run
    void DefinirModo(int modo);
    bool CarregarFicha(bool mostrar);
    void NovaFicha();
    bool GravarRegisto();
    void AnularAlteracoes();
    void EliminarProduto();
    void CarregarLista(bool daVista);
    void NavegarLista(int direccao); // 0 first, 1 previous, 2 next, 3 last
    void ClicarCodigo();             // the supervisor's code change
    bool ValidarCodigo();            // leaving the code field: false keeps the focus there
    void TocarPreco(int i);          // the price pad
    void EscolherImagem();
    // A picture chosen outside the image folder: copied there if the operator says so (never
    // over a file of that name), else he is told the card will not find it again.
    void CopiarImagem(const QFileInfo& escolhido, const QDir& pasta);
    void LimparImagem();
    // Field button i (0 class, 1 family, 2-5 notes 1-4): the pick panel of its values opens at
    // the button, then the choice (or a clear) goes into the field.
    void AbrirEscolha(int i);
    // Closes the pick panel's work: the chosen value (empty with limpar) into the field of
    // CampoEscolha, which takes the focus.
    void AplicarEscolha(bool limpar, const QString& escolhido);
    void AbrirOpcoes();              // the options panel over the notes text
    void OpcaoGrupo(int i);
    void ValorGrupo(int linha);
    void BotaoPesquisa();
    void AlternarVista();            // older screen: list or card
    void MudarPagina(int pagina);
    bool FecharEcran();              // false: the operator kept the screen open
    // ---- toolbar, saved views, grid tools and print
    void ActualizarBarra(bool ficha);
    void TeclaBarra(const QString& chave);   // a toolbar key pressed
    void MenuGrelha(const QString& chave);   // an entry of the grid-tools menu
    QAction* Tecla(const QString& chave) const;
    // The grid the tools act on: the list while it is shown, else the composition on its page.
    widgets::GrelhaDV* GrelhaActiva() const;
    void ImprimirLista(int destino);         // 0 preview, 1 print
    // The printed list: the visible columns of the list grid, its header and page footer.
    void MontaRelatorioLista(report::Relatorio& rel) const;
    void EscolherIsencao();                  // F8 on the exemption code
    void OrdenarPeloCabecalho(int indice);   // a click on a column title of the list
    void AgruparGrelha(widgets::GrelhaDV* g);
    void DigitarCodigo();                    // the code key: the code from a touch keyboard
    void DigitarTextoLista(int i);           // older screen: a notes text from a touch keyboard
    void CarregarListasObs();                // older screen: each notes list, the values stored
    void EditarTextoDoc();                   // the document text starts as the description
    // The on-screen keyboard's events, each for the control that last had the focus.
    void TecladoCaracter(const QString& texto);
    void TecladoTecla(int tecla, short shift);
    void TecladoEnter();
    void TecladoLimpar();
    void TocarTitulo();                      // a supervisor shows or hides the toolbar
    // Older screen's side bar: its groups "FICHA" and "LISTA" and their items.
    void AbrirGrupoBarra(const QString& chave);
    void ItemBarra(const QString& chave);
    QString GrupoBarra() const { return grupoBarra_; }
    // The notes field the station uses for its shortcut pages (0-3), -1 for none.
    int CampoAtalhos() const { return atalhos_ - 1; }
    // The values the pick panel offers for field 1-6 (class, family, notes 1-4): the stored
    // ones, each once, in order, never blank; the station's quick pages (CarregarRapidos) for
    // the shortcut field when the station validates them.
    QStringList CarregarValoresGrupo(int campo);
    QStringList CarregarRapidos() const;
    int CampoEscolha = 0;    // the field the pick panel serves, 1-6
    QString ValorEscolha;    // its value when the panel opened, then the one chosen
    // The screen's keys, seen before the focused control; true when the key was consumed.
    bool TeclaEcra(int tecla, Qt::KeyboardModifiers mods);

    // ---- controls
    QLabel* lblTitulo[2] = {};
    widgets::GrelhaDV* GridDados = nullptr;
    widgets::GrelhaDV* GridPC = nullptr;
    widgets::BtnEnh* Botaox[8] = {};
    widgets::BtnEnh* lblCodigo = nullptr;
    widgets::BtnEnh* btCodigo = nullptr;
    widgets::BtnEnh* btEdit = nullptr;
    QLineEdit* EcrCodigo = nullptr;
    QTabWidget* EcrTab = nullptr;
    // 0 description, 1 unit, 2 model, 4 image file, 5 barcode, 7 internal description
    QLineEdit* EcrTxt[8] = {};
    QPlainTextEdit* EcrObs = nullptr;      // ObsProduto
    QPlainTextEdit* EcrTextoDoc = nullptr; // TextoDocProduto
    QLineEdit* EcrListas[4] = {};   // the notes (older screen: the edit part of EcrListasObs)
    QComboBox* EcrListasObs[4] = {}; // older screen: the notes as lists of the values stored
    QCheckBox* EcrFlag[12] = {};
    QComboBox* EcrCombo[4] = {};     // class, family, VAT rate, brand
    QComboBox* EcrComboCod = nullptr; // VAT exemption code
    QComboBox* EcrList[3] = {};      // 1 use type, 2 SAF-T type (0: none)
    NumeroDV* EcrPreco[4] = {};
    QLabel* VerQuant[8] = {};
    QTabWidget* DVExistencia = nullptr;
    QLabel* lblUser[2] = {};
    QLabel* Imagem = nullptr;
    widgets::BtnEnh* btImg = nullptr;
    widgets::BtnEnh* btLimparImg = nullptr;
    widgets::BtnEnh* btGrupo[6] = {};
    widgets::BtnEnh* btEditOPS = nullptr;
    QLabel* ImgStatus = nullptr;
    QWidget* FrGrid = nullptr;
    QWidget* frDados = nullptr;
    QWidget* frGrupos = nullptr;
    QWidget* frPesq = nullptr;
    QPushButton* OptGrupo[4] = {};
    QListWidget* ListaGrupo = nullptr;
    widgets::BtnEnh* btLista[2] = {};
    QLineEdit* TxtPesq = nullptr;
    widgets::BtnEnh* BtPesq = nullptr;
    widgets::BtnEnh* btVista = nullptr; // older screen: list / card
    widgets::BtnEnh* btEliminar = nullptr;
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QToolBar* TBar = nullptr;
    QComboBox* cbViews = nullptr;
    QComboBox* cbViewsPC = nullptr;
    QWidget* BTBar = nullptr;             // older screen's side bar
    QTimer* Timer1 = nullptr;
    QWidget* ControloActivo = nullptr;

    db::Connection AdoCn;
    widgets::cls2004ViewGrelha Vistas[2];

    // The card's values as the save would write them.
    FichaProduto::Produto LerFicha() const;
    // The product whose values the card shows (as last loaded or saved).
    const FichaProduto::Produto& Carregado() const { return carregado_; }

protected:
    EcraFichaProduto(bool antigo, QWidget* parent);
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void constroi();
    QWidget* constroiLista();
    QWidget* constroiFicha();
    void PreparaFicha();
    void MostrarFicha(const FichaProduto::Produto& p);
    void ValoresDefeito(const QString& codigo);
    void IniciarFichaNova(const QString& codigo);
    void ConsultarFicha(const FichaProduto::Produto& p);
    void MarcarAlteracao();
    void MarcarAlteracaoCodigo();
    void ActivarCampos(bool activo);
    void CoresCampos(bool activo);
    void constroiBarra();
    QWidget* constroiBarraLateral();
    void ColunasListaAntiga();
    void CarregarValoresLista();
    static QString SqlListaAntiga(const QString& filtroVista);
    bool PerguntaSair(const QString& texto);
    void mostraGrupoBarra(const QString& chave);
    void MostrarImagem();                        // the name box's file in the image folder
    void MostrarImagem(const QString& caminho);  // empty: a blank area
    void MostrarEstadoPesquisa();
    void CarregarComposicao(bool daVista = false);
    void ActualizaStock();
    void ReposicionarLista();
    void LinhaMudou();
    // Whether the product file holds no product (false when that cannot be read).
    bool semProdutos();
    QString LerColunaLista(const QString& campo) const;
    QString campoGrupo(int opcao) const;
    void escolheCombo(QComboBox* c, const QVariant& valor);
    QDate dataTrabalho() const;

    FichaProduto::Produto carregado_;
    int opcaoGrupo_ = 0;
    bool fechando_ = false;
    QStackedWidget* vistas_ = nullptr;
    QString grupoBarra_;
    int atalhos_ = 0;
};
