#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
namespace widgets { class DVTeclNumKV; }

// "Documento Nº": a document number typed on a touch keypad or the keyboard (digits only,
// at most nine). The opener sets DocumentoNum 0 and bConfirmou false, shows the dialog
// modally, then reads both: only a confirmed number above 0 is meant. UI thread only.
class FrmNumDoc : public QDialog {
    Q_OBJECT
public:
    explicit FrmNumDoc(QWidget* parent = nullptr);

    qint32 DocumentoNum = 0;
    bool bConfirmou = false;

    // Ready for a new number: empty entry, nothing confirmed.
    void MostraEcra();
    // Cancels, as the keypad's escape key.
    void PressExit();
    void Confirma();

    QFrame* frFundo;
    QFrame* frNif;
    QLineEdit* TxtNum;
    QLabel* lblVisor;
    widgets::DVTeclNumKV* Teclado;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int mostras_ = 0;
};
