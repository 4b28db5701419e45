// libcurl opened at its first use, not at the program's start: it brings a dozen libraries of
// its own (TLS, HTTP/2, SSH, IDN...) that every start would otherwise map and relocate before
// the login screen, for the mail, FTP and web transfers a till makes later if ever. The
// program calls the library's functions by their own names, defined here: each calls its
// namesake in the library opened on the first call, or fails as the library does when it
// cannot start (no handle, CURLE_FAILED_INIT).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "platform/BibliotecaTardia.h"

#include <cstdarg>

namespace {

platform::BibliotecaTardia& curl()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_CURL);
    return b;
}

template <typename F>
F funcao(const char* nome)
{
    return reinterpret_cast<F>(curl().funcao(nome));
}

} // namespace

#define KV_CURL(Tipo, nome, falha, Parametros, argumentos) KV_TARDIA(curl(), Tipo, nome, falha, Parametros, argumentos)

KV_CURL(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
KV_CURL(CURL*, curl_easy_init, nullptr, (void), ())
KV_CURL(void, curl_easy_cleanup, void(), (CURL * c), (c))
KV_CURL(CURLcode, curl_easy_perform, CURLE_FAILED_INIT, (CURL * c), (c))
KV_CURL(const char*, curl_easy_strerror, curl().falha().c_str(), (CURLcode e), (e))
KV_CURL(struct curl_slist*, curl_slist_append, nullptr, (struct curl_slist * l, const char* s), (l, s))
KV_CURL(void, curl_slist_free_all, void(), (struct curl_slist * l), (l))
KV_CURL(CURLM*, curl_multi_init, nullptr, (void), ())
KV_CURL(CURLMcode, curl_multi_cleanup, CURLM_INTERNAL_ERROR, (CURLM * m), (m))
KV_CURL(CURLMcode, curl_multi_add_handle, CURLM_INTERNAL_ERROR, (CURLM * m, CURL* c), (m, c))
KV_CURL(CURLMcode, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, (CURLM * m, CURL* c), (m, c))
KV_CURL(CURLMcode, curl_multi_perform, CURLM_INTERNAL_ERROR, (CURLM * m, int* correndo), (m, correndo))
KV_CURL(CURLMcode, curl_multi_poll, CURLM_INTERNAL_ERROR,
        (CURLM * m, struct curl_waitfd extra[], unsigned int n, int ms, int* prontos), (m, extra, n, ms, prontos))
KV_CURL(CURLMsg*, curl_multi_info_read, nullptr, (CURLM * m, int* restam), (m, restam))
KV_CURL(curl_mime*, curl_mime_init, nullptr, (CURL * c), (c))
KV_CURL(void, curl_mime_free, void(), (curl_mime * m), (m))
KV_CURL(curl_mimepart*, curl_mime_addpart, nullptr, (curl_mime * m), (m))
KV_CURL(CURLcode, curl_mime_data, CURLE_FAILED_INIT, (curl_mimepart * p, const char* d, size_t n), (p, d, n))
KV_CURL(CURLcode, curl_mime_filedata, CURLE_FAILED_INIT, (curl_mimepart * p, const char* f), (p, f))
KV_CURL(CURLcode, curl_mime_filename, CURLE_FAILED_INIT, (curl_mimepart * p, const char* f), (p, f))
KV_CURL(CURLcode, curl_mime_type, CURLE_FAILED_INIT, (curl_mimepart * p, const char* t), (p, t))
KV_CURL(CURLcode, curl_mime_encoder, CURLE_FAILED_INIT, (curl_mimepart * p, const char* e), (p, e))
#undef KV_CURL

// Every option takes one value, whose kind its number's range tells (as the library reads it).
CURLcode curl_easy_setopt(CURL* c, CURLoption o, ...)
{
    static const auto real = funcao<CURLcode (*)(CURL*, CURLoption, ...)>("curl_easy_setopt");
    va_list a;
    va_start(a, o);
    const CURLcode r = !real                             ? CURLE_FAILED_INIT
                       : o < CURLOPTTYPE_OBJECTPOINT   ? real(c, o, va_arg(a, long))
                       : o < CURLOPTTYPE_FUNCTIONPOINT ? real(c, o, va_arg(a, void*))
                       : o < CURLOPTTYPE_OFF_T         ? real(c, o, va_arg(a, void (*)()))
                       : o < CURLOPTTYPE_BLOB          ? real(c, o, va_arg(a, curl_off_t))
                                                       : real(c, o, va_arg(a, void*));
    va_end(a);
    return r;
}

// Every answer is written through one pointer.
CURLcode curl_easy_getinfo(CURL* c, CURLINFO i, ...)
{
    static const auto real = funcao<CURLcode (*)(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
    va_list a;
    va_start(a, i);
    void* const onde = va_arg(a, void*);
    va_end(a);
    return real ? real(c, i, onde) : CURLE_FAILED_INIT;
}
