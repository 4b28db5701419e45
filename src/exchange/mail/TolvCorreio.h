#pragma once
#include <QString>
#include <QStringList>

// The outside mail tool: takes the whole message on its command line (one-time text, its
// code, then /HOST: /NAME: /USER: /PWDFILE: /V: /BCC: /SUBJECT: /HTML: /SSL: /CC: /FILE: /TO:
// /MSG: /TAB: /DOCID:), sends it over the SMTP route and, after a successful send, deletes
// the marker file "T<TAB>_D<DOCID>.txt" in its own folder. The password is never on the line:
// /PWDFILE: names an owner-only file holding it enciphered under the code, which the tool
// removes once read. 0 when sent; otherwise 1 with the reason in *erro (the password never
// appears in it).
namespace TolvCorreio {
int Executa(const QStringList& argumentos, const QString& pasta, QString* erro);
}
