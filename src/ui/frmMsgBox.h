#pragma once
#include <QDialog>

class QLabel;
namespace widgets { class BtnEnh; }

// The touch message box. The caller sets myButton (classic style code), myMsg and MyTitle,
// calls Carrega() and shows it modally; myResp is the answer: 1 OK, 2 Cancel, 6 Yes, 7 No
// (1 until a button is pressed). No close box: a shown button leaves; closed by the window
// manager, a box of one key or with Cancel answers as that key, a Yes/No question stays.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* parent = nullptr);

    int myButton = 0;
    QString myMsg;
    QString MyTitle;
    int myResp = 1;

    void Carrega();
    // "INFORMACAO", "GRAVE", "QUESTAO" or "EXCLAMACAO" by the icon bits of the style.
    static QString ChaveIcone(int estilo);
    QString IconeMostrado() const { return icone_; }

    QLabel* ImgBT = nullptr;
    QLabel* MsgText = nullptr;
    QLabel* lblTitulo = nullptr;
    widgets::BtnEnh* Bt[3] = {};

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void prime(int i);
    int conjunto_ = 0; // 0 single, 1 Yes/No, 2 Yes/No/Cancel
    QString icone_;
};
