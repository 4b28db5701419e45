#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

// The outside mail tool: takes the whole message on its command line (one-time text, its
// code, then /HOST: /NAME: /USER: /PWDFILE: /V: /BCC: /SUBJECT: /HTML: /SSL: /CC: /FILE: /TO:
// /MSG: /TAB: /DOCID:), sends it over the SMTP route and, after a successful send, deletes
// the marker file "T<TAB>_D<DOCID>.txt" in its own folder. The password is never on the line:
// /PWDFILE: names an owner-only file holding it enciphered under the code, which the tool
// removes once read. Done when sent; a line the tool refuses (incomplete, a wrong code, a
// password that does not decipher) refused; a file that does not read or a send that fails
// the system's failure with its words apart. The password never appears in the failure.
namespace TolvCorreio {
platform::Resultado Executa(const QStringList& argumentos, const QString& pasta);
}
