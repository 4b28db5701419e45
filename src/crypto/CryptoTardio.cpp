// libcrypto opened at its first use, not at the program's start: it is the heaviest of the
// libraries left linked (some 20,000 relocations, 3,000 of them looked up by name before
// main), and nothing before the login screen's first frame signs, ciphers or hashes. The
// program calls OpenSSL's functions by their own names, defined here over the library opened
// on the first call. Where it cannot be opened each answers as OpenSSL answers a failure
// (0, a null pointer, nothing done), UltimoErroPKI names the library and why, and what must
// happen whatever the library does still happens here: a secret is wiped, two blocks compared
// in constant time.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include "crypto/CryptoTardio.h"
#include "platform/BibliotecaTardia.h"

#include <cstdarg>
#include <cstring>

namespace {

platform::BibliotecaTardia& libcrypto()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_CRYPTO);
    return b;
}

} // namespace

const std::string& crypto::falhaLibcrypto() { return libcrypto().falha(); }

#define KV_CR(Tipo, nome, falha, Parametros, argumentos) KV_TARDIA(libcrypto(), Tipo, nome, falha, Parametros, argumentos)

// Memory and errors.
KV_CR(int, CRYPTO_set_mem_functions, 0, (CRYPTO_malloc_fn m, CRYPTO_realloc_fn r, CRYPTO_free_fn f), (m, r, f))
KV_CR(void, ERR_clear_error, void(), (), ())
KV_CR(void, ERR_error_string_n, void(), (unsigned long e, char* buf, size_t n), (e, buf, n))
KV_CR(unsigned long, ERR_get_error_all, 0, (const char** ficheiro, int* linha, const char** funcao, const char** dados, int* marcas),
      (ficheiro, linha, funcao, dados, marcas))
KV_CR(void, ERR_new, void(), (), ())
KV_CR(void, ERR_set_debug, void(), (const char* ficheiro, int linha, const char* funcao), (ficheiro, linha, funcao))

void ERR_set_error(int lib, int razao, const char* formato, ...)
{
    using F = void (*)(int, int, const char*, va_list);
    static const F real = reinterpret_cast<F>(libcrypto().funcao("ERR_vset_error"));
    if (!real) return;
    va_list a;
    va_start(a, formato);
    real(lib, razao, formato, a);
    va_end(a);
}

void OPENSSL_cleanse(void* p, size_t n)
{
    using F = void (*)(void*, size_t);
    static const F real = reinterpret_cast<F>(libcrypto().funcao("OPENSSL_cleanse"));
    if (real) return real(p, n);
    // Wiped all the same: a store the compiler may not leave out.
    auto* volatile b = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = 0;
}

int CRYPTO_memcmp(const void* a, const void* b, size_t n)
{
    using F = int (*)(const void*, const void*, size_t);
    static const F real = reinterpret_cast<F>(libcrypto().funcao("CRYPTO_memcmp"));
    if (real) return real(a, b, n);
    // As long whatever the blocks hold: never a verdict by the first difference.
    const auto* x = static_cast<const volatile unsigned char*>(a);
    const auto* y = static_cast<const volatile unsigned char*>(b);
    unsigned char d = 0;
    for (size_t i = 0; i < n; ++i) d |= x[i] ^ y[i];
    return d;
}

// Memory buffers and numbers.
KV_CR(const BIO_METHOD*, BIO_s_mem, nullptr, (), ())
KV_CR(BIO*, BIO_new, nullptr, (const BIO_METHOD* tipo), (tipo))
KV_CR(BIO*, BIO_new_mem_buf, nullptr, (const void* buf, int n), (buf, n))
KV_CR(int, BIO_free, 0, (BIO * b), (b))
KV_CR(long, BIO_ctrl, 0, (BIO * b, int cmd, long larg, void* parg), (b, cmd, larg, parg))
KV_CR(int, BN_bn2bin, 0, (const BIGNUM* a, unsigned char* para), (a, para))
KV_CR(int, BN_num_bits, 0, (const BIGNUM* a), (a))
KV_CR(void, BN_free, void(), (BIGNUM * a), (a))
KV_CR(int, RAND_bytes, 0, (unsigned char* buf, int n), (buf, n))

