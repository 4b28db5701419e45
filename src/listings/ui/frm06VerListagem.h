#pragma once
#include "listings/ConfiguracaoListagem.h"
#include "listings/EscritaColunaEditavel.h"
#include "listings/SQLGrelhaListagem.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/cls2004ListaProp.h"
#include "platform/Resultado.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <map>
#include <set>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class BarraBotoesListagem;
class Cls2004ListaParSql;
class GrelhaListagem;
class LeituraListagem;
class cls06Regra;
namespace db { class Connection; class LigacaoUtilizador; }
namespace widgets { class GrelhaDV; class cls2004ViewGrelha; }
namespace report { class Relatorio; class PainelVisualizador; }
class ar2004Mapas;

// What the viewer needs of a listing's definition besides its header (cls2004ListaProp).
struct DefinicaoListagemGrelha {
    cls2004ListaProp Prop;
    qint32 AutoVer = 0;
    qint32 AutoVerDisable = 0;
    QString Referente;
    QImage Icone, Imagem;
    // The layout grid the definition was read from (the about box's pictures); may be null.
    std::shared_ptr<const GrelhaListagem> Grelha;
};

// "Ver Listagem": the grid listing viewer. Three panes, one shown at a time: the parameter
// pane (identification and typed parameter fields), the data pane (the grid of the script's
// final SELECT, its toolbar, the views box and the button bar) and the report pane. A run
// substitutes the fields, runs the script's command blocks on this thread (the progress bar
// follows them and its key cancels), and 300 ms later reads the final SELECT off the screen's
// thread: the grid fills as pages arrive, and "Cancelar" (or Escape while reading) stops the
// read at once, keeping the rows shown. Editable columns (EDT_TX_, EDT_CK_, EDT_DT_) are
// written back through EscritaColunaEditavel; the listing's row rules then run in one
// transaction. Set the inputs, then Carrega() (the screen's load) and show it.
// The screen never closes a connection it was given; one it opened itself goes with it.
class frm06VerListagem : public QDialog {
    Q_OBJECT
public:
    explicit frm06VerListagem(QWidget* parent = nullptr);
    ~frm06VerListagem() override;

    // Inputs.
    db::Connection* AdoCn = nullptr;
    QString ListagemLayout;
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    bool AutoVer = false;
    QString Impressora; // the listing's printer: the grid view and its report print there
    qint32 NumeroListagem = 0;
    QString Ficheiro;   // accepted, no effect here

    // Reads a listing's definition out of its layout text; set once by the program (the
    // layout reader sits in the listing model). Without it no listing loads. d.Prop.Numero
    // comes in as the listing's number (an older header does not carry it). A text that does
    // not read is answered with the reason, shown under the screen's "LISTAGEM INVÁLIDA".
    static inline std::function<platform::Resultado(const QString& layout, DefinicaoListagemGrelha& d)> LeDefinicao;
    // Runs another listing with a parameter bag (the sale screen's launcher); false when it did not.
    static inline std::function<platform::Resultado(qint32 numero, std::shared_ptr<Cls2004ListaParSql> parametros)> ActivaListagem;
    // The information box of a listing (null: a plain notice with the three lines).
    static inline std::function<void(QWidget* dono, const QString& info1, const QString& info2, const QString& info3,
                                     const DefinicaoListagemGrelha& d)> MostraSobre;

    // The document print dialog's answer: action 0 view, 1 print, 2 e-mail, 3 abandon.
    struct EscolhaImpressao {
        bool NaoImprimir = false;
        QString Impressora;
        int Accao = 0;
        int LimiteInf = 1, LimiteSup = 1;
        bool Paginas = false;
        QString InfoTxtDoc;
    };
    static inline std::function<void(QWidget* dono, EscolhaImpressao& e)> DialogoImprimir;
    // The printer of a print model (Modelos): empty when the model is not there, the engine's
    // failure when it could not be read.
    static inline std::function<platform::ResultadoDe<QString>(db::Connection& cn, const QString& modelo)> ImpressoraModelo;

    // The screen's load: set-up, connection, definition, configuration and parameter fields.
    void Carrega();

    // Normal size centred over the sale screen, or maximised when asked or when the sale screen
    // is not larger than the normal size.
    void DimensionaJanela(bool maximizar);
    void InicializaGrelha(bool bInicial);
    void ExecutaListagem();
    QVariant ValorColuna(const QString& coluna) const;
    void MostraPainel(int modo);
    int ModoPainel() const { return modo_; }
    void ImprimeGrelha(bool imprimir);
    void ImprimeRelatorio();
    void PedeExportacao(const QString& tipo);
    void Ferramenta(const QString& chave);      // TBar
    void FerramentaPar(const QString& chave);   // TbarPar
    void ItemBarra(const QString& chave);       // BTBar
    void AccaoDocumentoSeleccionado();
    void ExecutaListagemLigada();
    void MostraSobreListagem();
    void ExportaGrelhaCSV();
    // Stops a read of the grid's rows now; the rows shown stay.
    void CancelaLeitura();
    bool LendoLinhas() const;
    // Rows the last read has delivered so far, and whether it finished.
    int LinhasLidas() const { return lidas_; }
    bool LeituraCompleta() const { return completa_; }
    // Writes an edited value of an editable column on a shown row (the grid's editor calls it).
    bool EscreveValor(int linha, const QString& campo, const QVariant& valor);
    void ExecutaRegras();

