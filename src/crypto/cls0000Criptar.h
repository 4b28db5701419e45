#pragma once
#include "crypto/CriptarComum.h"

#include <QString>

namespace crypto {

// The third text cipher: the current generation with the normalised key written in front
// of the text, so the checksum and the security code depend on the key too, and
// deciphering checks that the key comes back (refused with "Inicialização(vazio)" when it
// does not). Layout-element field names, the FTP certificate line and "[DV]"
// connection-file passwords are kept in it. Same answers as cls2004Criptar.
class cls0000Criptar {
public:
    static platform::ResultadoDe<Cifra2004> Encripta(const QString& text, const QString& key)
    {
        return cripta::encripta2004(text, key, true);
    }
    static platform::ResultadoDe<Cifra2004> Desencripta(const QString& text, const QString& key)
    {
        return cripta::desencripta2004(text, key, true);
    }
    // The security code disguised: four positions become letters, the zeros left become "Z".
    static QString Seguranca(const Cifra2004& c);
};

} // namespace crypto
