#pragma once
#include <QString>

namespace base {

// The shared dialogs as core code reaches them. The program installs the Qt dialogs at
// start; tests install a recorder with scripted answers. Style and answer codes are the
// classic message-box numbers (0 OK, 16 critical, 36 question Yes/No, 48 warning,
// 64 information; answers 1 OK, 2 Cancel, 6 Yes, 7 No).
class DialogService {
public:
    enum Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    virtual ~DialogService() = default;

    // The error dialog: the caller's message with the failure's number and description.
    virtual void showError(const QString& message, long number, const QString& description) = 0;
    // A notice or a question; countdownSeconds > 0 answers defaultAnswer by itself when it runs out.
    virtual int showInfo(const QString& message, int style, const QString& title,
                         int countdownSeconds = 0, int defaultAnswer = 0) = 0;
    // The touch message box.
    virtual int msgBox(const QString& message, int style, const QString& title) = 0;

    // The error dialog as MostraErro shows it (MostraErro writes the log): TERMINAR offered
    // when exitButton; true when the operator left with it. By default the plain dialog.
    virtual bool errorDialog(const QString& message, long number, const QString& description, bool exitButton)
    {
        (void)exitButton;
        showError(message, number, description);
        return false;
    }
    // The question dialog by kind (1 information, 2 exclamation, 3 Yes/No, 4 stop, 5 Yes/No
    // with No focused), help topic and countdowns (No wins when both are >= 1); true for
    // Yes. By default mapped onto showInfo.
    virtual bool infoDialog(const QString& message, const QString& title, int kind, int helpId,
                            int secondsNo, int secondsYes);
};

// Installs the program's dialogs (not owned); nullptr restores the default, which writes
// to standard error and answers OK / No.
void installDialogs(DialogService* service);
DialogService& dialogs();

} // namespace base
