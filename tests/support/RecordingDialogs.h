#pragma once
#include "base/DialogService.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace kvtest {

// Dialogs for tests: records every call and gives scripted answers (first in, first out);
// with nothing scripted it answers OK, or No to a question.
class RecordingDialogs : public base::DialogService {
public:
    struct Call {
        QString kind;    // "error", "info", "msgbox"
        QString message;
        int style = 0;
        QString title;
        long number = 0;
        QString description;
        bool emUnidade = false; // a transaction guard was open on the thread when it was shown
    };

    void showError(const QString& message, long number, const QString& description) override;
    int showInfo(const QString& message, int style, const QString& title, int countdownSeconds, int defaultAnswer) override;
    int msgBox(const QString& message, int style, const QString& title) override;
    // Recorded as "error" with style 1 when TERMINAR is offered; a scripted Yes leaves with it.
    bool errorDialog(const QString& message, long number, const QString& description, bool exitButton) override;

    void answer(int a) { answers.push_back(a); }
    void clear() { calls.clear(); answers.clear(); }
    QStringList messages() const;

    std::deque<int> answers;
    std::vector<Call> calls;

private:
    int next(int style);
    void regista(Call c);
};

// The recorder main() installs for every test.
RecordingDialogs& dialogs();

} // namespace kvtest
