#pragma once
#include <QByteArray>
#include <QString>

#include "platform/Resultado.h"

// Keyed digests (HMAC-SHA256) and a file's SHA-256, read in pieces: a file of any size is
// never held in memory.
namespace crypto::SeloHmac {

// HMAC-SHA256 of dados under chave (32 bytes); empty when the library fails.
QByteArray Hmac(const QByteArray& chave, const QByteArray& dados);
// SHA-256 of the file's bytes; the system's failure (its words apart) when it cannot be read
// whole, the library's when the digest cannot be made.
platform::ResultadoDe<QByteArray> ResumoFicheiro(const QString& ficheiro);
// Compares two digests in a time that does not depend on where they differ.
bool Iguais(const QByteArray& a, const QByteArray& b);

} // namespace crypto::SeloHmac
