#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// A text template (.pcf) as the template editor holds it: the kind code of its "#MM:" line,
// its eighteen command slots (A1..A9, B1..B9) and the rest of its lines as one text. The
// lines are split by CamposModelo::Linhas, the same reader the text printers use, so what the
// editor keeps is what a printer reads.
class ModeloPCF {
public:
    static constexpr int NComandos = 18;

    QString Tipo;                                // "001".."006", or empty
    std::array<QString, NComandos> Comandos;     // slot i: "A1".."A9" then "B1".."B9"
    QString Texto;                               // the other lines, joined by "\n"

    // "A1".."A9", "B1".."B9" for 0..17; the tag of a command line is "#" + this + ":".
    static QString NomeComando(int i);
    // The slot of a line's first four characters ("#A1:"... in any case), or -1.
    static int SlotDaMarca(const QString& marca);

    // Reads the bytes of a template: a "#MM:" line gives the kind (a later one wins), a
    // command line is added to its slot after a CR LF, every other line to the text.
    static ModeloPCF Ler(const QByteArray& bytes);
    // Reads a file; the system's failure, its reason apart, when it cannot be read.
    static platform::ResultadoDe<ModeloPCF> LerFicheiro(const QString& caminho);

    // The file's bytes: "#MM:" + kind, then each non-empty slot (trimmed, every CR as a blank,
    // one command line per LF), then the text (CR dropped, one line per LF, no empty last
    // line), every line ended by CR LF, in Windows-1252.
    QByteArray Gravar() const;
    // Writes the file whole or not at all; the system's failure, its reason apart.
    platform::Resultado GravarFicheiro(const QString& caminho) const;

    // A slot's statement as a printer runs it: its lines joined with nothing in between.
    QString ComandoImpressora(int i) const;
};
