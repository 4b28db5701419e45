#pragma once
#include "crypto/CriptarComum.h"

#include <QString>

namespace crypto {

// A text of the older generation, enciphered or deciphered: the same form as the current
// one's, with a six-digit checksum text (its CodigoSeguranca is a seal).
using Cifra2001 = Cifra2004;

// The older text cipher: a printable cipher text (";".."z") carrying a six-digit checksum
// of the text. User passwords, user levels and numbers, the tax-authority password and
// "[DV]" connection-file passwords are kept in it.
// Each call answers the cipher text (or the plain text) with its checksum, or a refusal with
// the cipher's own text: an empty text, a text too short to carry a checksum, a checksum that
// does not match. A cipher text that unpacks to nothing deciphers as the empty text. Texts
// long enough to overflow the 32-bit checksum throw platform::VbError.
class Cls2001Criptar {
public:
    static platform::ResultadoDe<Cifra2001> Encripta(const QString& text, const QString& key);
    static platform::ResultadoDe<Cifra2001> Desencripta(const QString& text, const QString& key);
};

} // namespace crypto
