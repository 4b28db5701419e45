#pragma once
#include "platform/Resultado.h"

#include <QDateTime>
#include <QString>

// The shared dialogs as core code calls them, and the error log. Every dialog goes through
// base::dialogs(); the log is written here, so it is the same whatever dialogs are installed.
namespace DV2004RotinasBase {

struct Execucao;

// The error dialog: the caller's message with the number and description of the current
// error (Valores().ErroCorrente). TERMINAR is offered only when exitFlag is exactly 1; true
// only then, when the operator left with it. The record goes to "LOG_ERROS_DV.txt" in the
// program folder when the operator answers; a log that cannot be written is ignored.
bool MostraErro(const QString& mensagem, short exitFlag = 0);
// The error dialog for a failure being handled: makes it the current error, shows the
// dialog (without TERMINAR) and logs it, then clears the current error.
void MostraErro(const QString& mensagem, long numero, const QString& descricao);
// The same for a failure answered from below, under the caller's title: its whole message
// (the system's or the engine's words included) as the description.
void MostraErroDe(const QString& mensagem, long numero, const platform::Resultado& falha);
// The same error dialog once the write unit open on this thread is over (rolled back or
// committed, its outermost guard left), or at once when none is open: a failure met inside a
// write is told after the write is undone, never while the unit holds the tills' lock.
void MostraErroAposUnidade(const QString& mensagem, long numero, const QString& descricao);

// The screens' telling of a run that failed (ExecutaEEspera, the outside tools' launchers):
// a refusal of kind tipoInfo in the information dialog under "Dorvamelix", anything else in
// the error dialog with its number and the system's words as the description. Nothing when done.
void MostraExecucao(const Execucao& e);

// The question and information dialog. Kinds: 1 information, 2 exclamation, 3 Yes/No,
// 4 stop, 5 Yes/No with the focus on No. tempoNao / tempoSim: seconds after which the dialog
// answers No / Yes by itself (below 1: none; No wins when both are given). True for Yes.
bool MostraInfo(const QString& mensagem, const QString& titulo = {}, int tipo = 1, int helpID = 0,
                short tempoNao = 0, short tempoSim = 0);

// Appends a free-text block to "<nomeLog>.txt" in the program folder: 80 "x", the title,
// the date and time, 80 "x", the text in pieces of 80 characters, 80 "x", an empty line.
// Failures are ignored.
void RegistaFicheiroLog(const QString& texto, const QString& nomeLog);

// Appends one error record to LOG_ERROS_DV.txt in the program folder, as the error dialog
// does when answered. Passwords of connection strings in the texts are masked.
void GravaLogErro(const QString& mensagem, long numero, const QString& descricao);

// The record itself, for a given file and moment (CR LF line ends, Windows-1252).
void EscreveRegistoErro(const QString& ficheiro, const QString& titulo, const QDateTime& quando,
                        const QString& utilizador, const QString& mensagem, long numero,
                        const QString& descricao);
void EscreveBlocoLog(const QString& ficheiro, const QString& titulo, const QDateTime& quando,
                     const QString& texto);

// "dd-mm-yyyy hh:mm:ss", the log's date line.
QString DataHoraLog(const QDateTime& quando);

// Every password value in the text replaced by asterisks, line by line, in each of the
// forms db::maskPassword knows ("PWD=", "Password =", quoted, holding ";"...).
QString OcultaSenhas(const QString& texto);

// The application title and the user code of the log, from the program's services (the
// company's AppTitulo, the logged-in user's code); the program's name and an empty user when
// there are none.
QString TituloLog();
QString UtilizadorLog();

} // namespace DV2004RotinasBase

// The touch message box: classic style codes (answer set in bits 0-2, icon in bits 4-6) and
// answer codes (1 OK, 2 Cancel, 6 Yes, 7 No). The help arguments are accepted and ignored.
namespace RotinasPosto {
// A screen's failure whose text names the company's database while its connection is lost,
// its file replaced or its server stopped (db/CausaLigacao.h): that cause told in its box the
// first time, nothing after it while it lasts; true then (the screen's own box is not shown).
// The error dialogs and the message boxes of a "FALHA ..." ask it; a box of a sale's outcome
// that names the database shows as ever and counts as the cause told.
bool DaCausa(const QString& falha);
int MostraMsgBox(const QString& mensagem, int estilo = 0, const QString& titulo = {},
                 const QString& helpFile = {}, int helpContext = 0);
// A failure from below the screens as the till tells it: the engine's (or an unknown outcome)
// in the error box with the engine's words, so the error log keeps them; a refusal or another
// sale point's conflict in the message box with the given style.
void MostraFalha(const platform::Resultado& falha, int estilo = 16, const QString& titulo = {});
}
