#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <memory>

struct evp_pkey_st;
struct evp_pkey_ctx_st;

// Signs texts with the company's RSA private key (RSASSA-PKCS1-v1_5 over SHA-1, base64)
// and decodes the digest a signature carries with the public key. Keys: "mykeyEnc.pem"
// (enciphered under a pass phrase) and "mykeyPU.pem" in the program folder. The pass phrase
// and the expected key hash code are installation settings, never built in: the program's
// signer comes from DefinicoesAssinatura::Assinante (base). Each call answers its result: a key
// that cannot be read, is not the installation's or is not whole is refused (Recusada), OpenSSL
// failing while it signs is the system's failure (Motor), each with its text. One thread per signer;
// signers of several threads share the private keys already read (see ValidarPrivateKey).
class clsRSACrypto {
public:
    // Without keys: set the folder, pass phrase and key code before signing.
    clsRSACrypto() = default;
    clsRSACrypto(const QString& pasta, const QString& frase, quint32 codigoChave);

    short Versao() const { return 1; }

    // The SHA-1 of the text as the signed files encode it, in hex; empty for an empty text.
    QString GeraSHA1(const QString& Msg);
    platform::Resultado ValidarPrivateKey();
    platform::Resultado ValidarPublicKey();
    // The signature of the text, in base64.
    platform::ResultadoDe<QString> AssinaturaRSA(const QString& sDados);
    // The digest (hex) a base64 signature carries, read with the public key.
    platform::ResultadoDe<QString> DescodificarAssinatura(const QString& Msg);

    // The installation's values.
    void setPasta(const QString& pasta);
    void setFrase(const QString& frase) { frase_ = frase; }
    void setCodigoChave(quint32 codigo) { codigoEsperado_ = codigo; }
    // The public key given as PEM text in place of the folder's file (one kept where only the
    // company's owner writes it); empty: the folder's again.
    void setChavePublica(const QString& pem);

    // The 32-bit hash code of a key (PEM text, private or public): the first four bytes of
    // the SHA-1 of its modulus. Both keys of one pair give the same code; 0 on failure.
    static quint32 CodigoChave(const QString& chavePem);
    // A public key's modulus and exponent in decimal, and the modulus's length in bytes (what the
    // server checks a signature with); empty where the text is no RSA key.
    struct Numeros {
        QString modulo, expoente;
        int bytes = 0;
    };
    static Numeros NumerosChave(const QString& chavePem);

private:
    platform::Resultado testaChave(evp_pkey_st* chave, bool privada) const;
    platform::Resultado codigoPrivadaValido() const;

    QString caminhoPrivada_;
    QString caminhoPublica_;
    QString textoPrivada_;
    QString textoPublica_;
    QString publicaDada_; // setChavePublica's
    // The keys as read, held so that a signature uses them without parsing the PEM text
    // again. The private key is only held once it passed the key test; its hash code is kept
    // beside it for the test of each signature.
    std::shared_ptr<evp_pkey_st> chavePrivada_;
    quint32 codigoPrivada_ = 0;
    // A context of the private key ready for signing, copied for each signature (read-only,
    // shared with the other signers of the key).
    std::shared_ptr<const evp_pkey_ctx_st> modeloAssinatura_;
    std::shared_ptr<evp_pkey_st> chavePublica_;
    bool privadaValida_ = false;
    bool publicaValida_ = false;
    quint32 codigoEsperado_ = 0;
    QString frase_;
};
