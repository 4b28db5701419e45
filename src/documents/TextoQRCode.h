#pragma once
#include <QString>

namespace db { class Connection; }

// The tax authority's QR-code text of a stored document. Reads only; any failure gives
// "QR CODE :" followed by the error's description, which then stands in the code.
namespace DV2004RotinasBase {

// A commercial document (Documento). Company tax number from config::empresa().AppEmpNCtr.
QString TextoQRCodeDocumento(long idDocumento, db::Connection& cn);
// A current-account document (CCorrente with its LinhaCCorrente lines).
QString TextoQRCodeDocumentoCC(long idCC, db::Connection& cn);
// The software's certificate number with the tax authority, four digits (a build setting).
QString CertificadoAT();

} // namespace DV2004RotinasBase
