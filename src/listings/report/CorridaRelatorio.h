#pragma once
#include "platform/Resultado.h"
#include "print/report/Relatorio.h"

#include <QString>

namespace listagens {

// The report engine's run as a result: the cancel at a page told as the operator's, any other
// failure (its data query, a control that did not prepare) as the engine's, in its own text.
inline platform::Resultado CorreRelatorio(report::Relatorio& rel)
{
    QString erro;
    if (rel.Run(&erro)) return {};
    if (erro == QStringLiteral("Relatório cancelado")) return platform::Resultado::falha(platform::Falha::Cancelada, erro);
    return platform::Resultado::falha(platform::Falha::Motor, erro);
}

// A page output (a queue, a PDF) that told its failure as a text: the system's failure.
inline platform::Resultado SaidaPaginas(bool ok, const QString& erro)
{
    if (ok) return {};
    return platform::Resultado::falha(platform::Falha::Motor, erro);
}

} // namespace listagens