// Digests, HMAC and key derivation.
KV_CR(const EVP_MD*, EVP_sha1, nullptr, (), ())
KV_CR(const EVP_MD*, EVP_sha256, nullptr, (), ())
KV_CR(EVP_MD_CTX*, EVP_MD_CTX_new, nullptr, (), ())
KV_CR(void, EVP_MD_CTX_free, void(), (EVP_MD_CTX * c), (c))
KV_CR(int, EVP_DigestInit_ex, 0, (EVP_MD_CTX * c, const EVP_MD* tipo, ENGINE* e), (c, tipo, e))
KV_CR(int, EVP_DigestUpdate, 0, (EVP_MD_CTX * c, const void* d, size_t n), (c, d, n))
KV_CR(int, EVP_DigestFinal_ex, 0, (EVP_MD_CTX * c, unsigned char* md, unsigned int* n), (c, md, n))
KV_CR(int, EVP_Digest, 0, (const void* d, size_t n, unsigned char* md, unsigned int* tamanho, const EVP_MD* tipo, ENGINE* e),
      (d, n, md, tamanho, tipo, e))
KV_CR(unsigned char*, SHA256, nullptr, (const unsigned char* d, size_t n, unsigned char* md), (d, n, md))
KV_CR(int, SHA256_Init, 0, (SHA256_CTX * c), (c))
KV_CR(int, SHA256_Update, 0, (SHA256_CTX * c, const void* d, size_t n), (c, d, n))
KV_CR(int, SHA256_Final, 0, (unsigned char* md, SHA256_CTX* c), (md, c))
KV_CR(unsigned char*, HMAC, nullptr,
      (const EVP_MD* tipo, const void* chave, int nchave, const unsigned char* d, size_t n, unsigned char* md, unsigned int* nmd),
      (tipo, chave, nchave, d, n, md, nmd))
KV_CR(int, PKCS5_PBKDF2_HMAC, 0,
      (const char* senha, int nsenha, const unsigned char* sal, int nsal, int voltas, const EVP_MD* tipo, int nchave, unsigned char* saida),
      (senha, nsenha, sal, nsal, voltas, tipo, nchave, saida))

// Ciphers.
KV_CR(const EVP_CIPHER*, EVP_aes_256_cbc, nullptr, (), ())
KV_CR(const EVP_CIPHER*, EVP_aes_256_gcm, nullptr, (), ())
KV_CR(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, nullptr, (), ())
KV_CR(void, EVP_CIPHER_CTX_free, void(), (EVP_CIPHER_CTX * c), (c))
KV_CR(int, EVP_CIPHER_CTX_ctrl, 0, (EVP_CIPHER_CTX * c, int tipo, int arg, void* p), (c, tipo, arg, p))
KV_CR(int, EVP_EncryptInit_ex, 0, (EVP_CIPHER_CTX * c, const EVP_CIPHER* cifra, ENGINE* e, const unsigned char* chave, const unsigned char* iv),
      (c, cifra, e, chave, iv))
KV_CR(int, EVP_EncryptUpdate, 0, (EVP_CIPHER_CTX * c, unsigned char* saida, int* nsaida, const unsigned char* entrada, int n),
      (c, saida, nsaida, entrada, n))
KV_CR(int, EVP_EncryptFinal_ex, 0, (EVP_CIPHER_CTX * c, unsigned char* saida, int* nsaida), (c, saida, nsaida))
KV_CR(int, EVP_DecryptInit_ex, 0, (EVP_CIPHER_CTX * c, const EVP_CIPHER* cifra, ENGINE* e, const unsigned char* chave, const unsigned char* iv),
      (c, cifra, e, chave, iv))
KV_CR(int, EVP_DecryptUpdate, 0, (EVP_CIPHER_CTX * c, unsigned char* saida, int* nsaida, const unsigned char* entrada, int n),
      (c, saida, nsaida, entrada, n))
