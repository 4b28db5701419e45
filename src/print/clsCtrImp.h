#pragma once
#include "print/AvisosImpressao.h"

#include <QByteArray>
#include <QString>
#include <array>

// One text-mode printer definition: the file "<name>.txt" in the program folder, one
// "KEY=value" per line, read into the control strings, the output path and the layout flags.
// Each LoadImpressora starts from the initial values, so nothing of an earlier file stays.
// Byte strings are raw bytes; texts are Windows-1252. UI thread only.

// What loading a definition answers: a file missing or failing is "Impressora sem
// configurações." of the engine's kind (a value that does not fit, refused), the system's words
// apart; the load goes on past a byte code above 255, which stores "ERRO". Its notices, in the
// file's order: one "Linha de configuração da impressora INVÁLIDA." a bad code, then the
// failure's error dialog with its number.
using CargaImpressora = impressao::Relato;

class clsCtrImp {
public:
    clsCtrImp();

    CargaImpressora LoadImpressora(const QString& nome);
    QByteArray SequenciaEscape(const QString& nome) const;

    // The folder the definitions are read from (default: the program folder).
    void setPasta(const QString& pasta) { pasta_ = pasta; }

    QByteArray Reset, Normal, Sublinhado, SublinhadoEnd, Condensado, FimCondensado, Large, LargeEnd,
        SaltoPagina, LinhaJunta, LinhaNormal, CRLF, Bold, DuplaAltura, Corte, LogoPrinter;
    QString Topo, FINAL, Printer, MargemEsq, Comando, LogoFile, PrinterDestino;
    bool ContaLinhas = false, Resumo = false, CancelMsg = false, SemLinhas = false, ResetOFF = true,
         CtrImpOFF = false, MsgBegin = false, CRLFOFF = false, DescEspLinha = true, GUIAOFF = false,
         LogoON = false, PausaMensagem = false, PausaLastPage = false;
    short PausaSegundos = 0, ModeloQR = 1, ECLevel = 1;
    // The drawer: bytes written to Printer, or (GavetaExterna) a command line to run.
    QByteArray Gaveta;
    bool GavetaExterna = false;

    QByteArray Especial(int i) const; // 0 to 20; outside: platform::VbError 9
    void setEspecial(int i, const QByteArray& v);

    // The decimal byte-code notation ("027 064" -> 27 64); a code above 255 refused, "Linha de
    // configuração da impressora INVÁLIDA." (the definition then stores "ERRO").
    static platform::ResultadoDe<QByteArray> ConverteCodigos(const QString& valor);
    static QString RetiraComentario(const QString& linha);

private:
    void RepoeValoresDefeito();
    void LerLinhaConfiguracao(const QString& linha, impressao::Avisos& avisos);

    QString pasta_;
    std::array<QByteArray, 21> especial_;
};
