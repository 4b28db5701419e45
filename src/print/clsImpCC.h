#pragma once
#include "platform/Resultado.h"

#include "print/AvisosImpressao.h"
#include "print/ClsImprimir.h"
#include "print/RotinasImpressao.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Cls2004Numeracao;
namespace db { class Connection; }
namespace report { class Relatorio; }

// The report-layout printer of current-account documents (receipts, settlements and the
// other CCorrente entries): takes the type's model, copies and lines per page, loads the print
// map, writes the run's copy, page and line control rows (TipoDoc 1) and runs the receipt
// layout the map names (type 2: the settled documents, type 3: the document's own lines) to
// the preview, a PDF file or the printer; models whose code begins "NL" print entry notes from
// their RTF template. One program-wide instance, impCC(); user-interface thread only.
class clsImpCC {
public:
    qint16 DocPEmail = 0;
    qint32 DocID = 0;
    bool Controlo = false;
    qint32 TipoDocumento = 0;
    QString Ficheiro, AdressMail;
    bool email = false;
    qint16 PaginaFinal = -1, PaginaInicial = -1; // copy numbers; -1 every copy
    qint16 Natureza = 0, NumVias = 0, EntidadeTipo = 0;
    QString Modelo() const { return modelo_.toUpper(); }
    void setModelo(const QString& m) { modelo_ = m; }
    QString sSort, Filtro, TabelaEntidade;
    db::Connection* AdoCn = nullptr;

    // The windows, set by the print screens (as for the commercial documents' job).
    std::function<void(std::shared_ptr<report::Relatorio> layout, bool modal)> MostraRelatorio;
    std::function<void(const ClsImprimir::PedidoPdf&)> MostraPdf;
    // Where a direct print goes: the map's printer by default; a test sets a PDF file.
    std::function<platform::Resultado(const report::Relatorio&, const QString& impressora)> Impressora;
    // The station's printer definition's output ("PRINTER=") for a direct print, relative to
    // PastaDestino (DestinoPagina); blank: the map's printer, through the station's definition
    // of that name when it has one.
    QString Destino, PastaDestino;
    // The progress window of a run ("PREPARAR IMPRESSÃO"): opened with its maximum and value,
    // its maximum grown, one step, closed. Unset: no window.
    struct Barra {
        std::function<void(int maximo, int valor)> abre;
        std::function<void(int mais)> cresce;
        std::function<void()> avanca;
        std::function<void()> fecha;
    } BarraProgresso;

    // Shows nothing of its own: done with its notices (a PDF left unsigned or not shown, the
    // recipient's data not read), or why it did not print: no print map ("Documento sem modelo
    // de impressão registado...", refused), the run's rows (as GravarControloVias), the map's
    // kind, the layout's or the output's own words, the mark's failure (the pages went out).
    impressao::Impressao ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                                             const QString& modelo, const QString& impressora, qint32 docId);

    // Starts a run under a new key (Execucao): deletes the rows this job's last run left and
    // the selection's rows of no run, and writes the run's: one ControloVia row per document,
    // copy and page, one ControloLinha row per line slot, in one unit. Refused: "Modelo de
    // impressão mal configurado..." or "Não Existem Documentos no Intervalo Indicado." (the old
    // rows deleted); a failing statement writes nothing and answers "Falha ao processar a
    // Impressão.(...)" of the kind the connection gave it.
    platform::Resultado GravarControloVias(const QString& filtro, qint16 vias, qint16 linhasPagina);
    // Deletes the current run's control rows (once it is over).
    void RemoverControlo();
    // The key of the current run's control rows (ExecucaoImp); the layout reads only these.
    QString Execucao;
    // The entries whose original this run holds, claimed before its layout reads them (a print
    // to a printer), or, for pages shown, those the window's print is to claim: their pages head
    // copy 1 "Original" whatever their stored mark says.
    const QSet<qint32>& Originais() const { return originais_; }

    // The document's recipient address, whether its PDF is to be signed, and the signed PDF
    // already made of it (DocumentoSign, Tipo 1); a failed read as the commercial documents'.
    static platform::ResultadoDe<Brel2004Rotinas::DadosEmail> DadosEmailDocumentoCC(const Cls2004Numeracao& tipo, qint32 idCC);

    static QString QualificarIdCC(const QString& texto, const QString& alias);
    static QString QualificarCamposCC(const QString& texto, const QString& alias);

private:
    // The progress window: a negative start grows the open bar by n, else a new window of
    // maximum n opens at the start value; a negative step advances by one.
    void IniciarProgresso(qint32 n, qint32& inicio);
    void AvancarProgresso(qint32& passo);
    void FecharProgresso();
    bool barraAberta_ = false;
    platform::Resultado ImprimirRelatorio(qint16 modo, const QString& impressora);
    // A map of type 0 naming a fixed layout: runs it to the output (done when it got there);
    // nullopt for any other code.
    std::optional<platform::Resultado> ImprimirFixo(qint16 modo, const QString& impressora);
    // The layout's words when the notes could not be laid out, or the output's.
    platform::Resultado ImprimirNotaLancamento(qint16 modo, const QString& impressora);
    // The run's pages to their output, for every layout of the job: the preview (mode 0, or a
    // direct print whose printer is the preview), a PDF file through the writer (3, 4: nothing
    // is marked), else the direct print: the test's printer, the station's printer definition
    // (Destino, else the definition the map's printer names), else the map's queue.
    // impressos runs once the pages reached a printer (its failure the answer), daJanela
    // installs on the preview's pages their print from the window. A missing queue is named in
    // the refusal.
    platform::Resultado Envia(qint16 modo, const std::shared_ptr<report::Relatorio>& rel, const QString& impressora,
                              const std::function<platform::Resultado()>& impressos,
                              const std::function<void(report::Relatorio&)>& daJanela);
    // Marks the documents printed (PrintDoc, DataPrintDoc when comData) in one unit; nothing
    // marked: the failure, with the kind the connection gave it.
    platform::Resultado MarcarImpressos(db::Connection& cn, const QSet<qint32>& ids, bool comData);
    // A direct print's output (Destino, else the station's definition the map's printer names);
    // nullopt when the pages are shown (a preview, a printer that previews) or written to a file.
    platform::ResultadoDe<std::optional<QString>> destinoImpressora(qint16 modo) const;
    QString modelo_;
    QSet<qint32> originais_;
};

clsImpCC& impCC();
