#pragma once
#include <QString>

// The demo sale point's document-signing keys: a fresh RSA pair made on the machine,
// "mykeyEnc.pem" (enciphered under a random pass phrase) and "mykeyPU.pem", with the pass
// phrase ("[DV]"-enciphered) and the key's hash code kept in the per-user settings. Never
// part of the sources.
namespace ChavesDemo {

// True when the folder's keys open with the stored pass phrase and match the stored code.
bool Validas(const QString& pasta);
// Makes a new pair and stores its settings, replacing older keys of the folder. False
// with the reason in *erro.
bool Criar(const QString& pasta, QString* erro = nullptr);

} // namespace ChavesDemo
