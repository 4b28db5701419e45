#pragma once
#include <QString>

// Print helpers that read the company configuration and identity at every call.
namespace DV2004RotinasBase {
// Number-format mask of a value-format code ("FV", "FQTN", "F%%0"...); other texts unchanged.
QString FormatoPorCodigo(const QString& codigo);
// Fills the company tags ($NC, $CS, $C0, $CO, $ES, $E, $M, $T, $L, $C) of a free text.
QString SubstituiDadosEmpresa(const QString& texto);
}
