#include "base/DialogService.h"

#include "db/Connection.h"

#include <cstdio>

namespace base {

namespace {
class StderrDialogs final : public DialogService {
public:
    void showError(const QString& message, long number, const QString& description) override
    {
        std::fprintf(stderr, "ERRO: %s (%ld %s)\n", qPrintable(message), number, qPrintable(description));
    }
    int showInfo(const QString& message, int style, const QString& title, int, int defaultAnswer) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
        if (defaultAnswer) return defaultAnswer;
        return (style & 0xF) == 4 || (style & 0xF) == 3 ? No : OK;
    }
    int msgBox(const QString& message, int style, const QString& title) override
    {
        return showInfo(message, style, title, 0, 0);
    }
};

StderrDialogs g_default;
DialogService* g_current = nullptr;
} // namespace

bool DialogService::infoDialog(const QString& message, const QString& title, int kind, int, int secondsNo,
                               int secondsYes)
{
    int style = 64;
    switch (kind) {
    case 2: style = 48; break;
    case 3: style = 36; break;
    case 4: style = 16; break;
    case 5: style = 36 + 256; break; // second button (No) is the default
    default: break;
    }
    int a;
    if (secondsNo >= 1) a = showInfo(message, style, title, secondsNo, No);
    else if (secondsYes >= 1) a = showInfo(message, style, title, secondsYes, Yes);
    else a = showInfo(message, style, title, 0, 0);
    return a == Yes;
}

void installDialogs(DialogService* service) { g_current = service; }

DialogService& dialogs()
{
    // No dialog while a write unit is open: the operator may take minutes, and on SQLite the
    // unit holds every sale point's write lock meanwhile. The unit fails (rolled back now, its
    // commit refused), so the fault shows where it was made instead of stalling the tills.
    if (db::Transaccao::UnidadeAberta()) {
        std::fprintf(stderr, "ERRO: diálogo aberto dentro de uma transacção\n");
        db::Transaccao::FalharAbertas(QStringLiteral("DIÁLOGO ABERTO DENTRO DE UMA TRANSACÇÃO"));
    }
    return g_current ? *g_current : g_default;
}

} // namespace base
