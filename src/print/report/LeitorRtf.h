#pragma once
#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace report {

struct ResultadoRtf {
    bool ok = false;
    QString erro;
};

// Reads an RTF file (the subset word processors write) into doc; on failure doc is left empty and erro names the file and the reason.
ResultadoRtf LerRtf(const QString& ficheiro, QTextDocument& doc);
ResultadoRtf LerRtfTexto(const QByteArray& rtf, QTextDocument& doc);
// Writes doc as RTF (for the RTF export).
QByteArray EscreverRtf(const QTextDocument& doc);

} // namespace report
