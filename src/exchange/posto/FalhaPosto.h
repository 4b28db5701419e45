#pragma once
#include "platform/MotivoFalha.h"
#include "platform/Resultado.h"

// How the sale-point transfer tells what stopped it.
namespace posto {

// The FTP site, the network or the disk failed: the operator reads antes and what the peer's
// words say in Portuguese (their cause and advice), the peer's own words kept apart whole.
inline platform::Resultado falhaDoPar(const QString& antes, const QString& palavras)
{
    const QString curto = platform::semTextoMotor(palavras);
    return platform::Resultado::falha(platform::Falha::Motor, antes + curto, palavras);
}

} // namespace posto
