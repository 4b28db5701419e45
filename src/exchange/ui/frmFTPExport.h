#pragma once
#include <QDialog>
#include <memory>

class QDateEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QLabel;
namespace db { class Connection; }
namespace widgets { class BtnEnh; }
class CanalFTP;
class ClsCfgPosto;
class ClsEnvioPosto;
class ClsExportPosto;

// "Enviar dados para a sede": exports the documents issued up to the chosen day into the
// station's export file and uploads it; the run's progress in a log, the status line and a
// bar. The connection is the caller's (none: its own on the program's main connection).
// Pasta: where PostoR_Cfg.txt and PR_FTP.ftp are (empty: the program folder).
class frmFTPExport : public QDialog {
    Q_OBJECT
public:
    explicit frmFTPExport(db::Connection* cn = nullptr, const QString& pasta = {}, QWidget* parent = nullptr);
    ~frmFTPExport() override;

    QLabel* lblTitulo = nullptr;
    QDateEdit* DtLimite = nullptr;
    widgets::BtnEnh* btData = nullptr;
    QListWidget* ListaDocs = nullptr;
    widgets::BtnEnh *OkButton = nullptr, *CancelButton = nullptr;
    QPlainTextEdit* EcrInfo = nullptr;
    QProgressBar* Barra = nullptr;
    QLabel* StatusBar1 = nullptr;
    std::unique_ptr<CanalFTP> UseFTP;
    std::unique_ptr<ClsExportPosto> ObjExp;
    std::unique_ptr<ClsCfgPosto> Cfg;
    std::unique_ptr<ClsEnvioPosto> ObjEnvio;

    // The run of "Enviar Dados"; the result text, also in the status line and the notice.
    QString EnviarDados();
    bool CarregaListaDocumentos();

protected:
    void reject() override; // during a run: cancels it instead

private:
    void escreve(const QString& t);
    void progresso(const QString& t);
    std::unique_ptr<db::Connection> propria_;
    bool correr_ = false, cancelado_ = false;
    db::Connection* cn_ = nullptr;
    QString pasta_;
};
