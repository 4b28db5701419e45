#pragma once
#include "platform/Resultado.h"

#include <QString>

// What an operator reads when the system, a database engine or the network library fails:
// in Portuguese, what failed and what to do, with the engine's own text kept after it for
// the technician:
//
//   platform::mensagemFalha(platform::causaSistema(errno), QStringLiteral("o ficheiro X não foi gravado"), strerror)
//   -> "Disco cheio: o ficheiro X não foi gravado; liberte espaço no disco e repita. [No space left on device]"
//
// A cause is found from the code the engine gives (errno; SQLite's result code, extended
// codes included; PostgreSQL's SQLSTATE; libcurl's CURLcode as a number) or, where only a
// text is known (an outside tool's standard error), from the phrases the engines use.
// An unknown code gives an empty cause: the message then names only what failed.
namespace platform {

struct Causa {
    QString titulo;   // "Disco cheio"
    QString conselho; // "liberte espaço no disco e repita"
    bool conhecida() const { return !titulo.isEmpty(); }
};

Causa causaSistema(int errnum);
Causa causaSqlite(int codigo);
Causa causaPostgres(const QString& sqlstate);
Causa causaCurl(int codigo);
Causa causaTexto(const QString& textoMotor);

// "<titulo>: <oQueFalhou>; <conselho>. [<textoMotor>]"; without a cause
// "Falha: <oQueFalhou>. [<textoMotor>]". The brackets are left out when there is no text.
// A text that comCausa already gave this cause is taken back to the engine's own, so a
// message passed up and told again names its cause once.
QString mensagemFalha(const Causa& causa, const QString& oQueFalhou, const QString& textoMotor = {});

// An engine's text with its cause put first ("<titulo>: <conselho>. [<textoMotor>]"), for
// errors passed on as they are; the text as it is when the cause is unknown.
QString comCausa(const Causa& causa, const QString& textoMotor);

// What the operator is shown of a message: every engine's text that mensagemFalha or comCausa
// put in brackets left out (the technician reads it in the log), the rest as it is.
QString semTextoMotor(const QString& mensagem);
// A text as a box shows it to the operator: the client library's English it carries (after
// the program's own words in brackets, or whole: "server closed the connection unexpectedly
// ... Unable to create query") in Portuguese as the cause it names, said once; brackets of
// anything else kept; every carriage return a line ("\n").
QString textoEcra(const QString& texto);
// What failed, told of a thing that is done and must not be done again (a stored sale whose
// ticket did not print): semTextoMotor's text without the way on that says to repeat.
QString semRepetir(const QString& mensagem);
// A message put together by mensagemFalha or comCausa as a failure of the kind given: the
// operator's part, and the whole message as the engine's words when it had any.
Resultado falhaDaMensagem(Falha tipo, const QString& mensagem);

// The usual pairs: errno with strerror's text, a CURLcode with libcurl's.
QString mensagemSistema(int errnum, const QString& oQueFalhou);
QString mensagemCurl(int codigo, const QString& oQueFalhou, const QString& textoCurl);

} // namespace platform
