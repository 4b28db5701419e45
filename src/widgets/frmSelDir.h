#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace widgets {

// "Selecionar pasta": a drive list (the mounted volumes), the folders of the current folder
// (".." first, then its sub-folders) and a read-only field with the folder that OK returns.
// Set InitDir (empty: the program folder), exec(), read ok and SelectDir. A click on a
// folder puts its path in the field; a double click opens it. A drive or folder that cannot
// be read is reported with the information dialog and the lists go back where they were.
class frmSelDir : public QDialog {
    Q_OBJECT
public:
    explicit frmSelDir(QWidget* parent = nullptr);

    QString InitDir;
    QString SelectDir;
    bool ok = false;

    int exec() override;
    void Abrir();                       // the opening steps (exec runs them)
    bool MudaDrive(const QString& raiz); // false when the drive cannot be read
    bool MudaPasta(const QString& caminho);
    void ClicaPasta(int linha);
    void AbrePasta(int linha);
    void Confirma();
    void Cancela();

    QString Caminho() const { return caminho_; }
    QComboBox* ListaDrives() const { return drives_; }
    QListWidget* ListaPath() const { return pastas_; }
    QLineEdit* Text1() const { return texto_; }
    QPushButton* OKButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QString caminhoLinha(int linha) const;
    void enchePastas();
    void acertaDrive();

    QComboBox* drives_;
    QListWidget* pastas_;
    QLineEdit* texto_;
    QPushButton *ok_, *cancel_;
    QString caminho_;
    bool aMudar_ = false;
};

} // namespace widgets