KV_CR(int, EVP_DecryptFinal_ex, 0, (EVP_CIPHER_CTX * c, unsigned char* saida, int* nsaida), (c, saida, nsaida))

// Keys: made, read, written, checked, and signing with them.
KV_CR(void, EVP_PKEY_free, void(), (EVP_PKEY * k), (k))
KV_CR(int, EVP_PKEY_get_base_id, EVP_PKEY_NONE, (const EVP_PKEY* k), (k))
KV_CR(int, EVP_PKEY_get_bn_param, 0, (const EVP_PKEY* k, const char* nome, BIGNUM** bn), (k, nome, bn))
KV_CR(EVP_PKEY_CTX*, EVP_PKEY_CTX_new, nullptr, (EVP_PKEY * k, ENGINE* e), (k, e))
KV_CR(EVP_PKEY_CTX*, EVP_PKEY_CTX_dup, nullptr, (const EVP_PKEY_CTX* c), (c))
KV_CR(void, EVP_PKEY_CTX_free, void(), (EVP_PKEY_CTX * c), (c))
KV_CR(int, EVP_PKEY_CTX_set_rsa_padding, 0, (EVP_PKEY_CTX * c, int modo), (c, modo))
KV_CR(int, EVP_PKEY_CTX_set_signature_md, 0, (EVP_PKEY_CTX * c, const EVP_MD* md), (c, md))
KV_CR(int, EVP_PKEY_check, 0, (EVP_PKEY_CTX * c), (c))
KV_CR(int, EVP_PKEY_public_check, 0, (EVP_PKEY_CTX * c), (c))
KV_CR(int, EVP_PKEY_sign_init, 0, (EVP_PKEY_CTX * c), (c))
KV_CR(int, EVP_PKEY_sign, 0, (EVP_PKEY_CTX * c, unsigned char* ass, size_t* nass, const unsigned char* d, size_t n), (c, ass, nass, d, n))
KV_CR(int, EVP_PKEY_verify_recover_init, 0, (EVP_PKEY_CTX * c), (c))
KV_CR(int, EVP_PKEY_verify_recover, 0, (EVP_PKEY_CTX * c, unsigned char* saida, size_t* nsaida, const unsigned char* ass, size_t nass),
      (c, saida, nsaida, ass, nass))
KV_CR(EVP_PKEY*, PEM_read_bio_PrivateKey, nullptr, (BIO * b, EVP_PKEY** k, pem_password_cb* cb, void* u), (b, k, cb, u))
KV_CR(EVP_PKEY*, PEM_read_bio_PUBKEY, nullptr, (BIO * b, EVP_PKEY** k, pem_password_cb* cb, void* u), (b, k, cb, u))
KV_CR(int, PEM_write_bio_PrivateKey, 0,
      (BIO * b, const EVP_PKEY* k, const EVP_CIPHER* cifra, const unsigned char* senha, int nsenha, pem_password_cb* cb, void* u),
      (b, k, cifra, senha, nsenha, cb, u))
KV_CR(int, PEM_write_bio_PKCS8PrivateKey, 0,
      (BIO * b, const EVP_PKEY* k, const EVP_CIPHER* cifra, const char* senha, int nsenha, pem_password_cb* cb, void* u),
      (b, k, cifra, senha, nsenha, cb, u))
KV_CR(int, PEM_write_bio_PUBKEY, 0, (BIO * b, const EVP_PKEY* k), (b, k))

// The program makes RSA keys alone (EVP_RSA_gen): their one further argument is the size in bits.
EVP_PKEY* EVP_PKEY_Q_keygen(OSSL_LIB_CTX* ctx, const char* propriedades, const char* tipo, ...)
{
    using F = EVP_PKEY* (*)(OSSL_LIB_CTX*, const char*, const char*, ...);
    static const F real = reinterpret_cast<F>(libcrypto().funcao("EVP_PKEY_Q_keygen"));
    if (!real || !tipo || std::strcmp(tipo, "RSA") != 0) return nullptr;
    va_list a;
    va_start(a, tipo);
    const size_t bits = va_arg(a, size_t);
    va_end(a);
    return real(ctx, propriedades, tipo, bits);
}
