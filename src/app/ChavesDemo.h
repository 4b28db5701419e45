#pragma once
#include <QString>

// The demo sale point's document-signing keys: a fresh RSA pair made on the machine,
// "mykeyEnc.pem" (enciphered under a random pass phrase) and "mykeyPU.pem", with the pass
// phrase ("[DV]"-enciphered) and the key's hash code kept in the per-user settings. Never
// part of the sources.
namespace ChavesDemo {

// True when the folder's keys open with the stored pass phrase and match the stored code.
bool Validas(const QString& pasta);

// What a folder's keys are: none yet (the demo makes a pair), sound, or there but unusable on
// this sale point. A pair a sale point was given is never replaced: *erro then says what is
// missing or wrong (the pass phrase, the machine's secret, a key file).
enum class Estado { Nenhuma, Validas, Inutilizaveis };
Estado Verifica(const QString& pasta, QString* erro = nullptr);
// Makes a new pair and stores its settings, replacing older keys of the folder. False
// with the reason in *erro.
bool Criar(const QString& pasta, QString* erro = nullptr);

} // namespace ChavesDemo
