#pragma once
#include "base/TrabalhoCopia.h"
#include "platform/Resultado.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QPushButton;
namespace widgets { class BtnEnh; }

// The backup and copy job editor: edits copy.txt and InstDV.txt of the program folder, in a
// settings view (one field per job key and the server login) or as raw text. The texts pass
// through the job's own readers and writer at each switch of view and at a save, so what is
// saved from the settings view is exactly the job writer's lines (CR LF between them, none
// after the last) and the connection line with its password enciphered anew. Nothing is
// written until Gravar; bOk tells the opener a save happened, and AposGravar (when set) is
// called after it so the opener reloads the job. Everything runs on the UI thread; the
// connection test blocks until the server answers or its time-out passes.
class frmEditorCfgCpy : public QDialog {
    Q_OBJECT
public:
    explicit frmEditorCfgCpy(QWidget* parent = nullptr);
    ~frmEditorCfgCpy() override;

    QWidget* MyDono = nullptr;
    bool usoKV = true;
    bool bOk = false;
    std::function<void()> AposGravar; // the opener's ConfigArranque

    void Carrega(); // opening: reads both files (or their defaults); also done when first shown
    void CarregarFicheiroCopia(const QString& ficheiro);
    void CarregarFicheiroLigacao(const QString& ficheiro);
    // Rebuild the raw texts from the fields; a time-out that cannot be held is refused.
    platform::Resultado GravarFicheiroCopia();
    void GravarFicheiroLigacao();
    bool TestarLigacao();
    void MudaVista();
    bool Gravar();
    bool VistaConfiguracao() const;
    // The database checklist over the editor's list (settings view) or its raw text.
    void EscolherBasesDados();
    // Tests: runs the checklist instead of showing it modally.
    std::function<void(class frmSelBDs&)> AntesEscolha;

    QLineEdit* EcrTitulo = nullptr;
    QListWidget* ListBD = nullptr;
    QLineEdit* NewBd = nullptr;
    QPushButton* btMaisBD = nullptr;
    QPushButton* btMenosBD = nullptr;
    QCheckBox* chkCompress = nullptr;
    QLineEdit* EcrPrefixo = nullptr;
    QComboBox* EcrFiles[2] = {nullptr, nullptr};
    QPushButton* btMais[2] = {nullptr, nullptr};
    QPushButton* btMenos[2] = {nullptr, nullptr};
    QLineEdit* EcrZip = nullptr;
    QLineEdit* EcrCopy = nullptr;
    QCheckBox* chkDel = nullptr;
    QLineEdit* nDias = nullptr;
    QLineEdit* EcrTimeOut = nullptr;
    QLineEdit* EcrServer = nullptr;
    QLineEdit* EcrUser = nullptr;
    QLineEdit* EcrSenha = nullptr;
    QPushButton* btLigar = nullptr;
    QPlainTextEdit* texto = nullptr; // copy.txt
    QPlainTextEdit* Odbc = nullptr;  // InstDV.txt
    QStackedWidget* vistas = nullptr;
    widgets::BtnEnh* EditButton = nullptr;
    widgets::BtnEnh* btBds = nullptr;
    widgets::BtnEnh* OKButton = nullptr;
    widgets::BtnEnh* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void alterado();
    void regraEliminar();
    void maisBD();
    void menosBD();
    void maisFicheiro(int i);
    void menosFicheiro(int i);
    QString pasta() const;
    void apagaTemporarios();
    TrabalhoCopia cfg_;
    bool carregando_ = true; // false while the editor fills or rebuilds itself
    bool carregado_ = false;
};
