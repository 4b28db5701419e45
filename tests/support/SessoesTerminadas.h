#pragma once
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

namespace kvtest {

// PostgreSQL: the server ends every other session on servidor's database (the screen's, a
// print's own), as an administrator or a restart would, and is waited for until they are gone.
inline void terminaSessoes(db::Connection& servidor)
{
    const QString outras = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    servidor.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) ") + outras);
    QElapsedTimer espera;
    espera.start();
    while (servidor.Scalar(QStringLiteral("SELECT COUNT(*) ") + outras).toInt() > 0 && espera.elapsed() < 60000) QThread::msleep(10);
}

} // namespace kvtest
