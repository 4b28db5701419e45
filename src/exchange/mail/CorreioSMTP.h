#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

// One e-mail handed to an SMTP server through libcurl: the program's own route and the
// route of the outside mail tool. TLS is used whenever the server offers it, and required
// when ssl is set or a login is sent (unless semTLS); the password goes only to the server,
// never to a log.
namespace CorreioSMTP {

struct Mensagem {
    QString servidor;  // "host", "host:port" or a smtp:// or smtps:// address
    QString nome;      // sender's name
    QString login;     // empty: no authentication
    QString senha;
    bool ssl = false;
    // A local relay without TLS: a login may then go unencrypted. Otherwise a login travels
    // only over TLS, and a server that offers none is refused before it is sent.
    bool semTLS = false;
    QString para, cc, bcc; // addresses separated by ";" or ","
    QString assunto;
    QString corpo;
    bool html = false;
    QStringList anexos;
    int limiteSegundos = 60; // the whole exchange with the server
};

// Done once the server accepted the message. Refused when the message or the settings are not
// fit to send (no server, no recipient, an attachment missing) or the server refused a
// recipient, the sender or a login without TLS; the network's or the server's failure (Motor,
// libcurl's words apart; a time-out or a cut says the message may have arrived); Cancelada on
// the operator's Cancelar.
platform::Resultado Envia(const Mensagem& m);

// The addresses of a recipient text, in order, blanks trimmed, empty ones left out.
QStringList Enderecos(const QString& texto);

// A plain-text body for an HTML message: each line break becomes "<BR>".
QString CorpoHtml(const QString& texto);

} // namespace CorreioSMTP