    // Controls, named as on the screen.
    QLabel* lblMsg = nullptr;
    QLabel* lblTitulo[2] = {nullptr, nullptr};
    QLineEdit *LisNum = nullptr, *LisVer = nullptr, *LisData = nullptr;
    QPushButton* botao[2] = {nullptr, nullptr};
    QProgressBar* Barra = nullptr;
    QWidget *frVer = nullptr, *frMapa = nullptr, *frFiltro = nullptr, *FrDados = nullptr, *FrBTBar = nullptr;
    QWidget *TBar = nullptr, *TbarPar = nullptr;
    report::PainelVisualizador* arv = nullptr; // the report pane: viewer, Toolbar1, StBarView
    // The grid-view report last printed or previewed (null before).
    ar2004Mapas* Mapa() const { return mapa_.get(); }
    QComboBox* cbViews = nullptr;
    widgets::GrelhaDV* GridEX1 = nullptr;
    BarraBotoesListagem* BTBar = nullptr;
    QLabel* lblLeitura = nullptr;
    QLabel *lblFundoImg = nullptr, *ImgLis = nullptr;
    QPushButton* btCancelar = nullptr;
    QTimer Timer1, TimerAuto;
    QToolButton* Botao(const QString& chave) const; // of TBar ("PAR_" + key: of TbarPar)
    // The inputs of the parameter fields, in field order (QDateEdit, QLineEdit or QComboBox).
    std::vector<QWidget*> Entradas;
    std::vector<QLabel*> pEtiq;

    const ConfiguracaoListagem& Configuracao() const { return cfg_; }
    const QString& SQLTrabalho() const { return trabalho_; }
    const QString& SQLFonte() const { return fonteSql_; }
    const SQLGrelhaListagem::Alias& Aliases() const { return alias_; }
    cls2004ListaFazSQL& Processador() { return obCmdSQL; }
    widgets::cls2004ViewGrelha* Vistas() const { return vistas_.get(); }
    bool TemParametros() const { return temParametros_; }
    const DefinicaoListagemGrelha& Definicao() const { return def_; }

protected:
    // The standalone viewer: no tags, rules, document actions, editing, CSV export or about box.
    frm06VerListagem(bool isolada, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    const bool isolada_;

private:
    void constroi();
    platform::Resultado CarregaListagem();
    int LerConfiguracaoListagem();
    int LerParametrosListagem();
    void CriaCampo(int u);
    QString SubstituiParametros(const QString& texto, QString* resumo);
    void IniciaExecucaoAutomatica();
    void PrimeiroPreenchimento();
    void recebePagina(const QStringList& campos, std::vector<std::vector<QVariant>>&& linhas, int lidas,
                      const std::vector<bool>& decimais);
    void terminaLeitura(bool completa, const QString& erro);
    void preparaColunas(const QStringList& campos, const std::vector<bool>& montantes);
    // The columns of the first page that hold amounts (shown with the company's decimals).
    static std::vector<bool> colunasMontante(const std::vector<std::vector<QVariant>>& linhas, qsizetype colunas,
                                             const std::vector<bool>& decimais);
    void mostraFonte(std::vector<std::vector<QVariant>>&& linhas);
    void editaCelula(int indice, QRect r, bool mostrar);
    void MostraRelatorio();

    db::Connection* cn_ = nullptr;
    std::unique_ptr<db::Connection> propria_;
    DefinicaoListagemGrelha def_;
    QString titulo_, script_, trabalho_, fonteSql_;
    cls2004ListaFazSQL obCmdSQL;
    ConfiguracaoListagem cfg_;
    SQLGrelhaListagem::Alias alias_;
    std::unique_ptr<cls06Regra> regra_;
    std::unique_ptr<widgets::cls2004ViewGrelha> vistas_;
    std::unique_ptr<LeituraListagem> leitura_;
    std::shared_ptr<db::LigacaoUtilizador> sessao_; // the script's run, where the grid reads its work tables
    EscritaColunaEditavel escrita_;
    platform::Resultado preparacao_; // why the editable columns cannot be written, told again on an edit
    QStringList campos_;
    std::vector<bool> decimais_; // the columns of exact decimals given as text
    std::map<int, std::vector<QVariant>> escritas_;
    std::set<int> agrupadas_; // columns hidden because they are group levels
    int lidas_ = 0;
    bool completa_ = false;
    bool primeiraPagina_ = false;
    bool bInicial_ = false;
    QString layoutAnterior_;
    int modo_ = 0;
    bool temParametros_ = false;
    bool carregada_ = false;
    bool cancelarScript_ = false;
    std::map<QString, QToolButton*> botoes_;
    QWidget* editor_ = nullptr;
    int editorLinha_ = -1;
    QString editorCampo_;
    std::unique_ptr<ar2004Mapas> mapa_;
};

// The standalone grid listing viewer: the grid viewer without what ties a listing to
// documents, rules or configuration tags.
class frm06VerModLista : public frm06VerListagem {
    Q_OBJECT
public:
    explicit frm06VerModLista(QWidget* parent = nullptr) : frm06VerListagem(true, parent) {}
};
