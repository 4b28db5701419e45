#pragma once
#include "crypto/CriptarComum.h"

#include <QString>

namespace crypto {

// The current text cipher: the text framed by a nine-digit checksum at both ends and
// transposed twice with steps taken from the key. Document-series seals, the company's
// e-mail password, listing scripts and e-invoice settings are kept in it.
// Create, call DoEncrypta or DoDescrypta, test Valido, then read texto (and
// CodigoSeguranca for a seal). A failed verification empties texto. Out-of-range texts
// or keys (checksum or key-step overflow) throw platform::VbError.
class cls2004Criptar {
public:
    int CodigoInterno() const { return int(cripta::valorDigitos(e_.checksum)); }
    QString CodigoSeguranca() const { return cripta::codigoSeguranca(e_.checksum); }
    const QString& texto() const { return e_.texto; }
    const QString& Cripta() const { return e_.texto; }
    QString MsgErro() const { return cripta::mensagem2004(e_.numErro); }
    short NumErro() const { return e_.numErro; }
    bool Valido() const { return e_.numErro == 0; }
    void DoEncrypta(const QString& text, const QString& key) { cripta::encripta2004(e_, text, key, false); }
    void DoDescrypta(const QString& text, const QString& key) { cripta::desencripta2004(e_, text, key, false); }

private:
    cripta::Estado2004 e_;
};

} // namespace crypto
