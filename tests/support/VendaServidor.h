#pragma once
#include "pos/VendaDb.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

namespace kvtest {

// The sale fixture on PostgreSQL alone, for cases about the server's logins (SQLite has
// none): the supervisor in session and no box left from an earlier case.
class VendaServidor : public VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no logins";
        dialogs().clear();
        users::userFact().CODIGO = QStringLiteral("ADM");
    }
};

} // namespace kvtest
