#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Brings a company database from the base tables to the current structure by running
// every schema upgrade step in order: the sale-point steps 0 to 19, then the steps of
// clsActualizaBD (the till-session step among them), then the outside articles step. Each step runs only while its marker
// is missing, so a second run changes nothing. Runs on cn (open) in one transaction.
// A failure keeps the kind the connection gave it and tells the failing step's caption, phase
// message, database error and statement ("caption: phase (error) [statement]"), the engine's
// words apart; the database is then as it was before the call.
platform::Resultado runUpgradeSteps(Connection& cn);
// The marker (table.column) of every step, in order: a version that adds a step has other ones.
QStringList upgradeStepMarkers();

} // namespace db
