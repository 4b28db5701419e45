#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The button-list files of a sale point: the product-screen file (CFGTX, CFGPTMP.Txt) and the
// tables-screen list file (CFGME). One fixed-column line per button, Windows-1252, CR LF:
//   1-20 group, 21-40 code, 41-60 button text, 61 price mode (0-8), 63-64 print place 1,
//   66-67 print place 2, 68-87 sub-group.
// A line beginning with "#" is a comment: readers skip it, writers write none.
namespace FicheiroBotoes {

struct Linha {
    QString grupo, codigo, texto;
    int16_t modoPreco = 0;
    int16_t local1 = 0, local2 = 0;
    QString subGrupo;
    bool operator==(const Linha&) const = default;
};

// The 87 characters of one line (texts cut or padded to 20; a one-digit print place is
// followed by a blank).
QString Escrever(const Linha& l);
// One line of the file read by the layout (padded with blanks first, fields trimmed; a blank or
// non-digit price mode and an empty print place read 0).
Linha Ler(const QString& texto);
// The price mode a typed cell stands for: its first character when that is a digit, else 0.
int16_t ModoDaCelula(const QString& celula);

// Every non-comment line of the file, blank lines included. The failure as LinhasTexto's.
platform::ResultadoDe<std::vector<Linha>> LerFicheiro(const QString& caminho);
// The whole file, written beside the old one and put in its place at the end; the system's
// failure otherwise.
platform::Resultado GravarFicheiro(const QString& caminho, const std::vector<Linha>& linhas);
// The bytes GravarFicheiro writes.
QByteArray Bytes(const std::vector<Linha>& linhas);

// The lines of a settings text file (Windows-1252, CR LF or LF), refusing binary contents and
// files too large for settings (refused); a file that cannot be read is the system's failure.
// Shared by the button-list, filter and plan readers.
platform::ResultadoDe<QStringList> LinhasTexto(const QString& caminho);

} // namespace FicheiroBotoes

namespace FicheiroBotoes {
// The file of that name in the folder, matched without regard to case (the one on disk when
// there is one, else the name as given).
QString CaminhoNaPasta(const QString& pasta, const QString& nome);

// A key=value settings file as the filter files keep it: lines starting with "#" and lines
// without "=" are skipped; the key is the text before the first "=", upper-cased, not trimmed;
// the value all the text after it. The failure as LinhasTexto's.
struct Chave {
    QString chave, valor;
};
platform::ResultadoDe<std::vector<Chave>> LerChaves(const QString& caminho);
// The leading number of a value as a 16-bit integer (rounded; 0 when none); throws
// std::range_error for a number outside -32768..32767.
int16_t Numero16(const QString& valor);
// A filter file's keys, read whole, handed to aplica one by one (it may throw for a bad value).
// An empty name refused; a file that cannot be read, or a value aplica refused, the failure
// with the reason apart.
platform::Resultado LeFiltro(const QString& ficheiro, const QString& caminho, const std::function<void(const Chave&)>& aplica);
// A filter file's lines written whole to pasta/ficheiro.txt: an empty name refused, a write
// that fails with the system's reason apart.
platform::Resultado GravaFiltro(const QString& pasta, const QString& ficheiro, const QStringList& linhas);
} // namespace FicheiroBotoes
