#pragma once
#include <QString>

#include "platform/Resultado.h"

namespace db { class Connection; }

namespace Brel2004Rotinas {
struct EmailDocumento {
    QString assunto, mensagem, cc, bcc;
};
// Subject and message of a document's e-mail from its type's templates (tags "![..]"),
// with the type's copy and blind-copy addresses. tipo 1: current-account document. A
// document not there refused; the engine's failure with its words apart.
platform::ResultadoDe<EmailDocumento> PreparaEmailDocumento(db::Connection& cn, int tipo, long idDocumento);
}

namespace DV2004RotinasBase {
// Sends one e-mail through the outside SMTP tool with the company's e-mail settings: done once
// it sent; the tool not in the program folder refused; a run that fails the system's failure
// ("EXECUÇÃO DE PROGRAMA EXTERNO: " + what failed, the tool's standard error apart), the
// operator's Cancelar as Cancelada. Shows nothing.
platform::Resultado EnviaEmailSMTP(const QString& assunto, const QString& mensagem, const QString& anexo, const QString& para,
                    const QString& cc, const QString& bcc);
// The tool's command line for a given one-time text (exposed for checking).
QString LinhaComandoEmailSMTP(const QString& textoUnico, const QString& assunto, const QString& mensagem,
                              const QString& anexo, const QString& para, const QString& cc, const QString& bcc);
// The three-character key the program and the SMTP tool share (a setting with a built-in default).
QString ChaveCorreioSMTP();
// The one-time text: date mm-dd-yyyy, characters 2-5 of the installation id, time hh:mm:ss.
QString TextoUnicoEmail(const QDateTime& agora);
}
