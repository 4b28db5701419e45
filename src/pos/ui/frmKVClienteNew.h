#pragma once
#include "pos/FichaCliente.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QStackedWidget;
class QTimer;
namespace db { class Connection; }
namespace widgets { class BtnEnh; class GrelhaDV; class DVTecladoIncCtrl; }
class CartaoCliente;

// The touch customer file: the customer list with its search and the customer card. The
// newer screen shows both side by side (the card follows the list's current row); the older
// one (antigo) shows one at a time behind a button bar. Its own connection on the given
// connection string (empty: the program's main connection), closed with the screen.
// Keys: Enter outside the list moves on like Tab; Escape never closes the screen.
class frmKVClienteNew : public QDialog {
    Q_OBJECT
public:
    explicit frmKVClienteNew(const QString& ligacao = {}, bool antigo = false, QWidget* parent = nullptr);
    ~frmKVClienteNew() override;

    FichaCliente Ficha;
    CartaoCliente* Cartao = nullptr;
    widgets::GrelhaDV* GridDados = nullptr;
    QComboBox* cbViews = nullptr;        // the screen's saved views (table Layout)
    widgets::cls2004ViewGrelha Vistas;   // IdForm 900015, the older screen 900010
    QLabel* lblTitulo[2] = {};
    // Search panel (newer screen).
    QComboBox* CbCampo = nullptr;
    QLineEdit* TxtPesq = nullptr;
    widgets::BtnEnh* btPesq = nullptr;
    bool PesquisaActiva = false;
    bool SegueLinha = false;
    // Newer screen, under the list (frMovLista): 0 first, 1 previous, 2 next, 3 last row.
    // Card commands: 4 "Gravar", 5 "Anular", 6 "Novo", 7 "Sair"; older screen: list/card switch in 8.
    widgets::BtnEnh* Botaox[9] = {};
    QWidget* frMovLista = nullptr;
    QStackedWidget* Paginas = nullptr; // older screen: list (0) or card (1)
    // The on-screen keyboard, shown and hidden by btTeclado; it types into the control that
    // last had the focus.
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    widgets::BtnEnh* btTeclado = nullptr;
    int FiltroSTCliente = 0;
    bool Permissao513 = false;

    bool Antigo() const { return antigo_; }
    void CarregaLista(bool aplicarVista);
    void PosicionaLista();
    void MostraLinhaActual();
    void ExecutaGravar();
    void ExecutaAnular();
    void ExecutaNovo();
    void AplicaRGPD();
    void AlternaListaFicha();
    // A card with unsaved changes is left only when the operator says so.
    bool DeixaFichaPorGravar();
    void EstadoPesquisa();

    // Escape never closes: a typed code is looked up; a card with changes puts the focus on
    // "Gravar" (or "Anular" when it cannot be saved), a clean one on "Sair".
    void TeclaEscape();
    // The card's mode: 1 a stored customer changed, 2 its code change asked, 3 shown
    // unchanged, 4 an empty new card waiting for its code, 5 a code typed and not yet looked
    // up, 6 a new customer being filled in. It sets the card buttons, the fields, the code box
    // and the status image; in the newer screen the list is covered and disabled in modes 1,
    // 2 and 5, so another row cannot drop the changes.
    void DefineModo(int m);
    // The older screen's toolbar for the card side or the list side (the keys of the grid
    // only with rows). "FICHA" stays on: it leaves the card for the list without a question.
    void BarraListaFicha(bool ficha);
    int Modo = -1;
    QWidget* FrGrid = nullptr;
    // Newer screen: covers the list while the card's status image shows (modes 1, 2 and 5).
    QLabel* Star1 = nullptr;
    // The nominal size; larger than the sale screen (or maximizar) maximises the window.
    int myWidth = 1000, myHeight = 680;
    void PosicionaJanela(bool maximizar);
    // A title click: the column sorts (turned round on each click), a grouping column turns its group.
    void OrdenaPeloCabecalho(int indice);
    // The list moves of the keys: 0 first, 1 previous, 2 next, 3 last row.
    void MoverLista(int como);

    // The list's toolbar: its keys by name ("REFRESCAR", "OPGRELHA", "MOVETOP"...; the older
    // screen also "GRAVAR", "ANULAR", "NOVO", "FICHA", "LISTAR", "TECLA") and the grid
    // operations' menu of "OPGRELHA" ("COLUNAS", "AGRUPAR", "PROCURAR", "ORDENAR",
    // "FILTRAR"). The newer screen opens with it hidden; a supervisor's click on a title
    // shows or hides it.
    QWidget* TBar = nullptr;
    QMap<QString, QToolButton*> Teclas;
    QMenu* MenuGrelha = nullptr;
    void Ferramenta(const QString& chave);
    // The list's rows on A4 pages, as the product file's: 0 preview, 1 print.
    void ImprimirLista(int modo);
    // The list frame is on show (always on the newer screen).
    bool ListaVisivel() const;
    // The control the on-screen keyboard types into: the one that last took the focus.
    QWidget* UltimoControlo() const { return actual_; }
    // The code button: the code typed on the keyboard dialog goes into the code field and is
    // looked up as when typed there.
    void CodigoPorTeclado();
    // A click on "Código :" on a stored, unchanged customer: only the code box stays
    // editable; the new code, when free, is written by the save.
    void PedeAlterarCodigo();
    // The older screen's button bar: groups "FICHA" and "LISTA", items "GERAL" ("Alterar
    // Código"), "GRUPO", "ABRIR", "FECHAR".
    QWidget* BTBar = nullptr;
    QMap<QString, QToolButton*> ItensBarra;
    void BarraClique(const QString& chave);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void mostraFicha();
    void criaBarra();
    void teclado();
    void gruposMudaram();
    QList<QPointer<QWidget>> bloqueados_; // card fields disabled while a new code is typed
    void libertaCampos();
    bool validaCodigoNovo();
    QMap<int, bool> agrupadas_; // grid columns hidden because they group the list, and whether they were shown
    QPointer<QWidget> actual_;
    std::unique_ptr<db::Connection> AdoFicha;
    bool antigo_ = false;
};
