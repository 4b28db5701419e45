#pragma once
#include <QDialog>

class QPushButton;

// The please-wait window: one large framed text filling the window. The creator shows it
// (not modal), calls Mostra with the text, works, and closes it. Pressing it does nothing.
class frmAguardar : public QDialog {
    Q_OBJECT
public:
    explicit frmAguardar(QWidget* parent = nullptr);
    // Sets the text and repaints at once, before the caller returns to the event loop.
    void Mostra(const QString& mensagem);
    QPushButton* Command1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
