#include "crypto/clsRSACrypto.h"
#include "base/ExecutaEEspera.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "crypto/basCrPKI.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
struct PKeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// The 32-bit hash code of a key: the first four bytes of the SHA-1 of its modulus.
quint32 codigoDe(EVP_PKEY* k)
{
    BIGNUM* n = nullptr;
    if (!k || !EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_N, &n)) return 0;
    QByteArray modulo(BN_num_bytes(n), 0);
    BN_bn2bin(n, reinterpret_cast<unsigned char*>(modulo.data()));
    BN_free(n);
    const QByteArray h = QCryptographicHash::hash(modulo, QCryptographicHash::Sha1);
    return (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
}

PKey chaveDe(const QString& pem, bool privada)
{
    const QByteArray b = pem.toLatin1();
    BIO* in = BIO_new_mem_buf(b.constData(), int(b.size()));
    EVP_PKEY* k = privada ? PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr) : PEM_read_bio_PUBKEY(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    return PKey(k);
}

std::shared_ptr<EVP_PKEY> chaveGuardada(const QString& pem, bool privada)
{
    return std::shared_ptr<EVP_PKEY>(chaveDe(pem, privada).release(), PKeyFree());
}
} // namespace

namespace DefinicoesAssinatura {

QString Frase()
{
    const QString v = RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ASSINATURA"), QStringLiteral("FRASE"));
    if (!v.startsWith(QStringLiteral("[DV]"))) return v;
    // Kept enciphered as connection passwords are.
    const QString s = DV2004RotinasBase::DescodificaSenhaLigacao(QStringLiteral("PWD=") + v);
    return s.mid(4);
}

quint32 CodigoChave()
{
    return RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ASSINATURA"), QStringLiteral("CODIGO"))
        .toUInt();
}

void Guardar(const QString& fraseCifrada, quint32 codigo)
{
    const QString app = DV2004RotinasBase::NomeAplicacaoRegisto();
    RegistoUtilizador::SaveSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("FRASE"), fraseCifrada);
    RegistoUtilizador::SaveSetting(app, QStringLiteral("ASSINATURA"), QStringLiteral("CODIGO"), QString::number(codigo));
}

} // namespace DefinicoesAssinatura

clsRSACrypto::clsRSACrypto()
{
    setPasta(DV2004RotinasBase::PastaPrograma());
    frase_ = DefinicoesAssinatura::Frase();
    codigoEsperado_ = DefinicoesAssinatura::CodigoChave();
}

void clsRSACrypto::setPasta(const QString& pasta)
{
    caminhoPrivada_ = pasta + QStringLiteral("/mykeyEnc.pem");
    caminhoPublica_ = pasta + QStringLiteral("/mykeyPU.pem");
    privadaValida_ = publicaValida_ = false;
}

quint32 clsRSACrypto::CodigoChave(const QString& chavePem)
{
    const PKey k = chaveDe(chavePem, chavePem.contains(QStringLiteral("PRIVATE KEY")));
    return codigoDe(k.get());
}

