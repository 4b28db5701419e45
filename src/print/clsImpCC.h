#pragma once
#include "platform/Resultado.h"

#include "print/ClsImprimir.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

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
    // The print step's failure of the last run, empty when it printed.
    QString Mensagem;

    // The windows, set by the print screens (as for the commercial documents' job).
    std::function<void(std::shared_ptr<report::Relatorio> layout, bool modal)> MostraRelatorio;
    std::function<void(const ClsImprimir::PedidoPdf&)> MostraPdf;
    // Where a direct print goes: the map's printer by default; a test sets a PDF file.
    std::function<bool(const report::Relatorio&, const QString& impressora, QString* erro)> Impressora;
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

    void ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                             const QString& modelo, const QString& impressora, qint32 docId);

    // Starts a run under a new key (Execucao): deletes the rows this job's last run left and
    // the selection's rows of no run, and writes the run's: one ControloVia row per document,
    // copy and page, one ControloLinha row per line slot, in one unit. False with the refusal
    // in mensagem; a failing statement throws (db::DbError) and writes nothing.
    bool GravarControloVias(const QString& filtro, qint16 vias, qint16 linhasPagina, QString& mensagem);
    // Deletes the current run's control rows (once it is over).
    void RemoverControlo();
    // The key of the current run's control rows (ExecucaoImp); the layout reads only these.
    QString Execucao;

    // The document's recipient address, whether its PDF is to be signed, and the signed PDF
    // already made of it (DocumentoSign, Tipo 1). Failures are shown; the outputs stay empty.
    static void DadosEmailDocumentoCC(const Cls2004Numeracao& tipo, qint32 idCC, QString& email, bool& assina, QString& ficheiroAssinado);

    static QString QualificarIdCC(const QString& texto, const QString& alias);
    static QString QualificarCamposCC(const QString& texto, const QString& alias);

private:
    // The progress window: a negative start grows the open bar by n, else a new window of
    // maximum n opens at the start value; a negative step advances by one.
    void IniciarProgresso(qint32 n, qint32& inicio);
    void AvancarProgresso(qint32& passo);
    void FecharProgresso();
    bool barraAberta_ = false;
    bool ImprimirRelatorio(qint16 modo, const QString& impressora);
    // A map of type 0 naming a fixed layout: runs it to the output (impresso when it got
    // there); false for any other code.
    bool ImprimirFixo(qint16 modo, const QString& impressora, bool& impresso);
    // False with Mensagem when the notes could not be laid out or sent.
    bool ImprimirNotaLancamento(qint16 modo, const QString& impressora);
    // The run's pages to their output, for every layout of the job: the preview (mode 0, or a
    // direct print whose printer is the preview), a PDF file through the writer (3, 4: nothing
    // is marked), else the direct print: the test's printer, the station's printer definition
    // (Destino, else the definition the map's printer names), else the map's queue.
    // impressos runs once the pages reached a printer, daJanela becomes the preview's handler
    // of the pages printed from it. False with Mensagem (a missing queue named there).
    bool Envia(qint16 modo, const std::shared_ptr<report::Relatorio>& rel, const QString& impressora, const std::function<void()>& impressos,
               const std::function<platform::Resultado(int, int)>& daJanela);
    // Marks the documents printed (PrintDoc, DataPrintDoc when comData) in one unit; nothing
    // marked: the failure, with the kind the connection gave it.
    platform::Resultado MarcarImpressos(db::Connection& cn, const QSet<qint32>& ids, bool comData);
    // A direct print's mark: its failure in Mensagem and the error box.
    void marca(db::Connection& cn, const QSet<qint32>& ids);
    QString modelo_;
};

clsImpCC& impCC();
