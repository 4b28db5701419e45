#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

// Print helpers that read the company configuration and identity at every call.
namespace DV2004RotinasBase {
// Number-format mask of a value-format code ("FV", "FQTN", "F%%0"...); other texts unchanged.
QString FormatoPorCodigo(const QString& codigo);
// Fills the company tags ($NC, $CS, $C0, $CO, $ES, $E, $M, $T, $L, $C) of a free text.
QString SubstituiDadosEmpresa(const QString& texto);
// Keeps the support columns of Config that the outside tools read (Empresa, Versao, NIF,
// Estab: added when an older database lacks them) and writes the company's name, version and
// tax number into every row. A statement that fails: the engine's failure told as
// mensagemFalha, its words apart (its number stays with cn).
platform::Resultado GeraCamposApoioConfig(db::Connection& cn, const QString& mensagemFalha);
}
