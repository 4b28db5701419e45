#pragma once
#include <QByteArray>
#include <QString>

// The output of one text print run. The drivers open it on the printer definition's path,
// every printer of the run writes into it, and closing it sends the whole job through
// SaidaRaw (file, device, "tcp:<host>:<port>", "cups:<queue>"). Nothing reaches the printer
// before the close, so a run that fails half-way sends nothing and a ticket arrives whole or
// not at all. Failures throw platform::VbError with the reason (75 when the path cannot be
// opened for writing, 57 when the printer refuses or drops the job, 52 when nothing is open).
// UI thread; a network printer is waited for at most SaidaRaw's time limit.
// A "pdf:<file>" or "pagina:<queue>" path lays the job out on pages (SaidaPagina), reading it
// with the printer definition given to setDefinicao (the initial definition when none).
class clsCtrImp;

class SaidaImpressao {
public:
    void setDefinicao(const clsCtrImp* d) { definicao_ = d; }
    // Checks that a file or device path can be opened for writing (nothing is written yet).
    void Abre(const QString& destino, const QString& pasta = {});
    bool aberta() const { return aberta_; }
    const QString& destino() const { return destino_; }

    void Escreve(const QByteArray& bytes);
    // Text in the ANSI code page (Windows-1252), then CR LF.
    void Linha(const QString& texto = {});
    void Linha(const QByteArray& bytes);

    // Sends what was written and closes. Closed afterwards even when sending failed.
    void Fecha();
    // Closes without sending (the run failed).
    void Descarta();
    const QByteArray& conteudo() const { return bytes_; }

    // The system's default printer as a raw CUPS output ("cups:<queue>"); empty when the
    // system has none.
    static QString DestinoPorDefeito();
    // The definition's path when it is not blank, else the default printer's.
    static QString Destino(const QString& printer);

private:
    void exigeAberta() const;

    QString destino_, pasta_;
    QByteArray bytes_;
    const clsCtrImp* definicao_ = nullptr;
    bool aberta_ = false;
};

// Text in the ANSI code page of the printers (Windows-1252); characters it lacks become "?".
QByteArray TextoImpressora(const QString& texto);
// A value from data (a name, a note, a query's answer) as printable text: every control
// character (below 32, 127, 128 to 159) becomes a blank, so no value reaches the printer as a
// command. The template's own codes go out through the printer definition, never through here.
QString TextoImprimivel(const QString& texto);
QByteArray TextoCampo(const QString& texto);
