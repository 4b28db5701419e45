/*
 * Each call is logged by regista before its answer is taken, so calls keeps the order in which
 * dialogs were shown. Scripted answers leave the queue from the front, through next for
 * information and message boxes and directly in errorDialog; showError takes none.
 */
#include "support/RecordingDialogs.h"

#include "db/Connection.h"

namespace kvtest {

void RecordingDialogs::regista(Call c)
{
    c.emUnidade = db::Transaccao::UnidadeAberta();
    calls.push_back(std::move(c));
}

int RecordingDialogs::next(int style)
{
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // The low four bits of style pick the buttons, and 3 and 4 are the sets with a No: 0x24 gives
    // 4 and answers No, 0x10 gives 0 and answers OK.
    const int buttons = style & 0xF;
    return buttons == 3 || buttons == 4 ? int(No) : int(OK);
}

void RecordingDialogs::showError(const QString& message, long number, const QString& description)
{
    regista({QStringLiteral("error"), message, 16, {}, number, description});
}

int RecordingDialogs::showInfo(const QString& message, int style, const QString& title, int, int)
{
    regista({QStringLiteral("info"), message, style, title, 0, {}});
    return next(style);
}

int RecordingDialogs::msgBox(const QString& message, int style, const QString& title)
{
    regista({QStringLiteral("msgbox"), message, style, title, 0, {}});
    return next(style);
}

bool RecordingDialogs::errorDialog(const QString& message, long number, const QString& description, bool exitButton)
{
    regista({QStringLiteral("error"), message, exitButton ? 1 : 0, {}, number, description});
    // Without the exit button a scripted answer stays queued for the next dialog.
    if (!exitButton || answers.empty()) return false;
    const int a = answers.front();
    answers.pop_front();
    return a == int(Yes);
}

QStringList RecordingDialogs::messages() const
{
    QStringList out;
    for (const auto& c : calls) out << c.message;
    return out;
}

RecordingDialogs& dialogs()
{
    static RecordingDialogs d;
    return d;
}

} // namespace kvtest
