#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QLabel;
namespace widgets { class BtnEnh; }
class cls2004FTP;

// "EMISSÃO DE CERTIFICADOS DE FTP": the station's FTP settings file (PR_FTP.FTP of pasta;
// empty: the program folder) shown, started anew, opened and saved. The password box is
// always masked: the password is typed, never shown.
class frmFTPCertificado : public QDialog {
    Q_OBJECT
public:
    explicit frmFTPCertificado(const QString& pasta = {}, QWidget* parent = nullptr);
    ~frmFTPCertificado() override;

    QLabel* LblMsg = nullptr;
    QLineEdit* EcrTxt[4] = {}; // server, folder, user, password
    QCheckBox* ChkSemTLS = nullptr; // "Servidor local sem TLS (inseguro: a senha segue sem cifra)"
    widgets::BtnEnh* Botao[4] = {}; // "Gravar", "Novo", "Exportar Certificado", "Sair"
    std::unique_ptr<cls2004FTP> Cert;
    // The phrase that seals an exported certificate or opens a sealed one (with confirmar, typed
    // twice); empty when the operator gives up. By default a window asks for it.
    std::function<QString(bool confirmar)> PedeFrase;

    void MostrarCertificado();
    void LimparCamposCertificado();
    void NovoCertificado();
    void LerCertificado(const QString& caminho);
    bool GravarFicheiroCertificado(const QString& caminho);
    // "Exportar Certificado": the certificate for another station, sealed under a phrase.
    bool ExportarCertificado(const QString& caminho);

private:
    void gravarComo(const QString& proposto, bool selado = false);
    QString pedeFrase(bool confirmar);
};
