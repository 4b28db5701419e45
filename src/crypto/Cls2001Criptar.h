#pragma once
#include <QString>

namespace crypto {

// The older text cipher: a printable cipher text (";".."z") carrying a six-digit checksum
// of the text. User passwords, user levels and numbers, the tax-authority password and
// "[DV]" connection-file passwords are kept in it.
// Create, call DoEncrypta or DoDescrypta, test Valido, then read texto (and
// CodigoSeguranca for a seal). After a failed verification texto still holds the
// deciphered characters: test Valido first. Texts long enough to overflow the 32-bit
// checksum throw platform::VbError.
class Cls2001Criptar {
public:
    int CodigoInterno() const;
    QString CodigoSeguranca() const;
    void DoEncrypta(const QString& text, const QString& key);
    void DoDescrypta(const QString& text, const QString& key);
    const QString& texto() const { return texto_; }
    const QString& Cripta() const { return texto_; }
    const QString& Erro() const { return erro_; }
    short nErro() const { return nErro_; }
    bool Valido() const { return nErro_ <= 0; }

private:
    void estado(short n);

    QString texto_;
    QString chave_;
    short nErro_ = 3;
    QString erro_ = QStringLiteral("Vazio");
    QString checksum_;
};

} // namespace crypto
