#pragma once
#include "platform/Resultado.h"
#include "print/report/Relatorio.h"

#include <QString>

namespace listagens {

// A page output (a queue, a PDF) that told its failure as a text: the system's failure.
inline platform::Resultado SaidaPaginas(bool ok, const QString& erro)
{
    if (ok) return {};
    return platform::Resultado::falha(platform::Falha::Motor, erro);
}

} // namespace listagens
