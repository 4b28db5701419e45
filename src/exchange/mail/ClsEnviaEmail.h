#pragma once
#include "platform/Resultado.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// Sends an e-mail without the user's mail client, by the channel the company chose
// (ConfigBase::EmailTipo): 0 the program's own SMTP route, otherwise the outside mail tool
// TolvCorreio in the program folder. A message that belongs to a stored document (kind 0 or
// 1 and id 1 or more) is recorded in DocumentoSign once it has gone.
class ClsEnviaEmail {
public:
    // Seconds the outside mail tool is given: its own send is limited to one minute.
    static constexpr int LimiteFerramentaCorreio = 120;
    db::Connection* AdoCn = nullptr; // not owned; needed for the record only

    // Each send answers done once the message has gone (and a document's send is recorded);
    // otherwise why not, for the screen to tell: a setting this sale point lacks is a refusal,
    // what the server, the network or the tool said the peer's failure (their words apart),
    // the operator's Cancelar on the tool's wait Cancelada. Nothing is shown from here.
    platform::Resultado EnviarMensagem(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                       const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id);
    // The program's own route (in place of the database server's mail).
    platform::Resultado EnviarMensagemSQL(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                          const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id);
    // The outside mail tool, with the marker file "T<kind>_D<id>.txt" for a document: a failure
    // when the tool failed, outlasted its limit or was cancelled, or left the marker in place.
    platform::Resultado EnviarMensagemSMTP(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                           const QString& ficheiroMensagem, const QString& anexo1, const QString& anexo2,
                                           int16_t tipo, int32_t id);

    // The tool's command line for a given one-time text (kept apart so it can be checked).
    // The password never goes on it (any user of the machine reads a process's line): the
    // tool is given the owner-only file ficheiroSenha (/PWDFILE:) that holds it, enciphered
    // under the line's code (SenhaParaFerramenta).
    static QString LinhaComando(const QString& textoUnico, const QString& para, const QString& cc, const QString& bcc,
                                const QString& assunto, const QString& ficheiroMensagem, const QString& anexo1,
                                const QString& anexo2, int16_t tipo, int32_t id, const QString& ficheiroSenha = {});
    // What the password file holds for that one-time text, or why the password cannot be
    // enciphered (a password of blanks alone, one beyond the cipher's range).
    static platform::ResultadoDe<QString> SenhaParaFerramenta(const QString& textoUnico);

    // Counts one more e-mail of the document in DocumentoSign (its row made at the first);
    // the database's failure after "Registar email:" when it cannot be written.
    platform::Resultado RegistarEnvioEmail(int16_t tipo, int32_t id, const QString& para);

private:
    bool primeiroRegisto(int16_t tipo, int32_t id, const QDateTime& agora, const QString& destino);
};
