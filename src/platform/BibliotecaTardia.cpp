#include "platform/BibliotecaTardia.h"

#include <dlfcn.h>

namespace platform {

void* BibliotecaTardia::abre()
{
    std::call_once(uma_, [this] {
        // Local: its names stay out of the global scope, where the program defines them too.
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle_) return;
        const char* porque = ::dlerror();
        falha_ = std::string("a biblioteca ") + soname_ + " não se pôde abrir" + (porque ? std::string(" (") + porque + ")" : std::string());
    });
    return handle_;
}

void* BibliotecaTardia::funcao(const char* nome)
{
    void* b = abre();
    return b ? ::dlsym(b, nome) : nullptr;
}

const std::string& BibliotecaTardia::falha()
{
    abre();
    return falha_;
}

} // namespace platform
