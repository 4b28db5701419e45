#pragma once
#include "platform/Resultado.h"

#include <QString>

namespace db { class Connection; }

// The tax authority's QR-code text of a stored document. Reads only. No code is made up: a
// read that fails is the engine's failure, and a signature cut short (under 32 characters)
// is refused, field Q having nothing to come from. A document not signed (a type that is not,
// or one not signed yet) carries no field Q and says it has no signature.
namespace DV2004RotinasBase {

// A commercial document (Documento). Company tax number from config::empresa().AppEmpNCtr.
platform::ResultadoDe<QString> TextoQRCodeDocumento(long idDocumento, db::Connection& cn);
// A current-account document (CCorrente with its LinhaCCorrente lines).
platform::ResultadoDe<QString> TextoQRCodeDocumentoCC(long idCC, db::Connection& cn);
// What a print shows in place of a QR code refused: "Código QR não impresso: <why>" (a copy,
// a preview; never an original).
QString QRNaoImpresso(const platform::Resultado& falha);
// An original (documento: its number) whose QR code and ATCUD could not be made: its print's
// failure, with the cause. Nothing of it reaches the printer and it is not marked printed: the
// original stays owed.
platform::Resultado OriginalSemCodigo(const QString& documento, const platform::Resultado& falha);
// The software's certificate number with the tax authority, four digits (a build setting).
QString CertificadoAT();

} // namespace DV2004RotinasBase
