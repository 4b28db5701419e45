#pragma once
#include <QDialog>

class QGroupBox;
class QPushButton;

// The screen of the sale screen's command "INV": an empty framed panel over the options menu
// whose only working action is "OK", which closes it ("Cancel" does nothing).
class frmInvKV : public QDialog {
    Q_OBJECT
public:
    explicit frmInvKV(QWidget* parent = nullptr);

    QGroupBox* Frbase = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Esc and the close box do not close it: only "OK" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
