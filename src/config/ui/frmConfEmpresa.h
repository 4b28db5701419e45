#pragma once
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace config {
class ConfigBase;
}
namespace db {
class Connection;
}

// The company settings screen (supervisors): the mail server and its login, the NIF lookup's
// key, and the database's backup and restore. Filled from the company configuration when it
// opens, as they are stored now; the save key checks every value (Valida) and writes only the
// fields the operator changed, each where it still holds what the screen showed (one unit): a
// field another sale point saved meanwhile is kept and told. The mail password is this sale
// point's own (base::SenhasPosto) and never shown: its field
// stays empty, and only a password typed there replaces it. The test key sends one message to
// the address typed beside it with the values on the screen, saved or not, and says what the
// server answered. The outside system's imports, its article integration and corrections and
// the report of delivered and invoiced quantities (and its reversal for one document) run from
// their own tab: that system has no way to start them in this program.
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
    // now, each in its own unit, every outcome listed; Cancelar stops between two of them. The
    // articles of the dates on the tab integrated (Artigos) or corrected (Correccoes), one unit
    // each; the quantities of those dates reported to it (Exportacao); that report taken back
    // for the document whose number is typed on the tab (Reversao).
    enum Importacao { Encomendas, Documentos, Artigos, Correccoes, Exportacao, Reversao };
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
    QCheckBox* chkSemTLS = nullptr;
    QLineEdit* EcrTestePara = nullptr;
    QPushButton* BtTeste = nullptr;
    QLineEdit* EcrChaveNIF = nullptr;
    QLineEdit* EcrEnderecoNIF = nullptr; // the lookup's address, a setting of this user's
    QPushButton* BtCopia = nullptr;
    QPushButton* BtRepoe = nullptr;
    QProgressBar* Barra = nullptr;
    QLabel* lblEstado = nullptr;
    QLineEdit* EcrBDApoio = nullptr;
    QLineEdit* EcrAnexos = nullptr;
    QDateEdit* DtDe = nullptr;
    QDateEdit* DtAte = nullptr;
    QLineEdit* EcrDocRev = nullptr;
    QPushButton* BtIntArt = nullptr;
    QPushButton* BtCorArt = nullptr;
    QPushButton* BtExpQt = nullptr;
    QPushButton* BtRevExp = nullptr;
    QPushButton* BtImpEnc = nullptr;
    QPushButton* BtImpDoc = nullptr;
    QPushButton* BtCancelaImp = nullptr;
    QProgressBar* BarraImp = nullptr;
    QLabel* lblImp = nullptr; // the outcome of the last run
    QPlainTextEdit* EcrImp = nullptr;
    QPushButton* BtGravar = nullptr;
    QPushButton* BtSair = nullptr;

private:
    void construir();
    void ocupado(const QString& texto);
    void livre(const QString& texto);
    QString senhaEcra() const;
    // The stored form of what the screen shows for a company setting (ConfigBIG key).
    QString valorEcra(const QString& chave) const;
    QList<QPushButton*> teclasOcupadas() const;
    bool corre(Importacao qual, class clsDocExterno& ext);
    int aviso(const QString& texto, int estilo, const QString& titulo);
    config::ConfigBase& cfg_;
    bool cancelaImp_ = false;
    void carrega(bool avisa, db::Connection* ligacao = nullptr);
    // A setting the save wrote (or found written by another sale point) into the configuration.
    void aplica(const QString& chave, const QString& valor);
    QMap<QString, QString> guardado_; // each setting as stored when the screen was filled
    QMap<QString, QString> mostrado_; // what the screen showed for it then
    bool lido_ = false;
};
