/*
 * Settles a test process's environment variables before the program reads its settings.
 */
#include "support/AmbienteTeste.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

namespace kvtest {

void definicoesDoTeste(const QString& propria)
{
    bool ok = false;
    const qint64 pai = qEnvironmentVariable("KRAVELO_TEST_PAI").toLongLong(&ok);
    // A pid inherited from an older ancestor differs from getppid, so that folder is replaced.
    const bool deUmTeste = ok && pai == qint64(::getppid()) && !qEnvironmentVariableIsEmpty("KRAVELO_SETTINGS_DIR");
    if (!deUmTeste) qputenv("KRAVELO_SETTINGS_DIR", QFile::encodeName(propria));
    qputenv("KRAVELO_TEST_PAI", QByteArray::number(qint64(::getpid())));
    qunsetenv("KRAVELO_POSTO");
}

} // namespace kvtest
