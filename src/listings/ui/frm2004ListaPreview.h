#pragma once
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/ParametrosListagem.h"
#include "listings/model/cls2004ListaProp.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolBar;
class ar2004ListaCfgMapa;
class PainelEmailListagem;
namespace db {
class Connection;
}
namespace report {
class PainelVisualizador;
}
namespace widgets {
class DVTecladoIncCtrl;
}

// The run screen of a report listing. The opener sets the six public values and calls
// Carregar, then shows the window. The screen loads the layout string into its grid, reads the
// header (a listing without a number, or whose definition does not read or decipher, opens
// with the reason and nothing to run), builds one input per parameter of the script, and on
// "Visualizar" fills the script, builds the listing report over it and shows it in the viewer
// panel; "Imprimir" prints the same report to the chosen printer without a preview; "Email"
// previews and opens the e-mail panel when the script carries an e-mail block. The work tables
// of the runs are dropped when the window closes; a connection of its own is closed then.
class frm2004ListaPreview : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ListaPreview(QWidget* parent = nullptr);
    ~frm2004ListaPreview() override;

    qint32 NumeroListagem = 0;
    QString Impressora;
    Cls2004ListaParSql* Parametros = nullptr; // the caller's bag, not owned
    bool AutoVer = false;
    QString ListagemLayout;
    db::Connection* AdoCn = nullptr;
    QDate DataTrabalho = QDate::currentDate(); // the sale screen's working date

    // The loading of the window (before show). Why the window cannot open (a connection of its
    // own that does not open, the engine's words apart; parameters that cannot be built,
    // refused). An unusable listing still opens, with its message.
    platform::Resultado Carregar();
    bool ListagemValida() const { return valida_; }

    void ExecutarComando(int n);
    void RunReport();
    void CriarFicheiroPDF(const QString& caminho);
    void MostrarFiltro();
    void AlternarEmail();
    void PrepararEmail();
    void PosicionarControlos();

    cls2004ListaProp Cabecalho;
    cls2004ListaFazSQL FazSQL;
    GrelhaListagem GridEX1;
    ParametrosListagem Param;
    QString TextoScript, SQLPreenchido, TextoParametros, MensagemListagem;
    qint32 TempoLigacao = 0;
    bool AbrirEmail = false;
    ar2004ListaCfgMapa* Mapa() const { return mapa_.get(); }
    bool LigacaoPropria() const { return propria_ != nullptr; }

    // The inputs in navigation order: the parameters' (nullptr for a caption-only marker),
    // then ListaPrinters, DtEmi and TmpCn. ControloActual counts from 1 (0 before any).
    QList<QWidget*> ControlosParametro;
    int NumeroControlos() const { return int(ControlosParametro.size()); }
    int ControloActual = 0;

    QLabel *lblTitulo, *LisNum, *LisData, *LisVer, *lblMsg, *ImgLis;
    QPushButton* btAbout;
    QWidget* frFiltro;
    QComboBox* ListaPrinters;
    QDateEdit* DtEmi;
    QSpinBox* TmpCn;
    QProgressBar* Barra;
    QPushButton* Botao[10];
    QToolBar* TBar;
    QStackedWidget* paginas;
    QWidget* frVer;
    report::PainelVisualizador* Painel;
    PainelEmailListagem* frEmail;
    widgets::DVTecladoIncCtrl* Teclado; // docked, shown by the viewer's TECLADO

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CriarParametros();
    void CarregarImagens();
    void ModoVisualizar();
    void EditarControlo();
    void configurarMapa(ar2004ListaCfgMapa& m);
    bool prepararMapa(ar2004ListaCfgMapa& m);
    void falhaMapa(const QString& erro);
    void carregado();
    void fechar();

    std::unique_ptr<ar2004ListaCfgMapa> mapa_;
    std::unique_ptr<db::Connection> propria_;
    QGridLayout* grelhaFiltro_;
    bool valida_ = false;
    bool fechado_ = false;
    bool automatico_ = false;
};
