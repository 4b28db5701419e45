#pragma once
#include <QDialog>
#include <QString>

namespace widgets {
class BtnEnh;
class DVTecladoIncCtrl;
}
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

// The touch screen on which an operator types a new password twice. It checks the entry
// only: the caller reads bOk and SenhaNova after it hides, and stores the password itself.
class frmAlteraSenha : public QDialog {
    Q_OBJECT
public:
    explicit frmAlteraSenha(QWidget* parent = nullptr);

    void setTitulo(const QString& t);
    QString Titulo() const { return titulo_; }
    // The present password as the session holds it (its hash): a new one equal to it is refused.
    QString SenhaAntiga;
    double myHeight = 0;
    double myWidth = 0;

    bool bOk = false;
    QString SenhaNova; // trimmed, in the case it was typed

    QFrame* frBase = nullptr;
    QLabel* lblLocal = nullptr;
    QLabel* lblcampo = nullptr;
    QLabel* lblConf = nullptr;
    QLineEdit* EcrTxt[2] = {};
    widgets::DVTecladoIncCtrl* Teclado = nullptr;
    QLabel* Label2 = nullptr;
    widgets::BtnEnh* BotaoOK = nullptr;
    widgets::BtnEnh* BotaoCancel = nullptr;
    QLabel* lblFont = nullptr;
    QTimer* Timer1 = nullptr;

    void ConfirmarClick();
    void CancelarClick();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override { CancelarClick(); }

private:
    void arranca();
    void caracter(const QString& t);
    void teclaPremida(int keyCode, short shift);
    QLineEdit* alvo();

    QString titulo_;
    QLineEdit* alvo_ = nullptr;
};
