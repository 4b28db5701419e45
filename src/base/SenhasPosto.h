#pragma once
#include <QString>

// The passwords a sale point hands to outside servers (the mail server, the tax authority's
// web service): kept in the sale point's own settings under the machine's secret
// (SegredoMaquina, crypto::CaixaSegredo), never in the company database, so a copy of the
// database or of its backup opens none of them. Each is kept under the identity it belongs to
// (server and login), so a changed server or login never receives another's password.
namespace SenhasPosto {

// Stores the password (an empty one removes it). False with the reason when it cannot be
// enciphered or the settings cannot be written.
bool Guarda(const QString& tipo, const QString& identidade, const QString& senha, QString* erro = nullptr);
// The stored password; empty when there is none, or it does not open on this sale point
// (no machine secret, another machine's).
QString Le(const QString& tipo, const QString& identidade);

} // namespace SenhasPosto
