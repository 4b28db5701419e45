#pragma once
#include <QString>
#include <QStringList>

namespace DV2004RotinasBase {

// Runs a command line and waits for it to end, without a time limit. The line is split by
// PartesLinhaComando and started directly, never through a shell. A program named "...\Tool.exe" is started as ".../Tool" when only
// that exists. A failure to start shows the error dialog
// ("EXECUÇÃO DE PROGRAMA EXTERNO: " + the system text) and gives false.
bool ExecutaEEspera(const QString& linhaComando);

// The folder of the program's files and outside tools: the sale point folder when the start
// routine set one, else the executable's folder.
QString PastaPrograma();

// Runs program + arguments directly and waits without a time limit: its exit code, or -1 with
// *erro set when it cannot be started or does not end normally. Shows nothing.
int ExecutaComando(const QString& programa, const QStringList& argumentos, QString* erro);

// The pieces of a command line as ExecutaEEspera passes them to the program: blanks
// separate, double quotes group, three quotes in a row stand for one quote character, and
// a quoted empty text ("") is an empty argument that keeps its place.
QStringList PartesLinhaComando(const QString& linhaComando);
// One argument written for such a line: as it is, or between quotes when it is empty or
// holds a blank or a quote, so that it comes back whole and in its place.
QString ArgumentoLinha(const QString& valor);
// The enciphered form of a password as the outside tools read it: "[DV]" + cipher ("[DV]"
// alone for an empty password); never the password in the clear.
QString SenhaLancador(const QString& senha);
// The main connection as the outside tools take it: server, database (the file on SQLite),
// user, SenhaLancador(password) and the command time-out, each an argument followed by a
// blank; an empty part stays an argument.
QString ArgumentosLigacaoPrincipal();
// The same, always between quotes.
QString ArgumentoEntreAspas(const QString& valor);

} // namespace DV2004RotinasBase
