#pragma once
#include "base/DialogService.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The program's dialogs: the error dialog frm2004Msg, the question dialog frm2004Info and
// the touch message box frmMsgBox, each modal over the sale window (or the active window
// until there is one). showError, called directly by core code, writes the error log too.
class DialogosQt final : public base::DialogService {
public:
    void showError(const QString& message, long number, const QString& description) override;
    int showInfo(const QString& message, int style, const QString& title, int countdownSeconds = 0,
                 int defaultAnswer = 0) override;
    int msgBox(const QString& message, int style, const QString& title) override;
    bool errorDialog(const QString& message, long number, const QString& description, bool exitButton) override;
    bool infoDialog(const QString& message, const QString& title, int kind, int helpId, int secondsNo,
                    int secondsYes) override;

    // The owner of the dialogs (the sale window once it exists).
    void setJanelaPrincipal(QWidget* w) { janela_ = w; }
    QWidget* owner() const;

private:
    QPointer<QWidget> janela_;
};

// Installs the Qt dialogs for the program and points the error log at the company title and
// the logged-in user's code. Call once after the QApplication exists.
DialogosQt& InstalaDialogos(QWidget* janelaPrincipal = nullptr);

} // namespace ui
