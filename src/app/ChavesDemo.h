#pragma once
#include <QString>

#include "platform/Resultado.h"

// The demo sale point's document-signing keys: a fresh RSA pair made on the machine,
// "mykeyEnc.pem" (enciphered under a random pass phrase) and "mykeyPU.pem", with the pass
// phrase ("[DV]"-enciphered) and the key's hash code kept in the per-user settings. Never
// part of the sources.
namespace ChavesDemo {

// True when the folder's keys open with the stored pass phrase and match the stored code.
bool Validas(const QString& pasta);

// What a folder's keys are: none yet (the demo makes a pair) or sound. A pair there but unusable
// on this sale point is refused, saying what is missing or wrong (the pass phrase, the
// machine's secret, a key file): a pair a sale point was given is never replaced.
enum class Estado { Nenhuma, Validas };
platform::ResultadoDe<Estado> Verifica(const QString& pasta);
// Makes a new pair and stores its settings, replacing older keys of the folder. The key's
// making (OpenSSL's words apart), the files' or the settings' failure otherwise.
platform::Resultado Criar(const QString& pasta);

} // namespace ChavesDemo
