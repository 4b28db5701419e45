#pragma once
#include "crypto/CriptarComum.h"

#include <QString>

namespace crypto {

// The third text cipher: the current generation with the normalised key written in front
// of the text, so the checksum and the security code depend on the key too, and
// deciphering checks that the key comes back (state 3 when it does not).
// Layout-element field names, the FTP certificate line and "[DV]" connection-file
// passwords are kept in it. Same calling order and failures as cls2004Criptar.
class cls0000Criptar {
public:
    QString CodigoSeguranca() const { return cripta::codigoSeguranca(e_.checksum); }
    const QString& texto() const { return e_.texto; }
    const QString& Cripta() const { return e_.texto; }
    QString MsgErro() const { return cripta::mensagem2004(e_.numErro); }
    short NumErro() const { return e_.numErro; }
    bool Valido() const { return e_.numErro == 0; }
    void DoEncrypta(const QString& text, const QString& key) { cripta::encripta2004(e_, text, key, true); }
    void DoDescrypta(const QString& text, const QString& key) { cripta::desencripta2004(e_, text, key, true); }
    // The security code disguised: four positions become letters, the zeros left become "Z".
    QString Seguranca() const;

private:
    cripta::Estado2004 e_;
};

} // namespace crypto
