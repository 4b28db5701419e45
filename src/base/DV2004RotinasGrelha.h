#pragma once
#include <QDateTime>
#include <QString>

// Numbered on/off flags (1 to 25) kept as "0"/"1" characters in a text of 40.
namespace DV2004RotinasGrelha {
bool LerOpcao(const QString& opcoes, int n);
// Pads or cuts the caller's text to 40 characters, then sets flag n; false for n outside 1..25.
bool GravaOpcao(QString& opcoes, int n, bool valor);
}

namespace DV2004RotinasBase {
// The issue date of the listing being run: stored when guardar is true, always returned.
QDateTime DataEmissaoListagem(bool guardar, const QDateTime& data);
}
