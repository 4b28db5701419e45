#include "print/report/LeitorRtf.h"

// Placeholder until the RTF reader lands: every read fails, nothing is written.
namespace report {

ResultadoRtf LerRtf(const QString& ficheiro, QTextDocument& doc)
{
    doc.clear();
    return {false, ficheiro + QStringLiteral(": RTF não suportado")};
}

ResultadoRtf LerRtfTexto(const QByteArray&, QTextDocument& doc)
{
    doc.clear();
    return {false, QStringLiteral("RTF não suportado")};
}

QByteArray EscreverRtf(const QTextDocument&) { return {}; }

} // namespace report
