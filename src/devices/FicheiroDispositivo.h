#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The grammar the device settings files beside the program share (CFGVISOR.txt, CFGCOM.txt,
// CFGBAL.txt): an empty line, a line starting with "#" and a line without "=" are skipped;
// the key is the text before the first "=", upper-cased and not trimmed (so "PORTA =3" is
// not PORTA); the value is the rest of the line, unchanged.
namespace devices {

struct EntradaCfg {
    QString chave;
    QString valor;
};

// The entry of one line, or nothing for a line the grammar skips.
std::optional<EntradaCfg> LerEntradaCfg(const QString& linha);

// The file's full path in the program folder.
QString CaminhoFicheiroCfg(const QString& nome);
// The file's lines (Windows-1252); nothing when it is missing or cannot be read.
std::optional<QStringList> LerFicheiroCfg(const QString& nome);

// The leading decimal number of a value (blanks ignored, "." as the point, 0 when none).
double NumeroCfg(const QString& valor);
// A number rounded to a whole number, halves to even; false when it falls outside min..max.
bool InteiroCfg(double numero, long long minimo, long long maximo, long long& resultado);

// Blanks (character 32 only) removed at both ends; control characters stay.
QString SemEspacos(const QString& texto);

// Control bytes written as three-digit decimal codes, each followed by one separator of any
// kind ("027 064" is ESC "@"). 0-255 give that byte (as its Windows-1252 character); a
// negative code makes the result those three characters without blanks, dropping what came
// before; a code above 255 stops: refused, "Linha de configuração da impressora INVÁLIDA."
// (the screens tell it in the touch message box, icon 64, under "Configurar impressora").
// Empty gives empty.
platform::ResultadoDe<QString> ConverteCodigos(const QString& valor);

// Text to the bytes a device receives (Windows-1252, one byte a character) and back.
QByteArray BytesDispositivo(const QString& texto);
QString TextoDispositivo(const QByteArray& bytes);

} // namespace devices
