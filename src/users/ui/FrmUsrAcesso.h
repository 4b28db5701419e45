#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class DVFundoStar;
class DVMenuVert;
class DVTecladoIncCtrl;
class EsperaStar;
class PainelBotoes;
}
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;

// The touch login screen of the sale point's operators. Keeps the session list (clsSessao):
// a touch on a name adds the operator, his session button and password make him the
// active and current user. With UsoInicial a successful login also chooses the
// configuration of CFG.Txt and opens the sale point. One long-lived instance; OpenForm
// shows it modally and returns when it hides. Passwords are checked against the stored hash
// (EntradaUtilizador), with letter case not significant, and never kept anywhere.
class FrmUsrAcesso : public QDialog {
    Q_OBJECT
public:
    explicit FrmUsrAcesso(QWidget* parent = nullptr);
    ~FrmUsrAcesso() override;

    db::Connection* AdoCn = nullptr; // not owned; none: the screen opens its own
    bool UsoInicial = false;
    bool UserValido = false;

    // Prepares the screen, places it over the owner and shows it modally. This screen and
    // the password change run through base::servicos().executaJanela; a sale point that needs
    // the upgrade opens "FrmActVerPlovex" through base::servicos().abreEcra.
    void OpenForm(QWidget* Dono, bool Inicial);
    // The start's login drawn before its checks: over the screen, modal, with the look of
    // OpenForm(nullptr, true) but no lists and no touch; OpenForm then opens it for use.
    void MostraAntes();
    // Where the owner wants this screen and the password change placed, just before each is
    // shown (none: over the owner, or the screen).
    std::function<void(QDialog&)> PosicionaJanela;

    // Actions (buttons Bottao(0) to Bottao(5)).
    void ExecutaBotao(int index);
    void AdicionarUtilizador(int row);
    void EscolheSessao(short index);
    void ActualizaListas();
    void AbandonarEcra();
    bool GravarNovaSenha(const QString& nova);
    static int ContaConfiguracoes();

    bool quadroSenhaVisivel() const;
    bool quadroConfiguracaoVisivel() const;
    short slotSeleccionado() const { return slot_; }

    widgets::DVFundoStar* Estrela = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* FrLista = nullptr;
    QFrame* frListaInt = nullptr;
    QTableWidget* GridUser = nullptr;
    widgets::BtnEnh* BtGrelhas[5] = {};
    widgets::DVFundoStar* EstrelaLista = nullptr;
    QFrame* frActivo = nullptr;
    QFrame* frActivoInt = nullptr;
    widgets::PainelBotoes* PainelUser = nullptr;
    QFrame* frBase = nullptr;
    QFrame* frBaseInt = nullptr;
    QLabel* LblEntrada = nullptr;
    QLabel* EcrTxtUsr = nullptr;
    QLineEdit* visor = nullptr;
    QFrame* frBtOk = nullptr;
    widgets::BtnEnh* Bottao[6] = {};
    // In the password frame, in the password change's place: a supervisor in session lifts the
    // chosen operator's running wait ("Levantar Espera").
    widgets::BtnEnh* BtLevantaEspera = nullptr;
    QFrame* frCfg = nullptr;
    widgets::DVMenuVert* obMenu = nullptr;
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QLabel* lblTitulo[7] = {};
    QLabel* lblFont = nullptr;
    QLabel* lblFundo = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override; // Escape on the window: as on the user list

private:
    struct Linha {
        QString CodUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes;
    };

    void PreparaEcra(bool inicial);
    void PreparaAspecto(); // colours, templates and keyboard of the start's login
    void PosicionaControlos();
    void ActivaLista(bool activa);
    void Login();
    void AlterarSenha();
    void ConcluiEntrada();
    void MostraConfiguracoes(int count);
    void ConfirmaConfiguracao();
    void SaiConfiguracao();
    void Terminar();
    void SairSenha();
    bool AbrirPosto();
    void AbrirAppExterna();
    void RepoeQuadroSenha();
    void caracter(const QString& t);
    void teclaPremida(int keyCode, short shift);
    QWidget* focaAlvo();
    bool verificaSenha(QString& codigo, QString& nivel, QString& permissoes, bool& mudar) const;
    // verificaSenha behind the user's wait: refused while a wait holds, a failure counted
    // (and the wait it brings shown with recusa), a success clearing the count and converting
    // an older row to the hash.
    bool confereComEspera(QString& codigo, QString& nivel, QString& permissoes, bool& mudar, const QString& recusa);
    void fechaLigacaoPropria();
    // Shows "Levantar Espera" instead of the password change while the chosen operator's wait
    // runs and the current user is another operator who is a supervisor.
    void mostraLevantaEspera();
    void LevantaEspera();

    std::unique_ptr<db::Connection> propria_;
    std::vector<Linha> linhas_;
    short slot_ = -1;
    QWidget* ultimoFoco_ = nullptr;
    bool preparado_ = false;
    // The wait from a preparation until its lists are built: ends there, or when the screen
    // hides first, whatever happens in between.
    std::unique_ptr<widgets::EsperaStar> espera_;
};
