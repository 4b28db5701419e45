#pragma once
#include "print/AvisosImpressao.h"

#include <QString>
#include <variant>

namespace Brel2004Rotinas {
// The PDF signer as a print calls it (ClsImprimir::AssinadorPdf): the signed file's path, or why
// it was not signed as the print's notice, in the box the signer was always told in (as
// MostraExecucao tells it).
std::variant<QString, impressao::Aviso> AssinaPdfImpressao(const QString& origem, int tab, long docId);
} // namespace Brel2004Rotinas
