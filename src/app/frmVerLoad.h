#pragma once
#include <QDialog>
#include <QPointer>

namespace widgets {
class BtnEnh;
}
class QSystemTrayIcon;
class QTimer;

// One large button. Without owner: the start button that "AUTO" puts before everything
// (shown modally; pressing it is the only way on). With an owner: the hand-held terminal
// receiver window, which retires into a notification-area icon ("Receptor de PDA") 10 ms
// after it shows; a click on the icon shows it again for 15 seconds, and its button gives
// the screen back to the owner. Where the desktop has no notification area the window
// simply stays shown.
class frmVerLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmVerLoad(QWidget* owner = nullptr);
    ~frmVerLoad() override;

    QPointer<QWidget> myOwner;

    widgets::BtnEnh* Botao = nullptr;
    QTimer* Timer1 = nullptr;

    void BotaoClick();
    void IconeClicado(); // a click or double-click on the notification icon
    bool IconeActivo() const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override; // Escape: only for the receiver window

private:
    void carregar();
    void tick();
    void removeIcone();

    QSystemTrayIcon* icone_ = nullptr;
    bool carregado_ = false;
};
