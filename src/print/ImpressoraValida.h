#pragma once
#include <QString>

namespace DV2004RotinasBase {
// The printer name when such a printer is installed (exact, case-sensitive), else the
// program's current printer (the system default). Throws VbError(482) with no printer at all.
QString ImpressoraValida(const QString& nome);
// The printer the program prints to when none is chosen; empty selects the system default.
void DefineImpressoraActual(const QString& nome);
}
