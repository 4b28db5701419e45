#pragma once
#include "crypto/CriptarComum.h"

#include <QString>

namespace crypto {

// The current text cipher: the text framed by a nine-digit checksum at both ends and
// transposed twice with steps taken from the key. Document-series seals, the company's
// e-mail password, listing scripts and e-invoice settings are kept in it.
// Each call answers the cipher text (or the plain text) with its checksum, whose
// CodigoSeguranca is a seal, or why it could not: a refusal with the cipher's own text.
class cls2004Criptar {
public:
    static platform::ResultadoDe<Cifra2004> Encripta(const QString& text, const QString& key)
    {
        return cripta::encripta2004(text, key, false);
    }
    static platform::ResultadoDe<Cifra2004> Desencripta(const QString& text, const QString& key)
    {
        return cripta::desencripta2004(text, key, false);
    }
};

} // namespace crypto
