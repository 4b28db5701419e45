#pragma once
#include <QString>
#include <QStringList>

namespace DV2004RotinasBase {

// Runs a command line and waits for it to end, without a time limit. The line is split as
// the classic shell splits it (blanks separate, double quotes group) and started directly,
// never through a shell. A program named "...\Tool.exe" is started as ".../Tool" when only
// that exists. A failure to start shows the error dialog
// ("EXECUÇÃO DE PROGRAMA EXTERNO: " + the system text) and gives false.
bool ExecutaEEspera(const QString& linhaComando);

// The folder of the program's files and outside tools: the sale point folder when the start
// routine set one, else the executable's folder.
QString PastaPrograma();

// The pieces of a command line as ExecutaEEspera passes them to the program.
QStringList PartesLinhaComando(const QString& linhaComando);

} // namespace DV2004RotinasBase
