#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QFrame;
class ClsEnvioAT;
namespace db { class Connection; }
namespace widgets { class DVTeclNumKV; class BtnEnh; }

// Entry of a tax-authority code on the numeric keypad.
// Use not 0, collect mode ("Recolha do Nº AT da Guia Global"): the keypad's OK hands the
// typed text back in CodigoAT, unchanged. Use 0, registration mode ("Registo de Código
// Telefónico / Voltar a enviar"): the keypad's OK records the trimmed code for document DocID
// on AdoCn, and the button has the document submitted again by the outside tool.
// RespostaOK is true after a confirmed entry, a recorded code or a new submission.
class frmCodeTelAT : public QDialog {
    Q_OBJECT
public:
    explicit frmCodeTelAT(QWidget* parent = nullptr);
    ~frmCodeTelAT() override;

    int Use = 0;
    db::Connection* AdoCn = nullptr; // not owned
    int32_t DocID = 0;
    QString CodigoAT;
    bool RespostaOK = false;

    // Sets the screen up for its mode and shows it modally (through the program's window service).
    void Mostra();
    void Prepara(); // the loading step of Mostra, on its own for tests
    void Tecla(const QString& t); // a key of the pad
    void Apaga();
    void Confirma(); // the keypad's OK
    void Abandona();
    void VoltarAEnviar(); // the button, registration mode
    QString Texto() const;

    QLineEdit* Ecrtxt() const { return visor_; }
    widgets::DVTeclNumKV* Teclado() const { return teclado_; }
    widgets::BtnEnh* OkButton() const { return ok_; }
    QFrame* FrInfo() const { return frInfo_; }
    QLabel* LblCodigo() const { return lblCodigo_; }

private:
    void fecha(bool aceite);
    QLabel* titulo_;
    QLabel* lblCodigo_;
    QLineEdit* visor_;
    widgets::DVTeclNumKV* teclado_;
    widgets::BtnEnh* ok_;
    QFrame* frInfo_;
    QLabel* lblInfo_;
    QLabel* label1_;
    std::unique_ptr<ClsEnvioAT> envio_;
};
