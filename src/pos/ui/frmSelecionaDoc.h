#pragma once
#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
namespace widgets { class HotButton2a; }

// The choice of the sale's document type at payment: one option per document slot 0 to 8
// of the station (empty slots hidden), the current user's right to the type checked on each
// choice, and the credit-note reason when the type is a credit note. The caller sets
// iMotivoNC and MesaCredito, shows it (Carrega runs first) and reads bOk, iMotivoNC and the
// slot stored in clsPostoVenda::TipoDocSel. Changes no stored data. UI thread only.
class frmSelecionaDoc : public QDialog {
    Q_OBJECT
public:
    explicit frmSelecionaDoc(QWidget* parent = nullptr);

    bool MesaCredito = false; // the account is on credit: only credit-note types
    int iMotivoNC = 0;        // 0 to 3, or 5 (a discount voucher, which locks the list)
    bool bOk = false;

    // Loading: captions, the starting slot and the reason list from the variables above.
    void Carrega();
    // Shows it modally over the owner after loading.
    void Mostra();
    // The operator's click on the option of slot s.
    void Escolhe(short s);
    // Whether the current user may use the type of slot s (slot 0 always); a database error
    // is a refusal.
    bool PodeUsarDocumento(short s);
    bool serieFechada(short s); // the slot's series takes no more numbers
    void Confirma();
    void Cancela();
    short SlotActual() const { return actual_; }

    std::array<QRadioButton*, 9> Botao{};
    QLabel* lblDoc;
    QFrame* frNC;
    QLabel* Label2;
    QComboBox* ListNC;
    std::array<widgets::HotButton2a*, 2> BtResp{};
    QFrame* Frame1;
    QLabel* Label1;

private:
    void liga(short s); // turns the option on, running the choice handling
    bool pronto_ = false;
    short actual_ = 0;
};
