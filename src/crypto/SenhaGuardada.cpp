/*
 * Derives, stores and checks passwords kept as four fields separated by "$": prefix, iteration
 * count, salt and a hash or verifier. Stored texts are read through parte, which refuses malformed
 * ones, and deriva does the slow hashing. A verifier is two quick steps further on, chaveDe and
 * then sha256, so VerificadorDe can make one from a stored hash without the password. On the
 * client's side the order is Sal, ChaveCliente, Prova.
 */
#include "crypto/SenhaGuardada.h"

#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace crypto::SenhaGuardada {

namespace {

const QString kPrefixo = QStringLiteral("pbkdf2-sha256");
const QString kPrefixoServidor = QStringLiteral("pbkdf2-sha256-chave");
const QString kPrefixoMudar = QStringLiteral("pbkdf2-sha256-mudar");
constexpr int kSal = 16;
constexpr int kHash = 32;
// Bounds a damaged or hostile row's count, so a check cannot be made to take minutes.
constexpr int kIteracoesMax = 10000000;
// The fixed text the client's key is made from (the server's functions use the same).
const QByteArray kTextoChave = QByteArrayLiteral("Client Key");

// PBKDF2 with HMAC-SHA256 (RFC 8018), each pad's digest state taken once and copied as a
// plain structure: OpenSSL's own copies a digest context, allocating it anew, twice an
// iteration, which was most of a login's processor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QByteArray deriva(const QString& senha, const QByteArray& sal, int iteracoes, int tamanho)
{
    // A count or length below 1 gives an empty array, which Cria turns into an empty text.
    if (iteracoes < 1 || tamanho < 1) return {};
    const QByteArray s = senha.toUtf8();
    unsigned char k[SHA256_CBLOCK] = {};
    // HMAC's key fills one 64-byte block: a longer password is replaced by its SHA-256, a shorter
    // one keeps the zeros k starts with. A 70-byte password becomes 32 digest bytes and 32 zeros;
    // one of exactly 64 is used as it is.
    if (s.size() > SHA256_CBLOCK) SHA256(reinterpret_cast<const unsigned char*>(s.constData()), size_t(s.size()), k);
    else std::memcpy(k, s.constData(), size_t(s.size()));
    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX dentro, fora, c;
    // The inner (0x36) and outer (0x5c) pads each fill a whole block, so dentro and fora hold
    // finished states. Every HMAC below starts from a copy of them and they must not be updated
    // again.
    for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = k[i] ^ 0x36;
    SHA256_Init(&dentro);
    SHA256_Update(&dentro, pad, sizeof pad);
    for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = k[i] ^ 0x5c;
    SHA256_Init(&fora);
    SHA256_Update(&fora, pad, sizeof pad);
    QByteArray out(tamanho, '\0');
    unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
    // Each pass yields up to 32 bytes: a tamanho of 32 takes one pass, 40 takes two, the second
    // giving only its first 8 bytes.
    for (quint32 bloco = 1, feito = 0; feito < quint32(tamanho); ++bloco) {
        // PBKDF2 numbers its blocks from 1 and hashes the number after the salt, most significant
        // byte first; another order would change every stored hash.
        const unsigned char n[4] = {uchar(bloco >> 24), uchar(bloco >> 16), uchar(bloco >> 8), uchar(bloco)};
        c = dentro;
        SHA256_Update(&c, sal.constData(), size_t(sal.size()));
        SHA256_Update(&c, n, sizeof n);
        SHA256_Final(u, &c);
        c = fora;
        SHA256_Update(&c, u, sizeof u);
        SHA256_Final(u, &c);
        std::memcpy(t, u, sizeof t);
        // Starts at 1 because the HMAC above was the first iteration; with iteracoes 1 the loop
        // does not run. Each round hashes the previous u, and t gathers the XOR of them all.
        for (int i = 1; i < iteracoes; ++i) {
            c = dentro;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            c = fora;
            SHA256_Update(&c, u, sizeof u);
            SHA256_Final(u, &c);
            for (size_t j = 0; j < sizeof t; ++j) t[j] ^= u[j];
        }
        const quint32 parte = std::min<quint32>(sizeof t, quint32(tamanho) - feito);
        std::memcpy(out.data() + feito, t, parte);
        feito += parte;
    }
    // These hold the password or values derived from it. OPENSSL_cleanse is used because a plain
    // memset of variables about to go out of scope may be dropped by the compiler.
    OPENSSL_cleanse(k, sizeof k);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&dentro, sizeof dentro);
    OPENSSL_cleanse(&fora, sizeof fora);
    OPENSSL_cleanse(&c, sizeof c);
    return out;
}
#pragma GCC diagnostic pop

