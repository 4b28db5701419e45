#pragma once
#include <mutex>
#include <string>

namespace platform {

// A shared library opened at its first use rather than at the program's start: each library
// linked is mapped and relocated before main, for features a till uses later if ever (mail,
// barcodes, spreadsheets, archives, the PDF viewer). Opened once, by the soname the build
// found (never a guessed name); where it cannot be opened every function is missing and
// falha() says why, in words for the operator.
class BibliotecaTardia {
public:
    explicit BibliotecaTardia(const char* soname) : soname_(soname) {}
    BibliotecaTardia(const BibliotecaTardia&) = delete;
    BibliotecaTardia& operator=(const BibliotecaTardia&) = delete;

    // The function `nome`, or nullptr when the library or the function is not there.
    void* funcao(const char* nome);
    // Empty when the library opened; else why not (UTF-8), naming the library.
    const std::string& falha();
    const char* soname() const { return soname_; }

private:
    void* abre();
    const char* soname_;
    std::once_flag uma_;
    void* handle_ = nullptr;
    std::string falha_;
};

} // namespace platform

// Defines the library's function `nome` by its own name, so callers keep calling it as the
// library declares it: it calls its namesake in `biblioteca` (a platform::BibliotecaTardia&),
// or returns `falha` when the library (or that function) cannot be had.
#define KV_TARDIA(biblioteca, Tipo, nome, falha, Parametros, argumentos) \
    Tipo nome Parametros                                                  \
    {                                                                     \
        using F = Tipo(*) Parametros;                                     \
        static const F real = reinterpret_cast<F>((biblioteca).funcao(#nome)); \
        if (!real) return falha;                                          \
        return real argumentos;                                           \
    }
