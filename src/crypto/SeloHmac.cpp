/*
 * Computes SHA-256 digests, keyed or of a whole file, through OpenSSL, and compares two of them.
 * The functions share no state. Hmac reports failure as an empty array and Iguais refuses empty
 * input, so two failed digests do not count as a match.
 */
#include "crypto/SeloHmac.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace crypto::SeloHmac {

QByteArray Hmac(const QByteArray& chave, const QByteArray& dados)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), chave.constData(), int(chave.size()), reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()),
              out, &n))
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

platform::ResultadoDe<QByteArray> ResumoFicheiro(const QString& ficheiro)
{
    using platform::Falha;
    using platform::Resultado;
    QFile f(ficheiro);
    // Takes errorString() when called, so the text is that of the open or read that has just
    // failed.
    const auto naoLe = [&] { return Resultado::falha(Falha::Motor, QStringLiteral("não se pode ler %1").arg(ficheiro), f.errorString()); };
    const auto semResumo = [] { return Resultado::falha(Falha::Motor, QStringLiteral("o resumo SHA-256 não se pode calcular")); };
    if (!f.open(QIODevice::ReadOnly)) return naoLe();
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return semResumo();
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        // Each read takes at most 1 MiB (1 << 20) into the same buffer; negative is a read error,
        // zero the end. An empty file leaves at once and gives the digest of no bytes, a success.
        const qint64 n = f.read(bloco.data(), bloco.size());
        if (n < 0) return naoLe();
        if (n == 0) break;
        if (EVP_DigestUpdate(ctx.get(), bloco.constData(), size_t(n)) != 1) return semResumo();
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out, &len) != 1) return semResumo();
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

bool Iguais(const QByteArray& a, const QByteArray& b)
{
    // The sizes are compared first because CRYPTO_memcmp reads the same count from both arrays.
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace crypto::SeloHmac
