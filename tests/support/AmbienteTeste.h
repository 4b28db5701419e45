#pragma once
#include <QString>

namespace kvtest {

// Called by every test executable's main() first: the per-user settings folder the program
// reads (KRAVELO_SETTINGS_DIR) is `propria`, whatever folder the caller named, and no sale
// point folder is taken from the caller (KRAVELO_POSTO). A process a test started for itself
// (its parent's pid in KRAVELO_TEST_PAI, set here) keeps the folder its parent gave it.
void definicoesDoTeste(const QString& propria);

} // namespace kvtest
