#pragma once
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "platform/MotivoFalha.h"
#include "platform/Resultado.h"

// How the exchanges (copies, transfers, the archive) tell what stopped them.
namespace exchange {

// The FTP site, the network or the disk failed: the operator reads antes and what the peer's
// words say in Portuguese (their cause and advice), the peer's own words kept apart whole.
inline platform::Resultado falhaDoPar(const QString& antes, const QString& palavras)
{
    const QString curto = platform::semTextoMotor(palavras);
    return platform::Resultado::falha(platform::Falha::Motor, antes + curto, palavras);
}

// The connection's last failure told under the step's words, its kind and the engine's words kept.
inline platform::Resultado falhaCn(const db::Connection& cn, const QString& antes, const QString& depois = {})
{
    return db::falhaDe(cn.ultimaFalha(), antes, depois);
}

} // namespace exchange