struct Partes {
    int iteracoes = 0;
    QByteArray sal, hash;
};

// Splits a stored text into p, which is to be used only when this returns true: the count is
// written before the later checks. Asking for kPrefixoServidor also accepts kPrefixoMudar; the
// default accepts the plain hash alone.
bool parte(const QString& guardada, Partes& p, const QString& prefixo = kPrefixo)
{
    const QStringList c = guardada.trimmed().split(u'$');
    if (c.size() != 4 || (c[0] != prefixo && !(prefixo == kPrefixoServidor && c[0] == kPrefixoMudar))) return false;
    bool ok = false;
    p.iteracoes = c[1].toInt(&ok);
    if (!ok || p.iteracoes < 1 || p.iteracoes > kIteracoesMax) return false;
    const auto sal = QByteArray::fromBase64Encoding(c[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(c[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty fields are refused as well as bad base64, so a text ending in "$" does not parse until
    // something is added to it.
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.isEmpty()) return false;
    p.sal = sal.decoded;
    p.hash = hash.decoded;
    return true;
}

QByteArray hmac(const QByteArray& chave, const QByteArray& texto)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), chave.constData(), int(chave.size()), reinterpret_cast<const unsigned char*>(texto.constData()),
              size_t(texto.size()), out, &n))
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

QByteArray sha256(const QByteArray& b)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(b.constData(), size_t(b.size()), out, &n, EVP_sha256(), nullptr) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

// An empty derivation stays empty; HMAC would otherwise make a key even from an empty input.
QByteArray chaveDe(const QByteArray& derivada) { return derivada.isEmpty() ? QByteArray() : hmac(derivada, kTextoChave); }

} // namespace

QByteArray Aleatorio(int n)
{
    QByteArray b(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1) return {};
    return b;
}

QString Cria(const QString& senha, int iteracoes)
{
    const QByteArray sal = Aleatorio(kSal);
    if (sal.isEmpty()) return {};
    const QByteArray h = deriva(senha, sal, iteracoes, kHash);
    if (h.isEmpty()) return {};
    return kPrefixo + u'$' + QString::number(iteracoes) + u'$' + QString::fromLatin1(sal.toBase64()) + u'$'
         + QString::fromLatin1(h.toBase64());
}

bool EHash(const QString& guardada)
{
    Partes p;
    // Two calls cover three prefixes, since the second takes both verifier forms.
    return parte(guardada, p) || parte(guardada, p, kPrefixoServidor);
}

bool EVerificador(const QString& guardada)
{
    Partes p;
    return parte(guardada, p, kPrefixoServidor);
}

// EVerificador accepts both verifier prefixes, so the prefix itself has to be looked at; the text
// is trimmed here as parte trims its own copy.
bool AMudar(const QString& guardada) { return EVerificador(guardada) && guardada.trimmed().startsWith(kPrefixoMudar + u'$'); }

QString Verificador(const QString& senha, int iteracoes, bool mudar)
{
    const QByteArray sal = Aleatorio(kSal);
    if (sal.isEmpty()) return {};
    const QByteArray v = sha256(chaveDe(deriva(senha, sal, iteracoes, kHash)));
    if (v.isEmpty()) return {};
    return (mudar ? kPrefixoMudar : kPrefixoServidor) + u'$' + QString::number(iteracoes) + u'$' + QString::fromLatin1(sal.toBase64())
         + u'$' + QString::fromLatin1(v.toBase64());
}

