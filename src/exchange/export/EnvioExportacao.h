#pragma once
#include "platform/Resultado.h"

#include <QString>

#include <functional>

class Cls07Email;

// The steps the export screens share once their file is written: the ZIP archive beside it
// and the hand-over to the desktop mail client.
namespace EnvioExportacao {

// The archive's path: the file's extension (or nothing) replaced by ".zip". Empty when the
// path names no file.
QString NomeZip(const QString& ficheiro);

// Compresses ficheiro alone into NomeZip(ficheiro), replacing an older archive: the archive's
// path, the plain file deleted. On failure the plain file stays untouched and nothing is left
// under the archive's name: "FALHA AO COMPRIMIR FICHEIRO", refused for a path without a file
// name, else of the archiver's kind with its account (its text, the system's words) apart.
// progresso gets the entry's name and its percentage. Shows nothing.
platform::ResultadoDe<QString> Compacta(const QString& ficheiro, const std::function<void(const QString&, int)>& progresso = {});

// Hands ficheiro to the workstation's desktop mail client through email: done when the
// client took it, the sender's failure otherwise (the operator's Cancelar as Cancelada).
platform::Resultado Envia(Cls07Email& email, const QString& assunto, const QString& corpo, const QString& ficheiro);

} // namespace EnvioExportacao
