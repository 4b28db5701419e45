#pragma once
#include "platform/Resultado.h"

#include <QString>

// Small helpers of the record and listing screens that need no screen.
namespace Configurar {
// "[" + name + "]" when the name holds a blank; the name unchanged otherwise.
QString NomeCampoSQL(const QString& nome);
// Copies a text file of the program folder line by line, each line ended by CR LF. Any failure
// is "ERRO AO FAZER CÓPIA DE FICHEIRO", the file's own words apart (a target already opened
// keeps what was copied so far); a name that would leave the program folder (names are
// relative to it) refused, "Nome de ficheiro inválido" apart. A screen tells it as the error
// dialog always did: MostraErroDe(r.texto(), 53, r). Shows nothing.
platform::Resultado CopiaFicheiroTexto(const QString& origem, const QString& destino);
} // namespace Configurar
