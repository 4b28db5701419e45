#pragma once
#include "db/Connection.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>
#include <functional>

namespace kvtest {

// Runs accao with the till session's check failing under the engine: whether the screen told
// it as that failure (one dialog, the error box, in the check's words), not as a closed till.
inline ::testing::AssertionResult ditoComoSessaoNaoVerificada(const std::function<void()>& accao)
{
    dialogs().calls.clear();
    db::FaultInjection::failMatching(QStringLiteral("FROM Sessao WHERE IdSessao"));
    accao();
    const bool disparou = db::FaultInjection::fired();
    db::FaultInjection::clear();
    if (!disparou) return ::testing::AssertionFailure() << "the session was not checked";
    const std::vector<RecordingDialogs::Call>& c = dialogs().calls;
    if (c.size() != 1 || c[0].kind != QStringLiteral("error")
        || !c[0].message.startsWith(QStringLiteral("NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA")))
        return ::testing::AssertionFailure() << "shown: " << dialogs().messages().join(u'|').toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace kvtest
