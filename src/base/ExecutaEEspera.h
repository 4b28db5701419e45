#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace DV2004RotinasBase {

// The seconds an outside tool is waited for unless its caller says otherwise.
constexpr int LimiteFerramenta = 120;
// The limit of each kind of outside tool the program waits on.
enum class TipoFerramenta {
    Geral,        // a command line of the settings or an outside tool of the program folder
    Correio,      // the desktop's mail program (xdg-email)
    Impressao,    // lp handing a job to a print queue
    ListaCopia,   // pg_restore --list reading a backup's table of contents
    CopiaBaseDados, // pg_dump writing a backup
    RepoeBaseDados, // pg_restore putting one back
    // Programs left running (IniciaFerramenta): each is ended at its kind's limit.
    Visor,            // the customer display's command, one start per message
    ComandoImpressao, // a printer definition's command or an outside drawer command
    ComandoListagem,  // a command listing's program
    AplicacaoExterna  // the outside application the users screen opens
};
int LimiteTipo(TipoFerramenta tipo);
// Tests shorten a kind's limit (0 puts the default back).
void DefineLimiteTipo(TipoFerramenta tipo, int segundos);

// One run of an outside tool, with what it needs besides its arguments.
struct PedidoFerramenta {
    QString programa;
    QStringList argumentos;
    int limiteSegundos = LimiteFerramenta;
    QString texto;             // the wait window's text; "A aguardar <tool>..." when empty
    QStringList ambiente;      // "NAME=value" added to the environment
    QStringList semAmbiente;   // names taken out of it (a password the caller does not pass)
    QByteArray entrada;        // written to its standard input, which is then closed
    bool guardaSaida = false;  // keeps its standard output (else passed through)
    // Its standard output handed on here as it comes, a piece at a time, and never kept: no cap
    // but what the consumer keeps of it. False stops the tool (Recusado). The runner shows no
    // window of its own then (the consumer tells the progress and stops the tool when the
    // operator gives up), and the limit is on the tool's silence: a tool that goes on writing
    // is read to its end, one that writes nothing for limiteSegundos is stopped.
    std::function<bool(const char* dados, qsizetype n)> consome;
    // Its standard error shown here as it comes, a piece at a time (a tool's progress: pg_dump
    // --verbose), besides the last 4 KB kept; the limit stays on the whole run.
    std::function<void(const char* dados, qsizetype n)> observaErro;
    QString pasta;             // working folder ("" the current one)
    std::function<bool()> cancelar; // asked besides the window's Cancelar
};

// What the run of an outside tool came to.
struct ResultadoFerramenta {
    enum Estado { Terminou, NaoArrancou, Anormal, TempoEsgotado, Cancelado, Recusado };
    Estado estado = NaoArrancou;
    int codigo = -1;    // the exit code, when it ended by itself
    QString erroPadrao; // what it wrote on its standard error (the last 4 KB), trimmed
    QString descricao;  // what failed, in Portuguese ("" when it ended with code 0)
    QString sistema;    // the system's own words when it could not be started
    QByteArray saida;   // its standard output, when the request kept it (at most 16 MB)
    qint64 erroDescartado = 0;  // bytes of its standard error before the last 4 KB, counted, not kept
    qint64 saidaDescartada = 0; // bytes of a kept standard output past 16 MB (the run then fails)
    bool ok() const { return estado == Terminou && codigo == 0 && saidaDescartada == 0; }
};

// The one runner of every outside tool: starts programa with its arguments directly (never
// through a shell), reads its standard error and waits at most limiteSegundos, showing the
// wait with its progress and Cancelar once it lasts a moment (base::Espera). A tool still
// running at the limit or when the operator cancels is stopped, with whatever it started.
// Shows no message.
ResultadoFerramenta ExecutaFerramenta(const QString& programa, const QStringList& argumentos, int limiteSegundos);
ResultadoFerramenta ExecutaFerramenta(const PedidoFerramenta& pedido);

