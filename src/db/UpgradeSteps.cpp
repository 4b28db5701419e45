#include "db/UpgradeSteps.h"
#include "db/Connection.h"

namespace db {

bool runUpgradeSteps(Connection& cn, QString* message)
{
    Q_UNUSED(cn);
    Q_UNUSED(message);
    return true;
}

} // namespace db
