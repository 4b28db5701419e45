#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

// A text listing file as its editor keeps it: the information lines, the direct-print flag, the
// printer definition's name, the SQL script and the header, group, detail and footer bands (one
// band line per text line, CR LF between them), the group break columns and the totals' column
// names. Ler takes the tags the editor knows (anything else is dropped); Escrever writes the file
// the editor saves, with its comment lines. A band or script read back from a saved file is the
// text that was saved, but for a final line end of the report header or footer.
struct FicheiroListagemTexto {
    bool Directa = false;
    std::array<QString, 5> Info; // title, date, number, author, remarks (PT, PD, PN, PA, PR)
    QString Impressora;         // PI
    QString SQL;                // SL lines
    std::array<QString, 4> Cabecalho; // C0, G1-G3
    std::array<QString, 4> Coluna;    // -, H1-H3
    std::array<QStringList, 4> Totais; // TT, T1-T3: the columns summed
    std::array<QString, 4> Linhas;    // L0-L3
    std::array<QString, 4> Rodape;    // R0, F1-F3

    static FicheiroListagemTexto Ler(const QByteArray& bytes);
    // The first band line whose «…» fields the runner cannot read, named by its band and line
    // number with the reason; empty when every band reads.
    QString ErroMarcadores() const;
    // versao: "major.minor.revision" of the program; quando: the moment written in the header.
    QByteArray Escrever(const QString& versao, const QDateTime& quando) const;
};
