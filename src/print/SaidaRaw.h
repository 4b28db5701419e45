#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Raw output of a text printer: bytes written unchanged to the output a printer definition
// names. The output is
//   "tcp:<host>:<port>"  a printer listening on a socket (sent, then the socket closed);
//   "cups:<queue>"       a CUPS queue, handed to "lp -d <queue> -o raw" on its standard input;
//   "<folder>/"          a folder (the path ends with "/"): each job becomes a file of its own,
//                        numbered after the highest there (000001.prn, 000002.prn, ...);
//   anything else        a file or device path (a relative path is taken in the program folder);
//                        a file is created or overwritten.
// Escreve answers why nothing went out: an output not well defined refused, the printer's,
// the disk's or the queue's failure with the system's words apart; nothing is retried and
// nothing is shown.
// ExecutaComando starts a command line without a shell (blanks separate, double quotes
// group) and does not wait for it; the runner ends it at the limit of its kind (ComandoImpressao). UI thread; a TCP output waits at most the time limit.
class SaidaRaw {
public:
    explicit SaidaRaw(QString destino, QString pasta = {});

    platform::Resultado Escreve(const QByteArray& bytes);
    // The path a file, folder or device output resolves to ("" for tcp: and cups: outputs).
    QString caminho() const;
    // Whether the output is a folder of numbered jobs.
    static bool EPasta(const QString& destino);
    // bytes as the next numbered file of pasta (000001.<extensao>, ...), made when missing;
    // answers the file's path.
    static platform::ResultadoDe<QString> GravaNumerado(const QString& pasta, const QString& extensao, const QByteArray& bytes);

    // One operator action that sends to several outputs (a sale's drawer, then its ticket):
    // while a Momento lives, a TCP or CUPS output that failed is not tried again and fails at
    // once with its first reason, so a printer that does not answer holds the screen once.
    // Nestable; the failures are forgotten when the outermost one ends. Opened to join the
    // notices (juntaAvisos), a notice of the action's first step (the drawer that did not open)
    // may be held (adia) for its last step's box to tell (tomaAdiados); what the action's owner
    // took from neither it tells on its own.
    class Momento {
    public:
        explicit Momento(bool juntaAvisos = false);
        ~Momento();
        Momento(const Momento&) = delete;
        Momento& operator=(const Momento&) = delete;
        static bool JuntaAvisos();
        static void adia(const QString& aviso);
        static QStringList tomaAdiados();

    private:
        bool junta_;
    };

    // The cause a stopped queue reads as, from `lpstat -p <fila>` in the C locale ("printer X
    // disabled since ...", its reason on the next line): Portuguese, naming the queue and the
    // way on a cashier can take (no command of the scheduler's); empty when the text says no
    // such thing.
    static QString CausaFilaParada(const QString& fila, const QString& lpstat);
    // The heading a failed print is told under: a stopped queue's cause gets one that says so
    // (no printer is missing: it is there and stopped); any other keeps titulo.
    static QString TituloFalha(const QString& causa, const QString& titulo);

    static void setLimiteMs(int ms); // connection and write time limit of TCP outputs (default 3000)

    // Starts the command line detached; an empty line refused, a program that did not start
    // the system's failure. Ended at a print command's limit unless the program is left running
    // for the shift (aplicacao: the station's outside application).
    static platform::Resultado ExecutaComando(const QString& linha, bool aplicacao = false);
    // Tests replace how commands start (program, arguments); empty restores the real one.
    using Arranque = std::function<platform::Resultado(const QString& programa, const QStringList& argumentos)>;
    static void setArranque(Arranque a);
    // A failure as the one text the callers that still pass a message on carried: the
    // system's words in brackets after the operator's, as the system gave them.
    static QString Mensagem(const platform::Resultado& falha);

private:
    platform::Resultado tcp(const QString& host, quint16 porta, const QByteArray& bytes);
    platform::Resultado cups(const QString& fila, const QByteArray& bytes);
    platform::Resultado ficheiro(const QByteArray& bytes);

    QString destino_, pasta_;
};