QString VerificadorDe(const QString& guardada)
{
    Partes p;
    // A verifier comes back with its own prefix, so the mark of a password to be changed is kept.
    if (parte(guardada, p, kPrefixoServidor)) return guardada.trimmed();
    if (!parte(guardada, p)) return {};
    // p.hash is already what deriva gave, so no iterations are repeated here.
    const QByteArray v = sha256(chaveDe(p.hash));
    if (v.isEmpty()) return {};
    return kPrefixoServidor + u'$' + QString::number(p.iteracoes) + u'$' + QString::fromLatin1(p.sal.toBase64()) + u'$'
         + QString::fromLatin1(v.toBase64());
}

QByteArray ChaveCliente(const QString& sal, const QString& senha)
{
    const QString t = sal.trimmed();
    Partes p;
    // The suffix is only a valid base64 filler for the empty fourth field, so that parte can read
    // the count and salt; p.hash is not used.
    if (!ESal(t) || !parte(t + QStringLiteral("AA=="), p)) return {};
    return chaveDe(deriva(senha, p.sal, p.iteracoes, kHash));
}

QString Prova(const QByteArray& chaveCliente, const QString& desafio)
{
    if (chaveCliente.isEmpty() || desafio.trimmed().isEmpty()) return {};
    // The HMAC key is SHA-256 of the client's key, the very value stored as the verifier, so the
    // server can compute the same signature. The challenge is trimmed, so surrounding spaces do
    // not alter the proof.
    const QByteArray assinatura = hmac(sha256(chaveCliente), desafio.trimmed().toUtf8());
    // The loop indexes both arrays by the key's size; this also stops a failed HMAC. XOR undoes
    // itself: key byte 0x5A with signature byte 0x0F gives 0x55, and 0x55 with 0x0F gives 0x5A
    // again.
    if (assinatura.size() != chaveCliente.size()) return {};
    QByteArray prova = chaveCliente;
    for (qsizetype i = 0; i < prova.size(); ++i) prova[i] = char(prova[i] ^ assinatura[i]);
    return QString::fromLatin1(prova.toBase64());
}

bool Confere(const QString& guardada, const QString& senha)
{
    Partes p;
    if (parte(guardada, p, kPrefixoServidor)) {
        const QByteArray v = sha256(chaveDe(deriva(senha, p.sal, p.iteracoes, kHash)));
        // The stored field may decode to any length, so the sizes must agree before the comparison
        // reads both.
        return v.size() == p.hash.size() && CRYPTO_memcmp(v.constData(), p.hash.constData(), size_t(v.size())) == 0;
    }
    if (!parte(guardada, p)) return false;
    // Derives as many bytes as are stored, so both arrays have the length compared.
    const QByteArray h = deriva(senha, p.sal, p.iteracoes, int(p.hash.size()));
    return !h.isEmpty() && CRYPTO_memcmp(h.constData(), p.hash.constData(), size_t(h.size())) == 0;
}

QString Sal(const QString& guardada)
{
    Partes p;
    // The plain prefix replaces the verifier's because ESal, ChaveCliente and Refaz parse with
    // kPrefixo alone.
    if (parte(guardada, p, kPrefixoServidor)) return kPrefixo + u'$' + QString::number(p.iteracoes) + u'$' + QString::fromLatin1(p.sal.toBase64()) + u'$';
    if (!EHash(guardada)) return {};
    const QString t = guardada.trimmed();
    // Base64 has no "$", so the last one is the separator before the hash:
    // "pbkdf2-sha256$1000$c2Fs$aGFz" gives "pbkdf2-sha256$1000$c2Fs$".
    return t.left(t.lastIndexOf(u'$') + 1);
}

bool ESal(const QString& sal)
{
    const QString t = sal.trimmed();
    // Without this test a whole stored hash could pass: a last field "aGFz" with the filler added
    // is still valid base64.
    if (!t.endsWith(u'$')) return false;
    Partes p;
    return parte(t + QStringLiteral("AA=="), p);
}

QString Refaz(const QString& sal, const QString& senha)
{
    const QString t = sal.trimmed();
    Partes p;
    if (!ESal(t) || !parte(t + QStringLiteral("AA=="), p)) return {};
    const QByteArray h = deriva(senha, p.sal, p.iteracoes, kHash);
    // The hash is added to the text as received, not to one rebuilt from p, so the result can be
    // compared with the stored text character by character.
    return h.isEmpty() ? QString() : t + QString::fromLatin1(h.toBase64());
}

} // namespace crypto::SenhaGuardada
