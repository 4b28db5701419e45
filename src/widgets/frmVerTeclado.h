#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/ClsCfgBT.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace widgets {

// One line of text typed with the on-screen keyboard. Callers set Titulo, campo and texto,
// call ShowForm(owner) (modal) and read bOk, then texto (trimmed) and MudaLinha (the
// keyboard's Enter closed it). The default instance stays loaded and hidden between uses,
// keeping its variables; Numerico reaches the keyboard only when the dialog is loaded, so a
// change while it is loaded waits for the next loading (after Descarregar). Reports nothing.
class frmVerTeclado : public QDialog {
    Q_OBJECT
public:
    explicit frmVerTeclado(QWidget* parent = nullptr);
    ~frmVerTeclado() override;

    // The default instance (created at first use, deleted with the application).
    static frmVerTeclado& instancia();

    QString Titulo;
    QString campo;
    QString texto;
    bool bOk = false;
    bool MudaLinha = false;
    bool Numerico = false;
    bool bEditou = false; // set by callers that edit an existing text; not read here

    // prepareOnly: load and stay hidden; otherwise shown modally as it last was.
    void OpenEcran(QWidget* owner, bool prepareOnly);
    void ShowForm(QWidget* owner);
    // Unloads the controls (the sale screen does it when it reconfigures itself).
    void Descarregar();
    bool carregado() const { return frBase_ != nullptr; }

    QLineEdit* EcrNome() const { return ecrNome_; }
    DVTecladoIncCtrl* Teclado() const { return teclado_; }
    BtnEnh* BotaoOK() const { return botaoOK_; }
    BtnEnh* BotaoCancel() const { return botaoCancel_; }
    QLabel* lblLocal() const { return lblLocal_; }
    QLabel* lblCampo() const { return lblCampo_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override { TerminaEntrada(false); }

private:
    void ConfiguraAspecto();
    void PreparaCampos();
    void TerminaEntrada(bool aceitar);
    void carrega();
    void mostraModal(QWidget* owner);
    void caracter(const QString& t);
    void tecla(int keyCode);

    QWidget* frBase_ = nullptr;
    QWidget* frCampo_ = nullptr;
    QLabel *lblLocal_ = nullptr, *lblCampo_ = nullptr, *lblFont_ = nullptr;
    QLineEdit* ecrNome_ = nullptr;
    BtnEnh *botaoOK_ = nullptr, *botaoCancel_ = nullptr;
    DVTecladoIncCtrl* teclado_ = nullptr;
    std::unique_ptr<ClsCfgBT> cfg_;
};

} // namespace widgets
