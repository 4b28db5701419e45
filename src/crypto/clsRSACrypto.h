#pragma once
#include <QString>
#include <memory>

struct evp_pkey_st;
struct evp_pkey_ctx_st;

// Signs texts with the company's RSA private key (RSASSA-PKCS1-v1_5 over SHA-1, base64)
// and decodes the digest a signature carries with the public key. Keys: "mykeyEnc.pem"
// (enciphered under a pass phrase) and "mykeyPU.pem" in the program folder. The pass phrase
// and the expected key hash code are installation settings, never built in: the program's
// signer comes from DefinicoesAssinatura::Assinante (base). Empty results on failure, with the reason in Mensagem. One thread per signer;
// signers of several threads share the private keys already read (see ValidarPrivateKey).
class clsRSACrypto {
public:
    // Without keys: set the folder, pass phrase and key code before signing.
    clsRSACrypto() = default;
    clsRSACrypto(const QString& pasta, const QString& frase, quint32 codigoChave);

    long NumErro() const { return 0; }
    short Versao() const { return 1; }
    const QString& Mensagem() const { return mensagem_; }

    QString GeraSHA1(const QString& Msg);
    bool ValidarPrivateKey();
    bool ValidarPublicKey();
    QString AssinaturaRSA(const QString& sDados);
    QString DescodificarAssinatura(const QString& Msg);

    // The installation's values.
    void setPasta(const QString& pasta);
    void setFrase(const QString& frase) { frase_ = frase; }
    void setCodigoChave(quint32 codigo) { codigoEsperado_ = codigo; }

    // The 32-bit hash code of a key (PEM text, private or public): the first four bytes of
    // the SHA-1 of its modulus. Both keys of one pair give the same code; 0 on failure.
    static quint32 CodigoChave(const QString& chavePem);

private:
    bool testaChave(evp_pkey_st* chave, bool privada, QString& erro) const;
    bool codigoPrivadaValido();

    QString mensagem_;
    QString caminhoPrivada_;
    QString caminhoPublica_;
    QString textoPrivada_;
    QString textoPublica_;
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
