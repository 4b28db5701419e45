#pragma once
#include <QString>

// Small helpers of the record and listing screens that need no screen.
namespace Configurar {
// "[" + name + "]" when the name holds a blank; the name unchanged otherwise.
QString NomeCampoSQL(const QString& nome);
// Copies a text file of the program folder line by line, each line ended by CR LF. Any failure
// shows "ERRO AO FAZER CÓPIA DE FICHEIRO" in the error dialog (a target already opened keeps
// what was copied so far). Names are relative to the program folder and may not leave it.
void CopiaFicheiroTexto(const QString& origem, const QString& destino);
} // namespace Configurar
