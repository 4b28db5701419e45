/*
 * Seals text with AES-256-GCM into a printable string and opens it again, either with a 32-byte
 * key or with a phrase. Fecha and Abre do the encryption; the phrase variants derive a key with
 * PBKDF2 and wrap the result of Fecha together with the salt and iteration count needed to derive
 * that key again. Failure shows as an empty string when sealing and as false when opening.
 */
#include "crypto/CaixaSegredo.h"
#include "crypto/SenhaGuardada.h"

#include <memory>
#include <openssl/evp.h>
#include <QStringList>

namespace crypto::CaixaSegredo {

namespace {
// Part of the stored format: changing it would make values already sealed unreadable.
const QString kMarca = QStringLiteral("[K1]");
constexpr int kNonce = 12;
constexpr int kTag = 16;
// Lets the early returns below release the OpenSSL context without a cleanup path of their own.
struct CtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
auto u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
// data() detaches a shared QByteArray, so OpenSSL writes into this array's own buffer.
auto u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
} // namespace

bool Marcado(const QString& guardado) { return guardado.startsWith(kMarca); }

// The result is the marker plus Base64 of nonce, ciphertext and tag. A text of 5 bytes gives 12 +
// 5 + 16 = 33 bytes, or 44 Base64 characters.
QString Fecha(const QByteArray& chave, const QString& texto)
{
    if (chave.size() != 32) return {};
    // GCM must not see the same nonce twice under one key, so each call draws a new one and equal
    // texts give different results.
    const QByteArray nonce = SenhaGuardada::Aleatorio(kNonce);
    if (nonce.isEmpty()) return {};
    const QByteArray plano = texto.toUtf8();
    QByteArray cifra(plano.size() + kTag, '\0');
    QByteArray tag(kTag, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int n = 0, m = 0;
    // The order is fixed: the tag exists only after the final step. The 12-byte nonce is the GCM
    // default, so no length has to be set.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(chave), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), u(cifra), &n, u(plano), int(plano.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), u(cifra) + n, &m) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, u(tag)) != 1)
        return {};
    cifra.truncate(n + m);
    return kMarca + QString::fromLatin1((nonce + cifra + tag).toBase64());
}

// texto is written only on success; on false it keeps its old value.
bool Abre(const QByteArray& chave, const QString& guardado, QString& texto)
{
    if (chave.size() != 32 || !Marcado(guardado)) return false;
    const auto b = QByteArray::fromBase64Encoding(guardado.mid(kMarca.size()).trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // An empty text still takes 28 bytes, nonce plus tag, so anything shorter is malformed.
    if (!b || b.decoded.size() < kNonce + kTag) return false;
    const QByteArray nonce = b.decoded.left(kNonce);
    QByteArray tag = b.decoded.right(kTag);
    const QByteArray cifra = b.decoded.mid(kNonce, b.decoded.size() - kNonce - kTag);
    QByteArray plano(cifra.size() + kTag, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int n = 0, m = 0;
    // The tag must be set before the final step, which checks it. Until that succeeds the bytes in
    // plano are unverified, and a wrong key or altered data ends here.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(chave), u(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), u(plano), &n, u(cifra), int(cifra.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, u(tag)) != 1
        || EVP_DecryptFinal_ex(ctx.get(), u(plano) + n, &m) != 1)
        return false;
    plano.truncate(n + m);
    texto = QString::fromUtf8(plano);
    return true;
}

namespace {
const QString kMarcaFrase = QStringLiteral("[F1]");
// Used only for sealing. The count is stored with each value, so raising it leaves older values
// readable.
constexpr int kIteracoesFrase = 210000;

// Returns an empty key on bad input or failure. Fecha and Abre refuse any key that is not 32
// bytes, so callers need no check of their own.
QByteArray chaveDaFrase(const QString& frase, const QByteArray& sal, int iteracoes)
{
    const QByteArray f = frase.toUtf8();
    QByteArray chave(32, '\0');
    if (f.isEmpty() || sal.size() < 16 || iteracoes < 1000
        || PKCS5_PBKDF2_HMAC(f.constData(), int(f.size()), u(sal), int(sal.size()), iteracoes, EVP_sha256(), int(chave.size()), u(chave)) != 1)
        return {};
    return chave;
}
} // namespace

bool MarcadoComFrase(const QString& guardado) { return guardado.startsWith(kMarcaFrase); }

QString FechaComFrase(const QString& frase, const QString& texto)
{
    const QByteArray sal = SenhaGuardada::Aleatorio(16);
    const QString fechado = Fecha(chaveDaFrase(frase, sal, kIteracoesFrase), texto);
    if (fechado.isEmpty()) return {};
    // Gives "[F1]210000$salt$[K1]...". The separator is not in the Base64 alphabet, so splitting
    // on it yields exactly three parts.
    return kMarcaFrase + QString::number(kIteracoesFrase) + u'$' + QString::fromLatin1(sal.toBase64()) + u'$' + fechado;
}

bool AbreComFrase(const QString& frase, const QString& guardado, QString& texto)
{
    if (!MarcadoComFrase(guardado)) return false;
    const QStringList p = guardado.mid(kMarcaFrase.size()).trimmed().split(u'$');
    if (p.size() != 3) return false;
    bool ok = false;
    const int iteracoes = p[0].toInt(&ok);
    // The count comes from the stored text, so the upper limit bounds the time spent deriving a
    // key; chaveDaFrase applies the lower limit of 1000.
    if (!ok || iteracoes > 10000000) return false;
    const auto sal = QByteArray::fromBase64Encoding(p[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sal) return false;
    return Abre(chaveDaFrase(frase, sal.decoded, iteracoes), p[2], texto);
}

} // namespace crypto::CaixaSegredo