QString clsRSACrypto::GeraSHA1(const QString& Msg)
{
    const QByteArray bytes = platform::TextFile::encode(Msg);
    if (bytes.isEmpty()) {
        mensagem_ = QStringLiteral("HASH.SHA1:") + QStringLiteral("no data to digest");
        return {};
    }
    return basCrPKI::HexDeBytes(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
}

bool clsRSACrypto::testaChave(EVP_PKEY* k, bool privada, QString& erro) const
{
    Ctx ctx(k ? EVP_PKEY_CTX_new(k, nullptr) : nullptr);
    const bool valida = ctx && EVP_PKEY_get_base_id(k) == EVP_PKEY_RSA
                     && (privada ? EVP_PKEY_private_check(ctx.get()) == 1 : EVP_PKEY_public_check(ctx.get()) == 1);
    ERR_clear_error();
    if (!valida) {
        erro = privada ? QStringLiteral("Chave privada inválida.") : QStringLiteral("Chave publica inválida.");
        return false;
    }
    if (codigoEsperado_ == 0 || codigoDe(k) != codigoEsperado_) {
        erro = privada ? QStringLiteral("ID de controlo da Chave privada é inválido.") : QStringLiteral("ID de controlo da Chave Publica é inválido.");
        return false;
    }
    return true;
}

bool clsRSACrypto::ValidarPrivateKey()
{
    ERR_clear_error();
    textoPrivada_ = basCrPKI::LerChavePrivada(caminhoPrivada_, frase_);
    if (textoPrivada_.trimmed().isEmpty()) {
        mensagem_ = QStringLiteral("RSA: Falha na Leitura da Chave(") + basCrPKI::UltimoErroPKI() + u')';
        return false;
    }
    chavePrivada_ = chaveGuardada(textoPrivada_, true);
    QString erro;
    if (!testaChave(chavePrivada_.get(), true, erro)) {
        mensagem_ = erro;
        return false;
    }
    mensagem_ = QStringLiteral("Private Key is Ok.");
    return true;
}

bool clsRSACrypto::ValidarPublicKey()
{
    ERR_clear_error();
    textoPublica_ = basCrPKI::LerChavePublica(caminhoPublica_);
    if (textoPublica_.trimmed().isEmpty()) {
        mensagem_ = QStringLiteral("RSA: Falha na Leitura da Chave Publica(") + basCrPKI::UltimoErroPKI() + u')';
        return false;
    }
    chavePublica_ = chaveGuardada(textoPublica_, false);
    QString erro;
    if (!testaChave(chavePublica_.get(), false, erro)) {
        mensagem_ = erro;
        return false;
    }
    mensagem_ = QStringLiteral("Public Key is Ok.");
    return true;
}

QString clsRSACrypto::AssinaturaRSA(const QString& sDados)
{
    if (!privadaValida_) {
        privadaValida_ = ValidarPrivateKey();
        if (!privadaValida_) return {};
    }
    // The held key is tested again before each use, without reading or parsing it again.
    QString erro;
    if (!testaChave(chavePrivada_.get(), true, erro)) {
        mensagem_ = erro;
        privadaValida_ = false;
        return {};
    }
    const QByteArray digest = basCrPKI::BytesDeHex(GeraSHA1(sDados));
    if (digest.size() != 20) return {};
    Ctx ctx(EVP_PKEY_CTX_new(chavePrivada_.get(), nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) <= 0) {
        mensagem_ = QStringLiteral("ENC.RSA:") + basCrPKI::UltimoErroPKI();
        return {};
    }
    size_t n = 0;
    const auto* d = reinterpret_cast<const unsigned char*>(digest.constData());
    if (EVP_PKEY_sign(ctx.get(), nullptr, &n, d, size_t(digest.size())) <= 0) {
        mensagem_ = QStringLiteral("ENC.RSA:") + basCrPKI::UltimoErroPKI();
        return {};
    }
    QByteArray bloco(int(n), 0);
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(bloco.data()), &n, d, size_t(digest.size())) <= 0) {
        mensagem_ = QStringLiteral("SIGN.RSA:") + basCrPKI::UltimoErroPKI();
        return {};
    }
    bloco.resize(int(n));
    return basCrPKI::Base64DeBytes(bloco);
}

QString clsRSACrypto::DescodificarAssinatura(const QString& Msg)
{
    if (!publicaValida_) {
        publicaValida_ = ValidarPublicKey();
        if (!publicaValida_) return {};
    }
    const QByteArray assinatura = basCrPKI::BytesDeHex(basCrPKI::HexDeBase64(Msg));
    if (assinatura.isEmpty()) {
        publicaValida_ = false;
        return {};
    }
    Ctx ctx(chavePublica_ ? EVP_PKEY_CTX_new(chavePublica_.get(), nullptr) : nullptr);
    unsigned char digest[64];
    size_t n = sizeof digest;
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) <= 0
        || EVP_PKEY_verify_recover(ctx.get(), digest, &n, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                   size_t(assinatura.size())) <= 0) {
        mensagem_ = QStringLiteral("Erro:") + basCrPKI::UltimoErroPKI();
        publicaValida_ = false;
        return {};
    }
    return basCrPKI::HexDeBytes(QByteArray(reinterpret_cast<const char*>(digest), int(n)));
}
