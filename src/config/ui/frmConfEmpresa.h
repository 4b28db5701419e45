#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace config {
class ConfigBase;
}

// The company settings screen (supervisors): the mail server and its login, the NIF lookup's
// key, and the database's backup and restore. Filled from the company configuration when it
// opens; the save key checks every value (Valida) and writes them all at once
// (ConfigBase::SaveConfig, one unit). The stored mail password is never shown: its field
// stays empty, and only a password typed there replaces it. The test key sends one message to
// the address typed beside it with the values on the screen, saved or not, and says what the
// server answered. The outside system's imports run from their own tab: that system has no way
// to start them in this program.
class frmConfEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit frmConfEmpresa(config::ConfigBase& cfg, QWidget* dono = nullptr);

    void Carrega();
    // Every value checked; false with the first fault in MensagemValidacao.
    bool Valida();
    // Valida, then the values into the configuration and the tables; on a failure the
    // configuration keeps its former values. True once written.
    bool Gravar();
    // The test message to EcrTestePara; the outcome in Resposta (also shown).
    bool EnviaTeste();
    // A backup of the company database into a file the operator chooses now.
    bool CopiaAgora();
    // A chosen backup put back into the company database, after a confirmation; a damaged file
    // is refused and the live database stays as it was.
    bool RepoeCopia();
    // The outside system's waiting orders (Encomendas) or stock documents (Documentos) imported
    // now, each in its own unit, every outcome listed; Cancelar stops between two of them.
    enum Importacao { Encomendas, Documentos };
    bool Importa(Importacao qual);

    QString MensagemValidacao;
    QString Resposta;

    QTabWidget* ssTab = nullptr;
    QLineEdit* EcrSMTP = nullptr;
    QLineEdit* EcrNome = nullptr;
    QLineEdit* EcrLogin = nullptr;
    QLineEdit* EcrSenha = nullptr;
    QCheckBox* chkApagaSenha = nullptr;
    QLineEdit* EcrBCC = nullptr;
    QCheckBox* chkSSL = nullptr;
    QLineEdit* EcrTestePara = nullptr;
    QPushButton* BtTeste = nullptr;
    QLineEdit* EcrChaveNIF = nullptr;
    QPushButton* BtCopia = nullptr;
    QPushButton* BtRepoe = nullptr;
    QProgressBar* Barra = nullptr;
    QLabel* lblEstado = nullptr;
    QPushButton* BtImpEnc = nullptr;
    QPushButton* BtImpDoc = nullptr;
    QPushButton* BtCancelaImp = nullptr;
    QProgressBar* BarraImp = nullptr;
    QPlainTextEdit* EcrImp = nullptr;
    QPushButton* BtGravar = nullptr;
    QPushButton* BtSair = nullptr;

private:
    void construir();
    void ocupado(const QString& texto);
    void livre(const QString& texto);
    QString senhaEcra() const;
    int aviso(const QString& texto, int estilo, const QString& titulo);
    config::ConfigBase& cfg_;
    bool cancelaImp_ = false;
};
