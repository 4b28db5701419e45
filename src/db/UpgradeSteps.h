#pragma once
#include <QString>

namespace db {

class Connection;

// Brings a company database from the base tables to the current structure by running
// every schema upgrade step in order; each step runs only while its marker is missing.
// False with the failing step's message.
bool runUpgradeSteps(Connection& cn, QString* message = nullptr);

} // namespace db