// A program that goes on by itself (an outside application, a display or drawer command):
// started from the program folder in a process group of its own, its input and output on
// /dev/null, not waited for but watched: at its kind's limit (LimiteTipo) it is ended with
// whatever it started, and so is every one still running when the program ends
// (TerminaFerramentas). Its process id; an empty program refused, one that cannot be started
// the system's failure with its words apart. From the thread of the program's event loop,
// which reaps them.
platform::ResultadoDe<qint64> IniciaFerramenta(const QString& programa, const QStringList& argumentos, TipoFerramenta tipo);
// The same for a command line (PartesLinhaComando; "...\Tool.exe" as ExecutaEEspera takes it).
platform::Resultado IniciaLinhaComando(const QString& linhaComando, TipoFerramenta tipo);
// One at a time for the kind (a display command started for each message): while one runs the
// newest line waits, in place of any that waited before it, and starts when the running one
// ends, by itself or at the limit. So a command that hangs holds one process and one line.
// Done when started or left waiting; a waiting line that then fails to start is logged.
platform::Resultado IniciaLinhaComandoUnica(const QString& linhaComando, TipoFerramenta tipo);
// How many programs of the kind started so are running (with the one waiting, when asked).
int FerramentasACorrer(TipoFerramenta tipo, bool comEspera = false);
// Ends every program started so, and forgets the lines waiting (the program's end).
void TerminaFerramentas();

// What a run that waits answers: done, or its failure with the number its error dialog shows
// (an outside tool's exit code, -1 when it did not end by itself). A refusal that was always
// told in the information dialog names its kind in tipoInfo (0: the error dialog).
// MostraExecucao (RotinasDialogos.h) tells it on the screen.
struct [[nodiscard]] Execucao {
    platform::Resultado resultado;
    long numero = 0;
    int tipoInfo = 0;

    bool ok() const { return resultado.ok(); }
    explicit operator bool() const { return ok(); }
};

// Runs a command line and waits for it to end, at most limiteSegundos. The line is split by
// PartesLinhaComando; a program named "...\Tool.exe" is started as ".../Tool" when only that
// exists. Done only when the tool ended by itself with code 0; any other end is the system's
// failure "EXECUÇÃO DE PROGRAMA EXTERNO: " + what failed (an empty line "nenhum programa
// indicado." refused), the tool's standard error apart and its exit code as the number; the
// operator's Cancelar as Cancelada. Shows nothing.
Execucao ExecutaEEspera(const QString& linhaComando, int limiteSegundos = LimiteFerramenta);
// The same, with entrada written to the tool's standard input, which is then closed: the way
// to hand it a secret, which a command line would show to every local user.
Execucao ExecutaEEsperaComEntrada(const QString& linhaComando, const QByteArray& entrada, int limiteSegundos = LimiteFerramenta);

// The folder of the program's files and outside tools: the sale point folder when the start
// routine set one, else the executable's folder.
QString PastaPrograma();

// Runs program + arguments through ExecutaFerramenta: its exit code when it ended by itself,
// whatever the code; else the system's failure (one that cannot be started with the system's
// words apart; one that does not end normally or outlasts the limit) or Cancelada when the
// operator gave up. Shows no message.
platform::ResultadoDe<int> ExecutaComando(const QString& programa, const QStringList& argumentos, int limiteSegundos = LimiteFerramenta);

// The pieces of a command line as ExecutaEEspera passes them to the program: blanks
// separate, double quotes group, three quotes in a row stand for one quote character, and
// a quoted empty text ("") is an empty argument that keeps its place.
// *fechada (when given) says whether every quote was closed.
QStringList PartesLinhaComando(const QString& linhaComando, bool* fechada = nullptr);
// One argument written for such a line: as it is, or between quotes when it is empty or
// holds a blank or a quote, so that it comes back whole and in its place.
QString ArgumentoLinha(const QString& valor);
// The enciphered form of a password as the outside tools read it: "[DV]" + cipher ("[DV]"
// alone for an empty password); never the password in the clear.
QString SenhaLancador(const QString& senha);
// The main connection as the outside tools take it: server, database (the file on SQLite),
// user, SenhaLancador(password) and the command time-out, each an argument followed by a
// blank; an empty part stays an argument. While a LigacaoFerramenta lives, its login and
// password in place of the sale point's.
QString ArgumentosLigacaoPrincipal();
// The same, always between quotes.
QString ArgumentoEntreAspas(const QString& valor);

} // namespace DV2004RotinasBase
