/*
 * Looks a context and source text up in a small fixed table; both must match exactly, case
 * included.
 */
#include "app/TraducaoPropria.h"

#include <cstring>

QString TraducaoPropria::translate(const char* contexto, const char* texto, const char*, int) const
{
    struct Correccao { const char *contexto, *texto, *traducao; };
    static const Correccao correccoes[] = {
        {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    };
    // strcmp below cannot take null.
    if (!contexto || !texto) return {};
    for (const Correccao& c : correccoes)
        if (std::strcmp(contexto, c.contexto) == 0 && std::strcmp(texto, c.texto) == 0) return QString::fromUtf8(c.traducao);
    return {};
}
