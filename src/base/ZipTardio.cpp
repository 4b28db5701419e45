// libzip opened at its first use (backups, station exports, the archived web orders), not at
// the program's start. The program calls the library's functions by their own names, defined
// here over the library opened on the first call. Where it cannot be opened, nothing opens:
// the archive functions fail as the library does (no archive, -1), with ZIP_ER_INTERNAL, and
// the error texts say which library could not be opened; the error structure is kept here
// then, so that a caller's report of the failure still works.
#include <zip.h>

#include "platform/BibliotecaTardia.h"

namespace {

platform::BibliotecaTardia& libzip()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_ZIP);
    return b;
}

void* zipFuncao(const char* nome) { return libzip().funcao(nome); }

const char* zipFalha() { return libzip().falha().c_str(); }

void zipErro(zip_error_t* e, int codigo)
{
    e->zip_err = codigo;
    e->sys_err = 0;
    e->str = nullptr;
}

// The error a call that could not reach the library leaves where it is asked for.
template <typename T>
T* zipSemBiblioteca(zip_error_t* e)
{
    if (e) zipErro(e, ZIP_ER_INTERNAL);
    return nullptr;
}

zip_t* zipSemBiblioteca(int* e)
{
    if (e) *e = ZIP_ER_INTERNAL;
    return nullptr;
}

} // namespace

#define KV_ZIP(Tipo, nome, falha, Parametros, argumentos) KV_TARDIA(libzip(), Tipo, nome, falha, Parametros, argumentos)

KV_ZIP(zip_t*, zip_open, zipSemBiblioteca(e), (const char* f, int flags, int* e), (f, flags, e))
KV_ZIP(zip_t*, zip_open_from_source, zipSemBiblioteca<zip_t>(e), (zip_source_t * s, int flags, zip_error_t* e), (s, flags, e))
KV_ZIP(int, zip_close, -1, (zip_t * z), (z))
KV_ZIP(void, zip_discard, void(), (zip_t * z), (z))
KV_ZIP(zip_error_t*, zip_get_error, nullptr, (zip_t * z), (z))
KV_ZIP(const char*, zip_strerror, zipFalha(), (zip_t * z), (z))
KV_ZIP(zip_source_t*, zip_source_file, nullptr, (zip_t * z, const char* f, zip_uint64_t de, zip_int64_t n), (z, f, de, n))
KV_ZIP(zip_source_t*, zip_source_buffer, nullptr, (zip_t * z, const void* d, zip_uint64_t n, int liberta), (z, d, n, liberta))
KV_ZIP(zip_source_t*, zip_source_buffer_create, zipSemBiblioteca<zip_source_t>(e),
       (const void* d, zip_uint64_t n, int liberta, zip_error_t* e), (d, n, liberta, e))
KV_ZIP(void, zip_source_free, void(), (zip_source_t * s), (s))
KV_ZIP(void, zip_source_keep, void(), (zip_source_t * s), (s))
KV_ZIP(int, zip_source_open, -1, (zip_source_t * s), (s))
KV_ZIP(int, zip_source_close, -1, (zip_source_t * s), (s))
KV_ZIP(zip_int64_t, zip_source_read, -1, (zip_source_t * s, void* d, zip_uint64_t n), (s, d, n))
KV_ZIP(int, zip_source_seek, -1, (zip_source_t * s, zip_int64_t o, int de), (s, o, de))
KV_ZIP(zip_int64_t, zip_source_tell, -1, (zip_source_t * s), (s))
KV_ZIP(zip_int64_t, zip_file_add, -1, (zip_t * z, const char* nome, zip_source_t* s, zip_flags_t f), (z, nome, s, f))
KV_ZIP(zip_file_t*, zip_fopen, nullptr, (zip_t * z, const char* nome, zip_flags_t f), (z, nome, f))
KV_ZIP(zip_file_t*, zip_fopen_index, nullptr, (zip_t * z, zip_uint64_t i, zip_flags_t f), (z, i, f))
KV_ZIP(zip_int64_t, zip_fread, -1, (zip_file_t * f, void* d, zip_uint64_t n), (f, d, n))
KV_ZIP(int, zip_fclose, -1, (zip_file_t * f), (f))
KV_ZIP(int, zip_stat, -1, (zip_t * z, const char* nome, zip_flags_t f, zip_stat_t* st), (z, nome, f, st))
KV_ZIP(int, zip_stat_index, -1, (zip_t * z, zip_uint64_t i, zip_flags_t f, zip_stat_t* st), (z, i, f, st))
KV_ZIP(zip_int64_t, zip_get_num_entries, -1, (zip_t * z, zip_flags_t f), (z, f))
KV_ZIP(const char*, zip_get_name, nullptr, (zip_t * z, zip_uint64_t i, zip_flags_t f), (z, i, f))
KV_ZIP(zip_int64_t, zip_name_locate, -1, (zip_t * z, const char* nome, zip_flags_t f), (z, nome, f))
#undef KV_ZIP

// The error structure: the library's own where it opened, else kept here as it documents it.
#define KV_ZIP_ERRO(Tipo, nome, semBiblioteca, Parametros, argumentos)     \
    Tipo nome Parametros                                                  \
    {                                                                     \
        using F = Tipo(*) Parametros;                                     \
        static const F real = reinterpret_cast<F>(zipFuncao(#nome));      \
        if (real) return real argumentos;                                 \
        semBiblioteca;                                                    \
    }

KV_ZIP_ERRO(void, zip_error_init, zipErro(e, ZIP_ER_OK), (zip_error_t * e), (e))
KV_ZIP_ERRO(void, zip_error_init_with_code, zipErro(e, codigo), (zip_error_t * e, int codigo), (e, codigo))
KV_ZIP_ERRO(void, zip_error_fini, (void)e, (zip_error_t * e), (e))
KV_ZIP_ERRO(int, zip_error_code_zip, return e->zip_err, (const zip_error_t* e), (e))
KV_ZIP_ERRO(int, zip_error_code_system, return e->sys_err, (const zip_error_t* e), (e))
KV_ZIP_ERRO(int, zip_error_system_type, return ZIP_ET_NONE, (const zip_error_t* e), (e))
KV_ZIP_ERRO(const char*, zip_error_strerror, return zipFalha(), (zip_error_t * e), (e))
#undef KV_ZIP_ERRO
