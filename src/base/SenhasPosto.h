#pragma once
#include <QString>

#include "platform/Resultado.h"

// The passwords a sale point hands to outside servers (the mail server, the tax authority's
// web service): kept in the sale point's own settings under the machine's secret
// (SegredoMaquina, crypto::CaixaSegredo), never in the company database, so a copy of the
// database or of its backup opens none of them. Each is kept under the identity it belongs to
// (server and login), so a changed server or login never receives another's password.
namespace SenhasPosto {

// Stores the password (an empty one removes it). The machine's secret refused or failing, the
// cipher's or the settings' failure (the store's kind and words kept) otherwise.
platform::Resultado Guarda(const QString& tipo, const QString& identidade, const QString& senha);
// The stored password; empty when there is none, or it does not open on this sale point
// (no machine secret, another machine's).
QString Le(const QString& tipo, const QString& identidade);

} // namespace SenhasPosto
