#include "crypto/MemoriaOpenSSL.h"

#if defined(__SANITIZE_ADDRESS__)
#include <openssl/crypto.h>

#include <cstddef>

// The C library's own entry points, which the sanitizer does not take over.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {
void* aloca(std::size_t n, const char*, int) { return __libc_malloc(n); }
void* realoca(void* p, std::size_t n, const char*, int) { return __libc_realloc(p, n); }
void liberta(void* p, const char*, int) { __libc_free(p); }
} // namespace

void crypto::memoriaOpenSSLForaDoSanitizador()
{
    // Refused once OpenSSL has allocated: its memory then stays where it was.
    (void)CRYPTO_set_mem_functions(aloca, realoca, liberta);
}
#else
void crypto::memoriaOpenSSLForaDoSanitizador() {}
#endif
